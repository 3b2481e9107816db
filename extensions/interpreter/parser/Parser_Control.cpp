// The statement forms that hold other statements or leave the normal
// flow: enum declarations, if and switch, for and do loops, blocks,
// return, try/catch.
#include <utility>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"

namespace {
// Value 1 of an assignment token is its operator code, and -1 stands for a plain `=`. A compound
// form such as `+=` fails the test, so in an enum it is left for the member loop, which rejects
// it.
bool IsPlainAssign(const CToken* token) {
  return token->Index() == VRS_TOKEN_SET_OP && RValue_ToReal(&token->ValueAt(1)) == -1;
}
}  // namespace

// ---- enum ----

bool vrs_builder::BuildEnum(const CToken* keyword) {
  // The enum is collected in e and joins h_enums after its closing bracket, so an error on the way
  // leaves no half-read enum in the list.
  if (!CurIs(VRS_TOKEN_IDENT)) return ErrorHere("Expected an enum name");
  const CToken* nameToken = Take();
  vrs_enum* e = vrs_enum::Make(Tess_ValueText(nameToken->ValueAt(1)), nameToken->Position());
  if (!CurIs(VRS_TOKEN_CUB_OPEN)) return ErrorHere("Expected enum block");
  ++h_offset;
  bool open = true;
  // True at the start and after a comma. `{A, B,}` and `{}` are therefore accepted, since the
  // closing bracket is taken in either state, while `{,A}` and `{A B}` stop with an error.
  bool expectMember = true;
  while (open && More()) {
    const CToken* t = Cur();
    switch (t->Index()) {
      case VRS_TOKEN_CUB_CLOSE:
        ++h_offset;
        open = false;
        break;
      case VRS_TOKEN_COMMA:
        if (expectMember) return h_error("Unexpected comma", t);
        ++h_offset;
        expectMember = true;
        break;
      case VRS_TOKEN_IDENT: {
        if (!expectMember) return h_expect("a comma or a closing bracket", t);
        ++h_offset;
        // Stays null for a member without `= value`; no number is worked out here.
        CEnumRef value;
        if (More() && IsPlainAssign(Cur())) {
          ++h_offset;
          if (h_build_expr(0)) return true;
          value = h_out_node;
        }
        vrs_enum_ctr* member = vrs_enum_ctr::Make(Tess_ValueText(t->ValueAt(1)), t->Position(), value);
        e->h_ctr_list.push_back(member);
        e->h_ctr_map.Set(member->h_name, member);
        expectMember = false;
        break;
      }
      default:
        return h_expect("a comma, enum entry, or closing bracket", t);
    }
  }
  if (open) return h_error("Unclosed enum-block", keyword);
  h_enums.push_back(e);
  // A declaration has nothing to run, but callers expect a node from each statement, so an empty
  // block stands in for it.
  h_out_node = vrs_node_block(keyword->NodePos(), CEnumList::Make());
  return false;
}

// ---- if and switch ----

bool vrs_builder::BuildIf(CNodePos d) {
  // Built without VRS_BUILD_IS_STAT, so `if a = b` compares a with b and assigns nothing.
  if (h_build_expr(0)) return true;
  // Each build call overwrites h_out_node, so a finished part must be saved before the next one is
  // built.
  CEnumRef cond = h_out_node;
  if (!More()) return h_error_at("Expected a then-expression", Eof());
  if (CurIsKeyword(VRS_KW_THEN)) ++h_offset;
  if (h_build_line()) return true;
  CEnumRef then = h_out_node;
  CEnumRef otherwise;
  // In `if a if b x else y` the inner call sees `else` first, so it belongs to the nearest `if`.
  // Without an `else` the third part stays null.
  if (CurIsKeyword(VRS_KW_ELSE)) {
    ++h_offset;
    if (h_build_line()) return true;
    otherwise = h_out_node;
  }
  h_out_node = vrs_node_if_then(d, cond, then, otherwise);
  return false;
}

