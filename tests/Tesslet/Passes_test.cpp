// The program's check over small programs: what each pass makes of the
// nodes it resolves, in the check's order, and every message a pass
// reports. A case's engine offers what its API lines name (as the tool's
// --api file does); a case's answer is the main script's body after the
// check, without positions, or the program's error text.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/RuntimeError.h"
#include "Tesslet/SeekTest.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/seek/Seek_Eval.h"
#include "extensions/interpreter/seek/Seek_Passes.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
// The expected text is either the printed tree of the main script or an error that starts with its
// position; both are compared as plain strings.
struct PassCase {
  std::vector<const char*> api;
  const char* code;
  const char* expected;
};

class PassesTest : public TessletTest {
 protected:
  // The checked program of the code, after the API lines are registered.
  std::unique_ptr<vrs_program> Build(const std::vector<const char*>& api, const std::string& code) {
    for (const char* line : api) EXPECT_TRUE(vrs_api_add_line(line)) << line;
    auto program = std::make_unique<vrs_program>(std::vector<vrs_source*>{vrs_source::Make("main", code)});
    EXPECT_FALSE(program->h_error_text) << code << ": " << program->h_error_text.value_or("");
    // The check returns true on failure. A program that did not build is not checked and leaves
    // the flag false; the expectation above has by then recorded a test failure.
    m_failed = !program->h_error_text && program->h_check();
    return program;
  }
  // The main script's body after the check, or the check's error.
  std::string Check(const std::vector<const char*>& api, const std::string& code) {
    std::unique_ptr<vrs_program> program = Build(api, code);
    if (m_failed) return program->h_error_text.value_or("?");
    // Find gives a pointer to the stored script pointer, or null when the name is unknown.
    vrs_script* const* main = program->h_script_map.Find("main");
    return main ? Shape(vrs_node_tools_unpack((*main)->h_node.get())) : "no main";
  }
  void ExpectAll(const std::vector<PassCase>& cases) {
    for (const PassCase& c : cases) {
      // Each case registers its API in an interpreter of its own.
      TearDown();
      // Without a new interpreter, a name registered for one case, such as room_speed, would
      // resolve differently in the next. The SetUp of the last round is matched by the fixture's
      // own TearDown after the test, so the pairs stay balanced.
      SetUp();
      EXPECT_EQ(Check(c.api, c.code), c.expected) << c.code;
    }
  }
  // Holds the outcome of the latest Build, so it has to be read before another program is built.
  bool m_failed = false;
};
}  // namespace

