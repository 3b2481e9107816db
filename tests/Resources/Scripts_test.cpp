// The script builtins: builtins and compiled scripts called by index with
// the caller's arguments or an array's part, the argument count scripts see
// and get back, method values, and the names of scripts, builtins and
// methods.
#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Main.h"
#include "Resources/ResourceScripts.h"
#include "Resources/ResourcesTest.h"
#include "Runner/RunnerTest.h"

namespace {

// Calls builtins, compiled scripts and method values through the script builtins and checks which
// arguments arrive. Two test builtins are added to the function table: one answers its argument
// count and leaves the sum here, the other answers the kind of its third value. Compiled scripts
// report through g_ScriptNote instead. Script indexes start at 100000, while builtins are called
// by their index in the function table. The running argument count is preset to 7, so that a call
// that fails to put it back is noticed.
double s_argumentSum = 0;

// Its argument count, the sum of its arguments' reals noted.
QZ_BUILTIN(F_test_arguments) {
  // Starting from zero makes a call without arguments leave 0 and not the sum of the call before.
  s_argumentSum = 0;
  for (int i = 0; i < argc; ++i) s_argumentSum += args[i].real;
  RValue_SetReal(&result, argc);
}

// The kind of its third argument, which a call with fewer values leaves unset.
QZ_BUILTIN(F_test_third) { RValue_SetReal(&result, RValue_Kind(&args[2])); }

class ScriptsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    // The code entries of the two scripts are looked up by function name while the file is being
    // written, so the test does not depend on their positions in the listing. scrCount becomes
    // script 100000 and scrThrow 100001.
    const std::string scripts = R"({"tag": "SCPT", "scripts": [{"name": "scrCount", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrCount")) +
                                R"(}, {"name": "scrThrow", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrThrow")) + "}]}";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2}, )" + scripts + "]}"))
        << GameFile_GetRefusal();
    // The scripts are prepared after the file is loaded, since its SCPT chunk is what names them.
    ASSERT_TRUE(Script_Prepare());
    // This one is registered with -1 and is called below with differing numbers of arguments;
    // test_third is registered with 3, which is what makes its third value exist even in a call
    // that passes none.
    Function_Add("test_arguments", F_test_arguments, -1, 0);
    Function_Add("test_third", F_test_third, 3, 0);
    ASSERT_TRUE(Function_Find("test_arguments", &m_arguments));
    ASSERT_TRUE(Function_Find("test_third", &m_third));
    g_ScriptNote = {};
    // No call in these tests passes seven arguments, so a 7 read afterwards can only be the
    // restored value.
    m_currentArgumentsCount.Set(7);
  }
  void TearDown() override {
    // Members are destroyed after TearDown has run, so the count is put to 0 by hand before the
    // base class takes the runner down.
    m_currentArgumentsCount.Set(0);
    LoaderTest::TearDown();
  }

  int m_arguments = -1, m_third = -1;
  ScopedSwitch<decltype(g_CurrentArguments.count)> m_currentArgumentsCount{g_CurrentArguments.count};
};

TEST_F(ScriptsTest, ScriptExecuteCallsABuiltinOrAScriptByIndex) {
  // The index is not one of the arguments: the values 1 and 2 give a count of 2 and a sum of 3.
  EXPECT_EQ(Resource_Call("script_execute", {m_arguments, 1, 2}), "2");
  EXPECT_EQ(s_argumentSum, 3);
  EXPECT_EQ(Resource_Call("script_execute", {m_third}), std::to_string(RVK_UNSET))
      << "the builtin's own entry gives it every value it takes";
  EXPECT_EQ(Resource_Call("script_execute", {100000, 4, 5, 6}), "3");
  EXPECT_EQ(g_ScriptNote.argumentCount, 3);
  EXPECT_EQ(g_ScriptNote.sum, 15);
  EXPECT_EQ(g_CurrentArguments.count, 7) << "restored after the script";
  // These indexes lie on both sides of the two scripts, 100000 and 100001, and each gives the same
  // error.
  for (int index : {99999, 100002, 200000, -1})
    EXPECT_EQ(Resource_Call("script_execute", {index}), "error: Trying to execute non-existing script.") << index;
  EXPECT_EQ(Resource_Call("script_execute", {100001, 1}), "error: thrown by the script");
  EXPECT_EQ(g_CurrentArguments.count, 7) << "restored when the script throws";
}

