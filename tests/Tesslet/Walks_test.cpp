// The walks of the tree tools and structural equality: which children each
// walk hands over and in which order, how the callbacks' answers stop it,
// the ancestor stack, and what two trees must share to be equal.
#include <set>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Function/Function_Math.h"
#include "Tesslet/SeekTest.h"
#include "extensions/interpreter/node_tools/NodeTools_Equals.h"
#include "extensions/interpreter/node_tools/NodeTools_Seek.h"

namespace {
// What the recording callback saw and which labels it answers true for.
std::vector<std::string> g_seen;
std::set<std::string> g_truthy;
std::vector<int> g_stackSizes;

std::string Label(const CEnumValue* node) {
  if (!node) return "-";
  if (node->Index() == VRS_NODE_CALL) return Shape(EnumParam_Get<CEnumRef>(node->Param(1)).get()) + "()";
  return Shape(node);
}

bool Record(CEnumValue* node, CSeekStack* stack) {
  g_seen.push_back(Label(node));
  g_stackSizes.push_back(stack ? stack->Size() : -1);
  return g_truthy.count(g_seen.back()) > 0;
}

class WalksTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    g_seen.clear();
    g_truthy.clear();
    g_stackSizes.clear();
  }
};

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
  return out;
}

struct WalkCase {
  const char* text;
  std::set<std::string> truthy;
  const char* seen;
  bool answer;
};
}  // namespace

TEST_F(WalksTest, TheChildWalkHandsOverEveryChildInOrderUntilATrueAnswer) {
  const WalkCase cases[] = {
      {"x = a + b;", {}, "x bin_op(16, a, b)", false},
      {"= a + b", {"a"}, "a", true},
      {"for (i = 0; c; i += 1) { }", {}, "set_op(-1, i, number(0, 0)) c set_op(16, i, number(1, 1)) block([])", false},
      {"do { } until (c);", {}, "block([]) c", false},
      {"switch (e) { case 1: case 2: x(); case 3: y(); default: z(); }", {},
       "e number(1, 1) number(2, 2) block([call(x, [])]) number(3, 3) block([call(y, [])]) block([call(z, [])])", false},
      {"switch (e) { case 1: case 2: x(); default: z(); }", {"number(1, 1)"}, "e number(1, 1)", true},
      {"if (c) t(); else e();", {}, "c t() e()", false},
      {"var v;", {}, "", false},
      {"try { a(); } catch (e) { b(); }", {}, "block([call(a, [])]) block([call(b, [])])", false},
      {"f(1, 2);", {}, "f number(1, 1) number(2, 2)", false},
  };
  for (const WalkCase& c : cases) {
    g_seen.clear();
    g_truthy = c.truthy;
    CEnumRef node = Tree(c.text);
    EXPECT_EQ(vrs_node_tools_seek(node.get(), nullptr, Record), c.answer) << c.text;
    EXPECT_EQ(Joined(g_seen), c.seen) << c.text;
  }
}

TEST_F(WalksTest, TheWalkedNodeIsTheNearestAncestorForLeavesToo) {
  CEnumRef node = Statement("x = a + b;");
  CSeekStack stack;
  stack.Push(node.get());
  CEnumRef leaf = vrs_node_number(nullptr, CTessValue::Real(1));
  EXPECT_FALSE(vrs_node_tools_seek(leaf.get(), &stack, Record));
  EXPECT_EQ(stack.Size(), 1) << "a leaf is pushed and popped";
  static CEnumValue* s_walked;
  s_walked = node.get();
  auto nearest = [](CEnumValue*, CSeekStack* st) { return st->At(0) != s_walked || st->Size() != 2; };
  EXPECT_FALSE(vrs_node_tools_seek(node.get(), &stack, nearest));
  EXPECT_EQ(stack.Size(), 1);
  EXPECT_EQ(stack.At(0), node.get());
}