// In the expected trees a dash is an absent child. The second part of a number is the value as
// written in the source, and it is undefined when a pass made the number: a folded 1 + 2 prints as
// number(3, undefined). Operators appear by their codes: 16 adds, 17 subtracts, 66 is less-than,
// and -1 in set_op is a plain assignment. A postfix node ends in 1 for ++ and in 0 for --.
TEST_F(PassesTest, EachPassResolvesWhatItOwns) {
  // The API lines decide how a name resolves: a leading colon ties a variable to an instance, []
  // makes it an array, and # lets a function run during the check, so sqrt(16) becomes 4 with the
  // mark and stays a call without it. Folding ends at the first expression without a constant
  // value: after v - 1, the later 1 + 2 is left as written. Enum values round down, so 2.5 gives 2
  // and -0.5 gives -1, while -7 div 2 truncates to -3.
  ExpectAll({
      // locals: a declaration anywhere makes the name local everywhere
      {{}, "x = a; var a = 1;", "block([field_set(self, x, local(a)), var_decl(a, number(1, 1))])"},
      // fields: global.name, also inside a longer chain
      {{}, "x = global.y; global.y = 1; z = global.x.y; w = self.y;", "block([field_set(self, x, global(y)), global_set(y, number(1, 1)), field_set(self, z"
       ", field(global(x), y)), field_set(self, w, field(self, y))])"},
      // identifiers
      {{"variable room_speed", "variable view_xport[]", "variable :image_index", "constant c_red 255"},
       "a = room_speed; b = view_xport; c = view_xport[2]; d = image_index; e = c_red; f = view_xport[room_speed];",
       "block([field_set(self, a, env(room_speed)), field_set(self, b, env1d(view_xport, number(0"
       ", undefined))), field_set(self, c, env1d(view_xport, number(2, 2))), field_set(self, d"
       ", env_fd(self, image_index)), field_set(self, e, number(255, undefined)), field_set(self"
       ", f, env1d(view_xport, env(room_speed)))])"},
      {{}, "function f(a) { var a; return a; }\nx = f;", "field_set(self, x, script(record))"},
      {{}, "x = M;\n#macro M 1 + 2", "block([field_set(self, x, number(3, undefined)), block([])])"},
      // calls
      {{"function :inst(a)"}, "other.inst(1);", "call_func_at(other, inst, [number(1, 1)])"},
      {{}, "function s() { return argument1; }\nother.s(1, 2); other.t(3); s(1, 2, 3);", "block([call_script_at(other, s, [number(1, 1), number(2, 2)]), call_field(other, t"
       ", [number(3, 3)]), call_script(s, [number(1, 1), number(2, 2), number(3, 3)])])"},
      {{"function f(a,b)"}, "f(1, g(2));", "call_func(f, [number(1, 1), call_script_id(field(self, g), [number(2, 2)])])"},
      // enums
      {{}, "enum E { A, B, C = 10, D }\nx = [E.A, E.B, E.C, E.D];", "block([block([]), field_set(self, x, array_decl([number(0, undefined), number(1"
       ", undefined), number(10, undefined), number(11, undefined)]))])"},
      {{}, "enum E { A = 2.5, B, C = -0.5 }\nx = [E.A, E.B, E.C];", "block([block([]), field_set(self, x, array_decl([number(2, undefined), number(3"
       ", undefined), number(-1, undefined)]))])"},
      {{}, "enum E1 { A = E2.X + 1 }\nenum E2 { X = 4 }\nx = E1.A;", "block([block([]), block([]), field_set(self, x, number(5, undefined))])"},
      {{"variable :image_index"}, "x = other.image_index; y = other.z;", "block([field_set(self, x, field(other, image_index)), field_set(self, y, field(other, z))])"},
      // folding
      {{}, "x = [1 + 2, \"ab\" + \"cd\", 7 div 2, 6 & 3, 1 << 65, 1 << 64, -8 >> 1, 2 < 3, 0.1 + 0.2 == 0.3];", "field_set(self, x, array_decl([number(3, undefined), cstring(abcd), number(3, undefined)"
       ", number(2, undefined), number(2, undefined), number(1, undefined), number(-4, undefined)"
       ", number(1, undefined), number(1, undefined)]))"},
      {{}, "x = [5 | 2, 6 ^ 3, 2 && 0, 0 || 3, 3 >= 3, 3 != 3, 1 - 1, 2 * 3, 1 / 4, 7 mod 4];", "field_set(self, x, array_decl([number(7, undefined), number(5, undefined), number(0"
       ", undefined), number(1, undefined), number(1, undefined), number(0, undefined), number(0"
       ", undefined), number(6, undefined), number(0.25, undefined), number(3, undefined)]))"},
      {{}, "x = [\"a\" + 1, 2 + 3];", "field_set(self, x, array_decl([bin_op(16, cstring(a), number(1, 1)), bin_op(16"
       ", number(2, 2), number(3, 3))]))"},
      {{}, "var v; x = v - 1; y = 1 + 2;", "block([var_decl(v, -), field_set(self, x, bin_op(17, local(v), number(1, 1)))"
       ", field_set(self, y, bin_op(16, number(1, 1), number(2, 2)))])"},
      // integer operands truncate toward zero, shift counts wrap at 64, truth is above 0.5
      {{}, "x = [-7 div 2, 7.9 div 2, 1 << -1, 0.5 && 1, 0.6 && 1, 0 || 0.5, 1.5 & 3.9, 1 < 1.000001];",
       "field_set(self, x, array_decl([number(-3, undefined), number(3, undefined), number(-9223372036854775808"
       ", undefined), number(0, undefined), number(1, undefined), number(0, undefined), number(1, undefined)"
       ", number(0, undefined)]))"},
      {{"function sqrt(x)#", "function is_string(x)#", "function real(x)#"},
       "x = [sqrt(16), is_string(\"a\"), real(\"3\")];", "field_set(self, x, array_decl([number(4, undefined), number(1, undefined), number(3, undefined)]))"},
      {{"function sqrt(x)"}, "x = sqrt(16);", "field_set(self, x, call_func(sqrt, [number(16, 16)]))"},
      // alarms
      {{}, "other.alarm[0] = 30; x = other.alarm[@ 1]; y = other.Alarm[0]; other.alarm[0] += 1;", "block([alarm_set(other, number(0, 0), number(30, 30)), field_set(self, x, alarm(other"
       ", number(1, 1))), field_set(self, y, index(field(other, Alarm), number(0, 0)))"
       ", alarm_aop(other, number(0, 0), 16, number(1, 1))])"},
      // increments
      {{}, "x++; var i; --i; v = i++; if (i++) { } for (i = 0; i < 3; i++) { }", "block([field_aop(self, x, 16, number(1, undefined)), var_decl(i, -), local_aop(i, 17"
       ", number(1, undefined)), field_set(self, v, postfix(local(i), 1))"
       ", if_then(postfix(local(i), 1), block([]), -), for(local_set(i, number(0, 0)), bin_op(66"
       ", local(i), number(3, 3)), local_aop(i, 16, number(1, undefined)), block([]))])"},
      // only a statement's own increment is one: not a condition, a count, a switch value or a with body
      {{}, "var i, n, k, o, l; with (o) i++; if (n) i++; else k--; l[| i++]++; switch (i++) { default: } repeat (k--) { }"
       " while (n--) { } do { } until (n--);",
       "block([block([var_decl(i, -), var_decl(n, -), var_decl(k, -), var_decl(o, -), var_decl(l, -)]), with(local(o)"
       ", postfix(local(i), 1)), if_then(local(n), local_aop(i, 16, number(1, undefined)), local_aop(k, 17, number(1"
       ", undefined))), ds_list_aop(local(l), postfix(local(i), 1), 16, number(1, undefined)), switch(postfix(local(i)"
       ", 1), ..., block([])), repeat(postfix(local(k), 0), block([])), while(postfix(local(n), 0), block([]))"
       ", do_until(block([]), postfix(local(n), 0))])"},
      {{}, "var v, l, m, g, s; v = l[| 0]++; ++l[| 0]; m[? 1]--; ++g[# 1, 2]; s[$ \"k\"]++; v = ++l[| 0];", "block([block([var_decl(v, -), var_decl(l, -), var_decl(m, -), var_decl(g, -), var_decl(s"
       ", -)]), local_set(v, postfix(ds_list(local(l), number(0, 0)), 1)), ds_list_aop(local(l)"
       ", number(0, 0), 16, number(1, undefined)), ds_map_aop(local(m), number(1, 1), 17, number(1"
       ", undefined)), ds_grid_aop(local(g), number(1, 1), number(2, 2), 16, number(1, undefined))"
       ", key_id_aop(local(s), cstring(k), 16, number(1, undefined)), local_set(v"
       ", ds_list_aop(local(l), number(0, 0), 16, number(1, undefined)))])"},
      // assignment targets
      {{"variable room_speed", "variable view_xport[]", "variable :image_index"},
       "room_speed = 30; view_xport = 3; view_xport[1] += 2; image_index = 1; other.image_index = 2;", "block([env_set(room_speed, number(30, 30)), env1d_set(view_xport, number(0, undefined)"
       ", number(3, 3)), env1d_aop(view_xport, number(1, 1), 16, number(2, 2)), env_fd_set(self"
       ", image_index, number(1, 1)), field_set(other, image_index, number(2, 2))])"},
      {{}, "argument0 = 1; argument[1] += 2;", "block([set_op(-1, arg_const(0), number(1, 1)), set_op(16, arg_index(number(1, 1)), number(2, 2))])"},
      {{}, "var a; a[1, 2] += 3; x.arr[0] = 1; global.g[0][1] = 2;", "block([var_decl(a, -), index2d_aop(ensure_array_for_local(a), number(1, 1), number(2, 2)"
       ", 16, number(3, 3)), index_set(ensure_array_for_field(field(self, x), arr), number(0, 0)"
       ", number(1, 1)), index_set(ensure_array_for_index(ensure_array_for_global(g), number(0"
       ", 0)), number(1, 1), number(2, 2))])"},
      {{"function f(a)"}, "f(1)[0] = 1;", "index_set(call_func(f, [number(1, 1)]), number(0, 0), number(1, 1))"},
      {{}, "var a; try { a[0] = 1; } catch (e) { a[1] = 2; }", "block([var_decl(a, -), try_catch(block([index_set(ensure_array_for_local(a), number(0, 0)"
       ", number(1, 1))]), e, block([index_set(ensure_array_for_local(a), number(1, 1), number(2"
       ", 2))]))])"},
      {{}, "var l, m, g, s; l[| 0] = 1; m[? 1] += 2; g[# 1, 2] = 3; s[$ \"k\"] = 4; x[@ 1] = 5; x[@ 1, 2] -= 6;", "block([block([var_decl(l, -), var_decl(m, -), var_decl(g, -), var_decl(s, -)])"
       ", ds_list_set(local(l), number(0, 0), number(1, 1)), ds_map_aop(local(m), number(1, 1), 16"
       ", number(2, 2)), ds_grid_set(local(g), number(1, 1), number(2, 2), number(3, 3))"
       ", key_id_set(local(s), cstring(k), number(4, 4)), raw_id_set(field(self, x), number(1, 1)"
       ", number(5, 5)), raw_id2d_aop(field(self, x), number(1, 1), number(2, 2), 17, number(6"
       ", 6))])"},
  });
}

