/*
 * Sets up the script Object constructor and the prototype that plain objects share, and implements
 * those of their members that need little more than a lookup or a flag change. The prototype's
 * members act on self, the constructor's reflection members on argument 0. The reflection members
 * check their arguments first; a failed check raises a TypeError and returns with result
 * untouched. JS_InitObject ties this together: it settles g_ObjectPrototype, links objects made
 * earlier to it, fills in the members and then publishes the constructor under its global name.
 */
#include "Files/Javascript/JS_Object.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_GlobalFunctions.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// Argument 0 as the object O of the reflection members; throws the
// TypeError "NoMessage" for anything else.
QZObjectBase* ObjectArgument(int argc, RValue* args) {
  if (argc > 0 && RValue_Kind(&args[0]) == RVK_OBJECT && args[0].obj) return args[0].obj;
  // Nothing here relies on the throw to leave the function: null tells the caller to return at
  // once.
  JS_ThrowTypeError("NoMessage");
  return nullptr;
}

// Argument i's text as a property name; false (after the TypeError) when
// it has none.
bool NameArgument(int argc, RValue* args, int i, RValue* name) {
  // A status that is neither done nor not convertible also gives false, but without an error
  // raised here. Callers must stop on false in both cases.
  int status = JS_ToString(name, Arg_OptValue(argc, args, i));
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
  return status == JS_STATUS_DONE && RValue_GetCString(name);
}

void ObjectToLocaleString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  RValue member = RValue_MakeUnset();
  // Whatever "toString" the chain of self yields is used, so an object that overrides toString
  // changes this member too. A null self finds nothing and ends in the TypeError.
  if (self) JS_LookupProperty(self, &member, "toString");
  if (RValue_Kind(&member) == RVK_OBJECT && JS_IsMethodObject(member.obj)) {
    JS_Call(self, self, &result, static_cast<CScriptRef*>(member.obj), 0, nullptr);
    return;
  }
  if (!JS_IsPrimitive(&member) && RValue_Kind(&member) != RVK_OBJECT)
    RuntimeError_Show("unhandled type for JS_IsCallable %d", static_cast<int>(RValue_Kind(&member)));
  JS_ThrowTypeError("NoMessage");
}

void ObjectValueOf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) { RValue_SetObject(&result, self); }

void ObjectHasOwnProperty(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue name;
  RValue_SetUndefined(name.value());
  if (!NameArgument(argc, args, 0, name.value())) return;
  RValue own = RValue_MakeUnset();
  // The copy is borrowed and only tested, so it is not released. A property that holds undefined
  // still counts as own, since unset alone means absent.
  if (self) JS_GetOwnPropertyViaHook(self, &own, RValue_GetCString(name.value()));
  RValue_SetBool(&result, RValue_Kind(&own) != RVK_UNSET);
}

void ObjectIsPrototypeOf(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  bool found = false;
  // The walk starts at the argument's prototype, not at the argument, so o.isPrototypeOf(o) is
  // false. With a chain a, b, Object prototype, b.isPrototypeOf(a) matches on the first step. A
  // non-object argument gives false without an error.
  if (argc > 0 && RValue_Kind(&args[0]) == RVK_OBJECT && args[0].obj)
    for (QZObjectBase* o = args[0].obj->m_prototype; o && !found; o = o->m_prototype) found = o == self;
  RValue_SetBool(&result, found);
}

void ObjectPropertyIsEnumerable(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue name;
  RValue_SetUndefined(name.value());
  if (!NameArgument(argc, args, 0, name.value())) return;
  RValue own = RValue_MakeUnset();
  if (self) JS_GetOwnProperty(self, &own, RValue_GetCString(name.value()));
  uint32_t kind = RValue_Kind(&own);
  bool enumerable = kind != RVK_UNSET && kind != RVK_UNDEFINED && (own.flags & RVF_ENUMERABLE);
  RValue_SetReal(&result, enumerable ? 1.0 : 0.0);
}

void ObjectGetPrototypeOf(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* object = ObjectArgument(argc, args);
  if (!object) return;
  if (object->m_prototype) {
    RValue_SetObject(&result, object->m_prototype);
  } else {
    // The end of a chain, such as an object from Object.create(null), answers null. Release comes
    // first because the fields are then overwritten by hand.
    RValue_Release(&result);
    result.bits = 0;
    result.flags = 0;
    result.kind = RVK_NULL;
  }
}

void ObjectDefineProperty(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* object = ObjectArgument(argc, args);
  if (!object) return;
  ScopedRValue name;
  RValue_SetUndefined(name.value());
  if (!NameArgument(argc, args, 1, name.value())) return;
  ScopedRValue descriptor;
  RValue_SetUndefined(descriptor.value());
  // Object, name and descriptor are all converted before anything is defined, so a bad argument
  // defines nothing.
  if (JS_ToPropertyDescriptor(descriptor.value(), Arg_OptValue(argc, args, 2)) != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  // The true asks for JS_DEFINE_THROW on a rejection; the TypeError itself is raised here. A new
  // name on a non-extensible object is one such case.
  if (JS_DefineOwnPropertyByKey(object, name.value(), descriptor.value(), true) == JS_DEFINE_THROW) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  RValue_SetObject(&result, object);
}

void ObjectPreventExtensions(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* object = ObjectArgument(argc, args);
  if (!object) return;
  // Existing properties stay as they are; from now on JS_DefaultDefineOwnProperty refuses names
  // the object does not have.
  object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  RValue_SetObject(&result, object);
}

void ObjectIsExtensible(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* object = ObjectArgument(argc, args);
  if (object) RValue_SetBool(&result, object->IsExtensible());
}

}  // namespace

