// The general-information, options and language chunks, and options.ini.
#include <cstring>
#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Text.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Run/Frame/Run_StartState.h"
#include "Files/Run/Run_State.h"
#include "Files/Run/Run_Unzip.h"
#include "Files/Runner/Runner_Language.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "Runner/RunnerTest.h"

namespace {

// What each format version has, written with every field set.
struct VersionCase {
  int version;
  bool hasWindow;       // V >= 8: size, flags, name, major version
  bool hasDisplayName;  // V >= 10
  bool hasMask;         // V >= 12
  bool hasSteamId;      // V >= 13
  bool hasSpeed;        // V >= 14: debugger port and game speed
};

// The thresholds sit at versions 8, 10, 12, 13 and 14. Rows 9 and 11 repeat the row before them,
// to show that nothing changes there, and row 15 differs from row 14 only in the g_BytecodeV15
// check, which goes by the number itself.
const VersionCase kVersions[] = {
    {7, false, false, false, false, false},  {8, true, false, false, false, false},
    {9, true, false, false, false, false},   {10, true, true, false, false, false},
    {11, true, true, false, false, false},   {12, true, true, true, false, false},
    {13, true, true, true, true, false},     {14, true, true, true, true, true},
    {15, true, true, true, true, true},
};

// Joins the loader fixture to a table row, so that the one test body below runs once for each
// version with its own set-up.
class GeneralInfoVersionTest : public LoaderTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(GeneralInfoVersionTest, ReadsTheFieldsItsVersionHas) {
  const VersionCase& c = GetParam();
  // Every field is given for every version. A field read by a version that lacks it would
  // therefore show the value from here in place of its default, and the expectations below would
  // catch it.
  const std::string json = R"({"chunks": [{"tag": "GEN8", "version": )" + std::to_string(c.version) +
                           R"(, "config": "Steam", "game_id": 77, "last_instance_id": 100123, "name": "Brew",
      "major": 2, "width": 1280, "height": 720, "info_flags": 4096, "display_name": "Brew!",
      "function_mask": "0x5", "steam_app_id": 4242, "debugger_port": 6502, "rooms": [3, 1, 2], "fps": 45}]})";
  ASSERT_TRUE(Load(json));
  const CGeneralInfo& g = g_GeneralInfo;
  EXPECT_EQ(g.version, c.version);
  EXPECT_STREQ(g.configName, "Steam");
  EXPECT_EQ(g.gameId, 77u);
  EXPECT_EQ(g.lastInstanceId, 100123u);
  // Below version 8 the size in the header is ignored and the defaults of 800 by 480 stand.
  EXPECT_EQ(g.windowWidth, c.hasWindow ? 1280 : 800);
  EXPECT_EQ(g.windowHeight, c.hasWindow ? 720 : 480);
  // The name pointer may be null here, and a std::string must not be built from null, so null is
  // compared as empty text.
  EXPECT_EQ(g.gameName ? std::string(g.gameName) : "", c.hasWindow ? "Brew" : "");
  // The 4096 in the header is 0x1000. Version 7 has no flags field, so there the switch stays off
  // although the JSON sets it.
  EXPECT_EQ(g_SteamEnabled, c.hasWindow) << "info flag 0x1000";
  EXPECT_EQ(g_DataVersion2, c.hasWindow) << "major version 2";
  EXPECT_EQ(g.displayName ? std::string(g.displayName) : "", c.hasDisplayName ? "Brew!" : "");
  // Without a mask in the file all 64 bits are set, so an absent mask differs from a mask of 0.
  EXPECT_EQ(g.functionMask, c.hasMask ? 5u : ~0ull);
  EXPECT_EQ(g.steamAppId, c.hasSteamId ? 4242u : 0u);
  EXPECT_EQ(g.debuggerPort, c.hasSpeed ? 6502u : 0u);
  ASSERT_EQ(g.roomCount, 3u);
  // Rooms keep the order of the file and are not sorted: [3, 1, 2] gives 3 at position 0 and 2 at
  // position 2. Position 3 is one past the end and gives -1.
  EXPECT_EQ(GeneralInfo_GetRoom(g, 0), 3);
  EXPECT_EQ(GeneralInfo_GetRoom(g, 2), 2);
  EXPECT_EQ(GeneralInfo_GetRoom(g, 3), -1);
  EXPECT_EQ(g.hasGameSpeed, c.hasSpeed);
  if (c.hasSpeed) {
    EXPECT_EQ(FrameTimer::GetFPS(), 45.0);
  }
  EXPECT_EQ(g_BytecodeV15, c.version >= 15);
  // The frame rate belongs to the timer and not to g_GeneralInfo, so the 45 set by the later
  // versions is cleared here before another test runs.
  FrameTimer::SetFPS(0);
}

