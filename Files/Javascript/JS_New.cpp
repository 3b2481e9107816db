// new, statics, closures and instanceof.
#include <cstring>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

bool IsUnset(const RValue* v) { return RValue_Kind(v) == RVK_UNSET; }

// Answers null for a non-object, a null object or an object of another kind; the kind check is
// what makes the cast valid.
CScriptRef* FunctionOf(const RValue* v) {
  if (RValue_Kind(v) != RVK_OBJECT || !v->obj || v->obj->m_objectKind != OBJECT_KIND_SCRIPTREF) return nullptr;
  return static_cast<CScriptRef*>(v->obj);
}

// Copies every variable of source but the marker into target's map.
void CopyStatics(QZObjectBase* target, QZObjectBase* source) {
  // A source without variables leaves target as it is.
  if (!source || !source->m_variableMap) return;
  GCRootScope holder(target);
  int32_t it = 0;
  int32_t id = 0;
  while (auto* e = source->m_variableMap->NextEntry(&it, &id)) {
    // A copied marker would make target count as initialised, and F_JS_CopyStatic would then pass
    // it over.
    if (id == JS_STATICS_INITIALISED_ID) continue;
    // A variable that target already has under the same id is overwritten.
    RValue_Assign(target->FindOrAllocSlot(id), e->value);  // flags come with the value
  }
}

bool HasMarker(QZObjectBase* object) {
  return object->m_variableMap && object->m_variableMap->Find(JS_STATICS_INITIALISED_ID) != nullptr;
}

// A script named by id, as new finds it: the global variable of its name,
// made a method value for the script when the global object has none.
bool ConstructorForScriptId(int32_t id, RValue* constructor) {
  // Only ids in the script range that name an existing script are taken; for others constructor
  // keeps its old value.
  if (id < FUNCTION_INDEX_SCRIPT_BASE || !Script_Get(id - FUNCTION_INDEX_SCRIPT_BASE) || !g_GlobalObject) return false;
  const char* name = Script_GetName(id);
  RValue* global = g_GlobalObject->FindSlotByName(name);
  // An existing global wins, even when it is no function; the caller checks that. The method value
  // is added under the script's name, so later lookups by that name can find it.
  if (!global || IsUnset(global)) {
    ScopedRValue method;
    if (!Method_CreateFromIndex(method.value(), id, nullptr)) return false;
    g_GlobalObject->AddRValue(name, method.value(), JS_FLAGS_DATA);
    // Looked up again, because the earlier search gave no usable slot.
    global = g_GlobalObject->FindSlotByName(name);
  }
  if (!global) return false;
  RValue_Assign(constructor, global);
  return true;
}

// The constructor's bound self names the object under construction for
// the call, and goes back to what it was however the call ends.
class CBoundSelfScope {
 public:
  CBoundSelfScope(CScriptRef* function, QZObjectBase* object) : m_function(function), m_saved(function->m_boundSelf) {
    // Only the object pointer is replaced; the kind and flags of the bound self stay. The old
    // value was saved in the initialiser list, before this line.
    function->m_boundSelf.obj = object;
    GC_WriteBarrier(function, object);
  }
  ~CBoundSelfScope() { m_function->m_boundSelf = m_saved; }
  CBoundSelfScope(const CBoundSelfScope&) = delete;
  CBoundSelfScope& operator=(const CBoundSelfScope&) = delete;

 private:
  CScriptRef* m_function;
  RValue m_saved;  // bitwise: the payload's reference stays with the function
};

}  // namespace

// Fills ownStatic from the parent's statics, then makes it the prototype of self. Parent values
// replace own ones of the same id, so own statics need to be set after this call to prevail. A
// null ownStatic leaves self untouched.
void Struct_CopyStatic(QZObjectBase* self, QZObjectBase* ownStatic, QZObjectBase* parentStatic) {
  if (!ownStatic) return;
  GCRootScope holder(ownStatic);
  CopyStatics(ownStatic, parentStatic);
  if (self) self->m_prototype = ownStatic;
}

