// The shapes in which compiled script code meets the runner: the two
// function signatures, and the call-stack record every running compiled
// function links in.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

// Scripts, methods, property getters and setters: (self, other, result,
// argument count, argument pointers), returning the result.
using CompiledScriptFunction = RValue* (*)(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args);
// Object event handlers: (self, other).
using CompiledEventFunction = void (*)(QZObjectBase* self, QZObjectBase* other);

// One running compiled function (or a builtin called by the bytecode machine).
struct CallStackRecord {
  CallStackRecord* previous;  // the enclosing record; null at the bottom
  const char* name;           // "vrs_Script_..." / "vrs_Object_..." / a builtin's name
  int32_t line;               // current source line; -1 for a record without one
};

// The innermost record.
extern CallStackRecord* g_CallStackHead;
