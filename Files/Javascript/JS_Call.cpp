// Calls of function objects, and the getter and setter halves of accessors.
#include "Files/Javascript/JS_Call.h"

#include "Files/Code/Code_Entry.h"
#include "Files/Code/RValue.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Arguments.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Class.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int32_t kCodeWantsArguments = 1;  // the code entry asks for an Arguments object
constexpr int32_t kCodeKeepsLocals = 2;     // the locals object outlives the call

int Status() { return g_VMUnwinding ? JS_CALL_UNWINDING : JS_CALL_DONE; }

// The values a call sees: the caller's, or, when the function declares
// more, a fresh array with undefined values after the given ones.
class CCallArguments {
 public:
  CCallArguments(int argc, RValue* args, int declared) : m_argc(argc), m_args(args) {
    if (declared <= argc) return;
    m_owned = static_cast<RValue*>(QZ_ALLOC_NOZERO(sizeof(RValue) * static_cast<size_t>(declared)));
    for (int i = 0; i < argc; ++i) m_owned[i] = args[i];  // bitwise: the caller keeps the references
    for (int i = argc; i < declared; ++i) m_owned[i] = g_UndefinedValue;
    m_args = m_owned;
    m_argc = declared;
  }
  ~CCallArguments() { QZ_FREE(m_owned); }
  CCallArguments(const CCallArguments&) = delete;
  CCallArguments& operator=(const CCallArguments&) = delete;
  int Count() const { return m_argc; }
  RValue* Values() const { return m_args; }

 private:
  int m_argc;
  RValue* m_args;
  RValue* m_owned = nullptr;
};

// Runs a bytecode function: its locals object, the Arguments object when
// the code asks for one, the run bracketed for the profiler, and the
// locals freed unless the code's flags keep them: a call keeps them for
// code that asks for an Arguments object as well, an accessor half only
// for code that keeps them.
void CallBytecode(CScriptRef* function, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                  RValue* args, bool extendToLength, int32_t keepsLocals) {
  CCode* code = function->m_script->GetCode();
  const int32_t codeFlags = code ? code->m_flags : 0;
  QZObjectBase* locals = Locals_Create(code ? code->m_localsCount : 0);
  GCRootScope keepLocals(locals);
  if (RValue_Kind(&function->m_scope) == RVK_OBJECT && function->m_scope.obj)
    Locals_SetParentScope(locals, function->m_scope.obj);
  CCallArguments values(argc, args, extendToLength ? JS_FunctionDeclaredLength(function) : 0);
  ScopedRValue arguments;
  if (codeFlags & kCodeWantsArguments)
    JS_CreateArgumentsObject(arguments.value(), function, values.Count(), values.Values(), false);
  QZObjectBase* argumentsObject = RValue_Kind(arguments.value()) == RVK_OBJECT ? arguments->obj : nullptr;
  GCRootScope keepArguments(argumentsObject);
  {
    QZ_PROFILE(PROFILE_CODE, code ? code->m_codeIndex : -1);
    VM_ExecScript(code, self, other, result, locals, values.Count(), values.Values(), argumentsObject);
  }
  if (!(codeFlags & keepsLocals)) {
    GC_RemoveFromGenerations(locals);
    GC_FreeObjectNow(locals, false);
  }
}

void CallCompiled(CompiledScriptFunction function, QZObjectBase* self, QZObjectBase* other, RValue* result,
                  int argc, RValue* args) {
  constexpr int kInline = 16;
  RValue* inlinePointers[kInline];
  RValue** pointers = argc <= kInline ? inlinePointers
                                      : static_cast<RValue**>(QZ_ALLOC_NOZERO(sizeof(RValue*) * size_t(argc)));
  for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
  struct Release {
    RValue** block;
    RValue** keep;
    ~Release() {
      if (block != keep) QZ_FREE(block);
    }
  } release{pointers, inlinePointers};
  function(self, other, result, argc, pointers);
}

// The function object held by an accessor half, or null.
CScriptRef* HalfFunction(const RValue* accessor, int half) {
  const RValue* cell = JS_Slot(accessor->obj, half);
  if (!cell) return nullptr;
  uint32_t kind = RValue_Kind(cell);
  if ((kind != RVK_ACCESSOR && kind != RVK_OBJECT) || !cell->obj) return nullptr;
  return cell->obj->m_objectKind == OBJECT_KIND_SCRIPTREF ? static_cast<CScriptRef*>(cell->obj) : nullptr;
}

