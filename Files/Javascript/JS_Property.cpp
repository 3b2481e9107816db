// Property lookups, reads, writes, definitions and deletions of script objects.
#include "Files/Javascript/JS_Property.h"

#include <cstring>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Arguments.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase_NativeClass.h"

namespace {

GetOwnPropertyHook ResolveGet(QZObjectBase* object) {
  // The nearest hook wins, the object's own first, so an object without hooks inherits the
  // behaviour of its prototype. JS_GetOwnProperty still passes the original object to it. A chain
  // with no hook falls back to the default, where JS_GetOwnPropertyViaHook answers unset.
  for (QZObjectBase* o = object; o; o = o->m_prototype)
    if (o->m_getOwnProperty) return o->m_getOwnProperty;
  return JS_DefaultGetOwnProperty;
}

DefineOwnPropertyHook ResolveDefine(QZObjectBase* object) {
  for (QZObjectBase* o = object; o; o = o->m_prototype)
    if (o->m_defineOwnProperty) return o->m_defineOwnProperty;
  // The prototype made by Struct_PlainPrototype has only a get hook at first; definitions on it
  // come to the default through this fallback.
  return JS_DefaultDefineOwnProperty;
}

DeletePropertyHook ResolveDelete(QZObjectBase* object) {
  for (QZObjectBase* o = object; o; o = o->m_prototype)
    if (o->m_deleteProperty) return o->m_deleteProperty;
  return JS_DefaultDeleteProperty;
}

// Unset means no property, undefined a property without a value. Code that uses this test treats
// both alike; code that compares with RVK_UNSET does not.
bool IsUnsetOrUndefined(const RValue* v) {
  uint32_t kind = RValue_Kind(v);
  return kind == RVK_UNSET || kind == RVK_UNDEFINED;
}

bool HasClass(const QZObjectBase* object, const char* name) {
  return object->m_className && std::strcmp(object->m_className, name) == 0;
}

// An accessor object's half (0 getter, 1 setter), or null when missing.
const RValue* AccessorHalf(const RValue* accessor, int half) {
  // The accessor must have passed JS_IsAccessorValue, as its obj is used unchecked. The result
  // points into that object's slot and is not a copy.
  const RValue* cell = JS_Slot(accessor->obj, half);
  return cell && !IsUnsetOrUndefined(cell) ? cell : nullptr;
}

// Stores a copy of value (references taken) with flags under the name.
void Store(QZObjectBase* object, const char* name, const RValue* value, uint32_t flags) {
  // Keeps the object alive while finding the slot may allocate.
  GCRootScope holder(object);
  RValue* cell = object->FindOrAllocSlot(Code_Variable_GetId(object, name));
  RValue_Assign(cell, value);
  // Set after the assignment, so the cell ends up with the caller's flags whatever flags value
  // carried.
  cell->flags = flags;
}

// Rejections are only reported; raising the TypeError for JS_DEFINE_THROW is left to the caller.
int Reject(bool throwOnReject) { return throwOnReject ? JS_DEFINE_THROW : JS_DEFINE_REJECTED; }

}  // namespace

RValue* JS_Slot(QZObjectBase* object, int slot) {
  if (slot < 0) return nullptr;
  // An object with a slot array is read from that alone: an index past its count gives null and
  // the map is not tried.
  if (object->m_slots) return static_cast<uint32_t>(slot) < object->m_slotCount ? &object->m_slots[slot] : nullptr;
  if (!object->m_variableMap) return nullptr;
  auto* e = object->m_variableMap->Find(slot);
  return e ? e->value : nullptr;
}

QZObjectBase* JS_ElementStore(QZObjectBase* object) {
  const RValue* cell = JS_Slot(object, JS_SLOT_ELEMENT_STORE);
  // The store must itself have a slot array, so a non-null result can be indexed through m_slots
  // up to its count.
  return cell && RValue_Kind(cell) == RVK_OBJECT && cell->obj && cell->obj->m_slots ? cell->obj : nullptr;
}

