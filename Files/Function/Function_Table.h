// Registration tables of the builtin files: each file lists its builtins
// once, in registration order, and its routine enters them into the
// builtin table. Tests read the same tables.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Function.h"

// When an entry is registered.
enum BuiltinCondition : uint8_t {
  BUILTIN_ALWAYS = 0,
  BUILTIN_NEWER_DATA = 1,  // game data of major version 2 or later only
  BUILTIN_NOT_STEAM = 2,   // not while the game runs in Steam mode
};

// The signature of every builtin body (a BuiltinFunction), in declarations
// and definitions alike: QZ_BUILTIN(F_abs) { ... }.
#define QZ_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args)

struct CBuiltinDef {
  const char* name;
  BuiltinFunction function;
  int32_t argumentCount;  // -1: any number
  BuiltinCondition condition;
};

// Whether the entry is registered under the current run switches.
bool Function_IsRegistered(const CBuiltinDef& def);
// Adds every entry whose condition holds, in table order.
void Function_AddTable(const CBuiltinDef* table, int count);

// Stands in for a builtin whose service is not part of the runner yet:
// raises "<name>: not available in this runner yet". The issue that builds
// the service replaces it (Function_Replace).
QZ_BUILTIN(F_NotYetAvailable);
