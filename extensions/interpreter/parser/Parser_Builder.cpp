// The builder's construction, its error methods, the top level of a source
// (scripts, #define sections, function declarations), parameter lists, the
// statement entry and the bounds on nesting and macro copies.
#include "extensions/interpreter/parser/Parser_Builder.h"

#include <algorithm>
#include <utility>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Clone.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"

// Turns the tokens of a source into scripts, each with its own tree; constructing the builder does
// the whole parse. The parse methods answer true on failure, with the text and position already
// stored, so a caller passes the true straight on. On success they leave their result in members
// such as h_out_node and h_offset on the next token, and the caller must take the result before
// another parse overwrites it. Tree depth is checked over all scripts once the parse has
// succeeded, and macro copies are counted as they are made.
bool vrs_builder_build_line_is_expr = false;
bool vrs_builder_build_line_is_stat = false;

namespace {
// The first node of the tree deeper than the bound, counting root as
// level base + 1; null when there is none. Iterative: the tree may be of
// any depth.
const CEnumValue* FirstNodeTooDeep(const CEnumValue* root, int base) {
  // The list is used as a stack, so the child handed over last is looked at first, and the node
  // found need not be the earliest in the source. With base 0 the root is level 1, and a node
  // exactly at the limit passes.
  std::vector<std::pair<const CEnumValue*, int>> pending{{root, base + 1}};
  while (!pending.empty()) {
    const CEnumValue* node = pending.back().first;
    int level = pending.back().second;
    pending.pop_back();
    if (level > TESS_TREE_DEPTH_LIMIT) return node;
    Enum_ForEachChild(*node, [&](const CEnumValue* child) {
      pending.emplace_back(child, level + 1);
      return false;
    });
  }
  return nullptr;
}

// The number of nodes of the tree, counting no further than cap + 1.
size_t CountNodesUpTo(const CEnumValue* root, size_t cap) {
  std::vector<const CEnumValue*> pending{root};
  size_t count = 0;
  // With a cap of 10 and a tree of 50 nodes the loop ends at a count of 11, enough to show that
  // the tree is over the cap without walking the rest.
  while (!pending.empty() && count <= cap) {
    const CEnumValue* node = pending.back();
    pending.pop_back();
    ++count;
    Enum_ForEachChild(*node, [&](const CEnumValue* child) {
      pending.push_back(child);
      return false;
    });
  }
  return count;
}

std::string IndexText(double index) { return Tess_ValueText(RValue_MakeReal(index)); }

bool IsKind(const CEnumValue* value, int kind) { return value && value->Index() == kind; }
}  // namespace

// A failed scan or parse is left in h_error_text and h_error_pos for the caller to look at, since
// a constructor has no answer to return.
vrs_builder::vrs_builder(vrs_program* program, const vrs_macro_map* programMacros, vrs_source* source)
    : h_program(program), h_source(source), m_programMacros(programMacros) {
  h_build_script_args_prefix = CEnumList::Make();
  CTessState& state = Tess();
  bool scanned = true;
  if (source->h_tokens) {
    // The stored token values, read in place.
    h_tokens = source->h_tokens;
    // The count goes through the shared state because the code after both branches reads it from
    // there.
    state.vrs_parser_tokens_found = source->h_token_count;
    for (const CEnumRef& token : h_tokens->items) m_tokens.Add(*token);
  } else {
    scanned = Tokenizer_Scan(source, -1, m_tokens);
  }
  if (!scanned) {
    // The scanner's error lies in the shared state, so it is copied to the members where parse
    // errors also end up. No script is parsed after it.
    h_error_text = state.vrs_parser_error_text;
    h_error_pos = state.vrs_parser_error_pos;
    return;
  }
  // A stored count never reaches past the list it counts.
  double found = state.vrs_parser_tokens_found;
  double listed = static_cast<double>(m_tokens.Size());
  // With 12 tokens listed, a count of 9 gives 9, while 20 or -1 gives 12. A count that is not a
  // number fails both comparisons and gives 12 too.
  h_length = static_cast<int>(found >= 0 && found < listed ? found : listed);
  // The depth check runs only after a successful parse, so it cannot overwrite a syntax error. Its
  // answer is not needed, as it stores its own error.
  if (!h_build_loop(source->h_main)) CheckTreeDepths();
}