RValue* JS_SlotForWrite(QZObjectBase* object, int slot) {
  // Unlike in JS_Slot, an index outside the array is no dead end: FindOrAllocSlot supplies a cell
  // to write.
  if (object->m_slots && static_cast<uint32_t>(slot) < object->m_slotCount) return &object->m_slots[slot];
  return object->FindOrAllocSlot(slot);
}

void JS_SetObjectSlot(QZObjectBase* object, int slot, QZObjectBase* value, uint32_t kind, uint32_t flags) {
  RValue* cell = JS_SlotForWrite(object, slot);
  // The old content is released before the fields are overwritten by hand. The barrier then tells
  // the collector of the new reference; a null value has none to report.
  RValue_Release(cell);
  cell->obj = value;
  cell->flags = flags;
  cell->kind = kind;
  if (value) GC_WriteBarrier(object, value);
}

bool JS_IsAccessorValue(const RValue* value) {
  // An accessor property is stored as an object value, and only m_objectKind tells it from data.
  // Test for it before treating an RVK_OBJECT as a plain value.
  return RValue_Kind(value) == RVK_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_ACCESSOR;
}

bool JS_IsIndexName(const char* name, uint64_t* index) {
  if (!name || !*name) return false;
  uint64_t n = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    // Growth stops once n passes 0xFFFFFFFF, so no number of digits can overflow 64 bits.
    // "4294967295" gives itself, "4294967296" and larger numbers give 0x100000000. The remaining
    // characters are still checked, and index stays untouched when the answer is false.
    if (n <= 0xFFFFFFFFull) n = n * 10 + static_cast<uint64_t>(*p - '0');
  }
  *index = n > 0xFFFFFFFFull ? 0x100000000ull : n;
  return true;
}

// ---- default hooks ----

void JS_DefaultGetOwnProperty(QZObjectBase* object, RValue* out, const char* name) {
  *out = RValue_MakeUnset();
  if (!object->m_variableMap) return;
  int id = Code_Variable_GetId(object, name);
  // A plain copy of the cell that takes no reference: the map still owns the value, so use it
  // before the property changes and do not release it.
  if (auto* e = object->m_variableMap->Find(id)) *out = *e->value;
}

int JS_DefaultDefineOwnProperty(QZObjectBase* object, const char* name, RValue* desc, bool throwOnReject) {
  GCRootScope holder(object);
  RValue current;
  JS_GetOwnProperty(object, &current, name);
  if (IsUnsetOrUndefined(&current)) {
    // An absent property needs only an extensible object and takes the descriptor's flags as
    // given.
    if (!object->IsExtensible()) return Reject(throwOnReject);
    Store(object, name, desc, desc->flags);
    return JS_DEFINE_DONE;
  }
  if (RValue_Kind(desc) == RVK_UNSET) return JS_DEFINE_DONE;
  // When JS_SameValue and the flags both agree, the call succeeds before the restrictions below
  // are tested, and nothing is stored.
  if (JS_SameValue(&current, desc) && current.flags == desc->flags) return JS_DEFINE_DONE;
  const bool configurable = (current.flags & RVF_CONFIGURABLE) != 0;
  if (!configurable) {
    // A non-configurable property can become neither configurable again nor newly enumerable.
    if (desc->flags & RVF_CONFIGURABLE) return Reject(throwOnReject);
    if ((desc->flags & RVF_ENUMERABLE) && !(current.flags & RVF_ENUMERABLE)) return Reject(throwOnReject);
  }
  uint32_t flags = desc->flags;
  const bool currentAccessor = JS_IsAccessorValue(&current);
  const bool descAccessor = JS_IsAccessorValue(desc);
  if (currentAccessor != descAccessor) {
    if (!configurable) return Reject(throwOnReject);
    const uint32_t shared = RVF_ENUMERABLE | RVF_CONFIGURABLE;
    // In a switch between data and accessor, enumerable and configurable survive only if both
    // sides have them. A property that is only configurable, redefined with both bits, ends up
    // configurable but not enumerable.
    flags = (flags & ~shared) | (flags & current.flags & shared);
  } else if (currentAccessor) {
    RuntimeError_Show("these are both accessors i guess??");
  } else if (!(current.flags & (RVF_CONFIGURABLE | RVF_WRITABLE))) {
    // Neither configurable nor writable: a stored number 5 cannot become 6, nor the property
    // writable. A non-configurable property that is still writable skips this test and may take a
    // new value.
    if ((desc->flags & RVF_WRITABLE) || !JS_SameValue(&current, desc)) return Reject(throwOnReject);
  }
  Store(object, name, desc, flags);
  return JS_DEFINE_DONE;
}

