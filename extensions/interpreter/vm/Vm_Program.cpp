// Program construction up to the numbering of its scripts.
#include "extensions/interpreter/vm/Vm_Program.h"

#include <algorithm>

#include "Files/Code/RefCountedString.h"

#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_ActionPrint.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_Code.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
bool IsEmptyBlock(const CEnumValue* node) {
  if (!node || node->Index() != VRS_NODE_BLOCK) return false;
  const auto* list = EnumParam_If<CEnumListRef>(&node->Param(1));
  return list && *list && (*list)->items.empty();
}
}  // namespace

vrs_program* vrs_program_find(double serial) {
  if (!Tess_IsStarted()) return nullptr;
  CTessState& state = Tess();
  // Function literals find the same program call after call.
  if (state.vrs_program_found && state.vrs_program_found->h_serial == serial) return state.vrs_program_found;
  auto it = state.vrs_program_live.find(serial);
  if (it == state.vrs_program_live.end()) return nullptr;
  state.vrs_program_found = it->second;
  return it->second;
}

vrs_program::vrs_program(const std::vector<vrs_source*>& sources, EProgramStage stage) : h_sources(sources) {
  CTessState& state = Tess();
  h_serial = state.vrs_program_next_serial++;
  state.vrs_program_live[h_serial] = this;
  for (vrs_source* source : sources) {
    vrs_builder builder(this, &h_macro_map, source);
    if (builder.h_error_text) {
      if (!source->h_opt) {
        h_error_text = builder.h_error_text;
        h_error_pos = builder.h_error_pos;
        return;
      }
      h_error_text = h_error_text ? *h_error_text + "\n" + *builder.h_error_text : *builder.h_error_text;
      continue;
    }
    if (!RegisterScripts(builder, source->h_main)) return;
    for (vrs_enum* e : builder.h_enums) {
      h_enum_array.push_back(e);
      h_enum_map.Set(e->h_name, e);
    }
    for (size_t m = 0; m < builder.h_macro_names.size(); ++m)
      h_macro_map.Set(builder.h_macro_names[m], builder.h_macro_nodes[m]);
  }
  double offset = Tess().vrs_script_index_offset;
  for (size_t i = 0; i < h_script_array.size(); ++i)
    h_script_array[i]->h_index = CTessValue::Real(offset + static_cast<double>(i));
  if (stage != EProgramStage::Built) return;
  // A run-time error raised while the passes fold constants leaves the
  // construction: the program it leaves half made is no longer known.
  try {
    Build();
  } catch (...) {
    Forget();
    throw;
  }
}

void vrs_program::Build() {
  CTessState& state = Tess();
  EBuildEnd end = h_check_and_compile();
  if (end == EBuildEnd::CheckFailed) {
    state.vrs_program_seek_inst = nullptr;
    return;
  }
  if (end == EBuildEnd::Ready) {
    // Each script's compact form is made when it first runs (vm_code_of):
    // a program's scripts that never run cost no code.
    h_is_ready = true;
    return;
  }
  const std::string& text = state.vrs_compile_error_text.value_or("");
  h_error_text = h_error_text ? *h_error_text + "\n" + text : text;
  h_error_pos = state.vrs_compile_error_pos;
}

vrs_program::~vrs_program() { Forget(); }

void vrs_program::Forget() {
  if (!Tess_IsStarted()) return;
  if (Tess().vrs_program_seek_inst == this) Tess().vrs_program_seek_inst = nullptr;
  if (Tess().vrs_program_found == this) Tess().vrs_program_found = nullptr;
  Tess().vrs_program_live.erase(h_serial);
}

bool vrs_program::h_error(std::string_view text, vrs_pos* pos) {
  std::string message = pos ? pos->h_to_string() : std::string("undefined");
  message += " ";
  message += text;
  h_error_text = std::move(message);
  h_error_pos = pos;
  return true;
}

