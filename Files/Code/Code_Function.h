// The builtin function table. A builtin's position is its index, by which
// compiled code calls it. Name resolution also covers scripts
// (100000 + script index) and extension functions (500000 + index).
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

// Every builtin: (result, self, other, argument count, arguments).
using BuiltinFunction = void (*)(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

inline constexpr int FUNCTION_INDEX_SCRIPT_BASE = 100000;
inline constexpr int FUNCTION_INDEX_EXTENSION_BASE = 500000;
inline constexpr int FUNCTION_NAME_SIZE = 64;

struct BuiltinFunctionRecord {
  char name[FUNCTION_NAME_SIZE];  // NUL-terminated, at most 63 characters
  BuiltinFunction function;
  int32_t argumentCount;  // -1: any number
  int32_t id;             // -1; nothing reads it
};

struct BuiltinFunctionTable {
  BuiltinFunctionRecord* records;
  int32_t count;
  int32_t capacity;
};

extern BuiltinFunctionTable g_BuiltinFunctions;
// Changes whenever a record is added or replaced or the table is freed, so
// an index cached against a name is trusted only while it is unchanged.
extern uint64_t g_BuiltinFunctionsGeneration;

// Appends a record; the flag of each registration is not stored. Names
// longer than 63 characters are cut (and then resolve by their cut form).
void Function_Add(const char* name, BuiltinFunction function, int argumentCount, int flag);
// Scripts first, then extension functions, then builtins in table order.
bool Function_Find(const char* name, int* outIndex);
// The record's fields; outputs untouched for an index outside the table.
void Function_GetInfo(int index, const char** outName, BuiltinFunction* outFunction, int* outArgumentCount);
void Function_Replace(const char* name, BuiltinFunction function);
// The index of the last record holding the function, or -1.
int Function_FindLastByFunction(BuiltinFunction function);
void Function_Free();

// Extension functions, which the extension packages own: finding one by
// name (its id, or -1) and calling one (false when it did not run).
// Files/Extension installs them at start-up (Runner_InstallHooks), the
// code lying below the packages; without them there are none.
struct CExtensionCalls {
  int (*find)(const char* name);
  bool (*call)(QZObjectBase* self, QZObjectBase* other, int id, int argc, RValue* args, RValue* result);
};
void Code_SetExtensionCalls(const CExtensionCalls& calls);
const CExtensionCalls& Code_GetExtensionCalls();
