// The registration tables, debug messages and commands, the game speed,
// alarms and the collector's builtins.
#include <cstring>
#include <set>
#include <string>

#include "BuiltinTest.h"
#include "Common/RunnerState.h"
#include "Files/Base/Common_TimingBars.h"
#include "Files/Code/Code_VMSwitches.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Object/CInstance.h"
#include "Files/Path/Path_Main.h"
#include "Files/Run/Run_State.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace {

// Gives a builtin's place in the registered order. The index starts at -1, which is what the tests
// expect for a name that is not registered.
int IndexOf(const char* name) {
  int index = -1;
  Function_Find(name, &index);
  return index;
}

TEST_F(BuiltinTest, RegistrationFollowsTheTables) {
  EXPECT_EQ(g_MiscFunctionCount, 91);
  ASSERT_EQ(g_BuiltinFunctions.count, g_MathFunctionCount + g_MiscFunctionCount - 10)
      << "ten entries of newer game data are left out (the four GIF builtins and the six collector builtins)";
  // Every registered record is its table entry, in table order.
  int at = 0;
  // The order of the tables here is the order of registration, maths first, because one running
  // index covers both.
  const std::pair<const CBuiltinDef*, int> tables[] = {{g_MathFunctions, g_MathFunctionCount},
                                                       {g_MiscFunctions, g_MiscFunctionCount}};
  for (const auto& [table, count] : tables) {
    for (int i = 0; i < count; ++i) {
      // An entry left out must not advance the record index, or each later record would be
      // compared with the wrong table entry.
      if (!Function_IsRegistered(table[i])) continue;
      const BuiltinFunctionRecord& r = g_BuiltinFunctions.records[at++];
      EXPECT_STREQ(r.name, table[i].name);
      EXPECT_EQ(r.function, table[i].function) << r.name;
      EXPECT_EQ(r.argumentCount, table[i].argumentCount) << r.name;
    }
  }
  // Anchors of the order.
  EXPECT_STREQ(g_MathFunctions[0].name, "is_bool");
  EXPECT_STREQ(g_MathFunctions[g_MathFunctionCount - 1].name, "weak_ref_any_alive");
  EXPECT_LT(IndexOf("instanceof"), IndexOf("array_length"));
  EXPECT_LT(IndexOf("@@array_set_owner@@"), IndexOf("random"));
  EXPECT_LT(IndexOf("randomise"), IndexOf("abs"));
  // A difference of exactly 1 also shows that nothing was registered between the two names.
  EXPECT_EQ(IndexOf("choose") + 1, IndexOf("clamp"));
  EXPECT_EQ(IndexOf("ptr") + 1, IndexOf("string_format"));
  EXPECT_EQ(IndexOf("string_hash_to_newline") + 1, IndexOf("point_distance"));
  EXPECT_STREQ(g_MiscFunctions[0].name, "event_inherited");
  EXPECT_STREQ(g_MiscFunctions[g_MiscFunctionCount - 1].name, "extension_get_string");
  EXPECT_EQ(IndexOf("show_debug_message") + 3, IndexOf("debug_get_callstack"));
  EXPECT_EQ(IndexOf("date_get_timezone") + 1, IndexOf("game_set_speed"));
  int dates = 0;
  // This counts table entries, whether registered or not, by comparing the first five characters.
  for (int i = 0; i < g_MiscFunctionCount; ++i) dates += std::strncmp(g_MiscFunctions[i].name, "date_", 5) == 0;
  EXPECT_EQ(dates, 43);
  EXPECT_EQ(IndexOf("gif_open"), -1);
  for (const char* name : {"gc_collect", "gc_enable", "gc_is_enabled", "gc_get_stats", "gc_target_frame_time",
                           "gc_get_target_frame_time"})
    EXPECT_EQ(IndexOf(name), -1) << name;
}

TEST_F(BuiltinTest, RunSwitchesChooseTheEntries) {
  const ScopedSwitch version2(g_DataVersion2, true);
  const ScopedSwitch steam(g_SteamEnabled, true);
  // The fixture has already registered builtins under the usual switches. Emptying the list first
  // means that the lookups below see only what this registration added.
  Function_Free();
  InitMiscFunctions();
  EXPECT_GE(IndexOf("gif_open"), 0);
  EXPECT_GE(IndexOf("gc_collect"), 0);
  EXPECT_GE(IndexOf("gc_get_target_frame_time"), 0);
  // The switches work both ways: with these two on, the GIF and collector entries appear and the
  // external ones drop out.
  EXPECT_EQ(IndexOf("external_define"), -1);
  EXPECT_EQ(IndexOf("external_free"), -1);
}