bool vrs_program::RegisterScripts(const vrs_builder& builder, const std::string& main) {
  for (vrs_script* script : builder.h_scripts) {
    vrs_script* const* held = h_script_map.Find(script->h_name);
    if (!held) {
      h_script_array.push_back(script);
      h_script_map.Set(script->h_name, script);
      continue;
    }
    if (script->h_name != main) {
      h_error("Script " + script->h_name + " is already defined at " + (*held)->h_pos->h_to_string(), script->h_pos);
      return false;
    }
    if (!IsEmptyBlock((*held)->h_node.get())) {
      h_error("Cannot override prefix-script \"" + main + "\" because it is not empty", script->h_pos);
      return false;
    }
    // The later script takes the last place; those after the replaced one move down.
    auto first = std::find_if(h_script_array.begin(), h_script_array.end(),
                              [&](const vrs_script* s) { return s->h_name == main; });
    if (first != h_script_array.end()) std::rotate(first, first + 1, h_script_array.end());
    h_script_array.back() = script;
    h_script_map.Set(main, script);
  }
  return true;
}

CSeekPassScope::CSeekPassScope(CSeekFunc func) { Tess().vrs_program_seek_func = func; }

CSeekPassScope::~CSeekPassScope() {
  CTessState& state = Tess();
  state.vrs_program_seek_func = nullptr;
  state.vrs_program_seek_script = nullptr;
}

bool vrs_program::h_seek(CSeekFunc func, bool with_stack) {
  CTessState& state = Tess();
  CSeekPassScope pass(func);
  std::optional<CSeekStack> stack;
  if (with_stack) stack.emplace();
  for (vrs_script* script : h_script_array) {
    state.vrs_program_seek_script = script;
    if (script->h_node && func(script->h_node.get(), stack ? &*stack : nullptr)) return true;
  }
  return false;
}

std::string vrs_program::h_print() const {
  std::string out;
  h_print_each([&](std::string_view piece) { out += piece; });
  return out;
}

void vrs_program::h_print_each(const std::function<void(std::string_view)>& out) const {
  for (size_t i = 0; i < h_script_array.size(); ++i) {
    const vrs_script* script = h_script_array[i];
    out((i > 0 ? "\n#define " : "#define ") + script->h_name + "\n");
    if (script->h_actions) out(vrs_action_list_print(*script->h_actions));
  }
}

vrs_thread_ref vrs_program::h_call_v(std::string_view name, const CTessValue& args, bool copy) {
  vrs_script* const* found = h_script_map.Find(name);
  if (!found) return nullptr;
  const vrs_script& script = **found;
  CTessValue locals = CTessValue::NewArray(static_cast<int32_t>(script.h_locals));
  CTessValue list = copy ? vrs_value_list_copy(args.Get()) : args;
  vrs_value_list_pad_to_size_with_null(list.Get(), static_cast<int32_t>(script.h_arguments));
  auto thread = vrs_thread_make(this, script.h_actions.get(), list, locals);
  thread->h_scope->h_code = vm_code_of(script);
  thread->h_callback = h_callback;
  thread->h_time_tag = h_time_tag;
  thread->h_exec();
  return thread;
}

const vrs_script* vrs_program::h_find_spare(std::string_view name) {
  vrs_script* const* found = h_script_map.FindFrom(name, &m_spare_entry);
  return found ? *found : nullptr;
}

const vrs_script* vrs_program::h_find_spare(const RValue& name) {
  if (RValue_Kind(&name) != RVK_STRING) return h_find_spare(Tess_ValueText(name));
  for (const CSpareName& spare : m_spare_names)
    if (spare.script && spare.name.Get().str == name.str) return spare.script;
  const vrs_script* script = h_find_spare(std::string_view(RValue_GetCString(&name)));
  if (!script) return nullptr;
  CSpareName& spare = m_spare_names[m_spare_next];
  m_spare_next = (m_spare_next + 1) % kSpareNames;
  spare.name.Set(name);
  spare.script = script;
  return script;
}

vrs_thread_ref vrs_program::h_call_spare(const vrs_script& script, int argc, RValue* const* args) {
  vrs_thread_ref thread = vrs_thread_take(this, script.h_actions.get());
  vm_group_call_fill_frame(*thread->h_scope, script, argc, args);
  thread->h_callback = h_callback;
  thread->h_time_tag = h_time_tag;
  thread->h_exec();
  return thread;
}

void vrs_program::h_destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  for (vrs_script* script : h_script_array) script->h_destroy();
  h_script_array.clear();
  for (CSpareName& spare : m_spare_names) spare = CSpareName();
  h_script_map.lyre_ds_basic_map_new();
  h_enum_map.lyre_ds_basic_map_new();
  h_macro_map.lyre_ds_basic_map_new();
  h_wait_list.clear();
  h_wait_list_swap.clear();
}