void JS_DefaultDeleteProperty(QZObjectBase* object, RValue* out, const char* name, bool strict) {
  // True is the starting answer, so deleting a name that is not there succeeds.
  RValue_SetBool(out, true);
  uint64_t index = 0;
  // Elements live in the store, not in the map, so index names on these classes never reach the
  // lookup below.
  if (JS_IsIndexName(name, &index) && (HasClass(object, "Array") || HasClass(object, "Arguments"))) {
    QZObjectBase* store = JS_ElementStore(object);
    bool inside = store && store->m_slots && index < store->m_slotCount;
    if (inside) {
      RValue_SetUndefined(&store->m_slots[index]);
    }
    RValue_SetBool(out, inside);
    return;
  }
  int id = Code_Variable_FindIdFor(object, name);
  if (id == VARIABLE_ID_NONE || !object->m_variableMap) return;
  auto* e = object->m_variableMap->Find(id);
  if (!e || RValue_Kind(e->value) == RVK_UNSET) return;
  if (!(e->value->flags & RVF_CONFIGURABLE)) {
    // A non-configurable property reports false in either mode; strict mode adds the TypeError.
    RValue_SetBool(out, false);
    if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
    return;
  }
  // The map entry stays and is only marked unset, which lookups and the own-name listing read as
  // absent. A later definition can fill the same cell.
  RValue_SetUndefined(e->value);
  e->value->kind = RVK_UNSET;
}

void JS_SetDefaultHooks(QZObjectBase* object) {
  object->m_getOwnProperty = JS_DefaultGetOwnProperty;
  object->m_deleteProperty = JS_DefaultDeleteProperty;
  object->m_defineOwnProperty = JS_DefaultDefineOwnProperty;
}

void JS_InitPlainObject(QZObjectBase* object) {
  object->m_prototype = g_ObjectPrototype;
  // The shared prototype may not exist yet; the object then starts without one. JS_InitObject
  // links the global object and the engine namespace afterwards.
  if (g_ObjectPrototype) GC_WriteBarrier(object, g_ObjectPrototype);
  object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  object->m_className = "Object";
  JS_SetDefaultHooks(object);
}

QZObjectBase* Struct_PlainPrototype() {
  // Made on first demand, when a plain struct comes before JS_InitObject, which then adopts this
  // object. A second prototype would split plain objects between two chains.
  if (g_ObjectPrototype) return g_ObjectPrototype;
  QZObjectBase* prototype = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  prototype->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  prototype->m_prototype = nullptr;
  prototype->m_className = "[[Object]]";
  prototype->m_getOwnProperty = JS_DefaultGetOwnProperty;
  // Holds the prototype while JS_NewFunction allocates; GC_AddRoot takes over before the scope
  // ends.
  GCRootScope holder(prototype);
  prototype->AddObject("toString", JS_NewFunction(JS_StructToString, 0, false), JS_FLAGS_MEMBER);
  GC_AddRoot(prototype);
  g_ObjectPrototype = prototype;
  // The collector's shutdown takes its roots: the next plain struct makes it anew.
  NativeClass_RememberHolder(&g_ObjectPrototype);
  return prototype;
}

void Struct_InitPlainObject(QZObjectBase* object) {
  object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  object->m_className = "Object";
  JS_SetDefaultHooks(object);
  // Unlike JS_InitPlainObject, this creates the prototype when there is none, so the barrier needs
  // no null test.
  object->m_prototype = Struct_PlainPrototype();
  GC_WriteBarrier(object, object->m_prototype);
}

