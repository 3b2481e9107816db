// libcurl opened on the first request (Linux_LazyLibrary.h): a program that
// makes none maps none of it and its TLS, compression and authentication
// libraries. Each curl function Linux_Http.cpp calls is defined here under
// its own name; without the library a transfer cannot be made and
// LinuxHttp_LoadError says why.
// The header's type-checking wrappers are macros of the two option setters'
// names, which this file defines.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "Linux/Linux_Http.h"
#include "Linux/Linux_LazyLibrary.h"

namespace {
constinit CLazyLibrary s_curl{"libcurl.so.4"};

template <typename T>
CURLcode SetOption(void* setopt, CURL* curl, CURLoption option, T value) {
  return reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(setopt)(curl, option, value);
}
}  // namespace

const char* LinuxHttp_LoadError() { return LazyLibrary_Error(s_curl); }

// An option's one argument is read by the type its number's range gives.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  static std::atomic<void*> s_function{nullptr};
  void* setopt = LazyLibrary_Find(s_curl, s_function, "curl_easy_setopt", true);
  if (!setopt) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    code = SetOption(setopt, curl, option, va_arg(arguments, long));
  else if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T)
    code = SetOption(setopt, curl, option, va_arg(arguments, void (*)()));
  else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    code = SetOption(setopt, curl, option, va_arg(arguments, curl_off_t));
  else
    code = SetOption(setopt, curl, option, va_arg(arguments, void*));
  va_end(arguments);
  return code;
}

// Every query's one argument is where the answer goes.
extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  va_list arguments;
  va_start(arguments, info);
  void* answer = va_arg(arguments, void*);
  va_end(arguments);
  static std::atomic<void*> s_function{nullptr};
  void* getinfo = LazyLibrary_Find(s_curl, s_function, "curl_easy_getinfo", true);
  if (!getinfo) return CURLE_FAILED_INIT;
  return reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(getinfo)(curl, info, answer);
}

QZ_LAZY_CALL(s_curl, CURLE_FAILED_INIT, CURLcode, curl_global_init, (long flags), (flags))
QZ_LAZY_CALL(s_curl, nullptr, CURL*, curl_easy_init, (void), ())
QZ_LAZY_CALL(s_curl, CURLE_FAILED_INIT, CURLcode, curl_easy_perform, (CURL* curl), (curl))
QZ_LAZY_CALL(s_curl, "libcurl is not loaded", const char*, curl_easy_strerror, (CURLcode code), (code))
QZ_LAZY_CALL(s_curl, nullptr, curl_slist*, curl_slist_append, (curl_slist* list, const char* data), (list, data))
QZ_LAZY_CALL(s_curl, nullptr, curl_version_info_data*, curl_version_info, (CURLversion version), (version))
QZ_LAZY_CALL(s_curl, nullptr, CURLU*, curl_url, (void), ())
QZ_LAZY_CALL(s_curl, CURLUE_OUT_OF_MEMORY, CURLUcode, curl_url_get,
             (CURLU* url, CURLUPart part, char** text, unsigned int flags), (url, part, text, flags))
QZ_LAZY_CALL(s_curl, CURLUE_OUT_OF_MEMORY, CURLUcode, curl_url_set,
             (CURLU* url, CURLUPart part, const char* text, unsigned int flags), (url, part, text, flags))
// What curl gave back is freed by curl; nothing was given without it.
QZ_LAZY_CALL_IF_OPEN(s_curl, , void, curl_easy_cleanup, (CURL* curl), (curl))
QZ_LAZY_CALL_IF_OPEN(s_curl, , void, curl_free, (void* memory), (memory))
QZ_LAZY_CALL_IF_OPEN(s_curl, , void, curl_slist_free_all, (curl_slist* list), (list))
QZ_LAZY_CALL_IF_OPEN(s_curl, , void, curl_url_cleanup, (CURLU* url), (url))
