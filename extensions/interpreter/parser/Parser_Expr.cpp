// Expressions: the operand an expression starts with (literals, names and
// macro uses, unary operators, parentheses, keyword forms), then the
// postfix loop (member access, calls, indices and accessors, postfix
// operators), infix chains folded by precedence, assignment in statements
// and the ternary; argument lists and array literals.
#include <utility>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Math.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Clone.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"

namespace {
// Operator codes hold the precedence class in the bits above the lowest four and the operator
// within the class below them. kOpAdd and kOpSub are both of class 1, kOpOr of class 3, kOpEq of
// class 4.
constexpr int kOpEq = 0x40;
constexpr int kOpAdd = 0x10;
constexpr int kOpSub = 0x11;
constexpr int kOpOr = 0x30;

int TokenCode(const CToken* token) { return static_cast<int>(RValue_ToReal(&token->ValueAt(1))); }
CTessValue TokenValue(const CToken* token, int i) { return CTessValue(token->ValueAt(i)); }
std::string TokenText(const CToken* token) { return Tess_ValueText(token->ValueAt(1)); }

CTessValue Code(int code) { return CTessValue::Real(code); }
// A smaller class binds tighter: 0x11 gives 1 and 0x40 gives 4, so a subtraction is grouped before
// a comparison. h_build_ops relies on this order.
int OperatorClass(int code) { return code >> 4; }
}  // namespace

bool vrs_builder::h_build_expr(int flags) {
  if (!More()) return h_error_at("Expected an expression", Eof());
  // A nested expression passes through here again, so this one pair of Enter and Leave bounds the
  // recursion of parentheses, arguments, indices and unary operators alike.
  if (Enter(Cur())) return true;
  // BuildPostfix extends the node that BuildOperand left in h_out_node, so it runs only after the
  // operand succeeded.
  bool failed = BuildOperand(flags) || BuildPostfix(flags);
  Leave();
  return failed;
}

bool vrs_builder::NotAnOperand(const CToken* tk, int flags) {
  // The wording follows the place: where a statement may stand the reader is told that one was
  // expected, elsewhere a value. The answer is true, so callers can return it directly.
  return h_expect(flags & VRS_BUILD_IS_STAT ? "a statement" : "a value", tk);
}

// ---- operands ----

bool vrs_builder::BuildOperand(int flags) {
  // The token is taken before its kind is known, so the helpers below start just behind it.
  // h_build_expr has already checked that there is one.
  const CToken* tk = Take();
  // The token's position is made only where a node stands at it.
  auto d = [tk] { return tk->NodePos(); };
  switch (tk->Index()) {
    case VRS_TOKEN_UNDEFINED:
      h_out_node = vrs_node_undefined(d());
      return false;
    case VRS_TOKEN_NUMBER:
      h_out_node = vrs_node_number(d(), TokenValue(tk, 1), TokenValue(tk, 2));
      return false;
    case VRS_TOKEN_CSTRING:
      h_out_node = vrs_node_cstring(d(), TokenValue(tk, 1));
      return false;
    case VRS_TOKEN_ARG_CONST:
      h_out_node = vrs_node_arg_const(d(), TokenValue(tk, 1));
      return false;
    case VRS_TOKEN_IDENT:
      return BuildIdent(tk);
    case VRS_TOKEN_UN_OP:
      return BuildUnary(tk, flags);
    case VRS_TOKEN_BIN_OP:
      return BuildSign(tk, flags);
    case VRS_TOKEN_ADJFIX:
      // VRS_BUILD_NO_OPS still lets suffixes through: `++a.b + 1` applies the prefix to `a.b` and
      // leaves `+ 1` to the enclosing expression.
      if (h_build_expr(VRS_BUILD_NO_OPS)) return true;
      h_out_node = vrs_node_prefix(d(), h_out_node, TokenValue(tk, 1));
      return false;
    case VRS_TOKEN_PAR_OPEN:
      return BuildParens(tk);
    case VRS_TOKEN_SQB_OPEN:
      // The opening bracket is already taken, and h_build_args reads up to the closing one.
      return h_build_args(d(), true);
    case VRS_TOKEN_CUB_OPEN:
      return BuildStruct(tk);
    case VRS_TOKEN_HEADER:
      return h_error(flags & VRS_BUILD_IS_STAT
                         ? "Expected a statement, got a header (did you miss a closing bracket?)"
                         : "Expected an expression, got a header (did you miss a closing parenthesis?)",
                     tk);
    case VRS_TOKEN_KEYWORD:
      return BuildKeywordOperand(tk, flags);
    default:
      return NotAnOperand(tk, flags);
  }
}

