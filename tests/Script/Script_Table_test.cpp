// The script table: loading from the SCPT chunk (within its bytes),
// lookups, preparation, the global initialisation and running by id.
#include "Files/Code/QZVRSException.h"
#include "Common/RunnerState.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Method.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Script/ScriptTest.h"

namespace {

// Fills the script table from payloads made by GameDataBuilder and follows it from loading through
// preparation to running. Slots count from 0 and a script's id is its slot plus kBase;
// Script_GetName and Script_Perform take either, so 2 and 100002 name the same script. Script_Load
// resolves offsets against the image, then Script_Prepare ties each script to its compiled
// function or code entry and runs the global list. The tests run scripts and search by function
// only after that, and read the outcome from g_ScriptCall.
constexpr int kBase = 100000;

}  // namespace

TEST_F(ScriptTest, LookupsByIndexIdAndName) {
  // Slots 0 and 3 share a name but differ in code, and slot 1 is empty yet still counted, so
  // helper keeps index 2.
  m_data.SetScripts({{"vrs_Script_StartNewRun", CodeIndex("vrs_Script_Echo")},
                     {"", 0},
                     {"helper", CodeIndex("vrs_Script_Make")},
                     {"vrs_Script_StartNewRun", CodeIndex("vrs_Script_Make")}});
  ASSERT_TRUE(Load());
  EXPECT_EQ(Script_Count(), 4);
  EXPECT_EQ(Script_Find("vrs_Script_StartNewRun"), 3) << "the later slot wins";
  EXPECT_EQ(Script_Find("StartNewRun"), -1) << "exact names only";
  // Unlike Script_Find, this lookup accepts a name without its vrs_Script_ prefix, and the later
  // duplicate wins here too: slot 3 gives 100003.
  EXPECT_EQ(Script_FindId("StartNewRun"), kBase + 3);
  EXPECT_EQ(Script_FindId("vrs_Script_StartNewRun"), kBase + 3);
  EXPECT_EQ(Script_FindId("helper"), kBase + 2);
  EXPECT_EQ(Script_FindId("nothing"), -1);
  // The short name drops the prefix, while Script_GetFullName keeps it. Both answer a bad index
  // with a printable text, not null.
  EXPECT_STREQ(Script_GetName(kBase + 3), "StartNewRun");
  EXPECT_STREQ(Script_GetName(2), "helper");
  EXPECT_STREQ(Script_GetName(kBase + 1), "<undefined>") << "an empty slot";
  EXPECT_STREQ(Script_GetName(kBase + 4), "<undefined>");
  EXPECT_STREQ(Script_GetFullName(0), "vrs_Script_StartNewRun");
  EXPECT_STREQ(Script_GetFullName(-1), "<undefined>");
  EXPECT_TRUE(Script_Exists(kBase));
  EXPECT_FALSE(Script_Exists(kBase + 1));
  EXPECT_FALSE(Script_Exists(99999));
  EXPECT_EQ(Script_Get(4), nullptr);
  EXPECT_EQ(Script_Get(-1), nullptr);
  EXPECT_STREQ(Script_Get(0)->m_name, "vrs_Script_StartNewRun") << "points into the image";
  EXPECT_EQ(Script_IndexOf(Script_Get(2)), 2);
}