TEST_F(WalksTest, AListGrownDuringItsWalkIsWalkedToItsFirstCount) {
  CEnumRef block = Body("a(); b();");
  static CEnumList* s_list;
  s_list = EnumParam_Get<CEnumListRef>(block->Param(1)).get();
  auto grow = [](CEnumValue* child, CSeekStack*) {
    g_seen.push_back(Label(child));
    for (int i = 0; i < 64; ++i) s_list->items.push_back(s_list->items.front());  // moves the storage
    return false;
  };
  EXPECT_FALSE(vrs_node_tools_seek(block.get(), nullptr, grow));
  EXPECT_EQ(Joined(g_seen), "a() b()");
}

TEST_F(WalksTest, TheControlFlowWalkHandsOverWhatRunsBeforeTheBranches) {
  const WalkCase cases[] = {
      {"x = a && b;", {}, "x bin_op(80, a, b)", false},
      {"= a && b", {}, "a", false},
      {"= a && b", {"a"}, "a b", false},
      {"= a || b", {"a"}, "a", false},
      {"= a + b", {}, "a b", false},
      {"= a + b", {"a"}, "a", false},
      {"if (c) t();", {}, "c", false},
      {"if (c) t(); else e();", {}, "c t()", false},
      {"if (c) t(); else e();", {"t()"}, "c t() e()", false},
      {"if (c) t(); else e();", {"c"}, "c", false},
      {"x = c ? t : e;", {}, "x ternary(c, t, e)", false},
      {"while (c) b();", {}, "c", false},
      {"repeat (n) b();", {}, "n", false},
      {"with (o) b();", {}, "o", false},
      {"do b(); until (c);", {}, "b()", false},
      {"for (i = 0; c; i += 1) b();", {}, "set_op(-1, i, number(0, 0)) c", false},
      {"for (i = 0; c; i += 1) b();", {"set_op(-1, i, number(0, 0))"}, "set_op(-1, i, number(0, 0))", false},
      {"switch (e) { case 1: x(); default: z(); }", {}, "e block([call(z, [])])", false},
      {"switch (e) { case 1: x(); case 2: y(); default: z(); }", {"block([call(z, [])])", "block([call(x, [])])"},
       "e block([call(z, [])]) block([call(x, [])]) block([call(y, [])])", false},
      {"switch (e) { case 1: x(); }", {}, "e", false},
      {"a(); b(); c();", {"b()"}, "a() b()", false},
  };
  for (const WalkCase& c : cases) {
    g_seen.clear();
    g_stackSizes.clear();
    g_truthy = c.truthy;
    CEnumRef node = Tree(c.text);
    CSeekStack stack;
    EXPECT_FALSE(vrs_node_tools_seek_all(node.get(), &stack, Record)) << c.text;
    EXPECT_EQ(Joined(g_seen), c.seen) << c.text;
    for (int size : g_stackSizes) EXPECT_EQ(size, -1) << c.text << ": callbacks get no stack";
    EXPECT_EQ(stack.Size(), 0);
  }
}

namespace {
CEnumRef HandName(const char* text) { return vrs_node_ident(nullptr, CTessValue::String(text)); }
CEnumRef HandCall(const char* text) { return vrs_node_call(nullptr, HandName(text), CEnumList::Make()); }
CEnumRef HandBlock(std::vector<CEnumRef> items) { return vrs_node_block(nullptr, CEnumList::Make(std::move(items))); }
}  // namespace

