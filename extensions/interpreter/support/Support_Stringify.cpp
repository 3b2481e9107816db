/*
 * Turns script values and enum trees into text, and reads numbers back from text. AppendValue,
 * AppendParam and AppendList call one another and add to a single output string, while depth
 * counts the nested enum values. A kind's name comes from its type record, or from its class name
 * when the record lists none. The two parsers only check a text's shape, by counting its
 * characters, and leave the conversion to the runner.
 */
#include "extensions/interpreter/support/Support_Stringify.h"

#include <limits>
#include <optional>

#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Math.h"
#include "Files/Support/UTF8.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_EnumTree.h"
#include "extensions/interpreter/support/Support_Pool.h"
#include "extensions/interpreter/support/Support_TypeRecords.h"

namespace {
// The null test comes before the object kind is read.
bool IsStruct(const RValue& v) {
  return RValue_Kind(&v) == RVK_OBJECT && v.obj && v.obj->m_objectKind != OBJECT_KIND_INSTANCE;
}

// string_format(d, 0, 16), then trailing zeros and a trailing point off.
std::string RealText(double d) {
  CTessValue formatted = Tess_CallBuiltin("string_format", {RValue_MakeReal(d), RValue_MakeReal(0), RValue_MakeReal(16)});
  std::string text = formatted.Text();
  size_t n = text.size();
  while (n > 0) {
    char c = text[n - 1];
    if (c == '0') {
      --n;
      continue;
    }
    // Only zeros after the point may go, so the loop ends at the point: "100.0000000000000000"
    // becomes "100", not "1".
    if (c == '.') --n;
    break;
  }
  text.resize(n);
  return text;
}

// The kind name through the record's kind names ("?" outside them); none
// when the record names no kinds.
std::optional<std::string> KindNameFromRecord(const CEnumValue& value) {
  const vrs_std_lyre_enum* record = value.EnumRecord();
  if (!record || RValue_Kind(record->h_constructors.Ptr()) != RVK_ARRAY) return std::nullopt;
  RefDynamicArrayOfRValue* names = record->h_constructors.Get().arr;
  RValue index = RValue_MakeReal(value.IndexNumber());
  RValue zero = RValue_MakeReal(0);
  // A missing array counts as 0 names, so every index is outside and Array_GetItem is not reached
  // with null.
  RValue length = RValue_MakeReal(names ? names->m_length : 0);
  bool inside = RValue_Compare(&index, &zero, g_MathEpsilon, false) >= 0 &&
                RValue_Compare(&index, &length, g_MathEpsilon, false) == -1;
  if (!inside) return std::string(1, '?');
  int32_t i = Real_TruncToInt32(value.IndexNumber());
  const RValue* element = Array_GetItem(names, i < 0 ? 0 : i);
  // A name that yields no C string is printed as the runner's text of the element.
  const char* text = RValue_GetCString(element);
  return text ? std::string(text) : Tess_ValueText(*element);
}

void AppendValue(std::string& out, const CEnumValue& value, int depth);

void AppendParam(std::string& out, const CEnumParam& param, int depth);

// A null list prints as "null" but a null item as "undefined". The list adds no depth itself; its
// items are one level deeper.
void AppendList(std::string& out, const CEnumListRef& list, int depth) {
  if (!list) {
    out += "null";
    return;
  }
  out += "[ ";
  for (size_t i = 0; i < list->items.size(); ++i) {
    if (i > 0) out += ",";
    if (list->items[i]) AppendValue(out, *list->items[i], depth + 1);
    else out += "undefined";
  }
  out += " ]";
}

// Tests the possible types one after another; a parameter of none of them adds nothing. Several
// alternatives hold pointers or references that may be null, and those print as "null".
void AppendParam(std::string& out, const CEnumParam& param, int depth) {
  if (const auto* v = EnumParam_If<CFieldValue>(&param)) {
    out += vrs_std_Core_stringify(v->Get());
  } else if (const auto* pos = EnumParam_If<vrs_pos*>(&param)) {
    if (*pos) out += (*pos)->h_to_string();
    else out += "null";
  } else if (const auto* packed = EnumParam_If<CPackedPos>(&param)) {
    EnumPos_AppendText(out, *packed);
  } else if (const auto* node = EnumParam_If<CEnumRef>(&param)) {
    if (*node) AppendValue(out, **node, depth + 1);
    else out += "null";
  } else if (const auto* list = EnumParam_If<CEnumListRef>(&param)) {
    AppendList(out, *list, depth);
  } else if (const auto* keys = EnumParam_If<CKeyListRef>(&param)) {
    if (!*keys) {
      out += "null";
      return;
    }
    out += "[ ";
    // Keys are printed in quotes, two of them as [ "a","b" ].
    for (size_t i = 0; i < (*keys)->keys.size(); ++i) out += (i > 0 ? ",\"" : "\"") + (*keys)->keys[i] + "\"";
    out += " ]";
  } else if (const auto* cases = EnumParam_If<CCaseListRef>(&param)) {
    if (!*cases) {
      out += "null";
      return;
    }
    out += "[ ";
    for (size_t i = 0; i < (*cases)->cases.size(); ++i) {
      const vrs_switch_case& group = (*cases)->cases[i];
      // A group without values, expression or pre list prints as { values : null, expr :
      // undefined, pre : null }.
      out += i > 0 ? ",{ values : " : "{ values : ";
      AppendList(out, group.values, depth);
      out += ", expr : ";
      if (group.expr) AppendValue(out, *group.expr, depth + 1);
      else out += "undefined";
      out += ", pre : ";
      AppendList(out, group.pre, depth);
      out += " }";
    }
    out += " ]";
  } else if (const auto* record = EnumParam_If<CTessRecord*>(&param)) {
    if (*record) (*record)->AppendText(out);
    else out += "null";
  }
}

// The outermost value has depth 0. Beyond the limit "..." stands for the whole subtree, which
// bounds the native recursion.
void AppendValue(std::string& out, const CEnumValue& value, int depth) {
  if (depth > TESS_TREE_DEPTH_LIMIT) {
    out += "...";
    return;
  }
  std::optional<std::string> name = KindNameFromRecord(value);
  out += name ? *name : Enum_KindNameFromClass(value, false);
  out += "(";
  for (int i = 0; i < value.ParamCount(); ++i) {
    if (i > 0) out += ", ";
    AppendParam(out, value.Param(i), depth);
  }
  out += ")";
}

// Characters of a text, and the 1-based position of the first c (0: none).
int Chars(const char* text) { return UTF8_Length(text); }
// Counts characters, not bytes, so that the position can be compared with Chars and passed to
// CharAt.
int CharPos(const char* text, uint32_t c) {
  int position = 1;
  for (const char* p = text; *p; ++position)
    if (UTF8_DecodeChar(&p) == c) return position;
  return 0;
}
// Gives 0 past the end, which equals none of the signs the parsers test for.
uint32_t CharAt(const char* text, int position) {
  const char* p = text;
  for (int i = 1; *p; ++i) {
    uint32_t c = UTF8_DecodeChar(&p);
    if (i == position) return c;
  }
  return 0;
}
// Walking bytes is enough here: in UTF-8 no byte of a longer character lies between '0' and '9'.
int Digits(const char* text) {
  int digits = 0;
  for (const char* p = text; *p; ++p) digits += *p >= '0' && *p <= '9';
  return digits;
}

CTessValue Real(const RValue& text) { return CTessValue::Real(RValue_ToReal(&text)); }
}  // namespace

