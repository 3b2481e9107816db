// A field read of a struct finds the struct's own cell without the variable
// builtins, through what its instruction kept of the last read: it must
// find the name again once the name tables changed, and give way to the
// builtins while their rows are not the stock ones.
#include <string>

#include "Files/Code/Code_Variable.h"
#include "Files/Function/Function_Misc.h"
#include "Tesslet/BothForms.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace field_cache_test {
class FieldCacheTest : public TessletAllBuiltinsTest {
 protected:
  // A new struct with one member.
  static CTessValue StructWith(const char* name, double value) {
    ScopedRValue made;
    Struct_Create(made.value());
    RValue v = RValue_MakeReal(value);
    Variable_StructSet(nullptr, nullptr, made.value(), name, &v);
    return CTessValue(*made.value());
  }
  // What get(s) answers: its value's text, or the error's first line.
  static std::string Get(vrs_program& program, const CTessValue& s) {
    vrs_thread_ref thread = program.h_call_v("get", ArrayOf({s}));
    if (!thread->h_error_text.empty()) return thread->h_error_text.substr(0, thread->h_error_text.find('\n'));
    return Show(thread->h_result);
  }
};

TEST_F(FieldCacheTest, AReadFindsItsNameAgainOnceTheNameTablesChanged) {
  vrs_program program({vrs_source::Make("main", "function get(s) { return s.foo; }")}, EProgramStage::Built);
  ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
  Code_Variable_Init(0, 0);
  const CTessValue a = StructWith("foo", 1);
  const int foo = Code_Variable_FindId("foo");
  EXPECT_EQ(Get(program, a), "1");
  EXPECT_EQ(Get(program, a), "1") << "the read its instruction kept";
  // A new table gives the first new name the id foo had.
  Code_Variable_Init(0, 0);
  const CTessValue b = StructWith("bar", 2);
  ASSERT_EQ(Code_Variable_FindId("bar"), foo);
  const std::string read = Get(program, b);
  EXPECT_EQ(read.rfind("[error] ", 0), 0u) << read;
  EXPECT_NE(read.find(" does not have a variable `foo`"), std::string::npos)
      << read << ": bar's cell, found under foo's old id, is not foo's";
  Code_Variable_Init(0, 0);
}

namespace {
QZ_BUILTIN(FortyTwo) { RValue_SetReal(&result, 42); }
}  // namespace

