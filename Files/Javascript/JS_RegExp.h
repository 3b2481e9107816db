// RegExp on PCRE (the 8-bit library, without its UTF-8 option): a RegExp
// object owns one compiled pattern and its study data (its two regex
// fields, freed with the object) and has "source", "global", "ignoreCase",
// "multiline" (flags 0) and "lastIndex" (writable only). Patterns compile
// with PCRE_JAVASCRIPT_COMPAT, plus PCRE_CASELESS and PCRE_MULTILINE for
// the i and m flags. Matching works on the bytes of the UTF-8 text: every
// offset is a byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RValue;
class QZObjectBase;

// The offset vectors, in integers: that of "exec", "match", "split" and
// "replace" (the whole match and 32 groups), and that of "test" and "search".
inline constexpr int JS_REGEXP_VECTOR = 100;
inline constexpr int JS_REGEXP_TEST_VECTOR = 30;

// The offset vector of one match attempt. PCRE uses its first two thirds
// for the pairs, so a vector of n integers holds n / 3 pairs.
class CRegExpMatch {
 public:
  explicit CRegExpMatch(int size) : m_vector(size_t(size), -1) {}
  int* Vector() { return m_vector.data(); }
  const int* Vector() const { return m_vector.data(); }
  int Size() const { return int(m_vector.size()); }
  // Pair j's start and end; false when the pair did not take part.
  bool Pair(int j, size_t* start, size_t* end) const;
  int Pairs() const { return Size() / 3; }

 private:
  std::vector<int> m_vector;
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
// offset did not (the pattern looks at the start offset, \G, or holds a
// backtracking verb that can end an attempt early).
bool JS_RegExpStartDependent(QZObjectBase* regexp);
// The matching loop from start: the first match at or after it. Answers
// the pair count (at least 1; a full vector counts as all pairs), or 0
// when there is none (PCRE errors other than no match end the loop, their
// names going to the discarding console).
int JS_RegExpSearch(QZObjectBase* regexp, const char* text, size_t length, int64_t start, CRegExpMatch* match);
// The loop of "exec" from start: at a match "lastIndex" := its end
// (throwing form), *count := the pair count, and the end is the answer;
// when start leaves 0 .. length "lastIndex" := 0 and the answer is -1.
int64_t JS_RegExpMatchFrom(QZObjectBase* regexp, const char* text, size_t length, CRegExpMatch* match, int* count,
                           int64_t start);
// "exec" (string) on a RegExp: the match Array or null.
void JS_RegExpExec(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// Frees an object's compiled pattern and study data (the collector calls it).
void JS_RegExpFree(QZObjectBase* object);