// The check puts a space after the position where the builder's own syntax errors put a colon. For
// an index or a field the column is that of the bracket or dot, not of the name before it: in x =
// room_speed[1]; the bracket is at column 15, and in x = E.Z; the dot is at column 6.
TEST_F(PassesTest, EachPassReportsItsErrorsAtTheirPlaces) {
  // The wording of a wrong argument count follows the declaration: an exact count for plain
  // parameters, an upper limit where ? marks them as optional, a lower limit where ... follows. A
  // limit of one uses the singular. A star makes a variable read-only for plain and compound
  // assignment alike.
  ExpectAll({
      {{"variable room_speed"}, "x = room_speed[1];", "main[L1,c15] `room_speed` is not an array."},
      {{"variable view_xport[]"}, "x = view_xport[1, 2];", "main[L1,c15] `view_xport` is not a 2d array."},
      {{"function f(a,b,c)"}, "f(1, 2);", "main[L1,c1] `f` takes 3 arguments, got 2"},
      {{"function one(a)"}, "one();", "main[L1,c1] `one` takes 1 argument, got 0"},
      {{"function two(a,b)"}, "two(1, 2, 3);", "main[L1,c1] `two` takes 2 arguments, got 3"},
      {{"function opt(?a,?b)"}, "opt(1, 2, 3);", "main[L1,c1] `opt` takes no more than 2 arguments, got 3"},
      {{"function opt1(?a)"}, "opt1(1, 2);", "main[L1,c1] `opt1` takes no more than 1 argument, got 2"},
      {{"function rest(a,...)"}, "rest();", "main[L1,c1] `rest` requires at least 1 argument, got 0"},
      {{"function f(a,b)"}, "other.f(1, 2);", "main[L1,c6] `f` cannot be called on an instance"},
      {{}, "function s() { return argument1; }\nother.s(1);", "main[L2,c8] Wrong number of arguments for `s`"},
      {{}, "enum E { A = \"s\" }", "main[L1,c14] Enum values should be integer"},
      {{}, "enum E { A = E.B, B }", "main[L1,c15] Enum values should be constantfield"},
      {{}, "enum E { A }\nx = E.Z;", "main[L2,c6] Enum `E` does not contain field `Z`"},
      {{"variable room_speed"}, "x = other.room_speed;", "main[L1,c10] `room_speed` is not an instance-specific variable."},
      {{"variable fps*"}, "fps = 1;", "main[L1,c1] `fps` is read-only"},
      {{"variable fps*"}, "fps += 1;", "main[L1,c1] `fps` is read-only"},
      {{"variable :speed*"}, "speed = 1;", "main[L1,c1] `speed` is read-only"},
      {{"function f(a)"}, "f(1) = 2;", "main[L1,c2] Expression is not settable"},
  });
}

