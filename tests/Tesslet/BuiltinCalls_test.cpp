// Calls of builtins from scripts (call_func of a builtin's function value):
// what the builtin receives and what the caller keeps when the builtin
// writes its argument array, when its result replaces one of its own
// arguments, when it drops the last other reference to an argument, when
// the function the value calls is replaced between two calls, and when the
// call fails; each program runs in the compact form and with the records
// alone, which must agree.
#include <string>

#include "Files/Code/CScriptRef.h"
#include "Files/Code/Code_Method.h"
#include "Tesslet/BothForms.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace builtin_calls_test {
namespace {
// What the probes saw, call by call.
std::string g_seen;
// The array whose first element probe_drop empties.
RValue* g_box = nullptr;

// Records its arguments' texts, then writes over every one of them (its
// own copies): the caller's values must not change.
QZ_BUILTIN(F_probe_scribble) {
  for (int i = 0; i < argc; ++i) {
    g_seen += Tess_ValueText(args[i]) + ";";
    args[i] = RValue_MakeReal(-1);
  }
  RValue_SetReal(&result, argc);
}

// Its first argument back.
QZ_BUILTIN(F_probe_echo) {
  if (argc > 0) RValue_Assign(&result, &args[0]);
}

// The same function under another answer, for the replacement.
QZ_BUILTIN(F_probe_other) { RValue_SetString(&result, "other"); }

// Empties the box's first element (the caller's last reference to the
// argument besides the call's own), takes a block of the same size, then
// answers its argument's text.
QZ_BUILTIN(F_probe_drop) {
  RValue zero = RValue_MakeReal(0);
  if (g_box) RValue_Assign(&g_box->arr->m_items[0], &zero);
  const CTessValue refill = CTessValue::String(std::string(40, 'z'));
  RValue_SetString(&result, (Tess_ValueText(args[0]) + "/" + Tess_ValueText(refill.Get()).substr(0, 1)).c_str());
}

QZ_BUILTIN(F_probe_throw) { Tess_Throw("probe thrown"); }

// Compiled code a method record may call in place of its native function.
RValue* CompiledProbe(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue**) {
  RValue_SetString(result, ("compiled " + std::to_string(argc)).c_str());
  return result;
}

class BuiltinCallsTest : public TessletAllBuiltinsTest {
 protected:
  // The probes are added after the start-up (which would bind them under
  // the instance mode of builtins its list lacks), each bound as a plain
  // function by its own signature.
  void SetUp() override {
    TessletAllBuiltinsTest::SetUp();
    g_seen.clear();
    for (const auto& [name, function] : kProbes) {
      Function_Add(name, function, -1, 0);
      ScopedRValue value;
      RValue_SetUndefined(value.value());
      ASSERT_TRUE(Method_CreateFromIndex(value.value(), Tess_BuiltinIndex(name), nullptr));
      vrs_func_add(std::string(name) + "(...)", *value.value());
    }
  }
  void TearDown() override {
    g_box = nullptr;
    TessletAllBuiltinsTest::TearDown();
  }
  // The answer of main in both forms, which must agree; the records' answer.
  static std::string Both(const std::string& code) {
    const std::string compact = RunMainInForm(code, false);
    const std::string records = RunMainInForm(code, true);
    EXPECT_EQ(compact, records);
    return records;
  }

  static constexpr std::pair<const char*, BuiltinFunction> kProbes[] = {
      {"probe_scribble", F_probe_scribble}, {"probe_echo", F_probe_echo}, {"probe_other", F_probe_other},
      {"probe_drop", F_probe_drop},         {"probe_throw", F_probe_throw},
  };
};

TEST_F(BuiltinCallsTest, ABuiltinThatWritesItsArgumentsLeavesTheCallersValuesAsTheyWere) {
  const std::string code =
      "var s = string_repeat(\"ab\", 20);\n"
      "var a = [1, \"two\"];\n"
      "var n = probe_scribble(s, a, s + \"!\", 4);\n"
      "var t = \"\";\n"
      "for (var i = 0; i < 3; i++) t += \"<\" + string(probe_scribble(s, i)) + \">\";\n"
      "return s + \" \" + string(a) + \" \" + string(n) + \" \" + t;\n";
  const std::string s(40, ' ');
  std::string ab;
  for (int i = 0; i < 20; ++i) ab += "ab";
  EXPECT_EQ(Both(code), ab + " [ 1,\"two\" ] 4 <2><2><2>");
  const std::string once = ab + ";[ 1,\"two\" ];" + ab + "!;4;" + ab + ";0;" + ab + ";1;" + ab + ";2;";
  EXPECT_EQ(g_seen, once + once) << "each form's calls saw the caller's values";

  // The written-over copies were the builtin's own: a run of a hundred
  // calls leaves the text's count where a run of none leaves it.
  const CTessValue text = Str("a text the test holds");
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "records" : "compact");
    Tess().vm_code_off = records;
    vrs_program program({vrs_source::Make(
                            "main", "function f(s, n) { for (var i = 0; i < n; i++) probe_scribble(s, s); return n; }")},
                        EProgramStage::Built);
    ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
    int32_t gained[2] = {0, 0};  // by a run of no calls, by a run of a hundred
    for (const int n : {0, 100}) {
      const int32_t before = text.Get().str->refs.load();
      EXPECT_EQ(Show(program.h_call_v("f", ArrayOf({text, CTessValue::Real(n)}))->h_result), std::to_string(n));
      gained[n > 0] = text.Get().str->refs.load() - before;
    }
    Tess().vm_code_off = false;
    EXPECT_EQ(gained[1], gained[0]);
  }
}