// args[0] is the constructor, as a function object or a script id, and the rest are its arguments.
// The new object goes into result first, and stays there when a later check throws.
void F_JS_NewVRSObject(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  RValue_Release(&result);
  Struct_Create(&result);
  QZObjectBase* object = result.obj;
  JS_InitPlainObject(object);
  GCRootScope holder(object);

  ScopedRValue constructor;
  // A copy, because a script id is replaced below by the function it names.
  RValue_CopyConstruct(constructor.value(), Arg_OptValue(argc, args, 0));
  if (argc < 1 || RValue_Kind(constructor.value()) != RVK_OBJECT) {
    if (argc < 1 || IsUnset(constructor.value())) {
      JS_ThrowReferenceError("Trying to find a constructor which does not exist");
      return;
    }
    // The answer can be ignored: if the id names no script, the value stays a number, FunctionOf
    // gives null and the TypeError follows.
    ConstructorForScriptId(Arg_GetInt32(args, 0), constructor.value());
  }
  CScriptRef* function = FunctionOf(constructor.value());
  if (!function) {
    JS_ThrowTypeError("Trying to construct something that isn't a function");
    return;
  }
  // The function's static object serves as prototype, so instances reach the statics through it.
  object->m_prototype = function->m_staticObject;
  if (function->m_staticObject) GC_WriteBarrier(object, function->m_staticObject);
  // Lasts to the end of the function, so the constructor runs with the new object as its bound
  // self.
  CBoundSelfScope bound(function, object);
  if (function->m_script) object->m_className = function->m_script->m_name;
  if (!(function->m_flags & SCRIPTREF_FLAG_CONSTRUCTOR))
    RuntimeError_Show("target function for 'new' must be a constructor");

  // The constructor itself is not counted: argc 4 gives 3 arguments, with pointers to args[1]
  // through args[3].
  const int count = argc - 1;
  constexpr int kInline = 16;
  RValue* inlinePointers[kInline];
  // Up to 16 pointers fit on the stack; the heap is used from 17 on.
  RValue** pointers = count <= kInline ? inlinePointers
                                       : static_cast<RValue**>(QZ_ALLOC_NOZERO(sizeof(RValue*) * size_t(count)));
  for (int i = 0; i < count; ++i) pointers[i] = &args[i + 1];
  // Frees the block on every way out, an exception from the call included, and leaves the stack
  // array alone.
  struct Release {
    RValue** block;
    RValue** keep;
    ~Release() {
      if (block != keep) QZ_FREE(block);
    }
  } release{pointers, inlinePointers};
  // What the constructor returns is dropped, so the result of new remains the object made above.
  ScopedRValue ignored;
  RValue_SetUndefined(ignored.value());
  Method_Call(object, self, ignored.value(), count, constructor.value(), pointers);
}

// Leaves the making of the object to the function's own m_construct, which is
// JS_ScriptFunctionConstruct for functions made by F_JS_ScriptRef.
void F_JS_New(RValue& result, QZObjectBase*, QZObjectBase* other, int argc, RValue* args) {
  const RValue* constructor = Arg_OptValue(argc, args, 0);
  if (CScriptRef* function = FunctionOf(constructor)) {
    if (!function->m_construct) {
      JS_ThrowTypeError("Trying to construct something that does not have a constructor");
      return;
    }
    GCRootScope holder(function);
    // The constructor is taken off the front; with no further arguments the pointer is null and
    // the count 0.
    function->m_construct(result, function, other, argc - 1, argc > 1 ? args + 1 : nullptr);
    return;
  }
  // The error depends on the kind: an object that is no function and a plain value give different
  // TypeErrors, an unset value a ReferenceError.
  if (RValue_Kind(constructor) == RVK_OBJECT)
    JS_ThrowTypeError("Trying to construct something that isn't a function");
  else if (IsUnset(constructor))
    JS_ThrowReferenceError("Trying to find a constructor which does not exist");
  else
    JS_ThrowTypeError("Trying to construct something which isn't an object");
}

void F_JS_CopyStatic(RValue&, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  if (argc < 1 || !self) return;
  int32_t index = Arg_GetInt32(args, 0);
  // Both forms of naming a script are accepted: index 5 and FUNCTION_INDEX_SCRIPT_BASE + 5 mean
  // the same one.
  if (index >= FUNCTION_INDEX_SCRIPT_BASE) index -= FUNCTION_INDEX_SCRIPT_BASE;
  if (index < 0 || !Script_Get(index)) return;
  QZObjectBase* source = Code_GetFunctionObject(FUNCTION_INDEX_SCRIPT_BASE + index);
  QZObjectBase* prototype = self->m_prototype;
  // The marker means that the statics are already set up; copying again would overwrite what they
  // hold by now.
  if (!source || !prototype || HasMarker(prototype)) return;
  CopyStatics(prototype, source);
}