TEST_F(BuiltinTest, GifBuiltinsAreOnlyForNewerData) {
  for (const char* name : {"gif_add_surface", "gif_save", "gif_save_buffer", "gif_open"})
    EXPECT_EQ(IndexOf(name), -1) << name;
}

TEST_F(BuiltinTest, DebugMessagesGoOutInPieces) {
  // Stands in for the console. m_text joins all output, while m_writes keeps each write apart,
  // which is what shows the splitting.
  ConsoleCapture console;
  Text("show_debug_message('hello')");
  Text("show_debug_message([1, 'a'])");
  Text("show_debug_message(2.5)");
  EXPECT_EQ(console.m_text, "hello\n[ 1,\"a\" ]\n2.50\n");
  // The last piece goes out with the line break in one write, so that a
  // console that folds a CR LF pair sees the pair.
  const struct {
    // A text of up to 1024 characters goes out in one write; a longer one is cut into pieces of
    // 1023. So 2047 becomes 1023, 1023 and 1, and the line break makes the last 2. An empty text
    // still writes its line break.
    size_t length;
    std::vector<size_t> pieces;  // the lengths written, the line break in the last
  } cases[] = {
      {2047, {1023, 1023, 2}},
      {1024, {1025}},
      {1025, {1023, 3}},
      {0, {1}},
  };
  for (const auto& c : cases) {
    console.m_writes.clear();
    ScopedRValue text;
    RValue_SetString(text.value(), std::string(c.length, 'x').c_str());
    ShowDebugMessage(text.value());
    // This check has to stop the test on failure, because the loop below indexes the writes by the
    // expected count.
    ASSERT_EQ(console.m_writes.size(), c.pieces.size()) << c.length;
    for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(console.m_writes[i].size(), c.pieces[i]) << c.length;
    EXPECT_EQ(console.m_writes.back().back(), '\n');
  }
  console.m_writes.clear();
  // The text itself ends in a carriage return, and the added line feed must arrive in the same
  // write.
  Text("show_debug_message('line\r')");
  EXPECT_EQ(console.m_writes, std::vector<std::string>{"line\r\n"});
  // A script's text is never taken as a format.
  console.m_text.clear();
  Text("show_debug_message('%s%n%d')");
  EXPECT_EQ(console.m_text, "%s%n%d\n");
}

TEST_F(BuiltinTest, DebugCommands) {
  // Guards a global switch that the commands below turn on, so that it is put back even if a check
  // ends the test early.
  ScopedSwitch breakOnErrorSwitch(g_VMSwitches.breakOnError);
  ConsoleCapture console;
  EXPECT_EQ(Kind("debug_event('nothing')"), "struct");
  EXPECT_EQ(Text("instanceof(debug_event('nothing'))"), "Object") << "a plain struct of the plain class";
  Text("debug_event('VMTraceOn')");
  EXPECT_TRUE(g_VMSwitches.trace);
  Text("debug_event('VMTraceOff')");
  EXPECT_FALSE(g_VMSwitches.trace);
  Text("debug_event('VMBadRefsIgnore')");
  // The policy is set first so that the wrongly cased command has something to change. It must
  // leave the policy as it was and raise no error.
  EXPECT_EQ(g_VMSwitches.badRefPolicy, VM_BADREFS_IGNORE);
  Text("debug_event('vmbadrefscrash')");
  EXPECT_EQ(g_VMSwitches.badRefPolicy, VM_BADREFS_IGNORE) << "commands are case-sensitive";
  Text("debug_event('VMBadRefsCrash')");
  EXPECT_EQ(g_VMSwitches.badRefPolicy, VM_BADREFS_CRASH);
  Text("debug_event('OutputDebugOn')");
  EXPECT_TRUE(g_VMSwitches.debugOutput);
  Text("debug_event('OutputDebugOff')");
  EXPECT_FALSE(g_VMSwitches.debugOutput);
  Text("debug_event('BreakOnError')");
  EXPECT_TRUE(g_VMSwitches.breakOnError);
  // Switched off again at once, so that the remaining commands do not run with it.
  breakOnErrorSwitch.Set(false);
  Text("debug_event('MultithreadGCOn')");
  EXPECT_TRUE(GC_GetMultithreaded());
  Text("debug_event('MultithreadGCOff')");
  EXPECT_FALSE(GC_GetMultithreaded());

  console.m_text.clear();
  EXPECT_EQ(Text("variable_struct_exists(debug_event('DumpMemoryNow'), 'totalUsed')"), "1");
  // rfind with position 0 matches only at the very start, so this tests a prefix and leaves the
  // number after it open.
  EXPECT_EQ(console.m_text.rfind("Total memory used = ", 0), 0u);
  console.m_text.clear();
  // The command both prints the counts and returns them in a struct, so each is checked. The
  // longer command word is answered as well as the plain ResourceCounts used below.
  EXPECT_EQ(Text("variable_struct_get(debug_event('ResourceCountsPlease'), 'bufferMaxIndex')"), "0");
  EXPECT_EQ(console.m_text.rfind("Resource Counts\nDS Lists: 0\nDS Maps: 0\n", 0), 0u);
  EXPECT_EQ(console.m_text.find("Instances:"), std::string::npos) << "no room, no instance count";
  EXPECT_NE(console.m_text.find("Particle Emitters: 0\n"), std::string::npos);
  EXPECT_EQ(Text("variable_struct_names_count(debug_event('ResourceCounts'))"), "16");
}