const vrs_builder::CNameFound& vrs_builder::FindName(const RValue& id, std::string_view name) {
  // Neither the assets nor the program's earlier macros change while a
  // source is parsed: what a name finds is looked up once a run (its
  // tokens share one string a name).
  const void* key = RValue_Kind(&id) == RVK_STRING ? id.ptr : nullptr;
  if (key)
    if (auto it = m_namesFound.find(key); it != m_namesFound.end()) return it->second;
  // Holds the answer for a name without a string key. The next such lookup overwrites it, so the
  // returned reference must be used before FindName is called again. References into m_namesFound
  // stay valid when the map grows.
  static CNameFound s_uncached;
  CNameFound& found = key ? m_namesFound[key] : s_uncached;
  if (key) found.name = CTessValue(id);  // the key stays that string's while it is here
  found.asset = Tess().vrs_asset_index.Find(name);
  found.macro = ProgramMacro(name);
  return found;
}

bool vrs_builder::BuildIdent(const CToken* tk) {
  // name may point into held, so held has to live as long as name is used.
  std::string held;
  std::string_view name = NameOf(tk, held);
  CNodePos d = tk->NodePos();
  // Tested before any lookup, so neither an asset nor a macro can take over `self` or `other`.
  if (name == "self") {
    h_out_node = vrs_node_self(d);
    return false;
  }
  if (name == "other") {
    h_out_node = vrs_node_other(d);
    return false;
  }
  const RValue& id = tk->ValueAt(1);
  const CNameFound& found = FindName(id, name);
  // Assets win over macros: the name becomes a plain number node holding the asset's index value.
  if (found.asset) {
    h_out_node = vrs_node_number(d, *found.asset, CTessValue());
    return false;
  }
  const vrs_macro* macro = found.macro;
  // An expression macro of an earlier source wins over one of this source. When the earlier one is
  // missing or is a statement macro, this builder's own is tried. A macro that is no expression is
  // not expanded here, and the name becomes an ordinary identifier.
  if (!macro || !macro->h_is_expr) macro = OwnMacro(name);
  if (macro && macro->h_is_expr) return ExpandMacro(macro, tk);
  // The name's string is the token's: equal names of a run share one.
  h_out_node = vrs_node_ident(d, RValue_Kind(&id) == RVK_STRING ? CTessValue(id) : CTessValue::String(name));
  return false;
}

bool vrs_builder::BuildUnary(const CToken* tk, int) {
  int op = TokenCode(tk);
  // Takes one operand with its suffixes and no infix operator, so `!a.b && c` negates `a.b` alone.
  if (h_build_expr(VRS_BUILD_NO_OPS)) return true;
  CEnumRef x = h_out_node;
  // Only `!` and `~` on a literal number are computed at parse time; other operands and operators
  // keep a node for run time.
  if (x->Index() != VRS_NODE_NUMBER || (op != VRS_UNOP_NOT && op != VRS_UNOP_BITNOT)) {
    h_out_node = vrs_node_un_op(tk->NodePos(), x, Code(op));
    return false;
  }
  const RValue& v = x->ValueAt(1);
  CTessValue folded;
  if (op == VRS_UNOP_BITNOT) {
    // The value is first turned into a 64-bit integer: `~5` gives -6.
    folded = CTessValue::Int64(~RValue_ToInt64(&v));
  } else {
    RValue half = RValue_MakeReal(0.5);
    // Truth is "greater than 0.5" within g_MathEpsilon: `!1` gives 0, `!0` gives 1, and `!0.3`
    // also gives 1.
    folded = CTessValue::Real(RValue_Compare(&v, &half, g_MathEpsilon, false) == 1 ? 0 : 1);
  }
  h_out_node = vrs_node_number(tk->NodePos(), folded, CTessValue());
  return false;
}

