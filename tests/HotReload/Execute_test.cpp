// Source text run through the interpreter from game code: once, with the
// program gone afterwards whatever happened, or as a snippet compiled once
// and called many times; the answer a boolean, the payload in tess_result.
#include <stdexcept>

#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Object/QZObjectBase.h"
#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Execute.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Registry.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
class ExecuteTest : public HotReloadTest {
 protected:
  void SetUp() override {
    HotReloadTest::SetUp();
    ScopedRValue self, other;
    Struct_Create(self.value());
    Struct_Create(other.value());
    m_self = CTessValue(*self.value());
    m_other = CTessValue(*other.value());
    Tess_CallBuiltin("variable_struct_set", {m_self.Get(), Text("marker").Get(), RValue_MakeReal(1)});
    Tess_CallBuiltin("variable_struct_set", {m_other.Get(), Text("marker").Get(), RValue_MakeReal(2)});
    m_programs = Tess().tess_owned_programs.size();
  }
  void TearDown() override {
    m_self.SetUndefined();
    m_other.SetUndefined();
    HotReloadTest::TearDown();
  }

 public:
  // "true value" or "false text" of a run with these further arguments.
  std::string Execute(const char* code, std::vector<CTessValue> args = {}) {
    std::vector<RValue*> pointers;
    for (CTessValue& a : args) pointers.push_back(const_cast<RValue*>(a.Ptr()));
    CTessValue answer = tess_execute_string(m_self.Get().obj, m_other.Get().obj, Text(code).Get(), pointers);
    return Answer(answer);
  }
  static std::string Answer(const CTessValue& answer) {
    EXPECT_EQ(answer.Kind(), RVK_BOOL);
    return std::string(Tess_Truth(answer.Get()) ? "true " : "false ") + Tess_ValueText(tess_global("tess_result").Get());
  }
  CTessValue Call(const CTessValue& snippet, std::vector<CTessValue> args = {}) {
    std::vector<RValue*> pointers;
    for (CTessValue& a : args) pointers.push_back(const_cast<RValue*>(a.Ptr()));
    return tess_snippet_call(m_self.Get().obj, m_other.Get().obj, snippet.Get(), pointers);
  }
  bool CallerIsCustom() const {
    return Tess().tess_custom_self.Get().obj == m_self.Get().obj && Tess().tess_custom_other.Get().obj == m_other.Get().obj;
  }
  size_t Programs() const { return Tess().tess_owned_programs.size(); }

  CTessValue m_self, m_other;
  size_t m_programs = 0;
};

// A callable interpreted code may call that throws what no script catches.
RValue* ThrowNative(QZObjectBase*, QZObjectBase*, RValue*, int, RValue**) { throw std::runtime_error("native"); }

