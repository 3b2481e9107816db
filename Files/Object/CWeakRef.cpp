#include "Files/Object/CWeakRef.h"

#include "Files/Code/Code_Property.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"

// A plain struct of the class "WeakRef". Its "ref" property has no owner:
// the getter receives the weak reference it is read from.
CWeakRef::CWeakRef() : QZObjectBase(0, RVK_UNSET) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_WEAKREF;
  Struct_InitPlainObject(this);
  m_className = "WeakRef";
  if (IsExtensible()) AddObject("ref", Property_Create(nullptr, CWeakRef_GetRef, nullptr), 0);
}

CWeakRef::~CWeakRef() { LeaveTarget(); }

void CWeakRef::LeaveTarget() {
  if (!m_target) return;
  QZObjectBase* target = m_target;
  for (uint32_t i = 0; i < target->m_weakRefCount; ++i) {
    if (target->m_weakRefs[i] != this) continue;
    target->m_weakRefs[i] = target->m_weakRefs[--target->m_weakRefCount];
    break;
  }
  m_target = nullptr;
}

void CWeakRef::PreFree() {
  LeaveTarget();
  QZObjectBase::PreFree();
}

void CWeakRef::SetTarget(QZObjectBase* target) {
  if (m_target != target) LeaveTarget();
  m_target = target;
}

void CWeakRef::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void CWeakRef::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}

namespace {
// An index travels as an int64 value; 0x80000000 in its low word means none.
bool HasArrayIndex(int argc, RValue** args) {
  if (argc < 1 || !args || !args[0] || RValue_Kind(args[0]) != RVK_INT64) return false;
  return static_cast<uint32_t>(args[0]->i64) != 0x80000000u;
}
}  // namespace

RValue* CWeakRef_GetRef(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  if (HasArrayIndex(argc, args)) {
    RuntimeError_Show("trying to index a property which is not an array");
    return result;
  }
  // Copied into another object, the property is read with that object as self.
  auto* ref = self && self->m_objectKind == OBJECT_KIND_WEAKREF ? static_cast<CWeakRef*>(self) : nullptr;
  RValue_Release(result);
  result->flags = 0;
  if (ref && ref->m_target) {
    result->obj = ref->m_target;
    result->kind = RVK_OBJECT;
  } else {
    result->bits = 0;
    result->kind = RVK_UNDEFINED;
  }
  return result;
}