bool vrs_builder::ExpectColon() {
  if (!CurIs(VRS_TOKEN_COLON)) return ErrorHere("Expected a colon");
  ++h_offset;
  return false;
}

bool vrs_builder::BuildSwitch(CNodePos d) {
  if (h_build_expr(0)) return true;
  CEnumRef expr = h_out_node;
  CCaseListRef cases = CCaseList::Make();
  CEnumRef def;
  if (!CurIs(VRS_TOKEN_CUB_OPEN)) return ErrorHere("Expected switch-block body");
  ++h_offset;
  if (!More()) return h_error_at("Expected switch-block contents", Eof());
  // The first token must open a case or default. This guarantees that body is set before the loop
  // below reaches a statement and appends to it.
  if (!CurIsKeyword(VRS_KW_CASE) && !CurIsKeyword(VRS_KW_DEFAULT)) return h_expect("`case` or `default`", Cur());
  bool open = true;
  CEnumListRef body;
  while (open && More()) {
    const CToken* t = Cur();
    if (t->Index() == VRS_TOKEN_CUB_CLOSE) {
      ++h_offset;
      open = false;
    } else if (CurIsKeyword(VRS_KW_CASE)) {
      CEnumListRef values = CEnumList::Make();
      // Labels that follow one another directly share one case: `case 1: case 2: f()` gives one
      // entry with values 1 and 2 and one body. ExpectColon leaves h_out_node alone, so the
      // label's value is still there to be pushed.
      do {
        ++h_offset;
        if (h_build_expr(0) || ExpectColon()) return true;
        values->items.push_back(h_out_node);
      } while (CurIsKeyword(VRS_KW_CASE));
      // The block node is made while its list is still empty. body keeps a reference to that same
      // list, and the statements read in later rounds reach the node through it.
      body = CEnumList::Make();
      cases->cases.push_back({values, vrs_node_block(t->NodePos(), body), CEnumList::Make()});
    } else if (CurIsKeyword(VRS_KW_DEFAULT)) {
      ++h_offset;
      if (ExpectColon()) return true;
      body = CEnumList::Make();
      def = vrs_node_block(t->NodePos(), body);
    } else {
      if (h_build_line()) return true;
      body->items.push_back(h_out_node);
    }
  }
  // The source ended inside the block. The error points at the switch itself, because the end of
  // the text would not show which block is open.
  if (open) return h_error_at("Unclosed switch-block", d.Record());
  h_out_node = vrs_node_switch(d, expr, cases, def);
  return false;
}

// ---- loops ----

bool vrs_builder::BuildFor(CNodePos d) {
  if (!More()) return h_error_at("Expected for-loop header", Eof());
  // Remembers whether a closing parenthesis is still owed; the header may also be written without
  // parentheses.
  bool parens = CurIs(VRS_TOKEN_PAR_OPEN);
  if (parens) ++h_offset;
  if (!More()) return h_error_at("Expected for-loop init", Eof());
  CEnumRef init;
  if (CurIs(VRS_TOKEN_SEMICO)) {
    ++h_offset;
    init = vrs_node_block(d, CEnumList::Make());
  } else {
    // The inner form of the line build is used here, and the semicolon that separates init from
    // condition is stepped over just below if present.
    if (h_build_line_inner(true)) return true;
    init = h_out_node;
    if (CurIs(VRS_TOKEN_SEMICO)) ++h_offset;
  }
  if (!More()) return h_error_at("Expected for-loop condition", Eof());
  CEnumRef cond;
  if (CurIs(VRS_TOKEN_SEMICO)) {
    ++h_offset;
    // An empty condition becomes the number 1, so `for (;;)` loops until something inside leaves
    // it.
    cond = vrs_node_number(d, CTessValue::Real(1), CTessValue::String("1"));
  } else {
    if (h_build_expr(0)) return true;
    cond = h_out_node;
    if (!More()) return h_error_at("Expected for-loop post-action", Eof());
    if (CurIs(VRS_TOKEN_SEMICO)) ++h_offset;
  }
  if (!More()) return h_error_at("Expected for-loop post-action", Eof());
  CEnumRef post;
  // In `for (i = 0; i < 3;)` the parenthesis closes the header where the post-action would stand.
  // It is taken here, and parens is cleared so that the check below does not ask for a second one.
  if (parens && CurIs(VRS_TOKEN_PAR_CLOSE)) {
    ++h_offset;
    parens = false;
    post = vrs_node_block(d, CEnumList::Make());
  } else {
    if (h_build_line()) return true;
    post = h_out_node;
  }
  if (parens) {
    if (!More()) return h_error_at("Expected a closing parenthesis", Eof());
    if (!CurIs(VRS_TOKEN_PAR_CLOSE)) return h_expect("a closing parenthesis", Cur());
    ++h_offset;
  }
  if (h_build_line()) return true;
  h_out_node = vrs_node_for(d, init, cond, post, h_out_node);
  return false;
}

