# The jam service's credentials reach the game's code from a configuration
# file kept outside the repository (lines "client_id = ...", "client_secret
# = ...", "game_token = ..."), read at configure time into a generated
# source that is never committed. Without the file the values are empty;
# a file inside the source tree is refused, so they cannot be committed.
set(QZ_JAM_CONFIG "$ENV{HOME}/.config/quillory/jam.cfg" CACHE FILEPATH
    "The jam service's credentials (outside the repository)")
set(QZ_JAM_SOURCE ${CMAKE_BINARY_DIR}/generated/Jam_Credentials.cpp)

function(qz_jam_credentials)
  set(client_id "")
  set(client_secret "")
  set(game_token "")
  if(EXISTS "${QZ_JAM_CONFIG}")
    file(REAL_PATH "${QZ_JAM_CONFIG}" config)
    file(REAL_PATH "${CMAKE_SOURCE_DIR}" source)
    cmake_path(IS_PREFIX source "${config}" NORMALIZE inside)
    if(inside)
      message(FATAL_ERROR "QZ_JAM_CONFIG (${config}) lies inside the source tree: keep the credentials outside it")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${config}")
    file(STRINGS "${config}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*(client_id|client_secret|game_token)[ \t]*=[ \t]*([^ \t]*)[ \t]*$")
        string(REPLACE "\\" "\\\\" value "${CMAKE_MATCH_2}")
        string(REPLACE "\"" "\\\"" value "${value}")
        set(${CMAKE_MATCH_1} "${value}")
      endif()
    endforeach()
  else()
    message(STATUS "No jam credentials (${QZ_JAM_CONFIG}): the leaderboards cannot log in")
  endif()
  file(CONFIGURE OUTPUT ${QZ_JAM_SOURCE} CONTENT
"// Generated from the build's jam configuration; never committed.
#include \"scripts/Jam_Credentials.h\"

const char* const g_JamClientId = \"@client_id@\";
const char* const g_JamClientSecret = \"@client_secret@\";
const char* const g_JamGameToken = \"@game_token@\";
" @ONLY)
endfunction()
qz_jam_credentials()