// Runs one half with self as this and the values given.
void CallHalf(CScriptRef* function, QZObjectBase* self, RValue* result, int argc, RValue* args) {
  GCRootScope keep(self);
  if (function->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS) {
    JS_Call(self, self, result, function, argc, args);  // the bound this and arguments
    return;
  }
  if (function->m_script) {
    CallBytecode(function, self, self, result, argc, args, false, kCodeKeepsLocals);
  } else if (function->m_nativeFunction) {
    function->m_nativeFunction(*result, self, self, argc, args);
  } else if (function->m_function) {
    CallCompiled(function->m_function, self, self, result, argc, args);
  } else if (JSNativeAccessor accessor = JS_FunctionNativeAccessor(function, self)) {
    // Global-style variables do not read their self.
    CInstance* instance = self->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
    accessor(instance, 0, argc > 0 ? args : result);
  }
}

bool IsAccessorObject(const RValue* value) {
  return RValue_Kind(value) == RVK_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_ACCESSOR;
}

}  // namespace

namespace {

// The call proper, once bound arguments are in front of the others.
void CallFunction(QZObjectBase* self, QZObjectBase* other, RValue* result, CScriptRef* function, int argc,
                  RValue* args) {
  if (function->m_script) {
    CallBytecode(function, self, other, result, argc, args, true, kCodeWantsArguments | kCodeKeepsLocals);
  } else if (function->m_nativeFunction) {
    GCRootScope keep(self);
    function->m_nativeFunction(*result, self, other, argc, args);
  } else if (function->m_function) {
    GCRootScope keep(self);
    CallCompiled(function->m_function, self, other, result, argc, args);
  }
}

// The elements of a bound function's "[[BoundArgs]]" followed by the
// call's own arguments (bitwise: the Array and the caller keep the references).
void CallWithBoundArguments(QZObjectBase* self, QZObjectBase* other, RValue* result, CScriptRef* function, int argc,
                            RValue* args) {
  const RValue* member = Struct_FindMember(function, JS_BOUND_ARGUMENTS_MEMBER);
  QZObjectBase* store = member && RValue_Kind(member) == RVK_OBJECT ? JS_ArrayStore(member->obj) : nullptr;
  const int bound = store && store->m_slots ? int(store->m_slotCount) : 0;
  if (bound == 0) return CallFunction(self, other, result, function, argc, args);
  GCRootScope keep(function);
  const int total = bound + argc;
  auto* values = static_cast<RValue*>(QZ_ALLOC_NOZERO(sizeof(RValue) * size_t(total)));
  struct Free {
    RValue* block;
    ~Free() { QZ_FREE(block); }
  } release{values};
  for (int i = 0; i < bound; ++i)
    values[i] = RValue_Kind(&store->m_slots[i]) == RVK_UNSET ? g_UndefinedValue : store->m_slots[i];
  for (int i = 0; i < argc; ++i) values[bound + i] = args[i];
  CallFunction(self, other, result, function, total, values);
}

}  // namespace

int JS_Call(QZObjectBase* self, QZObjectBase* other, RValue* result, CScriptRef* function, int argc, RValue* args) {
  if (QZObjectBase* bound = function->BoundSelf()) self = bound;
  if (argc < 0 || !args) argc = 0;
  if (function->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS)
    CallWithBoundArguments(self, other, result, function, argc, args);
  else
    CallFunction(self, other, result, function, argc, args);
  return Status();
}

int JS_CallMethodValue(QZObjectBase* self, RValue* result, const RValue* callee, int argc, RValue* args) {
  if (RValue_Kind(callee) != RVK_OBJECT || !callee->obj || callee->obj->m_objectKind != OBJECT_KIND_SCRIPTREF)
    return JS_CALL_NOT_A_FUNCTION;
  RValue_SetUndefined(result);
  return JS_Call(self, self, result, static_cast<CScriptRef*>(callee->obj), argc, args);
}

void JS_CallGetter(QZObjectBase* self, RValue* out, const RValue* accessor) {
  if (!IsAccessorObject(accessor)) return;
  RValue_SetUndefined(out);
  if (CScriptRef* getter = HalfFunction(accessor, 0)) CallHalf(getter, self, out, 0, nullptr);
}

void JS_CallSetter(QZObjectBase* self, const RValue* value, const RValue* accessor) {
  if (!IsAccessorObject(accessor)) return;
  CScriptRef* setter = HalfFunction(accessor, 1);
  if (!setter) return;
  RValue argument = *value;  // borrowed: the setter stores its own copy
  ScopedRValue scratch;
  RValue_SetUndefined(scratch.value());
  CallHalf(setter, self, scratch.value(), 1, &argument);
}