TEST_F(WalksTest, AnAbsentChildIsHandedOverUnlessItMayBeLeftOut) {
  // Trees the parser does not make, built by hand: a plain child or a list
  // element that holds no node goes to the callback as it is ("-"); only a
  // declaration's value, an else part and a default are skipped when absent.
  struct Case {
    const char* what;
    CEnumRef node;
    std::set<std::string> truthy;
    const char* seek;
    const char* seekAll;
  };
  const Case cases[] = {
      {"return", vrs_node_return(nullptr, nullptr), {}, "-", "-"},
      {"block", HandBlock({HandCall("a"), nullptr, HandCall("b")}), {}, "a() - b()", "a() - b()"},
      {"for", vrs_node_for(nullptr, HandCall("p"), nullptr, nullptr, HandCall("l")), {}, "p() - - l()", "p() -"},
      {"while", vrs_node_while(nullptr, nullptr, HandCall("b")), {}, "- b()", "-"},
      {"ternary", vrs_node_ternary(nullptr, HandName("c"), HandName("t"), nullptr), {"t"}, "c t", "c t -"},
      {"if", vrs_node_if_then(nullptr, HandName("c"), nullptr, HandCall("e")), {"-"}, "c -", "c - e()"},
      {"if without else", vrs_node_if_then(nullptr, HandName("c"), HandName("t"), nullptr), {"t"}, "c t", "c"},
      {"var", vrs_node_var_decl(nullptr, CTessValue::String("v"), nullptr), {}, "", ""},
  };
  for (const Case& c : cases) {
    g_truthy = c.truthy;
    g_seen.clear();
    vrs_node_tools_seek(c.node.get(), nullptr, Record);
    EXPECT_EQ(Joined(g_seen), c.seek) << c.what;
    g_seen.clear();
    EXPECT_FALSE(vrs_node_tools_seek_all(c.node.get(), nullptr, Record)) << c.what;
    EXPECT_EQ(Joined(g_seen), c.seekAll) << c.what;
  }
  // The outward walk hands over an absent earlier statement and an absent
  // header the same way.
  CEnumRef here = HandCall("N");
  CEnumRef block = HandBlock({HandCall("a"), nullptr, here});
  CEnumRef loop = vrs_node_while(nullptr, nullptr, block);
  CSeekStack stack;
  stack.Push(loop.get());
  stack.Push(block.get());
  g_truthy.clear();
  g_seen.clear();
  EXPECT_FALSE(vrs_node_tools_seek_all_out(here.get(), &stack, Record));
  EXPECT_EQ(Joined(g_seen), "- a() -");
}

TEST_F(WalksTest, ANodeWhoseIndexIsNoKindHandsOverNothing) {
  CEnumRef node = vrs_node_return(nullptr, HandCall("v"));
  node->SetIndexField(129);
  CSeekStack stack;
  g_seen.clear();
  EXPECT_FALSE(vrs_node_tools_seek(node.get(), &stack, Record));
  EXPECT_FALSE(vrs_node_tools_seek_all(node.get(), &stack, Record));
  EXPECT_EQ(Joined(g_seen), "");
  EXPECT_EQ(stack.Size(), 0);
}

namespace {
// Finds the call N() and climbs out from it with the stack the walk keeps.
std::string g_outError;
bool g_outAnswer = false;
bool FindAndClimb(CEnumValue* node, CSeekStack* stack) {
  if (Label(node) == "N()" || Label(node) == "N") {
    g_outError = TessletTest::Thrown([&] { g_outAnswer = vrs_node_tools_seek_all_out(node, stack, Record, 0); });
    return true;
  }
  return vrs_node_tools_seek(node, stack, FindAndClimb);
}
}  // namespace

TEST_F(WalksTest, TheOutwardWalkHandsOverWhatRanBeforeNearestFirst) {
  struct Case {
    const char* text;
    std::set<std::string> truthy;
    const char* seen;
    bool answer;
    const char* error;
  } const cases[] = {
      {"a(); b(); N(); c();", {}, "b() a()", false, ""},
      {"a(); b(); N(); c();", {"b()"}, "b()", true, ""},
      {"N();", {}, "", false, ""},
      {"a(); if (c) { t(); } else { u(); N(); }", {}, "u() c a()", false, ""},
      {"if (N) { t(); }", {}, "", false, ""},
      {"while (c) N();", {}, "c", false, ""},
      {"do { b(); } until (N);", {}, "block([call(b, [])])", false, ""},
      {"for (i = 0; N; i += 1) { }", {}, "set_op(-1, i, number(0, 0))", false, ""},
      {"repeat (n) { N(); }", {}, "n", false, ""},
      {"with (o) N();", {}, "o", false, ""},
      {"switch (e) { case 1: N(); }", {}, "e", false, ""},
      {"a(); try { b(); N(); } catch (e) { }", {}, "b()", false, "Can't seekAllOut over main[L1,c6] try_catch"},
      {"x = 1 + N;", {}, "", false, "Can't seekAllOut over main[L1,c7] bin_op"},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    g_truthy = c.truthy;
    g_outError.clear();
    g_outAnswer = false;
    CEnumRef body = Body(c.text);
    CSeekStack stack;
    EXPECT_TRUE(FindAndClimb(body.get(), &stack)) << c.text;
    EXPECT_EQ(Joined(g_seen), c.seen) << c.text;
    EXPECT_EQ(g_outAnswer, c.answer) << c.text;
    EXPECT_EQ(g_outError, c.error) << c.text;
  }
}

