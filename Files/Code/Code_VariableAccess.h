// Variable access by holder: a variable of an object, of the instances a
// target number names, of the global object, or of the global scope chain,
// read and written by id (built-in ids below 10000, user ids from 100000;
// the global object's slots by the number the caller passes). An array
// index travels with every access; ARRAY_INDEX_NONE (0x80000000) means no
// index. Also the save and load of globals, and the globalvar flags.
//
// Readers: out holds a value (it is released); "create" makes a missing
// user variable a new empty array and reads a reference to the element (an
// indexed write target); "grow" lets that read grow the array.
#pragma once

#include <cstdint>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Link.h"  // g_GlobalCount: the globals save covers slots 0..count-1

struct RValue;
class QZObjectBase;
class IBuffer;

inline constexpr int32_t TARGET_SELF = -1;
inline constexpr int32_t TARGET_OTHER = -2;
inline constexpr int32_t TARGET_ALL = -3;
inline constexpr int32_t TARGET_NOONE = -4;
inline constexpr int32_t TARGET_GLOBAL = -5;
inline constexpr int32_t TARGET_INSTANCE_ID_BASE = 100000;  // 0..99999 are object indices

// The first scope object; the chain goes on through each object's list link
// (m_next, unused while an object lives). Null means the global object alone.
extern QZObjectBase* g_ScopeChainHead;
// Set when a first-instance read or a type name found no instance.
extern bool g_NoInstanceFound;

// --- readers ---
bool Variable_GetFromObject(QZObjectBase* object, int id, int32_t index, RValue* out, bool create, bool grow);
// -3 all (the last one read), -5 global, -4 noone (undefined), object
// indices and instance ids; reports one run-time error when it fails.
bool Variable_GetFromTarget(int32_t target, int id, int32_t index, RValue* out, bool create, bool grow);
// As Variable_GetFromObject on the first active instance of the target.
bool Variable_GetFromTargetFirst(int32_t target, int id, int32_t index, RValue* out, bool create, bool grow);
bool Variable_GetFromObjectIndex(int32_t objectIndex, int id, int32_t index, RValue* out, bool create, bool grow);
bool Variable_GetFromValue(const RValue* value, int id, int32_t index, RValue* out, bool create, bool grow);
// Numbers read as targets (reporting), objects as holders; other kinds
// leave out unchanged.
void Variable_ReadFromValue(const RValue* value, int id, int32_t index, RValue* out);
// The first-instance read of compiled code; reports "Variable Index ...",
// "Unable to find any instance ..." or "Variable Get ..." when it fails.
bool Variable_GetFromTargetOrError(int32_t target, int id, int32_t index, RValue* out);
bool Variable_GetGlobal(int slot, int32_t index, RValue* out, bool makeArray, bool grow);
bool Variable_GetFromScopeChain(int id, int32_t index, RValue* out);

// --- writers ---
// Built-in instance variables go through their setters (a read-only one is
// reported and answers false); else the own slot, or an inherited native
// property's setter.
bool Variable_SetOnObject(QZObjectBase* object, int id, int32_t index, RValue* value);
// Direct writes of own slots (no setters, no property objects).
bool Variable_SetOnTarget(int32_t target, int id, int32_t index, RValue* value);
// Writes every instance the target names through Variable_SetOnObject;
// reports when there was none.
bool Variable_SetOnTargetOrError(int32_t target, int id, int32_t index, RValue* value);
bool Variable_SetOnValue(const RValue* target, int id, int32_t index, RValue* value);
bool Variable_SetOnValueOrError(const RValue* target, int id, int32_t index, RValue* value);
// A first write gives the slot flags 7; later writes keep its flags.
void Variable_SetGlobal(int slot, int32_t index, RValue* value);
void Variable_SetOnScopeChain(int id, int32_t index, RValue* value);
// False when the variable is not configurable.
bool Variable_DeleteFromScopeChain(int id, int32_t index);

// --- the globalvar flags (by id - 100000) ---
inline constexpr int32_t GLOBALVAR_FLAG_COUNT = 10000;
// 0 or 1; 0 outside the table.
uint8_t Variable_IsGlobalVar(int id);
// A table of 10,000 zero flags.
void Variable_InitGlobalVarFlags();
void Variable_FreeGlobalVarFlags();
int32_t Variable_GlobalVarFlagCount();

// --- saved games ---
// s32 global count, each global in the buffer value form, s32 flag count,
// each flag as s32.
void Variable_SaveGlobals(IBuffer* buffer);
// False (after reporting "Save game format has changed") when the count is
// not this game's, and false without a report when the record does not fit
// the bytes left or a value cannot be read.
bool Variable_LoadGlobals(IBuffer* buffer);

// --- instances by target ---
// An instance of an object index or with an instance id; reports and
// answers null when there is none.
QZObjectBase* Instance_FindByTarget(int32_t target);
// The first instance a target denotes: self (-1), other (-2), all (-3), an
// object index or an instance id; null when there is none.
QZObjectBase* Target_GetFirstInstance(QZObjectBase* self, QZObjectBase* other, int32_t target);
// The type name messages show for what a target denotes.
const char* Variable_TargetTypeName(QZObjectBase* self, QZObjectBase* other, int32_t target);