TEST_F(ScriptTest, ChunksThatDoNotFitTheirBytesLeaveTheTableEmpty) {
  uint32_t good = m_data.AddScript("vrs_Script_Echo", 0);
  uint32_t farName = m_data.AddU32s({0xFFFFFF00u, 0});
  // A name without its NUL at the image's end.
  uint32_t unterminated = m_data.AddU32s({m_data.Size() + 8, 0});
  // The entry takes 8 bytes from the old end of the image, so its name offset, the old size plus
  // 8, is where this x lands. It has to stay the last byte: text added after it would bring a
  // terminator.
  m_data.Bytes().push_back('x');
  // Payloads are written word by word here because SetScriptSlots derives the count from its list
  // and so cannot produce a wrong one.
  auto payload = [](std::vector<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) GameDataBuilder::PutU32(out, w);
    return out;
  };
  // The overflowing count is chosen to look right after wrapping: 0x40000001 slots of 4 bytes come
  // to 4 in 32 bits, exactly the one slot that follows. The plain excess claims 3 slots, 12 bytes,
  // where 8 follow. The cut entry starts 4 bytes before the image's end but needs 8.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"too short for the count", {1, 0}},
      {"count beyond the payload", payload({3, good, good})},
      {"count that overflows", payload({0x40000001u, good})},
      {"entry offset past the image", payload({1, m_data.Size() + 100})},
      {"entry cut by the image's end", payload({1, m_data.Size() - 4})},
      {"name offset past the image", payload({1, farName})},
      {"name without its terminator", payload({2, good, unterminated})},
  };
  for (const Case& c : cases) {
    // A good table is loaded before each bad one, so a count of 0 afterwards shows that the failed
    // load emptied it.
    ASSERT_TRUE(Script_Load(payload({1, good}).data(), 8, m_data.Image(), m_data.Size()));
    EXPECT_FALSE(Script_Load(c.bytes.data(), c.bytes.size(), m_data.Image(), m_data.Size())) << c.what;
    EXPECT_EQ(Script_Count(), 0) << c.what;
    EXPECT_EQ(Script_Get(0), nullptr) << c.what;
  }
  // A count of 0 with no slots is a valid chunk, not a failure.
  std::vector<uint8_t> empty = payload({0});
  EXPECT_TRUE(Script_Load(empty.data(), empty.size(), m_data.Image(), m_data.Size()));
}

TEST_F(ScriptTest, InitAndFreeReportAndEmptyTheTable) {
  m_data.SetScripts({{"vrs_Script_Echo", CodeIndex("vrs_Script_Echo")}, {"", 0}});
  ASSERT_TRUE(Load());
  Script_Init();
  // The number reported is that of the slots, the empty one included.
  EXPECT_NE(m_console.text.find("Script_Init called with Script_Main_number 2\n"), std::string::npos);
  EXPECT_EQ(Script_Count(), 0);
  m_console.text.clear();
  Script_Init();
  EXPECT_EQ(m_console.text, "") << "nothing to destroy";
  ASSERT_TRUE(Load());
  Script_SetGlobalInit(std::vector<int32_t>{static_cast<int32_t>(CodeIndex("vrs_GlobalScript_Init"))}.data(), 1);
  ASSERT_TRUE(Script_Prepare());
  Script_Free();
  EXPECT_NE(m_console.text.find("Script_Free called with 2 and global 1\n"), std::string::npos);
  EXPECT_EQ(Script_GetGlobalInitCount(), 0);
}

TEST_F(ScriptTest, PrepareTakesCompiledEntriesAndRunsTheGlobalInitialisation) {
  m_data.SetScripts({{"vrs_Script_Echo", CodeIndex("vrs_Script_Echo")},
                     {"vrs_Script_Make", CodeIndex("vrs_Script_Make") | SCRIPT_CODE_CONSTRUCTOR}});
  ASSERT_TRUE(Load());
  int32_t init = static_cast<int32_t>(CodeIndex("vrs_GlobalScript_Init"));
  // An entry listed twice runs twice. The count of 2 below also shows that preparing a script does
  // not call it.
  int32_t twice[] = {init, init};
  Script_SetGlobalInit(twice, 2);
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(Script_Get(0)->m_compiled, Code_Link_GetEntry(static_cast<int>(CodeIndex("vrs_Script_Echo"))));
  // The constructor bit travels in the code index: it sets this property and is left out when the
  // compiled entry is looked up.
  EXPECT_TRUE(Script_Get(1)->IsConstructor());
  EXPECT_EQ(Script_Get(1)->m_compiled, Code_Link_GetEntry(static_cast<int>(CodeIndex("vrs_Script_Make"))));
  EXPECT_EQ(g_ScriptCall.calls, 2);
  EXPECT_STREQ(g_ScriptCall.who, "Init");
  EXPECT_EQ(g_ScriptCall.self, g_GlobalObject);
  EXPECT_EQ(g_ScriptCall.other, g_GlobalObject);
  EXPECT_EQ(g_ScriptCall.argc, 0);
}

