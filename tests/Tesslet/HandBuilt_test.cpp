// The forms no syntax makes, fork, wait and in: a program is parsed with
// marker nodes (the number 12345, the statement here()) that the test
// replaces by hand-built nodes of those kinds, then checked, compiled and
// its main script run, with its debug output read back.
#include <functional>
#include <string>
#include <variant>

#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Property.h"
#include "Runtime/RuntimeTestUtil.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
// The marker a maker is asked to replace.
enum class EMarker { Number, Here };

bool IsMarker(const CEnumValue& node, EMarker* which) {
  if (node.Index() == VRS_NODE_NUMBER && node.ValueAt(1).real == 12345) {
    *which = EMarker::Number;
    return true;
  }
  const CEnumValue* callee = node.Index() == VRS_NODE_CALL ? node.NodeAt(1) : nullptr;
  if (callee && callee->Index() == VRS_NODE_IDENT && std::string(CTessValue(callee->ValueAt(1)).Text()) == "here") {
    *which = EMarker::Here;
    return true;
  }
  return false;
}

using CMaker = std::function<CEnumRef(EMarker, vrs_pos*)>;

// Every marker below node becomes what make gives for it.
void ReplaceMarkers(CEnumValue* node, const CMaker& make) {
  if (!node) return;
  EMarker which;
  if (IsMarker(*node, &which)) {
    CEnumRef made = make(which, node->Position());
    node->SetTo(*made);
    return;
  }
  for (int i = 0; i < node->ParamCount(); ++i) {
    const CEnumParam& param = node->Param(i);
    if (const CEnumRef* child = EnumParam_If<CEnumRef>(&param)) ReplaceMarkers(child->get(), make);
    if (const CEnumListRef* list = EnumParam_If<CEnumListRef>(&param))
      if (*list)
        for (const CEnumRef& item : (*list)->items) ReplaceMarkers(item.get(), make);
  }
}

class HandBuiltTest : public TessletAllBuiltinsTest {
 protected:
  void SetUp() override {
    TessletAllBuiltinsTest::SetUp();
    m_savedV15 = g_BytecodeV15;
    m_bytecodeV15.Set(true);  // struct members named by the instance-variable table, as the tool runs
    // Self and other a new struct, as tesslet-run has them.
    ScopedRValue made;
    Struct_Create(made.value());
    JS_InitPlainObject(made->obj);
    Tess().tess_custom_self.Adopt(made.value());
    Tess().tess_custom_other = Tess().tess_custom_self;
  }
  void TearDown() override {
    Tess().tess_custom_self.SetUndefined();
    Tess().tess_custom_other.SetUndefined();
    m_thread.reset();
    m_program.reset();
    m_bytecodeV15.Set(m_savedV15);
    TessletAllBuiltinsTest::TearDown();
  }

  // Builds the program with its markers replaced and runs its main script:
  // the debug output, then the error text when the run failed.
  std::string Run(const std::string& code, const CMaker& make) {
    m_program = std::make_unique<vrs_program>(std::vector<vrs_source*>{vrs_source::Make("main", code)});
    if (m_program->h_error_text) return *m_program->h_error_text;
    for (vrs_script* script : m_program->h_script_array) ReplaceMarkers(script->h_node.get(), make);
    if (m_program->h_check()) return m_program->h_error_text.value_or("?");
    if (vrs_compile_program(m_program.get()) != 0) return Tess().vrs_compile_error_text.value_or("?");
    runtime_test::CaptureConsole console;
    m_thread = m_program->h_call_v("main", CTessValue::NewArray());
    std::string text = console.Text();
    if (vrs_thread_status_is(m_thread->h_status, Tess().vrs_thread_status_error)) text += m_thread->h_error_text;
    return text;
  }
  // The output of running the thread again from where it stopped.
  std::string Resume() {
    runtime_test::CaptureConsole console;
    m_thread->h_exec();
    return console.Text();
  }

  std::unique_ptr<vrs_program> m_program;
  vrs_thread_ref m_thread;
  bool m_savedV15 = false;
  ScopedSwitch<bool> m_bytecodeV15{g_BytecodeV15};
};

TEST_F(HandBuiltTest, AForkRunsItsCopyFirstWhichSeesOne) {
  auto fork = [](EMarker, vrs_pos* at) { return vrs_node_fork(at); };
  EXPECT_EQ(Run("var f = 12345;\nshow_debug_message(\"fork \" + string(f));", fork), "fork 1\nfork 0\n");
  EXPECT_EQ(Run("here();\nshow_debug_message(\"after\");", fork), "after\nafter\n") << "a statement: no value";
  // The copy runs in the current scope only: a call's fork ends with the call.
  EXPECT_EQ(Run("function f() { here(); return 1; }\nshow_debug_message(f());", fork), "1\n");
}

