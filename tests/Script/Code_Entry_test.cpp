// Code entries: construction from the link record or the CODE chunk, the
// code list and table, running entries, and function objects.
#include "Common/RunnerState.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RefCountedString.h"
#include "Script/ScriptTest.h"

namespace {

using CodeEntryTest = ScriptTest;

// Builds code entries from positions in this binary's compiled listing and checks their fields,
// the list that links them, the table that numbers them and what running one does. Position turns
// a function's name into the index that the CCode constructor and Code_Add take, and that a
// function id carries on top of 100000. Runs are observed through g_ScriptCall, which the fixture
// functions overwrite, so a test reads there what the latest call received.
int Position(const char* name) { return Code_Listing_Find(name); }

}  // namespace

TEST_F(CodeEntryTest, CompiledEntriesTakeNameAndCallFormFromTheLinkRecord) {
  // Call form 1 goes with the five-parameter signature that scripts and global scripts share, 0
  // with an event's plain self and other.
  struct {
    const char* name;
    int callForm;
  } cases[] = {{"vrs_Script_Echo", 1}, {"vrs_GlobalScript_Init", 1}, {"vrs_Object_o_Create_0", 0}};
  for (const auto& c : cases) {
    CCode code(Position(c.name), 1);
    EXPECT_STREQ(code.m_name, c.name);
    EXPECT_EQ(code.m_compiled, Code_Link_GetEntry(Position(c.name)));
    EXPECT_EQ(code.m_callForm, c.callForm) << c.name;
    EXPECT_EQ(code.m_kind, 2);
    EXPECT_EQ(code.m_valid, 1);
    EXPECT_STREQ(code.m_sourceText, "");
  }
  CCode beyond(1000, 0);
  EXPECT_EQ(beyond.m_name, nullptr) << "an index past the table has no entry";
  EXPECT_EQ(beyond.m_compiled, nullptr);
}

TEST_F(CodeEntryTest, TheListHoldsEntriesWithoutBit31NewestFirst) {
  int before = Code_GetListCount();
  auto* a = new CCode(0, 0);
  auto* b = new CCode(1, 0);
  // Bit 31 is split off from the index: 1 with the bit set gives m_codeIndex 1 and leaves the bit
  // alone in m_flags. Three entries are built here, but the count rises by two.
  CCode unlisted(static_cast<int>(1u | CODE_INDEX_UNLISTED), 0);
  EXPECT_EQ(Code_GetListCount(), before + 2);
  EXPECT_EQ(Code_GetListHead(), b);
  EXPECT_EQ(b->m_next, a);
  EXPECT_EQ(unlisted.m_unlisted, 1);
  EXPECT_EQ(unlisted.m_codeIndex, 1);
  EXPECT_EQ(static_cast<uint32_t>(unlisted.m_flags), CODE_INDEX_UNLISTED);
  delete a;
  EXPECT_EQ(Code_GetListHead(), b);
  // a was the tail, so its removal has to clear b's link or b would point at freed memory. The
  // null also requires a list that was empty when the test began.
  EXPECT_EQ(b->m_next, nullptr);
  delete b;
  EXPECT_EQ(Code_GetListCount(), before);
}

TEST_F(CodeEntryTest, ExecuteCallsEachFormWithItsOwnSignature) {
  ScopedSwitch codeExecutionDisabled(g_CodeExecutionDisabled);
  QZObjectBase* self = NewStruct();
  QZObjectBase* other = NewStruct();
  ScopedRValue result;

  CCode event(Position("vrs_Object_o_Create_0"), 0);
  EXPECT_TRUE(Code_Execute(self, other, &event, result.value(), 3));
  EXPECT_STREQ(g_ScriptCall.who, "Create");
  EXPECT_EQ(g_ScriptCall.self, self);
  EXPECT_EQ(g_ScriptCall.other, other);

  CCode script(Position("vrs_Script_Echo"), 0);
  EXPECT_TRUE(Code_Execute(self, other, &script, result.value(), 3));
  EXPECT_STREQ(g_ScriptCall.who, "Echo");
  EXPECT_EQ(g_ScriptCall.result, result.value());
  // The 3 handed to Code_Execute does not arrive as an argument count: the script sees 0 and a
  // null argument array.
  EXPECT_EQ(g_ScriptCall.argc, 0);
  EXPECT_FALSE(g_ScriptCall.hadArgs);

  // A constant copies its value into result, releasing what result held.
  CCode constant(static_cast<int>(CODE_INDEX_UNLISTED), 2);
  ASSERT_EQ(constant.m_kind, CODE_KIND_CONSTANT);
  RValue_SetString(&constant.m_value, "kept");
  RValue_SetString(result.value(), "replaced");
  EXPECT_TRUE(Code_ExecuteChecked(self, other, &constant, result.value(), 0));
  EXPECT_STREQ(RValue_GetCString(result.value()), "kept");
  // The pointers are equal, not just the texts: the copy shares the constant's string.
  EXPECT_EQ(result->str, constant.m_value.str);

  // Code_ExecuteForValue returns true even when execution is disabled, so only an unchanged call
  // count shows that the script did not run.
  int calls = g_ScriptCall.calls;
  codeExecutionDisabled.Set(true);
  EXPECT_TRUE(Code_ExecuteForValue(self, other, &script, result.value(), 0));
  EXPECT_EQ(g_ScriptCall.calls, calls);
}

