// The hook reloadable code opens with (Tesslet_call): tess_call and its
// three siblings find the reloaded version of their caller and run it with
// the caller's self and other; tess_proc_call_origin matches a caller's
// call-stack text against the identities under which versions are kept,
// tess_proc_call_impl runs one. While the client holds no server id the
// hook reads one global, stores one and answers false: that is every
// hooked script's cost in a normal run.
#include <cstring>
#include <string>
#include <utility>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/client/Client_Hook.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
constexpr const char* kScriptPrefix = "vrs_Script_";
constexpr size_t kScriptPrefixLength = 11;

// A global the hook reads or writes on every call: its variable id is
// kept, and checked against its name, since ids change only when the
// runner starts again.
class CHookGlobal {
 public:
  explicit constexpr CHookGlobal(const char* name) : m_name(name) {}
  int Id() {
    if (m_id < 0 || std::strcmp(Code_Variable_GetName(nullptr, 0, m_id), m_name) != 0)
      m_id = Code_Variable_GetId(nullptr, m_name);
    return m_id;
  }

 private:
  const char* m_name;
  int m_id = -1;
};

CHookGlobal s_serverId("tess_request_guid");
CHookGlobal s_name("tess_name");

// Whether the global holds a value (not undefined, never set).
bool Holds(CHookGlobal& global) {
  RValue value = RValue_MakeUnset();
  const bool found =
      g_GlobalObject && Variable_GetFromObject(g_GlobalObject, global.Id(), ARRAY_INDEX_NONE, &value, false, false);
  const bool holds = found && RValue_Kind(&value) != RVK_UNDEFINED && RValue_Kind(&value) != RVK_UNSET;
  RValue_Release(&value);
  return holds;
}

// The hook's one read while disconnected.
bool Connected() { return Holds(s_serverId); }

// And its one store.
void ClearName() {
  if (!g_GlobalObject) return;
  RValue undefined = RValue_MakeUnset();
  RValue_SetUndefined(&undefined);
  Variable_SetOnObject(g_GlobalObject, s_name.Id(), ARRAY_INDEX_NONE, &undefined);
}

// tess_name when set (it is then used up), else the call-stack text of the
// hook's caller: the record under the hook's own.
std::string CallerKey() {
  CTessValue name = tess_global("tess_name");
  if (!name.IsUndefined()) {
    ClearName();
    return vrs_std_Core_stringify(name.Get());
  }
  const CallStackRecord* caller = g_CallStackHead ? g_CallStackHead->previous : nullptr;
  if (!caller) return std::string();
  char* text = CallStack_RecordText(caller);
  std::string key = text;
  QZ_FREE(text);
  return key;
}

CTessValue Lookup(const std::string& key) {
  const CTessValue* cell = Tess().tess_tess_map.Find(key);
  return cell ? *cell : CTessValue();
}

bool HasScriptPrefix(const std::string& text) { return text.compare(0, kScriptPrefixLength, kScriptPrefix) == 0; }

CTessValue Origin(const std::string& key) {
  CTessValue cell;
  const size_t colon = key.find(':');
  if (colon == std::string::npos) {
    // The hook has tried the key itself already.
    if (HasScriptPrefix(key)) cell = Lookup(key.substr(kScriptPrefixLength));
  } else {
    const std::string head = key.substr(0, colon);
    cell = Lookup(head);
    if (cell.IsUndefined() && HasScriptPrefix(head)) cell = Lookup(head.substr(kScriptPrefixLength));
  }
  // Later calls from the same place find it at once.
  if (!cell.IsUndefined()) Tess().tess_tess_map.Set(key, cell);
  return cell;
}

// The sink runs with the hooked code's self and other, as any caller's.
void LogError(CCompiledFrame& frame, const std::string& text) {
  tess_log(text, RValue_MakeReal(2), frame.Self(), frame.Other());
}

bool IsStatus(const CTessValue& status, const CTessValue& expected) {
  return status.Kind() == RVK_ARRAY && expected.Kind() == RVK_ARRAY && status.Get().arr == expected.Get().arr;
}

// The caller's arguments, from the first up to count.
CTessValue ArgumentArray(int count, RValue** args) {
  CTessValue array = CTessValue::NewArray(count);
  for (int i = count - 1; i >= 0; --i) RValue_Assign(&array.Get().arr->m_items[i], args[i]);
  return array;
}

CTessValue CopyOfArray(const RValue& value) {
  return RValue_Kind(&value) == RVK_ARRAY ? vrs_value_list_copy(value) : CTessValue::NewArray();
}

