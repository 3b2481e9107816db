// json_parse's reader: the text read once, the values made as it goes,
// with no tree of the JSON library in between. It accepts and refuses what
// JSON_Parse accepts and refuses, and makes what JSON_ToValue makes of it:
//   - whitespace is space, tab, LF and CR; "/* */" and "//" comments go
//     where whitespace goes; after the whole value anything may follow;
//   - strings in double or single quotes, raw control bytes and any byte
//     above 0x7F kept as they are, escapes " \ / b f n r t and \uXXXX (a
//     surrogate without its other half becomes U+FFFD), nothing else;
//   - true, false, null, NaN and Infinity in any letter case, -Infinity;
//   - numbers as the tokener gathers them (a '-' only first or after '.' or
//     the exponent's letter, a '+' only there too, a trailing exponent
//     letter or sign dropped), a number inside a container followed only by
//     a separator, whitespace, a comment or an 'I'; integer texts as the
//     double nearest their value (a zero as +0), real texts as strtod reads
//     them, the whole text or nothing;
//   - a trailing comma before ']' or '}'; values nested at most 1,023 deep;
//     containers past JSON_MAX_DEPTH become null pointers.
// Some texts only the library's own path reads as it does: a key met twice
// in one object (its value in the first one's place), a text ending inside
// a comment right after a value within a container (the library answers
// that value alone), comments and integers that JSON_Parse's look for long
// integers reads apart from the tokener. They are handed to it before this
// reader makes any member name: the library path makes names as it
// converts its whole tree, none for a refused text, in the order of the
// members it keeps. So from the first member whose name is new, members
// wait with their values until the whole text has been read; then their
// names are made and they are stored, in the order they were read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <strings.h>

#include <json-c/json.h>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/IO/JSON/IO_JSON_ReadNames.h"
#include "Files/IO/JSON/IO_JSON_ReadText.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

// Named apart: a unity batch shares one anonymous namespace.
namespace json_reader {
namespace {

// The tokener's nesting: a container this deep takes no element.
constexpr int kDeepestParent = 1022;

enum class Read { kOk, kRefused, kLibrary };

// Where the gap being passed over lies: a comment that the text ends in is
// refused before a value, is the library's case after a value inside a
// container, and ends the text after the whole value.
enum class Gap { kBeforeValue, kAfterInner, kAfterWhole };

class CJSONReader {
 public:
  explicit CJSONReader(const char* text) : m_at(text), m_end(text + std::strlen(text)) {}
  ~CJSONReader() {
    for (RValue& v : m_elements) RValue_Release(&v);
    for (CWaitingMember& m : m_waiting) RValue_Release(&m.value);
  }
  CJSONReader(const CJSONReader&) = delete;
  CJSONReader& operator=(const CJSONReader&) = delete;

  // The whole text's value into *out (fresh storage).
  Read Document(RValue* out) {
    Read r = Space(Gap::kBeforeValue);
    if (r == Read::kOk) r = Value<true>(out, 0);
    if (r == Read::kOk) r = Space(Gap::kAfterWhole);
    if (r == Read::kOk && m_topIsNull) r = Read::kRefused;  // the library answers no value for null
    if (r == Read::kOk) StoreWaitingMembers();
    return r;
  }

 private:
  template <bool kBuild>
  Read Value(RValue* out, int depth);
  template <bool kBuild>
  Read Array(RValue* out, int depth);
  template <bool kBuild>
  Read Object(RValue* out, int depth);
  // stored: whether the object may have members stored at once (it was
  // made before members began to wait).
  Read Member(QZObjectBase* object, bool stored, size_t keys, int code, RValue* value);
  Read Number(RValue* out, int depth);
  Read Word(RValue* out, int depth);
  template <bool kBuild>
  Read StringValue(RValue* out);
  // The string at m_at into m_buffer, decoded; m_at past its quote.
  Read String();
  Read Escape(uint32_t* pendingHigh);
  // Most gaps are empty or one space: those return at once.
  Read Space(Gap gap) {
    if (*m_at == ' ') ++m_at;
    return IsSpace(*m_at) || *m_at == '/' ? SpaceRun(gap) : Read::kOk;
  }
  Read SpaceRun(Gap gap);
  // What follows an element or a member: the gap, then a comma and the gap
  // after it, or close (left to be read).
  Read AfterElement(char close);
  // An object's key, cut at a "\u0000" in it as the library cuts names:
  // *key is the text itself when it holds no escape, else m_buffer.
  Read Key(std::string_view* key);
  Read Comment(Gap gap);
  // The waiting members stored, their new names made in reading order.
  void StoreWaitingMembers();

