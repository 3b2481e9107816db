# Every runner header compiles alone: one generated source a header, holding
# nothing but its include, built without batches and without the tests'
# precompiled header, so a header that leans on what its includer happened
# to include first fails here. On in the normal build (tools/test.sh), off
# in the sanitizer builds, which add nothing to it.
option(QZ_HEADER_CHECK "Compile every runner header alone" ON)

function(qz_header_check)
  if(NOT QZ_HEADER_CHECK)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/Platform/*.h
    ${CMAKE_SOURCE_DIR}/Files/*.h
    ${CMAKE_SOURCE_DIR}/Linux/*.h)
  set(sources "")
  foreach(header ${headers})
    string(REGEX REPLACE "[/.]" "_" name ${header})
    set(source ${CMAKE_BINARY_DIR}/header-check/${name}.cpp)
    # Written only when it changes, so a configure recompiles nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(quillory_header_check OBJECT ${sources})
  set_target_properties(quillory_header_check PROPERTIES UNITY_BUILD OFF)
  # The runner's include paths, definitions and warnings (nothing is linked:
  # an object library only takes the usage requirements); no optimisation:
  # only the parse matters.
  target_link_libraries(quillory_header_check PRIVATE quillory_runner)
  target_compile_options(quillory_header_check PRIVATE -O0 -g0)
endfunction()
