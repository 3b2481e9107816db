// The type tests, typeof and instanceof, method values and weak references.
#include <cmath>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/ValueText.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Math_Groups.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/CWeakRef.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Table/Script_Main.h"

namespace {
constexpr int32_t kNoTargetId = -16;  // method(): an id that leaves the method unbound
constexpr int32_t kMatrixElements = 16;

uint32_t KindOf(int argc, RValue* args) { return RValue_Kind(Arg_OptValue(argc, args, 0)); }

void SetTest(RValue& result, bool yes) { RValue_SetReal(&result, yes ? 1 : 0); }

// Each kind makes its own function with the builtin signature, so the table at the end can name
// the simple tests directly.
template <uint32_t kind>
QZ_BUILTIN(IsKind) {
  SetTest(result, KindOf(argc, args) == kind);
}

QZObjectBase* ObjectOf(const RValue* v) { return RValue_Kind(v) == RVK_OBJECT ? v->obj : nullptr; }

CScriptRef* ScriptRefOf(const RValue* v) {
  QZObjectBase* o = ObjectOf(v);
  // The object's kind must be checked before the cast, which does no check itself; on another kind
  // of object the members read later would not be those of a CScriptRef. WeakRefOf follows the
  // same rule.
  return o && o->m_objectKind == OBJECT_KIND_SCRIPTREF ? static_cast<CScriptRef*>(o) : nullptr;
}

CWeakRef* WeakRefOf(const RValue* v) {
  QZObjectBase* o = ObjectOf(v);
  return o && o->m_objectKind == OBJECT_KIND_WEAKREF ? static_cast<CWeakRef*>(o) : nullptr;
}

bool IsCallable(const RValue* v) { return RValue_Kind(v) == RVK_OBJECT && JS_IsCallable(v); }

// Reads the argument as a number with run-time errors only recorded; both
// switches are as they were afterwards.
double ReadQuietly(int argc, RValue* args) {
  // Converting an argument may record an error. Putting the pending flag back as well drops a new
  // error, yet keeps one that was already waiting.
  bool suppressed = g_SuppressRuntimeErrors, pending = g_RuntimeErrorPending;
  g_SuppressRuntimeErrors = true;
  double d = Arg_OptReal(argc, args, 0);
  g_SuppressRuntimeErrors = suppressed;
  g_RuntimeErrorPending = pending;
  return d;
}

CompiledScriptFunction ScriptFunction(const CScript* script) {
  // Null means there is no compiled function, which F_method takes as the sign to run the script
  // as bytecode.
  return script && script->m_compiled ? CompiledFunction_AsScript(script->m_compiled->function) : nullptr;
}

// The shared prototype of method values, made on first use and rooted.
QZObjectBase* s_methodPrototype = nullptr;

RValue* MethodToString(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  RValue function;
  function.obj = self;
  function.flags = 0;
  function.kind = RVK_OBJECT;
  Code_FunctionToString(result, &function);
  return result;
}

QZObjectBase* MethodPrototype() {
  if (s_methodPrototype) return s_methodPrototype;
  QZObjectBase* prototype = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  prototype->m_className = "[[Method]]";
  // Rooted before the calls below create more objects, so that a collection in between can't take
  // the prototype while only this local refers to it.
  GC_AddRoot(prototype);
  ScopedRValue toString;
  Method_Create(toString.value(), MethodToString, nullptr);
  prototype->AddRValue("toString", toString.value(), RVF_WRITABLE | RVF_CONFIGURABLE);
  // Stored last, once the prototype has its toString, so the early return above hands out a
  // finished object.
  s_methodPrototype = prototype;
  return prototype;
}

// method()'s function argument as a script; null when it names none.
CScript* ScriptOfFunction(const RValue* function, bool* builtin, int32_t* builtinIndex) {
  *builtin = false;
  if (RValue_Kind(function) == RVK_OBJECT) {
    CScriptRef* ref = ScriptRefOf(function);
    if (!ref) return nullptr;
    // A reference to a bytecode script holds the script itself; otherwise the script is looked up
    // by its compiled function.
    if (ref->m_script) return ref->m_script;
    return ref->m_function ? Script_FindByFunction(ref->m_function) : nullptr;
  }
  int32_t f = RValue_ToInt32(function);
  if (f == -1) return nullptr;
  // The low 24 bits are the index and bit 0x1000000 is a flag. 0x1000005 thus means index 5, which
  // is tried as a builtin first; if there is no such builtin, the flag makes the answer null.
  int32_t i = f & 0xFFFFFF;
  if (i < g_BuiltinFunctions.count) {
    *builtin = true;
    *builtinIndex = i;
    return nullptr;
  }
  if (f & 0x1000000) return nullptr;
  // Indexes from FUNCTION_INDEX_SCRIPT_BASE up count through the script table, the reverse of what
  // Script_IndexOfMethod returns. Lower ones are code indexes.
  return i >= FUNCTION_INDEX_SCRIPT_BASE ? Script_Get(i - FUNCTION_INDEX_SCRIPT_BASE) : Script_FindByCodeIndex(i);
}

// A script's function object, made on first use and kept with the script.
QZObjectBase* StaticObjectOf(CScript* script) {
  if (!script->m_functionObject) {
    // An object that the script's code already has is preferred, so both share one; a new one,
    // named after the script, is made only when there is none.
    QZObjectBase* made = script->m_code ? CCode::GetFunctionObject(script->m_code) : nullptr;
    if (!made) {
      made = Code_NewFunctionObject();
      made->m_className = script->m_name;
    }
    script->m_functionObject = made;
  }
  // Done on every call, not just the first, so the code record refers to the same object as the
  // script even when that object was made earlier.
  if (script->m_code) script->m_code->m_functionObject = script->m_functionObject;
  return script->m_functionObject;
}

// The cast is unchecked: the caller must have seen OBJECT_KIND_INSTANCE, as F_method_get_self
// does.
int32_t InstanceIdOf(QZObjectBase* instance) { return static_cast<CInstance*>(instance)->id; }
}  // namespace