bool vrs_builder::BuildSign(const CToken* tk, int flags) {
  // The tokenizer gives signs as binary operators. Where an operand is due, plus and minus are
  // read as signs and any other binary operator is an error.
  int op = TokenCode(tk);
  if (op != kOpAdd && op != kOpSub) return NotAnOperand(tk, flags);
  if (h_build_expr(VRS_BUILD_NO_OPS)) return true;
  // A leading plus adds no node; the operand stays in h_out_node as it was built.
  if (op == kOpAdd) return false;
  CEnumRef x = h_out_node;
  // A literal is negated at once, so `-5` becomes one number node holding the real -5. Anything
  // else is wrapped in a unary node with operator code 0.
  if (x->Index() == VRS_NODE_NUMBER)
    h_out_node = vrs_node_number(tk->NodePos(), CTessValue::Real(-RValue_ToReal(&x->ValueAt(1))), CTessValue());
  else
    h_out_node = vrs_node_un_op(tk->NodePos(), x, Code(0));
  return false;
}

bool vrs_builder::BuildParens(const CToken* tk) {
  // The caller's flags are dropped: inside parentheses infix operators are allowed again and `=`
  // compares. No node is made for the parentheses, as the shape of the tree already holds the
  // grouping.
  if (h_build_expr(0)) return true;
  if (!More()) return h_error("Unclosed parenthesis", tk);
  if (!CurIs(VRS_TOKEN_PAR_CLOSE)) return h_error("Expected a closing parenthesis", Cur());
  ++h_offset;
  return false;
}

bool vrs_builder::BuildKeywordOperand(const CToken* tk, int flags) {
  switch (TokenCode(tk)) {
    case VRS_KW_GLOBAL:
      return BuildGlobal(tk);
    case VRS_KW_ARGUMENT:
      return BuildArgumentIndex(tk);
    case VRS_KW_ARGUMENT_COUNT:
      h_out_node = vrs_node_arg_count(tk->NodePos());
      return false;
    case VRS_KW_NEW:
      return BuildNew(tk, flags);
    case VRS_KW_FUNCTION:
      return BuildFunctionLiteral(tk);
    default:
      return NotAnOperand(tk, flags);
  }
}

bool vrs_builder::BuildGlobal(const CToken* tk) {
  // Without a period the keyword stands for the global scope itself. With one, keyword and name
  // merge into one node: `global.a.b` gives the global a here, and BuildPostfix adds the field b.
  if (!CurIs(VRS_TOKEN_PERIOD)) {
    h_out_node = vrs_node_global_ref(tk->NodePos());
    return false;
  }
  const CToken* period = Take();
  if (!More()) return h_expect("a field name", period);
  if (!CurIs(VRS_TOKEN_IDENT)) return h_expect("a field name", Cur());
  const CToken* name = Take();
  h_out_node = vrs_node_global(name->NodePos(), TokenValue(name, 1));
  return false;
}

bool vrs_builder::BuildArgumentIndex(const CToken* tk) {
  // The keyword is valid only with an index, and takes exactly one: `argument[i]`. Further
  // brackets behind it are left to BuildPostfix.
  if (!CurIs(VRS_TOKEN_SQB_OPEN)) return ErrorHere("Expected an opening square bracket");
  ++h_offset;
  if (h_build_expr(0)) return true;
  if (!CurIs(VRS_TOKEN_SQB_CLOSE)) return ErrorHere("Expected a closing square bracket");
  ++h_offset;
  h_out_node = vrs_node_arg_index(tk->NodePos(), h_out_node);
  return false;
}

// ---- literals and construction ----