// A global entry that ends the game is the last one run.
TEST_F(ScriptTest, TheGlobalInitialisationStopsWhenTheGameEnds) {
  ScopedSwitch<int32_t> pending(g_PendingRoom, ROOM_PENDING_NONE);
  int32_t quit = static_cast<int32_t>(CodeIndex("vrs_GlobalScript_Quit"));
  int32_t init = static_cast<int32_t>(CodeIndex("vrs_GlobalScript_Init"));
  // Had the third entry run, the count would be 3 and the last caller Init.
  int32_t list[] = {init, quit, init};
  Script_SetGlobalInit(list, 3);
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(g_ScriptCall.calls, 2);
  EXPECT_STREQ(g_ScriptCall.who, "Quit");
}

// Without the object runtime's Function prototype the script table makes
// one: a "[[Method]]" struct whose toString gives a method value's text.
TEST_F(ScriptTest, PrepareMakesTheFunctionPrototypeWhenThereIsNone) {
  m_data.SetScripts({{"vrs_Script_Echo", CodeIndex("vrs_Script_Echo")}});
  ASSERT_TRUE(Load());
  // The test needs this to be null beforehand, since Script_Prepare keeps a prototype that already
  // exists.
  ASSERT_EQ(g_FunctionPrototype, nullptr);
  ASSERT_TRUE(Script_Prepare());
  QZObjectBase* prototype = g_FunctionPrototype;
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(prototype->m_className, "[[Method]]");
  EXPECT_EQ(prototype->m_prototype, nullptr);
  EXPECT_NE(prototype->m_flags & OBJECT_FLAG_EXTENSIBLE, 0u);
  const RValue* toString = Struct_FindMember(prototype, "toString");
  ASSERT_TRUE(toString && RValue_Kind(toString) == RVK_OBJECT);
  auto* native = static_cast<CScriptRef*>(toString->obj);
  ASSERT_NE(native->m_nativeFunction, nullptr);
  ScopedRValue method;
  RValue_SetUndefined(method.value());
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), kBase, nullptr));
  ScopedRValue text;
  // The native function is called directly with the method as self and no arguments, so the text
  // can only come from self.
  native->m_nativeFunction(*text.value(), method->obj, nullptr, 0, nullptr);
  EXPECT_STREQ(RValue_GetCString(text.value()), "function Echo");
  // One that exists stays.
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(g_FunctionPrototype, prototype);
}

TEST_F(ScriptTest, PrepareFailsForACodeIndexWithoutAScriptFunction) {
  // The first index has no entry at all; the second has one, but its function has an event's
  // signature and cannot be called as a script.
  struct {
    const char* what;
    uint32_t codeIndex;
  } cases[] = {
      {"past the code table", 999},
      {"an event function", CodeIndex("vrs_Object_o_Create_0")},
  };
  for (const auto& c : cases) {
    GameDataBuilder data;
    data.SetScripts({{"vrs_Script_Broken", c.codeIndex}});
    ASSERT_TRUE(Script_Load(data.Scpt().data(), data.Scpt().size(), data.Image(), data.Size()));
    try {
      Script_Prepare();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const QZVRSException& e) {
      // Searching backwards from position 0 can match only at the start, so this checks the
      // message's beginning and leaves the rest open.
      EXPECT_EQ(std::string(e.Message()).rfind("COMPILATION ERROR in Script: vrs_Script_Broken\n", 0), 0u)
          << e.Message();
    }
    {
      // While this object is alive the same failure comes back as false instead of an exception,
      // and the braces end its life before the next case.
      const CollectedErrors errors;
      EXPECT_FALSE(Script_Prepare()) << c.what;
    }
    // The loaded names point into the image of data, which goes away at the end of this turn, so
    // the table is emptied first.
    Script_Init();
  }
}

