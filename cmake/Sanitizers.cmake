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
