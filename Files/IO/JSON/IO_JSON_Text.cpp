// JSON text: the writer of the runner's layout and the tokener's parse.
#include <json-c/json.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/IO/JSON/IO_JSON.h"

namespace {

// The tokener's own nesting limit: deeper texts do not parse. The
// conversions cut at JSON_MAX_DEPTH long before.
constexpr int kParseDepth = 4 * JSON_MAX_DEPTH;

}  // namespace

void JSON_AppendDouble(std::string* out, double d) {
  if (std::isnan(d)) {
    *out += "\"nan\"";
    return;
  }
  if (std::isinf(d)) {
    *out += d < 0 ? "\"-infinity\"" : "\"infinity\"";
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.32g", d);
  if (!std::strchr(text, '.')) {
    // An exponent form keeps its ".0" before the exponent, so it stays a number.
    char* exponent = std::strchr(text, 'e');
    if (exponent) {
      std::string mantissa(text, size_t(exponent - text));
      *out += mantissa + ".0" + exponent;
      return;
    }
    *out += text;
    *out += ".0";
    return;
  }
  *out += text;
}

namespace {

void Append(std::string* out, json_object* json);

void AppendObject(std::string* out, json_object* json) {
  *out += '{';
  bool first = true;
  json_object_object_foreach(json, key, child) {
    *out += first ? " " : ", ";
    first = false;
    JSON_AppendQuoted(out, key, std::strlen(key));
    *out += ": ";
    Append(out, child);
  }
  *out += " }";
}

void AppendArray(std::string* out, json_object* json) {
  *out += '[';
  const size_t n = json_object_array_length(json);
  for (size_t i = 0; i < n; ++i) {
    *out += i == 0 ? " " : ", ";
    Append(out, json_object_array_get_idx(json, i));
  }
  *out += " ]";
}

void Append(std::string* out, json_object* json) {
  char number[32];
  switch (json_object_get_type(json)) {
    case json_type_null:
      *out += "null";
      break;
    case json_type_boolean:
      *out += json_object_get_boolean(json) ? "true" : "false";
      break;
    case json_type_double:
      JSON_AppendDouble(out, json_object_get_double(json));
      break;
    case json_type_int:
      std::snprintf(number, sizeof number, "%" PRId64, json_object_get_int64(json));
      *out += number;
      break;
    case json_type_string:
      JSON_AppendQuoted(out, json_object_get_string(json), size_t(json_object_get_string_len(json)));
      break;
    case json_type_object:
      AppendObject(out, json);
      break;
    case json_type_array:
      AppendArray(out, json);
      break;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Where the string, or the comment, that opens at text ends: past its
// closing quote (a backslash takes the next byte with it), its "*/" or its
// line; at the terminating NUL when it never ends.
const char* SkipQuoted(const char* at) {
  const char quote = *at++;
  while (*at && *at != quote) at += at[0] == '\\' && at[1] ? 2 : 1;
  return *at ? at + 1 : at;
}
const char* SkipComment(const char* at) {
  if (at[1] == '/') {
    const char* end = std::strchr(at, '\n');
    return end ? end : at + std::strlen(at);
  }
  const char* end = std::strstr(at + 2, "*/");
  return end ? end + 2 : at + std::strlen(at);
}

// Whether the digits from..to (an optional '-' first) lie within 32 bits.
bool FitsInt32(const char* from, const char* to) {
  const bool negative = *from == '-';
  if (negative) ++from;
  while (from + 1 < to && *from == '0') ++from;
  if (to - from > 10) return false;
  int64_t value = 0;
  for (const char* c = from; c < to; ++c) value = value * 10 + (*c - '0');
  return negative ? value <= int64_t(1) << 31 : value < int64_t(1) << 31;
}

}  // namespace

// Strings of either quote and comments are passed over as the tokener
// reads them.
bool JSON_WidenLongIntegers(const char* text, std::string* out) {
  const char* copied = text;
  for (const char* at = text; *at;) {
    if (*at == '"' || *at == '\'') {
      at = SkipQuoted(at);
      continue;
    }
    if (*at == '/' && (at[1] == '*' || at[1] == '/')) {
      at = SkipComment(at);
      continue;
    }
    const bool starts = (IsDigit(*at) || (*at == '-' && IsDigit(at[1]))) && (at == text || !IsWordChar(at[-1]));
    if (!starts) {
      ++at;
      continue;
    }
    const char* end = at + 1;
    while (IsDigit(*end)) ++end;
    if (*end == '.' || *end == 'e' || *end == 'E') {
      // A real text already: its own digits are the tokener's.
      while (IsDigit(*end) || *end == '.' || *end == 'e' || *end == 'E' || *end == '+' || *end == '-') ++end;
    } else if (!FitsInt32(at, end)) {
      out->append(copied, size_t(end - copied));
      *out += ".0";
      copied = end;
    }
    at = end;
  }
  if (copied == text) return false;
  *out += copied;
  return true;
}

void JSON_AppendQuoted(std::string* out, const char* text, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  *out += '"';
  size_t plain = 0;  // the start of the run of bytes written as they are
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '/' && c != '\\') continue;
    out->append(text + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '\b': *out += "\\b"; break;
      case '\t': *out += "\\t"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      case '"': *out += "\\\""; break;
      case '/': *out += "\\/"; break;
      case '\\': *out += "\\\\"; break;
      default:
        *out += "\\u00";
        *out += kHex[c >> 4];
        *out += kHex[c & 15];
    }
  }
  out->append(text + plain, length - plain);
  *out += '"';
}

std::string JSON_ToText(json_object* json) {
  std::string text;
  Append(&text, json);
  return text;
}

json_object* JSON_Parse(const char* text) {
  if (!text) return nullptr;
  std::string widened;
  if (JSON_WidenLongIntegers(text, &widened)) text = widened.c_str();
  json_tokener* tokener = json_tokener_new_ex(kParseDepth);
  if (!tokener) return nullptr;
  // The length -1 lets the terminating NUL end a number at the end of the text.
  json_object* json = json_tokener_parse_ex(tokener, text, -1);
  if (json_tokener_get_error(tokener) != json_tokener_success) {
    json_object_put(json);
    json = nullptr;
  }
  json_tokener_free(tokener);
  return json;
}
