// The guard of a conversion to JSON: a container is entered for the time its
// members are converted. It is refused (and becomes null) when it is already
// on the way down, when JSON_MAX_DEPTH containers are, or when the whole
// conversion has made as many containers as it may.
#pragma once

#include <cstdint>

struct json_object;

// The outermost call of a conversion (one made while no other is under way)
// starts its budgets. The text it makes may hold no more than the longest
// string: once what it has converted would pass that, it stops (strings and
// containers are refused) and the outermost call is to raise the
// longest-string error (RaiseWhenTooLong) rather than answer a text cut short.
class JSONConversion {
 public:
  JSONConversion();
  ~JSONConversion();
  JSONConversion(const JSONConversion&) = delete;
  JSONConversion& operator=(const JSONConversion&) = delete;
  // Counts n more bytes of text; false once the conversion has run out.
  static bool Spend(int64_t n);
  // The same for a text written straight: it holds total bytes now.
  static bool Written(int64_t total);
  // When this is the outermost call and the conversion ran out: raises
  // "unable to write the JSON text: ..." (true when errors are suppressed).
  bool RaiseWhenTooLong() const;
  // The conversion's result: json, or null (json freed) when it raised.
  json_object* Result(json_object* json) const;

 private:
  bool m_outermost;
};

class JSONVisit {
 public:
  explicit JSONVisit(const void* container);
  ~JSONVisit();
  JSONVisit(const JSONVisit&) = delete;
  JSONVisit& operator=(const JSONVisit&) = delete;
  bool Entered() const { return m_entered; }

 private:
  bool m_entered = false;
};