void JS_ObjectPrototypeToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  char text[512];
  // A plain object gives "[object Object]", the shared prototype "[object [[Object]]]", and a null
  // self or class name "[object ]". Text beyond 511 characters is cut.
  std::snprintf(text, sizeof text, "%s%s%s", "[object ", self && self->m_className ? self->m_className : "", "]");
  RValue_SetString(&result, text);
}

void JS_ObjectCall(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const RValue* value = Arg_OptValue(argc, args, 0);
  switch (RValue_Kind(value)) {
    case RVK_UNDEFINED:
    case RVK_NULL:
      // JS_NewObject overwrites its target without releasing it, so the old content must go first.
      RValue_Release(&result);
      JS_NewObject(&result);
      return;
    case RVK_REAL:
    case RVK_INT32:
    case RVK_STRING:
    case RVK_BOOL:
    case RVK_OBJECT:
      F_JS_ToObject(&result, value);
      return;
    default:
      RuntimeError_Show("Calling ToObject on an unhandled type %d", static_cast<int>(value->kind));
      return;
  }
}

void JS_ObjectConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const RValue* value = Arg_OptValue(argc, args, 0);
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_STRING:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      if (F_JS_ToObject(&result, value) != JS_STATUS_DONE) JS_ThrowTypeError("Could not convert argument to new Object");
      return;
    case RVK_OBJECT:
      RValue_Assign(&result, value);
      return;
    default:
      // Undefined and null arrive here, and so do kinds without a case, which JS_ObjectCall
      // answers with an error message instead.
      RValue_Release(&result);
      JS_NewObject(&result);
      return;
  }
}

void JS_InitObject() {
  // A plain struct made before the set-up made the shared prototype already:
  // it stays the one, with the members below.
  QZObjectBase* prototype = g_ObjectPrototype;
  if (prototype) {
    // An adopted prototype came from Struct_PlainPrototype with only a get hook; this adds define
    // and delete. It is already a collector root, so it needs no rooting here.
    JS_SetDefaultHooks(prototype);
  } else {
    prototype = JS_NewRootedObject("[[Object]]", nullptr);
  }
  g_ObjectPrototype = prototype;
  if (g_FunctionPrototype) {
    // Functions reach the Object members through their own prototype, so its chain has to end at
    // this object.
    g_FunctionPrototype->m_prototype = prototype;
    GC_WriteBarrier(g_FunctionPrototype, prototype);
  }
  // The global object and the engine namespace became plain objects before
  // this prototype existed.
  for (QZObjectBase* early : {g_GlobalObject, JS_EngineNamespace()}) {
    // Either may be null, and one that already has a prototype keeps it.
    if (!early || early->m_prototype) continue;
    early->m_prototype = prototype;
    GC_WriteBarrier(early, prototype);
  }
  CScriptRef* constructor = JS_NewConstructor(JS_ObjectCall, JS_ObjectConstruct, 1, prototype, JS_FLAGS_MEMBER);
  // Adding methods can allocate, and nothing else is sure to reach the constructor until it
  // becomes a global below.
  GCRootScope holder(constructor);
  const struct {
    const char* name;
    BuiltinFunction function;
  } kPrototypeMembers[] = {
      {"toString", JS_ObjectPrototypeToString},
      {"toLocaleString", ObjectToLocaleString},
      {"valueOf", ObjectValueOf},
      {"hasOwnProperty", ObjectHasOwnProperty},
      {"isPrototypeOf", ObjectIsPrototypeOf},
      {"propertyIsEnumerable", ObjectPropertyIsEnumerable},
  };
  for (const auto& m : kPrototypeMembers) JS_AddMethod(prototype, m.name, m.function, 0, JS_FLAGS_MEMBER);
  static const JSMember kConstructorMembers[] = {
      {"getPrototypeOf", ObjectGetPrototypeOf, 1},
      {"getOwnPropertyDescriptor", JS_ObjectGetOwnPropertyDescriptor, 2},
      {"getOwnPropertyNames", JS_ObjectGetOwnPropertyNames, 1},
      {"create", JS_ObjectCreate, 2},
      {"defineProperty", ObjectDefineProperty, 3},
      {"defineProperties", JS_ObjectDefineProperties, 2},
      {"seal", JS_ObjectSeal, 1},
      {"freeze", JS_ObjectFreeze, 1},
      {"preventExtensions", ObjectPreventExtensions, 1},
      {"isSealed", JS_ObjectIsSealed, 1},
      {"isFrozen", JS_ObjectIsFrozen, 1},
      {"isExtensible", ObjectIsExtensible, 1},
      {"keys", JS_ObjectKeys, 1},
  };
  JS_AddMethods(constructor, kConstructorMembers, JS_FLAGS_MEMBER);
  JS_SetGlobalObject("Object", constructor, 0);
}
