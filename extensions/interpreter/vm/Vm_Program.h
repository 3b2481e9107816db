// A program over an array of sources (vrs_program), first form: each
// source is parsed in order by its own builder, and what the builder found
// is registered (scripts, enums, macros, which later sources then see);
// the scripts are numbered. No checking pass or compilation yet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_Map.h"

class vrs_program {
 public:
  explicit vrs_program(const std::vector<vrs_source*>& sources);
  vrs_program(const vrs_program&) = delete;
  vrs_program& operator=(const vrs_program&) = delete;

  // Records the error: the position's text, a blank, the text.
  void h_error(std::string_view text, vrs_pos* pos);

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
};
