// The constant table: names and values of the engine's constants, the
// platform's, the extension packages' and the game's option constants.
// Entries are only appended; every lookup scans from the last entry, so a
// later definition of a name hides the earlier ones.
#pragma once

#include <cstdint>

struct RValue;

// pi as the engine has always stored it: the single-precision value widened.
inline constexpr double kConstantPi = static_cast<double>(3.14159265358979323846f);

// When a built-in constant is registered, decided as the table is set up.
enum EConstantCondition : uint8_t {
  CONSTANT_ALWAYS,
  CONSTANT_V2,        // only for version-2 game data
  CONSTANT_NOT_V2,    // only while the version-2 flag is clear
  CONSTANT_NO_STEAM,  // only without the Steam switch
};

struct CConstantDef {
  const char* name;
  double value;
  EConstantCondition condition;
};

// The built-in constants in registration order.
extern const CConstantDef g_BuiltinConstants[];
extern const int g_BuiltinConstantCount;

// Appends the built-in constants whose condition holds now, then the
// platform constants (OS_AddConstants).
void Code_Constant_Init();
// The platform's constants, added after the built-in ones by the platform
// builtins' family (Files/Function installs it while static objects are
// constructed, lying above the code).
void Code_Constant_SetPlatformHook(void (*add)());
// Appends an owned copy of the name and a copy of the value (references taken).
void Code_Constant_Add(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double value);
// An extension's constant: the trimmed name with the value 0 (the value text
// is not evaluated). An invalid name shows "Constant name %s  is not valid."
// and answers false.
bool Code_Constant_AddExtensionConstant(const char* name, const char* valueText);
// Appends the option constants' names with the value 0; at the first invalid
// name shows the same message and answers false without adding the rest.
bool Code_Constant_Prepare();
// The latest entry's value whose name equals name ignoring ASCII case, or null.
const RValue* Code_Constant_Find(const char* name);
// out := -1; then an asset's index (assets first), else a copy of the latest
// entry named exactly name. False, out -1, when neither exists.
bool Code_Constant_Resolve(const char* name, RValue* out);
// Frees every name and value and empties the table.
void Code_Constant_Free();

int Code_Constant_Count();
// The entry's name and value in table order; null outside the table.
const char* Code_Constant_GetName(int index);
const RValue* Code_Constant_GetValue(int index);

// The lookup Resolve asks first: the index of the asset named exactly name,
// or -1. The default covers the tables that exist (scripts, by id); the
// asset module installs the lookup over every asset table. Null restores
// the default; returns the previous lookup.
using ConstantAssetLookup = int (*)(const char* name);
ConstantAssetLookup Code_Constant_SetAssetLookup(ConstantAssetLookup lookup);