void Struct_CreatePlain(RValue* out) {
  Struct_Create(out);
  Struct_InitPlainObject(out->obj);
}

void JS_NewObject(RValue* out) {
  QZObjectBase* object = QZObjectBase::Alloc(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET,
                                             OBJECT_KIND_STRUCT, false);
  JS_InitPlainObject(object);
  // Old content of out is not released, so pass a fresh value or release it first, as
  // JS_NewObjectConstruct does.
  out->obj = object;
  out->flags = 0;
  out->kind = RVK_OBJECT;
}

void JS_NewObjectConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_Release(&result);
  JS_NewObject(&result);
}

// ---- operations ----

void JS_GetOwnProperty(QZObjectBase* object, RValue* out, const char* name) { ResolveGet(object)(object, out, name); }

int JS_DefineOwnProperty(QZObjectBase* object, const char* name, RValue* descriptor, bool throwOnReject) {
  return ResolveDefine(object)(object, name, descriptor, throwOnReject);
}

int JS_DefineOwnPropertyByKey(QZObjectBase* object, const RValue* key, RValue* descriptor, bool throwOnReject) {
  const char* name = RValue_GetCString(key);
  // A key without text counts as a rejection and is reported like the others.
  if (!name) return Reject(throwOnReject);
  return JS_DefineOwnProperty(object, name, descriptor, throwOnReject);
}

void JS_DeleteProperty(QZObjectBase* object, RValue* out, const char* name, bool strict) {
  ResolveDelete(object)(object, out, name, strict);
}

bool JS_LookupProperty(QZObjectBase* object, RValue* out, const char* name) {
  for (QZObjectBase* o = object; o; o = o->m_prototype) {
    // Each level is asked as the owner. A property that holds undefined ends the walk and hides
    // one of the same name further up. With the default hook out is a borrowed copy, overwritten
    // at each level, so it must not own a reference on entry.
    ResolveGet(o)(o, out, name);
    if (RValue_Kind(out) != RVK_UNSET) return true;
  }
  *out = RValue_MakeUnset();
  return false;
}

void JS_GetProperty(QZObjectBase* object, RValue* out, const char* name) {
  RValue found;
  JS_LookupProperty(object, &found, name);
  if (!JS_IsAccessorValue(&found)) {
    RValue_Assign(out, &found);
    return;
  }
  RValue_SetUndefined(out);
  // The getter runs for the object the read began on, even if a prototype holds the accessor.
  // Without a getter the undefined set above is the answer.
  if (AccessorHalf(&found, 0)) JS_CallGetter(object, out, &found);
}

void JS_PutProperty(QZObjectBase* object, const RValue* value, const char* name, bool throwOnReject) {
  GCRootScope holder(object);
  RValue own;
  JS_GetOwnProperty(object, &own, name);
  bool allowed;
  // With no own value, a data property further up the chain decides: a read-only x on the
  // prototype stops o.x = 1 although o has no x of its own. If nothing is found, the object must
  // be extensible.
  if (IsUnsetOrUndefined(&own)) {
    RValue inherited = RValue_MakeUnset();
    if (object->m_prototype) JS_LookupProperty(object->m_prototype, &inherited, name);
    allowed = IsUnsetOrUndefined(&inherited) || JS_IsAccessorValue(&inherited) ? object->IsExtensible()
                                                                                : (inherited.flags & RVF_WRITABLE) != 0;
  } else if (JS_IsAccessorValue(&own)) {
    // An accessor is not asked for a writable flag; having a setter decides.
    allowed = AccessorHalf(&own, 1) != nullptr;
  } else {
    allowed = (own.flags & RVF_WRITABLE) != 0;
  }
  if (!allowed) {
    // Without throwOnReject a refused write is dropped silently.
    if (throwOnReject) JS_ThrowTypeError("NoMessage");
    return;
  }

  JS_GetOwnProperty(object, &own, name);
  RValue descriptor = *value;  // borrowed: the define operations take their own reference
  if (RValue_Kind(&own) == RVK_UNSET || JS_IsAccessorValue(&own)) {
    RValue found;
    JS_LookupProperty(object, &found, name);
    // An accessor along the chain takes the write: its setter runs, and one
    // without a setter drops it.
    if (JS_IsAccessorValue(&found)) {
      JS_CallSetter(object, value, &found);
      return;
    }
    descriptor.flags = JS_FLAGS_DATA;
  } else {
    // An assignment to an existing data property changes its value and keeps its attributes; a new
    // one gets JS_FLAGS_DATA above.
    descriptor.flags = own.flags;
    if (HasClass(object, "Arguments")) {
      JS_ArgumentsDefineOwnProperty(object, &descriptor, name);
      return;
    }
  }
  // Array objects reach their element store through their own define hook.
  if (JS_DefineOwnProperty(object, name, &descriptor, throwOnReject) == JS_DEFINE_THROW)
    JS_ThrowTypeError("NoMessage");
}

