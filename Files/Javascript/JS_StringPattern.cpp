// The String members that take a pattern: match, replace, search and
// split. Patterns work on the bytes of the UTF-8 text, so every position
// here is a byte offset.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_RegExp.h"
#include "Files/Javascript/JS_String.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Support/UTF8.h"

namespace {

// The most matches one "replace" replaces; later ones are searched only.
constexpr size_t kMaxReplacedMatches = 100;

// One match: its pair count and each pair's span and text (a pair that
// took no part has an empty text).
struct MatchRecord {
  // Counts the whole match as pair 0, so a pattern with two groups can give up to 3. The three
  // vectors run in parallel and are indexed by pair.
  int pairs = 0;
  std::vector<size_t> starts;
  std::vector<size_t> ends;
  std::vector<std::string> texts;
};

// Copies everything out, because ReplacedMatches reuses one CRegExpMatch and the next search
// overwrites its spans.
MatchRecord RecordOf(const CRegExpMatch& match, int rc, const char* text) {
  MatchRecord r;
  r.pairs = rc;
  for (int j = 0; j < rc; ++j) {
    size_t a = 0;
    size_t b = 0;
    const bool set = match.Pair(j, &a, &b);
    r.starts.push_back(set ? a : 0);
    // An unset pair gets the span 0..0, the same as an empty match at 0; the spans alone do not
    // tell them apart.
    r.ends.push_back(set ? b : 0);
    r.texts.emplace_back(set ? std::string(text + a, b - a) : std::string());
  }
  return r;
}

// The RegExp a member works with: a RegExp argument, else (for match and
// search) a new RegExp of the argument. holder keeps a made one.
QZObjectBase* PatternArgument(int argc, RValue* args, RValue* holder, bool make) {
  const RValue* pattern = Arg_OptValue(argc, args, 0);
  // This RegExp is borrowed from the arguments, so the caller's holder stays untouched. holder may
  // be null only when make is false.
  if (RValue_Kind(pattern) == RVK_OBJECT && JS_IsRegExpObject(pattern->obj)) return pattern->obj;
  if (!make) return nullptr;
  RValue argument = *pattern;  // borrowed: the construction copies what it keeps
  JS_RegExpConstruct(*holder, nullptr, nullptr, 1, &argument);
  // When construction leaves no object, the answer is null and the member returns without a result
  // of its own.
  return RValue_Kind(holder) == RVK_OBJECT ? holder->obj : nullptr;
}

bool GlobalOf(QZObjectBase* regexp) {
  ScopedRValue global;
  JS_GetProperty(regexp, global.value(), "global");
  // A missing "global" reads as false.
  return RValue_Kind(global.value()) != RVK_UNSET && Arg_GetBool(global.value(), 0);
}

void SetLastIndex(QZObjectBase* regexp, double index) {
  RValue value = RValue_MakeReal(index);
  JS_PutProperty(regexp, &value, "lastIndex", false);
}

void SetNull(RValue& result) {
  // The old value is released before its fields are overwritten; otherwise its reference would be
  // lost.
  RValue_Release(&result);
  result.bits = 0;
  result.flags = 0;
  result.kind = RVK_NULL;
}

// The printable text of a replacement function's answer; undefined
// raises "unable to add undefined to a string" and adds nothing.
void AppendAnswer(std::string* out, const RValue* answer, bool undefinedIsError) {
  // ReplacePattern passes true and ReplaceString false, so only the latter appends undefined as
  // printable text.
  if (undefinedIsError && RValue_Kind(answer) == RVK_UNDEFINED) {
    RuntimeError_Show("unable to add undefined to a string");
    return;
  }
  ScopedTextAccumulator text(256);
  RValue_AppendText(text.get(), answer);
  out->append(text.text());
}

QZObjectBase* GlobalScope() { return g_ScopeChainHead ? g_ScopeChainHead : g_GlobalObject; }

// Calls a replacement function with this the global scope; false when an
// exception is unwinding.
bool CallReplacement(const RValue* function, CArgumentValues& arguments, RValue* answer) {
  // Reads as undefined if the function sets no answer.
  RValue_SetUndefined(answer);
  QZObjectBase* scope = GlobalScope();
  const int status =
      JS_Call(scope, scope, answer, static_cast<CScriptRef*>(function->obj), arguments.Count(), arguments.Data());
  // On false both callers return at once and set no result.
  return status != JS_CALL_UNWINDING;
}

RValue TextValue(const std::string& text) {
  RValue v = RValue_MakeUnset();
  RValue_SetString(&v, text.c_str());
  // The caller owns the returned text and passes it on to CArgumentValues::Adopt.
  return v;
}

// A template with "$$", "$&", "$`", "$'" and, for patterns, "$n" and "$nn".
void ExpandTemplate(std::string* out, const char* replacement, const std::string& matched, const std::string& before,
                    const std::string& after, const MatchRecord* record) {
  // Each two-character form advances p once itself and the loop advances it again, so the
  // character after '$' is not read twice.
  for (const char* p = replacement; *p; ++p) {
    if (*p != '$') {
      *out += *p;
      continue;
    }
    // Reading p[1] is in bounds: p is not at the terminator, so p[1] is at worst the terminator,
    // and a closing '$' is copied as it stands.
    const char c = p[1];
    if (c == '\0') {
      *out += '$';
    } else if (c == '$') {
      *out += '$', ++p;
    } else if (c == '&') {
      *out += matched, ++p;
    } else if (c == '`') {
      *out += before, ++p;
    } else if (c == '\'') {
      *out += after, ++p;
    } else if (record && c >= '0' && c <= '9') {
      int pair = c - '0';
      ++p;
      // A second digit is taken only when there are more than 9 pairs. With 12 pairs "$11" is pair
      // 11; with 3 it is pair 1 followed by a literal "1".
      if (record->pairs > 9 && p[1] >= '0' && p[1] <= '9') pair = pair * 10 + (*++p - '0');
      // A number past the last pair adds nothing, and "$0" gives the whole match. Without a
      // record, as in ReplaceString, "$1" stays as written.
      if (pair < record->pairs) *out += record->texts[size_t(pair)];
    } else {
      *out += '$';
      *out += c;
      // An unknown form such as "$x" keeps both characters.
      ++p;
    }
  }
}

void ReplaceString(RValue& result, CStringThis& s, int argc, RValue* args) {
  ScopedRValue search;
  const int status = JS_ToString(search.value(), Arg_OptValue(argc, args, 0));
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
  if (status != JS_STATUS_DONE) return;
  const std::string text(s.Text(), size_t(s.Length()));
  const std::string t = RValue_GetCString(search.value());
  // An empty text is never searched, so it comes back unchanged even for an empty search text.
  const char* found = *s.Text() ? UTF8_FindSubstring(s.Text(), t.c_str()) : nullptr;
  if (!found) return RValue_SetString(&result, text.c_str());
  // A byte offset, and the replacement function receives it as such.
  const size_t p = size_t(found - s.Text());
  const std::string before = text.substr(0, p);
  const std::string after = text.substr(p + t.size());
  // Only the first occurrence is replaced. "a-b-c" with "-" and "[$`]" has before "a" and after
  // "b-c", which gives "a[a]b-c".
  std::string out = before;
  const RValue* replaceValue = Arg_OptValue(argc, args, 1);
  if (JS_IsCallable(replaceValue)) {
    CArgumentValues arguments;
    arguments.Adopt(TextValue(t));
    arguments.Adopt(RValue_MakeReal(double(p)));
    arguments.Adopt(TextValue(text));
    ScopedRValue answer;
    if (!CallReplacement(replaceValue, arguments, answer.value())) return;
    AppendAnswer(&out, answer.value(), false);
  } else {
    ScopedRValue replacement;
    // Reached only once the text was found, so without a match the replacement value is not
    // converted. ReplacePattern converts it before searching.
    const int st = JS_ToString(replacement.value(), replaceValue);
    if (st == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
    if (st != JS_STATUS_DONE) return;
    ExpandTemplate(&out, RValue_GetCString(replacement.value()), t, before, after, nullptr);
  }
  out += after;
  RValue_SetString(&result, out.c_str());
}

// The matches "replace" uses: one without global, else every one (the
// first hundred kept).
std::vector<MatchRecord> ReplacedMatches(QZObjectBase* regexp, const char* text, size_t length) {
  std::vector<MatchRecord> records;
  CRegExpMatch match(JS_REGEXP_VECTOR);
  int count = 0;
  if (!GlobalOf(regexp)) {
    if (JS_RegExpMatchFrom(regexp, text, length, &match, &count, 0) >= 0)
      records.push_back(RecordOf(match, count, text));
    return records;
  }
  // A global RegExp keeps "lastIndex" between uses, so it is put back to 0 before the whole text
  // is searched.
  SetLastIndex(regexp, 0);
  int64_t start = 0;
  for (;;) {
    const int64_t a = JS_RegExpMatchFrom(regexp, text, length, &match, &count, start);
    if (a < 0) break;
    // Past the limit the search goes on and only the record is dropped; ReplacePattern then copies
    // those matches unchanged as part of the tail.
    if (records.size() < kMaxReplacedMatches) records.push_back(RecordOf(match, count, text));
    // The answer is the next start. If it did not move, one byte is added, or an empty match would
    // be found forever.
    start = a == start ? a + 1 : a;
  }
  return records;
}

void ReplacePattern(RValue& result, CStringThis& s, QZObjectBase* regexp, int argc, RValue* args) {
  const RValue* replaceValue = Arg_OptValue(argc, args, 1);
  const bool function = JS_IsCallable(replaceValue);
  ScopedRValue replacement;
  if (!function) {
    // Converted once for all matches and before the search, so a failure here costs no matching.
    const int status = JS_ToString(replacement.value(), replaceValue);
    if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
    if (status != JS_STATUS_DONE) return;
  }
  const std::string text(s.Text(), size_t(s.Length()));
  // All matches are collected before any replacement function runs, so a function that alters the
  // RegExp cannot change which ones are replaced.
  const std::vector<MatchRecord> records = ReplacedMatches(regexp, text.c_str(), text.size());
  if (records.empty()) return RValue_SetString(&result, text.c_str());
  // "a1b22" with /\d+/g and "<$&>" has records 1..2 and 3..5: "a" here, then "<1>", the gap "b"
  // and "<22>", giving "a<1>b<22>".
  std::string out = text.substr(0, records[0].starts[0]);
  for (size_t m = 0; m < records.size(); ++m) {
    const MatchRecord& r = records[m];
    if (function) {
      CArgumentValues arguments;
      // The function receives the whole match, each group, the byte offset and the full text, in
      // that order; a group that took no part arrives as "".
      for (const std::string& pair : r.texts) arguments.Adopt(TextValue(pair));
      arguments.Adopt(RValue_MakeReal(double(r.starts[0])));
      arguments.Adopt(TextValue(text));
      ScopedRValue answer;
      if (!CallReplacement(replaceValue, arguments, answer.value())) return;
      AppendAnswer(&out, answer.value(), true);
    } else {
      // "$`" and "$'" are cut from the original text, not from the output built so far.
      ExpandTemplate(&out, RValue_GetCString(replacement.value()), r.texts[0], text.substr(0, r.starts[0]),
                     text.substr(r.ends[0]), &r);
    }
    const size_t next = m + 1 < records.size() ? records[m + 1].starts[0] : text.size();
    // The test comes before the subtraction because the offsets are unsigned: a next start before
    // this end would wrap to a huge length.
    if (next > r.ends[0]) out.append(text, r.ends[0], next - r.ends[0]);
  }
  RValue_SetString(&result, out.c_str());
}

// The pieces of "split": each appended at the result's length, the member
// ending once the limit is reached.
class CPieces {
 public:
  // The store is borrowed, so the caller keeps the array rooted while pieces are added.
  CPieces(QZObjectBase* array, uint64_t limit) : m_store(JS_ArrayStore(array)), m_limit(limit) {}
  // False when the limit has been reached.
  bool Add(const std::string& piece) {
    ScopedRValue value;
    RValue_SetString(value.value(), piece.c_str());
    JS_ArraySetIndex(m_store, m_store->m_slotCount, value.value());
    // The piece goes in before the limit is tested, so the limit must be at least 1. With limit 2,
    // "a" answers true and "b" false, which ends the split at two pieces.
    return m_store->m_slotCount < m_limit;
  }

 private:
  QZObjectBase* m_store;
  uint64_t m_limit;
};

void SplitByText(CPieces* pieces, const std::string& s, const std::string& r) {
  if (s.empty()) {
    // An empty text gives one empty piece, or none at all when the separator is empty too.
    if (!r.empty()) pieces->Add(s);
    return;
  }
  size_t p = 0;
  size_t q = 0;
  while (q != s.size()) {
    if (s.compare(q, r.size(), r) != 0 || q + r.size() > s.size()) {
      ++q;
      continue;
    }
    const size_t e = q + r.size();
    // Happens only for an empty separator at the start of the current piece. Stepping on makes
    // pieces one byte long: "abc" gives "a", "b" and, from the tail below, "c".
    if (e == p) {
      ++q;
      continue;
    }
    if (!pieces->Add(s.substr(p, q - p))) return;
    p = q = e;
  }
  // The tail is added even when empty, so "a," split at "," gives "a" and "".
  pieces->Add(s.substr(p));
}

void SplitByPattern(CPieces* pieces, QZObjectBase* regexp, const std::string& s) {
  CRegExpMatch match(JS_REGEXP_VECTOR);
  if (s.empty()) {
    // An empty text that the pattern matches gives no pieces; otherwise the text is the only one.
    if (JS_RegExpMatchAt(regexp, s.c_str(), 0, 0, &match) <= 0) pieces->Add(s);
    return;
  }
  const bool stepOn = JS_RegExpStartDependent(regexp);
  size_t p = 0;
  size_t i = 0;
  for (;;) {
    const int rc = JS_RegExpMatchAt(regexp, s.c_str(), s.size(), int64_t(i), &match);
    // Advanced before the match is looked at, so a match that is passed over is followed by a
    // search one byte further on.
    ++i;
    size_t f = 0;
    size_t g = 0;
    // A match ending where the last piece ended, such as an empty one at p, separates nothing and
    // is passed over.
    if (rc > 0 && match.Pair(0, &f, &g) && g != p) {
      if (!pieces->Add(s.substr(p, f - p))) return;
      // Groups go between the pieces and count towards the limit: "a1b" with /(\d)/ gives "a",
      // "1", "b". A group that took no part gives "".
      for (int j = 1; j < rc; ++j) {
        size_t a = 0;
        size_t b = 0;
        if (!pieces->Add(match.Pair(j, &a, &b) ? s.substr(a, b - a) : std::string())) return;
      }
      p = g;
      // The next search starts right at the end of this separator, replacing the step made above.
      i = g;
    } else if (rc <= 0 && !stepOn) {
      i = s.size();  // no later offset can match either
    }
    if (i >= s.size()) {
      // After a separator at the very end p equals the size, and the last piece is "".
      pieces->Add(s.substr(p));
      return;
    }
  }
}

// The limit of "split": none, or the number as an unsigned 32-bit integer.
uint64_t SplitLimit(int argc, RValue* args) {
  if (argc < 2 || RValue_Kind(&args[1]) == RVK_UNDEFINED) return UINT64_MAX;
  ScopedRValue number;
  RValue_SetReal(number.value(), 0);
  // A limit that cannot be converted reads as 0, for which JS_StringSplit adds no pieces.
  if (JS_ToNumber(number.value(), &args[1], false) != JS_STATUS_DONE) return 0;
  const double d = RValue_Kind(number.value()) == RVK_INT64 ? double(number->i64) : number->real;
  if (!std::isfinite(d)) return 0;
  double m = std::fmod(std::trunc(d), 4294967296.0);
  // -1 becomes 4294967295, in effect no limit, and 4294967298 becomes 2.
  if (m < 0) m += 4294967296.0;
  return uint64_t(m);
}

}  // namespace

void JS_StringMatch(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, true)) return;
  ScopedRValue made;
  QZObjectBase* regexp = PatternArgument(argc, args, made.value(), true);
  if (!regexp) return;
  GCRootScope keep(regexp);
  RValue text = *s.Value();  // borrowed: s keeps it
  // Without global the answer is whatever JS_RegExpExec gives, not a list built here.
  if (!GlobalOf(regexp)) return JS_RegExpExec(result, regexp, nullptr, 1, &text);
  SetLastIndex(regexp, 0);
  ScopedRValue list;
  QZObjectBase* store = JS_ArrayStore(JS_ArrayCreate(list.value(), 0));
  GCRootScope keepList(list->obj);
  int64_t previous = 0;
  for (;;) {
    ScopedRValue found;
    JS_RegExpExec(*found.value(), regexp, nullptr, 1, &text);
    // Ends the loop on any answer that is not an object, whether there was no further match or the
    // call failed.
    if (RValue_Kind(found.value()) != RVK_OBJECT) break;
    ScopedRValue lastIndex;
    JS_GetProperty(regexp, lastIndex.value(), "lastIndex");
    int64_t thisIndex = RValue_ToInt32(lastIndex.value());
    // An empty match leaves "lastIndex" where it was; moving it on by one keeps the same match
    // from being found endlessly. As previous starts at 0, this also covers an empty match at the
    // very start.
    if (thisIndex == previous) SetLastIndex(regexp, double(++thisIndex));
    ScopedRValue element;
    RValue zero = RValue_MakeReal(0);
    // Element 0 of each answer is the whole match; groups do not enter the list.
    JS_ArrayGet(found.value(), &zero, element.value());
    JS_ArraySetIndex(store, store->m_slotCount, element.value());
    previous = thisIndex;
  }
  // No match at all answers null, not an empty Array.
  if (store->m_slotCount == 0) return SetNull(result);
  RValue_Assign(&result, list.value());
}

