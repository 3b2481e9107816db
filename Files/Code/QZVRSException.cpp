/*
 * Carries a thrown script value through C++ and builds the struct that scripts see as an
 * exception. The C++ object owns a copy of the value and registers any array or object in it as a
 * collector root for as long as it lives. QZVRSException_Create fills a struct with the message,
 * place and stack trace and links it to a new prototype that supplies toString.
 * QZVRSException_IsStruct later recognises such a struct by its class name.
 */
#include "Files/Code/QZVRSException.h"

#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The collector object a value keeps alive, or null.
QZObjectBase* HeldObject(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  if (kind == RVK_ARRAY) return v.arr;
  if (kind == RVK_OBJECT) return v.obj;
  return nullptr;
}

// Members built from data: enumerable, configurable, writable.
// Prototype members: writable and configurable, not enumerable.
constexpr uint32_t kPrototypeMemberFlags = RVF_CONFIGURABLE | RVF_WRITABLE;

QZObjectBase* NewPlainObject(const char* className) {
  QZObjectBase* object = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  object->m_className = className;
  object->m_flags |= OBJECT_FLAG_CLASSNAME_SET;
  return object;
}

QZObjectBase* NewPrototype() {
  QZObjectBase* prototype = NewPlainObject(QZVRSEXCEPTION_PROTOTYPE_CLASS_NAME);
  // Assigned, not or-ed: this drops the flags set so far, so the class-name flag has to be named
  // again.
  prototype->m_flags = OBJECT_FLAG_EXTENSIBLE | OBJECT_FLAG_CLASSNAME_SET;
  prototype->m_getOwnProperty = JS_DefaultGetOwnProperty;
  GCRootScope holder(prototype);
  prototype->AddObject("toString", JS_NewFunction(JS_StructToString, 0, false), kPrototypeMemberFlags);
  // The root scope ends here, so the caller must link the prototype to a rooted object before
  // allocating again.
  return prototype;
}

// The texts from the last to the first, each freed once copied.
void SetStackTrace(QZObjectBase* exception, char** texts, int count) {
  // Without texts the member is the number 0, not an empty array.
  if (count <= 0 || !texts) {
    exception->AddReal("stacktrace", 0.0, RVF_PLAIN_MEMBER);
    return;
  }
  RefDynamicArrayOfRValue* array = Array_Create();
  GCRootScope holder(array);
  Array_SetLength(array, count);
  // Only the walk runs backwards: text i lands in item i, so the array keeps the order of texts.
  for (int i = Array_GetLength(array) - 1; i >= 0; --i) {
    RValue_CreateString(Array_GetItem(array, i), texts[i]);
    // Takes over the strings, which must come from the memory manager. The pointer array itself
    // stays with the caller, its entries nulled.
    MemoryManager_Free(texts[i]);
    texts[i] = nullptr;
  }
  RValue value;
  value.bits = 0;
  value.flags = 0;
  value.kind = RVK_UNSET;
  RValue_SetArray(&value, array);
  exception->AddRValue("stacktrace", &value, RVF_PLAIN_MEMBER);
  RValue_Release(&value);
}

}  // namespace

QZVRSException::QZVRSException(const RValue& value, const char* message) {
  RValue_CopyConstruct(&m_value, &value);
  GC_AddExtraRoot(HeldObject(m_value));
  // A given message wins over the value's own text; if both are null, m_message is left as
  // constructed.
  if (message)
    m_message = message;
  else if (const char* text = RValue_GetCString(&m_value))
    m_message = text;
}

QZVRSException::QZVRSException(const QZVRSException& other) : m_message(other.m_message) {
  RValue_CopyConstruct(&m_value, &other.m_value);
  // Each copy adds its own root, matching the one its destructor removes.
  GC_AddExtraRoot(HeldObject(m_value));
}

QZVRSException::~QZVRSException() {
  // Must precede the release, since HeldObject reads the value to find which root to remove.
  GC_RemoveExtraRoot(HeldObject(m_value));
  RValue_Release(&m_value);
}

void QZVRSException_Create(RValue* out, const char* message, const char* longMessage, const char* scriptName, int line,
                           char** stackTexts, int stackTextCount) {
  RValue_SetReal(out, 0.0);
  QZObjectBase* exception = NewPlainObject(QZVRSEXCEPTION_CLASS_NAME);
  // Roots the struct while the prototype and members are allocated.
  GCRootScope holder(exception);
  QZObjectBase* prototype = NewPrototype();
  exception->m_prototype = prototype;
  GC_WriteBarrier(exception, prototype);
  exception->AddString("message", message, RVF_PLAIN_MEMBER);
  exception->AddString("longMessage", longMessage, RVF_PLAIN_MEMBER);
  exception->AddString("script", scriptName, RVF_PLAIN_MEMBER);
  exception->AddReal("line", static_cast<double>(line), RVF_PLAIN_MEMBER);
  SetStackTrace(exception, stackTexts, stackTextCount);
  // The result has been a plain real since the top, so setting its fields directly drops no
  // reference.
  out->obj = exception;
  out->flags = 0;
  out->kind = RVK_OBJECT;
}

bool QZVRSException_IsStruct(const RValue* value) {
  if (RValue_Kind(value) != RVK_OBJECT || !value->obj) return false;
  const QZObjectBase* object = value->obj;
  // The name is compared as text, after the null check that strcmp needs.
  return object->m_objectKind == OBJECT_KIND_STRUCT && object->m_className &&
         std::strcmp(object->m_className, QZVRSEXCEPTION_CLASS_NAME) == 0;
}