bool vrs_builder::BuildDo(CNodePos d) {
  if (h_build_line()) return true;
  CEnumRef body = h_out_node;
  if (!More()) return h_error_at("Expected a `while` or `until`", Eof());
  // The keyword must be told apart before the offset moves on; the condition's build then replaces
  // h_out_node, which is why the body was saved above.
  bool until = CurIsKeyword(VRS_KW_UNTIL);
  if (!until && !CurIsKeyword(VRS_KW_WHILE)) return h_expect("a `while` or `until`", Cur());
  ++h_offset;
  if (h_build_expr(0)) return true;
  h_out_node = until ? vrs_node_do_until(d, body, h_out_node) : vrs_node_do_while(d, body, h_out_node);
  return false;
}

// ---- blocks, jumps, exceptions ----

bool vrs_builder::BuildBlock(CNodePos d) {
  // The opening bracket has already been taken. Statements are gathered until the matching
  // bracket, since an inner block takes its own; `{}` gives an empty block.
  CEnumListRef nodes = CEnumList::Make();
  while (true) {
    // Reported at the block's start, which tells more than the end of the source.
    if (!More()) return h_error_at("Expected a closing bracket.", d.Record());
    if (CurIs(VRS_TOKEN_CUB_CLOSE)) break;
    if (h_build_line()) return true;
    nodes->items.push_back(h_out_node);
  }
  ++h_offset;
  h_out_node = vrs_node_block(d, nodes);
  return false;
}

bool vrs_builder::BuildReturn(CNodePos d) {
  if (!More()) {
    h_out_node = vrs_node_exit(d);
    return false;
  }
  // The `;` or `}` is looked at but not taken: BuildBlock still needs the bracket to end its loop.
  // The exit node takes this token's position, not that of the keyword.
  if (CurIs(VRS_TOKEN_SEMICO) || CurIs(VRS_TOKEN_CUB_CLOSE)) {
    h_out_node = vrs_node_exit(Cur()->NodePos());
    return false;
  }
  if (h_build_expr(0)) return true;
  h_out_node = vrs_node_return(d, h_out_node);
  return false;
}

bool vrs_builder::BuildTry(CNodePos d) {
  if (h_build_line()) return true;
  CEnumRef guarded = h_out_node;
  if (!CurIsKeyword(VRS_KW_CATCH)) return ErrorHere("Expected a catch-block");
  ++h_offset;
  // Both `catch (e)` and `catch e` are accepted; a parenthesis that was opened must be closed.
  bool parens = CurIs(VRS_TOKEN_PAR_OPEN);
  if (parens) ++h_offset;
  if (!CurIs(VRS_TOKEN_IDENT)) return ErrorHere("Expected a capture variable name");
  CTessValue capture(Take()->ValueAt(1));
  if (parens) {
    if (!CurIs(VRS_TOKEN_PAR_CLOSE)) return ErrorHere("Expected a closing parenthesis");
    ++h_offset;
  }
  if (h_build_line()) return true;
  h_out_node = vrs_node_try_catch(d, guarded, capture, h_out_node);
  return false;
}