bool vrs_builder::BuildStruct(const CToken* tk) {
  const char* const kEntry = "a key-value pair or a `}` in object declaration";
  const char* const kSeparator = "a `,` or a `}` in object declaration";
  // Two parallel lists: the value at index i belongs to the key at index i. Both grow by one in
  // each successful round, as `{a: 1, b: 2}` gives the keys a, b and the values 1, 2.
  CKeyListRef keys = CKeyList::Make();
  CEnumListRef values = CEnumList::Make();
  if (!More()) return h_expect_more(kEntry);
  bool open = !CurIs(VRS_TOKEN_CUB_CLOSE);
  if (!open) ++h_offset;
  while (open) {
    // A token is certain to be here: the checks before the loop and after each comma rule out the
    // end of the source.
    const CToken* key = Cur();
    if (key->Index() != VRS_TOKEN_IDENT && key->Index() != VRS_TOKEN_CSTRING) return h_expect(kEntry, key);
    keys->keys.push_back(TokenText(key));
    ++h_offset;
    if (!CurIs(VRS_TOKEN_COLON)) return ErrorHere("Expected a `:` in object declaration");
    ++h_offset;
    if (h_build_expr(0)) return true;
    values->items.push_back(h_out_node);
    if (!More()) return h_expect_more(kSeparator);
    const CToken* separator = Take();
    if (separator->Index() == VRS_TOKEN_CUB_CLOSE) break;
    if (separator->Index() != VRS_TOKEN_COMMA) return h_expect(kSeparator, separator);
    if (!More()) return h_expect_more(kEntry);
    // A comma may stand before the closing bracket, so `{a: 1,}` equals `{a: 1}`.
    if (CurIs(VRS_TOKEN_CUB_CLOSE)) {
      ++h_offset;
      open = false;
    }
  }
  h_out_node = vrs_node_object_decl(tk->NodePos(), keys, values);
  return false;
}

bool vrs_builder::BuildNew(const CToken* tk, int flags) {
  if (h_build_expr(flags)) return true;
  CEnumRef x = h_out_node;
  // `new` is parsed by first reading what follows as a normal call and then turning that call into
  // a construction. `new a.B(1)` arrives as a call of `a.B` with one argument; anything that is
  // not a call is refused.
  if (x->Index() != VRS_NODE_CALL) return h_expect("a callable value after `new`", tk);
  // Callee and argument list are taken over from the call's parameters 1 and 2; a parameter of
  // another type gives a null reference.
  const auto* callee = EnumParam_If<CEnumRef>(&x->Param(1));
  const auto* args = EnumParam_If<CEnumListRef>(&x->Param(2));
  h_out_node = vrs_node_construct(x->NodePos(), callee ? *callee : CEnumRef(), args ? *args : CEnumListRef());
  return false;
}

std::string vrs_builder::LiteralName(const std::string& current) {
  // Names are never given back, so the smallest unused one only grows.
  int& next = m_literalNext[current];
  if (next < 1) next = 1;
  std::string name;
  do name = current + "+" + std::to_string(next++);
  while (m_scriptNames.count(name));
  return name;
}

bool vrs_builder::BuildFunctionLiteral(const CToken* tk) {
  CNodePos d = tk->NodePos();
  if (!More()) return h_error_at("Expected a function name or `(`", Eof());
  std::string current = h_current_script.value_or("undefined");
  std::string name = LiteralName(current);
  // A name written after `function` is stepped over and not stored; the script goes by the
  // generated name.
  if (CurIs(VRS_TOKEN_IDENT)) ++h_offset;
  if (!CurIs(VRS_TOKEN_PAR_OPEN)) return ErrorHere("Expected an opening `(`");
  ++h_offset;
  if (h_build_script_args()) return true;
  // The word is accepted after the parameter list and leaves no mark on the script.
  if (CurIs(VRS_TOKEN_IDENT) && TokenText(Cur()) == "constructor") ++h_offset;
  vrs_script* script = MakeScript(name, d, std::move(h_build_script_args_map), h_build_script_args_argc);
  // The parameter results live in builder members that a literal inside the body would overwrite.
  // The map is moved into the script and the prefix saved before the body is parsed.
  CEnumListRef prefix = h_build_script_args_prefix;
  // Added before its body is parsed, so the name is taken when inner literals choose theirs, and
  // an outer script precedes its inner ones in h_scripts.
  AddScript(script);
  // Inner literals derive their names from this one. The enclosing name is put back after the
  // body, so that later literals count under it again.
  h_current_script = name;
  if (!More()) return h_error_at("Expected function body", Eof());
  // Checked here because h_build_line alone would accept a body without brackets.
  if (!CurIs(VRS_TOKEN_CUB_OPEN)) return h_expect("a `{`", Cur());
  if (h_build_line()) return true;
  script->h_node = WithPrefix(h_out_node, prefix);
  MeasureDepthNow(script);
  h_out_node = vrs_node_func_literal(d, CTessValue::String(name));
  h_current_script = current;
  return false;
}

