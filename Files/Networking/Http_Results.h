// What the HTTP builtins make of a finished request (the process callbacks,
// each answering event 62 with its map) and the header lines of a general
// request built from a ds_map.
#pragma once

#include <cstdint>

#include "Files/Networking/Async_Event.h"

// "id", "url", "result" (the reply as text, cut at its first zero byte),
// "http_status", "response_headers", "status" (0 with reply bytes from a
// transfer that completed, else -1: a reply cut short or ended by a time
// limit keeps what came in "result" and reports -1).
int32_t HttpResult_Text(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
// The reply written to the file whose resolved path is the user data (a
// memory-manager text): "result" is the path, "status" 0 once written; a
// failed transfer writes nothing (-1).
int32_t HttpResult_File(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
// The reply copied into the buffer named by the user data
// (HttpResult_NewBufferTarget) at its position; "result" is the position
// after the copy, "contentLength" and "sizeDownloaded" the bytes received,
// "status" as the text's (a cut reply's bytes are copied, with -1).
int32_t HttpResult_Buffer(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);

// Free callbacks: the user data of the text and file results (a
// memory-manager block, or null); the buffer target, which gives the
// buffer its pending count back when the result never ran.
void HttpResult_FreeUserData(HTTP_REQ_CONTEXT* record);
void HttpResult_FreeBufferTarget(HTTP_REQ_CONTEXT* record);
// Raises the buffer's pending count and answers the user data for it; a
// target whose request was never made is released by its maker.
void* HttpResult_NewBufferTarget(int32_t buffer);
void HttpResult_ReleaseBufferTarget(void* target);

// One "key: value\r\n" line per entry of the map, in its order. A
// "Content-Length" entry holding a string caps *bodyLength at its number
// (a negative length becomes it) and its line carries the final length.
// Null (with *refused set) when a key or value holds CR or LF; "" for a
// bad index or an empty map. The text is the caller's (QZ_FREE).
char* Http_BuildHeaderText(int32_t map, int64_t* bodyLength, bool* refused);
// True when the text holds no CR or LF.
bool Http_IsSafeHeaderText(const char* text);