TEST_F(HandBuiltTest, AWaitSuspendsTheThreadUntilItRunsAgain) {
  auto wait = [](EMarker, vrs_pos* at) { return vrs_node_wait(at, vrs_node_number(at, CTessValue::Real(5))); };
  EXPECT_EQ(Run("show_debug_message(\"before\");\nhere();\nshow_debug_message(\"after\");", wait), "before\n");
  EXPECT_TRUE(vrs_thread_status_is(m_thread->h_status, Tess().vrs_thread_status_waiting));
  EXPECT_EQ(Show(m_thread->h_wait_time), "5");
  ASSERT_EQ(m_program->h_wait_list.size(), 1u);
  EXPECT_EQ(m_program->h_wait_list[0], m_thread);
  EXPECT_EQ(m_thread->h_error_text, "") << "no error for the error result";
  EXPECT_EQ(Resume(), "after\n");
  EXPECT_TRUE(vrs_thread_status_is(m_thread->h_status, Tess().vrs_thread_status_done));
}

// A wait inside a function literal's call (in a script its body calls):
// the call gives undefined at once and its caller goes on to its end; the
// call's own frames wait as a thread of their own on the wait list, their
// call stack theirs alone, and run on from the wait when it runs again.
TEST_F(HandBuiltTest, AWaitInALiteralsCallGivesUndefinedAndLeavesItsThreadWaiting) {
  auto wait = [](EMarker, vrs_pos* at) { return vrs_node_wait(at, vrs_node_number(at, CTessValue::Real(3))); };
  const char* code =
      "function inner() { here(); show_debug_message(\"inner after\"); return 1; }\n"
      "var w = function(x) { show_debug_message(\"body \" + string(x)); inner(); show_debug_message(\"body after\"); };\n"
      "var s = { w : w };\n"
      "show_debug_message(string(w(1)) + \" \" + string(s.w(2)));\n"
      "show_debug_message(\"after\");";
  for (const bool records : {false, true}) {
    SCOPED_TRACE(records ? "the records alone" : "the compact form");
    Tess().vm_code_off = records;
    EXPECT_EQ(Run(code, wait), "body 1\nbody 2\nundefined undefined\nafter\n");
    EXPECT_TRUE(vrs_thread_status_is(m_thread->h_status, Tess().vrs_thread_status_done));
    EXPECT_EQ(Tess().vrs_thread_exec_depth, 0);
    ASSERT_EQ(m_program->h_wait_list.size(), 2u);
    for (const vrs_thread_ref& waiting : m_program->h_wait_list) {
      EXPECT_NE(waiting, m_thread);
      EXPECT_TRUE(vrs_thread_status_is(waiting->h_status, Tess().vrs_thread_status_waiting));
      EXPECT_EQ(Show(waiting->h_wait_time), "3");
      const CTessValue sites = waiting->h_get_callstack();
      ASSERT_EQ(sites.Get().arr->m_length, 2) << Show(sites);
      EXPECT_EQ(Show(sites).find("main[L1,"), 3u) << Show(sites);
    }
    runtime_test::CaptureConsole console;
    m_program->h_wait_list[0]->h_exec();
    EXPECT_EQ(console.Text(), "inner after\nbody after\n");
    EXPECT_TRUE(vrs_thread_status_is(m_program->h_wait_list[0]->h_status, Tess().vrs_thread_status_done));
  }
}

TEST_F(HandBuiltTest, InTellsWhetherAStructHasAVariable) {
  const char* code = "var s = {x: 1};\nshow_debug_message(12345);\nhere();";
  // name in target, the target a local's name or a number.
  auto in = [](const char* name, std::variant<const char*, double> target, bool negated) {
    return [=](EMarker which, vrs_pos* at) {
      if (which == EMarker::Here) return vrs_node_number(at, CTessValue::Real(0));
      CEnumRef holder = std::holds_alternative<double>(target)
                            ? vrs_node_number(at, CTessValue::Real(std::get<double>(target)))
                            : vrs_node_ident(at, Str(std::get<const char*>(target)));
      return vrs_node_in(at, vrs_node_cstring(at, Str(name)), holder, CTessValue::Bool(negated));
    };
  };
  EXPECT_EQ(Run(code, in("x", "s", false)), "1\n");
  EXPECT_EQ(Run(code, in("x", "s", true)), "0\n");
  EXPECT_EQ(Run(code, in("y", "s", false)), "0\n");
  EXPECT_EQ(Run(code, in("x", -4.0, false)), "[error] Couldn't find any instances of -4.\n called from main[L2,c20]");
}
}  // namespace
