#include "Files/Code/Code_Function.h"

#include <cstring>

#include "Files/Script/Table/Script_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constinit CExtensionCalls s_extensions{};
}  // namespace

void Code_SetExtensionCalls(const CExtensionCalls& calls) { s_extensions = calls; }
const CExtensionCalls& Code_GetExtensionCalls() { return s_extensions; }

BuiltinFunctionTable g_BuiltinFunctions = {nullptr, 0, 0};
uint64_t g_BuiltinFunctionsGeneration = 1;

namespace {
constexpr int kGrowth = 500;

bool Grow(BuiltinFunctionTable& t) {
  int32_t capacity = t.capacity + kGrowth;
  auto* grown = static_cast<BuiltinFunctionRecord*>(MemoryManager_Realloc(
      t.records, static_cast<size_t>(capacity) * sizeof(BuiltinFunctionRecord), __FILE__, __LINE__));
  if (!grown) return false;
  t.records = grown;  // the new part comes zero-filled
  t.capacity = capacity;
  return true;
}
}  // namespace

void Function_Add(const char* name, BuiltinFunction function, int argumentCount, int /*flag*/) {
  BuiltinFunctionTable& t = g_BuiltinFunctions;
  if (t.count >= t.capacity && !Grow(t)) return;
  ++g_BuiltinFunctionsGeneration;
  BuiltinFunctionRecord& r = t.records[t.count++];
  std::memset(r.name, 0, sizeof r.name);
  if (name) std::strncpy(r.name, name, sizeof r.name - 1);
  r.function = function;
  r.argumentCount = argumentCount;
  r.id = -1;
}

bool Function_Find(const char* name, int* outIndex) {
  *outIndex = -1;
  if (!name || !*name) return false;
  if (int s = Script_Find(name); s >= 0) {
    *outIndex = FUNCTION_INDEX_SCRIPT_BASE + s;
    return true;
  }
  if (int e = s_extensions.find ? s_extensions.find(name) : -1; e >= 0) {
    *outIndex = FUNCTION_INDEX_EXTENSION_BASE + e;
    return true;
  }
  const BuiltinFunctionTable& t = g_BuiltinFunctions;
  for (int i = 0; i < t.count; ++i) {
    if (std::strcmp(t.records[i].name, name) == 0) {
      *outIndex = i;
      return true;
    }
  }
  return false;
}

void Function_GetInfo(int index, const char** outName, BuiltinFunction* outFunction, int* outArgumentCount) {
  const BuiltinFunctionTable& t = g_BuiltinFunctions;
  if (index < 0 || index >= t.count) return;
  const BuiltinFunctionRecord& r = t.records[index];
  if (outName) *outName = r.name;
  if (outFunction) *outFunction = r.function;
  if (outArgumentCount) *outArgumentCount = r.argumentCount;
}

void Function_Replace(const char* name, BuiltinFunction function) {
  BuiltinFunctionTable& t = g_BuiltinFunctions;
  for (int i = 0; i < t.count; ++i) {
    if (std::strcmp(t.records[i].name, name) == 0) {
      t.records[i].function = function;
      ++g_BuiltinFunctionsGeneration;
      return;
    }
  }
}

int Function_FindLastByFunction(BuiltinFunction function) {
  const BuiltinFunctionTable& t = g_BuiltinFunctions;
  for (int i = t.count - 1; i >= 0; --i)
    if (t.records[i].function == function) return i;
  return -1;
}

void Function_Free() {
  MemoryManager_Free(g_BuiltinFunctions.records);
  g_BuiltinFunctions = {nullptr, 0, 0};
  ++g_BuiltinFunctionsGeneration;
}