// Names the runs V7 to V15. Test names within a suite must be unique, so a version may appear only
// once in the table.
INSTANTIATE_TEST_SUITE_P(Versions, GeneralInfoVersionTest, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return "V" + std::to_string(info.param.version); });

// Before version 8 the room order's count is at +36: the words at +40 and
// +44 are its rooms, not the game name's offset and the major version.
TEST_F(LoaderTest, AnOldVersionsRoomsAreNotReadAsTheNameAndTheMajorVersion) {
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "version": 7, "rooms": [4, 5, 2]}]})"));
  EXPECT_EQ(g_GeneralInfo.gameName, nullptr) << "room 4 at +40 is no text offset";
  EXPECT_FALSE(g_DataVersion2) << "room 5 at +44 is no major version";
  // With three rooms the count 3 is at +36, followed by 4, 5 and 2. Position 1 is the word at +44,
  // which must come back as a room.
  EXPECT_EQ(GeneralInfo_GetRoom(g_GeneralInfo, 1), 5);
}

TEST_F(LoaderTest, InAWindowClearsTheFullScreenFlag) {
  // 32769 is 32768 + 1. The 1 is the full-screen flag that the switch clears, and 32768 turns on
  // script-object mode, so the test also shows that clearing one leaves the other.
  const char* json = R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "F", "info_flags": 32769}]})";
  ASSERT_TRUE(Load(json));
  EXPECT_EQ(g_GeneralInfo.infoFlags, 32769u);
  EXPECT_TRUE(g_ScriptObjectMode);
  // The first game and the function table are released before the same data is loaded again, so
  // the second result differs through the command line alone.
  RunnerFreeGame();
  Function_Free();
  // The switch has to be parsed before the load, because the flag is cleared while the header is
  // taken in: 32769 becomes 32768.
  ParseCommandLine("quillory -inawindow");
  ASSERT_TRUE(Load(json));
  EXPECT_EQ(g_GeneralInfo.infoFlags, 32768u);
}

// Script-object mode builds the standard objects as the header is read:
// they exist when the chunks after it load, and go with the game.
TEST_F(LoaderTest, ScriptObjectModeHasTheStandardObjectsAfterTheHeader) {
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "F", "info_flags": 32768}]})"));
  ASSERT_NE(g_ObjectPrototype, nullptr);
  EXPECT_NE(g_FunctionPrototype, nullptr);
  EXPECT_NE(g_TypeErrorPrototype, nullptr);
  for (const char* name : {"Object", "Math", "JSON", "Error", "TypeError"}) {
    // A new holder for each name, so that a lookup that finds nothing cannot pass on the object
    // found for the name before it.
    ScopedRValue member;
    JS_GetProperty(g_GlobalObject, member.value(), name);
    EXPECT_EQ(RValue_Kind(member.value()), RVK_OBJECT) << name;
  }
  RunnerFreeGame();
  EXPECT_EQ(g_ObjectPrototype, nullptr) << "forgotten with the game";
  // This header has no info_flags, so the mode is off. The null check above has to come first, or
  // this one could not tell a prototype that was never made from one that was forgotten.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "F"}]})"));
  EXPECT_EQ(g_ObjectPrototype, nullptr) << "none outside script-object mode";
}

TEST_F(LoaderTest, TheGameNameOutlivesTheFile) {
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Kept", "display_name": "Shown"}]})"));
  // Overwrites the loaded bytes in place. A name that still pointed into them would now read as
  // empty text, so the two checks below prove that the names are copies.
  std::memset(m_file.data(), 0, m_file.size());
  EXPECT_STREQ(g_GameProjectName, "Kept");
  EXPECT_STREQ(g_GameDisplayName, "Shown");
}

// --- options ---