namespace {
// Writes n distinct literals as an argument list: Arguments(3) is "0, 1, 2" and Arguments(0) is
// empty.
std::string Arguments(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + std::to_string(i);
  return text;
}
}  // namespace

TEST_F(PassesTest, ARestArgumentTakesUpToTheCallLimit) {
  std::vector<const char*> api = {"function rest(a,...)"};
  // A backward search from index 0 can match just at the start of the text, so this tests the
  // prefix without spelling out all 81 arguments.
  EXPECT_EQ(Check(api, "rest(" + Arguments(81) + ");").rfind("call_func(rest, [", 0), 0u);
  // The API list is empty because rest is still registered from the first call in the same
  // interpreter. 82 is one past the limit.
  EXPECT_EQ(Check({}, "rest(" + Arguments(82) + ");"), "main[L1,c1] `rest` takes no more than 81 arguments, got 82");
}

TEST_F(PassesTest, ModernCodeCallsWhatItCannotNameByItsValue) {
  struct Case {
    bool modern;
    const char* code;
    const char* expected;
  } const cases[] = {
      {false, "g();", "main[L1,c1] `g` is not a function or script"},
      {false, "a[0]();", "main[L1,c2] Expression is not callable"},
      {true, "g();", "call_script_id(field(self, g), [])"},
      {true, "a[0]();", "call_script_id(index(field(self, a), number(0, 0)), [])"},
  };
  for (const Case& c : cases) {
    // The switch belongs to the interpreter state that these cases share, so each case sets it
    // before its program is built.
    Tess().vrs_parser_modern = c.modern;
    EXPECT_EQ(Check({}, c.code), c.expected) << c.code << (c.modern ? " (modern)" : "");
  }
}

