# The jam service's settings reach the game's code from a configuration
# file kept outside the repository, read at configure time into a generated
# source that is never committed: NAME=VALUE lines (QUILLORY_JAM_BASE_URL,
# QUILLORY_JAM_CLIENT_ID, QUILLORY_JAM_CLIENT_SECRET, QUILLORY_JAM_GAME_TOKEN,
# QUILLORY_JAM_REDIRECT_PORT, QUILLORY_JAM_PKCE), and the older lines
# "client_id = ...", "client_secret = ...", "game_token = ...". Without the
# file the values are empty (port 8888, PKCE on); a file inside the source
# tree is refused, so they cannot be committed. The same environment
# variables override them when the game runs (Qj53_Settings.h).
set(QUILLORY_JAM_CONFIG "" CACHE FILEPATH "The jam service's settings (NAME=VALUE lines, outside the repository)")
set(QZ_JAM_CONFIG "$ENV{HOME}/.config/quillory/jam.cfg" CACHE FILEPATH
    "The jam service's credentials (outside the repository)")
if(QUILLORY_JAM_CONFIG)
  set(QZ_JAM_CONFIG "${QUILLORY_JAM_CONFIG}")
endif()
set(QZ_JAM_SOURCE ${CMAKE_BINARY_DIR}/generated/Jam_Credentials.cpp)

function(qz_jam_credentials)
  set(client_id "")
  set(client_secret "")
  set(game_token "")
  set(base_url "")
  set(redirect_port "8888")
  set(pkce "1")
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
      set(key "")
      if(line MATCHES "^[ \t]*(client_id|client_secret|game_token)[ \t]*=[ \t]*([^ \t]*)[ \t]*$")
        set(key "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^[ \t]*QUILLORY_JAM_(BASE_URL|CLIENT_ID|CLIENT_SECRET|GAME_TOKEN|REDIRECT_PORT|PKCE)[ \t]*=[ \t]*([^ \t]*)[ \t]*$")
        string(TOLOWER "${CMAKE_MATCH_1}" key)
      endif()
      if(key)
        string(REPLACE "\\" "\\\\" value "${CMAKE_MATCH_2}")
        string(REPLACE "\"" "\\\"" value "${value}")
        set(${key} "${value}")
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
const char* const g_JamBaseUrl = \"@base_url@\";
const char* const g_JamRedirectPort = \"@redirect_port@\";
const char* const g_JamPkce = \"@pkce@\";
" @ONLY)
endfunction()
qz_jam_credentials()