TEST_F(LoaderTest, OptionsOfTheCurrentLayout) {
  // The bits are given by position. 2 and 21 fall in the low word, while 40 lies above the 32 bits
  // that are kept and must leave no trace in g_Options.bits.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "O"}, {"tag": "OPTN", "bits": [2, 21, 40],
      "scale": 150, "window_colour": 255, "value_a": 3, "value_b": 4, "flag": 1, "text": "t",
      "constants": [{"name": "@@SleepMargin", "value": "3"}, {"name": "@@DrawColour", "value": "0xff0000"},
                    {"name": "VersionMajor", "value": "12"}, {"name": "Speed", "value": "fast"}]}]})"));
  EXPECT_EQ(g_Options.bits, (1u << 2) | (1u << 21)) << "the low 32 bits replace the defaults";
  EXPECT_TRUE(g_AbortOnError);
  EXPECT_EQ(g_Options.scale, 150);
  EXPECT_EQ(g_Options.windowColour, 255u);
  EXPECT_EQ(g_Options.valueA, 3);
  EXPECT_EQ(g_Options.valueB, 4);
  EXPECT_TRUE(g_Options.flag);
  EXPECT_STREQ(g_Options.text, "t");
  EXPECT_EQ(g_SleepMargin, 3);
  EXPECT_TRUE(g_Options.drawColourSet);
  // 0xff0000 is 255 * 65536 = 16711680, so the constant's text is read as hexadecimal, while the
  // sleep margin's "3" is plain decimal.
  EXPECT_EQ(g_Options.drawColour, 16711680u);
  // VersionMajor has two effects: it sets this option and also stays in the list that scripts see,
  // unlike the @@ names.
  EXPECT_EQ(g_Options.versionMajor, 12);
  // Four constants less the two @@ ones leave two, and these are numbered from 0 without gaps. A
  // value such as "fast" is kept as text and need not be a number.
  ASSERT_EQ(Option_GetConstantCount(), 2) << "the two @@ constants are not script constants";
  EXPECT_STREQ(Option_GetConstantName(0), "VersionMajor");
  EXPECT_STREQ(Option_GetConstantName(1), "Speed");
  EXPECT_STREQ(Option_GetConstantValue(1), "fast");
}

// The colour a prepared game draws with, and goes back to at the end of
// its run, is the option's.
TEST_F(LoaderTest, TheDrawColourOptionIsTheColourAPreparedGameDrawsWith) {
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "O"}, {"tag": "OPTN",
      "constants": [{"name": "@@DrawColour", "value": "0xff0000"}]}]})"));
  // Sets some other colour first, so that the check after Run_InitState passes only if preparing
  // the run puts the option's colour in its place.
  Draw_SetColour(0x123456);
  Run_InitState();
  // Only the low 24 bits, the colour itself, are compared, whatever the top byte holds.
  EXPECT_EQ(Draw_GetColour() & 0xFFFFFFu, 16711680u);
  EXPECT_EQ(Draw_GetDefaultColour(), 16711680u);
  Draw_ResetState();
}

TEST_F(LoaderTest, OptionsOfTheOlderLayout) {
  // This layout spends a whole word on each option instead of packing them as bits, yet
  // Option_IsSet answers for both layouts.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "O"}, {"tag": "OPTN", "layout": "old",
      "bits": [0, 15, 23], "scale": 90, "window_colour": 65280, "constants": [{"name": "A", "value": "1"}]}]})"));
  EXPECT_TRUE(Option_IsSet(0));
  EXPECT_TRUE(Option_IsSet(OPTION_FREEZE_INACTIVE));
  EXPECT_TRUE(Option_IsSet(23));
  EXPECT_FALSE(Option_IsSet(OPTION_SHOW_CURSOR)) << "its word is 0";
  EXPECT_FALSE(Option_IsSet(24));
  EXPECT_EQ(g_Options.scale, 90);
  EXPECT_EQ(g_Options.windowColour, 65280u);
  EXPECT_EQ(Option_GetConstantCount(), 1);
}

TEST_F(LoaderTest, AnOptionsLayoutOtherThanTwoIsNotRead) {
  // The chunk carries a bit and a sleep margin of 1 that would both show if it were read. The bits
  // must stay at their defaults and the margin at 10, while the load itself still succeeds.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "O"}, {"tag": "OPTN", "layout_version": 3, "bits": [21],
      "constants": [{"name": "@@SleepMargin", "value": "1"}]}]})"));
  EXPECT_EQ(g_Options.bits, OPTION_DEFAULT_BITS);
  EXPECT_EQ(g_SleepMargin, 10);
  EXPECT_FALSE(GameFile_IsRefused());
}

TEST_F(LoaderTest, ACommandLineSleepMarginGivesWayToTheOptionsChunk) {
  // The chunk is read after the command line and overwrites it, 7 becoming 3. With options.ini it
  // is the other way round: there the command line's margin stays.
  ParseCommandLine("quillory -sleepmargin 7");
  EXPECT_EQ(g_SleepMargin, 7);
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "OPTN", "constants": [{"name": "@@SleepMargin", "value": "3"}]}]})"));
  EXPECT_EQ(g_SleepMargin, 3);
}

