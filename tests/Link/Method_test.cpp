// Method values: what Method_Create makes and how Method_Call dispatches
// numbers, method objects and everything else.
#include "Common/ErrorText.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Common/RunnerState.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Script/Table/Script_Main.h"
#include "GC/GCTestFixture.h"
#include "Script/GameDataBuilder.h"

namespace {

// What the last called function was given. Echo and Seen overwrite it on each call, and the tests
// read it afterwards to see how Method_Call passed things on.
struct CallSeen {
  QZObjectBase* self;
  QZObjectBase* other;
  int argc;
  double first;
  const BuiltinFunctionRecord* running;
};
CallSeen s_seen;

RValue* Echo(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  // The first argument is read only when there is one, so a call with argc 0 and null args works.
  // A script gets an array of pointers to values; running stays null here because Echo does not
  // look at g_CurrentBuiltin.
  s_seen = {self, other, argc, argc > 0 ? args[0]->real : 0.0, nullptr};
  // 7 marks an answer from the script and 5, in Seen, one from the builtin, so a result shows
  // which of them ran.
  RValue_SetReal(result, 7.0);
  return result;
}

RValue* Make(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }
// Stands in neither the code table nor the script list, so a method made from it finds no script.
RValue* Unlisted(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }

// Takes builtin index 0, so that Seen sits at 1 and a call by number has to pick the right record.
void Zero(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}
// A builtin gets its arguments as one array of values, not of pointers as Echo does.
// g_CurrentBuiltin has to be noted during the call, because it is null again afterwards.
void Seen(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  s_seen = {self, other, argc, argc > 0 ? args[0].real : 0.0, g_CurrentBuiltin};
  RValue_SetReal(&result, 5.0);
}

RValue ObjectValue(QZObjectBase* o) {
  RValue v{};
  v.obj = o;
  v.kind = RVK_OBJECT;
  return v;
}

// Sets up a small runner for each test: two scripts with compiled code, numbered from 100000, and
// two builtins, numbered from 0. The tests call them through Method_Call by number or by method
// value.
class MethodTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    m_previousConsole = Console_SetDebug(&m_quiet);
    // The record is shared by all tests of the file, so one left by an earlier test must not pass
    // for a call made in this one.
    s_seen = {};
    m_info.codeTable = m_table;
    m_info.compiledFunctionCount = 2;
    m_compiledCodeInfo.Set(&m_info);
    // The second number is the script's position in m_table; for the constructor the flag bit is
    // added to it, so 1 with the flag still means the second entry.
    m_data.SetScripts({{"vrs_Script_Echo", 0}, {"vrs_Script_Make", 1 | SCRIPT_CODE_CONSTRUCTOR}});
    ASSERT_TRUE(Script_Load(m_data.Scpt().data(), m_data.Scpt().size(), m_data.Image(), m_data.Size()));
    ASSERT_TRUE(Script_Prepare());
    // The order of these two lines gives the indexes the tests use: zero is 0, seen is 1, and 2
    // names nothing.
    Function_Add("zero", Zero, 0, 0);
    Function_Add("seen", Seen, -1, 0);
  }
  void TearDown() override {
    Script_Free();
    Function_Free();
    // m_info is a member and goes away with the fixture, so the global must not keep pointing at
    // it.
    m_compiledCodeInfo.Set(nullptr);
    Console_SetDebug(m_previousConsole);
    GCTest::TearDown();
    Code_Variable_FreeAll();  // the names the calls made: the next test numbers its own from the start
  }

  // The order matters: SetScripts refers to these entries by position, 0 for Echo and 1 for Make.
  CompiledCodeEntry m_table[2] = {{"vrs_Script_Echo", CompiledFunction_FromScript(Echo), nullptr},
                                  {"vrs_Script_Make", CompiledFunction_FromScript(Make), nullptr}};
  CompiledCodeInfo m_info{};
  GameDataBuilder m_data;
  DummyConsole m_quiet;
  tagIConsole* m_previousConsole = nullptr;
  ScopedSwitch<CompiledCodeInfo*> m_compiledCodeInfo{g_CompiledCodeInfo};
};

// Calls with no arguments and a null argument list, passing self as other too, and gives back the
// text of the error raised.
std::string ErrorOf(QZObjectBase* self, const RValue* callee) {
  ScopedRValue result;
  return Test_ErrorText([&] { Method_Call(self, self, result.value(), 0, callee, nullptr); });
}

}  // namespace

