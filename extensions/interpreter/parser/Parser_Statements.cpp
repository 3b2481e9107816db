// Statements: the dispatch on a statement's first token, the declarations
// (var, globalvar, #macro), statement macros and the expression statement
// every other line falls back to.
#include <utility>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"

namespace {
int StatementTokenCode(const CToken* token) { return static_cast<int>(RValue_ToReal(&token->ValueAt(1))); }
std::string StatementTokenText(const CToken* token) { return Tess_ValueText(token->ValueAt(1)); }
}  // namespace

bool vrs_builder::h_build_line_inner(bool isStat) {
  if (!More()) return h_error_at("Expected a statement", Eof());
  if (Enter(Cur())) return true;
  const CToken* t = Take();
  bool fallback = false;
  bool failed = false;
  switch (t->Index()) {
    case VRS_TOKEN_KEYWORD:
      failed = BuildKeywordStatement(t, &fallback);
      break;
    case VRS_TOKEN_MACRO:
      failed = BuildMacro(t->NodePos());
      break;
    case VRS_TOKEN_CUB_OPEN:
      failed = BuildBlock(t->NodePos());
      break;
    case VRS_TOKEN_IDENT: {
      bool found = false;
      failed = ExpandStatementMacro(t, &found);
      fallback = !failed && !found;
      break;
    }
    default:
      fallback = true;
  }
  if (!failed && !fallback) {
    vrs_builder_build_line_is_stat = true;
    vrs_builder_build_line_is_expr = false;
  } else if (!failed) {
    --h_offset;
    failed = h_build_expr(isStat ? VRS_BUILD_IS_STAT | VRS_BUILD_NO_OPS : VRS_BUILD_IS_STAT);
    if (!failed) {
      vrs_builder_build_line_is_stat = vrs_node_tools_is_statement(h_out_node.get());
      vrs_builder_build_line_is_expr = true;
      if (isStat && !vrs_builder_build_line_is_stat) failed = h_expect_node("a statement", h_out_node.get());
    }
  }
  Leave();
  return failed;
}

bool vrs_builder::BuildKeywordStatement(const CToken* t, bool* fallback) {
  CNodePos d = t->NodePos();
  switch (StatementTokenCode(t)) {
    case VRS_KW_GLOBALVAR:
      return BuildGlobalvar(d);
    case VRS_KW_VAR:
      return BuildVar(d);
    case VRS_KW_ENUM:
      return BuildEnum(t);
    case VRS_KW_IF:
      return BuildIf(d);
    case VRS_KW_SWITCH:
      return BuildSwitch(d);
    case VRS_KW_FOR:
      return BuildFor(d);
    case VRS_KW_WHILE:
    case VRS_KW_REPEAT:
    case VRS_KW_WITH: {
      int code = StatementTokenCode(t);
      if (h_build_expr(0)) return true;
      CEnumRef head = h_out_node;
      if (h_build_line()) return true;
      h_out_node = code == VRS_KW_WHILE    ? vrs_node_while(d, head, h_out_node)
                   : code == VRS_KW_REPEAT ? vrs_node_repeat(d, head, h_out_node)
                                           : vrs_node_with(d, head, h_out_node);
      return false;
    }
    case VRS_KW_DO:
      return BuildDo(d);
    case VRS_KW_BREAK:
      h_out_node = vrs_node_break(d);
      return false;
    case VRS_KW_CONTINUE:
      h_out_node = vrs_node_continue(d);
      return false;
    case VRS_KW_EXIT:
      h_out_node = vrs_node_exit(d);
      return false;
    case VRS_KW_RETURN:
      return BuildReturn(d);
    case VRS_KW_TRY:
      return BuildTry(d);
    case VRS_KW_THROW:
      if (h_build_expr(0)) return true;
      h_out_node = vrs_node_throw(d, h_out_node);
      return false;
    default:
      *fallback = true;
      return false;
  }
}

// ---- declarations ----

bool vrs_builder::BuildVar(CNodePos d) {
  CEnumListRef nodes = CEnumList::Make();
  bool open = true;
  while (open && More()) {
    const CToken* t = Take();
    if (t->Index() == VRS_TOKEN_KEYWORD && StatementTokenCode(t) == VRS_KW_VAR) continue;
    if (t->Index() != VRS_TOKEN_IDENT) return h_expect("a variable name", t);
    if (!More()) return h_error_at("Expected a variable value", Eof());
    CEnumRef value;
    if (CurIs(VRS_TOKEN_SET_OP) && StatementTokenCode(Cur()) == -1) {
      ++h_offset;
      if (h_build_expr(0)) return true;
      value = h_out_node;
    }
    nodes->items.push_back(vrs_node_var_decl(t->NodePos(), CTessValue(t->ValueAt(1)), value));
    if (CurIs(VRS_TOKEN_COMMA)) {
      ++h_offset;
    } else if (CurIs(VRS_TOKEN_SEMICO)) {
      ++h_offset;
      open = false;
    } else {
      open = false;
    }
  }
  h_out_node = nodes->items.size() == 1 ? nodes->items[0] : vrs_node_block(d, nodes);
  return false;
}

bool vrs_builder::BuildGlobalvar(CNodePos d) {
  h_out_node = vrs_node_block(d, CEnumList::Make());
  while (More()) {
    const CToken* t = Take();
    if (t->Index() != VRS_TOKEN_IDENT) return h_error("Expected a global variable name.", t);
    std::string name = StatementTokenText(t);
    RecordMacro(name, vrs_macro::Make(name, vrs_node_global(t->NodePos(), CTessValue(t->ValueAt(1))), true, false),
                false);
    if (!CurIs(VRS_TOKEN_COMMA)) break;
    ++h_offset;
  }
  return false;
}

// ---- macros ----

bool vrs_builder::TakeMacroName(std::string& name) {
  if (!More()) return h_error_at("Expected a macro name", Eof());
  const CToken* t = Take();
  // The report names the token after the one that is no name.
  if (t->Index() != VRS_TOKEN_IDENT) return ErrorHere("Expected a macro name");
  name = StatementTokenText(t);
  return false;
}

bool vrs_builder::BuildMacro(CNodePos p) {
  std::string name;
  if (TakeMacroName(name)) return true;
  bool active = true;
  if (CurIs(VRS_TOKEN_COLON)) {
    ++h_offset;
    const CTessValue& config = Tess().tess_config;
    active = config.IsString() && name == config.Text();
    if (TakeMacroName(name)) return true;
  }
  if (h_build_line(false)) return true;
  if (active) {
    // A body deeper than the bound could not be copied safely at its uses.
    if (CheckTreeDepth(h_out_node.get())) return true;
    RecordMacro(name,
                vrs_macro::Make(name, h_out_node, vrs_builder_build_line_is_expr, vrs_builder_build_line_is_stat),
                true);
  }
  h_out_node = vrs_node_block(p, CEnumList::Make());
  return false;
}

bool vrs_builder::ExpandStatementMacro(const CToken* tk, bool* found) {
  std::string held;
  std::string_view name = NameOf(tk, held);
  const vrs_macro* macro = ProgramMacro(name);
  if (!macro || !macro->h_is_stat) macro = OwnMacro(name);
  *found = macro && macro->h_is_stat;
  return *found && ExpandMacro(macro, tk);
}
