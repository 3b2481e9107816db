// Function literals: a method value of the body routine bound to a context
// struct ("tess:self", the program's identity in "tess:context" or the
// program itself in "tess:program", the body's script in "tess:function");
// each call runs the body on a new thread of the program the context names.
// tess_method and tess_method_get_self rebind such values and read their self.
#include <string>
#include <string_view>

#include "Files/Code/Array.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_FieldCache.h"
#include "extensions/interpreter/vm/Vm_FuncLiteral.h"
#include "extensions/interpreter/vm/Vm_Handlers.h"
#include "extensions/interpreter/vm/Vm_Init.h"
#include "extensions/interpreter/vm/Vm_LiteralFrame.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
constexpr const char* kRebound =
    "It would appear that you've re-bound a Tesslet function to a different scope. Please use tess_method() rather "
    "than method() to do so.";

bool IsPlainStruct(const RValue& v) {
  return RValue_Kind(&v) == RVK_OBJECT && v.obj && v.obj->m_objectKind != OBJECT_KIND_INSTANCE &&
         v.obj->m_objectKind != OBJECT_KIND_SCRIPTREF;
}

// The keys of a context struct.
enum ELiteralKey { kSelfKey, kContextKey, kProgramKey, kFunctionKey };
constexpr const char* kKeyNames[] = {"tess:self", "tess:context", "tess:program", "tess:function"};

// The key as a string value, made once a state.
const RValue& Key(ELiteralKey key) {
  CTessValue& made = Tess().vm_group_call_literal_keys[key];
  if (made.IsUndefined()) made = CTessValue::String(kKeyNames[key]);
  return made.Get();
}

// The key's value as variable_struct_get finds it: a plain struct's own
// cell through the key's field cache, borrowed (it stays valid while the
// context is left as it is), else what the builtin answers, kept in *held.
const RValue& Read(const RValue& object, ELiteralKey key, CTessValue* held) {
  if (RValue_Kind(&object) != RVK_OBJECT) return g_UndefinedValue;
  CTessState& state = Tess();
  if (QZObjectBase* context = vm_field_struct(object)) {
    CVmFieldCache& cache = state.vm_group_call_literal_cells[key];
    const RValue* cell = vm_field_own_cell(context, state.vm_group_call_literal_keys[key].Get(), cache);
    if (cell && vm_field_readable(*cell)) return *cell;
    if (!cell && vm_field_no_id(cache)) return g_UndefinedValue;
  }
  *held = Tess_CallBuiltin("variable_struct_get", {object, Key(key)});
  return held->Get();
}

// The context's cells of the four keys as Read would find them in place,
// in one pass over its map while the keys' caches are current: its own
// readable cell at a cached place, or undefined for a key that no struct
// has (no variable id); null for the rest, which Read then finds.
struct CContextCells {
  const RValue* at[4] = {};
};
CContextCells CachedCells(const RValue& context) {
  CContextCells cells;
  QZObjectBase* object = vm_field_struct(context);
  const CVariableMap* map = object ? object->m_variableMap : nullptr;
  if (!map) return cells;
  const CTessState& state = Tess();
  for (int key = kSelfKey; key <= kFunctionKey; ++key) {
    const CVmFieldCache& cache = state.vm_group_call_literal_cells[key];
    if (cache.names != g_VariableNamesGeneration || cache.builtins != g_BuiltinFunctionsGeneration) continue;
    if (cache.id < 0) {
      cells.at[key] = &g_UndefinedValue;
      continue;
    }
    const RValue* cell = vm_field_cached_cell(*map, cache);
    if (cell && vm_field_readable(*cell)) cells.at[key] = cell;
  }
  return cells;
}

// Read, through the cells found in one pass first.
const RValue& ReadFrom(const CContextCells& cells, const RValue& object, ELiteralKey key, CTessValue* held) {
  return cells.at[key] ? *cells.at[key] : Read(object, key, held);
}

CTessValue Get(const RValue& object, ELiteralKey key) {
  CTessValue held;
  return CTessValue(Read(object, key, &held));
}

void Put(const RValue& object, ELiteralKey key, const RValue& value) {
  Tess_CallBuiltin("variable_struct_set", {object, Key(key), value});
}

bool Has(const RValue& object, ELiteralKey key) {
  return IsPlainStruct(object) && Tess_Truth(Tess_CallBuiltin("variable_struct_exists", {object, Key(key)}).Get());
}

// A value's text as the maps' key: a string's own characters.
std::string_view NameOf(const RValue& value, std::string& text) {
  if (RValue_Kind(&value) == RVK_STRING) return RValue_GetCString(&value);
  text = Tess_ValueText(value);
  return text;
}

RValue ObjectValue(QZObjectBase* object) {
  RValue v = RValue_MakeReal(0);
  if (object) {
    RValue_SetObject(&v, object);
  } else {
    RValue_SetUndefined(&v);
  }
  return v;
}

