// Reading the writer's JSON descriptions: typed members with defaults; a
// member of the wrong type is an error naming the member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"

struct json_object;

// The member, or null when absent.
json_object* PackJson_Member(json_object* object, const char* name);
// Numbers: an integer, or a text in decimal or "0x" hexadecimal (for u64
// masks that JSON numbers cannot hold).
bool PackJson_U64(CPackEncodeContext* ctx, json_object* object, const char* name, uint64_t fallback, uint64_t* out);
bool PackJson_I64(CPackEncodeContext* ctx, json_object* object, const char* name, int64_t fallback, int64_t* out);
bool PackJson_U32(CPackEncodeContext* ctx, json_object* object, const char* name, uint32_t fallback, uint32_t* out);
bool PackJson_I32(CPackEncodeContext* ctx, json_object* object, const char* name, int32_t fallback, int32_t* out);
bool PackJson_F64(CPackEncodeContext* ctx, json_object* object, const char* name, double fallback, double* out);
bool PackJson_Bool(CPackEncodeContext* ctx, json_object* object, const char* name, bool fallback, bool* out);
// A text member; *present is false when it is absent or null.
bool PackJson_Text(CPackEncodeContext* ctx, json_object* object, const char* name, std::string* out, bool* present);
// An array member (an empty list when absent).
bool PackJson_Array(CPackEncodeContext* ctx, json_object* object, const char* name, std::vector<json_object*>* out);
// Hexadecimal bytes ("00ff..."; spaces allowed).
bool PackJson_Hex(CPackEncodeContext* ctx, json_object* object, const char* name, std::vector<uint8_t>* out);

// Writes a text member as a u32 reference, or 0 when it is absent.
bool PackJson_TextRef(CPackEncodeContext* ctx, json_object* object, const char* name, CPackChunk* chunk);
// Writes a number member (fallback when absent) as a u32, an i32 or a
// 32-bit float.
bool PackJson_PutU32(CPackEncodeContext* ctx, json_object* object, const char* name, uint32_t fallback,
                     CPackChunk* chunk);
bool PackJson_PutI32(CPackEncodeContext* ctx, json_object* object, const char* name, int32_t fallback,
                     CPackChunk* chunk);
bool PackJson_PutF32(CPackEncodeContext* ctx, json_object* object, const char* name, double fallback,
                     CPackChunk* chunk);

// A place in the file named by {"chunk": TAG, "offset": N} (the first chunk
// with that tag; "index": I for the I-th chunk instead). The chunk may come
// later in the description: places resolve when the file is built.
bool PackJson_Place(CPackEncodeContext* ctx, json_object* object, CPackPlace* out);

bool Pack_Fail(CPackEncodeContext* ctx, const std::string& message);