TEST_F(LoaderTest, OptionConstantsThatRunPastTheChunkRefuseTheFile) {
  // Packs a sound file and then damages one byte of it, so that the constant count is the one
  // thing wrong. LoadBytes takes m_file as it stands, where Load would pack it anew from JSON.
  m_file = PackFile(R"({"chunks": [{"tag": "OPTN", "constants": [{"name": "A", "value": "1"}]}]})");
  m_file[PayloadOf("OPTN") + 60] = 0x40;  // 64 constants in room for one
  EXPECT_FALSE(LoadBytes());
  EXPECT_NE(debug.text.find("option constants"), std::string::npos);
}

// --- language ---

TEST_F(LoaderTest, LanguagesByKey) {
  // Texts belong to keys by position: the second text of each language answers to "bye".
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "LANG", "keys": ["hi", "bye"], "languages": [
      {"name": "English", "region": "GB", "texts": ["Hello", "Goodbye"]},
      {"name": "Deutsch", "region": "DE", "texts": ["Hallo", "Tschuss"]}]}]})"));
  EXPECT_EQ(Language_GetCount(), 2);
  EXPECT_EQ(Language_GetEntryCount(), 2);
  EXPECT_EQ(Language_GetCurrent(), 0);
  EXPECT_STREQ(Language_GetKey(1), "bye");
  EXPECT_STREQ(Language_GetName(1), "Deutsch");
  EXPECT_STREQ(Language_GetRegion(0), "GB");
  // The language comes first and the entry second: (1, 0) is the German text for "hi". Both
  // indexes end at 1 here, so a 2 in either place is out of range and gives null.
  EXPECT_STREQ(Language_GetText(1, 0), "Hallo");
  EXPECT_EQ(Language_GetText(2, 0), nullptr);
  EXPECT_EQ(Language_GetText(0, 2), nullptr);
}

TEST_F(LoaderTest, ALanguageChunkWithoutEntriesLeavesTheTableEmpty) {
  // A language is listed but there are no keys, so it is not counted either, and the current
  // language becomes -1 instead of 0.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "LANG", "languages": [{"name": "English", "region": "GB"}]}]})"));
  EXPECT_EQ(Language_GetCount(), 0);
  EXPECT_EQ(Language_GetEntryCount(), 0);
  EXPECT_EQ(Language_GetCurrent(), -1);
}

// --- options.ini ---

TEST(OptionsIniTest, BooleansAndTheKeysTheCommandLineOverrides) {
  ScopedSwitch physicsCheckHook(g_PhysicsCheckHook);
  ScopedSwitch options(g_Options);
  const ScopedSwitch margin(g_SleepMargin);
  const struct {
    const char* text;
    bool value;
  } kBooleans[] = {{"True", true}, {"1", true}, {"17", true}, {"False", false}, {"0", false}};
  // The default passed in is the opposite of the expected value, so a text that is not recognised
  // fails the check. 17 shows that a number other than 1 also counts as true.
  for (const auto& b : kBooleans) EXPECT_EQ(Options_ParseBool(b.text, !b.value), b.value) << b.text;
  EXPECT_TRUE(Options_ParseBool("true", true)) << "names are exact: anything else keeps the default";
  EXPECT_FALSE(Options_ParseBool("true", false));

  const IniFile ini = IniFile::FromText(
      "[Windows]\nVertexBufferMethod=2\nAlternateSyncMethod=True\nSleepMargin=-4\n[DEFAULT]\nDebug=1\nTrace=False\n"
      "OrientPortrait=0\n[windows]\nSleepMargin=9\n");
  // Earlier switches and options are cleared first, because a switch given on the command line
  // would keep the file's value from taking effect.
  CommandLine_Reset();
  Options_SetDefaults();
  // Debug=1 makes the read below install the reporting hook, so the hook in place is saved before
  // it and put back as soon as the change has been checked.
  const PhysicsCheckHook quiet = g_PhysicsCheckHook;
  Options_ReadIni(ini);
  EXPECT_EQ(g_PhysicsCheckHook, &ErrorHook_Report) << "debugging reports refused physics values";
  physicsCheckHook.Set(quiet);
  EXPECT_EQ(g_Options.vertexBufferMethod, 2);
  EXPECT_TRUE(g_Options.alternateSync);
  EXPECT_EQ(g_SleepMargin, 0) << "a negative margin becomes 0; the lower-case section is another one";
  EXPECT_TRUE(g_CommandLine.debugMode);
  EXPECT_FALSE(g_CommandLine.trace);
  EXPECT_FALSE(g_Options.orientPortrait);

  // The same file is read a second time, now with switches given. Its method 2 and its margin of
  // -4 must both lose to them, so the margin is 5 and not 0.
  ParseCommandLine("quillory -multivb -sleepmargin 5");
  Options_ReadIni(ini);
  EXPECT_EQ(g_Options.vertexBufferMethod, VERTEX_BUFFER_SEVERAL);
  EXPECT_EQ(g_SleepMargin, 5);
  CommandLine_Reset();
  Options_SetDefaults();
  options.Set(COptions{});
}

