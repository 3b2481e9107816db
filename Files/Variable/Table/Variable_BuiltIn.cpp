/*
 * Registers the built-in variables and passes reads and writes to their accessors. A variable's id
 * is its position in the record array, given in order of registration, and the name index leads
 * from a name to that id. Callers find the id once by name and then read or write through it.
 * Freeing resets everything, so registration can start again from id 0.
 */
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Code/Code_Variable.h"

#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Platform/HashMap/CHashMap.h"
#include "Platform/MemoryManager/MemoryManager.h"

int g_BuiltinInstanceVariableCount = 0;

namespace {

// Keyed by the records' own name copies. A name whose hash equals a built-in
// variable's is not that variable: the texts are compared too.
struct BuiltinNameKey {
  using Key = const char*;
  static uint32_t Hash(Key key) { return HashString(key); }
  static bool Equal(Key a, Key b) { return StringEqual(a, b); }
};
using CBuiltinNameIndex = CHashMap<BuiltinNameKey, int32_t>;

constexpr int32_t kIndexBuckets = 128;

struct BuiltinVariableTable {
  BuiltinVariableRecord records[BUILTIN_VARIABLE_CAPACITY];
  int32_t count;
  // Its keys are the records' own name pointers, so a name must not be freed while lookups can
  // still happen.
  CBuiltinNameIndex* index;
};
BuiltinVariableTable s_table;  // zero until the first registration

}  // namespace

void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  if (s_table.count >= BUILTIN_VARIABLE_CAPACITY) {
    ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  // Made on the first registration; until then Variable_BuiltIn_Find answers -1.
  if (!s_table.index) s_table.index = new CBuiltinNameIndex(kIndexBuckets);
  BuiltinVariableRecord& record = s_table.records[s_table.count];
  MemoryManager_Free(record.name);
  record.name = String_Duplicate(name);
  record.getter = getter;
  record.setter = setter;
  record.canSet = setter != nullptr;
  // Uses the record's copy as key, not the caller's text. The count is raised only afterwards, so
  // the stored value is this record's id.
  s_table.index->Insert(record.name, s_table.count);
  ++s_table.count;
  ++g_VariableNamesGeneration;
}

int Variable_BuiltIn_Find(const char* name) {
  if (!s_table.index || !name) return -1;
  const auto* entry = s_table.index->Find(name);
  return entry ? entry->value : -1;
}

const char* Variable_BuiltIn_GetName(int id) {
  if (id < 0 || id >= s_table.count) return "<unknown built-in variable>";
  return s_table.records[id].name;
}

int Variable_BuiltIn_Count() { return s_table.count; }

const BuiltinVariableRecord* Variable_BuiltIn_GetRecord(int id) {
  // Points into the static array: the address stays valid, but the contents change with
  // Variable_BuiltIn_SetAccessors and Variable_BuiltIn_Free.
  return id >= 0 && id < s_table.count ? &s_table.records[id] : nullptr;
}

namespace {
bool InIdSpace(int id) { return id >= 0 && id < BUILTIN_VARIABLE_ID_LIMIT; }
}  // namespace

// The result is unset before any check, so a bad id or a missing getter leaves an unset value and
// returns false.
bool Variable_BuiltIn_Get(CInstance* self, int id, int32_t index, RValue* out) {
  *out = RValue_MakeUnset();
  if (!InIdSpace(id) || id >= s_table.count) return false;
  BuiltinVariableGetter getter = s_table.records[id].getter;
  return getter && getter(self, index, out);
}

bool Variable_BuiltIn_Set(CInstance* self, int id, int32_t index, RValue* value) {
  if (!InIdSpace(id) || id >= s_table.count) return false;
  BuiltinVariableSetter setter = s_table.records[id].setter;
  return setter && setter(self, index, value);
}

// Name and id stay as they are, so the index needs no update.
bool Variable_BuiltIn_SetAccessors(int id, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  if (id < 0 || id >= s_table.count) return false;
  BuiltinVariableRecord& record = s_table.records[id];
  record.getter = getter;
  record.setter = setter;
  record.canSet = setter != nullptr;
  return true;
}

void Variable_BuiltIn_Free() {
  ++g_VariableNamesGeneration;
  Variable_FreeGlobalVarFlags();
  for (auto& record : s_table.records) {
    MemoryManager_Free(record.name);
    // Also drops the pointer just freed, which the next Variable_BuiltIn_Add on this slot would
    // otherwise free again.
    record = BuiltinVariableRecord{};
  }
  s_table.count = 0;
  g_BuiltinInstanceVariableCount = 0;
  delete s_table.index;
  s_table.index = nullptr;
}
