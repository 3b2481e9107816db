// RegExp on PCRE2 (8-bit, without UTF): a RegExp object owns one compiled
// pattern (its regex field, freed with the object) and has "source",
// "global", "ignoreCase", "multiline" (flags 0) and "lastIndex" (writable
// only). Patterns compile with the language-compatible options (\u and
// \x forms, empty classes, unset back references), plus caseless and
// multi-line for the i and m flags. Matching works on the bytes of the
// UTF-8 text: every offset is a byte offset.
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;
class QZObjectBase;
struct pcre2_real_match_data_8;

// The pairs of offsets "exec", "match", "split" and "replace" see (the
// whole match and 32 groups), and those of "test" and "search".
inline constexpr int JS_REGEXP_PAIRS = 33;
inline constexpr int JS_REGEXP_TEST_PAIRS = 10;

// The offsets of one match attempt, freed on every exit.
class CRegExpMatch {
 public:
  explicit CRegExpMatch(int pairs);
  ~CRegExpMatch();
  CRegExpMatch(const CRegExpMatch&) = delete;
  CRegExpMatch& operator=(const CRegExpMatch&) = delete;
  pcre2_real_match_data_8* Data() { return m_data; }
  // Pair j's start and end; false when the pair did not take part.
  bool Pair(int j, size_t* start, size_t* end) const;
  int Pairs() const { return m_pairs; }

 private:
  pcre2_real_match_data_8* m_data;
  int m_pairs;
};

void JS_InitRegExp();
// new RegExp (pattern, flags) and RegExp (pattern, flags) alike.
void JS_RegExpConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// Whether the object is a RegExp (class "RegExp").
bool JS_IsRegExpObject(const QZObjectBase* object);

// One attempt from offset (the first match at or after it): the pair
// count, 0 without a match, -1 for any other error (written to the
// discarding console, unlisted codes as unknown).
int JS_RegExpMatchAt(QZObjectBase* regexp, const char* text, size_t length, int64_t offset, CRegExpMatch* match,
                     const char* unknown = "unkown error\n");
// Whether an attempt from a later offset can find what one from an earlier
// offset did not (the pattern looks at the start offset: \G).
bool JS_RegExpStartDependent(QZObjectBase* regexp);
// The matching loop from start: the first match at or after it. Answers
// the pair count (at least 1; a full vector counts as all pairs), or 0
// when there is none (PCRE2 errors other than no match end the loop, their
// names going to the discarding console).
int JS_RegExpSearch(QZObjectBase* regexp, const char* text, size_t length, int64_t start, CRegExpMatch* match);
// The loop of "exec" from start: at a match "lastIndex" := its end
// (throwing form), *count := the pair count, and the end is the answer;
// when start leaves 0 .. length "lastIndex" := 0 and the answer is -1.
int64_t JS_RegExpMatchFrom(QZObjectBase* regexp, const char* text, size_t length, CRegExpMatch* match, int* count,
                           int64_t start);
// "exec" (string) on a RegExp: the match Array or null.
void JS_RegExpExec(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// Frees an object's compiled pattern (the collector calls it).
void JS_RegExpFree(QZObjectBase* object);
