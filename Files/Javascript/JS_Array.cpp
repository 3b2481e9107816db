// Array objects: the element store, the hooks, "length", the constructor.
#include "Files/Javascript/JS_Array.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// One accessor object serves every Array's "length": its halves read and
// write the store of the object they are called on.
QZObjectBase* s_lengthAccessor = nullptr;

// Created on first use and added as a GC root, since this static pointer keeps it between calls.
QZObjectBase* LengthAccessor() {
  if (!s_lengthAccessor) {
    s_lengthAccessor = JS_CreateNativeAccessorProperty(JS_ArrayGetLength, JS_ArraySetLength);
    GC_AddRoot(s_lengthAccessor);
  }
  return s_lengthAccessor;
}

RValue UnsetSlot() { return RValue_MakeUnset(); }

// Reallocates the slot array to capacity slots; new slots are unset.
void SetCapacity(QZObjectBase* store, uint32_t capacity) {
  // Without a slot array the old capacity counts as 0, whatever the field says.
  const uint32_t old = store->m_slots ? store->m_slotCapacity : 0;
  // Cells cut off here are not released, so a caller that shrinks has to release their values
  // first, as JS_ArrayResize does. m_slotCount is left to the caller as well.
  if (capacity == 0) {
    QZ_FREE(store->m_slots);
    store->m_slots = nullptr;
  } else if (!store->m_slots) {
    store->m_slots = static_cast<RValue*>(QZ_ALLOC_NOZERO(sizeof(RValue) * capacity));
  } else {
    store->m_slots = static_cast<RValue*>(QZ_REALLOC(store->m_slots, sizeof(RValue) * capacity));
  }
  // The memory comes uninitialised, so the new cells must be filled before anything reads or
  // assigns them.
  for (uint32_t i = old; i < capacity; ++i) store->m_slots[i] = UnsetSlot();
  store->m_slotCapacity = capacity;
}

// A digit name (the empty name is 0) and its index.
bool ElementIndex(const char* name, uint64_t* index) {
  if (name && *name == '\0') {
    *index = 0;
    return true;
  }
  return JS_IsIndexName(name, index);
}

// Overwrites the cell without releasing it, so it is only for cells that hold no reference, such
// as unset ones.
void SetUndefinedNoRelease(RValue* slot) {
  slot->bits = 0;
  slot->flags = 0;
  slot->kind = RVK_UNDEFINED;
}

}  // namespace

bool JS_IsArrayObject(const QZObjectBase* object) {
  // Compares the class name's text, not its address; a null object or a null name is not an array.
  return object && object->m_className && std::strcmp(object->m_className, "Array") == 0;
}

QZObjectBase* JS_ArrayStore(QZObjectBase* array) {
  if (!array) return nullptr;
  const RValue* cell = JS_Slot(array, JS_ARRAY_STORE_SLOT);
  return cell && RValue_Kind(cell) == RVK_OBJECT ? cell->obj : nullptr;
}

bool JS_ArrayCheckLength(double length) {
  // Written so that NaN also fails. The throw returns here, so callers must stop when they get
  // false.
  if (length <= ARRAY_MAX_LENGTH) return true;
  JS_ThrowRangeError("NoMessage");
  return false;
}

