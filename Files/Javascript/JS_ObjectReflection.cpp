// The Object constructor's reflection members: descriptors, own names,
// creation with descriptors, definitions, sealing and freezing.
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_UTF16.h"
#include "Files/Object/QZObjectBase.h"

namespace {

bool IsInternalMemberName(const char* name) { return std::strlen(name) > 2 && name[0] == '[' && name[1] == '['; }

bool ClassIs(const QZObjectBase* object, const char* name) {
  return object->m_className && std::strcmp(object->m_className, name) == 0;
}

// The map cells that hold an internal slot rather than a member: the
// element store of Arrays and Arguments objects, the prototype object of
// functions and the companion of error objects.
bool IsInternalSlot(const QZObjectBase* object, int id) {
  if (id == JS_ARRAY_STORE_SLOT) return ClassIs(object, "Array") || ClassIs(object, "Arguments");
  if (id == 0) return object->m_objectKind == OBJECT_KIND_SCRIPTREF || ClassIs(object, "Error");
  return false;
}

bool Listed(const RValue* value, bool enumerableOnly) {
  return RValue_Kind(value) != RVK_UNSET && (!enumerableOnly || (value->flags & RVF_ENUMERABLE));
}

// The own names in the property iterator's order: the members in the map's
// storage order (internal names and internal slots left out), then the
// elements of an Array's or Arguments object's store by index (holes left
// out); unset values are absent, and with enumerableOnly only enumerable
// ones count.
std::vector<std::string> OwnNames(QZObjectBase* object, bool enumerableOnly) {
  std::vector<std::string> names;
  if (!object->m_variableMap) return names;
  int32_t it = 0;
  int32_t id = 0;
  while (auto* e = object->m_variableMap->NextEntry(&it, &id)) {
    if (!Listed(e->value, enumerableOnly) || IsInternalSlot(object, id)) continue;
    const char* name = Code_Variable_GetName(object, 0, id);
    if (name && !IsInternalMemberName(name)) names.emplace_back(name);
  }
  QZObjectBase* store = IsInternalSlot(object, JS_ARRAY_STORE_SLOT) ? JS_ElementStore(object) : nullptr;
  for (uint32_t i = 0; store && i < store->m_slotCount; ++i)
    if (Listed(&store->m_slots[i], enumerableOnly)) names.push_back(std::to_string(i));
  return names;
}

// Argument 0 as the object O; throws the TypeError "NoMessage" otherwise.
QZObjectBase* ReflectedObject(int argc, RValue* args) {
  if (argc > 0 && RValue_Kind(&args[0]) == RVK_OBJECT && args[0].obj) return args[0].obj;
  JS_ThrowTypeError("NoMessage");
  return nullptr;
}

void NamesArray(RValue& result, QZObjectBase* object, bool enumerableOnly) {
  const std::vector<std::string> names = OwnNames(object, enumerableOnly);
  ScopedRValue made;
  QZObjectBase* store = JS_ArrayStore(JS_ArrayCreate(made.value(), uint32_t(names.size())));
  GCRootScope holder(made->obj);
  for (size_t i = 0; i < names.size(); ++i) {
    ScopedRValue name;
    RValue_SetString(name.value(), names[i].c_str());
    JS_ArraySetIndex(store, uint32_t(i), name.value());
    store->m_slots[i].flags = JS_FLAGS_DATA;
  }
  RValue_Assign(&result, made.value());
}

// Defines a member of a descriptor object through its define hook.
void DescriptorMember(QZObjectBase* descriptor, const char* name, const RValue* value) {
  RValue copy = *value;  // borrowed: the definition takes its own reference
  copy.flags = JS_FLAGS_DATA;
  JS_DefineOwnProperty(descriptor, name, &copy, false);
}

void DescriptorBool(QZObjectBase* descriptor, const char* name, bool b) {
  const RValue v = JS_BoolValue(b);
  DescriptorMember(descriptor, name, &v);
}

// An accessor half as a descriptor's "get" or "set": its function, or undefined.
void AccessorHalfMember(QZObjectBase* descriptor, const char* name, QZObjectBase* accessor, int half) {
  const RValue* cell = JS_Slot(accessor, half);
  RValue v = g_UndefinedValue;
  if (cell && (RValue_Kind(cell) == RVK_ACCESSOR || RValue_Kind(cell) == RVK_OBJECT) && cell->obj) {
    v.obj = cell->obj;
    v.kind = RVK_OBJECT;
  }
  DescriptorMember(descriptor, name, &v);
}

// The (name, descriptor) list of a Properties argument, converted before
// anything is defined; false after the TypeError.
bool ReadDescriptors(const RValue* properties, JS_PropertyList* list) {
  const uint32_t kind = RValue_Kind(properties);
  if (kind != RVK_OBJECT || !properties->obj) {
    if (!JS_IsPrimitive(properties)) RuntimeError_Show("unhandled type for F_JS_ToObject");
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  QZObjectBase* source = properties->obj;
  for (const std::string& name : OwnNames(source, true)) {
    ScopedRValue value;
    JS_GetProperty(source, value.value(), name.c_str());
    if (RValue_Kind(value.value()) == RVK_UNSET) continue;
    ScopedRValue descriptor;
    if (JS_ToPropertyDescriptor(descriptor.value(), value.value()) != 0) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
    ScopedRValue key;
    RValue_SetString(key.value(), name.c_str());
    list->Append(key.value(), descriptor.value());
  }
  return true;
}

// Defines the listed descriptors on O in order; false after the TypeError
// of the first rejection.
bool DefineDescriptors(QZObjectBase* object, JS_PropertyList* list) {
  GCRootScope holder(object);
  for (JS_PropertyListNode* node = list->m_head; node; node = node->next) {
    RValue descriptor = node->descriptor;
    if (JS_DefineOwnPropertyByKey(object, &node->name, &descriptor, true) == JS_DEFINE_THROW) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  return true;
}

bool DefinePropertiesOn(QZObjectBase* object, const RValue* properties) {
  JS_PropertyList list;
  return ReadDescriptors(properties, &list) && DefineDescriptors(object, &list);
}

// seal and freeze: every own property loses the bits, then O its extensibility.
void Restrict(RValue& result, int argc, RValue* args, uint32_t bits) {
  QZObjectBase* object = ReflectedObject(argc, args);
  if (!object) return;
  GCRootScope holder(object);
  for (const std::string& name : OwnNames(object, false)) {
    RValue own;
    JS_GetOwnPropertyViaHook(object, &own, name.c_str());
    if (RValue_Kind(&own) == RVK_UNSET) continue;
    own.flags &= ~bits;
    if (JS_DefaultDefineOwnProperty(object, name.c_str(), &own, true) == JS_DEFINE_THROW) {
      JS_ThrowTypeError("NoMessage");
      return;
    }
  }
  object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  JS_SetObjectResult(result, object);
}

// isSealed and isFrozen over the enumerable own properties.
void Restricted(RValue& result, int argc, RValue* args, bool frozen) {
  QZObjectBase* object = ReflectedObject(argc, args);
  if (!object) return;
  bool answer = !object->IsExtensible();
  for (const std::string& name : OwnNames(object, true)) {
    RValue own;
    JS_GetOwnPropertyViaHook(object, &own, name.c_str());
    if (own.flags & RVF_CONFIGURABLE) answer = false;
    if (frozen && JS_IsDataValue(&own) && (own.flags & RVF_WRITABLE)) answer = false;
  }
  RValue_SetBool(&result, answer);
}

}  // namespace

void JS_GetOwnPropertyViaHook(QZObjectBase* object, RValue* result, const char* name) {
  for (QZObjectBase* o = object; o; o = o->m_prototype)
    if (o->m_getOwnProperty) return o->m_getOwnProperty(object, result, name);
  *result = RValue_MakeUnset();
}

bool JS_IsDataValue(const RValue* value) { return RValue_Kind(value) != RVK_UNSET && !JS_IsAccessorValue(value); }

void JS_ObjectGetOwnPropertyDescriptor(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* object = ReflectedObject(argc, args);
  if (!object) return;
  ScopedRValue name;
  const int status = JS_ToString(name.value(), Arg_OptValue(argc, args, 1));
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Could not convert property name to a string");
  if (status != JS_STATUS_DONE || !RValue_GetCString(name.value())) return;
  RValue property;
  JS_GetOwnPropertyViaHook(object, &property, RValue_GetCString(name.value()));
  const uint32_t kind = RValue_Kind(&property);
  if (kind == RVK_UNSET || kind == RVK_UNDEFINED) return RValue_SetUndefined(&result);
  ScopedRValue held;
  RValue_Assign(held.value(), &property);  // the definitions below may release the property
  ScopedRValue made;
  JS_NewObject(made.value());
  QZObjectBase* descriptor = made->obj;
  GCRootScope holder(descriptor);
  if (JS_IsAccessorValue(held.value())) {
    AccessorHalfMember(descriptor, "get", held->obj, 0);
    AccessorHalfMember(descriptor, "set", held->obj, 1);
  } else {
    DescriptorMember(descriptor, "value", held.value());
    DescriptorBool(descriptor, "writable", property.flags & RVF_WRITABLE);
  }
  DescriptorBool(descriptor, "enumerable", property.flags & RVF_ENUMERABLE);
  DescriptorBool(descriptor, "configurable", property.flags & RVF_CONFIGURABLE);
  RValue_Assign(&result, made.value());
}

void JS_ObjectGetOwnPropertyNames(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (QZObjectBase* object = ReflectedObject(argc, args)) NamesArray(result, object, false);
}

void JS_ObjectKeys(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (QZObjectBase* object = ReflectedObject(argc, args)) NamesArray(result, object, true);
}

void JS_ObjectCreate(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* prototype = nullptr;
  if (argc < 1 || RValue_Kind(&args[0]) != RVK_NULL) {
    prototype = ReflectedObject(argc, args);
    if (!prototype) return;
  }
  ScopedRValue made;
  JS_NewObject(made.value());
  QZObjectBase* object = made->obj;
  GCRootScope holder(object);
  object->m_prototype = prototype;
  if (prototype) GC_WriteBarrier(object, prototype);
  if (argc > 1 && !DefinePropertiesOn(object, &args[1])) return;
  RValue_Assign(&result, made.value());
}

void JS_ObjectDefineProperties(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* object = ReflectedObject(argc, args);
  if (!object || !DefinePropertiesOn(object, Arg_OptValue(argc, args, 1))) return;
  JS_SetObjectResult(result, object);
}

void JS_ObjectSeal(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  Restrict(result, argc, args, RVF_CONFIGURABLE);
}

void JS_ObjectFreeze(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  Restrict(result, argc, args, RVF_CONFIGURABLE | RVF_WRITABLE);
}

void JS_ObjectIsSealed(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  Restricted(result, argc, args, false);
}

void JS_ObjectIsFrozen(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  Restricted(result, argc, args, true);
}
