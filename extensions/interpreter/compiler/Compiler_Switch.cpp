// switch: the value, then either one `switch` over a jump table (when every
// label is a literal; a key's last label wins) or a test per label in
// source order; the bodies follow in source order with the default last,
// so control falls through until a break, which leaves the switch. The
// switch sets the break marker alone: continue belongs to the loop around.
#include "Files/Code/Array.h"
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/compiler/Compiler_JumpTable.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"

using namespace compile;

namespace {
// A missing or null list yields the shared empty vector, so callers can hold the reference and
// loop without a null check.
const std::vector<vrs_switch_case>& CasesOf(const CEnumValue& node) {
  static const std::vector<vrs_switch_case> none;
  const CEnumParam* param = node.Field("h_list");
  const auto* list = param ? EnumParam_If<CCaseListRef>(param) : nullptr;
  return list && *list ? (*list)->cases : none;
}

size_t LabelCount(const vrs_switch_case& c) { return Seek_Count(c.values); }

// A switch without any labels also answers true and gets a table layout with an empty table, which
// leads straight to the default.
bool AllLiteral(const std::vector<vrs_switch_case>& cases) {
  for (const vrs_switch_case& c : cases)
    for (size_t j = 0; j < LabelCount(c); ++j)
      if (!vrs_node_tools_has_value(c.values->items[j].get())) return false;
  return true;
}

// A missing body is reported at the position of the switch, since there is no node to take one
// from.
bool Body(const CEnumRef& body, CActionList& actions, CNodePos d) {
  if (!body) return vrs_compile_error("Cannot compile undefined", d.Record());
  return vrs_compile_node(body.get(), actions, false);
}

// Requires base to equal the list's size on entry, because the switch instruction emitted first is
// overwritten at base at the end. The labels produce no instructions: with base 5, the first body
// starts at 6 and its labels map to 6.
bool TableLayout(CEnumValue& node, CActionList& actions, size_t base) {
  CNodePos d = D(node);
  vrs_jump_table* table = vrs_jump_table::Make();
  Emit(actions, vrs_action_switch(d, table, Real(0)));
  CTessState& state = Tess();
  double saved = state.vrs_compile_curr_break;
  state.vrs_compile_curr_break = static_cast<double>(base);
  for (const vrs_switch_case& c : CasesOf(node)) {
    for (size_t j = 0; j < LabelCount(c); ++j) {
      // The label's value is read from element 0 of the array that comes back; any other kind or
      // an empty array makes the key undefined.
      CTessValue key = vrs_node_tools_to_value(c.values->items[j].get());
      const RValue* element = key.Kind() == RVK_ARRAY && key.Get().arr->m_length > 0 ? &key.Get().arr->m_items[0]
                                                                                      : &g_UndefinedValue;
      // Nothing is emitted between the labels of one case, so they all get the index where its
      // body starts.
      table->Set(*element, Here(actions));
    }
    if (Body(c.expr, actions, d)) return true;
  }
  // Without a default node this is simply the end of the switch, so an unmatched value skips every
  // body.
  double def = Here(actions);
  if (Seek_Node(node, "h_def") && Child(node, "h_def", actions, false)) return true;
  state.vrs_compile_curr_break = saved;
  Put(actions, base, vrs_action_switch(d, table, Real(def)));
  return false;
}

// All tests come first, then the bodies. With base 5 and two cases of one single-instruction label
// each, the tests sit at 6 and 8, discard at 9, the jump at 10 and the first body at 11, so the
// test at 6 is given 11.
bool TestLayout(CEnumValue& node, CActionList& actions, size_t base) {
  CNodePos d = D(node);
  const std::vector<vrs_switch_case>& cases = CasesOf(node);
  std::vector<std::vector<size_t>> positions(cases.size());
  CTessState& state = Tess();
  double saved = state.vrs_compile_curr_break;
  state.vrs_compile_curr_break = static_cast<double>(base);
  for (size_t i = 0; i < cases.size(); ++i) {
    for (size_t j = 0; j < LabelCount(cases[i]); ++j) {
      if (vrs_compile_node(cases[i].values->items[j].get(), actions, true)) return true;
      positions[i].push_back(Reserve(actions, vrs_action_switch_case(d, Real(0))));
    }
  }
  // Reached only when no test matched: the switch value is still on the stack and must go before
  // the default runs.
  Emit(actions, vrs_action_discard(d));
  size_t jump = Reserve(actions, vrs_action_jump(d, Real(0)));
  for (size_t i = 0; i < cases.size(); ++i) {
    for (size_t at : positions[i]) Put(actions, at, vrs_action_switch_case(d, Real(Here(actions))));
    if (Body(cases[i].expr, actions, d)) return true;
  }
  // Targets the default body, or the end of the switch when there is none.
  Put(actions, jump, vrs_action_jump(d, Real(Here(actions))));
  if (Seek_Node(node, "h_def") && Child(node, "h_def", actions, false)) return true;
  state.vrs_compile_curr_break = saved;
  return false;
}
}  // namespace

bool Compile_Switch(CEnumValue& node, CActionList& actions, bool) {
  if (Operand(node, "h_expr", actions)) return true;
  size_t base = actions.size();
  if (AllLiteral(CasesOf(node)) ? TableLayout(node, actions, base) : TestLayout(node, actions, base)) return true;
  double end = Here(actions);
  // The base index doubles as the break marker, so only breaks carrying it are sent to end. The -1
  // stands for no continue target: a continue inside carries the marker of an outer loop and is
  // left for that loop to rewrite.
  RewriteJumps(actions, static_cast<double>(base), base, actions.size(), end, -1);
  return false;
}
