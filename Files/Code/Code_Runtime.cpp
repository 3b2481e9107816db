#include "Files/Code/Code_Runtime.h"

#include <cstdarg>
#include <cstdio>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/GC/GC.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Platform/MemoryManager/MemoryManager.h"


// ---- builtin calls ----

namespace {
constexpr int kInlineArguments = 16;

// The builtin's own copies of the argument values, contiguous as builtins
// read them: on the native stack, on the heap for long lists.
// A call with fewer values than the builtin declares (only possible from
// outside compiled code) gets the missing ones unset, so a builtin that
// reads its declared positions never reads past the copies.
class CArgumentCopies {
 public:
  CArgumentCopies(int argc, RValue** args, int declared)
      : m_count(argc > declared ? argc : declared),
        m_values(m_count <= kInlineArguments
                     ? m_inline
                     : static_cast<RValue*>(QZ_ALLOC_NOZERO(sizeof(RValue) * static_cast<size_t>(m_count)))) {
    for (int i = 0; i < argc; ++i) m_values[i] = *args[i];
    for (int i = argc < 0 ? 0 : argc; i < m_count; ++i) m_values[i] = RValue_MakeUnset();
  }
  ~CArgumentCopies() {
    if (m_values != m_inline) QZ_FREE(m_values);
  }
  CArgumentCopies(const CArgumentCopies&) = delete;
  CArgumentCopies& operator=(const CArgumentCopies&) = delete;
  RValue* values() { return m_values; }

 private:
  int m_count;
  RValue m_inline[kInlineArguments];
  RValue* m_values;
};

// The builtin being called, restored however the call ends.
class CCurrentBuiltinScope {
 public:
  explicit CCurrentBuiltinScope(const BuiltinFunctionRecord* record) : m_saved(g_CurrentBuiltin) {
    g_CurrentBuiltin = record;
  }
  ~CCurrentBuiltinScope() { g_CurrentBuiltin = m_saved; }
  CCurrentBuiltinScope(const CCurrentBuiltinScope&) = delete;
  CCurrentBuiltinScope& operator=(const CCurrentBuiltinScope&) = delete;

 private:
  const BuiltinFunctionRecord* m_saved;
};

[[gnu::always_inline]] inline RValue* CallRecord(const BuiltinFunctionRecord* record, int index, QZObjectBase* self, QZObjectBase* other,
                   RValue* result, int argc, RValue* values) {
  CCurrentBuiltinScope current(record);
  QZ_PROFILE(PROFILE_BUILTIN, index);
  record->function(*result, self, other, argc, values);
  return result;
}
}  // namespace

RValue* Function_CallBuiltin(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, int index,
                             RValue** args) {
  // Released before the copies are taken: a result that is also an
  // argument reaches the builtin as undefined, never as a freed string.
  RValue_SetUndefined(result);
  const BuiltinFunctionTable& table = g_BuiltinFunctions;
  if (index > FUNCTION_INDEX_EXTENSION_BASE) {
    CArgumentCopies copies(argc, args, 0);
    const CExtensionCalls& extensions = Code_GetExtensionCalls();
    if (extensions.call &&
        extensions.call(self, other, index - FUNCTION_INDEX_EXTENSION_BASE, argc, copies.values(), result))
      return result;
  }
  // A name that did not resolve at load leaves -1; indexing with it would
  // read before the table.
  if (index < 0 || index >= table.count) {
    RuntimeError_Show("attempting to call invalid function with script index %d", index);
    return result;
  }
  const BuiltinFunctionRecord* record = &table.records[index];
  // The common call, every declared value given and few of them: the copies
  // are made on the stack in one pass, with no block to free.
  if (argc >= record->argumentCount && argc <= kInlineArguments) {
    RValue few[kInlineArguments];
    for (int i = 0; i < argc; ++i) few[i] = *args[i];
    return CallRecord(record, index, self, other, result, argc, few);
  }
  CArgumentCopies copies(argc, args, record->argumentCount);
  return CallRecord(record, index, self, other, result, argc, copies.values());
}

// ---- objects ----

void Struct_Create(RValue* out) {
  out->obj = QZObjectBase::Alloc(g_InstanceSlotCount, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  out->flags = 0;
  out->kind = RVK_OBJECT;
}

QZObjectBase* Object_GetPrototype(QZObjectBase* object) { return object->m_prototype; }

QZObjectBase* Object_SetPrototype(QZObjectBase* object, QZObjectBase* prototype) {
  object->m_prototype = prototype;
  GC_WriteBarrier(object, prototype);
  return object;
}

void Object_SetClassNameOnce(QZObjectBase* object, const char* name) {
  if (!object || (object->m_flags & OBJECT_FLAG_CLASSNAME_SET)) return;
  object->m_className = name;
  object->m_flags |= OBJECT_FLAG_CLASSNAME_SET;
}

// ---- member tests ----

namespace {
// Looks only: neither a map nor a cell is made.
bool MapHas(const QZObjectBase* object, int id) {
  return object->m_variableMap && object->m_variableMap->Find(id) != nullptr;
}

bool OwnOrPrototypeSlot(const QZObjectBase* object, int id) {
  if (object->m_slots ? static_cast<uint32_t>(id) < object->m_slotCapacity : MapHas(object, id)) return true;
  const QZObjectBase* prototype = object->m_prototype;
  return prototype && (prototype->m_slots || MapHas(prototype, id));
}
}  // namespace

bool Variable_ExistsByName(QZObjectBase* object, const char* name) {
  if (!object || !name) return false;
  int variableId = Code_Variable_FindId(name);
  int builtinIndex = Variable_BuiltIn_Find(name);
  int id = builtinIndex >= 0 ? builtinIndex : variableId;
  if (id < 0) return false;
  if (object->m_objectKind == OBJECT_KIND_INSTANCE) {
    ScopedRValue read;
    return Variable_GetFromObject(object, id, ARRAY_INDEX_NONE, read.value(), false, false) &&
           read->kind != RVK_UNSET;
  }
  if (OwnOrPrototypeSlot(object, id)) return true;
  return variableId >= 0 && variableId != id && OwnOrPrototypeSlot(object, variableId);
}

// ---- output ----

void Console_Printf(const char* format, ...) {
  char text[CONSOLE_PRINTF_MAX];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_DebugConsole->Output("%s", text);
}

const char* CallStack_GetText() { return ""; }

// ---- memory ----

void* Code_Alloc(size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, false); }

void Code_Free(void* block) { MemoryManager_Free(block); }

void* Code_Realloc(void* block, size_t size) { return MemoryManager_Realloc(block, size, __FILE__, __LINE__); }

void MemoryDump_AddEntry(QZObjectBase* structObject, const char* name, uint32_t low, uint32_t high) {
  if (!structObject) return;
  auto value = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
  structObject->AddInt64(name, value, RVF_ENUMERABLE | RVF_CONFIGURABLE | RVF_WRITABLE);
}
