// Load-time binding of the compiled code's link record.
#include "Files/Code/Code_Link.h"

#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"

bool g_CompiledCodeFlag = true;
CompiledCodeInfo* g_CompiledCodeInfo = nullptr;
int g_GlobalCount = CODE_LINK_DEFAULT_GLOBAL_COUNT;
int g_InstanceSlotCount = CODE_LINK_DEFAULT_INSTANCE_SLOT_COUNT;

namespace {

bool IsFixed(const VariableNameRecord* r) { return r->id >= VARIABLE_ID_USER_BASE; }

// Fixed ids are entered before any name is numbered, whatever the records'
// order: a name numbered first would take the position of a fixed id and
// two names would share it.
void EnterFixedNames(VariableNameRecord** records) {
  for (VariableNameRecord** r = records; *r; ++r)
    if (IsFixed(*r)) Code_Variable_BindName((*r)->name, (*r)->id);
}

void NumberNames(VariableNameRecord** records, bool writeBack) {
  for (VariableNameRecord** r = records; *r; ++r) {
    if ((*r)->id >= 0) continue;
    int id = Code_Variable_FindOrAddName((*r)->name);
    if (writeBack) (*r)->id = id;
  }
}

void StoreGlobalNames(VariableNameRecord** records) {
  int position = 0;
  for (VariableNameRecord** r = records; *r && position < g_GlobalCount; ++r, ++position)
    Code_Variable_SetGlobalName(position, (*r)->name);
}

void BindFunctionNames(FunctionNameRecord** records) {
  for (FunctionNameRecord** r = records; *r; ++r) {
    int index = -1;
    Function_Find((*r)->name, &index);  // -1 when nothing has the name
    (*r)->index = index;
  }
}

// An entry whose name resolves takes its script's id; otherwise it keeps
// 100000 + its position.
void BindSelfRecords(const CompiledCodeInfo* info) {
  if (!info->codeTable) return;
  for (int32_t i = 0; i < info->compiledFunctionCount; ++i) {
    const CompiledCodeEntry& entry = info->codeTable[i];
    if (!entry.self) continue;
    int index = -1;
    if (Function_Find(entry.name, &index) && index > 0) entry.self->index = index;
  }
}

}  // namespace

void Code_Link_Prepare(const CompiledCodeInfo* info) {
  if (!info) return;
  if (info->globalVariableCount >= 1) g_GlobalCount = info->globalVariableCount;
  if (info->instanceVariableCount >= 1) g_InstanceSlotCount = info->instanceVariableCount;
  Code_Variable_Init(g_GlobalCount, g_InstanceSlotCount);
  if (!info->variableNames) return;
  StoreGlobalNames(info->variableNames);
  EnterFixedNames(info->variableNames);
  NumberNames(info->variableNames, false);
}

void Code_Link_Bind(CompiledCodeInfo* info) {
  if (!info) return;
  // The compiled names by id - 100000 live in the loader's name list, which
  // Code_Variable_BindName grows to cover each id.
  if (info->variableNames) {
    EnterFixedNames(info->variableNames);
    NumberNames(info->variableNames, true);
  }
  if (info->functionNames) BindFunctionNames(info->functionNames);
  BindSelfRecords(info);
}

void Code_Link_Reset() {
  g_GlobalCount = CODE_LINK_DEFAULT_GLOBAL_COUNT;
  g_InstanceSlotCount = CODE_LINK_DEFAULT_INSTANCE_SLOT_COUNT;
}

const CompiledCodeEntry* Code_Link_GetEntry(int codeIndex) {
  const CompiledCodeInfo* info = g_CompiledCodeInfo;
  if (!info || !info->codeTable || codeIndex < 0 || codeIndex >= info->compiledFunctionCount) return nullptr;
  return &info->codeTable[codeIndex];
}

int Code_Link_CallForm(const char* name) {
  if (!name) return 0;
  return std::strncmp(name, "vrs_Script", 10) == 0 || std::strncmp(name, "vrs_GlobalScript", 16) == 0 ? 1 : 0;
}