// What every member does after its own first step.
RValue* Divert(CCompiledFrame& frame, int count, RValue** args, const RValue& fallback, bool ext, const RValue& list) {
  if (!Connected()) {
    ClearName();
    RValue_SetBool(&frame.Result(), false);
    return frame.Return();
  }
  const std::string key = CallerKey();
  CTessValue cell = Lookup(key);
  if (cell.IsUndefined()) cell = Origin(key);
  if (cell.IsUndefined()) return frame.Return(Guard_LocalBool(false));
  CTessValue arguments = ext ? CopyOfArray(list) : ArgumentArray(count, args);
  return frame.Return(Guard_LocalBool(Client_RunVersion(frame, cell.Get(), arguments.Get(), fallback)));
}

const RValue& ArgAt(int argc, RValue** args, int i) { return i >= 0 && i < argc ? *args[i] : g_UndefinedValue; }
}  // namespace

bool Client_RunVersion(CCompiledFrame& frame, const RValue& cell, const RValue& arguments, const RValue& fallback) {
  vrs_program* program = tess_tess_map_program(CTessValue(cell));
  if (!program) return false;
  CTessState& state = Tess();
  state.tess_custom_self.Set(Guard_LocalObject(frame.Self()));
  state.tess_custom_other.Set(Guard_LocalObject(frame.Other()));
  const CTessValue tag = program->h_tag;
  vrs_thread_ref thread =
      tag.IsString() ? program->h_call_v(tag.Text(), CTessValue(arguments), false) : vrs_thread_ref();
  if (!thread) {
    tess_global_set("tess_result", fallback);
    LogError(frame, "`" + vrs_std_Core_stringify(tag.Get()) + "` is missing from the tess program for some reason (?)");
    return false;
  }
  if (IsStatus(thread->h_status, state.vrs_thread_status_done)) {
    tess_global_set("tess_result", thread->h_result.Get());
    return true;
  }
  if (IsStatus(thread->h_status, state.vrs_thread_status_error)) {
    tess_global_set("tess_result", fallback);
    LogError(frame, "Runtime error: " + thread->h_get_error());
    return true;
  }
  // A thread that waits stays with its program; the caller's body runs.
  return false;
}

RValue* vrs_Script_tess_call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_call", self, other, result, argc, args);
  return Divert(frame, argc, args, g_UndefinedValue, false, g_UndefinedValue);
}

RValue* vrs_Script_tess_defcall(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_defcall", self, other, result, argc, args);
  // Called with nothing at all: nothing handed on, an undefined default.
  const int count = argc > 0 ? argc - 1 : 0;
  return Divert(frame, count, args, ArgAt(argc, args, count), false, g_UndefinedValue);
}

RValue* vrs_Script_tess_call_ext(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_call_ext", self, other, result, argc, args);
  return Divert(frame, 0, args, g_UndefinedValue, true, ArgAt(argc, args, 0));
}

RValue* vrs_Script_tess_defcall_ext(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                    RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_defcall_ext", self, other, result, argc, args);
  return Divert(frame, 0, args, ArgAt(argc, args, 1), true, ArgAt(argc, args, 0));
}

RValue* vrs_Script_tess_proc_call_origin(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_proc_call_origin", self, other, result, argc, args);
  return frame.Return(Origin(vrs_std_Core_stringify(frame.Arg(0))).Get());
}

RValue* vrs_Script_tess_proc_call_impl(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                       RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_proc_call_impl", self, other, result, argc, args);
  CTessValue arguments = RValue_Kind(&frame.Arg(1)) == RVK_ARRAY ? CTessValue(frame.Arg(1)) : CTessValue::NewArray();
  return frame.Return(Guard_LocalBool(Client_RunVersion(frame, frame.Arg(0), arguments.Get(), frame.Arg(2))));
}

RValue* vrs_GlobalScript_Tesslet_call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                      RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_Tesslet_call", self, other, result, argc, args);
  static constexpr std::pair<const char*, CompiledScriptFunction> kFunctions[] = {
      {"tess_proc_call_origin", vrs_Script_tess_proc_call_origin},
      {"tess_proc_call_impl", vrs_Script_tess_proc_call_impl},
      {"tess_call", vrs_Script_tess_call},
      {"tess_defcall", vrs_Script_tess_defcall},
      {"tess_call_ext", vrs_Script_tess_call_ext},
      {"tess_defcall_ext", vrs_Script_tess_defcall_ext}};
  for (const auto& [name, function] : kFunctions) {
    CLocal value;
    RValue_SetUndefined(value.get());
    Method_Create(value.get(), function, nullptr);
    tess_global_set(name, value);
  }
  return frame.Return();
}
