// Calls of function literals as compiled programs make them (a method of a
// struct, a sort's script comparator), which the machine makes directly:
// the body runs as a thread of its own (its call stack and its error's
// call sites its own frames only); a failure in it is logged and the call
// gives undefined, which the caller's try does not see; the same with the
// records run one at a time.
#include <string>
#include <vector>

#include "Files/Code/CScriptRef.h"
#include "Files/Code/Code_Function.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace literal_calls_test {
// The call stacks of the running thread when test_current ran, in order.
// A builtin the binding does not list runs under a self and an other: the
// comparator, which array_sort calls with no other, calls it from a with.
std::vector<std::string> s_current;
QZ_BUILTIN(F_test_current) {
  const vrs_thread* running = Tess().vrs_thread_current;
  const CTessValue sites = running ? running->h_get_callstack() : CTessValue::NewArray(0);
  s_current.push_back(std::to_string(sites.Get().arr->m_length) + " " + Show(sites));
  RValue_SetReal(&result, argc > 0 ? args[0].real + 1 : 0);
}

// A full collection while the program runs.
QZ_BUILTIN(F_test_collect) {
  GC_CollectAll();
  RValue_SetReal(&result, 0);
}

// test_context_set(f, key, value): the key of the context struct that the
// literal's value f is bound to := value, as compiled game code can write it.
QZ_BUILTIN(F_test_context_set) {
  RValue_SetReal(&result, 0);
  if (argc < 3 || RValue_Kind(&args[0]) != RVK_OBJECT || args[0].obj->m_objectKind != OBJECT_KIND_SCRIPTREF) return;
  ScopedRValue context;
  RValue_SetObject(context.value(), static_cast<const CScriptRef*>(args[0].obj)->BoundSelf());
  Tess_CallBuiltin("variable_struct_set", {*context.value(), args[1], args[2]});
}

// test_name_of(f): the "tess:function" of f's context.
QZ_BUILTIN(F_test_name_of) {
  RValue_SetUndefined(&result);
  if (argc < 1 || RValue_Kind(&args[0]) != RVK_OBJECT || args[0].obj->m_objectKind != OBJECT_KIND_SCRIPTREF) return;
  ScopedRValue context;
  RValue_SetObject(context.value(), static_cast<const CScriptRef*>(args[0].obj)->BoundSelf());
  CTessValue name = Tess_CallBuiltin("variable_struct_get", {*context.value(), CTessValue::String("tess:function").Get()});
  RValue_Assign(&result, name.Ptr());
}

class LiteralCallsTest : public TessletAllBuiltinsTest {
 protected:
  void RegisterBuiltins() override {
    TessletAllBuiltinsTest::RegisterBuiltins();
    Function_Add("test_current", F_test_current, -1, 0);
    Function_Add("test_collect", F_test_collect, 0, 0);
    Function_Add("test_context_set", F_test_context_set, 3, 0);
    Function_Add("test_name_of", F_test_name_of, 1, 0);
  }

  struct CRun {
    std::string result;
    std::string log;  // the debug output
    const vrs_thread* main = nullptr;
    std::string error_at;  // where the program's own thread's last error was, "?" for none
  };
  CRun Run(const char* code) {
    // Self and other a struct, as tesslet-run gives them (a literal's call
    // leaves the last callee's in place).
    ScopedRValue self;
    Struct_Create(self.value());
    Tess().tess_custom_self.Set(*self.value());
    Tess().tess_custom_other.Set(*self.value());
    s_current.clear();
    CDebugCapture capture;
    vrs_program program({vrs_source::Make("main", code)}, EProgramStage::Built);
    EXPECT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
    vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
    EXPECT_EQ(thread->h_error_text, "");
    return {Show(thread->h_result), capture.captured, thread.get(), thread->h_get_error_ptr()};
  }

  // test_current's first call was the program's own; each later one ran in
  // a literal's body, whose call stack is its own one frame (none of its
  // callers'), and the failure's line names its own site only.
  static void ExpectEachCallOnItsOwnThread(const CRun& run) {
    EXPECT_EQ(s_current[0].substr(0, 2), "1 ") << "the program's own run: " << s_current[0];
    for (size_t i = 1; i < s_current.size(); ++i)
      EXPECT_EQ(s_current[i].substr(0, 2), "1 ") << "call " << i << " sees " << s_current[i];
    const size_t error = run.log.find("Runtime error: ");
    ASSERT_NE(error, std::string::npos) << run.log;
    const size_t end = run.log.find('\n', run.log.find(" called from ", error));
    EXPECT_EQ(run.log.find(" called from ", end), std::string::npos) << "the body's own site only: " << run.log;
  }
};

