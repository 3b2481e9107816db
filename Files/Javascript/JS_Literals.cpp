// Array, object and accessor literals.
#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"

// Makes a runner array, not an Array object, from the arguments in their order.
void F_JS_NewVRSArray(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_IncRef(array);
  RValue_Release(&result);
  result.flags = 0;
  result.kind = RVK_UNSET;
  RValue_SetArray(&result, array);
  // g_ArrayOwner is shared state: it is 0 while the elements are stored, and the caller's owner
  // comes back afterwards.
  const int64_t savedOwner = g_ArrayOwner;
  g_ArrayOwner = 0;
  GCRootScope holder(self);
  // Last first, so that the array grows once.
  for (int i = argc - 1; i >= 0; --i) Array_SetElement(&result, &args[i], self, i);
  g_ArrayOwner = savedOwner;
}

// Room for at least 8 slots is asked for, while m_slotCount gives the true length: three elements
// make a count of 3 with capacity 8.
void F_JS_NewArray(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const uint32_t count = argc > 0 ? uint32_t(argc) : 0;
  QZObjectBase* store = JS_ArrayStore(JS_ArrayCreate(&result, count > 8 ? count : 8));
  GCRootScope holder(store);
  store->m_slotCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    RValue_Assign(&store->m_slots[i], &args[i]);
    // The assignment brings the source's flags along, so the element's own flags must be set after
    // it.
    store->m_slots[i].flags = JS_FLAGS_DATA;
  }
}

// The arguments are name and value pairs. A last name without a value is dropped: five arguments
// give at most two members.
void F_JS_NewObject(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_Release(&result);
  JS_NewObject(&result);
  QZObjectBase* object = result.obj;
  GCRootScope holder(object);
  for (int i = 0; i + 1 < argc; i += 2) {
    const char* name = RValue_GetCString(&args[i]);
    // A name without string text skips its whole pair.
    if (!name) continue;
    object->AddRValue(name, &args[i + 1], JS_FLAGS_DATA);
  }
}

// The literal's halves come as (setter, getter); a half that is not an
// object is left out.
void F_JS_NewProperty(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* accessor = JS_NewAccessorObject();
  RValue_Release(&result);
  result.obj = accessor;
  result.flags = 0;
  result.kind = RVK_OBJECT;
  GCRootScope holder(accessor);
  for (int half = 0; half < 2; ++half) {
    // Slot 0 takes the getter from args[1] and slot 1 the setter from args[0]. With one argument
    // only the setter can be stored.
    int i = half == 0 ? 1 : 0;
    if (i >= argc) continue;
    uint32_t kind = RValue_Kind(&args[i]);
    if ((kind == RVK_OBJECT || kind == RVK_ACCESSOR) && args[i].obj)
      JS_SetObjectSlot(accessor, half, args[i].obj, RVK_ACCESSOR, 0);
  }
}