TEST_F(ExecuteTest, TextRunsOnceAndItsProgramGoes) {
  struct Row {
    const char* name;
    const char* code;
    std::vector<CTessValue> args;
    std::string want;  // the answer's start
  };
  const Row rows[] = {
      {"a returned value", "return 1 + 2;", {}, "true 3"},
      {"arguments shifted by one", "return argument0 * 10 + argument1;", {CTessValue::Real(4), CTessValue::Real(2)},
       "true 42"},
      {"no arguments", "return argument_count;", {}, "true 0"},
      {"the caller's self and other", "return string(self.marker) + string(other.marker);", {}, "true 12"},
      {"a syntax error", "return (1;", {}, "false "},
      {"a run-time error", "throw \"boom\";", {}, "false [error] boom"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string answer = Execute(row.code, row.args);
    EXPECT_EQ(answer.substr(0, row.want.size()), row.want) << answer;
    EXPECT_TRUE(CallerIsCustom()) << "set before the compile check too";
    EXPECT_EQ(Programs(), m_programs) << "nothing of the program survives the call";
  }
  EXPECT_EQ(Execute("return \"again\";"), "true again") << "a later run overwrites tess_result";
  // The game's global carries the payload; interpreted code that names
  // tess_result reads the extension's constant false instead.
  tess_global_set("tess_result", Text("payload").Get());
  EXPECT_EQ(Execute("return tess_result;"), "true 0");
}

TEST_F(ExecuteTest, AnExceptionThatEscapesTheRunStillEndsTheProgram) {
  ScopedRValue native;
  RValue_SetUndefined(native.value());
  Method_Create(native.value(), ThrowNative, nullptr);
  tess_function_add(Text("explode()").Get(), *native.value());
  EXPECT_THROW(Execute("explode(); return 1;"), std::runtime_error);
  EXPECT_EQ(Programs(), m_programs);
  CTessValue snippet = tess_snippet_create(Text("explode();").Get(), g_UndefinedValue);
  EXPECT_THROW(Call(snippet), std::runtime_error);
  EXPECT_EQ(Programs(), m_programs + 1) << "a snippet stays until it is destroyed";
  tess_snippet_destroy(snippet.Get());
  EXPECT_EQ(Programs(), m_programs);
}

TEST_F(ExecuteTest, ASnippetRunsAsOftenAsItIsCalled) {
  tess_global_set("tess_result", Text("before").Get());
  CTessValue snippet = tess_snippet_create(Text("return argument0 + argument_count;").Get(), g_UndefinedValue);
  ASSERT_FALSE(snippet.IsUndefined()) << Tess_ValueText(tess_global("tess_result").Get());
  EXPECT_STREQ(tess_global("tess_result").Text(), "before") << "a create runs nothing";
  EXPECT_EQ(Answer(Call(snippet, {CTessValue::Real(10)})), "true 11");
  EXPECT_EQ(Answer(Call(snippet, {CTessValue::Real(20), CTessValue::Real(0)})), "true 22") << "each run its own";
  EXPECT_TRUE(CallerIsCustom());
  vrs_program* program = vrs_program_find(Tess_CallBuiltin("variable_struct_get",
                                                           {snippet.Get(), Text("tess:snippet").Get()}).Get().real);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->h_sources.front()->h_name, "snippet");
  EXPECT_TRUE(program->h_script_map.Find("snippet"));

  CTessValue named = tess_snippet_create(Text("return 1;").Get(), Text("greeting").Get());
  program = vrs_program_find(
      Tess_CallBuiltin("variable_struct_get", {named.Get(), Text("tess:snippet").Get()}).Get().real);
  EXPECT_EQ(program->h_sources.front()->h_name, "greeting");
  EXPECT_TRUE(program->h_script_map.Find("snippet")) << "the main script keeps its name";
  tess_snippet_destroy(named.Get());

  const size_t programs = Programs();
  EXPECT_TRUE(tess_snippet_create(Text("return (;").Get(), g_UndefinedValue).IsUndefined());
  EXPECT_NE(Tess_ValueText(tess_global("tess_result").Get()), "before") << "the compile error";
  EXPECT_EQ(Programs(), programs) << "a failed create leaves no program";
  tess_snippet_destroy(snippet.Get());
  EXPECT_EQ(Programs(), programs - 1);
  EXPECT_EQ(Thrown([&] { tess_snippet_destroy(snippet.Get()); }), "This snippet is already destroyed");
  EXPECT_EQ(Answer(Call(snippet, {CTessValue::Real(1)})), "false (script missing)") << "a destroyed snippet";
  EXPECT_EQ(Answer(Call(CTessValue::Real(3))), "false (script missing)") << "no snippet at all";
}

TEST_F(ExecuteTest, ASnippetDestroyedByItsOwnRunFinishesThatRun) {
  CTessValue snippet = tess_snippet_create(Text("tess_snippet_destroy(argument0); return 5;").Get(), g_UndefinedValue);
  EXPECT_EQ(Answer(Call(snippet, {snippet})), "true 5") << "its code stays until the run is over";
  EXPECT_EQ(Answer(Call(snippet, {snippet})), "false (script missing)");
  EXPECT_EQ(Thrown([&] { tess_snippet_destroy(snippet.Get()); }), "This snippet is already destroyed");
  EXPECT_EQ(Execute("return 1;"), "true 1");
  EXPECT_TRUE(Tess().tess_retired_programs.empty()) << "freed once no interpreted code ran";
}

TEST_F(ExecuteTest, ThrownErrorsAreInterpreterRecords) {
  try {
    tess_throw_error(g_UndefinedValue);
    ADD_FAILURE() << "no exception";
  } catch (const QZVRSException& e) {
    CTessValue record(e.Value());
    EXPECT_TRUE(Tess_Truth(Tess_CallBuiltin("variable_struct_get", {record.Get(), Text("__exception__").Get()}).Get()));
    try {
      tess_throw_error(record.Get());
    } catch (const QZVRSException& again) {
      EXPECT_EQ(again.Value().obj, record.Get().obj) << "a record is raised again as it is";
    }
  }
}
}  // namespace