// Clears only the pointer; the next call to MethodPrototype then builds and roots a new prototype.
void Method_ResetPrototype() { s_methodPrototype = nullptr; }

int32_t Script_IndexOfMethod(const RValue* method) {
  CScriptRef* ref = ScriptRefOf(method);
  if (!ref) return -1;
  if (ref->m_nativeFunction) return Function_FindLastByFunction(ref->m_nativeFunction);
  // Without this, a null m_function would equal the null that ScriptFunction gives for a script
  // without compiled code, and the index of an unrelated script would be returned.
  if (!ref->m_function && !ref->m_script) return -1;
  // A bytecode script is its record, a compiled one its function.
  for (int i = Script_Count() - 1; i >= 0; --i) {
    CScript* script = Script_Get(i);
    // The table can have empty entries, which are passed over.
    if (!script) continue;
    if (ref->m_script ? script == ref->m_script : ScriptFunction(script) == ref->m_function)
      return FUNCTION_INDEX_SCRIPT_BASE + i;
  }
  return -1;
}

// --- type tests ---
namespace {
QZ_BUILTIN(F_is_numeric) {
  uint32_t kind = KindOf(argc, args);
  // A bool counts as numeric here although is_real answers no for it.
  SetTest(result, RValue_IsNumberKind(kind) || kind == RVK_BOOL);
}

QZ_BUILTIN(F_is_struct) {
  QZObjectBase* o = ObjectOf(Arg_OptValue(argc, args, 0));
  // Every object that is not an instance counts, so methods and weak references are structs here
  // too.
  SetTest(result, o && o->m_objectKind != OBJECT_KIND_INSTANCE);
}

QZ_BUILTIN(F_is_method) { SetTest(result, IsCallable(Arg_OptValue(argc, args, 0))); }

QZ_BUILTIN(F_is_matrix) {
  const RValue* v = Arg_OptValue(argc, args, 0);
  bool matrix = RValue_Kind(v) == RVK_VEC44;
  // An array passes only with exactly 16 elements, all of them numbers; the loop ends at the first
  // one that is not. The elements are looked at, not changed.
  if (RValue_Kind(v) == RVK_ARRAY && v->arr && v->arr->m_length == kMatrixElements) {
    matrix = true;
    for (int32_t i = 0; i < kMatrixElements && matrix; ++i)
      matrix = RValue_IsNumberKind(RValue_Kind(&v->arr->m_items[i]));
  }
  SetTest(result, matrix);
}

QZ_BUILTIN(F_is_nan) { SetTest(result, std::isnan(ReadQuietly(argc, args))); }

QZ_BUILTIN(F_is_infinity) { SetTest(result, std::isinf(ReadQuietly(argc, args))); }

QZ_BUILTIN(F_typeof) {
  const RValue* v = Arg_OptValue(argc, args, 0);
  if (RValue_Kind(v) == RVK_UNSET) {
    RuntimeError_Show("typeof : argument is unset");
    return;
  }
  RValue_SetString(&result, RValue_KindName(v));
}

QZ_BUILTIN(F_instanceof) {
  if (argc != 1) {
    RuntimeError_Show("too many arguments to instanceof");
    return;
  }
  QZObjectBase* o = ObjectOf(&args[0]);
  // For a value that is not an object, the result is left as the caller set it.
  if (!o) return;
  switch (o->m_objectKind) {
    case OBJECT_KIND_INSTANCE:
      RValue_SetString(&result, "instance");
      return;
    case OBJECT_KIND_ACCESSOR:
      RValue_SetString(&result, "accessor");
      return;
    case OBJECT_KIND_SCRIPTREF:
      RValue_SetString(&result, "function");
      return;
    case OBJECT_KIND_WEAKREF:
      RValue_SetString(&result, "weakref");
      return;
    case OBJECT_KIND_STRUCT:
      break;
    default:
      return;
  }
  const char* name = o->m_className;
  // A struct without a class name is either the global object, known by its address, or has no
  // name to report.
  if (!name) {
    RValue_SetString(&result, o == g_GlobalObject ? "global" : "<unknown>");
    return;
  }
  // Cuts the ten-character prefix and the character after it: "vrs_Script_Foo" gives "Foo". A name
  // that is just the prefix moves to its terminator, not past it. The struct test below looks at
  // the name after this cut.
  if (std::strncmp(name, "vrs_Script", 10) == 0) name += std::strlen(name) >= 11 ? 11 : std::strlen(name);
  RValue_SetString(&result, std::strncmp(name, "___struct___", 12) == 0 ? "struct" : name);
}

// --- methods ---
QZ_BUILTIN(F_method) {
  const RValue* target = Arg_OptValue(argc, args, 0);
  const RValue* function = Arg_OptValue(argc, args, 1);
  QZObjectBase* bound = nullptr;
  if (RValue_Kind(target) == RVK_OBJECT) {
    bound = target->obj;
  } else if (RValue_Kind(target) != RVK_UNDEFINED) {
    int32_t id = RValue_ToInt32(target);
    // self and other are passed along because the meaning of some ids depends on who is calling.
    bound = Instances_FirstOfTarget(id, self, other);
    // An id with no instance is an error, except kNoTargetId, which goes on with bound still null,
    // as an undefined target does.
    if (!bound && id != kNoTargetId) {
      RuntimeError_Show("Unable to find instance for id %d", id);
      return;
    }
  }
  // An object that is no script reference can't be turned into a method; the result stays as it
  // was.
  if (RValue_Kind(function) == RVK_OBJECT && !ScriptRefOf(function)) return;
  bool builtin = false;
  int32_t builtinIndex = -1;
  CScript* script = ScriptOfFunction(function, &builtin, &builtinIndex);
  // builtinIndex is valid only when builtin is true, since ScriptOfFunction writes it in that case
  // alone.
  if (builtin) {
    const BuiltinFunctionRecord& record = g_BuiltinFunctions.records[builtinIndex];
    RValue made;
    made.obj = JS_NewFunction(record.function, record.argumentCount, false);
    made.flags = 0;
    made.kind = RVK_OBJECT;
    RValue_Assign(&result, &made);
    return;
  }
  if (!script) return;
  // Both calls can create objects, so they come before the method value exists and is held only by
  // a local.
  QZObjectBase* prototype = MethodPrototype();
  QZObjectBase* staticObject = StaticObjectOf(script);
  RValue made;
  const CompiledScriptFunction compiled = ScriptFunction(script);
  // compiled is null for a bytecode script; the reference then has to get m_script below, or it
  // would name no code at all.
  Method_Create(&made, compiled, bound);
  auto* ref = static_cast<CScriptRef*>(made.obj);
  // A script without compiled code runs as bytecode: the method holds it.
  if (!compiled) ref->m_script = script;
  ref->m_className = "method";
  Object_SetPrototype(ref, prototype);
  ref->m_staticObject = staticObject;
  // The collector has to be told of a reference stored into an existing object, so this goes with
  // the assignment above it.
  GC_WriteBarrier(ref, staticObject);
  // Carries the script's constructor property over to the new reference, which is a separate
  // object with its own flags.
  if (script->IsConstructor()) ref->m_flags |= SCRIPTREF_FLAG_CONSTRUCTOR;
  RValue_Assign(&result, &made);
}

QZ_BUILTIN(F_method_get_index) {
  const RValue* m = Arg_OptValue(argc, args, 0);
  if (!IsCallable(m)) return;
  // A callable object that is not a script reference gives -1 here, while a value that can't be
  // called leaves the result alone.
  RValue_SetReal(&result, Script_IndexOfMethod(m));
}

QZ_BUILTIN(F_method_get_self) {
  const RValue* m = Arg_OptValue(argc, args, 0);
  CScriptRef* ref = IsCallable(m) ? ScriptRefOf(m) : nullptr;
  QZObjectBase* bound = ref ? ObjectOf(&ref->m_boundSelf) : nullptr;
  if (!bound) return;
  // A bound instance is reported by its id as a number, any other bound object as itself. An
  // unbound method has already returned without a result.
  if (bound->m_objectKind == OBJECT_KIND_INSTANCE)
    RValue_SetReal(&result, InstanceIdOf(bound));
  else
    RValue_Assign(&result, &ref->m_boundSelf);
}

// --- weak references ---
QZ_BUILTIN(F_weak_ref_create) {
  if (argc != 1) {
    RuntimeError_Show("incorrect number of arguments to weak_ref_create");
    return;
  }
  QZObjectBase* target = ObjectOf(&args[0]);
  if (!target) {
    RuntimeError_Show("invalid argument passed to weak_ref_create");
    return;
  }
  auto* ref = new CWeakRef();
  ref->SetTarget(target);
  // The link goes both ways: the reference knows its target, and the target knows the reference.
  // The alive tests rely on m_target being null once the target is gone.
  target->AddWeakRef(ref);
  RValue made;
  made.obj = ref;
  made.flags = 0;
  made.kind = RVK_OBJECT;
  RValue_Assign(&result, &made);
}

QZ_BUILTIN(F_weak_ref_alive) {
  if (argc != 1) {
    RuntimeError_Show("incorrect number of arguments to weak_ref_alive");
    return;
  }
  // A value that is not a weak reference leaves the result unset, which differs from the false
  // given for a dead target.
  if (CWeakRef* ref = WeakRefOf(&args[0])) RValue_SetBool(&result, ref->m_target != nullptr);
}

QZ_BUILTIN(F_weak_ref_any_alive) {
  if (argc < 1 || argc > 3) {
    RuntimeError_Show("incorrect number of arguments to weak_ref_any_alive");
    return;
  }
  if (RValue_Kind(&args[0]) != RVK_ARRAY) {
    RuntimeError_Show("first argument to weak_ref_any_alive is not an array");
    return;
  }
  RefDynamicArrayOfRValue* a = args[0].arr;
  if (!a || a->m_length <= 0 || !a->m_items) {
    RuntimeError_Show("array passed to weak_ref_any_alive is invalid");
    return;
  }
  // The arithmetic is in 64 bits, so offset + length can't overflow for any int32 arguments.
  int64_t total = a->m_length;
  int64_t offset = Arg_OptInt32(argc, args, 1);
  int64_t length = Arg_OptInt32(argc, args, 2, a->m_length);
  int64_t start = offset > 0 ? offset : 0;
  if (start >= total) return;
  // A negative offset uses up part of the length before element 0. With 5 elements, offset -1 and
  // length 3 examine elements 0 and 1; offset 3 and length 4 reach past the end and examine the
  // last two.
  int64_t examined = offset + length < total ? length + (offset < 0 ? offset : 0) : total - start;
  if (examined < 1) return;
  if (examined > total - start) examined = total - start;
  bool alive = false;
  for (int64_t i = start; i < start + examined; ++i) {
    CWeakRef* ref = WeakRefOf(&a->m_items[i]);
    if (!ref) return;
    // The loop doesn't stop at the first live target, because a later element that is no weak
    // reference must still end the call without a result.
    if (ref->m_target) alive = true;
  }
  RValue_SetBool(&result, alive);
}

const CBuiltinDef kTypes[] = {
    {"is_bool", IsKind<RVK_BOOL>, 1},
    {"is_real", IsKind<RVK_REAL>, 1},
    {"is_numeric", F_is_numeric, 1},
    {"is_string", IsKind<RVK_STRING>, 1},
    {"is_array", IsKind<RVK_ARRAY>, 1},
    {"is_undefined", IsKind<RVK_UNDEFINED>, 1},
    {"is_int32", IsKind<RVK_INT32>, 1},
    {"is_int64", IsKind<RVK_INT64>, 1},
    {"is_ptr", IsKind<RVK_PTR>, 1},
    {"is_vec3", IsKind<RVK_VEC3>, 1},
    {"is_vec4", IsKind<RVK_VEC4>, 1},
    {"is_matrix", F_is_matrix, 1},
    {"is_struct", F_is_struct, 1},
    {"method", F_method, 2},
    {"method_get_index", F_method_get_index, 1},
    {"method_get_self", F_method_get_self, 1},
    {"is_method", F_is_method, 1},
    {"is_nan", F_is_nan, 1},
    {"is_infinity", F_is_infinity, 1},
    {"typeof", F_typeof, 1},
    {"instanceof", F_instanceof, 1},
};
// weak_ref_any_alive is listed with -1 and checks for one to three arguments itself; offset and
// length may be left out.
const CBuiltinDef kWeakRefs[] = {
    {"weak_ref_create", F_weak_ref_create, 1},
    {"weak_ref_alive", F_weak_ref_alive, 1},
    {"weak_ref_any_alive", F_weak_ref_any_alive, -1},
};
}  // namespace

CBuiltinGroup MathBuiltins_Types() { return Function_MakeGroup(kTypes); }
CBuiltinGroup MathBuiltins_WeakRefs() { return Function_MakeGroup(kWeakRefs); }
