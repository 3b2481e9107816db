// The HTTP builtins: each request builtin answers the id of its request at
// once (-1 for a URL that is not http:// or https://) and the reply comes
// later as asynchronous event 62.
#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_File_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Networking/Http_Results.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The URL argument, or null (result -1) when it names no HTTP resource.
const char* RequestUrl(RValue& result, const RValue* args) {
  // Callers return at once on a null URL, so this -1 is what the script then sees.
  RValue_SetReal(&result, -1);
  const char* url = Arg_GetString(args, 0);
  if (!Http_IsRequestUrl(url)) return nullptr;
  // Raised as soon as the URL passes, before the caller starts its request.
  g_HttpRequestPending = true;
  return url;
}

QZ_BUILTIN(F_http_get) {
  const char* url = RequestUrl(result, args);
  if (!url) return;
  RValue_SetReal(&result, Http_Get(url, HttpResult_Text, HttpResult_FreeUserData, nullptr));
}

QZ_BUILTIN(F_http_get_file) {
  const char* url = RequestUrl(result, args);
  if (!url) return;
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // A refused file name is turned into an empty path; the request is still started.
  if (!File_ResolveSaveFilePath(path, sizeof path, Arg_GetString(args, 1))) path[0] = '\0';
  File_CreateFolderFor(path);
  bool made = false;
  // The reply arrives after this function has returned, so the callback needs a heap copy of the
  // path and not the local array.
  char* copy = String_Duplicate(path);
  RValue_SetReal(&result, Http_Get(url, HttpResult_File, HttpResult_FreeUserData, copy, &made));
  // made tells who owns the copy. Once the request exists, HttpResult_FreeUserData is its release
  // function; if none was made, the copy must be freed here or it would leak.
  if (!made) QZ_FREE(copy);
}

QZ_BUILTIN(F_http_post_string) {
  const char* url = RequestUrl(result, args);
  if (!url) return;
  RValue_SetReal(&result, Http_Post(url, Arg_GetString(args, 1), HttpResult_Text, HttpResult_FreeUserData, nullptr));
}

// The body is a text, a buffer holding data (sent), an empty buffer (the
// reply lands in it) or anything else (no body).
QZ_BUILTIN(F_http_request) {
  const char* url = RequestUrl(result, args);
  if (!url) return;
  const char* method = Arg_GetString(args, 1);
  const int32_t map = Arg_GetInt32(args, 2);
  // The kind of the argument decides: a string is always the body text, even if it holds digits,
  // and anything else is tried as a buffer id.
  const bool text = RValue_Kind(&args[3]) == RVK_STRING;
  const char* bodyText = text ? Arg_GetString(args, 3) : nullptr;
  IBuffer* buffer = text ? nullptr : Buffer_Get(Arg_GetInt32(args, 3));
  // Counted before the headers are built, because Http_BuildHeaderText is given its address. The
  // text "abc" starts with 3, an empty or absent buffer with 0.
  int64_t length = text ? int64_t(std::strlen(bodyText)) : buffer ? buffer->UsedSize() : 0;
  // A bad method skips the header building altogether, and a bad header sets the same flag, so
  // both end in one message with the result still -1.
  bool refused = !Http_IsSafeHeaderText(method);
  char* headers = refused ? nullptr : Http_BuildHeaderText(map, &length, &refused);
  if (refused) {
    g_DebugConsole->Output("http_request: a line break in the method or a header refuses the request\n");
    return;
  }
  if (text) {
    RValue_SetReal(&result, Http_Request(url, method, headers, reinterpret_cast<const uint8_t*>(bodyText),
                                         HttpResult_Text, HttpResult_FreeUserData, nullptr, int32_t(length)));
  } else if (buffer && buffer->UsedSize() > 0) {
    // The buffer's own memory is passed as the body, with the length in bytes beside it.
    RValue_SetReal(&result, Http_Request(url, method, headers, buffer->Data(), HttpResult_Text,
                                         HttpResult_FreeUserData, nullptr, int32_t(length)));
  } else if (buffer) {
    // Same ownership rule as in http_get_file: the target belongs to the request once made is
    // true, otherwise it is released here.
    bool made = false;
    void* target = HttpResult_NewBufferTarget(Arg_GetInt32(args, 3));
    RValue_SetReal(&result, Http_Request(url, method, headers, nullptr, HttpResult_Buffer,
                                         HttpResult_FreeBufferTarget, target, 0, &made));
    if (!made) HttpResult_ReleaseBufferTarget(target);
  } else {
    RValue_SetReal(&result, Http_Request(url, method, headers, nullptr, HttpResult_Text, HttpResult_FreeUserData,
                                         nullptr, 0));
  }
  // All four branches meet here and the header text is freed right after the call, so Http_Request
  // must not hold on to this pointer.
  QZ_FREE(headers);
}

// The cross-origin pair has no effect here: the getter always answers an empty string and the
// setter ignores its argument.
QZ_BUILTIN(F_http_get_request_crossorigin) { RValue_SetString(&result, ""); }

QZ_BUILTIN(F_http_set_request_crossorigin) {}

const CBuiltinDef kHttp[] = {
    {"http_post_string", F_http_post_string, 2},
    {"http_get", F_http_get, 1},
    {"http_get_file", F_http_get_file, 2},
    {"http_request", F_http_request, 4},
    {"http_get_request_crossorigin", F_http_get_request_crossorigin, 0},
    {"http_set_request_crossorigin", F_http_set_request_crossorigin, 1},
};

}  // namespace

CBuiltinGroup FileBuiltins_Http() { return Function_MakeGroup(kHttp); }
