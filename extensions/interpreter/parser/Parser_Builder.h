// The parser of one source (vrs_builder): a recursive-descent parser over
// the source's token list with one token of lookahead. The constructor
// parses the whole source; afterwards the builder holds either the first
// error (h_error_text, h_error_pos) or the scripts, enums and macros the
// source declares. Every build method (h_build_*) answers true when it
// stopped on an error and false on success, leaving its node in
// h_out_node; a caller that gets true returns true at once.
//
// Bounds: no input makes the builder recurse, or a tree grow, deeper than
// TESS_TREE_DEPTH_LIMIT levels ("Code is nested too deeply"), and the nodes
// copied for macro uses in one build stay below TESS_MACRO_COPY_LIMIT
// ("Macro expansion is too large").
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_EnumTree.h"
#include "extensions/interpreter/support/Support_Map.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Token.h"

class vrs_program;

// The flags every caller of h_build_expr passes.
enum vrs_build_flags : int {
  VRS_BUILD_NO_OPS = 1,     // one operand: stop before infix operators, assignments and `?`
  VRS_BUILD_NO_SUFFIX = 2,  // no member access, call, accessor or postfix operator may follow
  VRS_BUILD_IS_STAT = 4,    // the expression stands as a statement
};

// The macros of a program by name.
using vrs_macro_map = lyre_ds_string_map<vrs_macro*>;

// What the last successful statement parse was: set after every line.
extern bool vrs_builder_build_line_is_expr;
extern bool vrs_builder_build_line_is_stat;

inline constexpr size_t TESS_MACRO_COPY_LIMIT = 1000000;
inline constexpr const char* TESS_TOO_DEEP = "Code is nested too deeply";
inline constexpr const char* TESS_MACRO_TOO_LARGE = "Macro expansion is too large";

class vrs_builder {
 public:
  // Parses the source at once. programMacros: the macros of the sources
  // registered before this one (none for a builder outside a program).
  vrs_builder(vrs_program* program, const vrs_macro_map* programMacros, vrs_source* source);
  vrs_builder(const vrs_builder&) = delete;
  vrs_builder& operator=(const vrs_builder&) = delete;

  // --- errors: each records the message with its position and answers true ---
  bool h_error_at(std::string_view text, vrs_pos* pos);
  bool h_error(std::string_view text, const CEnumValue* item);
  bool h_error(std::string_view text, const CToken* token);
  bool h_expect(std::string_view what, const CEnumValue* token);
  bool h_expect(std::string_view what, const CToken* token);
  // "Expected WHAT" at the end of the text.
  bool h_expect_more(std::string_view what);
  bool h_expect_node(std::string_view what, const CEnumValue* node);

  // --- build methods ---
  bool h_build_ops(CNodePos pos, int op);
  bool h_build_args(CNodePos pos, bool isArray);
  bool h_build_expr(int flags);
  // Without a flag the line may be any expression (a #macro body).
  bool h_build_line_inner(bool isStat = false);
  bool h_build_line(bool isStat = true);
  bool h_build_outer(const std::string& name, std::unique_ptr<lyre_ds_string_map<double>> namedArgs, double argc,
                     bool single, CEnumListRef prefix);
  bool h_build_script_args();
  bool h_build_loop(const std::string& main);

  vrs_program* h_program = nullptr;
  vrs_source* h_source = nullptr;
  CEnumListRef h_tokens;        // the source's stored token values, or none
  std::optional<int> h_length;  // none when tokenizing failed
  int h_offset = 0;
  CEnumRef h_out_node;
  std::vector<vrs_script*> h_scripts;
  std::vector<vrs_enum*> h_enums;
  std::vector<std::string> h_macro_names;
  std::vector<vrs_macro*> h_macro_nodes;
  std::optional<std::string> h_current_script;
  std::unique_ptr<lyre_ds_string_map<double>> h_build_script_args_map;
  double h_build_script_args_argc = 0;
  CEnumListRef h_build_script_args_prefix;  // null: no default values
  std::optional<std::string> h_error_text;
  vrs_pos* h_error_pos = nullptr;

 private:
  // --- tokens ---
  bool More() const { return h_offset < *h_length; }
  const CToken* Cur() const { return &m_tokens[static_cast<size_t>(h_offset)]; }
  bool CurIs(int kind) const { return More() && Cur()->Index() == kind; }
  bool CurIsKeyword(int code) const;
  // The text of a name token (its first value's text): its string's own
  // characters, or the text made into held.
  static std::string_view NameOf(const CToken* token, std::string& held);
  const CToken* Take() { return &m_tokens[static_cast<size_t>(h_offset++)]; }
  vrs_pos* Eof() { return h_source->h_get_eof(); }
  // The message at the current token, or at the end of the source.
  bool ErrorHere(std::string_view text) { return More() ? h_error(text, Cur()) : h_error_at(text, Eof()); }

