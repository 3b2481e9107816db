/*
 * Builds the objects, functions and values that the standard library is assembled from, and holds
 * call arguments and text for the length of a scope. Setup code first makes a rooted prototype,
 * then hangs native methods on it, links it with a constructor and publishes the result on the
 * global object. At run time, natives use the wrapper and primitive helpers to box a value in an
 * object and read it back by class name.
 */
#include "Files/Javascript/JS_Library.h"

#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

// made is never released here; the root entry is what keeps the object for later use.
QZObjectBase* JS_NewRootedObject(const char* className, QZObjectBase* prototype) {
  RValue made;
  JS_NewObject(&made);
  QZObjectBase* object = made.obj;
  object->m_className = className;
  object->m_prototype = prototype;
  if (prototype) GC_WriteBarrier(object, prototype);
  GC_AddRoot(object);
  return object;
}

CScriptRef* JS_AddMethod(QZObjectBase* object, const char* name, BuiltinFunction function, int length,
                         uint32_t flags) {
  // Keeps object rooted while the function is made and added.
  GCRootScope holder(object);
  CScriptRef* method = JS_NewFunction(function, length, false);
  object->AddObject(name, method, flags);
  return method;
}

CScriptRef* JS_NewConstructor(BuiltinFunction call, BuiltinFunction construct, int length, QZObjectBase* prototype,
                              uint32_t constructorFlags) {
  CScriptRef* constructor = JS_NewFunction(call, length, false);
  constructor->m_construct = construct;
  GCRootScope holder(constructor);
  // A null prototype gives a constructor with neither slot 0 nor a back reference.
  if (prototype) {
    JS_SetObjectSlot(constructor, 0, prototype, RVK_OBJECT, JS_FLAGS_MEMBER);
    prototype->AddObject("constructor", constructor, constructorFlags);
  }
  return constructor;
}

RValue JS_ObjectValue(QZObjectBase* object) {
  RValue v;
  v.obj = object;
  v.flags = 0;
  v.kind = RVK_OBJECT;
  return v;
}

// The truth value sits in the real payload, as 1.0 or 0.0.
RValue JS_BoolValue(bool b) {
  RValue v;
  v.real = b ? 1.0 : 0.0;
  v.flags = 0;
  v.kind = RVK_BOOL;
  return v;
}

void JS_SetObjectResult(RValue& result, QZObjectBase* object) {
  RValue_Release(&result);
  result.obj = object;
  result.flags = 0;
  result.kind = RVK_OBJECT;
}

// Without a global object this does nothing and reports nothing.
void JS_SetGlobal(const char* name, const RValue* value, uint32_t flags) {
  if (g_GlobalObject) g_GlobalObject->AddRValue(name, value, flags);
}

void JS_SetGlobalObject(const char* name, QZObjectBase* object, uint32_t flags) {
  if (g_GlobalObject) g_GlobalObject->AddObject(name, object, flags);
}

const RValue* JS_PrimitiveOf(QZObjectBase* self, const char* className) {
  if (!self || !self->m_className || std::strcmp(self->m_className, className) != 0) return nullptr;
  return Struct_FindMember(self, "[[PrimitiveValue]]");
}

// result is written only at the end, so primitive may lie in result itself.
QZObjectBase* JS_NewWrapper(RValue& result, const char* className, QZObjectBase* prototype, const RValue* primitive) {
  ScopedRValue made;
  JS_NewObject(made.value());
  QZObjectBase* object = made->obj;
  GCRootScope holder(object);
  object->m_className = className;
  object->m_prototype = prototype;
  if (prototype) GC_WriteBarrier(object, prototype);
  object->AddRValue("[[PrimitiveValue]]", primitive, 0);
  RValue_Assign(&result, made.value());
  return object;
}

CScopedTextBuffer::~CScopedTextBuffer() { TextBuffer_Free(&m_buffer); }

CArgumentValues::~CArgumentValues() {
  // After a spill, m_inline still holds stale bitwise copies; Data() picks the live set, so each
  // reference is released once.
  RValue* values = Data();
  for (int i = 0; i < m_count; ++i) RValue_Release(&values[i]);
}

void CArgumentValues::Copy(const RValue& value) {
  RValue copy;
  RValue_CopyConstruct(&copy, &value);
  Adopt(copy);
}

// Takes over the reference, so the caller must not release owned afterwards. A pointer from Data()
// may go stale with the next value added.
void CArgumentValues::Adopt(const RValue& owned) {
  if (m_count < kInline) {
    m_inline[m_count++] = owned;
    return;
  }
  // Runs once, for the seventh value: six move over, the seventh follows, and Data() answers
  // m_more from then on.
  if (m_count == kInline) m_more.assign(m_inline, m_inline + kInline);  // the values move, references and all
  m_more.push_back(owned);
  ++m_count;
}