TEST_F(PassesTest, ScriptsCountTheirArgumentsAndNumberTheirLocals) {
  // In g, the name b is declared twice, and the function literal has a local and an argument of
  // its own, so the counts show what belongs to g and what does not.
  std::unique_ptr<vrs_program> program =
      Build({}, "x = argument3;\nfunction f() { return argument0 + argument2; }\n"
                "function g(a) { var b, c; var b; try { var d; } catch (e) { } q = function() { var z; return argument7; }; }\n"
                "function h() { return argument4000000000; }");
  ASSERT_FALSE(m_failed) << program->h_error_text.value_or("");
  // For names that are in the program's map: Find returns a pointer to the entry, which is read at
  // once.
  auto script = [&](const char* name) { return *program->h_script_map.Find(name); };
  // The count is the highest index used plus one, however many arguments are read: argument3 alone
  // makes 4, and argument0 with argument2 makes 3.
  EXPECT_EQ(script("main")->h_arguments, 4);
  EXPECT_EQ(script("f")->h_arguments, 3);
  EXPECT_EQ(script("g")->h_arguments, 1) << "a function literal's arguments are its own";
  // Index 4000000000 does not fit a signed 32-bit integer. The count is held to the call limit
  // instead of being cut to an odd or negative number.
  EXPECT_EQ(script("h")->h_arguments, 81) << "no call passes more";
  vrs_script* g = script("g");
  // These are b, c, e and d: the second var b reuses slot 0, and z belongs to the function
  // literal.
  EXPECT_EQ(g->h_locals, 4);
  std::string locals;
  // The names are joined in the order in which the map visits them, so the text below fixes that
  // order as well as the slots.
  g->h_local_map.h_obj->ForEach([&](std::string_view name, double slot) {
    locals += std::string(name) + ":" + std::to_string(static_cast<int>(slot)) + " ";
  });
  EXPECT_EQ(locals, "b:0 c:1 e:2 d:3 ") << "a catch's value before what its try declares";
}

TEST_F(PassesTest, MacroExpansionStaysBounded) {
  EXPECT_EQ(Check({}, "x = A;\n#macro A A"), "main[L1,c5]>main[L2,c10] Macro `A` refers to itself");
  EXPECT_NE(Check({}, "x = A;\n#macro A B\n#macro B A").find("refers to itself"), std::string::npos);
  // Each macro names the next one, which is defined later, so the builder leaves the names for the
  // check. There the expansions nest one inside another, and a chain of eighty passes the bound
  // although each body is a single name.
  std::string chain = "x = M0;\n";
  for (int i = 0; i < 80; ++i) chain += "#macro M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  std::string error = Check({}, chain);
  EXPECT_NE(error.find(" Code is nested too deeply"), std::string::npos) << error;
  // Two uses get two copies, re-based on each use.
  EXPECT_EQ(Check({}, "x = [M, M];\n#macro M 1"), "block([field_set(self, x, array_decl([number(1, 1), number(1, 1)])), block([])])");
}

// Each enum numbered before its turn nests its member's walk inside the
// walk that refers to it: a long chain of references ahead is refused, not
// followed down the native stack.
TEST_F(PassesTest, EnumChainsReferringAheadStayBounded) {
  // Each enum takes the value of the next one plus one, and the last is 1, so E0.A is n + 1: a
  // chain of 150 references gives 151.
  auto chain = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "enum E" + std::to_string(i) + " { A = E" + std::to_string(i + 1) + ".A + 1 }\n";
    return text + "enum E" + std::to_string(n) + " { A = 1 }\nx = E0.A;";
  };
  EXPECT_NE(Check({}, chain(150)).find("field_set(self, x, number(151, undefined))"), std::string::npos);
  const std::string error = Check({}, chain(2000));
  EXPECT_NE(error.find("] Code is nested too deeply"), std::string::npos) << error.substr(0, 200);
  EXPECT_EQ(error.find("Recursive"), std::string::npos) << "the refusal is the error that stays";
}

