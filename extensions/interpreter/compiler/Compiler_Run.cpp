// The driver, the error, the dispatch and the helpers every case uses.
#include "extensions/interpreter/compiler/Compiler_Run.h"

#include <array>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Javascript/JS_Property.h"
#include "extensions/interpreter/compiler/Compiler_Cases.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/vm/Vm_Literal.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
using CCase = bool (*)(CEnumValue&, CActionList&, bool);

// The family of each node kind that has a case; null for the others.
std::array<CCase, 129> MakeDispatch() {
  // Entries start as null, which vrs_compile_node reports as a kind it cannot compile. The ranges
  // below lean on the enum's order: a kind inserted inside one is silently given that range's
  // family.
  std::array<CCase, 129> table{};
  auto set = [&](int first, int last, CCase f) {
    for (int k = first; k <= last; ++k) table[static_cast<size_t>(k)] = f;
  };
  for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 39, 101})
    table[static_cast<size_t>(k)] = Compile_Value;
  set(VRS_NODE_LOCAL, VRS_NODE_ENV_AOP, Compile_Variable);
  set(VRS_NODE_ENV1D, VRS_NODE_ALARM_AOP, Compile_Variable);
  set(VRS_NODE_PREFIX, VRS_NODE_SET_OP, Compile_Operator);
  set(VRS_NODE_CALL_SCRIPT, VRS_NODE_FUNC_LITERAL, Compile_Call);
  // Each base is followed by its store and its compound form, hence base + 2.
  for (int base : {VRS_NODE_INDEX, VRS_NODE_INDEX2D, VRS_NODE_RAW_ID, VRS_NODE_RAW_ID2D}) set(base, base + 2, Compile_Element);
  for (int base : {VRS_NODE_DS_LIST, VRS_NODE_DS_MAP, VRS_NODE_DS_GRID, VRS_NODE_KEY_ID}) set(base, base + 2, Compile_Accessor);
  set(VRS_NODE_BLOCK, VRS_NODE_TERNARY, Compile_Conditional);
  set(VRS_NODE_WHILE, VRS_NODE_FOR, Compile_Loop);
  table[VRS_NODE_SWITCH] = Compile_Switch;
  for (int k : {VRS_NODE_WAIT, VRS_NODE_FORK, VRS_NODE_WITH, VRS_NODE_RETURN, VRS_NODE_EXIT, VRS_NODE_BREAK,
                VRS_NODE_CONTINUE, VRS_NODE_TRY_CATCH, VRS_NODE_THROW})
    table[static_cast<size_t>(k)] = Compile_Statement;
  return table;
}

// The kinds that never leave a value: stores and statements. Where a value
// is wanted (a macro's assignment expanded inside an expression) their
// instructions would leave the stack one value short.
std::array<bool, 129> MakeValueless() {
  // Blocks and conditional operators are left out: they hand out on to the child that gives the
  // value, and that child is checked in its turn. A new kind that leaves nothing on the stack has
  // to be added here.
  std::array<bool, 129> table{};
  for (int k : {VRS_NODE_LOCAL_SET, VRS_NODE_LOCAL_AOP, VRS_NODE_GLOBAL_SET, VRS_NODE_GLOBAL_AOP, VRS_NODE_FIELD_SET,
                VRS_NODE_FIELD_AOP, VRS_NODE_ENV_SET, VRS_NODE_ENV_AOP, VRS_NODE_ENV1D_SET, VRS_NODE_ENV1D_AOP,
                VRS_NODE_ALARM_SET, VRS_NODE_ALARM_AOP, VRS_NODE_INDEX_SET, VRS_NODE_INDEX_AOP, VRS_NODE_INDEX2D_SET,
                VRS_NODE_INDEX2D_AOP, VRS_NODE_RAW_ID_SET, VRS_NODE_RAW_ID_AOP, VRS_NODE_RAW_ID2D_SET,
                VRS_NODE_RAW_ID2D_AOP, VRS_NODE_SET_OP, VRS_NODE_VAR_DECL, VRS_NODE_IF_THEN, VRS_NODE_SWITCH,
                VRS_NODE_WAIT, VRS_NODE_WHILE, VRS_NODE_DO_UNTIL, VRS_NODE_DO_WHILE, VRS_NODE_REPEAT, VRS_NODE_FOR,
                VRS_NODE_WITH, VRS_NODE_RETURN, VRS_NODE_EXIT, VRS_NODE_BREAK, VRS_NODE_CONTINUE, VRS_NODE_TRY_CATCH,
                VRS_NODE_THROW})
    table[static_cast<size_t>(k)] = true;
  return table;
}
}  // namespace