// ---- errors ----

bool vrs_builder::h_error_at(std::string_view text, vrs_pos* pos) {
  std::string message = pos ? pos->h_to_string() : std::string("undefined");
  message += ": ";
  message += text;
  h_error_text = std::move(message);
  h_error_pos = pos;
  // Always true, so that a parse method can store an error and fail in a single return. A later
  // error replaces an earlier one.
  return true;
}

bool vrs_builder::h_error(std::string_view text, const CEnumValue* item) { return h_error_at(text, item->Position()); }
bool vrs_builder::h_error(std::string_view text, const CToken* token) { return h_error_at(text, token->Position()); }

bool vrs_builder::h_expect(std::string_view what, const CEnumValue* token) {
  return h_error(std::string("Expected ").append(what).append(", got ").append(vrs_std_Kind_enumConstructor(*token)),
                 token);
}

bool vrs_builder::h_expect(std::string_view what, const CToken* token) {
  return h_error(std::string("Expected ").append(what).append(", got ").append(token->KindName()), token);
}

// For input that ended too early: there is no token to name, so the error stands at the end of the
// source.
bool vrs_builder::h_expect_more(std::string_view what) { return h_error_at(std::string("Expected ").append(what), Eof()); }

bool vrs_builder::h_expect_node(std::string_view what, const CEnumValue* node) {
  return h_error_at(std::string("Expected ").append(what).append(", got ").append(vrs_std_Kind_enumConstructor(*node)),
                    node->Position());
}

// ---- bounds ----

bool vrs_builder::Enter(const CToken* at) {
  // The depth is raised only when the answer is false; a refused level leaves it unchanged. A null
  // token puts the error at the end of the source.
  if (m_depth >= TESS_TREE_DEPTH_LIMIT) return at ? h_error(TESS_TOO_DEEP, at) : h_error_at(TESS_TOO_DEEP, Eof());
  ++m_depth;
  return false;
}

bool vrs_builder::CheckTreeDepth(const CEnumValue* root) {
  const CEnumValue* deep = root ? FirstNodeTooDeep(root, 0) : nullptr;
  return deep && h_error(TESS_TOO_DEEP, deep);
}

void vrs_builder::MeasureDepthNow(const vrs_script* script) {
  // Every script but the first is finished when it is measured; the
  // first takes the lines between later functions, so it waits.
  // It is the latest script, or one of the latest (a literal holding others).
  auto at = std::find(h_scripts.rbegin(), h_scripts.rend(), script);
  if (at == h_scripts.rend() || !script->h_node) return;
  // Turns the reverse iterator into a forward index: with 5 scripts and a match on the last, the
  // distance to rend is 5 and the index 4.
  size_t index = static_cast<size_t>(h_scripts.rend() - at) - 1;
  if (index == 0) return;
  if (m_depths.size() <= index) m_depths.resize(index + 1);
  // The finding is stored, not reported, so that CheckTreeDepths can report in script order. The
  // root is kept beside it so that a script whose tree has since been replaced is measured again.
  m_depths[index] = {script->h_node.get(), FirstNodeTooDeep(script->h_node.get(), 0)};
}

bool vrs_builder::CheckTreeDepths() {
  for (size_t i = 0; i < h_scripts.size(); ++i) {
    const CEnumValue* root = h_scripts[i]->h_node.get();
    if (!root) continue;
    // A tree measured when it was finished, while it was in the cache,
    // is the same tree now.
    const bool measured = i < m_depths.size() && m_depths[i].root == root;
    const CEnumValue* deep = measured ? m_depths[i].deep : FirstNodeTooDeep(root, 0);
    if (deep) return h_error(TESS_TOO_DEEP, deep);
  }
  return false;
}

// ---- macros ----

vrs_macro* vrs_builder::OwnMacro(std::string_view name) const {
  // Spares building a string key when the source has recorded no macro.
  if (m_macroFirst.empty()) return nullptr;
  auto it = m_macroFirst.find(std::string(name));
  return it == m_macroFirst.end() ? nullptr : h_macro_nodes[it->second];
}

