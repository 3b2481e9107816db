/*
 * Builds property objects and runs their accessors. Property_Create stores the owner, getter and
 * setter as pointer values in three slots, and both call functions read them back through
 * Property_GetSlotPointer. A call first checks that its accessor exists, then settles the target,
 * and only then runs script code; either failure raises an error and returns without a call.
 */
#include "Files/Code/Code_Property.h"

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

namespace {

void SetPointerSlot(QZObjectBase* property, int slot, void* pointer) {
  RValue* cell = property->GetOwnSlotRef(slot);
  // The slots must hold pointer values: Property_GetSlotPointer reads any other kind as null.
  RValue_SetPointer(cell, pointer, false);
}

// The owner when there is one, else self; null (after the error) when both are.
QZObjectBase* PropertyTarget(QZObjectBase* property, QZObjectBase* self) {
  auto* owner = static_cast<QZObjectBase*>(Property_GetSlotPointer(property, PROPERTY_SLOT_OWNER));
  // A stored owner wins over the self of the access, so only a property made with a null owner
  // depends on self.
  QZObjectBase* target = owner ? owner : self;
  if (!target) RuntimeError_Show("Dynamically bound property called with NULL self");
  return target;
}

// Sign-extended: "no index" travels as -2147483648.
RValue MakeIndexValue(int32_t index) { return RValue_MakeInt64(index); }

}  // namespace

// A plain object of the property kind, so freed ones wait on the kind's
// recycle list for the next.
QZObjectBase* Property_Create(QZObjectBase* owner, CompiledScriptFunction getter, CompiledScriptFunction setter) {
  // Three slots, one for each PROPERTY_SLOT constant; a further constant needs a larger count
  // here.
  QZObjectBase* property = QZObjectBase::Alloc(3, RVK_UNSET, OBJECT_KIND_PROPERTY, false);
  property->m_prototype = nullptr;
  property->m_flags = OBJECT_FLAG_EXTENSIBLE;
  property->m_className = "Property";
  JS_SetDefaultHooks(property);
  SetPointerSlot(property, PROPERTY_SLOT_OWNER, owner);
  SetPointerSlot(property, PROPERTY_SLOT_GETTER, reinterpret_cast<void*>(getter));
  SetPointerSlot(property, PROPERTY_SLOT_SETTER, reinterpret_cast<void*>(setter));
  return property;
}

QZObjectBase* Property_FromValue(const RValue* value) {
  // An object value can carry a null pointer, so that is ruled out before the object's kind is
  // read.
  if (value->kind != RVK_OBJECT || !value->obj) return nullptr;
  return value->obj->m_objectKind == OBJECT_KIND_PROPERTY ? value->obj : nullptr;
}

void* Property_GetSlotPointer(QZObjectBase* property, int slot) {
  const RValue* cell = nullptr;
  // An object keeps its values in a slot array or in a variable map, and the array is preferred.
  // With neither, the result is null.
  if (property->m_slots) {
    // The cast turns a negative slot into a huge number, so one comparison covers both ends.
    if (static_cast<uint32_t>(slot) < property->m_slotCount) cell = &property->m_slots[slot];
  } else if (property->m_variableMap) {
    if (auto* entry = property->m_variableMap->Find(slot)) cell = entry->value;
  }
  return cell && RValue_Kind(cell) == RVK_PTR ? cell->ptr : nullptr;
}

void Property_CallGetter(QZObjectBase* property, RValue* out, QZObjectBase* self, int32_t index) {
  auto getter = reinterpret_cast<CompiledScriptFunction>(Property_GetSlotPointer(property, PROPERTY_SLOT_GETTER));
  if (!getter) {
    RuntimeError_Show("Unable to get property");
    // out is left as the caller passed it, here and when there is no target.
    return;
  }
  QZObjectBase* target = PropertyTarget(property, self);
  if (!target) return;
  RValue indexValue = MakeIndexValue(index);
  RValue* args[1] = {&indexValue};
  getter(target, target, out, 1, args);
  // An array or object the getter returned is reported to the collector against the top root;
  // other kinds get no barrier. A null pointer is skipped.
  switch (RValue_Kind(out)) {
    case RVK_ARRAY:
      if (out->arr) GC_WriteBarrier(GC_TopRoot(), out->arr);
      break;
    case RVK_OBJECT:
    case RVK_ACCESSOR:
      if (out->obj) GC_WriteBarrier(GC_TopRoot(), out->obj);
      break;
    default:
      break;
  }
}

void Property_CallSetter(QZObjectBase* property, RValue* value, QZObjectBase* self, int32_t index) {
  auto setter = reinterpret_cast<CompiledScriptFunction>(Property_GetSlotPointer(property, PROPERTY_SLOT_SETTER));
  if (!setter) {
    RuntimeError_Show("Unable to set property");
    return;
  }
  QZObjectBase* target = PropertyTarget(property, self);
  if (!target) return;
  RValue indexValue = MakeIndexValue(index);
  // The caller's value is passed by address, not copied, so the setter works on that very value.
  RValue* args[2] = {value, &indexValue};
  // Takes whatever the setter returns; it is dropped when the scope ends.
  ScopedRValue scratch;
  scratch->kind = RVK_UNDEFINED;
  setter(target, target, scratch.value(), 1, args);
}