// The limits outside input meets: whole numbers of 1 or more take effect,
// anything else keeps what was set.
TEST(OptionsIniTest, TheLimitsSectionBoundsTransfersAndArchives) {
  ScopedSwitch options(g_Options);
  // These limits are kept apart from g_Options, so they are saved here for the setters at the end
  // of the test. The checks that follow also pin down their defaults.
  const HttpTimeLimits times = Http_GetTimeLimits();
  const int64_t replies = Http_GetRepliesLimit();
  const UnzipLimits unzip = Run_GetUnzipLimits();
  EXPECT_EQ(times.transferMs, 600000) << "ten minutes unless options.ini says otherwise";
  EXPECT_EQ(times.stallMs, 30000);
  EXPECT_EQ(times.minimumRate, 1024);
  // 2048 << 20 is 2147483648, one more than a 32-bit int can hold, hence the 64-bit operand before
  // the shift.
  EXPECT_EQ(replies, int64_t(2048) << 20);
  EXPECT_EQ(unzip.totalBytes, int64_t(4) << 30);
  EXPECT_EQ(unzip.ratio, 100);
  EXPECT_EQ(unzip.entries, 10000);
  Options_ReadIni(IniFile::FromText("[Limits]\nHttpTransferSeconds=5\nHttpStallSeconds=3\nHttpRepliesMegabytes=64\n"
                                    "HttpMinimumBytesPerSecond=10\nUnzipMegabytes=16\nUnzipRatio=7\nUnzipEntries=300\n"));
  // Seconds in the file become milliseconds, 5 giving 5000, and megabytes become bytes by a shift
  // of 20. The connect limit has no key in this text and must not move.
  EXPECT_EQ(Http_GetTimeLimits().transferMs, 5000);
  EXPECT_EQ(Http_GetTimeLimits().stallMs, 3000);
  EXPECT_EQ(Http_GetTimeLimits().minimumRate, 10);
  EXPECT_EQ(Http_GetTimeLimits().connectMs, times.connectMs);
  EXPECT_EQ(Http_GetRepliesLimit(), int64_t(64) << 20);
  EXPECT_EQ(Run_GetUnzipLimits().totalBytes, int64_t(16) << 20);
  EXPECT_EQ(Run_GetUnzipLimits().ratio, 7);
  EXPECT_EQ(Run_GetUnzipLimits().entries, 300);
  // Zero, a negative number, trailing letters, no text, a fraction and a number too large for 64
  // bits. After each one the limits must still be those of the good file above, not the defaults.
  for (const char* bad : {"0", "-3", "12x", "", "1.5", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    const std::string b = bad;
    Options_ReadIni(IniFile::FromText(("[Limits]\nHttpTransferSeconds=" + b + "\nHttpStallSeconds=" + b +
                                       "\nHttpRepliesMegabytes=" + b + "\nHttpMinimumBytesPerSecond=" + b +
                                       "\nUnzipMegabytes=" + b +
                                       "\nUnzipRatio=" + b + "\nUnzipEntries=" + b + "\n")
                                          .c_str()));
    EXPECT_EQ(Http_GetTimeLimits().transferMs, 5000);
    EXPECT_EQ(Http_GetTimeLimits().stallMs, 3000);
    EXPECT_EQ(Http_GetTimeLimits().minimumRate, 10);
    EXPECT_EQ(Http_GetRepliesLimit(), int64_t(64) << 20);
    EXPECT_EQ(Run_GetUnzipLimits().totalBytes, int64_t(16) << 20);
    EXPECT_EQ(Run_GetUnzipLimits().ratio, 7);
    EXPECT_EQ(Run_GetUnzipLimits().entries, 300);
  }
  // 2147484 seconds are 2147484000 milliseconds, 353 more than the largest 32-bit int, 2147483647.
  // 2147483 seconds would still fit.
  Options_ReadIni(IniFile::FromText("[Limits]\nHttpTransferSeconds=2147484\nHttpStallSeconds=2147484\n"));
  EXPECT_EQ(Http_GetTimeLimits().transferMs, 5000) << "past what the milliseconds hold";
  EXPECT_EQ(Http_GetTimeLimits().stallMs, 3000);
  Http_SetTimeLimits(times);
  Http_SetRepliesLimit(replies);
  Run_SetUnzipLimits(unzip);
  CommandLine_Reset();
  Options_SetDefaults();
  options.Set(COptions{});
}

}  // namespace