TEST_F(LiteralCallsTest, ABodyRunsOnAThreadOfItsOwnAndItsFailureStaysThere) {
  const char* code =
      "function C() constructor {\n"
      "  ok = function(a) { return test_current(a); }\n"
      "  bad = function() { return 1 + [2]; }\n"
      "}\n"
      "test_current(0);\n"
      "var c = new C(), r = [];\n"
      "r[0] = c.ok(5);\n"
      "try { r[1] = c.bad(); r[2] = \"not thrown\"; } catch (e) { r[2] = \"caught\"; }\n"
      "r[3] = c.ok(6);\n"
      "var a = [3, 1, 2];\n"
      "array_sort(a, function(p, q) { with (self) test_current(0); return p < q ? -1 : 1; });\n"
      "r[4] = a;\n"
      "return r;";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    const CRun run = Run(code);
    EXPECT_EQ(run.result, "[ 6,undefined,\"not thrown\",7,[ 1,2,3 ] ]");
    EXPECT_NE(run.log.find("Runtime error: [error] "), std::string::npos) << run.log;
    ASSERT_GE(s_current.size(), 4u);
    ExpectEachCallOnItsOwnThread(run);
  }
}

// The frames that ended script calls leave for later calls hold nothing of
// theirs: a struct that was a call's self or argument is collected once the
// program lets it go, while the program still runs.
TEST_F(LiteralCallsTest, WhatAnEndedCallHeldIsCollectedWhileTheProgramRuns) {
  const char* code =
      "function f(p) { return self.a + p.a; }\n"
      "var s = {a: 1}, t = {a: 2};\n"
      "var ws = weak_ref_create(s), wt = weak_ref_create(t);\n"
      "var r = 0;\n"
      "with (s) r = f(t);\n"
      "s = undefined; t = undefined;\n"
      "test_collect();\n"
      "return [r, weak_ref_alive(ws), weak_ref_alive(wt)];";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    EXPECT_EQ(Run(code).result, "[ 3,0,0 ]");
  }
}
// A literal's value called through a local, an array element or an argument
// (not a struct's field): the body runs under the value's self and the
// caller's other, on a thread of its own, its failure logged and the call
// undefined; the last call leaves its self and other as the call defaults.
TEST_F(LiteralCallsTest, ACallThroughAVariableRunsUnderItsContextOnItsOwnThread) {
  const char* code =
      "function C(_n) constructor {\n"
      "  n = _n;\n"
      "  tag = \"c\";\n"
      "  get = function(d) { test_current(0); return string(n + d) + \"/\" + self.tag + \"/\" + other.tag; };\n"
      "  bad = function() { return 1 + [2]; };\n"
      "}\n"
      "self.tag = \"main\";\n"
      "test_current(0);\n"
      "var c = new C(5), w = { tag : \"w\" };\n"
      "var g = c.get, b = c.bad;\n"
      "var r = g(1);\n"
      "with (w) r += \" \" + g(2);\n"
      "try { r += \" \" + string(b()); } catch (e) { r += \" caught\"; }\n"
      "var h = method(w, function(d) { return string(d) + \"/\" + self.tag + \"/\" + other.tag; });\n"
      "r += \" \" + h(3);\n"
      "with (c) r += \" \" + h(4);\n"
      "var arr = [g, h];\n"
      "r += \" \" + arr[0](6) + \" \" + arr[1](7);\n"
      "var caller = function(f, x) { return f(x); };\n"
      "r += \" \" + caller(g, 8) + \" \" + caller(h, 9);\n"
      "return r;";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    const CRun run = Run(code);
    EXPECT_EQ(run.result, "6/c/main 7/c/main undefined 3/w/main 4/w/main 11/c/main 7/w/main 13/c/main 9/w/main");
    EXPECT_NE(run.log.find("Runtime error: [error] "), std::string::npos) << run.log;
    EXPECT_EQ(Show(CTessValue(Tess().tess_custom_self.Get())), "{ tag : \"w\" }");
    ASSERT_EQ(s_current.size(), 5u);
    ExpectEachCallOnItsOwnThread(run);
  }
}