TEST_F(MethodTest, MethodValuesCarryTheScriptsStaticObjectAndConstructorFlag) {
  QZObjectBase* bound = NewStruct();
  RValue echo, make, plain;
  Method_Create(&echo, Echo, bound);
  Method_Create(&make, Make, nullptr);
  Method_Create(&plain, Unlisted, nullptr);
  auto* e = static_cast<CScriptRef*>(echo.obj);
  auto* m = static_cast<CScriptRef*>(make.obj);
  auto* p = static_cast<CScriptRef*>(plain.obj);
  EXPECT_EQ(e->m_objectKind, uint32_t(OBJECT_KIND_SCRIPTREF));
  EXPECT_EQ(e->m_boundSelf.obj, bound);
  // Without a bound object the value is left unset, which is different from holding an object that
  // is null.
  EXPECT_EQ(m->m_boundSelf.kind, uint32_t(RVK_UNSET));
  EXPECT_EQ(e->m_flags & SCRIPTREF_FLAG_CONSTRUCTOR, 0u);
  EXPECT_NE(m->m_flags & SCRIPTREF_FLAG_CONSTRUCTOR, 0u);
  // Compares pointers: the method shares the function object its script already has and does not
  // get one of its own.
  EXPECT_EQ(e->m_staticObject, Script_Get(0)->m_functionObject);
  EXPECT_STREQ(e->m_staticObject->m_className, "vrs_Script_Echo");
  EXPECT_EQ(Code_GetFunctionObject(100000), e->m_staticObject) << "one function object per script";
  EXPECT_EQ(p->m_staticObject, nullptr) << "a function of no script";
}

TEST_F(MethodTest, ABoundMethodRunsWithItsSelfAndTheCallersOther) {
  QZObjectBase* self = NewStruct();
  QZObjectBase* other = NewStruct();
  QZObjectBase* bound = NewStruct();
  RValue method;
  Method_Create(&method, Echo, bound);
  GC_AddRoot(method.obj);
  RValue arg = RValue_MakeReal(3.0);
  RValue* args[] = {&arg};
  RValue result;
  // The result goes in holding a string, so the call must release that before a number is written
  // over it. The expectations below would not notice a lost string; a leak checker would.
  RValue_CreateString(&result, "released first");
  EXPECT_EQ(Method_Call(self, other, &result, 1, &method, args), &result);
  EXPECT_EQ(result.real, 7.0);
  // The bound object takes the place of the caller's self, while the caller's other passes through
  // unchanged.
  EXPECT_EQ(s_seen.self, bound);
  EXPECT_EQ(s_seen.other, other);
  EXPECT_EQ(s_seen.first, 3.0);
}

TEST_F(MethodTest, NumbersCallBuiltinsAndScriptsByIndex) {
  QZObjectBase* self = NewStruct();
  QZObjectBase* other = NewStruct();
  RValue arg = RValue_MakeReal(4.0);
  RValue* args[] = {&arg};
  ScopedRValue result;

  // Numbers are accepted as 32-bit integers and as reals: 1 names the builtin seen, and the real
  // 100000 below names the first script.
  RValue builtin = RValue_MakeInt32(1);
  Method_Call(self, other, result.value(), 1, &builtin, args);
  EXPECT_EQ(result->real, 5.0);
  EXPECT_EQ(s_seen.self, self);
  EXPECT_EQ(s_seen.other, other);
  EXPECT_EQ(s_seen.first, 4.0);
  // Seen noted the running record during its call, and index 1 is its own place in the table.
  EXPECT_EQ(s_seen.running, &g_BuiltinFunctions.records[1]);
  EXPECT_EQ(g_CurrentBuiltin, nullptr) << "restored after the call";

  RValue script = RValue_MakeReal(100000.0);
  Method_Call(self, other, result.value(), 1, &script, args);
  EXPECT_EQ(result->real, 7.0);
  EXPECT_EQ(s_seen.self, self) << "a script called by number is unbound";
  EXPECT_EQ(s_seen.other, other);
}

TEST_F(MethodTest, NumbersNamingNoFunctionRaiseTheInvalidFunctionError) {
  QZObjectBase* self = NewStruct();
  // These sit at the edges of the valid numbers: -1 is below the builtins, 2 just past the two of
  // them, 99999 just before the scripts and 100002 just past those two. 500000 lies far beyond
  // both.
  for (int index : {-1, 2, 99999, 100002, 500000}) {
    RValue callee = RValue_MakeReal(index);
    EXPECT_EQ(ErrorOf(self, &callee), "attempting to call invalid function with script index " + std::to_string(index));
  }
  // Suppressed: the call is skipped and the result is undefined.
  const CollectedErrors errors;
  RValue callee = RValue_MakeReal(-1);
  ScopedRValue result;
  // Starts with a number, so that an undefined result can only come from the call writing it.
  RValue_SetReal(result.value(), 1.0);
  Method_Call(self, self, result.value(), 0, &callee, nullptr);
  EXPECT_EQ(result->kind, uint32_t(RVK_UNDEFINED));
  EXPECT_TRUE(errors.Raised());
}

TEST_F(MethodTest, ValuesThatAreNotMethodsCannotBeCalled) {
  QZObjectBase* self = NewStruct();
  RValue text;
  // The text spells the number of a valid script; it must be refused and not converted into that
  // number.
  RValue_CreateString(&text, "100000");
  // A struct is an object as a method is, so the value's kind alone cannot decide whether it may
  // be called.
  RValue structValue = ObjectValue(NewStruct());
  RValue undefined = g_UndefinedValue;
  for (const RValue* v : {&text, &structValue, &undefined})
    EXPECT_EQ(ErrorOf(self, v), "argument is not a method, unable to call");
  RValue_Release(&text);

  // A method value without compiled code is not called.
  RValue empty;
  // Has the right object kind but no function, so it passes the method check and fails at the
  // later one, with a different message.
  ScriptRef_Create(&empty);
  EXPECT_EQ(ErrorOf(self, &empty), "unable to call a function that has no compiled code");
}
