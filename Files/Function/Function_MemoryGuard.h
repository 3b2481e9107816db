// The guard of builtins whose allocations a script sizes. A request the
// allocator cannot serve raises its report ("Memory allocation failed:
// Attempting to allocate N bytes") as a run-time error; while errors are
// collected the report only marks one pending, the request then fails with
// std::bad_alloc, and the guarded call answers its failure value instead of
// ending the process.
#pragma once

#include <new>

#include "Files/Code/RValue.h"
#include "Files/Function/Table/Function_Table.h"

// The failure value is undefined.
template <BuiltinFunction F>
QZ_BUILTIN(Memory_Guarded) {
  try {
    F(result, self, other, argc, args);
  } catch (const std::bad_alloc&) {
    RValue_SetUndefined(&result);
  }
}

// The failure value is the real Failure (-1 for a builtin that makes a
// resource and answers its id).
template <BuiltinFunction F, int Failure>
QZ_BUILTIN(Memory_GuardedReal) {
  try {
    F(result, self, other, argc, args);
  } catch (const std::bad_alloc&) {
    RValue_SetReal(&result, Failure);
  }
}