const vrs_macro* vrs_builder::ProgramMacro(std::string_view name) const {
  if (!m_programMacros) return nullptr;
  vrs_macro* const* found = m_programMacros->Find(name);
  return found ? *found : nullptr;
}

void vrs_builder::RecordMacro(const std::string& name, vrs_macro* macro, bool replace) {
  // The names and nodes grow in step, and m_macroFirst keeps the index of a name's first entry.
  // With replace, a known name has its node exchanged in place; without it, a second entry goes to
  // the end and OwnMacro still finds the first.
  auto it = m_macroFirst.find(name);
  if (replace && it != m_macroFirst.end()) {
    h_macro_nodes[it->second] = macro;
    return;
  }
  // Must come before the push: the size is then still the index the new entry will get.
  if (it == m_macroFirst.end()) m_macroFirst.emplace(name, h_macro_names.size());
  h_macro_names.push_back(name);
  h_macro_nodes.push_back(macro);
}

bool vrs_builder::ExpandMacro(const vrs_macro* macro, const CToken* use) {
  // A body is no deeper than the bound (checked where it was recorded), so
  // copying it recurses no deeper; where the copy lands is checked with the
  // script it ends up in.
  auto [size, fresh] = m_macroSizes.try_emplace(macro, 0);
  // The size is counted at a macro's first use and kept for later ones. A body over the limit is
  // counted as limit + 1, which fails the next test even when nothing has been copied yet.
  if (fresh) size->second = CountNodesUpTo(macro->h_node.get(), TESS_MACRO_COPY_LIMIT);
  // With a limit of 100 and 70 nodes copied so far, a body of 30 fits and one of 31 is refused.
  // The subtraction stays at zero or above because the total grows below only by sizes that passed
  // this test.
  if (size->second > TESS_MACRO_COPY_LIMIT - m_macroCopies) return h_error(TESS_MACRO_TOO_LARGE, use);
  m_macroCopies += size->second;
  // Each use gets its own nodes, so a change to the tree at one use does not reach the macro or
  // its other uses.
  h_out_node = vrs_node_tools_clone(macro->h_node.get());
  return false;
}

// ---- the statement entry ----

bool vrs_builder::h_build_line(bool isStat) {
  // Any number of semicolons after the statement is consumed too, so the caller's loop next sees
  // the start of a statement or section.
  if (h_build_line_inner(isStat)) return true;
  while (CurIs(VRS_TOKEN_SEMICO)) ++h_offset;
  return false;
}

std::string_view vrs_builder::NameOf(const CToken* token, std::string& held) {
  // The view points into the token's own string or, for another kind of value, into held. Both
  // must outlive it, so the token must not be released while the name is in use.
  const RValue& value = token->ValueAt(1);
  if (RValue_Kind(&value) == RVK_STRING) return RValue_GetCString(&value);
  held = Tess_ValueText(value);
  return held;
}

bool vrs_builder::CurIsKeyword(int code) const {
  return CurIs(VRS_TOKEN_KEYWORD) && RValue_ToReal(&Cur()->ValueAt(1)) == code;
}

// ---- scripts ----

vrs_script* vrs_builder::MakeScript(const std::string& name, CNodePos pos,
                                    std::unique_ptr<lyre_ds_string_map<double>> namedArgs, double argc) {
  vrs_script* script = vrs_script::Make(h_source, name, pos.Record());
  // The map is not left null: a script without a parameter list gets an empty one.
  script->h_named_args = namedArgs ? std::move(namedArgs) : std::make_unique<lyre_ds_string_map<double>>();
  script->h_arguments = argc;
  return script;
}

void vrs_builder::AddScript(vrs_script* script) {
  h_scripts.push_back(script);
  m_scriptNames.insert(script->h_name);
}

CEnumRef vrs_builder::WithPrefix(CEnumRef body, const CEnumListRef& prefix) {
  // A null prefix means that no parameter had a default. Otherwise body is appended to the list
  // passed in, not to a copy, so a prefix can serve one script only. The position is read before
  // body is moved away.
  if (!prefix) return body;
  CNodePos at = body->NodePos();
  prefix->items.push_back(std::move(body));
  return vrs_node_block(at, prefix);
}