// Makes a plain object under the function's prototype, then runs the script with it as this. For
// something that is no method object, or has no script, the object is returned without a call.
void JS_ScriptFunctionConstruct(RValue& result, QZObjectBase* function, QZObjectBase* other, int argc,
                                RValue* args) {
  RValue_Release(&result);
  JS_NewObject(&result);
  QZObjectBase* object = result.obj;
  if (!JS_IsMethodObject(function)) return;
  auto* ref = static_cast<CScriptRef*>(function);
  const RValue* prototype = JS_Slot(ref, 0);
  // Slot 0 is read at each construction, so a replaced prototype affects later objects only. If it
  // holds no object, the new object has no prototype.
  object->m_prototype = prototype && RValue_Kind(prototype) == RVK_OBJECT ? prototype->obj : nullptr;
  if (object->m_prototype) GC_WriteBarrier(object, object->m_prototype);
  if (!ref->m_script) return;
  GCRootScope holder(object);
  // Receives the script's return value, which is discarded even when it is an object.
  ScopedRValue scratch;
  RValue_SetUndefined(scratch.value());
  JS_Call(object, other, scratch.value(), ref, argc, args);
}

// Turns a script into a function object that can be called, constructed and tested with
// instanceof. An unknown script leaves result as it was.
void F_JS_ScriptRef(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (argc < 1) return;
  int32_t id = Arg_GetInt32(args, 0);
  CScript* script = Script_Get(id >= FUNCTION_INDEX_SCRIPT_BASE ? id - FUNCTION_INDEX_SCRIPT_BASE : id);
  if (!script) return;
  RValue_Release(&result);
  ScriptRef_Create(&result);
  auto* function = static_cast<CScriptRef*>(result.obj);
  GCRootScope holder(function);
  function->m_prototype = g_FunctionPrototype;
  if (g_FunctionPrototype) GC_WriteBarrier(function, g_FunctionPrototype);
  function->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  function->m_className = "Function";
  JS_SetDefaultHooks(function);
  function->m_hasInstance = JS_FunctionHasInstance;
  function->m_construct = JS_ScriptFunctionConstruct;
  // Cleared first, so without a running frame the scope is an object value with a null pointer.
  function->m_scope.bits = 0;
  function->m_scope.flags = 0;
  function->m_scope.kind = RVK_OBJECT;
  // The closure keeps the locals of the frame that creates it, and the frame counts each such loan
  // in localsBorrowed.
  if (VMFrame* frame = g_VMFrame) {
    function->m_scope.obj = frame->locals;
    if (frame->locals) GC_WriteBarrier(function, frame->locals);
    ++frame->localsBorrowed;
  }
  function->m_script = script;
  CCode* code = script->GetCode();
  // The script's argument count, or 0 when it has no code.
  function->AddReal("length", code ? code->m_argumentCount : 0, 0);

  RValue made;
  made.obj = QZObjectBase::Alloc(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET, OBJECT_KIND_STRUCT, false);
  QZObjectBase* prototype = made.obj;
  // Keeps the prototype rooted until slot 0 of the function refers to it.
  GCRootScope prototypeHolder(prototype);
  prototype->m_prototype = g_ObjectPrototype;
  if (g_ObjectPrototype) GC_WriteBarrier(prototype, g_ObjectPrototype);
  prototype->m_className = "FunctionPrototype";
  // Function and prototype refer to each other from here on: "constructor" leads back, and slot 0
  // leads to what JS_ScriptFunctionConstruct gives new objects.
  prototype->AddObject("constructor", function, JS_FLAGS_MEMBER);
  JS_SetObjectSlot(function, 0, prototype, RVK_OBJECT, JS_FLAGS_MEMBER);
}

// The right-hand side comes first: for x instanceof F, args[0] is F and args[1] is x.
void F_JS_InstanceOf(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const RValue* constructor = Arg_OptValue(argc, args, 0);
  const RValue* value = Arg_OptValue(argc, args, 1);
  if (argc < 2 || IsUnset(value)) {
    JS_ThrowReferenceError("lhs of instanceof does not exist");
    return;
  }
  if (IsUnset(constructor)) {
    JS_ThrowReferenceError("rhs of instanceof does not exist");
    return;
  }
  // Set before the remaining checks, so a null constructor object answers false without an error.
  RValue_SetBool(&result, false);
  if (RValue_Kind(constructor) != RVK_OBJECT) {
    JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
    return;
  }
  if (!constructor->obj) return;
  CScriptRef* function = FunctionOf(constructor);
  if (!function) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
    return;
  }
  if (!function->m_hasInstance) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
    return;
  }
  // The hook has three answers: 1 for an instance, 2 for a left side that is no object, and
  // anything else leaves false.
  int answer = function->m_hasInstance(function, value);
  if (answer == 2)
    JS_ThrowTypeError("Left-hand side of instanceof is not an object");
  else if (answer == 1)
    RValue_SetBool(&result, true);
}