  // --- expression pieces ---
  bool BuildOperand(int flags);
  bool BuildIdent(const CToken* tk);
  bool BuildUnary(const CToken* tk, int flags);
  bool BuildSign(const CToken* tk, int flags);
  bool BuildParens(const CToken* tk);
  bool BuildKeywordOperand(const CToken* tk, int flags);
  bool BuildGlobal(const CToken* tk);
  bool BuildArgumentIndex(const CToken* tk);
  bool BuildStruct(const CToken* tk);
  bool BuildNew(const CToken* tk, int flags);
  bool BuildFunctionLiteral(const CToken* tk);
  bool BuildPostfix(int flags);
  bool BuildAccessor(const CToken* open);
  bool RequireClose();
  bool NotAnOperand(const CToken* tk, int flags);

  // --- statements ---
  bool BuildVar(CNodePos d);
  bool BuildGlobalvar(CNodePos d);
  bool BuildEnum(const CToken* keyword);
  bool BuildIf(CNodePos d);
  bool BuildSwitch(CNodePos d);
  bool ExpectColon();
  bool BuildFor(CNodePos d);
  bool BuildDo(CNodePos d);
  bool BuildBlock(CNodePos d);
  bool BuildReturn(CNodePos d);
  bool BuildTry(CNodePos d);
  bool BuildMacro(CNodePos p);
  bool TakeMacroName(std::string& name);
  // The statement macro of the name, expanded into h_out_node; false with
  // *found false when the name is none, true on an error.
  bool ExpandStatementMacro(const CToken* tk, bool* found);
  bool BuildKeywordStatement(const CToken* t, bool* fallback);

  // What an identifier's name is among the assets and the macros of the
  // sources before this one (Tess().vrs_asset_index, m_programMacros).
  struct CNameFound {
    CTessValue name;
    const CTessValue* asset = nullptr;
    const vrs_macro* macro = nullptr;
  };
  const CNameFound& FindName(const RValue& id, std::string_view name);

  // --- macros ---
  // The first record of the name among this builder's macros, or null.
  vrs_macro* OwnMacro(std::string_view name) const;
  const vrs_macro* ProgramMacro(std::string_view name) const;
  void RecordMacro(const std::string& name, vrs_macro* macro, bool replace);
  // A copy of the macro's tree into h_out_node, within the copy budget.
  bool ExpandMacro(const vrs_macro* macro, const CToken* use);

  // The bound on nesting: true (with the error recorded) past it.
  bool Enter(const CToken* at);
  void Leave() { --m_depth; }
  // Whether any body tree grows past the bound (the error at its first
  // node past it).
  bool CheckTreeDepths();
  bool CheckTreeDepth(const CEnumValue* root);
  // Measures a finished script's tree for CheckTreeDepths while it is
  // still in the cache (not the first script, which is finished last).
  void MeasureDepthNow(const vrs_script* script);

  // A new script of this source with the parameter list's results.
  vrs_script* MakeScript(const std::string& name, CNodePos pos,
                         std::unique_ptr<lyre_ds_string_map<double>> namedArgs, double argc);
  void AddScript(vrs_script* script);
  // The smallest name current+N that no script of this build has.
  std::string LiteralName(const std::string& current);
  // body, preceded by the default-value statements when there are any.
  static CEnumRef WithPrefix(CEnumRef body, const CEnumListRef& prefix);

  // The tokens read: this source's run, or views of its stored values.
  CTokenList m_tokens;
  // The operator chains' operands and pending operators (h_build_ops).
  std::vector<CEnumRef> m_chainOperands;
  std::vector<std::pair<int, CNodePos>> m_chainOperators;
  const vrs_macro_map* m_programMacros = nullptr;
  std::unordered_map<std::string, size_t> m_macroFirst;  // name to its first index in h_macro_names
  std::unordered_set<std::string> m_scriptNames;
  std::unordered_map<std::string, int> m_literalNext;
  std::unordered_map<const vrs_macro*, size_t> m_macroSizes;  // nodes of each body copied so far
  // Per script in h_scripts' order: the tree measured and its first node
  // past the bound (null: none).
  struct CDepth {
    const CEnumValue* root = nullptr;
    const CEnumValue* deep = nullptr;
  };
  std::vector<CDepth> m_depths;
  // FindName's answers by the name's shared string.
  std::unordered_map<const void*, CNameFound> m_namesFound;
  int m_depth = 0;
  size_t m_macroCopies = 0;
};