bool vrs_builder::h_build_loop(const std::string& main) {
  // The lines before the first section belong to main. This script is made even for an empty
  // source and comes first in h_scripts, which the function sections rely on.
  if (h_build_outer(main, nullptr, 0, false, nullptr)) return true;
  bool namelessTaken = false;
  while (More()) {
    // Must come before the current token is fetched, since tokens before h_offset are given up
    // here.
    m_tokens.ReleaseBefore(static_cast<size_t>(h_offset));
    const CToken* tk = Cur();
    if (tk->Index() == VRS_TOKEN_HEADER) {
      ++h_offset;
      std::string name = Tess_ValueText(tk->ValueAt(1));
      std::unique_ptr<lyre_ds_string_map<double>> namedArgs;
      double argc = 0;
      CEnumListRef prefix;
      // When value 2 of the header token is true, a parenthesis after it is not taken as
      // parameters but parsed as part of the script's code.
      if (!Tess_Truth(tk->ValueAt(2)) && CurIs(VRS_TOKEN_PAR_OPEN)) {
        ++h_offset;
        if (h_build_script_args()) return true;
        // The three results are taken out of the members before the body is parsed, as a parameter
        // list read inside it would overwrite them.
        namedArgs = std::move(h_build_script_args_map);
        argc = h_build_script_args_argc;
        prefix = h_build_script_args_prefix;
      }
      if (h_build_outer(name, std::move(namedArgs), argc, false, prefix)) return true;
    } else if (tk->Index() == VRS_TOKEN_KEYWORD && static_cast<int>(RValue_ToReal(&tk->ValueAt(1))) == VRS_KW_FUNCTION) {
      ++h_offset;
      if (!More()) return h_error_at("Expected a function name", Eof());
      std::string name;
      if (CurIs(VRS_TOKEN_IDENT)) {
        name = Tess_ValueText(Take()->ValueAt(1));
      } else {
        // One function in a source may go without a name and takes that of main; a second one is
        // an error.
        if (namelessTaken) return h_expect("a function name", Cur());
        namelessTaken = true;
        name = main;
      }
      if (!More()) return h_error_at("Expected an opening `(`", Eof());
      const CToken* open = Take();
      if (open->Index() != VRS_TOKEN_PAR_OPEN) return h_expect("an opening `(`", open);
      if (h_build_script_args()) return true;
      // The word is an ordinary identifier token and is skipped here, leaving no mark on the
      // script.
      if (CurIs(VRS_TOKEN_IDENT) && Tess_ValueText(Cur()->ValueAt(1)) == "constructor") ++h_offset;
      if (h_build_outer(name, std::move(h_build_script_args_map), h_build_script_args_argc, true,
                        h_build_script_args_prefix))
        return true;
    } else {
      return h_expect("A script declaration", tk);
    }
  }
  return false;
}

