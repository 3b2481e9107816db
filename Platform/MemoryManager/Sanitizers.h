// Which sanitizer the code is compiled under, the same way for every
// compiler: QZ_ASAN for AddressSanitizer, QZ_TSAN_ON for ThreadSanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QZ_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define QZ_TSAN_ON 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(QZ_ASAN)
#define QZ_ASAN 1
#endif
#if __has_feature(thread_sanitizer) && !defined(QZ_TSAN_ON)
#define QZ_TSAN_ON 1
#endif
#endif