int JS_ToPropertyDescriptor(RValue* out, const RValue* attributes) {
  // Returns 1 when no descriptor can be made and 0 on success. After a 1, out may hold a
  // half-built value and must not be used.
  if (RValue_Kind(attributes) != RVK_OBJECT || !attributes->obj) return 1;
  QZObjectBase* source = attributes->obj;
  RValue_SetUndefined(out);
  RValue found;
  bool hasData = false;
  // Lookups follow the chain, so inherited attributes count too.
  if (JS_LookupProperty(source, &found, "value")) {
    RValue_Assign(out, &found);
    out->flags = 0;
    hasData = true;
  }
  // Missing attributes count as false: {value: 5, enumerable: true} gives 5 with RVF_ENUMERABLE
  // alone, neither writable nor configurable.
  uint32_t flags = 0;
  struct {
    const char* name;
    uint32_t bit;
  } const attributeBits[] = {{"enumerable", RVF_ENUMERABLE}, {"configurable", RVF_CONFIGURABLE},
                             {"writable", RVF_WRITABLE}};
  for (const auto& a : attributeBits) {
    if (!JS_LookupProperty(source, &found, a.name)) continue;
    // Being present is enough, whatever the value: {writable: false, get: f} mixes data with an
    // accessor and is refused below.
    if (a.bit == RVF_WRITABLE) hasData = true;
    if (JS_ToBoolean(&found)) flags |= a.bit;
  }
  QZObjectBase* accessor = nullptr;
  for (int half = 0; half < 2; ++half) {
    if (!JS_LookupProperty(source, &found, half == 0 ? "get" : "set")) continue;
    if (RValue_Kind(&found) != RVK_UNDEFINED && !JS_IsCallable(&found)) return 1;
    if (hasData) return 1;
    if (!accessor) {
      accessor = JS_NewAccessorObject();
      // Both halves share one accessor object, made at the first half found and held by out from
      // then on.
      RValue_SetUndefined(out);
      out->obj = accessor;
      out->kind = RVK_OBJECT;
    }
    // The half stays empty, but the accessor exists: {get: undefined} still defines an accessor
    // property.
    if (RValue_Kind(&found) == RVK_UNDEFINED) continue;
    JS_SetObjectSlot(accessor, half, found.obj, RVK_ACCESSOR, 0);
  }
  out->flags = flags;
  return 0;
}

bool JS_SameValue(const RValue* a, const RValue* b) {
  uint32_t kind = RValue_Kind(a);
  if (kind != RValue_Kind(b)) return false;
  switch (kind) {
    case RVK_REAL:
      return a->real == b->real;
    case RVK_INT32:
      return a->i32 == b->i32;
    case RVK_INT64:
      return a->i64 == b->i64;
    case RVK_STRING: {
      const char* x = RValue_GetCString(a);
      const char* y = RValue_GetCString(b);
      // Missing text equals only missing text, and strcmp never sees a null.
      if (!x || !y) return x == y;
      return std::strcmp(x, y) == 0;
    }
    case RVK_UNDEFINED:
    case RVK_NULL:
      return true;
    case RVK_OBJECT:
      // Objects compare by identity, not by content.
      return a->obj == b->obj;
    default:
      return false;
  }
}