TEST_F(ScriptTest, PerformRunsACompiledScriptWithPointersToTheValues) {
  m_data.SetScripts({{"", 0}, {"vrs_Script_Echo", CodeIndex("vrs_Script_Echo")}});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Script_Prepare());
  QZObjectBase* self = NewStruct();
  QZObjectBase* other = NewStruct();
  RValue values[2] = {RValue_MakeReal(1.0), RValue_MakeReal(2.0)};
  ScopedRValue result;
  // Index 1 and id 100001 reach the same slot, so both must give the same call.
  for (int id : {1, kBase + 1}) {
    ASSERT_TRUE(Script_Perform(id, self, other, 2, result.value(), values));
    EXPECT_EQ(g_ScriptCall.self, self);
    EXPECT_EQ(g_ScriptCall.other, other);
    EXPECT_EQ(g_ScriptCall.result, result.value());
    ASSERT_EQ(g_ScriptCall.argc, 2);
    // The script receives the addresses of the caller's own values, not of copies, so a write
    // through them would be seen here.
    EXPECT_EQ(g_ScriptCall.argv[0], &values[0]);
    EXPECT_EQ(g_ScriptCall.argv[1], &values[1]);
    EXPECT_EQ(g_ScriptCall.argumentCount, 2) << "argument_count reads the script's count while it runs";
    EXPECT_EQ(g_CurrentArguments.count, 0) << "and the caller's afterwards";
  }
  EXPECT_EQ(values[1].real, 2.0);
  EXPECT_FALSE(Script_Perform(kBase, self, other, 0, result.value(), nullptr)) << "an empty slot";
  // With two slots loaded, 100002 is the first id past the end.
  EXPECT_FALSE(Script_Perform(kBase + 2, self, other, 0, result.value(), nullptr));
}

TEST_F(ScriptTest, FindByFunctionAndByCodeIndex) {
  ScopedSwitch compiledCodeFlag(g_CompiledCodeFlag);
  m_data.SetScripts({{"vrs_Script_Make", CodeIndex("vrs_Script_Make")},
                     {"vrs_Script_Echo", CodeIndex("vrs_Script_Echo")},
                     {"vrs_Script_Echo2", CodeIndex("vrs_Script_Echo")}});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Script_Prepare());
  CompiledScriptFunction echo =
      CompiledFunction_AsScript(Code_Link_GetEntry(static_cast<int>(CodeIndex("vrs_Script_Echo")))->function);
  // Slots 1 and 2 share this function.
  EXPECT_EQ(Script_FindByFunction(echo), Script_Get(1)) << "the first in index order";
  EXPECT_EQ(Script_FindByFunction(nullptr), nullptr);
  EXPECT_EQ(Script_FindByCodeIndex(static_cast<int>(CodeIndex("vrs_Script_Echo"))), nullptr)
      << "compiled scripts have no code entry";
  Script_Init();

  // Bytecode mode: each script gets a code entry of its own.
  compiledCodeFlag.Set(false);
  CCodeChunk chunk{m_data.Image(), m_data.Size(), nullptr, 0, true};
  // chunk is a local variable, so it is taken out again before the test ends.
  Code_SetChunk(&chunk);
  m_data.SetScripts({{"a", 5}, {"b", 6 | SCRIPT_CODE_CONSTRUCTOR}});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(Script_FindByCodeIndex(6), Script_Get(1));
  // The bit is kept in the code entry's flags, while the lookup above finds the entry under plain
  // 6.
  EXPECT_NE(Script_Get(1)->GetCode()->m_flags & static_cast<int32_t>(SCRIPT_CODE_CONSTRUCTOR), 0);
  EXPECT_EQ(Script_FindByCodeIndex(7), nullptr);
  Code_SetChunk(nullptr);
  Script_Init();
  // Loading needs only the payload and the image, so it still succeeds with the chunk gone; the
  // lack shows when a script is prepared.
  ASSERT_TRUE(Load());
  EXPECT_FALSE(Script_Get(0)->Prepare()) << "no CODE chunk";
}