// count only reserves cells: the new array has length 0 until elements are set or the caller sets
// m_slotCount. The old value of result is released first, so result must hold a valid value on
// entry.
QZObjectBase* JS_ArrayCreate(RValue* result, uint32_t count) {
  RValue_Release(result);
  JS_NewObject(result);
  QZObjectBase* array = result->obj;
  GCRootScope holder(array);
  array->m_className = "Array";
  array->m_prototype = g_ArrayPrototype;
  // The prototype is stored by a plain pointer write, so the collector is told of it separately.
  if (g_ArrayPrototype) GC_WriteBarrier(array, g_ArrayPrototype);
  array->m_getOwnProperty = JS_ArrayGetOwnProperty;
  array->m_defineOwnProperty = JS_ArrayDefineOwnProperty;
  array->m_deleteProperty = JS_DefaultDeleteProperty;
  QZObjectBase* store = QZObjectBase::Alloc(count, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  // With the capacity at 0, SetCapacity treats all count cells as new and fills them with unset.
  store->m_slotCount = 0;
  store->m_slotCapacity = 0;
  SetCapacity(store, count);
  JS_SetObjectSlot(array, JS_ARRAY_STORE_SLOT, store, RVK_OBJECT, 0);
  array->AddObject("length", LengthAccessor(), JS_FLAGS_MEMBER);
  return array;
}

// Stores a value at an index, growing the slot array and the length as needed. False means the
// length check has raised an error and nothing was stored.
bool JS_ArraySetIndex(QZObjectBase* store, uint32_t index, const RValue* value) {
  if (!JS_ArrayCheckLength(double(index) + 1)) return false;
  GCRootScope holder(store);
  const uint32_t capacity = store->m_slots ? store->m_slotCapacity : 0;
  if (index >= capacity) {
    // Grows by half, or to just fit the index if that is larger: from capacity 4, index 4 gives 6
    // cells and index 10 gives 11. The product is taken in 64 bits so it cannot wrap.
    const uint64_t grown = uint64_t(capacity) * 3 / 2;
    SetCapacity(store, grown > index ? uint32_t(grown) : index + 1);
  }
  // With length 2 and index 5, cells 2 and 3 become undefined, cell 4 stays unset and the length
  // becomes 6.
  if (index >= store->m_slotCount) {
    // The gap: undefined, but the slot just below the index stays a hole.
    for (uint32_t i = store->m_slotCount; i + 1 < index; ++i)
      if (RValue_Kind(&store->m_slots[i]) == RVK_UNSET) SetUndefinedNoRelease(&store->m_slots[i]);
    store->m_slotCount = index + 1;
  }
  // Taken only after SetCapacity, which may move the slot array.
  RValue* slot = &store->m_slots[index];
  RValue_Assign(slot, value);
  slot->flags = JS_FLAGS_MEMBER;
  return true;
}

// A hole and an index past the end both answer unset, so the caller cannot tell them apart.
RValue JS_ArrayElement(QZObjectBase* store, uint32_t index) {
  if (!store || !store->m_slots || index >= store->m_slotCount) return RValue_MakeUnset();
  return store->m_slots[index];
}

bool JS_ArrayResize(QZObjectBase* store, uint32_t length) {
  if (!JS_ArrayCheckLength(length)) return false;
  const uint32_t capacity = store->m_slots ? store->m_slotCapacity : 0;
  // Compared with the capacity, not the length, so this branch can also lengthen: with capacity 6
  // and length 2, a new length of 4 leaves cells 2 and 3 as holes.
  if (length < capacity) {
    for (uint32_t i = length; i < capacity; ++i) {
      // Released before the reallocation below, which would drop the cells with their references
      // still held.
      RValue_Release(&store->m_slots[i]);
      store->m_slots[i] = UnsetSlot();
    }
    store->m_slotCount = length;
    SetCapacity(store, length);
    return true;
  }
  SetCapacity(store, length);
  // Only cells beyond the old capacity become undefined. With capacity 4, length 2 and a new
  // length of 6, cells 4 and 5 are undefined while 2 and 3 stay as they were.
  for (uint32_t i = capacity; i < length; ++i) SetUndefinedNoRelease(&store->m_slots[i]);
  store->m_slotCount = length;
  return true;
}

// For an array the answer is true even when the index is out of range, with undefined as the
// result. For other objects the key is turned into a name, and false means that no such member is
// set.
bool JS_ArrayGet(const RValue* object, const RValue* key, RValue* result) {
  if (RValue_Kind(object) != RVK_OBJECT || !object->obj) return false;
  QZObjectBase* target = object->obj;
  if (JS_IsArrayObject(target)) {
    if (RValue_Kind(key) == RVK_UNDEFINED) {
      RValue_SetUndefined(result);
      return true;
    }
    // A key of -1 wraps to 4294967295, which is at or past any possible length and so reads as
    // undefined.
    const auto index = static_cast<uint32_t>(Arg_GetInt32(key, 0));
    QZObjectBase* store = JS_ArrayStore(target);
    if (!store || index >= store->m_slotCount)
      RValue_SetUndefined(result);
    else
      RValue_Assign(result, &store->m_slots[index]);
    return true;
  }
  ScopedRValue text;
  if (JS_ToString(text.value(), key) != JS_STATUS_DONE || !RValue_GetCString(text.value())) return false;
  const RValue* member = target->FindSlotByName(RValue_GetCString(text.value()));
  if (!member || RValue_Kind(member) == RVK_UNSET) return false;
  RValue_Assign(result, member);
  return true;
}

void JS_ArrayGetOwnProperty(QZObjectBase* object, RValue* out, const char* name) {
  uint64_t index = 0;
  if (!ElementIndex(name, &index)) {
    JS_DefaultGetOwnProperty(object, out, name);
    return;
  }
  // An index name past the length, or an array without a store, answers undefined without trying
  // the object's own members.
  QZObjectBase* store = JS_ArrayStore(object);
  if (!store || index >= store->m_slotCount) {
    *out = g_UndefinedValue;
    return;
  }
  *out = store->m_slots[index];
}

int JS_ArrayDefineOwnProperty(QZObjectBase* object, const char* name, RValue* descriptor, bool throwOnReject) {
  uint64_t index = 0;
  QZObjectBase* store = JS_ArrayStore(object);
  if (!store || !ElementIndex(name, &index))
    return JS_DefaultDefineOwnProperty(object, name, descriptor, throwOnReject);
  // The largest index is 4294967294, so that index + 1 still fits the 32-bit length.
  if (index > 0xFFFFFFFEull) {
    JS_ThrowRangeError("NoMessage");
    return JS_DEFINE_DONE;
  }
  JS_ArraySetIndex(store, uint32_t(index), descriptor);
  return JS_DEFINE_DONE;
}

// An index on an array goes straight to the element store. Otherwise the first define hook found
// along the prototype chain is used, called on the original object rather than on the prototype
// that supplied it.
int JS_DefineOwnPropertyByName(QZObjectBase* object, const RValue* value, const char* name) {
  RValue descriptor = *value;  // borrowed: the definition takes its own reference
  uint64_t index = 0;
  if (JS_IsArrayObject(object) && ElementIndex(name, &index))
    return JS_ArrayDefineOwnProperty(object, name, &descriptor, false);
  for (QZObjectBase* o = object; o; o = o->m_prototype)
    if (o->m_defineOwnProperty) return o->m_defineOwnProperty(object, name, &descriptor, false);
  return JS_DefaultDefineOwnProperty(object, name, &descriptor, false);
}

void JS_ArrayGetLength(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  // The accessor is shared, so self may be something other than an array; the length then reads as
  // 0, and the setter below does nothing.
  QZObjectBase* store = JS_IsArrayObject(self) ? JS_ArrayStore(self) : nullptr;
  RValue_SetReal(&result, store ? store->m_slotCount : 0);
}

void JS_ArraySetLength(RValue&, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* store = JS_IsArrayObject(self) ? JS_ArrayStore(self) : nullptr;
  if (!store || argc < 1) return;
  const uint32_t length = Arg_GetUInt32(args, 0);
  GCRootScope holder(store);
  JS_ArrayResize(store, length);
}

void JS_ArrayConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // A single number is a length, not an element: 5 gives five holes, while 2.5 or -1 raises a
  // range error. A single value of another kind, such as the string "5", becomes the only element.
  if (argc == 1) {
    const uint32_t kind = RValue_Kind(&args[0]);
    double length = -1;
    if (kind == RVK_REAL) {
      const double d = args[0].real;
      // NaN fails the comparisons and so ends up as -1, the mark for an invalid length.
      length = d >= 0 && d <= 4294967295.0 && std::floor(d) == d ? d : -1;
    } else if (kind == RVK_INT32 || kind == RVK_INT64) {
      const int64_t n = Arg_GetInt64(args, 0);
      length = n >= 0 && n <= 4294967295ll ? double(n) : -1;
    }
    if (kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64) {
      if (length < 0) {
        JS_ThrowRangeError("NoMessage");
        return;
      }
      if (!JS_ArrayCheckLength(length)) return;
      // JS_ArrayCreate leaves the length at 0, so it is set here; the cells stay unset.
      JS_ArrayStore(JS_ArrayCreate(&result, uint32_t(length)))->m_slotCount = uint32_t(length);
      return;
    }
  }
  // Reserving argc cells up front spares the loop below any regrowth.
  QZObjectBase* array = JS_ArrayCreate(&result, uint32_t(argc > 0 ? argc : 0));
  QZObjectBase* store = JS_ArrayStore(array);
  GCRootScope holder(store);
  for (int i = 0; i < argc; ++i) JS_ArraySetIndex(store, uint32_t(i), &args[i]);
}

void JS_ArrayIsArray(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // The kind is tested before obj is read, because obj is meaningful only for an object value.
  RValue_SetBool(&result, argc > 0 && RValue_Kind(&args[0]) == RVK_OBJECT && JS_IsArrayObject(args[0].obj));
}

// After this the next array created makes and roots a new accessor.
void JS_ResetArray() { s_lengthAccessor = nullptr; }
