/*
 * Each text operation is a call of a runner builtin through the small wrappers in the anonymous
 * namespace; the functions below them shift 0-based positions to 1-based ones and settle missing
 * or negative arguments. The last-position search repeats the forward search, and the split cuts
 * pieces off a shrinking remainder. Interim strings and arrays sit in CTessValue, which releases
 * them on every return path.
 */
#include "extensions/interpreter/support/Support_String.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/RefCountedString.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
RValue Num(double d) { return RValue_MakeReal(d); }

double NumberOf(const CTessValue& v) { return v.Kind() == RVK_REAL ? v.Get().real : 0; }

double Pos(const RValue& needle, const RValue& text) { return NumberOf(Tess_CallBuiltin("string_pos", {needle, text})); }
double Length(const RValue& text) { return NumberOf(Tess_CallBuiltin("string_length", {text})); }
CTessValue Copy(const RValue& text, double index, double count) {
  return Tess_CallBuiltin("string_copy", {text, Num(index), Num(count)});
}
CTessValue Delete(const RValue& text, double index, double count) {
  return Tess_CallBuiltin("string_delete", {text, Num(index), Num(count)});
}
double OrdAt(const RValue& text, double index) { return NumberOf(Tess_CallBuiltin("string_ord_at", {text, Num(index)})); }

bool IsSpace(double c) { return (c > 8 && c < 14) || c == 32; }

// The script language's equality: two texts when their bytes are equal, a
// text and a number when the text reads as that number.
bool ScriptEqual(const CTessValue& a, const RValue& b) { return RValue_Compare(a.Ptr(), &b, g_MathEpsilon, false) == 0; }

// The local is a bit copy without a reference of its own, so value must stay alive through the
// call.
void Store(RValue& array, int32_t index, const CTessValue& value) {
  RValue element = value.Get();
  Array_SetElement(&array, &element, nullptr, index);
}
}  // namespace

double vrs_std_string_pos_ext_lyre(const RValue& text, const RValue& needle, std::optional<double> from) {
  double start = from.value_or(0);
  CTessValue searched = start > 0 ? Delete(text, 1, start) : CTessValue(text);
  double p = Pos(needle, searched.Get());
  // p counts from 1 in the shortened text. For "abcabc", needle "a" and start 1, "bcabc" gives p =
  // 3, and 3 + 1 - 1 = 3 is the position in the whole text.
  return p <= 0 ? -1 : p + start - 1;
}

double vrs_std_string_pos_last(const RValue& text, const RValue& needle, std::optional<double> from) {
  double start = from ? *from : Length(text);
  double r = -1;
  for (;;) {
    // Searching from one past the last hit also finds overlapping needles: "aa" in "aaa" hits 0,
    // then 1.
    double i = vrs_std_string_pos_ext_lyre(text, needle, r + 1);
    if (i == -1 || i > start) break;
    r = i;
  }
  return r;
}

CTessValue vrs_std_string_split(const RValue& text, const RValue& delimiter) {
  const char* delimiterText = RValue_GetCString(&delimiter);
  CTessValue pieces = Tess_CallBuiltin("array_create", {Num(1)});
  RValue array = pieces.Get();
  // An empty delimiter is never found: the whole text is the one piece.
  if (RValue_Kind(&delimiter) == RVK_STRING && (!delimiterText || !*delimiterText)) {
    Store(array, 0, CTessValue(text));
    return pieces;
  }
  double count = NumberOf(Tess_CallBuiltin("string_count", {delimiter, text}));
  pieces = Tess_CallBuiltin("array_create", {Num(count + 1)});
  // The earlier bit copy named the one-element array that pieces has just let go, so it must be
  // read again.
  array = pieces.Get();
  int32_t n = 0;
  CTessValue rest(text);
  double p = Pos(delimiter, rest.Get());
  while (p > 0) {
    Store(array, n++, Copy(rest.Get(), 1, p - 1));
    // Drops the p - 1 characters of the piece and one of delimiter, which is why the delimiter
    // must be a single character.
    rest = Delete(rest.Get(), 1, p);
    p = Pos(delimiter, rest.Get());
  }
  Store(array, n, rest);
  return pieces;
}

CTessValue vrs_std_string_substr(const RValue& text, double pos, std::optional<double> len) {
  if (pos < 0) pos += Length(text);
  if (len) return Copy(text, pos + 1, *len);
  return Delete(text, 1, pos);
}

CTessValue vrs_std_string_substring(const RValue& text, double start, std::optional<double> to) {
  if (!to) return start <= 0 ? CTessValue(text) : Delete(text, 1, start);
  double end = *to;
  if (start < 0) start = 0;
  if (end < 0) end = 0;
  if (start > end) std::swap(start, end);
  double len = Length(text);
  if (start >= len) return CTessValue::String("");
  // For "hello" from 4 to 1, the swap gives 1 and 4, and copying 3 characters from position 2
  // gives "ell".
  if (end < len) return Copy(text, start + 1, end - start);
  return start <= 0 ? CTessValue(text) : Delete(text, 1, start);
}

double vrs_std_TextTools_startsWith(const RValue& text, const RValue& prefix) {
  double n = Length(prefix);
  return Length(text) >= n && ScriptEqual(Copy(text, 1, n), prefix) ? 1 : 0;
}

CTessValue vrs_std_TextTools_trim(const RValue& text) {
  CTessValue result(text);
  double len = Length(text);
  double i = len;
  while (i > 0 && IsSpace(OrdAt(text, i))) i -= 1;
  if (i < len) result = Copy(result.Get(), 1, i);
  // i is now the length of result, so a text of spaces only (i = 0) ends the loop at once.
  double j = 1;
  while (j <= i && IsSpace(OrdAt(result.Get(), j))) j += 1;
  if (j > 1) result = Delete(result.Get(), 1, j - 1);
  return result;
}