// Grids, paths, time lines and audio emitters are counted by their slots
// in use; grids also give their table's size.
TEST_F(BuiltinTest, ResourceCountsCountGridsPathsTimeLinesAndSprites) {
  ConsoleCapture console;
  Sprite_CreateNew();
  // The second of three sprites is deleted, leaving a gap, so the expected 2 is the number of
  // sprites present and not the size of the table.
  Sprite_Delete(Sprite_CreateNew());
  Sprite_CreateNew();
  MPGrid_Create(0, 0, 1, 1, 1, 1);
  // The second grid is destroyed but its slot stays in the table, so the count is 1 while the
  // table's size is 2.
  MPGrid_Destroy(MPGrid_Create(0, 0, 1, 1, 1, 1));
  Path_Add();
  Path_Delete(Path_Add());
  TimeLine_Add();
  // Slot 0 stays empty and only slot 1 gets an emitter, so the expected count of 1 differs from
  // the table's length.
  g_AudioEmitters.SetLength(2);
  g_AudioEmitters.Set(1, new CAudioEmitter());
  EXPECT_EQ(Text("variable_struct_get(debug_event('ResourceCounts'), 'mpGridCount')"), "1");
  EXPECT_EQ(Text("variable_struct_get(debug_event('ResourceCounts'), 'mpGridMaxIndex')"), "2");
  for (const char* line : {"MP Grids: 1\n", "Paths: 1\n", "Timelines: 1\n", "Sprites: 2\n", "Audio Emitters: 1\n"})
    EXPECT_NE(console.m_text.find(line), std::string::npos) << line << console.m_text;
  // These tables are global, so they are emptied here; anything left behind would show up in the
  // counts of later tests.
  Audio_FreeEmitters();
  Sprite_FreeAll();
  MPGrid_FreeAll();
  Path_FreeAll();
  TimeLine_FreeAll();
}

TEST_F(BuiltinTest, GameSpeed) {
  EXPECT_EQ(Real("game_get_speed(0)"), 0) << "no rate set";
  // Type 1 gives the time of a frame in microseconds and type 0 the frames per second. Each can be
  // read back as the other: 60 microseconds is 1000000 / 60 frames per second, and 50 frames per
  // second is 20000 microseconds.
  Text("game_set_speed(60, 1)");
  EXPECT_DOUBLE_EQ(Real("game_get_speed(0)"), 1000000.0 / 60);
  Text("game_set_speed(50, 0)");
  EXPECT_EQ(Real("game_get_speed(0)"), 50);
  EXPECT_EQ(Real("game_get_speed(1)"), 20000);
  EXPECT_EQ(Error("game_set_speed(-1, 0)"), "game_set_speed() - game time can't run backwards");
  // The refused negative speed must leave the former rate of 50 in place.
  EXPECT_EQ(Real("game_get_speed(0)"), 50);
  Text("game_set_speed(30, 7)");
  EXPECT_EQ(Real("game_get_speed(0)"), 50) << "other types do nothing";
  // A frame time of zero means no rate and reads back as 0, not as the result of a division by
  // zero.
  Text("game_set_speed(0, 1)");
  EXPECT_EQ(Real("game_get_speed(0)"), 0);
}