  // A member read after a new name.
  struct CWaitingMember {
    QZObjectBase* object;
    int code;  // of its name
    RValue value;
  };

  const char* m_at;
  const char* const m_end;  // the text's terminating zero
  bool m_topIsNull = false;
  std::vector<CWaitingMember> m_waiting;
  CNames m_names;
  std::string m_buffer;
  std::vector<RValue> m_elements;  // of the arrays being read, innermost last
  CKeySets<std::string> m_keySets;  // of the objects open past the depth made
  CKeySets<int> m_codeSets;         // of the objects made, once members wait
};

Read CJSONReader::Comment(Gap gap) {
  const char* at = m_at + 1;
  const char* end = nullptr;
  if (*at == '*') {
    end = BlockCommentEnd(at + 1);
    // JSON_Parse's look for long integers ends the comment at the first
    // "*/": where that is not the tokener's end, only its path can say
    // what the text between them reads as.
    const char* first = std::strstr(at + 1, "*/");
    if ((first ? first + 2 : nullptr) != end) return Read::kLibrary;
  } else if (*at == '/') {
    end = std::strchr(at + 1, '\n');
  } else {
    return Read::kRefused;
  }
  if (end) {
    m_at = end;
    return Read::kOk;
  }
  m_at = at + std::strlen(at);
  if (gap == Gap::kBeforeValue) return Read::kRefused;
  return gap == Gap::kAfterInner ? Read::kLibrary : Read::kOk;
}

Read CJSONReader::AfterElement(char close) {
  Read r = Space(Gap::kAfterInner);
  if (r != Read::kOk) return r;
  if (*m_at == ',') {
    ++m_at;
    return Space(Gap::kBeforeValue);
  }
  return *m_at == close ? Read::kOk : Read::kRefused;
}

Read CJSONReader::SpaceRun(Gap gap) {
  for (;;) {
    while (IsSpace(*m_at)) ++m_at;
    if (*m_at != '/') return Read::kOk;
    const Read r = Comment(gap);
    if (r != Read::kOk || !*m_at) return r;
  }
}

Read CJSONReader::Escape(uint32_t* pendingHigh) {
  const char c = *m_at++;
  if (c != 'u' && *pendingHigh) {
    m_buffer += kReplacement;
    *pendingHigh = 0;
  }
  switch (c) {
    case '"': case '\\': case '/': m_buffer += c; return Read::kOk;
    case 'b': m_buffer += '\b'; return Read::kOk;
    case 'f': m_buffer += '\f'; return Read::kOk;
    case 'n': m_buffer += '\n'; return Read::kOk;
    case 'r': m_buffer += '\r'; return Read::kOk;
    case 't': m_buffer += '\t'; return Read::kOk;
    case 'u': break;
    default: return Read::kRefused;
  }
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = HexValue(*m_at);
    if (h < 0) return Read::kRefused;
    code = code << 4 | uint32_t(h);
    ++m_at;
  }
  const bool high = code >= 0xD800 && code <= 0xDBFF, low = code >= 0xDC00 && code <= 0xDFFF;
  if (*pendingHigh) {
    const uint32_t first = *pendingHigh;
    *pendingHigh = 0;
    if (low) {
      AppendUtf8(&m_buffer, (((first & 0x3FF) << 10) | (code & 0x3FF)) + 0x10000);
      return Read::kOk;
    }
    m_buffer += kReplacement;
  }
  if (high) {
    *pendingHigh = code;
  } else if (low) {
    m_buffer += kReplacement;
  } else {
    AppendUtf8(&m_buffer, code);
  }
  return Read::kOk;
}

Read CJSONReader::String() {
  const char quote = *m_at++;
  m_buffer.clear();
  uint32_t pendingHigh = 0;  // a high surrogate waiting for its low half
  for (;;) {
    const char* run = m_at;
    m_at = RunEnd(m_at, m_end, quote);
    if (run != m_at && pendingHigh) {
      m_buffer += kReplacement;
      pendingHigh = 0;
    }
    m_buffer.append(run, size_t(m_at - run));
    if (!*m_at) return Read::kRefused;
    if (*m_at++ == quote) break;
    const Read r = Escape(&pendingHigh);
    if (r != Read::kOk) return r;
  }
  if (pendingHigh) m_buffer += kReplacement;
  return Read::kOk;
}

Read CJSONReader::Key(std::string_view* key) {
  const char quote = *m_at;
  const char* from = m_at + 1;
  const char* to = RunEnd(from, m_end, quote);
  if (*to == quote) {
    *key = std::string_view(from, size_t(to - from));
    m_at = to + 1;
    return Read::kOk;
  }
  const Read r = String();
  *key = std::string_view(m_buffer.c_str());
  return r;
}

template <bool kBuild>
Read CJSONReader::StringValue(RValue* out) {
  const char quote = *m_at;
  const char* from = m_at + 1;
  const char* to = from;
  to = RunEnd(to, m_end, quote);
  const size_t n = size_t(to - from);
  if (*to == quote && !(n > 10 && std::strncmp(from, "@i64@", 5) == 0)) {
    // Plain text, the most common: made from the text itself.
    m_at = to + 1;
    if (!kBuild) return Read::kOk;
    RefCountedString* s = RefCountedString_Allocate(int64_t(n));
    if (s) std::memcpy(s->text, from, n);
    RValue_AdoptString(out, s);
    return Read::kOk;
  }
  const Read r = String();
  if (!kBuild || r != Read::kOk) return r;
  int64_t i64 = 0;
  if (JSON_ReadInt64Text(m_buffer.c_str(), m_buffer.size(), &i64)) {
    RValue_SetInt64(out, i64);
    return r;
  }
  // The value holds the text up to a "\u0000" in it, as the library's does.
  const size_t kept = std::strlen(m_buffer.c_str());
  RefCountedString* s = RefCountedString_Allocate(int64_t(kept));
  if (s) std::memcpy(s->text, m_buffer.data(), kept);
  RValue_AdoptString(out, s);
  return r;
}

Read CJSONReader::Number(RValue* out, int depth) {
  const char* start = m_at;
  bool real = false, exponent = false, minusOk = true, plusOk = false;
  for (;; ++m_at) {
    const char c = *m_at;
    const bool take = IsDigit(c) || (!exponent && (c == 'e' || c == 'E')) || (minusOk && c == '-') ||
                      (plusOk && c == '+') || (!real && c == '.');
    if (!take) break;
    minusOk = plusOk = false;
    if (c == '.' || c == 'e' || c == 'E') {
      real = true;
      exponent = exponent || c != '.';
      minusOk = plusOk = true;
    }
  }
  if (depth > 0 && !EndsNumber(*m_at)) return Read::kRefused;
  const char* end = m_at;
  if (*start == '-' && end - start == 1) {
    if (*end != 'i' && *end != 'I') return Read::kRefused;
    if (strncasecmp(end, "infinity", 8) != 0) return Read::kRefused;
    m_at += 8;
    RValue_SetReal(out, -HUGE_VAL);
    return Read::kOk;
  }
  double d = 0;
  if (real) {
    while (end - start > 1 && (end[-1] == 'e' || end[-1] == 'E' || end[-1] == '-' || end[-1] == '+')) --end;
    if (!RealValue(start, end, &d)) return Read::kRefused;
  } else if (BeyondInt64(start, end)) {
    // The tokener cuts such integers to 64 bits where JSON_Parse's look for
    // long integers does not see them: its path alone tells.
    return Read::kLibrary;
  } else {
    d = IntegerValue(start, end);
  }
  RValue_SetReal(out, d);
  return Read::kOk;
}

// true, false, null, NaN and Infinity, in any letter case.
Read CJSONReader::Word(RValue* out, int depth) {
  const char c = char(*m_at | 0x20);
  if (c == 't' && strncasecmp(m_at, "true", 4) == 0) {
    m_at += 4;
    RValue_SetReal(out, 1.0);
  } else if (c == 'f' && strncasecmp(m_at, "false", 5) == 0) {
    m_at += 5;
    RValue_SetReal(out, 0.0);
  } else if (c == 'n' && strncasecmp(m_at, "null", 4) == 0) {
    m_at += 4;
    RValue_SetPointer(out, nullptr, false);
    m_topIsNull = depth == 0;
  } else if (c == 'n' && strncasecmp(m_at, "nan", 3) == 0) {
    m_at += 3;
    RValue_SetReal(out, NAN);
  } else if (c == 'i' && strncasecmp(m_at, "infinity", 8) == 0) {
    m_at += 8;
    RValue_SetReal(out, HUGE_VAL);
  } else {
    return Read::kRefused;
  }
  return Read::kOk;
}

template <bool kBuild>
Read CJSONReader::Value(RValue* out, int depth) {
  switch (*m_at) {
    case '{':
      return Object<kBuild>(out, depth);
    case '[':
      return Array<kBuild>(out, depth);
    case '"':
    case '\'':
      return StringValue<kBuild>(out);
    case '-':
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      return Number(out, depth);
    default:
      return Word(out, depth);
  }
}

template <bool kBuild>
Read CJSONReader::Array(RValue* out, int depth) {
  ++m_at;
  Read r = Space(Gap::kBeforeValue);
  const bool making = kBuild && depth < JSON_MAX_DEPTH;
  const size_t first = m_elements.size();
  while (r == Read::kOk && *m_at != ']') {
    if (depth > kDeepestParent) return Read::kRefused;
    RValue item = RValue_MakeUnset();
    r = making ? Value<true>(&item, depth + 1) : Value<false>(&item, depth + 1);
    m_elements.push_back(item);  // released with the reader when the read stops
    if (r == Read::kOk) r = AfterElement(']');
  }
  if (r != Read::kOk) return r;
  ++m_at;
  if (kBuild && !making) RValue_SetPointer(out, nullptr, false);
  if (making) {
    RefDynamicArrayOfRValue* array = Array_Create();
    RValue_SetArray(out, array);
    GCRootScope holder(array);
    Array_SetLength(array, int32_t(m_elements.size() - first));
    for (size_t i = first; i < m_elements.size(); ++i) RValue_Assign(Array_GetItem(array, int32_t(i - first)), &m_elements[i]);
  }
  for (size_t i = first; i < m_elements.size(); ++i) RValue_Release(&m_elements[i]);
  m_elements.resize(first);
  return Read::kOk;
}

// Stored at once while every name read has an id; from the first new
// name, kept waiting (see above), a key met twice found among the waiting
// ones by the open objects' codes and among those stored by the cell.
Read CJSONReader::Member(QZObjectBase* object, bool stored, size_t keys, int code, RValue* value) {
  const bool slot = object->m_slots && uint32_t(code) < object->m_slotCapacity;
  if (code >= 0 && m_waiting.empty()) {
    RValue* cell = slot ? &object->m_slots[code] : object->FindOrAllocSlot(code);
    if (RValue_Kind(cell) != RVK_UNSET) return Read::kLibrary;  // a key met twice
    RValue_Assign(cell, value);
    cell->flags = JS_FLAGS_DATA;
    return Read::kOk;
  }
  if (code >= 0 && stored) {
    RValue* cell = slot ? &object->m_slots[code] : object->FindSlot(code);
    if (cell && RValue_Kind(cell) != RVK_UNSET) return Read::kLibrary;
  }
  if (!m_codeSets.Add(keys, code)) return Read::kLibrary;
  // Room for a member every 16 bytes of the rest of the text (up to a
  // million): a large text is not copied again and again as they pile up.
  if (m_waiting.empty()) m_waiting.reserve(std::min<size_t>(std::strlen(m_at) / 16, size_t(1) << 20) + 16);
  m_waiting.push_back({object, code, *value});
  *value = RValue_MakeUnset();  // the waiting member holds it now
  return Read::kOk;
}

void CJSONReader::StoreWaitingMembers() {
  for (CWaitingMember& m : m_waiting) {
    QZObjectBase* object = m.object;
    const int id = m_names.Id(object, m.code);
    RValue* cell = object->m_slots && uint32_t(id) < object->m_slotCapacity ? &object->m_slots[id]
                                                                            : object->FindOrAllocSlot(id);
    GCRootScope holder(object);
    RValue_Assign(cell, &m.value);
    cell->flags = JS_FLAGS_DATA;
    RValue_Release(&m.value);
  }
  m_waiting.clear();
}

template <bool kBuild>
Read CJSONReader::Object(RValue* out, int depth) {
  ++m_at;
  Read r = Space(Gap::kBeforeValue);
  const bool making = kBuild && depth < JSON_MAX_DEPTH;
  QZObjectBase* object = nullptr;
  if (making) {
    Struct_CreatePlain(out);
    object = out->obj;
    object->m_className = "___struct___";  // parsed objects are of the struct-literal class
  } else if (kBuild) {
    RValue_SetPointer(out, nullptr, false);
  }
  std::optional<GCRootScope> holder;
  if (object) holder.emplace(object);
  const bool stored = m_waiting.empty();
  CKeySets<std::string>* unmade = making ? nullptr : &m_keySets;
  const size_t keys = making ? m_codeSets.Open() : m_keySets.Open();
  for (size_t position = 0; r == Read::kOk && *m_at != '}'; ++position) {
    if (*m_at != '"' && *m_at != '\'') return Read::kRefused;
    std::string_view key;
    r = Key(&key);
    if (unmade && r == Read::kOk && !unmade->Add(keys, std::string(key))) r = Read::kLibrary;
    const int code = making && r == Read::kOk ? m_names.Code(depth, position, key) : 0;
    if (r == Read::kOk) r = Space(Gap::kBeforeValue);
    if (r != Read::kOk) break;
    if (*m_at++ != ':') return Read::kRefused;
    r = Space(Gap::kBeforeValue);
    if (r != Read::kOk) break;
    if (depth > kDeepestParent) return Read::kRefused;
    ScopedRValue value;
    if (making) {
      r = Value<true>(value.value(), depth + 1);
      if (r == Read::kOk) r = Member(object, stored, keys, code, value.value());
    } else {
      r = Value<false>(value.value(), depth + 1);
    }
    if (r == Read::kOk) r = AfterElement('}');
  }
  if (making)
    m_codeSets.Close(keys);
  else
    m_keySets.Close(keys);
  if (r == Read::kOk) ++m_at;
  return r;
}

}  // namespace
}  // namespace json_reader

bool JSON_ParseToValue(RValue* result, const char* text) {
  using json_reader::CJSONReader;
  using json_reader::Read;
  if (!text) return false;
  Read r;
  {
    CJSONReader reader(text);
    ScopedRValue value;
    r = reader.Document(value.value());
    if (r == Read::kOk) RValue_Assign(result, value.value());
  }
  if (r != Read::kLibrary) return r == Read::kOk;
  json_object* json = JSON_Parse(text);
  if (!json) return false;
  JSON_TakeToValue(result, json);
  return true;
}