TEST_F(BuiltinCallsTest, AResultThatReplacesItsOwnArgumentKeepsItsValue) {
  // Each result takes the place of the variable it was called with, the only
  // other holder of a text made afresh; nested calls hand one result to the next.
  const std::string code =
      "var s = \"\";\n"
      "var out = \"\";\n"
      "for (var i = 0; i < 50; i++) {\n"
      "  s = string_repeat(\"x\", 30) + string(i);\n"
      "  s = probe_echo(s);\n"
      "  s = string_copy(s, 28, 4);\n"
      "  s = probe_echo(probe_echo(probe_echo(s)));\n"
      "  if (i % 10 == 0) out += s + \",\";\n"
      "}\n"
      "var a = [7, 8];\n"
      "a = probe_echo(a);\n"
      "a[1] = 9;\n"
      "var m = { k : probe_echo(\"v\") };\n"
      "m = probe_echo(m);\n"
      "probe_echo(s);\n"
      "return out + string(a) + m.k + string(is_undefined(probe_echo()));\n";
  EXPECT_EQ(Both(code), "xxx0,xxx1,xxx2,xxx3,xxx4,[ 7,9 ]v1");
}

TEST_F(BuiltinCallsTest, AnArgumentStaysAliveWhileTheBuiltinDropsTheCallersOtherReference) {
  const CTessValue box = ArrayOf({CTessValue::String(std::string(40, 'a'))});
  g_box = const_cast<RValue*>(box.Ptr());
  for (const bool records : {false, true}) {
    RValue_Assign(&box.Get().arr->m_items[0], CTessValue::String(std::string(40, 'a')).Ptr());
    Tess().vm_code_off = records;
    vrs_program program({vrs_source::Make("main", "function f(b) { return probe_drop(b[0]); }")},
                        EProgramStage::Built);
    ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
    vrs_thread_ref thread = program.h_call_v("f", ArrayOf({box}));
    Tess().vm_code_off = false;
    EXPECT_EQ(thread->h_error_text, "");
    EXPECT_EQ(Show(thread->h_result), std::string(40, 'a') + "/z") << (records ? "records" : "compact");
    EXPECT_EQ(Show(CTessValue(box.Get().arr->m_items[0])), "0");
  }
}

TEST_F(BuiltinCallsTest, TheFunctionAValueCallsIsReadAtEachCall) {
  const CTessValue* bound = Tess().vrs_func_script.Find("probe_echo");
  ASSERT_NE(bound, nullptr);
  auto* ref = static_cast<CScriptRef*>(bound->Get().obj);
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "records" : "compact");
    Tess().vm_code_off = records;
    vrs_program program({vrs_source::Make("main", "function f(x) { return probe_echo(x); }")}, EProgramStage::Built);
    ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
    const auto call = [&] { return Show(program.h_call_v("f", ArrayOf({Str("mine")}))->h_result); };
    EXPECT_EQ(call(), "mine");
    EXPECT_EQ(call(), "mine");
    ref->m_nativeFunction = F_probe_other;
    EXPECT_EQ(call(), "other") << "the replacement answers the next call";
    ref->m_nativeFunction = F_probe_echo;
    EXPECT_EQ(call(), "mine");
    // A record that calls compiled code is no builtin's: the general call runs it.
    ref->m_function = CompiledProbe;
    EXPECT_EQ(call(), "compiled 1");
    ref->m_function = nullptr;
    EXPECT_EQ(call(), "mine");
    Tess().vm_code_off = false;
  }
}

// The failing calls: the error texts and what the script sees of them, the
// same in both forms.
TEST_F(BuiltinCallsTest, FailedCallsReportWhatTheRecordsReport) {
  struct Row {
    const char* code;
    const char* shown;  // the result's text, or the error text's first line
  };
  const Row rows[] = {
      {"var x = 1;\nx = ds_grid_get(999, 0, 0);\nreturn x;", "[error] Data structure with index does not exist."},
      {"var l = ds_list_create();\nds_list_add(\"x\", 1);\nreturn 1;",
       "[error]  argument 1 incorrect type (string) expecting a Number (QZGI32)"},
      {"try { probe_throw(1); } catch (e) { return \"caught \" + string(e); }\nreturn 0;",
       "caught [error] probe thrown"},
      {"var r = 0;\nfor (var i = 0; i < 3; i++) try { r += probe_scribble(i, probe_throw()); } catch (e) { r += 10; }\n"
       "return r;",
       "30"},
      {"return string_length(probe_throw(\"a\"));", "[error] probe thrown"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    std::string answers[2];
    for (const bool records : {false, true}) {
      Tess().vm_code_off = records;
      vrs_program program({vrs_source::Make("main", row.code)}, EProgramStage::Built);
      ASSERT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
      vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
      Tess().vm_code_off = false;
      answers[records] = thread->h_error_text.empty() ? Show(thread->h_result) : thread->h_error_text;
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[1].substr(0, answers[1].find('\n')), row.shown);
  }
  EXPECT_EQ(g_seen, "") << "no probe_scribble call ran with a thrown argument";
}
}  // namespace
}  // namespace builtin_calls_test
