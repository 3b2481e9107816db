// The call-stack texts and debug_get_callstack.
#include <cstdio>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int kDefaultMaximum = 100;
}

char* CallStack_RecordText(const CallStackRecord* record) {
  const char* name = record->name ? record->name : "";
  if (record->line < 0) return String_Duplicate(name);
  int n = std::snprintf(nullptr, 0, "%s:%lld", name, static_cast<long long>(record->line) + 1);
  auto* text = static_cast<char*>(QZ_ALLOC_NOZERO(static_cast<size_t>(n) + 1));
  std::snprintf(text, static_cast<size_t>(n) + 1, "%s:%lld", name, static_cast<long long>(record->line) + 1);
  return text;
}

int CallStack_Count() {
  int count = 0;
  for (const CallStackRecord* r = g_CallStackHead; r; r = r->previous) ++count;
  return count;
}

void F_DebugGetCallstack(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  int maximum = Arg_OptInt32(argc, args, 0, kDefaultMaximum);
  if (maximum < 0) maximum = 0;
  int count = CallStack_Count();
  if (count > maximum) count = maximum;
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, count + 1);  // zero bytes: the last element reads as the real 0
  const CallStackRecord* record = g_CallStackHead;
  for (int i = 0; i < count; ++i, record = record->previous) {
    char* text = CallStack_RecordText(record);
    RValue_CreateString(Array_GetItem(array, i), text);
    MemoryManager_Free(text);
  }
  RValue_SetArray(&result, array);
}
