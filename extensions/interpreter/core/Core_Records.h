// The records every stage of the interpreter shares: a source text
// (vrs_source), a position in one (vrs_pos, possibly a chain leading from
// where copied code is used to where it is written) and a parsed script
// (vrs_script). All are made in the current pool (Support_Pool.h).
//
// Also here: re-basing a copied subtree's positions onto the place where
// the copy is used.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_EnumTree.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/support/Support_Pool.h"

class vrs_pos;

class vrs_source : public CTessRecord {
 public:
  // main: the main script's name, derived from the name when not given.
  static vrs_source* Make(std::string_view name, std::string_view code,
                          std::optional<std::string_view> main = std::nullopt, bool opt = false);
  // The source of a number (h_number) while it lives, else null.
  static vrs_source* OfNumber(uint32_t number);
  vrs_source() = default;
  ~vrs_source() override;
  const char* ClassName() const override { return "vrs_source"; }
  void AppendText(std::string& out) const override { out += h_to_string(); }

  // The end position: stored by the tokenizer, else made (in the current
  // pool) at row (line feeds + 2), column 1 on the first call.
  vrs_pos* h_get_eof();
  // VrsSource("name")
  std::string h_to_string() const;

  std::string h_name;
  std::string h_code;
  std::string h_main;
  double h_length = 0;  // characters of h_code
  bool h_opt = false;
  CEnumListRef h_tokens;  // the tokenizer's result kept for reuse, or undefined
  double h_token_count = 0;
  vrs_pos* h___eof = nullptr;
  // The pool the source was made in, where its packed positions' records
  // are made: they live as long as the source.
  CTessPool* h_pool = nullptr;
  // The source's number among the living ones, which a packed position
  // keeps (from 1; a number goes to a later source once this one is gone).
  uint32_t h_number = 0;
};

// The main script's name of a source name: the name after its last folder
// separator ("/" or "\"), up to its first ".".
std::string vrs_source_main_name(std::string_view name);

class vrs_pos : public CTessRecord {
 public:
  static vrs_pos* Make(vrs_source* src, double row, double col);
  const char* ClassName() const override { return "vrs_pos"; }
  void AppendText(std::string& out) const override { out += h_to_string(); }

  // A new chain equal to this one, link by link.
  vrs_pos* h_copy() const;
  // A copy of other's chain whose last link leads on to this position.
  vrs_pos* h_concat(const vrs_pos* other);
  // name[Lrow,ccol], then ">" and the next link's text for a chain.
  std::string h_to_string() const;

  vrs_source* h_src = nullptr;
  double h_row = 0;
  double h_col = 0;
  vrs_pos* h_next = nullptr;
};

// A compiled script's instructions (owned by the script).
using CActionList = std::vector<CEnumRef>;

// The form of a script's instructions that the machine runs, which the VM
// makes from the records (vm/Vm_Code.h); the script owns it beside them.
class CActionCode {
 public:
  virtual ~CActionCode() = default;
};

class vrs_script final : public CTessRecord {
 public:
  static vrs_script* Make(vrs_source* source, std::string_view name, vrs_pos* pos);
  const char* ClassName() const override { return "vrs_script"; }
  void AppendText(std::string& out) const override;

  // Frees the compiled instructions (their switches' jump tables are
  // records of the pool the program was compiled in).
  void h_destroy();
  // Walks the script's body with the pass func, this script being the one
  // the passes see as current for the length of the call.
  void h_seek(CSeekFunc func, CSeekStack* stack);

  std::string h_name;
  vrs_pos* h_pos = nullptr;
  CTessValue h_index;  // undefined until the program numbers the script
  CEnumRef h_node;
  vrs_source* h_source = nullptr;
  lyre_ds_string_map<double> h_local_map;
  double h_locals = 0;
  double h_arguments = 0;
  std::unique_ptr<lyre_ds_string_map<double>> h_named_args;  // null: undefined
  std::unique_ptr<CActionList> h_actions;                    // null: undefined
  mutable std::unique_ptr<CActionCode> h_code;               // made from h_actions when run, or null
};

// Re-bases every position of the subtree at node onto pos: each becomes a
// copy of pos's chain followed by its old position. Not re-entrant.
void ast_vrs_node_tools_ni_concat_pos_rec(CEnumValue* node, vrs_pos* pos);
bool ast_vrs_node_tools_ni_concat_pos_iter(CEnumValue* node, CSeekStack* stack);
