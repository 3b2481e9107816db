// The binding over hand-made link records: counts, record order, name
// resolution and what stays when a name resolves to nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Script/GameDataBuilder.h"

namespace {

void Builtin(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previousConsole = Console_SetDebug(&m_quiet); }
  void TearDown() override {
    Script_Free();
    Function_Free();
    Variable_BuiltIn_Free();
    Code_Variable_FreeAll();
    Code_Link_Reset();
    Console_SetDebug(m_previousConsole);
  }

  // A record over the given tables (null-terminated copies kept here).
  CompiledCodeInfo Info(int globals, int instances, std::vector<VariableNameRecord*> variables,
                        std::vector<FunctionNameRecord*> functions = {}) {
    m_variables = std::move(variables);
    m_variables.push_back(nullptr);
    m_functions = std::move(functions);
    m_functions.push_back(nullptr);
    CompiledCodeInfo info{};
    info.globalVariableCount = globals;
    info.instanceVariableCount = instances;
    info.variableNames = m_variables.data();
    info.functionNames = m_functions.data();
    info.callStackHead = &g_CallStackHead;
    return info;
  }

  DummyConsole m_quiet;
  tagIConsole* m_previousConsole = nullptr;
  std::vector<VariableNameRecord*> m_variables;
  std::vector<FunctionNameRecord*> m_functions;
};

}  // namespace

TEST_F(BindingTest, ZeroCountsLeaveTheDefaultsInForce) {
  CompiledCodeInfo none = Info(0, 0, {});
  Code_Link_Prepare(&none);
  EXPECT_EQ(g_GlobalCount, CODE_LINK_DEFAULT_GLOBAL_COUNT);
  EXPECT_EQ(g_InstanceSlotCount, CODE_LINK_DEFAULT_INSTANCE_SLOT_COUNT);

  CompiledCodeInfo some = Info(5, 9, {});
  Code_Link_Prepare(&some);
  EXPECT_EQ(g_GlobalCount, 5);
  EXPECT_EQ(g_InstanceSlotCount, 9);

  // A count of at least 1 is taken as it stands, smaller than before or not.
  CompiledCodeInfo fewer = Info(2, 3, {});
  Code_Link_Prepare(&fewer);
  EXPECT_EQ(g_GlobalCount, 2);
  EXPECT_EQ(g_InstanceSlotCount, 3);
}

TEST_F(BindingTest, NamesNumberedAtLoadNeverTakeAFixedId) {
  // A runner-numbered name listed before the fixed ones: numbering it first
  // would give it 100000, the id of "alpha".
  VariableNameRecord early{"early", -1};
  VariableNameRecord alpha{"alpha", 100000};
  VariableNameRecord beta{"beta", 100001};
  CompiledCodeInfo info = Info(2, 2, {&early, &alpha, &beta});
  Code_Variable_Init(2, 2);
  Code_Link_Bind(&info);  // on its own: the pass before the chunks is not what saves it
  EXPECT_EQ(early.id, 100002);
  EXPECT_EQ(Code_Variable_FindId("alpha"), 100000);
  EXPECT_EQ(Code_Variable_FindId("beta"), 100001);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, 100000), "alpha");
  EXPECT_STREQ(g_InstanceVariableNames.items[1], "beta");
  // Both passes, as the loader runs them, number a name once.
  early.id = -1;
  Code_Link_Prepare(&info);
  Code_Link_Bind(&info);
  EXPECT_EQ(early.id, 100002);
}

TEST_F(BindingTest, ANameSharingABuiltInVariablesHashIsNotThatVariable) {
  // "v40595" and "v114311" have the same MurmurHash3 value.
  ASSERT_EQ(HashString("v40595"), HashString("v114311"));
  Variable_BuiltIn_Add("v40595", nullptr, nullptr);
  VariableNameRecord builtin{"v40595", -1};
  VariableNameRecord lookalike{"v114311", -1};
  CompiledCodeInfo info = Info(0, 0, {&builtin, &lookalike});
  Code_Link_Prepare(&info);
  Code_Link_Bind(&info);
  EXPECT_EQ(builtin.id, 0);
  EXPECT_GE(lookalike.id, VARIABLE_ID_USER_BASE);
}

TEST_F(BindingTest, FunctionNamesResolveToBuiltinsScriptsOrMinusOne) {
  Function_Add("first", Builtin, 0, 0);
  Function_Add("draw_it", Builtin, 1, 0);
  GameDataBuilder data;
  data.SetScripts({{"vrs_Script_Alpha", 1}, {"vrs_Script_Beta", 0}});
  ASSERT_TRUE(Script_Load(data.Scpt().data(), data.Scpt().size(), data.Image(), data.Size()));

  FunctionNameRecord drawIt{"draw_it", -1};
  FunctionNameRecord beta{"vrs_Script_Beta", -1};
  FunctionNameRecord stale{"nothing_by_this_name", 7};
  FunctionNameRecord alphaSelf{"vrs_Script_Alpha", 100000};
  FunctionNameRecord eventSelf{"vrs_Object_o_Create_0", 100002};
  CompiledCodeEntry table[] = {{"vrs_Script_Beta", nullptr, nullptr},
                               {"vrs_Script_Alpha", nullptr, &alphaSelf},
                               {"vrs_Object_o_Create_0", nullptr, &eventSelf}};
  CompiledCodeInfo info = Info(0, 0, {}, {&drawIt, &beta, &stale});
  info.codeTable = table;
  info.compiledFunctionCount = 3;
  Code_Link_Bind(&info);

  EXPECT_EQ(drawIt.index, 1);
  EXPECT_EQ(beta.index, 100001);
  EXPECT_EQ(stale.index, -1) << "an unresolved name stores -1, whatever it held";
  EXPECT_EQ(alphaSelf.index, 100000) << "the script in slot 0";
  EXPECT_EQ(eventSelf.index, 100002) << "unresolved: keeps 100000 + its position";
}
