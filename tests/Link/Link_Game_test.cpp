// The fixture game, linked through the real binding, runs: its scripts call
// builtins and each other by the indices written at load.
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Main.h"
#include "Link/LinkTest.h"

namespace {

double RealOf(QZObjectBase* object, const char* variable) {
  RValue* cell = object->FindSlot(Code_Variable_FindId(variable));
  return cell && RValue_Kind(cell) == RVK_REAL ? cell->real : -1.0;
}

}  // namespace

TEST_F(LinkTest, BindingWritesResolvedNumbersIntoTheRecords) {
  struct {
    const char* name;
    int index;
  } functions[] = {
      {"fixture_add", 1},
      {"fixture_note", 2},
      {"vrs_Script_Quadruple", kScriptBase + LINK_FIXTURE_SLOT_QUADRUPLE},
      {"vrs_Script_Double", kScriptBase + LINK_FIXTURE_SLOT_DOUBLE},
      {"fixture_no_such_function", -1},
  };
  for (const auto& f : functions) {
    ASSERT_NE(Function(f.name), nullptr) << f.name;
    EXPECT_EQ(Function(f.name)->index, f.index) << f.name;
  }

  // Fixed ids in ascending text order; the built-in variable takes its index,
  // the runner-numbered name the next id after the fixed ones.
  struct {
    const char* name;
    int id;
  } variables[] = {{"calls", 100000},   {"count", 100001}, {"hp", 100002},     {"line", 100003}, {"message", 100004},
                   {"score", 100005},   {"script", 100006}, {"x", 1},          {"fixture_speed", 100007}};
  for (const auto& v : variables) {
    ASSERT_NE(Variable(v.name), nullptr) << v.name;
    EXPECT_EQ(Variable(v.name)->id, v.id) << v.name;
    EXPECT_EQ(Code_Variable_FindOrAddName(v.name), v.id) << v.name;
  }
  const char* globals[] = {"calls", "count", "hp", "line", "message", "score", "script"};
  EXPECT_EQ(g_GlobalCount, 7);
  EXPECT_EQ(g_InstanceSlotCount, 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(g_GlobalVariableNames.items[i], globals[i]);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, 0, 100002), "hp");

  // A script's self record becomes its script id; the event's name resolves
  // to nothing and keeps 100000 + its position.
  EXPECT_EQ(Entry("vrs_Script_Double")->self->index, kScriptBase + LINK_FIXTURE_SLOT_DOUBLE);
  int step = Code_Listing_Find("vrs_Object_objPlayer_Step_0");
  EXPECT_EQ(Entry("vrs_Object_objPlayer_Step_0")->self->index, kScriptBase + step);
  EXPECT_EQ(g_CompiledCodeInfo->callStackHead, &g_CallStackHead);
}

// The defaults every run and restart of the game returns to.
TEST_F(LinkTest, ThePreparationPushesTheRenderStates) { EXPECT_EQ(GR_State_GetStackDepth(), 1); }

TEST_F(LinkTest, GlobalInitialisationRanWithTheGlobalObject) {
  EXPECT_NE(m_console.text.find("Script_Prepare() \n"), std::string::npos);
  EXPECT_EQ(g_FixtureNotes.calls, 1);
  EXPECT_EQ(g_FixtureNotes.self, g_GlobalObject);
  EXPECT_EQ(Script_GetGlobalInitCount(), 1);
}

TEST_F(LinkTest, AnEventCallsScriptsByIndexAndScriptsCallBuiltins) {
  QZObjectBase* player = NewStruct();
  RValue_SetReal(player->FindOrAllocSlot(Code_Variable_FindId("hp")), 3.0);
  CCode step(Code_Listing_Find("vrs_Object_objPlayer_Step_0"), 0);
  ASSERT_EQ(step.m_callForm, 0);
  ScopedRValue result;
  EXPECT_TRUE(Code_Execute(player, player, &step, result.value(), 0));

  EXPECT_EQ(RealOf(player, "score"), 12.0) << "Double(Double(3)) through fixture_add";
  // The statics of Double live in its script's function object: the self
  // record was rewritten to the script id.
  QZObjectBase* doubleStatics = Code_GetFunctionObject(kScriptBase + LINK_FIXTURE_SLOT_DOUBLE);
  EXPECT_EQ(RealOf(doubleStatics, "calls"), 2.0);
  EXPECT_EQ(g_FixtureNotes.self, player);
  EXPECT_EQ(g_FixtureNotes.argc, 2);
  EXPECT_EQ(g_FixtureNotes.args[0], 1.0) << "the built-in variable's index";
  EXPECT_EQ(g_FixtureNotes.args[1], 100007.0);
  EXPECT_EQ(g_CallStackHead, nullptr);
}

