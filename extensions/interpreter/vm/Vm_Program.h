// A program over an array of sources (vrs_program): each source is parsed
// in order by its own builder, and what the builder found is registered
// (scripts, enums, macros, which later sources then see); the scripts are
// numbered. h_check then runs the semantic passes over every script.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_Map.h"

// How far construction goes: the sources parsed and registered, or the
// whole build (then the check, and after a check that passed the compiler:
// h_is_ready on success, else the compiler's error text, after a line
// feed when the program held one, and position).
enum class EProgramStage { Registered, Built };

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
  bool h_check();
  // Runs the pass on every script's body in order until one answers true;
  // with_stack gives the walk an ancestor stack. True when one did.
  bool h_seek(CSeekFunc func, bool with_stack = false);
  // Per script in order "#define NAME", a line feed and its instruction
  // listing; scripts joined by a line feed.
  std::string h_print() const;

  bool h_is_ready = false;
  std::optional<std::string> h_error_text;
  vrs_pos* h_error_pos = nullptr;
  std::vector<vrs_source*> h_sources;
  std::vector<vrs_script*> h_script_array;
  lyre_ds_string_map<vrs_script*> h_script_map;
  std::vector<vrs_enum*> h_enum_array;
  lyre_ds_string_map<vrs_enum*> h_enum_map;
  vrs_macro_map h_macro_map;

 private:
  // False (with the error recorded) when a script cannot be registered.
  bool RegisterScripts(const vrs_builder& builder, const std::string& main);
  void Build();
};