TEST_F(BuiltinTest, OverlayAndCollectorControls) {
  const ScopedSwitch version2(g_DataVersion2, true);
  // The collector builtins are registered only while the newer data version is on, so the list is
  // rebuilt after the switch. Both tables go back in because the checks below also use general
  // builtins such as array_length.
  Function_Free();
  InitMathFunctions();
  InitMiscFunctions();
  Text("show_debug_overlay(true)");
  // Other overlay bits may be set in the same word, so only this flag is masked out and compared.
  EXPECT_EQ(g_DebugOverlayFlags & DEBUG_OVERLAY_FPS, DEBUG_OVERLAY_FPS);
  Text("show_debug_overlay(false)");
  EXPECT_EQ(g_DebugOverlayFlags & DEBUG_OVERLAY_FPS, 0u);
  Text("gc_enable(false)");
  EXPECT_EQ(Real("gc_is_enabled()"), 0);
  Text("gc_enable(true)");
  EXPECT_EQ(Real("gc_is_enabled()"), 1);
  // A negative target is held at 0 instead of being refused.
  Text("gc_target_frame_time(-5)");
  EXPECT_EQ(GC_GetTargetFrameTime(), 0);
  Text("gc_target_frame_time(2500)");
  EXPECT_EQ(GC_GetTargetFrameTime(), 2500);
  GC_SetTargetFrameTime(100);
  EXPECT_EQ(Text("variable_struct_get(gc_get_stats(), 'num_generations')"), "5");
  // The array has one entry for each of the five generations reported by the line above.
  EXPECT_EQ(Text("array_length(variable_struct_get(gc_get_stats(), 'num_objects_in_generation'))"), "5");
  EXPECT_EQ(Text("variable_struct_names_count(gc_get_stats())"), "8");
  EXPECT_EQ(Text("instanceof(gc_get_stats())"), "Object");
  Text("gc_collect()");
}

TEST_F(BuiltinTest, AlarmsOfTheCallingInstance) {
  auto* instance = new CInstance(0, 0, 100001, -1, false);
  // Nothing else refers to the new instance, so it is made a root to keep the collector from
  // taking it while the calls run.
  GC_AddRoot(instance);
  ScopedRValue result;
  EXPECT_EQ(Call("alarm_set", {Num(3), Num(30)}, result.value(), instance), "");
  EXPECT_EQ(instance->GetAlarm(3), 30);
  EXPECT_EQ(Call("alarm_get", {Num(3)}, result.value(), instance), "");
  EXPECT_EQ(result->real, 30);
  // 12 is outside the alarms an instance has. Reading it gives -1 and setting it does nothing, and
  // neither reports an error.
  EXPECT_EQ(Call("alarm_get", {Num(12)}, result.value(), instance), "");
  EXPECT_EQ(result->real, -1);
  EXPECT_EQ(Call("alarm_set", {Num(12), Num(5)}, result.value(), instance), "");
  EXPECT_EQ(Real("alarm_get(0)"), -1) << "no calling instance";
  Instance_ResetPrototype();
}

// The literal language of the evaluator.
TEST(DebugEvaluator, ParsesLiteralsAndReportsWhereItStops) {
  std::string error;
  // The text covers escaped quotes, nested arrays, names and a nested call. The result is only
  // checked for being present; nothing is run.
  EXPECT_EQ(Debug_ParseCall("f(1, 'a\\'b', [true, undefined], g())", &error) != nullptr, true) << error;
  // Offsets count characters from 0 and point to where reading stopped. In "f(1 2)" that is the 2
  // at offset 4; for text that ends too soon it is the length, so 4 for "f(1,".
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"f(1,", "a value is missing at offset 4"},
      {"f(1 2)", "',' or closing bracket expected at offset 4"},
      {"'open", "unterminated string at offset 5"},
      {"nothing", "unknown name at offset 0"},
      {"f() x", "unexpected text at offset 4"},
      {"#", "unexpected character at offset 0"},
  };
  for (const auto& b : bad) {
    // Cleared for each case, so that a message from the case before cannot pass for this one's.
    error.clear();
    EXPECT_EQ(Debug_ParseCall(b.text, &error), nullptr) << b.text;
    EXPECT_EQ(error, b.error) << b.text;
  }
  // Five thousand open brackets must end in an ordinary error instead of being followed all the
  // way down. Only the start of the message is compared, so the depth limit is not fixed here.
  std::string deep(5000, '[');
  EXPECT_EQ(Debug_ParseCall(deep, &error), nullptr);
  EXPECT_EQ(error.rfind("nesting too deep", 0), 0u);
}

}  // namespace
