/*
 * Reads typed values out of JSON objects for the chunk encoders, and in some cases writes them
 * straight to a chunk. Readers look members up through PackJson_Member, use the fallback or an
 * empty result when one is absent, and return false through Pack_Fail when its type or value does
 * not suit. The integer readers share Number, which also takes integers written as text. Callers
 * must stop at the first false, since the message is already in the context by then.
 */
#include "tools/pack/Pack_Json.h"

#include <json-c/json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// Keeps only the first message, so the most specific cause survives when outer calls fail in turn.
// It returns false so that callers can report and leave in one statement.
bool Pack_Fail(CPackEncodeContext* ctx, const std::string& message) {
  if (ctx->error.empty()) ctx->error = message;
  return false;
}

// Treats a JSON null like a missing member, so null also selects the fallback. The result is
// borrowed from object: callers do not release it, and it lasts no longer than its parent.
json_object* PackJson_Member(json_object* object, const char* name) {
  json_object* member = nullptr;
  if (!object || !json_object_object_get_ex(object, name, &member)) return nullptr;
  return json_object_is_type(member, json_type_null) ? nullptr : member;
}

namespace {

// Accepts leading spaces, a minus sign if allowed, and decimal or 0x digits. A negative result is
// stored as its two's complement bits: "-0x10" is parsed as 16 and stored as the 64-bit pattern of
// -16.
bool ParseInteger(const char* text, bool negativeAllowed, uint64_t* out) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = *text == '-';
  if (negative && !negativeAllowed) return false;
  const char* digits = negative ? text + 1 : text;
  // Base 10 is set explicitly, so a leading zero does not mean octal: "010" is ten.
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits += 2;
  }
  if (!*digits) return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so an older error would otherwise make a
  // good number fail.
  errno = 0;
  unsigned long long v = std::strtoull(digits, &end, base);
  if (errno || *end) return false;
  *out = negative ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : v;
  return true;
}

bool Number(CPackEncodeContext* ctx, json_object* member, const char* name, bool negativeAllowed, uint64_t* out) {
  if (json_object_is_type(member, json_type_int)) {
    // json-c caps json_object_get_int64 at INT64_MAX for larger unsigned values, so the sign test
    // still holds for them; json_object_get_uint64 then gets the full value.
    if (!negativeAllowed && json_object_get_int64(member) < 0)
      return Pack_Fail(ctx, std::string("\"") + name + "\" must not be negative");
    *out = json_object_get_int64(member) < 0 ? static_cast<uint64_t>(json_object_get_int64(member))
                                              : json_object_get_uint64(member);
    return true;
  }
  if (json_object_is_type(member, json_type_string) && ParseInteger(json_object_get_string(member), negativeAllowed, out))
    return true;
  return Pack_Fail(ctx, std::string("\"") + name + "\" must be an integer");
}

}  // namespace

bool PackJson_U64(CPackEncodeContext* ctx, json_object* object, const char* name, uint64_t fallback, uint64_t* out) {
  json_object* member = PackJson_Member(object, name);
  if (!member) {
    *out = fallback;
    return true;
  }
  return Number(ctx, member, name, false, out);
}

// Negative numbers pass through Number as 64-bit patterns and regain their sign in the cast back.
bool PackJson_I64(CPackEncodeContext* ctx, json_object* object, const char* name, int64_t fallback, int64_t* out) {
  json_object* member = PackJson_Member(object, name);
  if (!member) {
    *out = fallback;
    return true;
  }
  uint64_t v = 0;
  if (!Number(ctx, member, name, true, &v)) return false;
  *out = static_cast<int64_t>(v);
  return true;
}

// Goes through the signed reader so that a field can be given either way: -1 and 4294967295 both
// store 0xFFFFFFFF, while 4294967296 is refused.
bool PackJson_U32(CPackEncodeContext* ctx, json_object* object, const char* name, uint32_t fallback, uint32_t* out) {
  int64_t v = 0;
  if (!PackJson_I64(ctx, object, name, fallback, &v)) return false;
  if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX))
    return Pack_Fail(ctx, std::string("\"") + name + "\" does not fit 32 bits");
  *out = static_cast<uint32_t>(v);
  return true;
}

