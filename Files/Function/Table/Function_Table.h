// Registration tables of the builtin files: each file lists its builtins
// once, in registration order, as rows beside their bodies (which stay
// private to the file), and its family's routine enters them into the
// builtin table. A family whose builtins live in several files joins its
// files' groups of rows in registration order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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
  BuiltinCondition condition = BUILTIN_ALWAYS;
};

// A file's rows, or one run of them, in registration order.
struct CBuiltinGroup {
  const CBuiltinDef* entries;
  int count;
};
template <int N>
constexpr CBuiltinGroup Function_MakeGroup(const CBuiltinDef (&rows)[N]) {
  return {rows, N};
}
// Each builtin file hands out its groups through functions of this kind.
using BuiltinGroupSource = CBuiltinGroup (*)();

// Whether the entry is registered under the current run switches.
bool Function_IsRegistered(const CBuiltinDef& def);
// Adds every entry whose condition holds, in table order.
void Function_AddTable(const CBuiltinDef* table, int count);
template <int N>
void Function_AddTable(const CBuiltinDef (&rows)[N]) {
  Function_AddTable(rows, N);
}
// Adds the groups' entries, one group after another.
void Function_AddGroups(std::span<const BuiltinGroupSource> groups);
// The groups' entries one after another, conditions not applied (for tests
// and tools).
std::vector<CBuiltinDef> Function_JoinGroups(std::span<const BuiltinGroupSource> groups);

// Stands in for a builtin whose service is not part of the runner yet:
// raises "<name>: not available in this runner yet". The issue that builds
// the service replaces it (Function_Replace).
QZ_BUILTIN(F_NotYetAvailable);