void JS_StringSearch(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, true)) return;
  ScopedRValue made;
  QZObjectBase* regexp = PatternArgument(argc, args, made.value(), true);
  if (!regexp) return;
  CRegExpMatch match(JS_REGEXP_TEST_VECTOR);
  size_t start = 0;
  size_t end = 0;
  const int rc = JS_RegExpSearch(regexp, s.Text(), size_t(s.Length()), 0, &match);
  // The position is in bytes: for "éa", /a/ is found at 2, since "é" takes two.
  RValue_SetReal(&result, rc > 0 && match.Pair(0, &start, &end) ? double(start) : -1);
}

void JS_StringReplace(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, true)) return;
  // With make false a plain text is not turned into a RegExp, so "." replaces a literal dot. It
  // also makes the null holder allowed.
  QZObjectBase* regexp = PatternArgument(argc, args, nullptr, false);
  if (!regexp) return ReplaceString(result, s, argc, args);
  GCRootScope keep(regexp);
  ReplacePattern(result, s, regexp, argc, args);
}

void JS_StringSplit(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, true)) return;
  // The limit is converted before the separator, and a script can observe that order through its
  // own conversion functions.
  const uint64_t limit = SplitLimit(argc, args);
  ScopedRValue made;
  QZObjectBase* array = JS_ArrayCreate(made.value(), 0);
  GCRootScope keep(array);
  CPieces pieces(array, limit);
  const std::string text(s.Text(), size_t(s.Length()));
  const RValue* separator = Arg_OptValue(argc, args, 0);
  // Tested before any piece is added, because CPieces::Add would store one piece even with a limit
  // of 0.
  if (limit == 0) {
    // the empty Array
  } else if (RValue_Kind(separator) == RVK_UNDEFINED) {
    // Without a separator the whole text is the single piece.
    pieces.Add(text);
  } else if (RValue_Kind(separator) == RVK_OBJECT && JS_IsRegExpObject(separator->obj)) {
    SplitByPattern(&pieces, separator->obj, text);
  } else {
    ScopedRValue r;
    const int status = JS_ToString(r.value(), separator);
    if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
    // Returns with result untouched; made still holds the unfinished Array and lets go of it.
    if (status != JS_STATUS_DONE) return;
    SplitByText(&pieces, text, RValue_GetCString(r.value()));
  }
  RValue_Assign(&result, made.value());
}
