// The argument list of the script or object event being run, as the
// argument variables read and write it. The bytecode machine and the event
// runner point it at their arguments for the length of a call.
#pragma once

#include <cstdint>

struct RValue;

struct CodeArgumentList {
  RValue* values;  // slots of the running code; null when none
  int32_t count;   // arguments passed
  int32_t slots;   // writable slots (at least count)
  bool relative;   // the event's argument-relative flag
};

// Empty outside any call.
extern CodeArgumentList g_CurrentArguments;