// ---- lists ----

bool vrs_builder::h_build_args(CNodePos pos, bool isArray) {
  // For a call, h_out_node holds the callee on entry and must be saved before the first argument
  // replaces it. For an array the value is not used.
  CEnumRef callee = h_out_node;
  CEnumListRef items = CEnumList::Make();
  bool more = true;
  bool expectItem = true;
  while (more && More()) {
    const CToken* t = Cur();
    switch (t->Index()) {
      case VRS_TOKEN_PAR_CLOSE:
        if (isArray) return h_error("Unexpected `)`", t);
        more = false;
        ++h_offset;
        break;
      case VRS_TOKEN_SQB_CLOSE:
        if (!isArray) return h_error("Unexpected `]`", t);
        more = false;
        ++h_offset;
        break;
      case VRS_TOKEN_COMMA:
        // A comma where an item was due stands for a left-out one: `f(a,,b)` passes a, undefined,
        // b. A comma right before the closing token adds nothing, so `f(a,)` passes a alone.
        if (expectItem) items->items.push_back(vrs_node_undefined(t->NodePos()));
        expectItem = true;
        ++h_offset;
        break;
      default:
        if (!expectItem) return h_expect("a comma or closing token.", t);
        expectItem = false;
        if (h_build_expr(0)) return true;
        items->items.push_back(h_out_node);
    }
  }
  // The source ended before the closing token; the error is placed where the list began.
  if (more) return h_error_at("Unclosed list", pos.Record());
  h_out_node = isArray ? vrs_node_array_decl(pos, items) : vrs_node_call(pos, callee, items);
  return false;
}

// ---- operator chains ----

bool vrs_builder::h_build_ops(CNodePos pos, int op) {
  // On entry h_out_node is the left operand and the current token is the operator op, which is
  // stepped over here.
  ++h_offset;
  // Operands and pending operators: an operator is folded as soon as one
  // of a class no looser follows, so each class groups from the left and
  // tighter classes end up deeper, as folding class by class would give.
  // The two stacks are the builder's, shared with the chains this one's
  // operands hold, each chain above the base it found.
  std::vector<CEnumRef>& operands = m_chainOperands;
  std::vector<std::pair<int, CNodePos>>& pending = m_chainOperators;
  // Entries below these bases belong to chains still being built further out, for example the `a
  // *` in `a * (b + c)`. This chain must neither fold nor remove them.
  const size_t operandBase = operands.size(), pendingBase = pending.size();
  // Cuts both stacks back to their bases on each way out, including an error in the middle of a
  // chain.
  struct Trim {
    vrs_builder& b;
    size_t operands, pending;
    ~Trim() {
      b.m_chainOperands.resize(operands);
      b.m_chainOperators.resize(pending);
    }
  } trim{*this, operandBase, pendingBase};
  operands.push_back(h_out_node);
  pending.emplace_back(op, pos);
  // Joins the two topmost operands under the last pending operator. The right one is popped first,
  // and the result takes the left one's place, so there stays one operand more than there are
  // operators.
  auto fold = [&] {
    auto [code, at] = pending.back();
    pending.pop_back();
    CEnumRef right = std::move(operands.back());
    operands.pop_back();
    operands.back() = vrs_node_bin_op(at, Code(code), operands.back(), right);
  };
  while (true) {
    // VRS_BUILD_NO_OPS makes the operand stop before the next infix operator, which this loop then
    // reads itself.
    if (h_build_expr(VRS_BUILD_NO_OPS)) return true;
    operands.push_back(h_out_node);
    if (!More()) break;
    const CToken* t = Cur();
    int next;
    // For `a = b + c - d` the `+` waits above `=`, since class 4 is looser than class 1. The `-`
    // has the class of `+`, so `b + c` is folded first. The end folds `(b + c) - d` and then the
    // comparison with a.
    if (t->Index() == VRS_TOKEN_BIN_OP) next = TokenCode(t);
    else if (t->Index() == VRS_TOKEN_SET_OP && TokenCode(t) == -1) next = kOpEq;
    else break;
    ++h_offset;
    while (pending.size() > pendingBase && OperatorClass(pending.back().first) <= OperatorClass(next)) fold();
    pending.emplace_back(next, t->NodePos());
  }
  while (pending.size() > pendingBase) fold();
  // With no operator of this chain left, one operand remains at the base. It is copied out before
  // trim cuts the stack.
  h_out_node = operands[operandBase];
  return false;
}

