// The string builtins. Positions and lengths count characters, 1-based,
// except in the three byte builtins, which count bytes.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Math_Groups.h"
#include "Files/Function/Function_Text.h"
#include "Files/Support/Support_Ascii.h"
#include "Files/Support/UTF8.h"

namespace {
constexpr int kFormatRoom = 256;         // string_format's text, NUL included
constexpr int64_t kDrawTextMaxChars = 1024;  // a value converted as drawn text

// The character at 1-based position (positions below 1 mean 1), or the end.
// A byte below 0x80 is a character of its own: scans step over it without
// decoding (the common text is all such bytes, scanned a character at a time).
const char* NextChar(const char* s) {
  // This steps over the terminator as well, since 0 is below 0x80, so a scan has to stop at the
  // end before it calls this.
  if (static_cast<unsigned char>(*s) < 0x80) return s + 1;
  UTF8_DecodeChar(&s);
  return s;
}

const char* CharAt(const char* s, int64_t position) {
  // Position 3 takes two steps. A position past the end yields a pointer to the terminator, which
  // callers detect by testing the byte there.
  for (int64_t i = 1; i < position && *s; ++i) s = NextChar(s);
  return s;
}

// The same where s has length bytes before its end: runs of eight bytes
// below 0x80, none of them 0, are passed a word at a time.
const char* CharAtWithin(const char* s, size_t length, int64_t position) {
  constexpr uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  size_t skip = 0;
  const size_t wanted = position > 1 ? static_cast<size_t>(position - 1) : 0;
  // Both limits matter: eight more characters must still be wanted, and eight more bytes must
  // exist, or the memcpy would read beyond the text.
  while (skip + 8 <= wanted && skip + 8 <= length) {
    uint64_t word;
    std::memcpy(&word, s + skip, sizeof word);
    // The first test finds a byte of 0x80 or more, where bytes and characters stop being the same
    // count. The second finds a zero byte, so that CharAt ends there as it would without the
    // shortcut.
    if ((word & kHigh) || ((word - kOnes) & ~word & kHigh)) break;
    skip += 8;
  }
  // The remaining steps are made singly. For position 20 in plain text 19 characters are to be
  // skipped: two words cover 16, and CharAt gets position 4 for the last three.
  return CharAt(s + skip, position - static_cast<int64_t>(skip));
}

// Argument 0's text and its byte length (a string's own, else the text's).
const char* TextOf(int argc, const RValue* args, size_t* length) {
  // The stored length applies only if the pointer is the string's own buffer. For text converted
  // from another value it would describe different bytes, and CharAtWithin relies on it to stay
  // inside the text.
  const char* s = Arg_OptString(argc, args, 0);
  *length = argc > 0 && RValue_Kind(&args[0]) == RVK_STRING && args[0].str && args[0].str->text == s
                ? static_cast<size_t>(RefCountedString_Length(args[0].str))
                : std::strlen(s);
  return s;
}

// The result, or the empty text with a message when it grew too long.
void Finish(RValue& result, const CTextOut& out) {
  if (!out.Overflowed()) {
    out.SetResult(&result);
    return;
  }
  // The result is set before the error is shown, so it holds a string whatever the error does to
  // the running script.
  RValue_SetString(&result, "");
  RuntimeError_Show("%s : the resulting string is too long", g_CurrentBuiltin ? g_CurrentBuiltin->name : "string");
}

// subLength is a count of characters as UTF8_Length gives it, not of bytes.
bool MatchesAt(const char* at, const char* sub, int subLength) { return UTF8_CompareN(at, sub, subLength) == 0; }

// The last-position scan: from candidate c towards the start; the value c
// has reached when no candidate matched.
int64_t ScanBack(const char* s, const char* sub, int64_t c) {
  int subLength = UTF8_Length(sub);
  for (;;) {
    // Candidates below 1 are tested at position 1, but c itself is what is returned. Starting from
    // 3 without a match, positions 3, 2 and 1 are tried and the result is 0.
    int64_t position = c < 1 ? 1 : c;
    if (MatchesAt(CharAt(s, position), sub, subLength)) return c;
    --c;
    if (position <= 1) return c;
  }
}

template <bool all>
void Replace(RValue& result, int argc, RValue* args) {
  const char* s = Arg_OptString(argc, args, 0);
  const char* sub = Arg_OptString(argc, args, 1);
  const char* with = Arg_OptString(argc, args, 2);
  size_t subBytes = std::strlen(sub);
  CTextOut out;
  // An empty search text would match everywhere with strncmp and advance s by 0 bytes, so the loop
  // below would never end. The text is returned unchanged instead.
  if (subBytes == 0) {
    out.Append(s);
    Finish(result, out);
    return;
  }
  out.Reserve(int64_t(std::strlen(s)));
  bool replaced = false;
  while (*s) {
    // With all false, the flag stops further comparisons after the first hit and the rest is
    // copied character by character.
    if ((all || !replaced) && std::strncmp(s, sub, subBytes) == 0) {
      out.Append(with);
      // The scan goes on behind the match in the source and never looks at inserted text:
      // replacing all "a" in "aba" with "aa" gives "aabaa" and ends.
      s += subBytes;
      replaced = true;
      continue;
    }
    // Moving by whole characters means that a comparison never begins inside a multi-byte
    // character.
    const char* next = NextChar(s);
    out.Append(s, next - s);
    s = next;
  }
  Finish(result, out);
}

// Keeps the bytes the filter accepts.
template <bool (*keep)(char)>
void Filter(RValue& result, int argc, RValue* args) {
  const char* s = Arg_OptString(argc, args, 0);
  CTextOut out;
  for (; *s; ++s)
    if (keep(*s)) out.AppendByte(*s);
  Finish(result, out);
}

// Bytes the character takes in UTF-8: 1 for U+0041, 2 for U+00E9, 3 for U+20AC, 4 from U+10000 up.
// MapCase uses it to work out how much to reserve.
int EncodedSize(uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Case mapping in the user's locale, without touching the process locale:
// characters of the 16-bit range that the locale calls upper (lower) case.
template <bool toLower>
void MapCase(RValue& result, int argc, RValue* args) {
  const char* s = Arg_OptString(argc, args, 0);
  // The empty name selects the locale from the environment. The object belongs to this call and
  // must be freed on the way out; if it can't be made, the "C" locale stands in.
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (!user) user = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  auto map = [&](uint32_t c) -> uint32_t {
    // If neither locale could be created, every character passes unchanged, so the wide character
    // functions are never called with a null locale.
    if (c > 0xFFFF || !user) return c;
    auto w = static_cast<wint_t>(c);
    if (toLower) return iswupper_l(w, user) ? static_cast<uint32_t>(towlower_l(w, user)) & 0xFFFF : c;
    return iswlower_l(w, user) ? static_cast<uint32_t>(towupper_l(w, user)) & 0xFFFF : c;
  };
  int64_t size = 0;
  for (const char* p = s; *p;) size += EncodedSize(map(UTF8_DecodeChar(&p)));
  CTextOut out;
  out.Reserve(size);
  for (const char* p = s; *p;) out.AppendChar(map(UTF8_DecodeChar(&p)));
  // Freed only after the second pass, since map refers to the locale in both passes.
  if (user) freelocale(user);
  Finish(result, out);
}
}  // namespace

double String_ByteAt(const char* text, int32_t position) {
  if (!text || !*text) return 0;
  int64_t length = int64_t(std::strlen(text));
  // Positions outside the text are moved to the nearest end: in "abc", 9 reads the "c" (99) and 0
  // reads the "a" (97). The cast to an unsigned byte keeps the result within 0 to 255.
  int64_t i = position < 1 ? 1 : (position > length ? length : position);
  return static_cast<uint8_t>(text[i - 1]);
}

namespace {
QZ_BUILTIN(F_string_length) { RValue_SetReal(&result, UTF8_Length(Arg_OptString(argc, args, 0))); }

QZ_BUILTIN(F_string_byte_length) {
  RValue_SetReal(&result, static_cast<double>(std::strlen(Arg_OptString(argc, args, 0))));
}

QZ_BUILTIN(F_string_byte_at) {
  const char* s = Arg_OptString(argc, args, 0);
  RValue_SetReal(&result, String_ByteAt(s, Arg_OptInt32(argc, args, 1)));
}

QZ_BUILTIN(F_string_set_byte_at) {
  const char* s = Arg_OptString(argc, args, 0);
  int32_t i = Arg_OptInt32(argc, args, 1);
  int32_t b = Arg_OptInt32(argc, args, 2);
  CTextOut out;
  // The edit is made on a copy, so the argument's own text stays as it was.
  out.Append(s);
  int64_t length = out.Length();
  // Unlike String_ByteAt, a position outside the text is not moved to an end: the result is then
  // the unchanged copy, followed by an error.
  bool inside = i >= 1 && i <= length;
  // Only the low eight bits are stored, so 321 writes 65.
  if (inside) const_cast<char*>(out.Text())[i - 1] = static_cast<char>(b & 0xFF);
  Finish(result, out);
  if (!inside) RuntimeError_Show("string_set_byte_at : index beyond end of string");
}

QZ_BUILTIN(F_string_char_at) {
  size_t length = 0;
  const char* s = TextOf(argc, args, &length);
  const char* at = CharAtWithin(s, length, Arg_OptInt32(argc, args, 1));
  const auto byte = static_cast<unsigned char>(*at);
  // A one-byte character can use a ready string for that byte, which avoids building new text;
  // when there is none, the code below builds it.
  if (RefCountedString* shared = byte < 0x80 ? RefCountedString_OfByte(byte) : nullptr) {
    RValue_AdoptString(&result, shared);
    return;
  }
  CTextOut out;
  out.Append(at, NextChar(at) - at);
  Finish(result, out);
}

QZ_BUILTIN(F_string_ord_at) {
  const char* s = Arg_OptString(argc, args, 0);
  const char* at = CharAt(s, Arg_OptInt32(argc, args, 1));
  // Past the end the answer is -1, whereas ord gives 0 for an empty string.
  RValue_SetReal(&result, *at ? static_cast<double>(UTF8_DecodeChar(&at)) : -1.0);
}

QZ_BUILTIN(F_ord) {
  const char* s = Arg_OptString(argc, args, 0);
  RValue_SetReal(&result, *s ? static_cast<double>(UTF8_DecodeChar(&s)) : 0.0);
}

QZ_BUILTIN(F_chr) {
  int32_t c = Arg_OptInt32(argc, args, 0);
  CTextOut out;
  // Negative codes come here too and keep their low seven bits, so -63 gives 65, "A". A result of
  // 0 adds nothing and leaves the string empty, as a zero byte would end the text.
  if (c < 0x80) {
    if (c & 0x7F) out.AppendByte(static_cast<char>(c & 0x7F));
  } else {
    out.AppendChar(static_cast<uint32_t>(c));
  }
  Finish(result, out);
}

QZ_BUILTIN(F_ansi_char) {
  // The byte goes out as it is, without encoding: 200 gives the single byte 0xC8, while chr(200)
  // gives the two-byte UTF-8 character.
  char c = static_cast<char>(Arg_OptInt32(argc, args, 0) & 0xFF);
  CTextOut out;
  if (c) out.AppendByte(c);
  Finish(result, out);
}

QZ_BUILTIN(F_string_copy) {
  size_t length = 0;
  const char* s = TextOf(argc, args, &length);
  int32_t i = Arg_OptInt32(argc, args, 1);
  int32_t n = Arg_OptInt32(argc, args, 2);
  const char* from = CharAtWithin(s, length, i);
  const char* to = from;
  // Stops at the end of the text, so an n that is too large copies what is left, and an n of 0 or
  // less copies nothing. For "hello" with 2 and 3, from is at "e" and to ends behind "ell".
  for (int32_t k = 0; k < n && *to; ++k) to = NextChar(to);
  CTextOut out;
  out.Append(from, to - from);
  Finish(result, out);
}

QZ_BUILTIN(F_string_delete) {
  const char* s = Arg_OptString(argc, args, 0);
  int32_t i = Arg_OptInt32(argc, args, 1);
  int32_t n = Arg_OptInt32(argc, args, 2);
  CTextOut out;
  const char* from = CharAt(s, i);
  // The test on i is needed because CharAt treats positions below 1 as 1; without it, position 0
  // would delete from the start. In these cases the text comes back whole.
  if (i < 1 || !*from || n <= 0) {
    out.Append(s);
  } else {
    const char* to = from;
    for (int32_t k = 0; k < n && *to; ++k) to = NextChar(to);
    out.Append(s, from - s);
    out.Append(to);
  }
  Finish(result, out);
}

QZ_BUILTIN(F_string_insert) {
  const char* sub = Arg_OptString(argc, args, 0);
  const char* s = Arg_OptString(argc, args, 1);
  // A position below 1 inserts at the front and one past the end appends: "X" into "ab" gives
  // "aXb" at 2 and "abX" at 9.
  const char* at = CharAt(s, Arg_OptInt32(argc, args, 2));
  CTextOut out;
  out.Reserve(int64_t(std::strlen(sub)) + int64_t(std::strlen(s)));
  out.Append(s, at - s);
  out.Append(sub);
  out.Append(at);
  Finish(result, out);
}

QZ_BUILTIN(F_string_pos) {
  const char* sub = Arg_OptString(argc, args, 0);
  const char* s = Arg_OptString(argc, args, 1);
  double position = 0;
  if (*sub && *s) {
    if (const char* at = UTF8_FindSubstring(s, sub)) {
      position = 1;
      // The search returns a byte address; stepping through the characters before it turns that
      // into a position. In "éb" the "b" is at the third byte but at position 2.
      for (const char* p = s; p < at; p = NextChar(p)) ++position;
    }
  }
  RValue_SetReal(&result, position);
}

QZ_BUILTIN(F_string_pos_ext) {
  const char* sub = Arg_OptString(argc, args, 0);
  const char* s = Arg_OptString(argc, args, 1);
  int32_t start = Arg_OptInt32(argc, args, 2);
  double position = 0;
  if (start >= 0) {
    int subLength = UTF8_Length(sub);
    // start is the number of characters to skip, so the first position tried is start + 1,
    // computed in 64 bits because start may be the largest int32. For "a" in "banana" with start
    // 2, the scan begins at 3 and finds 4.
    const char* p = CharAt(s, int64_t(start) + 1);
    for (int64_t c = int64_t(start) + 1; *p; ++c, p = NextChar(p)) {
      if (MatchesAt(p, sub, subLength)) {
        position = static_cast<double>(c);
        break;
      }
    }
  }
  RValue_SetReal(&result, position);
}

QZ_BUILTIN(F_string_last_pos) {
  const char* sub = Arg_OptString(argc, args, 0);
  const char* s = Arg_OptString(argc, args, 1);
  int64_t length = UTF8_Length(s);
  // An empty text, or a search text longer than the text, gives 0 without a scan.
  bool searchable = length > 0 && UTF8_Length(sub) <= length;
  // The scan begins at the last character; candidates with too little text behind them just fail
  // to match. For "na" in "banana", 6 fails and 5 is the result.
  RValue_SetReal(&result, searchable ? static_cast<double>(ScanBack(s, sub, length)) : 0.0);
}

QZ_BUILTIN(F_string_last_pos_ext) {
  const char* sub = Arg_OptString(argc, args, 0);
  const char* s = Arg_OptString(argc, args, 1);
  int32_t i = Arg_OptInt32(argc, args, 2);
  int64_t length = UTF8_Length(s), subLength = UTF8_Length(sub);
  double position = 0;
  if (i >= 0 && subLength <= length) {
    // The last position where the search text still fits, lowered to i if that is smaller. For
    // "na" in "banana" it is 5; with i at 4 the scan tries 4, then matches at 3.
    int64_t c = length - subLength + 1;
    if (i < c) c = i;
    position = static_cast<double>(ScanBack(s, sub, c));
  }
  RValue_SetReal(&result, position);
}

QZ_BUILTIN(F_string_count) {
  const char* sub = Arg_OptString(argc, args, 0);
  const char* s = Arg_OptString(argc, args, 1);
  double count = 0;
  for (const char* p = s; *p;) {
    const char* at = UTF8_FindSubstring(p, sub);
    if (!at) break;
    ++count;
    // The search resumes just behind the start of the match, not its end, so overlapping matches
    // count: "aa" occurs twice in "aaa".
    p = at + 1;
  }
  RValue_SetReal(&result, count);
}

QZ_BUILTIN(F_string_replace) { Replace<false>(result, argc, args); }
QZ_BUILTIN(F_string_replace_all) { Replace<true>(result, argc, args); }

QZ_BUILTIN(F_string_repeat) {
  const char* s = Arg_OptString(argc, args, 0);
  int32_t n = Arg_OptInt32(argc, args, 1);
  int64_t bytes = int64_t(std::strlen(s));
  CTextOut out;
  // The product is formed in 64 bits, since bytes is an int64_t. If the room is refused the loop
  // is skipped, so a huge n doesn't spin through useless appends.
  if (n > 0 && bytes > 0 && out.Reserve(bytes * n))
    for (int32_t k = 0; k < n; ++k) out.Append(s, bytes);
  Finish(result, out);
}

QZ_BUILTIN(F_string_lower) { MapCase<true>(result, argc, args); }
QZ_BUILTIN(F_string_upper) { MapCase<false>(result, argc, args); }
QZ_BUILTIN(F_string_letters) { Filter<Ascii_IsLetter>(result, argc, args); }
QZ_BUILTIN(F_string_digits) { Filter<Ascii_IsDigit>(result, argc, args); }
QZ_BUILTIN(F_string_lettersdigits) { Filter<Ascii_IsLetterOrDigit>(result, argc, args); }

QZ_BUILTIN(F_string_format) {
  // A string is handed back as it is; field width and decimals have no effect on it.
  if (argc > 0 && RValue_Kind(&args[0]) == RVK_STRING) {
    RValue_Assign(&result, &args[0]);
    return;
  }
  double x = Arg_OptReal(argc, args, 0);
  // Held in 64 bits so that the sum of two large int32 values can't overflow before the limits are
  // applied.
  int64_t total = Arg_OptInt32(argc, args, 1), decimals = Arg_OptInt32(argc, args, 2);
  if (total < 0) total = 0;
  if (decimals < 0) decimals = 0;
  // Any field or precision past the text's room gives a text that does not
  // fit it either: both are held to the room, so nothing larger is formatted.
  int64_t width = total + decimals + (decimals > 0 ? 1 : 0);
  if (width > kFormatRoom - 1) width = kFormatRoom - 1;
  if (decimals > kFormatRoom - 1) decimals = kFormatRoom - 1;
  // With both numbers held to 255 the longest format is "%255.255f", which fits easily.
  char format[32];
  // total counts the places before the point, while printf's width covers the whole field. For
  // 3.14159 with 5 and 2 the width is 5 + 2 + 1, the format "%8.2f", and the text is "3.14" behind
  // four spaces.
  std::snprintf(format, sizeof format, "%%%d.%df", static_cast<int>(width), static_cast<int>(decimals));
  char text[kFormatRoom];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // snprintf cuts a longer number to fit, for instance 1e300 with its 301 digits.
  std::snprintf(text, sizeof text, format, x);
#pragma GCC diagnostic pop
  RValue_SetString(&result, text);
}

QZ_BUILTIN(F_string_hash_to_newline) {
  const RValue* v = Arg_OptValue(argc, args, 0);
  // Declared at function level because s may point into its buffer until the loop below is done.
  ScopedTextAccumulator converted(256);
  const char* s;
  if (RValue_Kind(v) == RVK_STRING) {
    s = Arg_OptString(argc, args, 0);
  } else {
    RValue_AppendText(converted.get(), v);
    char* start = converted.get()->start;
    // Drawn text converts a value into at most 1024 characters.
    char* cut = const_cast<char*>(CharAt(start, kDrawTextMaxChars + 1));
    *cut = 0;
    s = start;
  }
  CTextOut out;
  bool escaped = false;
  while (*s) {
    const char* next = NextChar(s);
    if (*s == '\\') {
      // The backslash is kept in the output and guards the "#" after it. Only a character other
      // than these two ends that state, so in "\##" both signs stay, while "a#b" becomes two
      // lines.
      escaped = true;
      out.AppendByte('\\');
    } else if (*s == '#') {
      if (escaped)
        out.AppendByte('#');
      else
        out.Append("\r\n", 2);
    } else {
      escaped = false;
      out.Append(s, next - s);
    }
    s = next;
  }
  Finish(result, out);
}

const CBuiltinDef kStrings[] = {
    {"string_format", F_string_format, 3},
    {"chr", F_chr, 1},
    {"ansi_char", F_ansi_char, 1},
    {"ord", F_ord, 1},
    {"string_length", F_string_length, 1},
    {"string_byte_length", F_string_byte_length, 1},
    {"string_pos", F_string_pos, 2},
    {"string_pos_ext", F_string_pos_ext, 3},
    {"string_last_pos", F_string_last_pos, 2},
    {"string_last_pos_ext", F_string_last_pos_ext, 3},
    {"string_copy", F_string_copy, 3},
    {"string_char_at", F_string_char_at, 2},
    {"string_ord_at", F_string_ord_at, 2},
    {"string_byte_at", F_string_byte_at, 2},
    {"string_set_byte_at", F_string_set_byte_at, 3},
    {"string_delete", F_string_delete, 3},
    {"string_insert", F_string_insert, 3},
    {"string_lower", F_string_lower, 1},
    {"string_upper", F_string_upper, 1},
    {"string_repeat", F_string_repeat, 2},
    {"string_letters", F_string_letters, 1},
    {"string_digits", F_string_digits, 1},
    {"string_lettersdigits", F_string_lettersdigits, 1},
    {"string_replace", F_string_replace, 3},
    {"string_replace_all", F_string_replace_all, 3},
    {"string_count", F_string_count, 2},
    {"string_hash_to_newline", F_string_hash_to_newline, 1},
};
}  // namespace

CBuiltinGroup MathBuiltins_Strings() { return Function_MakeGroup(kStrings); }