TEST_F(PassesTest, AConstantWithoutALiteralFormIsReported) {
  // An array can be stored as a constant, but no node can write it as a literal, so its use fails
  // the check instead of staying behind as a name.
  vrs_const_add("k", CTessValue::NewArray(2).Get());
  EXPECT_EQ(Check({}, "x = k;"), "main[L1,c5] Cannot create a node for `k` (array)");
}

// A run-time error met while folding (a value operator's, an integer
// division by zero, a marked call's own, the call limit's) leaves the
// check and the construction as the exception it is; the evaluation state
// is put back and the half-made program is no longer known. A result
// without a literal form is only recorded.
TEST_F(PassesTest, RunTimeErrorsOfCompileTimeWorkLeaveTheConstruction) {
  // The cases raise their errors in different kinds of work: two in a folded operator, one in the
  // value of an enum member, and two in a call marked with # that is evaluated during the check.
  struct Case {
    std::vector<const char*> api;
    std::string code;
    const char* thrown;
  } const cases[] = {
      {{}, "x = 5 mod 0;", "unable to mod by 0"},
      {{}, "x = 1 div 0;", "Divide by zero"},
      {{}, "enum E { A = 1 div 0 }", "Divide by zero"},
      {{"function sqrt(x)#"}, "x = sqrt(\"a\");", "sqrt argument 1 incorrect type (string) expecting a Number (QZGR)"},
      {{"function max(...)#"}, "x = max(" + Arguments(81) + ");", "Calls only support up to 81 arguments at this time"},
  };
  for (const Case& c : cases) {
    // A new interpreter for each case keeps state from the previous exception out of the
    // expectations below.
    TearDown();
    SetUp();
    for (const char* line : c.api) EXPECT_TRUE(vrs_api_add_line(line)) << line;
    // Taken before the program exists, so an equal count afterward means that the failed
    // construction took its own entry out again.
    const size_t live = Tess().vrs_program_live.size();
    // With the Built stage the constructor goes on into the compile-time work, so the exception
    // leaves the constructor before there is a finished program. The registration and the pointers
    // tested below therefore have to be undone on the way out.
    EXPECT_EQ(Thrown([&] { vrs_program program({vrs_source::Make("main", c.code)}, EProgramStage::Built); }), c.thrown)
        << c.code;
    EXPECT_EQ(Tess().vrs_program_live.size(), live) << c.code;
    // A pointer left behind here would refer to a program that no longer exists, and the next
    // check or call would start from it.
    EXPECT_EQ(Tess().vrs_program_seek_inst, nullptr) << c.code;
    EXPECT_EQ(Tess().vrs_program_seek_func, nullptr) << c.code;
    EXPECT_EQ(Tess().vrs_thread_current, nullptr) << c.code;
    EXPECT_EQ(Tess().vrs_seek_eval_eval_thread, nullptr) << c.code;
  }
  TearDown();
  SetUp();
  // The marked call does run and yields the array [0, 0]. As that has no literal form, the call
  // node stays as it was and the check still succeeds; the reason can be read from the folder's
  // error text.
  EXPECT_EQ(Check({"function array_create(n)#"}, "x = array_create(2);"),
            "field_set(self, x, call_func(array_create, [number(2, 2)]))");
  EXPECT_EQ(Tess().vrs_seek_eval_error_text, "Could not translate [0, 0] (array) compile-time");
  // While run-time errors are only recorded, the division stays as it is.
  TearDown();
  SetUp();
  // With the switch on, the division by zero does not throw. It counts as an expression without a
  // constant value, so folding ends there and the 1 + 2 after it is kept as written too.
  ScopedSwitch<bool> quiet(g_SuppressRuntimeErrors, true);
  EXPECT_EQ(Check({}, "x = 1 div 0; y = 1 + 2;"),
            "block([field_set(self, x, bin_op(3, number(1, 1), number(0, 0))), field_set(self, y, bin_op(16, number(1"
            ", 1), number(2, 2)))])");
  EXPECT_EQ(Tess().vrs_seek_eval_error_text, "Divide by zero");
}