CTessValue BoundTo(QZObjectBase* self) {
  ScopedRValue made;
  RValue_SetUndefined(made.value());
  Method_Create(made.value(), vm_group_call_on_func_literal_lf, self);
  CTessValue out;
  out.Adopt(made.value());
  return out;
}

// The program the context names (null when none is alive), and the name
// its log line uses: the identity, or in the program form the function's
// name, which *function then names (read in place, as Read reads).
vrs_program* ProgramOf(const RValue& context, const CContextCells& cells, CTessValue* held, const RValue** function,
                       std::string* name) {
  const RValue& ident = ReadFrom(cells, context, kContextKey, &held[kContextKey]);
  if (RValue_Kind(&ident) != RVK_UNDEFINED) {
    std::string text;
    const std::string_view key = NameOf(ident, text);
    const CTessValue* cell = tess_tess_map_cell(key);
    if (!cell) Tess_Throw("Trying to call a nonexistent Tesslet program: " + std::string(key));
    vrs_program* program = tess_tess_map_program(*cell);
    if (!program || program->h_is_destroyed()) *name = key;
    return program;
  }
  const RValue& serial = ReadFrom(cells, context, kProgramKey, &held[kProgramKey]);
  if (RValue_Kind(&serial) != RVK_REAL) Tess_Throw(kRebound);
  *function = &ReadFrom(cells, context, kFunctionKey, &held[kFunctionKey]);
  vrs_program* program = vrs_program_find(serial.real);
  if (!program || program->h_is_destroyed()) {
    std::string text;
    *name = NameOf(**function, text);
  }
  return program;
}
}  // namespace

CEnumValue* vm_group_call_on_func_literal(vrs_thread* thread, CEnumValue* action) {
  vrs_thread_scope& scope = *thread->h_scope;
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue context(*made.value());
  RValue self = scope.h_inst.Peek(0);
  // An instance is held by its id only.
  if (RValue_Kind(&self) == RVK_OBJECT && self.obj && self.obj->m_objectKind == OBJECT_KIND_INSTANCE)
    self = RValue_MakeReal(static_cast<CInstance*>(self.obj)->id);
  Put(context.Get(), kSelfKey, self);
  vrs_program* program = scope.h_program;
  if (program && !program->h_tess_ident.IsUndefined()) {
    Put(context.Get(), kContextKey, program->h_tess_ident.Get());
  } else {
    Put(context.Get(), kProgramKey, program ? RValue_MakeReal(program->h_serial) : g_UndefinedValue);
  }
  Put(context.Get(), kFunctionKey, action->ValueAt(1));
  vrs_stack_push(scope.h_stack, BoundTo(context.Get().obj).Get());
  return Tess().vrs_thread_proc_result_ok.get();
}

namespace {
// A call default := value; left as it is when it holds that very object
// already (a loop's calls of one value give the same self and other).
void SetDefault(CTessValue& slot, const RValue& value) {
  const RValue& now = slot.Get();
  if (RValue_Kind(&value) == RVK_OBJECT && now.kind == value.kind && now.obj == value.obj) return;
  slot.Set(value);
}

// The steps of a call before its body runs: the program the context names
// (a released or broken one's line logged: null), the call defaults set
// (*self_value, the context's "tess:self" when null, and other), and the
// body's script in *program, null when the program has none.
const vrs_script* Prepare(const RValue& context, const RValue* self_value, QZObjectBase* other,
                          vrs_program** program) {
  const CContextCells cells = CachedCells(context);
  // The program form as the literal's instruction makes it, every cell in
  // place and the program alive: nothing to hold, nothing to log.
  const RValue* const* at = cells.at;
  if (at[kContextKey] && RValue_Kind(at[kContextKey]) == RVK_UNDEFINED && at[kProgramKey] &&
      RValue_Kind(at[kProgramKey]) == RVK_REAL && at[kFunctionKey] && (self_value || at[kSelfKey])) {
    vrs_program* found = vrs_program_find(at[kProgramKey]->real);
    if (found && !found->h_is_destroyed()) {
      CTessState& state = Tess();
      SetDefault(state.tess_custom_self, self_value ? *self_value : *at[kSelfKey]);
      SetDefault(state.tess_custom_other, ObjectValue(other));
      *program = found;
      return found->h_find_spare(*at[kFunctionKey]);
    }
  }
  // What the builtin answers for keys that are not read in place.
  CTessValue held[4];
  const RValue* function = nullptr;
  std::string name;
  *program = ProgramOf(context, cells, held, &function, &name);
  // A released program keeps no code to run.
  if (!*program || (*program)->h_is_destroyed()) {
    tess_log("Trying to call a broken Tesslet program " + name + ", returning undefined", RValue_MakeReal(2));
    return nullptr;
  }
  CTessState& state = Tess();
  SetDefault(state.tess_custom_self, self_value ? *self_value : ReadFrom(cells, context, kSelfKey, &held[kSelfKey]));
  SetDefault(state.tess_custom_other, ObjectValue(other));
  if (!function) function = &ReadFrom(cells, context, kFunctionKey, &held[kFunctionKey]);
  return (*program)->h_find_spare(*function);
}

// The body run on a thread of its own into *result: its result when it
// is done, undefined when it failed (logged) or waits.
void RunOnThread(vrs_program& program, const vrs_script& script, int argc, RValue** args, RValue* result) {
  CTessState& state = Tess();
  // The arguments in a spare array, which the call gives back when it ends.
  vrs_thread_ref thread = program.h_call_spare(script, argc, args);
  if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_done)) {
    RValue_Assign(result, thread->h_result.Ptr());
  } else if (vrs_thread_status_is(thread->h_status, state.vrs_thread_status_error)) {
    tess_log("Runtime error: " + thread->h_get_error(), RValue_MakeReal(2));
  }
  vrs_thread_keep(std::move(thread));
}

