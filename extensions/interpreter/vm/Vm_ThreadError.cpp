// A thread's errors as text: the error recorded at an instruction, its
// message with the engine's frames, and the call sites of the scope chain.
#include <string_view>

#include "Files/Code/Array.h"
#include "Files/Object/QZObjectBase.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
constexpr std::string_view kVmFrame = "vrs_Script_vm_group_";
constexpr std::string_view kScriptFrame = "vrs_Script_";
constexpr std::string_view kObjectFrame = "vrs_Object_";

bool IsStruct(const RValue& v) {
  return RValue_Kind(&v) == RVK_OBJECT && v.obj && v.obj->m_objectKind != OBJECT_KIND_INSTANCE;
}

bool HasStructField(const RValue& object, const char* name) {
  return Tess_Truth(Tess_CallBuiltin("variable_struct_exists", {object, CTessValue::String(name).Get()}).Get());
}

CTessValue Field(const RValue& object, const char* name) {
  return Tess_CallBuiltin("variable_struct_get", {object, CTessValue::String(name).Get()});
}

// One frame of an engine stack trace: the interpreter's handlers as "vm:",
// compiled game scripts and object events as "game:", the rest as it is.
std::string FrameLine(const RValue& frame) {
  if (RValue_Kind(&frame) != RVK_STRING) return "\n called from " + Tess_ValueText(frame);
  std::string_view text = CTessValue(frame).Text();
  if (text.starts_with(kVmFrame)) return "\n called from vm:" + std::string(text.substr(kVmFrame.size()));
  if (text.starts_with(kScriptFrame) || text.starts_with(kObjectFrame))
    return "\n called from game:" + std::string(text.substr(kScriptFrame.size()));
  return "\n called from " + std::string(text);
}

// The message part: a struct with a stack trace gives its message and its
// frames, any other value its display text.
std::string MessagePart(const RValue& error) {
  if (!IsStruct(error) || !HasStructField(error, "stacktrace")) return vrs_std_Core_stringify(error);
  std::string text = HasStructField(error, "message") ? Tess_ValueText(Field(error, "message").Get())
                                                 : std::string("(error without a message?)");
  CTessValue trace = Field(error, "stacktrace");
  if (trace.Kind() == RVK_ARRAY && trace.Get().arr)
    for (int32_t i = 0; i < trace.Get().arr->m_length; ++i) text += FrameLine(trace.Get().arr->m_items[i]);
  return text;
}

std::string PosText(const vrs_pos* pos) { return pos ? pos->h_to_string() : std::string("undefined"); }

// The instruction a scope is at: the one before h_offset (a caller's call
// instruction, the running scope's current one), or the first; none
// past the list.
const vrs_pos* CallSite(const vrs_thread_scope& scope) {
  if (!scope.h_actions || scope.h_actions->empty()) return nullptr;
  const double offset = scope.h_offset;
  if (!(offset - 1 < double(scope.h_actions->size()))) return nullptr;  // past the list: no instruction
  const size_t at = offset > 0 ? static_cast<size_t>(offset - 1) : 0;
  const CEnumRef& action = (*scope.h_actions)[at];
  return action ? action->Position() : nullptr;
}

// The frame after q on the thread's own chain: none past a literal call's
// first frame, whose caller's frames are no part of that call's thread.
const vrs_thread_scope* OwnNext(const vrs_thread_scope* q) { return q->h_literal ? nullptr : q->h_next.get(); }
}  // namespace

std::string vrs_thread::h_stack_error(const vrs_pos* pos, const RValue& error) const {
  std::string text = "[error] " + MessagePart(error) + "\n called from " + PosText(pos);
  if (h_scope)
    for (const vrs_thread_scope* q = OwnNext(h_scope.get()); q; q = OwnNext(q))
      text += "\n called from " + PosText(CallSite(*q));
  return text;
}

std::string vrs_thread::h_stack_error(const vrs_pos* pos, const std::string& message) const {
  return h_stack_error(pos, CTessValue::String(message).Get());
}

bool vrs_thread::h_proc_error(const RValue& error, const CEnumValue* action) {
  vrs_pos* pos = action ? action->Position() : nullptr;
  h_error_text = h_stack_error(pos, error);
  h_error_pos = pos;
  h_status.SetFromHeld(Tess().vrs_thread_status_error);
  return false;
}

bool vrs_thread::h_proc_error(const std::string& message, const CEnumValue* action) {
  return h_proc_error(CTessValue::String(message).Get(), action);
}

CEnumValue* vrs_thread::h_proc_error2(const RValue& error, const CEnumValue* action) {
  h_proc_error(error, action);
  return Tess().vrs_thread_proc_result_error.get();
}

CEnumValue* vrs_thread::h_proc_error2(const std::string& message, const CEnumValue* action) {
  return h_proc_error2(CTessValue::String(message).Get(), action);
}

std::string vrs_thread::h_get_error_ptr() const { return h_error_pos ? h_error_pos->h_to_string() : "?"; }

CTessValue vrs_thread::h_get_callstack() const {
  int32_t count = 0;
  for (const vrs_thread_scope* q = h_scope.get(); q; q = OwnNext(q)) ++count;
  CTessValue sites = CTessValue::NewArray(count);
  int32_t i = 0;
  for (const vrs_thread_scope* q = h_scope.get(); q; q = OwnNext(q), ++i) {
    CTessValue text = CTessValue::String(PosText(CallSite(*q)));
    RValue_Assign(&sites.Get().arr->m_items[i], text.Ptr());
  }
  return sites;
}
