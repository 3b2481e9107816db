class vrs_program;
// The program of that serial number while it is alive, else null.
vrs_program* vrs_program_find(double serial);

// A program over an array of sources (vrs_program): each source is parsed
// in order by its own builder, and what the builder found is registered
// (scripts, enums, macros, which later sources then see); the scripts are
// numbered. h_check then runs the semantic passes over every script.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

// How far construction goes: the sources parsed and registered, or the
// whole build (then the check, and after a check that passed the compiler:
// h_is_ready on success, else the compiler's error text, after a line
// feed when the program held one, and position).
enum class EProgramStage { Registered, Built };

// How a build ended: the check failed, the compiler failed, or the
// program is ready.
enum class EBuildEnd { CheckFailed, CompileFailed, Ready };

class CCompileAlong;

// The pass the check's walks run and the script they are in (the pass
// globals), for the length of a pass over one script or over all of them:
// both are cleared when it goes.
class CSeekPassScope {
 public:
  explicit CSeekPassScope(CSeekFunc func);
  ~CSeekPassScope();
  CSeekPassScope(const CSeekPassScope&) = delete;
  CSeekPassScope& operator=(const CSeekPassScope&) = delete;
};

class vrs_program {
 public:
  explicit vrs_program(const std::vector<vrs_source*>& sources, EProgramStage stage = EProgramStage::Registered);
  // A program whose check failed stays the one the check names until then.
  ~vrs_program();
  vrs_program(const vrs_program&) = delete;
  vrs_program& operator=(const vrs_program&) = delete;

  // Records the error: the position's text, a blank, the text; answers true.
  bool h_error(std::string_view text, vrs_pos* pos);
  // The semantic check: the twelve passes in order, stopping at the first
  // that answers true (the error is then recorded). True when one did.
  // Vm_Check.cpp runs them script by script; h_check_by_pass runs each
  // pass over every script in turn, as written, with the same outcome.
  bool h_check();
  bool h_check_by_pass();
  // The check, then the compiler over every script in order until one is
  // refused (the compiler's error then in its records): what a build does.
  // Each script is compiled right after its checks (Vm_Check.cpp).
  EBuildEnd h_check_and_compile();
  // Runs the pass on every script's body in order until one answers true;
  // with_stack gives the walk an ancestor stack. True when one did.
  bool h_seek(CSeekFunc func, bool with_stack = false);
  // Per script in order "#define NAME", a line feed and its instruction
  // listing; scripts joined by a line feed.
  std::string h_print() const;
  // The same text, handed over a script's header and listing at a time.
  void h_print_each(const std::function<void(std::string_view)>& out) const;
  // Runs the script of that name once on a new thread over a fresh local
  // array and the arguments (a copy unless copy is false; padded with
  // undefined to the script's count), with the program's callback and time
  // tag; the thread as its run left it, or null without such a script. It
  // does not ask h_is_ready.
  vrs_thread_ref h_call_v(std::string_view name, const CTessValue& args, bool copy = true);
  // The script of that name (null when there is none), for h_call_spare.
  const vrs_script* h_find_spare(std::string_view name);
  // The same for a name given as a value (its text as the map's key): the
  // script a string value's very characters found lately, else as above.
  const vrs_script* h_find_spare(const RValue& name);
  // As h_call_v of the script over a copy of the argc arguments in a spare
  // array and spare locals: when the script's list ends, both arrays are
  // spares for the next call, as a script call's arrays are.
  vrs_thread_ref h_call_spare(const vrs_script& script, int argc, RValue* const* args);
  // Releases the compiled code, scripts, maps and wait lists; the error,
  // sources, enum array, tag and identity stay. A second call does nothing.
  void h_destroy();
  bool h_is_destroyed() const { return m_destroyed; }
  // The value of a constant expression over numbers, strings, enum members
  // and the eleven arithmetic and bitwise operators, into h_eval_value;
  // false on success, true after the error was recorded by h_error.
  bool h_eval(const CEnumValue* node);

  bool h_is_ready = false;
  std::optional<std::string> h_error_text;
  vrs_pos* h_error_pos = nullptr;
  std::vector<vrs_source*> h_sources;
  std::vector<vrs_script*> h_script_array;
  lyre_ds_string_map<vrs_script*> h_script_map;
  std::vector<vrs_enum*> h_enum_array;
  lyre_ds_string_map<vrs_enum*> h_enum_map;
  vrs_macro_map h_macro_map;
  // The threads of this program that stopped in a wait; nothing resumes them.
  std::vector<vrs_thread_ref> h_wait_list;
  std::vector<vrs_thread_ref> h_wait_list_swap;
  std::function<void(vrs_thread&)> h_callback;  // given to every thread h_call_v starts
  CTessValue h_time_tag;
  CTessValue h_tag;         // the script the hot-reload hook runs
  CTessValue h_tess_ident;  // the identity literals find the program by
  CTessValue h_eval_value;
  double h_serial = 0;  // unique in the run; vrs_program_find's key

 private:
  bool m_destroyed = false;
  // The entry of h_script_map that h_find_spare found last (a function
  // literal's calls name the same script each time): a guess it checks.
  size_t m_spare_entry = 0;
  // The scripts the last few name strings found (function literals' calls
  // name a few scripts over and over), each string held so that its
  // characters are not another string's later; the map never changes
  // after the build, and a released program is not asked.
  struct CSpareName {
    CTessValue name;
    const vrs_script* script = nullptr;
  };
  static constexpr size_t kSpareNames = 4;
  CSpareName m_spare_names[kSpareNames];
  size_t m_spare_next = 0;

  // False (with the error recorded) when a script cannot be registered.
  bool RegisterScripts(const vrs_builder& builder, const std::string& main);
  void Build();
  bool CheckScriptByScript(CCompileAlong* compile);
  // Out of the live table and no longer the program being checked.
  void Forget();
};