bool vrs_builder::h_build_outer(const std::string& name, std::unique_ptr<lyre_ds_string_map<double>> namedArgs,
                                double argc, bool single, CEnumListRef prefix) {
  h_current_script = name;
  CNodePos pos = More() ? Cur()->NodePos() : Eof();
  vrs_script* script = MakeScript(name, pos, std::move(namedArgs), argc);
  // Added before its body is parsed, so it stands ahead of any script that the body itself adds.
  AddScript(script);
  vrs_script* target = script;
  CEnumListRef list;
  // A function owns exactly one statement. The lines after it, up to the next section, go to the
  // first script: with a, then function f() { b }, then c, f gets the block holding b and the
  // first script gets a and c.
  if (single) {
    if (h_build_line()) return true;
    script->h_node = WithPrefix(h_out_node, prefix);
    MeasureDepthNow(script);
    target = h_scripts[0];
    // If the first script is already a block, its own list is extended; otherwise its node becomes
    // the first item of a new list.
    if (IsKind(target->h_node.get(), VRS_NODE_BLOCK))
      if (const auto* held = EnumParam_If<CEnumListRef>(&target->h_node->Param(1))) list = *held;
    if (!list) list = CEnumList::Make({target->h_node});
  } else {
    // The default assignments open the list, so they run before the script's own lines.
    list = prefix ? prefix : CEnumList::Make();
  }
  while (More()) {
    // A line of the outer code starts with no earlier token held: the
    // tokens before it go (a large source's run is not all kept).
    m_tokens.ReleaseBefore(static_cast<size_t>(h_offset));
    const CToken* tk = Cur();
    if (tk->Index() == VRS_TOKEN_HEADER ||
        (tk->Index() == VRS_TOKEN_KEYWORD && static_cast<int>(RValue_ToReal(&tk->ValueAt(1))) == VRS_KW_FUNCTION))
      break;
    if (h_build_line()) return true;
    list->items.push_back(h_out_node);
  }
  // One line stands as the tree itself, without a block around it. No line at all gives an empty
  // block, so a finished script has a tree.
  if (list->items.size() > 1) target->h_node = vrs_node_block(list->items[0]->NodePos(), list);
  else if (list->items.size() == 1) target->h_node = list->items[0];
  else target->h_node = vrs_node_block(Eof(), list);
  if (target == script) MeasureDepthNow(script);
  return false;
}

// ---- parameter lists ----

bool vrs_builder::h_build_script_args() {
  // The opening parenthesis must already be consumed. Results are gathered in locals and moved to
  // the members at the end, because a default expression may read a parameter list of its own
  // meanwhile.
  auto map = std::make_unique<lyre_ds_string_map<double>>();
  double argc = 0;
  CEnumListRef prefix;
  if (!More()) return h_error_at("Expected script arguments", Eof());
  const char* const kSeparator = "a comma or closing parenthesis in script arguments";
  if (CurIs(VRS_TOKEN_PAR_CLOSE)) {
    ++h_offset;
  } else {
    bool more = true;
    while (more && More()) {
      const CToken* tk = Cur();
      if (tk->Index() != VRS_TOKEN_IDENT) return h_expect("an argument", tk);
      std::string name = Tess_ValueText(tk->ValueAt(1));
      // The map holds zero-based indexes, so for (a, b, a) the error says that a is already
      // defined at position 0.
      if (const double* earlier = map->Find(name))
        return h_error("An argument named " + name + " is already defined at position " + IndexText(*earlier), tk);
      map->Set(name, argc);
      argc += 1;
      ++h_offset;
      if (!More()) return h_expect_more(kSeparator);
      const CToken* t = Cur();
      if (t->Index() == VRS_TOKEN_SET_OP && RValue_ToReal(&t->ValueAt(1)) == -1) {
        CNodePos d = t->NodePos();
        ++h_offset;
        if (h_build_expr(0)) return true;
        // The count already includes this parameter, hence the - 1. For (a, b = 5) the index is 1,
        // and the prefix gets an if whose condition takes argument 1 and undefined and whose
        // branch sets argument 1 to 5.
        CTessValue index = CTessValue::Real(argc - 1);
        CEnumRef test = vrs_node_bin_op(d, CTessValue::Real(0x40), vrs_node_arg_const(d, index), vrs_node_undefined(d));
        CEnumRef assign = vrs_node_set_op(d, CTessValue::Real(-1), vrs_node_arg_const(d, index), h_out_node);
        // Made at the first default only: without defaults the prefix stays null, which WithPrefix
        // and h_build_outer take as nothing to put in front.
        if (!prefix) prefix = CEnumList::Make();
        prefix->items.push_back(vrs_node_if_then(d, test, assign));
        if (!More()) return h_expect_more(kSeparator);
      }
      t = Cur();
      if (t->Index() == VRS_TOKEN_PAR_CLOSE) {
        ++h_offset;
        more = false;
      } else if (t->Index() == VRS_TOKEN_COMMA) {
        // The next round needs a name again, so (a,) is refused for want of an argument.
        ++h_offset;
      } else {
        return h_expect(kSeparator, t);
      }
    }
  }
  h_build_script_args_map = std::move(map);
  h_build_script_args_argc = argc;
  h_build_script_args_prefix = prefix;
  return false;
}