TEST_F(FieldCacheTest, AReadGoesThroughTheBuiltinWhileItsRowIsNotTheStockOne) {
  vrs_program program({vrs_source::Make("main", "function get(s) { return s.x; }")}, EProgramStage::Built);
  ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
  const CTessValue s = StructWith("x", 7);
  EXPECT_EQ(Get(program, s), "7");
  Function_Replace("variable_instance_get", FortyTwo);
  EXPECT_EQ(Get(program, s), "42") << "the replaced builtin answers";
  Function_Replace("variable_instance_get", Variable_StructAccessBuiltins().get);
  EXPECT_EQ(Get(program, s), "7");
}
// One site meets structs of a dozen layouts (the name at another place in
// each, maps of other sizes), and one whose member was removed and set
// again: each read, compound assignment, write and method call reaches that
// struct's own cell, the same way as the records alone.
TEST_F(FieldCacheTest, ASiteThatMeetsManyLayoutsReachesEachStructsOwnCell) {
  const char* code =
      "function mk(k) {\n"
      "  var s = {};\n"
      "  for (var j = 0; j < k; j++) s[$ \"pad\" + string(j)] = j;\n"
      "  s.v = k * 10;\n"
      "  s.f = method(s, function() { return v + 1; });\n"
      "  return s;\n"
      "}\n"
      "function main() {\n"
      "  var ss = [];\n"
      "  for (var k = 0; k < 12; k++) ss[k] = mk(k);\n"
      "  var r = \"\";\n"
      "  for (var round = 0; round < 2; round++) {\n"
      "    for (var k = 0; k < 12; k++) {\n"
      "      var s = ss[k];\n"
      "      s.v += 1;\n"
      "      s.w = s.v * 2;\n"
      "      r += string(s.v) + \":\" + string(s.f()) + \":\" + string(s.w) + \" \";\n"
      "    }\n"
      "  }\n"
      "  variable_struct_remove(ss[5], \"v\");\n"
      "  ss[5].q = 7;\n"
      "  ss[5].v = -1;\n"
      "  return r + string(ss[5].v) + \":\" + string(ss[5].f());\n"
      "}";
  std::string wanted;
  for (int round = 1; round <= 2; ++round) {
    for (int k = 0; k < 12; ++k) {
      const int v = k * 10 + round;
      wanted += std::to_string(v) + ":" + std::to_string(v + 1) + ":" + std::to_string(v * 2) + " ";
    }
  }
  wanted += "-1:0";
  // Self and other a struct, as tesslet-run gives them: the method calls
  // run under them.
  ScopedRValue self;
  Struct_Create(self.value());
  Tess().tess_custom_self.Set(*self.value());
  Tess().tess_custom_other.Set(*self.value());
  for (const bool records : {false, true}) EXPECT_EQ(RunMainInForm(code, records), wanted);
}
// s[$ name] reads and writes (variable_struct_get and _set) of a struct's
// own cells, of names it lacks, of a member holding undefined, of a
// built-in variable's name, of an array, and inside a with: the same
// values both ways.
TEST_F(FieldCacheTest, AStructUsedAsAMapReadsAndWritesItsOwnCells) {
  const char* code =
      "var m = { a : 1, x : 5, u : undefined };\n"
      "var r = \"\";\n"
      "r += string(m[$ \"a\"]) + \" \" + string(m[$ \"nope\"]) + \" \" + string(m[$ \"u\"]) + \" \" + string(m[$ \"x\"]);\n"
      "m[$ \"a\"] = m[$ \"a\"] + 10;\n"
      "m[$ \"b\"] = \"bee\";\n"
      "m[$ \"x\"] = 6;\n"
      "m[$ \"u\"] = 3;\n"
      "var arr = [1, 2];\n"
      "m[$ \"arr\"] = arr;\n"
      "var got = m[$ \"arr\"];\n"
      "got[0] = 9;\n"
      "r += \" \" + string(m.a) + \" \" + m.b + \" \" + string(m.x) + \" \" + string(m.u) + \" \" + string(arr) + \" \" + string(m[$ \"arr\"]);\n"
      "for (var i = 0; i < 20; i++) { var k = \"k\" + string(i % 5); var c = m[$ k]; if (is_undefined(c)) m[$ k] = 1; else m[$ k] = c + 1; }\n"
      "r += \" \" + string(m.k0) + string(m.k4);\n"
      "var n = 0;\n"
      "with ({ tag : 1 }) { m[$ \"w\"] = 2; n = m[$ \"w\"]; }\n"
      "return r + \" \" + string(n);\n";
  for (const bool records : {false, true}) EXPECT_EQ(RunMainInForm(code, records), "1 undefined undefined 5 11 bee 6 3 [ 9,2 ] [ 9,2 ] 44 2");
}
// Members written first by a field write (constructors' bodies, a literal
// grown member by member, a name no script had before, a built-in
// variable's name): the same members, values, order and text both ways,
// and a replaced variable_instance_set still makes every one of them.
TEST_F(FieldCacheTest, AMembersFirstWriteMakesTheSameStructBothWays) {
  const char* code =
      "function P(_a) constructor { a = _a; b = _a * 2; c = \"c\"; d = [_a]; e = {}; f = _a + 1; g = undefined; }\n"
      "var r = \"\";\n"
      "for (var i = 0; i < 3; i++) {\n"
      "  var p = new P(i);\n"
      "  p.h = i; p.x = 4; p[$ \"fresh\" + string(i)] = 1;\n"
      "  var q = {};\n"
      "  q.zz = p; q.yy = -i; q.xx = \"s\";\n"
      "  r += string(variable_struct_get_names(p)) + \" \" + string(p) + \" \" + string(variable_struct_get_names(q)) + \" \" + string(q.yy) + \"|\";\n"
      "}\n"
      "return r;\n";
  const std::string both = RunMainInForm(code, true);
  EXPECT_NE(both.find("\"a\""), std::string::npos) << both;
  EXPECT_EQ(RunMainInForm(code, false), both);
}

namespace {
int s_sets = 0;
QZ_BUILTIN(CountedSet) {
  ++s_sets;
  Variable_StructAccessBuiltins().set(result, self, other, argc, args);
}
}  // namespace

TEST_F(FieldCacheTest, AFirstWriteGoesThroughTheBuiltinWhileItsRowIsNotTheStockOne) {
  const char* code = "function P() constructor { a = 1; b = 2; }\nvar p = new P(); p.c = 3; return p.a + p.b + p.c;";
  for (const bool records : {false, true}) {
    EXPECT_EQ(RunMainInForm(code, records), "6");
    Function_Replace("variable_instance_set", CountedSet);
    s_sets = 0;
    EXPECT_EQ(RunMainInForm(code, records), "6");
    EXPECT_EQ(s_sets, 3) << "each member's first write is the replaced builtin's";
    Function_Replace("variable_instance_set", Variable_StructAccessBuiltins().set);
  }
}
}  // namespace field_cache_test
