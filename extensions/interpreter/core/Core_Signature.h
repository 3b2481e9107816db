// Signature lines of the functions interpreted code may call: up to three
// leading ":" (the instance marker), an optional ${raw} meta (marker -5),
// the name, the argument list between the first "(" and the first ")" after
// it, and a tail in which only a "#" counts (callable at compile time).
// An argument is required unless it has a default ("="), is a rest marker
// ("...") or has a "?" before its type; a "?" anywhere makes the count
// variable. A signature missing its "(" has no arguments; one missing its
// ")" reads its arguments to the end.
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/core/Core_State.h"

// What one signature says.
struct CFunctionSignature {
  std::string name;
  double least = 0;  // the fewest arguments
  double most = 0;   // the most arguments; 81 with a rest marker
  CCheckerList args;  // one checker per argument
  const CTypeChecker* rest = nullptr;
  bool eval = false;
  double marker = 0;  // 1-3 colons, -5 raw, 0 none
};

inline constexpr double VRS_FUNC_REST_MOST = 81;
inline constexpr double VRS_INST_RAW = -5;

// The identifier starting at the 0-based character position, letters,
// digits and "_" after a first letter or "_"; raises "API.parseName: wrong
// format in <text>" when none starts there (also at or past the end).
std::string vrs_parse_name(std::string_view text, int position);

// Reads a signature; raises its error (a type the checker map lacks, a bad
// meta, no name) and changes nothing.
CFunctionSignature vrs_func_parse(std::string_view signature);
// Registers the signature's entry under its name with the callable, after
// every check passed.
void vrs_func_add(std::string_view signature, const RValue& callable);
// The same for a signature read already (many functions of one shape
// read it once).
void vrs_func_add_parsed(const CFunctionSignature& entry, std::string_view signature, const RValue& callable);