// new of a literal's value (a constructor, a rebound one too): the body runs
// with the new struct as its self and the current self as its other; a
// failing body is logged and the struct is still the value.
TEST_F(LiteralCallsTest, AConstructionRunsItsBodyWithTheNewStructAsSelf) {
  const char* code =
      "self.tag = \"main\";\n"
      "function P(_x) constructor {\n"
      "  x = _x;\n"
      "  who = other.tag;\n"
      "  names = variable_struct_get_names(self);\n"
      "  array_sort(names, true);\n"
      "  get = function() { return x; };\n"
      "}\n"
      "var p = new P(3);\n"
      "var r = string(p.x) + \" \" + p.who + \" \" + string(p.names) + \" \" + string(p.get());\n"
      "with ({ tag : \"w\" }) { var q = new P(4); r += \" \" + q.who + \" \" + string(q.get()); }\n"
      "function Bad() constructor { y = 1 + [2]; }\n"
      "var b = new Bad();\n"
      "r += \" \" + string(variable_struct_names_count(b));\n"
      "var k = method({ tag : \"bound\" }, function(_z) constructor { z = _z; t = other.tag; });\n"
      "var kk = new k(9);\n"
      "var kn = variable_struct_get_names(kk);\n"
      "array_sort(kn, true);\n"
      "return r + \" \" + string(kk.z) + \" \" + kk.t + \" \" + string(kn);";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    const CRun run = Run(code);
    EXPECT_EQ(run.result, "3 main [ \"who\",\"x\" ] 3 w 4 0 9 main [ \"t\",\"z\" ]");
    EXPECT_NE(run.log.find("Runtime error: [error] "), std::string::npos) << run.log;
  }
}
// Constructions whose callee and arguments are read where they lie on the
// stack: nested in another's arguments and in an array literal, and ending
// in a thrown error inside try blocks (the failed construction gives
// undefined, the field read of it raises the error that is caught), with
// the operand stack balanced after each.
TEST_F(LiteralCallsTest, AConstructionLeavesTheStackAsItFoundItWhicheverWayItEnds) {
  const char* code =
      "function P(_a, _b) constructor { a = _a; b = _b; }\n"
      "function T(_v) constructor { if (_v > 1) throw \"no \" + string(_v); v = _v; }\n"
      "var r = \"\";\n"
      "var arr = [new P(1, new P(2, 3)), 10, (new P(0, new P(4, 5))).b.b];\n"
      "r += string(arr[0].b.a) + string(arr[0].b.b) + string(arr[1]) + string(arr[2]);\n"
      "for (var i = 0; i < 4; i++) {\n"
      "  try { var t = 100 + (new T(i)).v; r += \" \" + string(t); } catch (e) { r += \" caught\"; }\n"
      "}\n"
      "var n = 0;\n"
      "try { n = 1 + (new P(1, 2)).a + (new T(3)).v; } catch (e) { n = -1; }\n"
      "return r + \" \" + string(n) + \" \" + string(7 + 8);";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    const CRun run = Run(code);
    EXPECT_EQ(run.result, "23105 100 101 caught caught -1 15");
    EXPECT_NE(run.log.find("Runtime error: [error] no 3"), std::string::npos) << run.log;
  }
}
}  // namespace literal_calls_test

