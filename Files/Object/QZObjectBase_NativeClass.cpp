// Native classes: the script face of objects that native code makes, with
// one shared prototype per class holding a property object per member.
#include "Files/Code/Code_Property.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Object/QZObjectBase_NativeClass.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

#include <algorithm>
#include <vector>

namespace {
constexpr uint32_t kToStringFlags = RVF_CONFIGURABLE | RVF_WRITABLE;  // not enumerable

void StructToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  Struct_DefaultToString(&result, self);
}

// A member's slot: a built-in variable's index when the name is one.
int MemberId(QZObjectBase* prototype, const char* name) {
  int id = Variable_BuiltIn_Find(name);
  return id >= 0 ? id : Code_Variable_GetId(prototype, name);
}

// A plain struct with no prototype of its own, the default get hook and a
// "toString" over the struct text.
QZObjectBase* NewPrototype(const char* className, const CNativeClassMember* members, int count) {
  QZObjectBase* prototype = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  prototype->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  prototype->m_prototype = nullptr;
  prototype->m_className = className;
  prototype->m_getOwnProperty = JS_DefaultGetOwnProperty;
  GCRootScope holder(prototype);
  prototype->AddObject("toString", JS_NewFunction(StructToString, 0, false), kToStringFlags);
  for (int i = 0; i < count; ++i) {
    RValue* cell = prototype->FindOrAllocSlot(MemberId(prototype, members[i].name));
    RValue_SetUndefined(cell);
    // No owner: the accessors serve whichever object of the class is read.
    QZObjectBase* property = Property_Create(nullptr, members[i].getter, members[i].setter);
    if (!property) continue;
    cell->obj = property;
    cell->kind = RVK_OBJECT;
    GC_WriteBarrier(prototype, property);
  }
  GC_AddRoot(prototype);
  return prototype;
}

// Every holder a prototype was made for.
std::vector<QZObjectBase**> s_holders;
}  // namespace

void QZObjectBase::InitNativeClass(QZObjectBase* object, QZObjectBase** holder, const char* className,
                                   const char* prototypeClassName, const CNativeClassMember* members, int count) {
  object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  object->m_className = className;
  JS_SetDefaultHooks(object);
  if (!holder) return;
  if (!*holder) {
    *holder = NewPrototype(prototypeClassName, members, count);
    NativeClass_RememberHolder(holder);
  }
  object->m_prototype = *holder;
  GC_WriteBarrier(object, *holder);
}

void NativeClass_RememberHolder(QZObjectBase** holder) {
  if (std::find(s_holders.begin(), s_holders.end(), holder) == s_holders.end()) s_holders.push_back(holder);
}

void QZObjectBase::ForgetNativeClasses() {
  for (QZObjectBase** holder : s_holders) *holder = nullptr;
  s_holders.clear();
}
