# QZ_SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer. QZ_TSAN: ThreadSanitizer.
# Under either, the memory manager hands general allocations to the heap so the
# sanitizer sees every block (QZ_SANITIZER_BUILD).
if(QZ_SANITIZE AND QZ_TSAN)
  message(FATAL_ERROR "QZ_SANITIZE and QZ_TSAN cannot be combined")
endif()
if(QZ_SANITIZE)
  target_compile_options(qz_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qz_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(qz_options INTERFACE QZ_SANITIZER_BUILD=1)
endif()
if(QZ_TSAN)
  target_compile_options(qz_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(qz_options INTERFACE -fsanitize=thread)
  target_compile_definitions(qz_options INTERFACE QZ_SANITIZER_BUILD=1)
endif()
if(QZ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QZ_FUZZ needs clang (libFuzzer)")
  endif()
endif()

# The coverage that guides libFuzzer, only in what the fuzz targets run: the
# runner, the interpreter and the targets themselves. The tests, the tools
# and the game's code are built without it (it made the sanitizer build's
# test sources a sixth slower to compile, and put a call on every
# comparison they make).
function(qz_fuzz_coverage)
  if(QZ_FUZZ)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
  endif()
endfunction()