// Compiles the scripts in array order and stops at the first failure, answering 1 for failure and
// 0 for success. The current program is set for the whole run, since script calls and the shared
// field records look it up, and is cleared on both outcomes.
int vrs_compile_program(vrs_program* program) {
  CTessState& state = Tess();
  state.vrs_compile_curr_program = program;
  bool failed = false;
  for (vrs_script* script : program->h_script_array)
    if ((failed = vrs_compile_script(script))) break;
  state.vrs_compile_curr_program = nullptr;
  return failed ? 1 : 0;
}

// Starts from a fresh instruction list, dropping one from an earlier compile. On failure the
// script keeps what was emitted so far, so its list may be used only if this answers false.
bool vrs_compile_script(vrs_script* script) {
  CTessState& state = Tess();
  script->h_actions = std::make_unique<CActionList>();
  state.vrs_compile_curr_script = script;
  // The loops use instruction indices as markers, which are never negative, so -1 stands for being
  // outside them. Both are reset for each script because a failed body leaves its own marker in
  // place.
  state.vrs_compile_curr_break = -1;
  state.vrs_compile_curr_continue = -1;
  // The root is compiled as a statement, so a script leaves no value of its own through out.
  bool failed = vrs_compile_node(script->h_node.get(), *script->h_actions, false);
  // The list keeps its records for the program's life: not the room its
  // growth left.
  if (!failed) script->h_actions->shrink_to_fit();
  state.vrs_compile_curr_script = nullptr;
  return failed;
}

// Always answers true, the compiler's failure result, so that callers can report and return in one
// statement. There is room for one error only: a later call overwrites the text and position,
// which is why failures are passed up at once. A null position is printed as undefined.
bool vrs_compile_error(std::string_view text, vrs_pos* pos) {
  CTessState& state = Tess();
  std::string message = pos ? pos->h_to_string() : std::string("undefined");
  message += " ";
  message += text;
  state.vrs_compile_error_text = std::move(message);
  state.vrs_compile_error_pos = pos;
  return true;
}

// The single entry for every node, through which the cases recurse. Success with out set means
// that the node's instructions leave one value, which the instructions after it count on.
bool vrs_compile_node(CEnumValue* node, CActionList& actions, bool out) {
  // Both tables are built on the first call and kept for all later ones.
  static const std::array<CCase, 129> dispatch = MakeDispatch();
  static const std::array<bool, 129> valueless = MakeValueless();
  if (!node) return vrs_compile_error("Cannot compile undefined", nullptr);
  Enum_PrefetchChildren(*node);
  int kind = node->Index();
  // Values of other enums have indices too, so the type is compared before the index picks a case.
  bool known = kind >= 0 && &node->Type() == &g_vrs_node_type;
  CCase f = known ? dispatch[static_cast<size_t>(kind)] : nullptr;
  if (!f) return vrs_compile_error("Cannot compile " + vrs_std_Kind_enumConstructor(*node), node->Position());
  // Checked before the case runs, so a refused node emits nothing.
  if (out && valueless[static_cast<size_t>(kind)])
    return vrs_compile_error("Cannot use " + vrs_std_Kind_enumConstructor(*node) + " as a value", node->Position());
  return f(*node, actions, out);
}

namespace {
// The records the program being compiled shares, or null outside a
// program's compile: made afresh for each program, so that one made under
// an earlier program's variable names is never handed to the next.
lyre_ds_string_map<CTessValue>* SharedFieldRecords() {
  CTessState& state = Tess();
  const vrs_program* program = state.vrs_compile_curr_program;
  if (!program) return nullptr;
  // A program's first request finds another serial and empties the map; its later requests reuse
  // what has been made since.
  if (state.vrs_object_decl_fields_of != program->h_serial) {
    state.vrs_object_decl_fields.h_clear();
    state.vrs_object_decl_fields_of = program->h_serial;
  }
  return &state.vrs_object_decl_fields;
}
}  // namespace

// Gives the record of a declared name and its bindFunc flag. During a program's compile the same
// name and flag are answered from the map; outside one, each call builds a new record.
CTessValue vrs_object_decl_field(std::string_view name, bool bindFunc) {
  std::string key(name);
  // The flag is the key's last character, so keys cannot clash: "a" with the flag gives "a1", and
  // "a1" without it gives "a10".
  key += bindFunc ? '1' : '0';
  lyre_ds_string_map<CTessValue>* made = SharedFieldRecords();
  if (const CTessValue* found = made ? made->Find(key) : nullptr) return *found;
  // A struct as a literal makes it, so that it prints as one.
  CTessValue field = vm_group_literal_new_struct();
  CTessValue text = CTessValue::String(name);
  Tess_CallBuiltin("variable_struct_set", {field.Get(), CTessValue::String("name").Get(), text.Get()});
  CTessValue flag = CTessValue::Bool(bindFunc);
  Tess_CallBuiltin("variable_struct_set", {field.Get(), CTessValue::String("bindFunc").Get(), flag.Get()});
  // Stored only once both fields are set, so a later request finds it complete.
  if (made) made->Set(key, field);
  return field;
}