TEST_F(LinkTest, ScriptPerformPassesPointersToTheGivenValues) {
  QZObjectBase* self = NewStruct();
  RValue arg = RValue_MakeReal(2.5);
  ScopedRValue result;
  EXPECT_TRUE(Script_Perform(kScriptBase + LINK_FIXTURE_SLOT_QUADRUPLE, self, self, 1, result.value(), &arg));
  EXPECT_EQ(result->real, 10.0);
  EXPECT_EQ(arg.real, 2.5);
  EXPECT_FALSE(Script_Perform(kScriptBase, self, self, 0, result.value(), nullptr)) << "slot 0 is empty";
}

TEST_F(LinkTest, AMethodBoundToAStructRunsWithThatStructAsSelf) {
  QZObjectBase* caller = NewStruct();
  QZObjectBase* counter = NewStruct();
  CompiledScriptFunction bump = CompiledFunction_AsScript(Entry("vrs_Script_Counter_Bump")->function);
  RValue method;
  Method_Create(&method, bump, counter);
  GC_AddRoot(method.obj);
  ScopedRValue result;
  Method_Call(caller, caller, result.value(), 0, &method, nullptr);
  Method_Call(caller, caller, result.value(), 0, &method, nullptr);
  EXPECT_EQ(result->real, 2.0);
  EXPECT_EQ(RealOf(counter, "count"), 2.0);
  EXPECT_EQ(RealOf(caller, "count"), -1.0) << "the caller's self is not touched";

  auto* ref = static_cast<CScriptRef*>(method.obj);
  EXPECT_EQ(ref->m_staticObject, Code_GetFunctionObject(kScriptBase + LINK_FIXTURE_SLOT_COUNTER_BUMP));
  EXPECT_STREQ(ref->m_staticObject->m_className, "vrs_Script_Counter_Bump");
  EXPECT_EQ(ref->m_flags & SCRIPTREF_FLAG_CONSTRUCTOR, 0u);

  // The script's id as a number: an unbound method of the caller.
  RValue id = RValue_MakeReal(kScriptBase + LINK_FIXTURE_SLOT_COUNTER_BUMP);
  Method_Call(caller, caller, result.value(), 0, &id, nullptr);
  EXPECT_EQ(RealOf(caller, "count"), 1.0);
}

TEST_F(LinkTest, CallingAnUnresolvedNameRaisesTheInvalidFunctionError) {
  QZObjectBase* self = NewStruct();
  ScopedRValue result;
  try {
    Script_Perform(kScriptBase + LINK_FIXTURE_SLOT_CALL_MISSING, self, self, 0, result.value(), nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const QZVRSException& e) {
    EXPECT_STREQ(e.Message(), "attempting to call invalid function with script index -1");
  }
  EXPECT_EQ(g_CallStackHead, nullptr) << "the record is unlinked on the way out";
}

TEST_F(LinkTest, NamesResolveToScriptsBeforeBuiltinsAndToTheFirstBuiltinOfAName) {
  // Scripts come first, then extension functions (none in this game: the
  // extension lookup answers -1), then the builtin table in order.
  struct {
    const char* name;
    bool found;
    int index;
  } cases[] = {
      {"vrs_Script_Double", true, kScriptBase + LINK_FIXTURE_SLOT_DOUBLE},  // also a builtin's name
      {"fixture_add", true, 1},                                              // registered twice
      {"fixture_note", true, 2},
      {"fixture_no_such_function", false, -1},
  };
  for (const auto& c : cases) {
    int index = 7;
    EXPECT_EQ(Function_Find(c.name, &index), c.found) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
    ASSERT_NE(Function(c.name), nullptr) << c.name;
    EXPECT_EQ(Function(c.name)->index, c.index) << "the binding resolves " << c.name << " the same way";
  }
  EXPECT_STREQ(g_BuiltinFunctions.records[LINK_FIXTURE_BUILTIN_SHADOWED_SCRIPT].name, "vrs_Script_Double");
  EXPECT_STREQ(g_BuiltinFunctions.records[LINK_FIXTURE_BUILTIN_SECOND_ADD].name, "fixture_add");

  // The scripts reach what the names resolved to, never the shadowed builtins.
  QZObjectBase* self = NewStruct();
  RValue arg = RValue_MakeReal(1.5);
  ScopedRValue result;
  ASSERT_TRUE(Script_Perform(kScriptBase + LINK_FIXTURE_SLOT_QUADRUPLE, self, self, 1, result.value(), &arg));
  EXPECT_EQ(result->real, 6.0);
}