TEST_F(PassesTest, TheFolderWorksOnOneExpressionByItself) {
  CTessState& state = Tess();
  // The nodes are built without a position and given straight to the folder, with no script or
  // walk around them, so what is tested is the folder's own answer for one expression.
  auto number = [](CTessValue v) { return vrs_node_number(nullptr, v); };
  auto op = [](int code, CEnumRef a, CEnumRef b) { return vrs_node_bin_op(nullptr, CTessValue::Real(code), a, b); };
  // The smallest integer divided by -1 wraps around.
  CEnumRef wrap = op(0x03, number(CTessValue::Int64(std::numeric_limits<int64_t>::min())), number(CTessValue::Real(-1)));
  // The true quotient is 2^63, one more than a signed 64-bit integer can hold. Plain C++ division
  // of this pair is undefined and traps on some processors, so it cannot simply be left to the
  // operator. False means success, and the node itself has been turned into the result.
  EXPECT_FALSE(vrs_seek_eval_eval(wrap.get()));
  EXPECT_EQ(Shape(wrap.get()), "number(-9223372036854775808, undefined)");
  // A kind the folder does not fold is no constant here.
  CEnumRef local = vrs_node_local(nullptr, CTessValue::String("v"));
  EXPECT_TRUE(vrs_seek_eval_eval(local.get()));
  EXPECT_EQ(state.vrs_seek_eval_error_text, "local doesn't seem to be a constant expression.");
  // The inner 1 + 2 is folded before the product is tried, so the message names a number and not
  // an operator node as the left operand.
  CEnumRef mixed = op(0x00, op(0x10, number(CTessValue::Real(1)), number(CTessValue::Real(2))),
                      vrs_node_cstring(nullptr, CTessValue::String("s")));
  EXPECT_TRUE(vrs_seek_eval_eval(mixed.get()));
  EXPECT_EQ(state.vrs_seek_eval_error_text, "Can't apply Mul to number and cstring");
  // Both operands are constants here, but that is not enough: the operator itself has no folding
  // rule for them, and the message names the operator alone.
  CEnumRef cct = op(0x12, number(CTessValue::Real(1)), number(CTessValue::Real(2)));
  EXPECT_TRUE(vrs_seek_eval_eval(cct.get()));
  EXPECT_EQ(state.vrs_seek_eval_error_text, "Can't apply Cct");
  // Addition reports mixed operands in words of its own, unlike Mul above. The number is not
  // converted to text to make the two fit.
  CEnumRef add = op(0x10, number(CTessValue::Real(1)), vrs_node_cstring(nullptr, CTessValue::String("s")));
  EXPECT_TRUE(vrs_seek_eval_eval(add.get()));
  EXPECT_EQ(state.vrs_seek_eval_error_text, "Can't add number and cstring at compile time");
}

TEST_F(PassesTest, LiteralsAndTheirValuesConvertBothWays) {
  struct Case {
    // Booleans and 64-bit integers turn into number nodes, so a round trip keeps the value but not
    // the boolean kind: true comes back as 1. An array gives no node at all, shown as a dash, and
    // its third column is not used.
    CTessValue value;
    const char* node;
    const char* back;
  } const cases[] = {
      {CTessValue::Bool(true), "number(1, undefined)", "1"},
      {CTessValue::Bool(false), "number(0, undefined)", "0"},
      {CTessValue::Int64(5), "number(5, undefined)", "5"},
      {CTessValue::String("t"), "cstring(t)", "t"},
      {CTessValue(), "undefined", "undefined"},
      {CTessValue::NewArray(1), "-", ""},
  };
  for (const Case& c : cases) {
    CEnumRef node = vrs_seek_eval_value_to_node(c.value.Get(), nullptr);
    EXPECT_EQ(Shape(node.get()), c.node) << c.node;
    // The null result for an array must not be passed on to the way back.
    if (node) {
      EXPECT_EQ(Tess_ValueText(vrs_seek_eval_node_to_value(node.get()).Get()), c.back) << c.node;
    }
  }
  RValue pointer = RValue_MakeUnset();
  // Address 16 is not a real object, so the conversion has to go by the value's kind and not look
  // behind the pointer. The resulting node can carry such a value but does not read back as a
  // literal, and neither does the array expression below.
  RValue_SetPointer(&pointer, reinterpret_cast<void*>(16), false);
  CEnumRef ptr = vrs_seek_eval_value_to_node(pointer, nullptr);
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*ptr), "other_const");
  EXPECT_TRUE(vrs_seek_eval_is_invalid(vrs_seek_eval_node_to_value(ptr.get())));
  EXPECT_TRUE(vrs_seek_eval_is_invalid(vrs_seek_eval_node_to_value(Tree("= [1]").get())));
  // A constant node whose name is not registered comes back as undefined.
  EXPECT_EQ(Tess_ValueText(vrs_seek_eval_node_to_value(vrs_node_const(nullptr, CTessValue::String("nope")).get()).Get()),
            "undefined");
}

