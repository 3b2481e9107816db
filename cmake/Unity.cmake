# Unity builds (QZ_UNITY): a target's sources are compiled in batches, each
# of at most a given number of files from one folder, so a batch holds one
# module's files and its file-local names stay among themselves. Off by
# default (an edit recompiles its whole batch); tools/test.sh turns it on.
option(QZ_UNITY "Compile the runner in batches of files from one folder" OFF)
# 16: batches of 8 compile noticeably slower, batches of 32 no faster.
set(QZ_UNITY_BATCH 16 CACHE STRING "At most this many files of one folder in a runner batch")

function(qz_unity_by_folder target batch)
  if(NOT QZ_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(previous "")
  set(count 0)
  set(group 0)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT folder STREQUAL previous OR count EQUAL batch)
      math(EXPR group "${group} + 1")
      set(count 0)
      set(previous ${folder})
    endif()
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${target}_${group}")
    math(EXPR count "${count} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