std::string Enum_KindNameFromClass(const CEnumValue& value, bool checkSeparator) {
  // The prefix is cut by its length without being compared; substr throws if className is shorter
  // than that.
  std::string s = value.MadeAs().className.substr(sizeof("vrs_Script_") - 1);
  if (s.compare(0, 3, "mc_") == 0) s.erase(0, 3);
  const vrs_std_lyre_enum* record = value.EnumRecord();
  if (!record || !record->h_name.IsString()) return s;
  std::string typeName = record->h_name.Text();
  bool prefixed = s.compare(0, typeName.size(), typeName) == 0;
  // With the record name "Foo", "Foo_Bar" becomes "Bar" either way. "FooBar" stays whole under
  // checkSeparator and otherwise loses four characters, leaving "ar".
  if (prefixed && (!checkSeparator || (s.size() > typeName.size() && s[typeName.size()] == '_')))
    s.erase(0, typeName.size() + 1 <= s.size() ? typeName.size() + 1 : s.size());
  return s;
}

std::string vrs_std_Core_stringify(const RValue& value) {
  if (RValue_Compare(&value, &g_UndefinedValue, g_MathEpsilon, false) == 0) return "null";
  if (RValue_Kind(&value) == RVK_STRING) return RValue_GetCString(&value) ? RValue_GetCString(&value) : "";
  if (IsStruct(value)) return Tess_ValueText(value);
  // Only the real kind takes the 16-decimal form; int32, int64 and bool values go on to the
  // runner's text.
  if (RValue_Kind(&value) == RVK_REAL) return RealText(value.real);
  return Tess_ValueText(value);
}