TEST_F(ScriptsTest, ScriptExecuteExtPassesAPartOfTheArray) {
  const auto values = [] { return Resource_Array({10, 20, 30, 40, 50}); };
  // After the callable come the array, the offset and the number of values. A number past the end
  // is cut: offset 2 with 10 passes 30, 40 and 50, which sum to 120. Offset 5, the array's length,
  // is allowed and passes nothing, as do a negative number and a first value that is no array.
  const struct {
    std::vector<Arg> rest;
    const char* answer;
    double sum;
  } kCases[] = {
      {{}, "0", 0},         {{values()}, "5", 150},         {{values(), 2, 10}, "3", 120},
      {{values(), 5}, "0", 0}, {{values(), 1, -2}, "0", 0}, {{values(), 0, 2}, "2", 30},
      {{7, 0}, "0", 0},
  };
  for (const auto& c : kCases) {
    std::vector<Arg> args = {m_arguments};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    EXPECT_EQ(Resource_Call("script_execute_ext", args), c.answer) << c.answer;
    EXPECT_EQ(s_argumentSum, c.sum);
  }
  // The accepted offsets include the length itself, so 6 is the first one refused for five values.
  EXPECT_EQ(Resource_Call("script_execute_ext", {m_arguments, values(), 6}),
            "error: array base offset 6 is out of range 0..5");
  EXPECT_EQ(Resource_Call("script_execute_ext", {m_arguments, values(), -1}),
            "error: array base offset -1 is out of range 0..5");
  // Without a number of values the rest of the array is passed: from offset 3 that is 40 and 50, a
  // sum of 90.
  EXPECT_EQ(Resource_Call("script_execute_ext", {100000, values(), 3}), "2");
  EXPECT_EQ(g_ScriptNote.sum, 90);
  EXPECT_EQ(g_ScriptNote.argumentCount, 2);
  EXPECT_EQ(g_CurrentArguments.count, 7);
}

TEST_F(ScriptsTest, MethodValuesAreCalledInScriptObjectMode) {
  ScopedSwitch scriptObjectMode(g_ScriptObjectMode);
  RValue method = RValue_MakeUnset();
  Method_Create(&method, vrs_Script_scrCount, nullptr);
  // The method object is rooted for the rest of the test, since script calls run while it is held
  // in a local value.
  GCRootScope held(method.obj);
  scriptObjectMode.Set(true);
  EXPECT_EQ(Resource_Call("script_execute_ext", {Arg(method), Resource_Array({1, 2})}), "2");
  EXPECT_EQ(g_ScriptNote.sum, 3);
  // The mode is needed for the call above; the name is read with it off.
  scriptObjectMode.Set(false);
  EXPECT_EQ(Resource_Call("script_get_name", {Arg(method)}), "scrCount");
  EXPECT_TRUE(RValue_IsString(&static_cast<CScriptRef*>(method.obj)->m_tag)) << "the name is kept in the method";
  // The second query runs with the name already stored in m_tag and must give the same answer as
  // the first.
  EXPECT_EQ(Resource_Call("script_get_name", {Arg(method)}), "scrCount");
  RValue_Release(&method);
}

TEST_F(ScriptsTest, NamesOfScriptsBuiltinsAndNothing) {
  // Index 100005 is in the script range but past the last script, which gives a different answer
  // from an index outside both tables. The builtin count is itself one past the last builtin, so
  // it names nothing.
  const struct {
    Arg value;
    const char* name;
  } kCases[] = {
      {100000, "scrCount"}, {100001, "scrThrow"}, {100005, "<undefined>"}, {-1, "<unknown>"},
      {0, g_BuiltinFunctions.records[0].name},   {g_BuiltinFunctions.count, "<unknown>"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Resource_Call("script_get_name", {c.value}), c.name);
  RValue method = RValue_MakeUnset();
  // A lambda without captures converts to a plain function pointer; this one belongs to no script
  // in the table, so there is no name to find.
  Method_Create(&method, [](QZObjectBase*, QZObjectBase*, RValue* r, int, RValue**) { return r; }, nullptr);
  GCRootScope held(method.obj);
  EXPECT_EQ(Resource_Call("script_get_name", {Arg(method)}), "undefined") << "a method of no script";
  RValue_Release(&method);
  EXPECT_EQ(Resource_Call("script_exists", {100001}), "1");
  EXPECT_EQ(Resource_Call("script_exists", {100002}), "0");
}

}  // namespace