TEST_F(WalksTest, TreesAreEqualByShapeNamesAndValuesWhereverTheyWereRead) {
  ScopedSwitch mathEpsilon(g_MathEpsilon);
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } const cases[] = {
      {"x = a[i] + 1;", "x   =  a[ i ]+1 ;", true},
      {"x = 1;", "x = 1.0;", false},  // the literal's text takes part
      {"x = 1;", "x = 1.1;", false},
      {"x = a.b;", "x = a.c;", false},
      {"x = {a: 1, b: 2};", "x = {a: 1, b: 2};", true},
      {"x = {a: 1, b: 2};", "x = {a: 1, c: 2};", false},
      {"x = {a: 1};", "x = {a: 1, b: 2};", false},
      {"var v;", "var v = 1;", false},
      {"if (c) t();", "if (c) t(); else e();", false},
      {"switch (e) { case 1: x(); }", "switch (e) { case 1: x(); }", true},
      {"switch (e) { case 1: x(); }", "switch (e) { case 2: x(); }", false},
      {"switch (e) { case 1: x(); }", "switch (e) { case 1: x(); default: y(); }", false},
      {"x += 1;", "x -= 1;", false},
      {"x = a[i];", "x = a[@ i];", false},  // twins with the same fields, two kinds
      {"try x(); catch (e) y();", "try x(); catch (f) y();", false},
      {"while (c) { break; }", "while (c) {\n  break;\n}", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vrs_node_tools_equals(Body(c.a).get(), Body(c.b).get()), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_FALSE(vrs_node_tools_equals(Body("x = 1;").get(), nullptr));
  // Values are equal within the epsilon, read at each comparison.
  CEnumRef one = vrs_node_number(nullptr, CTessValue::Real(1));
  CEnumRef near = vrs_node_number(nullptr, CTessValue::Real(1.000001));
  EXPECT_TRUE(vrs_node_tools_equals(one.get(), near.get()));
  double saved = g_MathEpsilon;
  mathEpsilon.Set(0);
  EXPECT_FALSE(vrs_node_tools_equals(one.get(), near.get()));
  mathEpsilon.Set(saved);
  // A native script is known by its name alone.
  CEnumRef first = vrs_node_native_script(nullptr, CTessValue::String("scr_a"), CTessValue::Real(100001));
  CEnumRef second = vrs_node_native_script(nullptr, CTessValue::String("scr_a"), CTessValue::Real(100002));
  EXPECT_TRUE(vrs_node_tools_equals(first.get(), second.get()));
  // A comment's plain value takes part as its text does.
  auto comment = [](double pl) {
    return vrs_node_comment_block_post(nullptr, vrs_node_break(nullptr), CTessValue::String("c"), CTessValue::Real(pl));
  };
  EXPECT_TRUE(vrs_node_tools_equals(comment(0).get(), comment(0).get()));
  EXPECT_FALSE(vrs_node_tools_equals(comment(0).get(), comment(1).get()));
  EXPECT_TRUE(vrs_node_tools_equals_list(EnumParam_Get<CEnumListRef>(Body("").get()->Param(1)).get(),
                                         EnumParam_Get<CEnumListRef>(Body("").get()->Param(1)).get()));
}