namespace compile {
bool Operand(const CEnumValue& node, const char* field, CActionList& actions) {
  return Child(node, field, actions, true);
}

// The order of the fields is the order of the values on the stack, the last on top. The first
// failure ends it, with the earlier operands' instructions still in the list.
bool Operands(const CEnumValue& node, std::initializer_list<const char*> fields, CActionList& actions) {
  for (const char* field : fields)
    if (Operand(node, field, actions)) return true;
  return false;
}

// Each element leaves one value, so the number pushed equals ListCount of the same field, which
// callers give as the argument count.
bool ListOperands(const CEnumValue& node, const char* field, CActionList& actions) {
  CEnumListRef list = Seek_List(node, field);
  for (size_t i = 0; i < Seek_Count(list); ++i)
    if (vrs_compile_node(list->items[i].get(), actions, true)) return true;
  return false;
}

// A field that is absent, holds something other than a node or holds an empty reference gives the
// same error. It is reported at the parent, as there is no child to take a position from.
bool Child(const CEnumValue& node, const char* field, CActionList& actions, bool out) {
  const CEnumParam* param = node.Field(field);
  const CEnumRef* child = param ? EnumParam_If<CEnumRef>(param) : nullptr;
  if (!child || !*child) return vrs_compile_error("Cannot compile undefined", node.Position());
  return vrs_compile_node(child->get(), actions, out);
}

double ListCount(const CEnumValue& node, const char* field) {
  return static_cast<double>(Seek_Count(Seek_List(node, field)));
}

// Unlike most helpers here, true means success, hence the negated error call. The slot is left
// untouched on failure, and outside a script every name is unknown.
bool LocalSlotOf(const std::string& name, CNodePos pos, CTessValue& slot) {
  vrs_script* script = Tess().vrs_compile_curr_script;
  const double* found = script ? script->h_local_map.Find(name) : nullptr;
  if (!found) return !vrs_compile_error("Unknown local `" + name + "`", pos.Record());
  slot = Real(*found);
  return true;
}

bool LocalSlot(const CEnumValue& node, const char* field, CTessValue& slot) {
  return LocalSlotOf(Seek_Text(node, field), node.NodePos(), slot);
}

// The kind is tested first, so strings, undefined and other non-numeric values answer false
// without being converted.
bool IsNumberEqual(const RValue& value, double d) {
  uint32_t kind = RValue_Kind(&value);
  bool numeric = kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
  return numeric && RValue_ToReal(&value) == d;
}

// The saved markers live in this call's frame, so nested bodies unwind in order: with an outer
// marker of 4 and an inner one of 9, breaks get 9 inside and 4 again afterwards. Without
// sets_continue, a continue in the body still belongs to the enclosing loop.
bool Bracket(CEnumValue* body, CActionList& actions, double marker, bool sets_continue) {
  CTessState& state = Tess();
  double saved_continue = state.vrs_compile_curr_continue;
  double saved_break = state.vrs_compile_curr_break;
  if (sets_continue) state.vrs_compile_curr_continue = marker;
  state.vrs_compile_curr_break = marker;
  // Leaving the markers unrestored does no harm, as the error ends the script and
  // vrs_compile_script resets them for the next.
  if (vrs_compile_node(body, actions, false)) return true;
  state.vrs_compile_curr_continue = saved_continue;
  state.vrs_compile_curr_break = saved_break;
  return false;
}

// Looks the body up by field name and reports a missing one at the node, before a marker is
// touched.
bool Bracket(const CEnumValue& node, const char* field, CActionList& actions, double marker, bool sets_continue) {
  CEnumRef body = Seek_Node(node, field);
  if (!body) return vrs_compile_error("Cannot compile undefined", node.Position());
  return Bracket(body.get(), actions, marker, sets_continue);
}

// Instructions are replaced one for one, so no index moves and jumps already placed stay right.
// For a while loop that starts at 10 and ends before 18, a break inside becomes a jump to 18 and a
// continue a jump to 10.
void RewriteJumps(CActionList& actions, double marker, size_t start, size_t end, double brk, double cont) {
  for (size_t i = start; i < end && i < actions.size(); ++i) {
    const CEnumValue& a = *actions[i];
    int kind = a.Index();
    bool is_break = kind == VRS_ACTION_BREAK;
    // Passes over everything except breaks and, if cont is not negative, continues.
    if (!is_break && (kind != VRS_ACTION_CONTINUE || cont < 0)) continue;
    // Another marker means that the jump belongs to an enclosing construct, which rewrites it when
    // its own body is done.
    if (!IsNumberEqual(Seek_Value(a, "h_lp").Get(), marker)) continue;
    Put(actions, i, vrs_action_jump(a.NodePos(), Real(is_break ? brk : cont)));
  }
}
}  // namespace compile