namespace literal_calls_test {
// A literal's call seen from inside and after it, whichever way its body
// runs: its arguments as given (more than declared, fewer padded), its own
// try, an error inside a script it calls (the error's sites the body's own
// frames, not its callers'), a failing call inside another one, and the
// bound on nested runs counting each call (a literal recursing through a
// global stops at the bound, logged, and the level under it goes on).
TEST_F(LiteralCallsTest, ACallKeepsItsOwnThreadsArgumentsErrorsAndBound) {
  const char* code =
      "function deep(x) { return x + [1]; }\n"
      "var args = function(a, b) { return string(argument_count) + \":\" + string(a) + \",\" + string(b) + \",\" +\n"
      "  (argument_count > 2 ? string(argument[2]) : \"-\"); };\n"
      "var r = args(1) + \" \" + args(1, 2, 3);\n"
      "var own = function() { try { return 1 + [2]; } catch (e) { return \"own catch\"; } };\n"
      "r += \" \" + own();\n"
      "var calls = function(x) { return deep(x); };\n"
      "try { r += \" \" + string(calls(1)); } catch (e) { r += \" caught\"; }\n"
      "var outer = function(f) { var v = f(2); return \"outer \" + string(v); };\n"
      "r += \" \" + outer(calls);\n"
      "global.down = function(n) { if (n == 0) return 0; var v = global.down(n - 1); return is_undefined(v) ? n : v; };\n"
      "r += \" \" + string(global.down(300));\n"
      "return r;";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    const CRun run = Run(code);
    EXPECT_EQ(run.result, "2:1,undefined,- 3:1,2,3 own catch undefined outer undefined 46");
    EXPECT_EQ(run.error_at, "?") << "the calls' errors, caught or not, were theirs";
    // Each failure of deep names deep's site and the body's call of it only.
    size_t at = 0;
    int failures = 0;
    while ((at = run.log.find("Runtime error: [error] ", at)) != std::string::npos) {
      const size_t end = run.log.find("[tess]", at);
      const std::string line = run.log.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.find("nested too deeply") == std::string::npos) {
        EXPECT_NE(line.find("called from main[L1,"), std::string::npos) << line;
        EXPECT_NE(line.find("called from main[L7,"), std::string::npos) << line;
        EXPECT_EQ(line.find("main[L8,"), std::string::npos) << line;
        EXPECT_EQ(line.find("main[L9,"), std::string::npos) << line;
        EXPECT_EQ(line.find("main[L10,"), std::string::npos) << line;
        ++failures;
      }
      at += 1;
    }
    EXPECT_EQ(failures, 2) << run.log;
    EXPECT_NE(run.log.find("Runtime error: [error] Interpreted calls nested too deeply (256)"), std::string::npos)
        << run.log;
    EXPECT_EQ(Tess().vrs_thread_exec_depth, 0);
  }
}
}  // namespace literal_calls_test

namespace literal_calls_test {
// What a call reads of its value's context follows every write to it and
// every layout at one site: a new "tess:function" (another body's name) and
// "tess:self" written between two calls of one value, a context grown by
// many keys (its cells elsewhere in its map), and values of both layouts
// called in turn at the same site, through a variable and a struct's field.
TEST_F(LiteralCallsTest, ACallFollowsWritesToItsContextAndItsLayouts) {
  const char* code =
      "var f = method({ tag : \"a\" }, function() { return \"f\" + self.tag; });\n"
      "var g = function() { return \"g\" + string(self.tag); };\n"
      "self.tag = \"m\";\n"
      "var r = f() + g();\n"
      "test_context_set(f, \"tess:function\", test_name_of(g));\n"
      "r += \" \" + f();\n"
      "test_context_set(f, \"tess:self\", { tag : \"b\" });\n"
      "var s = { m : f };\n"
      "r += \" \" + f() + s.m();\n"
      "var h = function() { return \"h\" + string(self.tag); };\n"
      "for (var i = 0; i < 12; i++) test_context_set(h, \"k\" + string(i), i);\n"
      "var fs = [f, h, g, h, f];\n"
      "r += \" \";\n"
      "for (var i = 0; i < 5; i++) { s.m = fs[i]; r += fs[i]() + s.m(); }\n"
      "return r;";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    EXPECT_EQ(Run(code).result, "fagm ga gbgb gbgbhmhmgmgmhmhmgbgb");
  }
}
}  // namespace literal_calls_test

namespace literal_calls_test {
// A value made by a program that has an identity runs the newest program
// of that identity: called in a loop from another program's code before
// and after the identity's program is replaced (the body of the same name).
TEST_F(LiteralCallsTest, AnIdentitysValueRunsItsNewestProgram) {
  auto build = [](const char* code) {
    auto program = std::make_unique<vrs_program>(std::vector<vrs_source*>{vrs_source::Make("scr_a", code)},
                                                 EProgramStage::Built);
    EXPECT_TRUE(program->h_is_ready) << program->h_error_text.value_or("");
    program->h_tess_ident = CTessValue::String("scr_a");
    return program;
  };
  const char* caller = "var r = \"\";\nfor (var i = 0; i < 3; i++) r += string(global.keep(i));\nreturn r;";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    std::unique_ptr<vrs_program> first = build("global.keep = function(x) { return \"one\" + string(x); };");
    tess_tess_map_store("scr_a", first.get());
    first->h_call_v("scr_a", CTessValue::NewArray());
    EXPECT_EQ(Run(caller).result, "one0one1one2");
    std::unique_ptr<vrs_program> second = build("global.other = function(x) { return \"two\" + string(x); };");
    tess_tess_map_store("scr_a", second.get());
    EXPECT_EQ(Run(caller).result, "two0two1two2") << "the old value runs the new program's body";
    EXPECT_TRUE(first->h_is_destroyed()) << "the replaced program is released";
  }
}
}  // namespace literal_calls_test