TEST_F(CodeEntryTest, TheTableAddsNullSlotsAndGivesEachEntryANewPosition) {
  EXPECT_EQ(Code_Add(-1, 0), 0);
  EXPECT_EQ(Code_GetEntry(0), nullptr);
  // The null slot before it used up position 0, so the first real entry gets 1.
  EXPECT_EQ(Code_Add(Position("vrs_Script_Make"), 0), 1);
  ASSERT_NE(Code_GetEntry(1), nullptr);
  EXPECT_STREQ(Code_GetEntry(1)->m_name, "vrs_Script_Make");
  // Fills positions 2 to 9, which makes 10 the first index past the end.
  for (int i = 2; i < 10; ++i) EXPECT_EQ(Code_Add(-1, 0), i);
  EXPECT_EQ(Code_GetTableCount(), 10);
  EXPECT_EQ(Code_GetEntry(10), nullptr) << "the table's count";
  EXPECT_EQ(Code_GetEntry(-1), nullptr);
}

TEST_F(CodeEntryTest, AnEmptyTableGrowsEvenWithoutCompiledFunctions) {
  // (0 * 3 + 1) / 2 and a compiled count of 0 would leave no room at all.
  int32_t saved = g_CompiledCodeInfo->compiledFunctionCount;
  g_CompiledCodeInfo->compiledFunctionCount = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Code_Add(-1, 0), i);
  // The count is global state, so it is put back before the test ends. The loop uses EXPECT
  // because a failing ASSERT would return before this line.
  g_CompiledCodeInfo->compiledFunctionCount = saved;
  EXPECT_EQ(Code_GetTableCount(), 3);
}

TEST_F(CodeEntryTest, FunctionObjectsAreMadeOnceAndKeptByTheRootContainer) {
  m_data.SetScripts({{"vrs_Script_Echo", static_cast<uint32_t>(Position("vrs_Script_Echo"))}});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Script_Prepare());
  CCode event(Position("vrs_Object_o_Create_0"), 0);

  EXPECT_EQ(Code_GetFunctionObject(99999), nullptr);
  QZObjectBase* script = Code_GetFunctionObject(100000);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(Code_GetFunctionObject(100000), script);
  EXPECT_STREQ(script->m_className, "[[Method]]");
  EXPECT_EQ(script->m_prototype, nullptr);
  EXPECT_TRUE(script->IsExtensible());

  // Not a script id: the listed entry with that code index.
  int eventId = 100000 + Position("vrs_Object_o_Create_0");
  // If the event sat at listing position 0, its id would be 100000, which is the script in slot 0,
  // and the lookup below would prove nothing.
  ASSERT_NE(eventId, 100000);
  QZObjectBase* eventObject = Code_GetFunctionObject(eventId);
  EXPECT_EQ(eventObject, CCode::GetFunctionObject(&event));
  EXPECT_NE(eventObject, script);
  EXPECT_EQ(Code_GetFunctionObject(100000 + 500), nullptr);

  // The test holds both objects by raw pointers only, so they survive the collection through the
  // root container.
  GC_Collect(4);
  EXPECT_TRUE(Registered(script)) << "rooted for the run";
  EXPECT_TRUE(Registered(eventObject));
}

TEST_F(CodeEntryTest, FunctionTextNamesTheScriptOfAMethod) {
  m_data.SetScripts({{"vrs_Script_Echo", static_cast<uint32_t>(Position("vrs_Script_Echo"))}});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Script_Prepare());
  RValue method;
  Method_Create(&method, CompiledFunction_AsScript(Code_Link_GetEntry(Position("vrs_Script_Echo"))->function), nullptr);
  RValue nameless;
  ScriptRef_Create(&nameless);
  ScopedRValue text;
  Code_FunctionToString(text.value(), &method);
  EXPECT_STREQ(RValue_GetCString(text.value()), "function Echo");
  // A script reference with no function behind it has no name to add, which leaves the bare word.
  Code_FunctionToString(text.value(), &nameless);
  EXPECT_STREQ(RValue_GetCString(text.value()), "function");
}