// The fallback makes a round trip through unsigned: -1 becomes 4294967295, passes the range test
// and returns as -1. An input of 4294967295 likewise reads as -1.
bool PackJson_I32(CPackEncodeContext* ctx, json_object* object, const char* name, int32_t fallback, int32_t* out) {
  uint32_t v = 0;
  if (!PackJson_U32(ctx, object, name, static_cast<uint32_t>(fallback), &v)) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool PackJson_F64(CPackEncodeContext* ctx, json_object* object, const char* name, double fallback, double* out) {
  json_object* member = PackJson_Member(object, name);
  if (!member) {
    *out = fallback;
    return true;
  }
  // Unlike the integer readers, this takes no numbers written as text.
  if (!json_object_is_type(member, json_type_int) && !json_object_is_type(member, json_type_double))
    return Pack_Fail(ctx, std::string("\"") + name + "\" must be a number");
  *out = json_object_get_double(member);
  return true;
}

bool PackJson_Bool(CPackEncodeContext* ctx, json_object* object, const char* name, bool fallback, bool* out) {
  json_object* member = PackJson_Member(object, name);
  if (!member) {
    *out = fallback;
    return true;
  }
  if (json_object_is_type(member, json_type_boolean)) {
    *out = json_object_get_boolean(member);
    return true;
  }
  if (json_object_is_type(member, json_type_int)) {
    *out = json_object_get_int64(member) != 0;
    return true;
  }
  return Pack_Fail(ctx, std::string("\"") + name + "\" must be true or false");
}

// Success with *present false means the member is absent, and out is then left as it was.
bool PackJson_Text(CPackEncodeContext* ctx, json_object* object, const char* name, std::string* out, bool* present) {
  json_object* member = PackJson_Member(object, name);
  *present = member != nullptr;
  if (!member) return true;
  if (!json_object_is_type(member, json_type_string))
    return Pack_Fail(ctx, std::string("\"") + name + "\" must be a text");
  // The explicit length keeps text after an embedded zero character, which a plain C string would
  // cut off.
  out->assign(json_object_get_string(member), static_cast<size_t>(json_object_get_string_len(member)));
  return true;
}

// An absent member gives an empty list and success. The elements are borrowed, and a JSON null
// among them arrives as a null pointer.
bool PackJson_Array(CPackEncodeContext* ctx, json_object* object, const char* name, std::vector<json_object*>* out) {
  out->clear();
  json_object* member = PackJson_Member(object, name);
  if (!member) return true;
  if (!json_object_is_type(member, json_type_array))
    return Pack_Fail(ctx, std::string("\"") + name + "\" must be a list");
  for (size_t i = 0, n = json_object_array_length(member); i < n; ++i)
    out->push_back(json_object_array_get_idx(member, i));
  return true;
}

bool PackJson_Hex(CPackEncodeContext* ctx, json_object* object, const char* name, std::vector<uint8_t>* out) {
  std::string text;
  bool present = false;
  if (!PackJson_Text(ctx, object, name, &text, &present)) return false;
  out->clear();
  // Holds the first digit of a pair until the second arrives; -1 means none is waiting. For "4 f",
  // high becomes 4, the space is skipped, and f completes the byte 0x4F.
  int high = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return Pack_Fail(ctx, std::string("\"") + name + "\" holds a character that is no hexadecimal digit");
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (high < 0) {
      high = v;
    } else {
      out->push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) return Pack_Fail(ctx, std::string("\"") + name + "\" has an odd number of digits");
  return true;
}

// An absent text still writes a zero word, so the fields after it keep their offsets.
bool PackJson_TextRef(CPackEncodeContext* ctx, json_object* object, const char* name, CPackChunk* chunk) {
  std::string text;
  bool present = false;
  if (!PackJson_Text(ctx, object, name, &text, &present)) return false;
  if (present) {
    chunk->Text(text);
  } else {
    chunk->U32(0);
  }
  return true;
}

// Like the two functions after it, writes nothing to the chunk if the value is refused.
bool PackJson_PutU32(CPackEncodeContext* ctx, json_object* object, const char* name, uint32_t fallback,
                     CPackChunk* chunk) {
  uint32_t v = 0;
  if (!PackJson_U32(ctx, object, name, fallback, &v)) return false;
  chunk->U32(v);
  return true;
}

bool PackJson_PutI32(CPackEncodeContext* ctx, json_object* object, const char* name, int32_t fallback,
                     CPackChunk* chunk) {
  int32_t v = 0;
  if (!PackJson_I32(ctx, object, name, fallback, &v)) return false;
  chunk->I32(v);
  return true;
}

bool PackJson_PutF32(CPackEncodeContext* ctx, json_object* object, const char* name, double fallback,
                     CPackChunk* chunk) {
  double v = 0;
  if (!PackJson_F64(ctx, object, name, fallback, &v)) return false;
  chunk->F32(static_cast<float>(v));
  return true;
}

bool PackJson_Place(CPackEncodeContext* ctx, json_object* object, CPackPlace* out) {
  if (!object || !json_object_is_type(object, json_type_object))
    return Pack_Fail(ctx, "a place is {\"chunk\": TAG, \"offset\": N}");
  uint32_t offset = 0;
  if (!PackJson_U32(ctx, object, "offset", 0, &offset)) return false;
  int32_t index = -1;
  if (!PackJson_I32(ctx, object, "index", -1, &index)) return false;
  std::string tag;
  bool present = false;
  if (!PackJson_Text(ctx, object, "chunk", &tag, &present)) return false;
  if (present) {
    // The chunk must already be in the writer when the place is read. Its index replaces any
    // "index" given beside the tag.
    CPackChunk* chunk = tag.size() == 4 ? ctx->writer->Find(tag.c_str()) : nullptr;
    if (!chunk) return Pack_Fail(ctx, "a place names the chunk \"" + tag + "\", which the file does not have");
    index = chunk->Index();
  }
  // With neither "chunk" nor "index" given, index is still -1 and fails here. The offset is not
  // compared with the chunk's size.
  if (index < 0 || index >= ctx->writer->ChunkCount()) return Pack_Fail(ctx, "a place names no chunk");
  *out = CPackPlace{index, offset};
  return true;
}