// The body the context names, run with *self_value (the context's
// "tess:self" when null) as the call's self and other as its other.
RValue* RunLiteral(const RValue& context, const RValue* self_value, QZObjectBase* other, RValue* result, int argc,
                   RValue** args) {
  RValue_SetUndefined(result);
  vrs_program* program = nullptr;
  if (const vrs_script* script = Prepare(context, self_value, other, &program))
    RunOnThread(*program, *script, argc, args, result);
  return result;
}
}  // namespace

CEnumValue* vm_group_call_literal_call(vrs_thread& thread, const CVmLiteralCallee& callee, int32_t n, int32_t below) {
  vrs_stack& stack = thread.h_scope->h_stack;
  const int32_t first = stack.Depth() - n + 1;
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  try {
    vrs_program* program = nullptr;
    const vrs_script* script = Prepare(ObjectValue(callee.context), nullptr, callee.other, &program);
    if (script && vm_group_call_literal_inline(thread, *program))
      return vm_group_call_literal_enter(thread, *program, *script, n, below);
    // The arguments where they lie: the body's frame copies them.
    RValue* args[VM_CALL_ARGUMENT_LIMIT];
    for (int32_t i = 0; i < n; ++i) args[i] = &stack.Slot(first + i);
    if (script) RunOnThread(*program, *script, n, args, out.value());
  } catch (...) {
    vrs_stack_discard_multi(stack, n + below);
    throw;
  }
  vrs_stack_discard_multi(stack, n + below);
  return vm_group_call_literal_finish(thread, out.value());
}

RValue* vm_group_call_on_func_literal_lf(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  return RunLiteral(ObjectValue(self), nullptr, other, result, argc, args);
}

bool vm_group_call_literal_construct(const RValue& func, const RValue& made, QZObjectBase* other, int argc,
                                     RValue** args, RValue* result) {
  if (RValue_Kind(&func) != RVK_OBJECT || !func.obj || func.obj->m_objectKind != OBJECT_KIND_SCRIPTREF) return false;
  const auto* ref = static_cast<const CScriptRef*>(func.obj);
  if (ref->m_function != vm_group_call_on_func_literal_lf || (ref->m_callFlags & JS_CALL_FLAG_BOUND_ARGUMENTS))
    return false;
  // A context struct as a literal's instruction or a rebinding made it: its
  // own "tess:self" a plain cell.
  QZObjectBase* context = ref->BoundSelf();
  CTessState& state = Tess();
  const RValue* cell = context && context->m_objectKind == OBJECT_KIND_STRUCT && context != g_GlobalObject &&
                               !context->m_slots
                           ? vm_field_own_cell(context, Key(kSelfKey), state.vm_group_call_literal_cells[kSelfKey])
                           : nullptr;
  if (!cell || !vm_field_readable(*cell)) return false;
  RunLiteral(ObjectValue(context), &made, other, result, argc, args);
  return true;
}

CTessValue vm_group_call_literal_rebound(const RValue& func, const RValue& self) {
  CTessValue bound = Tess_CallBuiltin("method_get_self", {func});
  if (!vm_group_call_is_method(func) || !Has(bound.Get(), kSelfKey)) return CTessValue();
  CTessValue copy = lyre__dynamic_access_dynamic_access_impl__copy(bound.Get());
  Put(copy.Get(), kSelfKey, self);
  // The engine's method cannot bind the literals' body (no script record
  // has it), so that one is bound here; any other function keeps its own.
  if (static_cast<const CScriptRef*>(func.obj)->m_function != vm_group_call_on_func_literal_lf)
    return Tess_CallBuiltin("method", {copy.Get(), func});
  return BoundTo(copy.Get().obj);
}

CTessValue tess_method(const RValue& self, const RValue& func) {
  CTessValue literal = vm_group_call_literal_rebound(func, self);
  if (!literal.IsUndefined()) return literal;
  return Tess_CallBuiltin("method", {self, func});
}

CTessValue tess_method_get_self(const RValue& func) {
  CTessValue bound = Tess_CallBuiltin("method_get_self", {func});
  if (Has(bound.Get(), kSelfKey)) return Get(bound.Get(), kSelfKey);
  return bound;
}