std::string vrs_std_Core_stringify(const CEnumValue& value) {
  std::string out;
  AppendValue(out, value, 0);
  return out;
}

std::string vrs_std_Core_stringify(const CEnumParam& param) {
  std::string out;
  AppendParam(out, param, 0);
  return out;
}

CTessValue vrs_std_Core_parseFloat(const RValue& value) {
  CTessValue textValue = RValue_Kind(&value) == RVK_STRING ? CTessValue(value) : CTessValue::String(Tess_ValueText(value));
  // Points into textValue, which therefore has to outlive every use of text.
  const char* text = textValue.Text();
  CTessValue nan = CTessValue::Real(std::numeric_limits<double>::quiet_NaN());
  int length = Chars(text);
  int digits = Digits(text);
  int dot = CharPos(text, '.');
  int exp = CharPos(text, 'e');
  if (exp == 0) exp = CharPos(text, 'E');
  // Refuses a marker with nothing before it ("e5"), with only a point before it (".e5"), or with a
  // point after it ("12e.5").
  if (exp == 1 || (exp == 2 && dot > 0) || (exp >= 3 && dot > 0 && exp < dot)) return nan;
  // The sign is discounted only if something follows it. In "1e+" it stays in length, so 2 digits
  // are expected, 1 is found, and the result is NaN.
  if (exp != 0 && exp < length - 1) {
    uint32_t sign = CharAt(text, exp + 1);
    if (sign == '+' || sign == '-') --length;
  }
  // Without this test "", "-" and "." would pass below, with 0 digits found and 0 expected.
  if (digits == 0) return nan;
  // Whatever is not a digit must be accounted for. "-1.5e+3" has 7 characters, 6 without the
  // exponent's sign, and less minus, point and marker 3 remain, matching its 3 digits. "1.2.3"
  // expects 4 but has 3, so a second point fails.
  int expected = length - (CharAt(text, 1) == '-' ? 1 : 0) - (dot != 0 ? 1 : 0) - (exp != 0 ? 1 : 0);
  if (digits != expected) return nan;
  return Real(textValue.Get());
}

CTessValue vrs_std_Core_parseInt(const RValue& value) {
  CTessValue textValue = RValue_Kind(&value) == RVK_STRING ? CTessValue(value) : CTessValue::String(Tess_ValueText(value));
  const char* text = textValue.Text();
  int digits = Digits(text);
  // "-42" passes with 2 digits and 3 - 1 characters; "1.5" has 2 digits but 3 characters and gives
  // undefined. The result is a real, so whole numbers above 2^53 may be rounded.
  if (digits > 0 && digits == Chars(text) - (CharAt(text, 1) == '-' ? 1 : 0)) return Real(textValue.Get());
  return CTessValue();
}
