// The asset builtins of paths and time lines (Function_Resource_Paths,
// Function_Resource_TimeLines), each with its registration routine; the
// asset builtin file's own routine calls them in their place among its
// groups.
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"

// path_exists ... path_shift.
void InitPathFunctions();
// timeline_exists ... timeline_max_moment.
void InitTimeLineFunctions();

// What the table operations on one asset do first: the result 0, and the
// error for an asset that does not exist (false then).
inline bool Resource_Require(RValue& result, bool exists, const char* missing) {
  RValue_SetReal(&result, 0);
  if (!exists) RuntimeError_Show("%s", missing);
  return exists;
}