TEST_F(PassesTest, ABuiltInTargetWithoutFlagsIsAPlainOne) {
  std::unique_ptr<vrs_program> program = Build({}, "");
  // The pass is called directly here, so the test itself sets the current program and the current
  // pass. An empty program is enough for that.
  Tess().vrs_program_seek_inst = program.get();
  Tess().vrs_program_seek_func = vrs_seek_set_op_proc;
  // The name gone is not registered as a variable, so there are no flags to make it read-only or
  // an array. The assignment then turns into a plain env_set, rewritten in the same node.
  CEnumRef store = vrs_node_set_op(nullptr, CTessValue::Real(-1), vrs_node_env(nullptr, CTessValue::String("gone")),
                                   vrs_node_number(nullptr, CTessValue::Real(1)));
  EXPECT_FALSE(vrs_seek_set_op_proc(store.get(), nullptr));
  EXPECT_EQ(Shape(store.get()), "env_set(gone, number(1, undefined))");
  // Both are cleared before the program goes out of scope, or the state would keep a pointer to a
  // destroyed object.
  Tess().vrs_program_seek_func = nullptr;
  Tess().vrs_program_seek_inst = nullptr;
}

TEST_F(PassesTest, MacroExpansionsStayWithinTheCopyBudget) {
  // Each macro uses the next one 40 times: 40^6 uses if nothing stopped it.
  std::string text = "x = M0;\n";
  // M0 to M5 each refer to a macro defined later, so the builder expands none of them and the
  // check would meet 40^6, about 4.1 billion, uses of M6. The nesting is just a few levels deep,
  // so the depth bound does not help; a limit on the total amount of copying is what ends it.
  for (int i = 0; i < 6; ++i) {
    text += "#macro M" + std::to_string(i) + " [";
    for (int k = 0; k < 40; ++k) text += (k ? ", M" : "M") + std::to_string(i + 1);
    text += "]\n";
  }
  std::string error = Check({}, text);
  EXPECT_NE(error.find(" Macro expansion is too large"), std::string::npos) << error;
}

TEST_F(PassesTest, EveryPassLetsAnAbsentChildBe) {
  // The walk hands an absent plain child or list element to the pass as it
  // is; no pass may read through it.
  std::unique_ptr<vrs_program> program = Build({}, "");
  ScopedSwitch<vrs_program*> inst(Tess().vrs_program_seek_inst, program.get());
  ScopedSwitch<CSeekFunc> func(Tess().vrs_program_seek_func, nullptr);
  // These functions share one signature, a node and the stack of nodes around it, so one loop can
  // put each of them to the same test.
  const CSeekFunc passes[] = {vrs_seek_arguments_proc, vrs_seek_locals_proc,   vrs_seek_idents_proc,
                              vrs_seek_fields_proc,    vrs_seek_calls_proc,    vrs_seek_enum_fields_proc,
                              vrs_seek_self_fields_proc, vrs_seek_alarms_proc, vrs_seek_adjfix_proc,
                              vrs_seek_set_op_proc,    vrs_seek_eval_proc};
  for (CSeekFunc pass : passes) {
    // The state names the pass under test as the current one before that pass is called.
    func.Set(pass);
    // Passes rewrite nodes in place, so each gets a new tree. It holds both forms of absence: a
    // plain child, the missing value of return, and a null list element after it.
    CEnumRef body = vrs_node_block(nullptr, CEnumList::Make({vrs_node_return(nullptr, nullptr), nullptr}));
    CSeekStack stack;
    // False is the answer for no error. The unchanged shape and the empty stack then show that the
    // pass put nothing in the gaps and took off whatever it had pushed.
    EXPECT_FALSE(pass(body.get(), &stack));
    EXPECT_EQ(Shape(body.get()), "block([return(-), -])");
    EXPECT_EQ(stack.Size(), 0);
  }
}
