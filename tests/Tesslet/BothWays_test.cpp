// Each program of BothWaysGame.h run as interpreted source and as its
// compiled game code, in the same room (instances of obj_box with hp 5, 7
// and 9): both print the same lines, and those are the expected ones.
#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Runtime/RuntimeTestUtil.h"
#include "Tesslet/BothWaysGame.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
// Runs every row of the program table both ways and compares the captured console text. SetUp
// registers obj_box and makes one plain struct that serves as self and other for both ways;
// Compiled and Interpreted each refill the room, run the program and return what it printed, with
// any error text added. The room is rebuilt for each run because the with program lowers hp, and a
// second run in the same room would print other numbers.
class BothWaysTest : public TessletAllBuiltinsTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    TessletAllBuiltinsTest::SetUp();
    m_savedV15 = g_BytecodeV15;
    m_bytecodeV15.Set(true);  // struct members named by the instance-variable table, as the tool runs
    Variable_BuiltIn_Init();
    Instance_ResetPrototype();
    // One index reaches both ways: the compiled code reads it from the global, and the interpreted
    // source finds it through the asset name added below.
    g_BothWaysBoxObject = Object_Add();
    ObjectDef_SetName(Object_Get(g_BothWaysBoxObject), "obj_box");
    vrs_asset_add("obj_box", RValue_MakeReal(g_BothWaysBoxObject));
    ScopedRValue made;
    Struct_Create(made.value());
    JS_InitPlainObject(made->obj);
    m_self.Adopt(made.value());
    Tess().tess_custom_self = m_self;
    Tess().tess_custom_other = m_self;
  }
  void TearDown() override {
    // The struct's holders let go of it before the object table and the builtin variables are
    // freed.
    Tess().tess_custom_self.SetUndefined();
    Tess().tess_custom_other.SetUndefined();
    m_self.SetUndefined();
    for (CInstance* instance : m_instances) delete instance;
    m_instances.clear();
    m_fake.reset();
    Instance_ResetPrototype();
    ObjectTable_Free();
    Variable_BuiltIn_Free();
    m_bytecodeV15.Set(m_savedV15);
    TessletAllBuiltinsTest::TearDown();
  }

  // A fresh room: three instances of obj_box whose hp are 5, 7 and 9.
  void FillRoom() {
    // m_instances owns the instances, while the fake room holds bare pointers to the same ones, so
    // both are emptied before new instances are made.
    for (CInstance* instance : m_instances) delete instance;
    m_instances.clear();
    m_fake.reset();  // the old source gives its place back first
    m_fake = std::make_unique<runtime_test::FakeInstances>();
    const double hp[] = {5, 7, 9};
    for (int i = 0; i < 3; ++i) {
      auto* instance = new CInstance(0, 0, 100001 + i, g_BothWaysBoxObject, false);
      m_instances.push_back(instance);
      m_fake->active.push_back(instance);
      m_fake->objects[g_BothWaysBoxObject].push_back(instance);
      m_fake->ids[100001 + i] = instance;
      m_fake->objectOf[instance] = g_BothWaysBoxObject;
      RValue v = RValue_MakeReal(0);
      RValue_SetObject(&v, instance);
      Tess_CallBuiltin("variable_instance_set", {v, Str("hp").Get(), RValue_MakeReal(hp[i])});
    }
  }

  std::string Interpreted(const CBothWaysProgram& p) {
    FillRoom();
    const std::string main = std::string("both_") + p.name;
    vrs_program program({vrs_source::Make(main, p.source)}, EProgramStage::Built);
    // A program that fails to build returns its error text in place of output, so the comparison
    // fails and shows the reason.
    if (!program.h_is_ready) return program.h_error_text.value_or("?");
    runtime_test::CaptureConsole console;
    vrs_thread_ref thread = program.h_call_v(main, CTessValue::NewArray());
    std::string text = console.Text();
    // Lines printed before an error stay in front of its text, so a mismatch shows how far the
    // script got.
    if (vrs_thread_status_is(thread->h_status, Tess().vrs_thread_status_error)) text += thread->h_error_text;
    return text;
  }

  std::string Compiled(const CBothWaysProgram& p) {
    FillRoom();
    runtime_test::CaptureConsole console;
    ScopedRValue result;
    RValue_SetUndefined(result.value());
    try {
      p.main(m_self.Get().obj, m_self.Get().obj, result.value(), 0, nullptr);
    } catch (const QZVRSException& e) {
      // An exception the program doesn't catch becomes part of the text, so it shows up as a
      // difference in output instead of ending the test early.
      return console.Text() + "raised: " + Tess_ExceptionText(e);
    }
    return console.Text();
  }

  CTessValue m_self;
  std::unique_ptr<runtime_test::FakeInstances> m_fake;
  std::vector<CInstance*> m_instances;
  bool m_savedV15 = false;
  ScopedSwitch<bool> m_bytecodeV15{g_BytecodeV15};
};

TEST_P(BothWaysTest, InterpretedAndCompiledPrintTheSame) {
  const CBothWaysProgram& p = g_BothWaysPrograms[GetParam()];
  const std::string compiled = Compiled(p);
  EXPECT_EQ(compiled, p.output);
  // Compared with the compiled run's text, not with the table, so a wrong expected string fails
  // the first check alone while a difference between the two ways fails this one.
  EXPECT_EQ(Interpreted(p), compiled);
}

// The parameter is an index into the table; the lambda puts the program's name in the test name in
// its place.
INSTANTIATE_TEST_SUITE_P(Programs, BothWaysTest, ::testing::Range<size_t>(0, g_BothWaysProgramCount),
                         [](const auto& info) { return std::string(g_BothWaysPrograms[info.param].name); });
}  // namespace
