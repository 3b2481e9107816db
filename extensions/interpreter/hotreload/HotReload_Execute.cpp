#include "extensions/interpreter/hotreload/HotReload_Execute.h"

#include <string>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Object/QZObjectBase.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
constexpr const char* kExecuteMain = "execute_string";
constexpr const char* kSnippetMain = "snippet";
constexpr const char* kSnippetKey = "tess:snippet";

std::string CodeText(const RValue& code) {
  return RValue_Kind(&code) == RVK_STRING ? CTessValue(code).Text() : Tess_ValueText(code);
}

CTessValue AsValue(QZObjectBase* object) {
  if (!object) return CTessValue();
  RValue v = RValue_MakeReal(0);
  RValue_SetObject(&v, object);
  return CTessValue(v);
}

void SetCaller(QZObjectBase* self, QZObjectBase* other) {
  CTessState& state = Tess();
  state.tess_custom_self = AsValue(self);
  state.tess_custom_other = AsValue(other);
}

CTessValue Answer(bool done, const RValue& payload) {
  tess_global_set("tess_result", payload);
  return CTessValue::Bool(done);
}

CTessValue ArgumentArray(std::span<RValue* const> arguments) {
  CTessValue array = CTessValue::NewArray(static_cast<int32_t>(arguments.size()));
  for (size_t i = 0; i < arguments.size(); ++i)
    RValue_Assign(&array.Get().arr->m_items[i], arguments[i] ? arguments[i] : &g_UndefinedValue);
  return array;
}

// Runs the program's main script on a new thread and reports: done gives
// true and the result, anything else false and the thread's error text.
CTessValue RunAndReport(vrs_program& program, const char* main, std::span<RValue* const> arguments) {
  vrs_thread_ref thread = program.h_call_v(main, ArgumentArray(arguments), false);
  if (!thread) return Answer(false, CTessValue::String("(script missing)").Get());
  if (vrs_thread_status_is(thread->h_status, Tess().vrs_thread_status_done)) return Answer(true, thread->h_result.Get());
  const std::string& error = thread->h_error_text;
  return Answer(false, CTessValue::String(error.empty() ? "(unknown error)" : error).Get());
}

// A program over one source of this name and main script, owned.
vrs_program* BuildOne(const std::string& name, const std::string& code, const char* main) {
  std::unique_ptr<CTessOwnedProgram> owned = tess_program_prepare();
  vrs_source* source = nullptr;
  {
    CTessPoolScope scope(owned->pool);
    source = vrs_source::Make(name, code, main);
  }
  return tess_program_build(std::move(owned), {source});
}

// The live, undestroyed program a snippet names, or null.
vrs_program* SnippetProgram(const RValue& snippet) {
  if (RValue_Kind(&snippet) != RVK_OBJECT || !snippet.obj || snippet.obj->m_objectKind != OBJECT_KIND_STRUCT)
    return nullptr;
  CTessValue key = CTessValue::String(kSnippetKey);
  if (!Tess_Truth(Tess_CallBuiltin("variable_struct_exists", {snippet, key.Get()}).Get())) return nullptr;
  CTessValue serial = Tess_CallBuiltin("variable_struct_get", {snippet, key.Get()});
  vrs_program* program = serial.Kind() == RVK_REAL ? vrs_program_find(serial.Get().real) : nullptr;
  return program && tess_program_is_owned(program) && !program->h_is_destroyed() ? program : nullptr;
}
}  // namespace

CTessValue tess_execute_string(QZObjectBase* self, QZObjectBase* other, const RValue& code,
                               std::span<RValue* const> arguments) {
  CTessProgramLease program(BuildOne(kExecuteMain, CodeText(code), kExecuteMain));
  SetCaller(self, other);
  if (program->h_error_text) return Answer(false, CTessValue::String(*program->h_error_text).Get());
  return RunAndReport(*program.get(), kExecuteMain, arguments);
}

void tess_throw_error(const RValue& value) { Tess_ThrowValue(value); }

CTessValue tess_snippet_create(const RValue& code, const RValue& name) {
  const std::string source = RValue_Kind(&name) == RVK_UNDEFINED ? kSnippetMain : CodeText(name);
  CTessProgramLease program(BuildOne(source, CodeText(code), kSnippetMain));
  if (program->h_error_text) {
    tess_global_set("tess_result", CTessValue::String(*program->h_error_text).Get());
    return CTessValue();
  }
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue snippet;
  snippet.Adopt(made.value());
  Tess_CallBuiltin("variable_struct_set",
                   {snippet.Get(), CTessValue::String(kSnippetKey).Get(), RValue_MakeReal(program->h_serial)});
  program.Keep();
  return snippet;
}

CTessValue tess_snippet_call(QZObjectBase* self, QZObjectBase* other, const RValue& snippet,
                             std::span<RValue* const> arguments) {
  SetCaller(self, other);
  vrs_program* program = SnippetProgram(snippet);
  if (!program) return Answer(false, CTessValue::String("(script missing)").Get());
  return RunAndReport(*program, kSnippetMain, arguments);
}

void tess_snippet_destroy(const RValue& snippet) {
  vrs_program* program = SnippetProgram(snippet);
  if (!program) Tess_Throw("This snippet is already destroyed");
  tess_program_release(program);
}
