// Function objects of scripts and code entries: the structs that hold a
// compiled function's statics, made on first request and kept for the run.
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// An extensible "[[Method]]" struct without prototype, held by the root
// container, whose "toString" is the native given.
QZObjectBase* NewMethodStruct(BuiltinFunction toString) {
  QZObjectBase* object = QZObjectBase::Alloc(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET,
                                             OBJECT_KIND_STRUCT, false);
  object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  object->m_prototype = nullptr;
  object->m_className = "[[Method]]";
  object->m_getOwnProperty = JS_DefaultGetOwnProperty;
  GC_AddRoot(object);
  object->AddObject("toString", JS_NewFunction(toString, 0, false), JS_FLAGS_MEMBER);
  return object;
}

// "toString" of method values: the text of the value it is called on.
void F_FunctionToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  RValue function = RValue_MakeUnset();
  if (self) {
    function.obj = self;
    function.flags = 0;
    function.kind = RVK_OBJECT;
  }
  Code_FunctionToString(&result, &function);
}

}  // namespace

// Its "toString" shows the struct's own members.
QZObjectBase* Code_NewFunctionObject() { return NewMethodStruct(JS_StructToString); }

QZObjectBase* Code_NewFunctionPrototype() { return NewMethodStruct(F_FunctionToString); }

QZObjectBase* CCode::GetFunctionObject(CCode* entry) {
  if (!entry) return nullptr;
  if (!entry->m_functionObject) entry->m_functionObject = Code_NewFunctionObject();
  return entry->m_functionObject;
}

QZObjectBase* Code_GetFunctionObject(int id) {
  if (id < FUNCTION_INDEX_SCRIPT_BASE) return nullptr;
  int index = id - FUNCTION_INDEX_SCRIPT_BASE;
  if (CScript* script = Script_Get(index)) {
    if (!script->m_functionObject) script->m_functionObject = Code_NewFunctionObject();
    return script->m_functionObject;
  }
  for (CCode* entry = Code_GetListHead(); entry; entry = entry->m_next)
    if (entry->m_codeIndex == index) return CCode::GetFunctionObject(entry);
  return nullptr;
}

void Code_FunctionToString(RValue* result, const RValue* function) {
  const char* name = nullptr;
  if (RValue_Kind(function) == RVK_OBJECT && function->obj && function->obj->m_objectKind == OBJECT_KIND_SCRIPTREF) {
    auto* ref = static_cast<const CScriptRef*>(function->obj);
    // A compiled script by its function, a bytecode one by its record.
    CScript* script = ref->m_script ? ref->m_script : ref->m_function ? Script_FindByFunction(ref->m_function) : nullptr;
    if (script) name = Script_GetName(FUNCTION_INDEX_SCRIPT_BASE + Script_IndexOf(script));
  }
  if (!name) {
    RValue_SetString(result, "function");
    return;
  }
  char* text = String_Concat("function ", name);
  RValue_SetString(result, text);
  MemoryManager_Free(text);
}