// ---- the postfix loop ----

bool vrs_builder::BuildPostfix(int flags) {
  int links = 0;
  while (More()) {
    const CToken* t = Cur();
    // Made only where a node or an error stands at the token (not at the
    // one that ends the chain).
    auto d = [t] { return t->NodePos(); };
    // Links such as `a.b.c.d` deepen the tree by looping, without recursion, so the depth count in
    // h_build_expr does not see them and they need this bound of their own.
    if (++links > TESS_TREE_DEPTH_LIMIT) return h_error(TESS_TOO_DEEP, t);
    switch (t->Index()) {
      case VRS_TOKEN_ADJFIX: {
        bool inc = Tess_Truth(t->ValueAt(1));
        if (flags & VRS_BUILD_NO_SUFFIX) return h_error_at(inc ? "Unexpected `++`" : "Unexpected `--`", d().Record());
        ++h_offset;
        h_out_node = vrs_node_postfix(d(), h_out_node, TokenValue(t, 1));
        // Nothing may be attached to the result of `x++`, so `x++.y` and `x++ ++` are errors.
        // Infix operators are still allowed, as in `x++ + 1`.
        flags |= VRS_BUILD_NO_SUFFIX;
        break;
      }
      case VRS_TOKEN_PERIOD:
        if (flags & VRS_BUILD_NO_SUFFIX) return h_error("Unexpected period", t);
        ++h_offset;
        if (!CurIs(VRS_TOKEN_IDENT)) return ErrorHere("Expected a field name");
        h_out_node = vrs_node_field(d(), h_out_node, TokenValue(Take(), 1));
        break;
      case VRS_TOKEN_PAR_OPEN:
        if (flags & VRS_BUILD_NO_SUFFIX) return h_error_at("Unexpected `(`", d().Record());
        ++h_offset;
        // The node built so far is still in h_out_node, where h_build_args picks it up as the
        // callee.
        if (h_build_args(d(), false)) return true;
        break;
      case VRS_TOKEN_SQB_OPEN:
        if (flags & VRS_BUILD_NO_SUFFIX) return h_error_at("Unexpected `[`", d().Record());
        if (BuildAccessor(t)) return true;
        break;
      case VRS_TOKEN_BIN_OP:
        // This expression is itself an operand. The operator stays untaken for the chain or unary
        // form that asked for it.
        if (flags & VRS_BUILD_NO_OPS) return false;
        if (h_build_ops(d(), TokenCode(t))) return true;
        flags |= VRS_BUILD_NO_SUFFIX;
        break;
      case VRS_TOKEN_SET_OP: {
        int op = TokenCode(t);
        // In a statement the first assignment takes the node so far as its target and ends the
        // expression. The right side is built without the statement flag, so `x = y = 3` assigns
        // the result of comparing y with 3.
        if (flags & VRS_BUILD_IS_STAT) {
          CEnumRef target = h_out_node;
          ++h_offset;
          if (h_build_expr(0)) return true;
          h_out_node = vrs_node_set_op(d(), Code(op), target, h_out_node);
          return false;
        }
        // Outside a statement a plain `=` is an equality operator. A compound assignment is not
        // taken here; the token stays for the caller to judge.
        if (op != -1 || (flags & VRS_BUILD_NO_OPS)) return false;
        if (h_build_ops(d(), kOpEq)) return true;
        flags |= VRS_BUILD_NO_SUFFIX;
        break;
      }
      case VRS_TOKEN_QMARK: {
        // An operand leaves the `?` alone, so in `a + b ? c : d` the whole sum is the condition.
        if (flags & VRS_BUILD_NO_OPS) return false;
        ++h_offset;
        CEnumRef cond = h_out_node;
        if (h_build_expr(0)) return true;
        CEnumRef then = h_out_node;
        if (!CurIs(VRS_TOKEN_COLON)) return ErrorHere("Expected an else-colon");
        ++h_offset;
        // The else part is a full expression and takes a following ternary with it: `a ? b : c ? d
        // : e` groups as `a ? b : (c ? d : e)`.
        if (h_build_expr(0)) return true;
        h_out_node = vrs_node_ternary(d(), cond, then, h_out_node);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

bool vrs_builder::RequireClose() {
  // Leaves h_out_node untouched, so callers can test it right after building an index and still
  // use that index.
  if (!CurIs(VRS_TOKEN_SQB_CLOSE)) return ErrorHere("Expected a closing bracket");
  ++h_offset;
  return false;
}

bool vrs_builder::BuildAccessor(const CToken* open) {
  CNodePos d = open->NodePos();
  ++h_offset;
  if (!More()) return h_error_at("Expected an index", Eof());
  // The indexed value, saved before the index expressions overwrite h_out_node.
  CEnumRef x = h_out_node;
  const CToken* m = Cur();
  int mark = m->Index();
  // Only the kOpOr operator marks an accessor. Others can begin an index: in `a[-1]` the minus
  // must reach the default branch and be parsed as a sign.
  if (mark == VRS_TOKEN_BIN_OP && TokenCode(m) != kOpOr) mark = -1;
  switch (mark) {
    case VRS_TOKEN_BIN_OP:
    case VRS_TOKEN_QMARK:
    case VRS_TOKEN_DOLLAR_SIGN: {
      ++h_offset;
      // These three forms take one index. They differ only in the node made from it, so mark is
      // checked again below.
      if (h_build_expr(0) || RequireClose()) return true;
      if (mark == VRS_TOKEN_BIN_OP) h_out_node = vrs_node_ds_list(d, x, h_out_node);
      else if (mark == VRS_TOKEN_QMARK) h_out_node = vrs_node_ds_map(d, x, h_out_node);
      else h_out_node = vrs_node_key_id(d, x, h_out_node);
      return false;
    }
    case VRS_TOKEN_HASH: {
      ++h_offset;
      if (h_build_expr(0)) return true;
      CEnumRef first = h_out_node;
      // The grid form needs two indices; one alone is an error.
      if (!CurIs(VRS_TOKEN_COMMA)) return ErrorHere("Expected a comma");
      ++h_offset;
      if (h_build_expr(0) || RequireClose()) return true;
      h_out_node = vrs_node_ds_grid(d, x, first, h_out_node);
      return false;
    }
    default:
      break;
  }
  // The at-sign form has the syntax of a plain index and shares the code below: direct only
  // selects the raw node kinds. `a[i]` and `a[@ i]` take one index, `a[i, j]` and `a[@ i, j]` two.
  bool direct = mark == VRS_TOKEN_AT_SIGN;
  if (direct) ++h_offset;
  if (h_build_expr(0)) return true;
  CEnumRef first = h_out_node;
  if (!More()) return h_error_at("Expected comma or a closing bracket", Eof());
  if (CurIs(VRS_TOKEN_SQB_CLOSE)) {
    ++h_offset;
    h_out_node = direct ? vrs_node_raw_id(d, x, first) : vrs_node_index(d, x, first);
    return false;
  }
  if (!CurIs(VRS_TOKEN_COMMA)) return h_expect("comma or a closing bracket", Cur());
  ++h_offset;
  // At most two indices fit in one pair of brackets. `a[i][j]` is a different thing: two accessors
  // in a row, each built in its own round of BuildPostfix.
  if (h_build_expr(0) || RequireClose()) return true;
  h_out_node = direct ? vrs_node_raw_id2d(d, x, first, h_out_node) : vrs_node_index2d(d, x, first, h_out_node);
  return false;
}
