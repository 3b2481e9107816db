// The command line: its tokens, every option's effect and the parameter list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Base/Common_TimingBars.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Runner/Runner_Start.h"

namespace {

// The tests here run text through CommandLine_Split, ParseCommandLine and
// ParseCommandLineArguments, then read back the tokens, the fields of g_CommandLine and the
// numbered parameter list. Token 0 is the program, written "p" in most lines, so options start at
// token 1. Parsing writes process-wide state, both g_CommandLine and separate switches such as
// g_Headless and g_SleepMargin. The fixture therefore puts that state back after each test. The
// plain token tests do without the fixture, because they only look at the tokens returned to them.
class CommandLineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CommandLine_Reset();
    // -noerrors, -headless, -steam and -sleepmargin write to globals outside g_CommandLine, so
    // each one is given its starting value here as well as the record.
    m_showErrors.Set(true);
    m_headless.Set(false);
    m_steamEnabled.Set(false);
    m_sleepMargin.Set(10);
    // The consoles outlive a test, so a file or mirror left attached would go on receiving the
    // output of later tests.
    Console_SetOutputFile(nullptr);
    Console_SetDebugOutputFile(nullptr);
    Console_SetMirrorToDebugger(false);
  }
  ScopedSwitch<bool> m_showErrors{g_ShowErrors};
  ScopedSwitch<bool> m_headless{g_Headless};
  ScopedSwitch<bool> m_steamEnabled{g_SteamEnabled};
  ScopedSwitch<int> m_sleepMargin{g_SleepMargin};
};

struct TokenCase {
  const char* line;
  std::vector<std::string> tokens;
};

TEST(CommandLineTokens, SplitsOnControlCharactersOutsideQuotes) {
  // Quotes group text without ending a token: x"y z"w keeps the space and joins to "xy zw". A
  // quoted nothing is still a token, while a run of blanks gives none. In the last row the '!'
  // also ends the hex escape \x1f, which would swallow a following hex digit.
  const TokenCase kCases[] = {
      {"", {}},
      {"   \t\r\n ", {}},
      {"quillory", {"quillory"}},
      {"  a\tb\r\nc  ", {"a", "b", "c"}},
      {"-game \"/home/a b/data.win\"", {"-game", "/home/a b/data.win"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"\" next", {"", "next"}},
      {"\"unterminated tail", {"unterminated tail"}},
      {"\x01\x1f!", {"!"}},
  };
  for (const TokenCase& c : kCases) EXPECT_EQ(CommandLine_Split(c.line), c.tokens) << c.line;
}

TEST(CommandLineTokens, ALongTokenIsCutAtItsBuffer) {
  const std::string longToken(10000, 'x');
  // The token is far longer than the buffer. Its surplus is dropped, not carried into a token of
  // its own, so the line still gives two tokens and "after" comes through whole.
  const std::vector<std::string> tokens = CommandLine_Split((longToken + " after").c_str());
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].size(), static_cast<size_t>(COMMAND_LINE_TOKEN_SIZE - 1));
  EXPECT_EQ(tokens[1], "after");
}

// Each option with the state it sets.
struct OptionCase {
  const char* line;
  // Must be false on freshly reset state and true after parsing the line. A lambda without
  // captures converts to this plain function pointer.
  bool (*holds)();
};

// The rows follow the order of g_CommandLineOptions, since the test compares them index by index.
// A new option needs its row at the same position. -record and -playback fill the same recordFile,
// so their rows also check the flag that tells them apart.
const OptionCase kOptions[] = {
    {"p -debug", [] { return g_CommandLine.debugMode && g_CommandLine.debugFlags == DEBUG_FLAG_OVERLAY; }},
    {"p -trace", [] { return g_CommandLine.trace; }},
    {"p -vmtrace", [] { return g_CommandLine.vmTrace; }},
    {"p -ext", [] { return g_CommandLine.extensionCallsOff; }},
    {"p -noerrors", [] { return !g_ShowErrors; }},
    {"p -oldexec", [] { return !g_CommandLine.newExecutionPath; }},
    {"p -noaudio", [] { return g_CommandLine.noAudio; }},
    {"p -inawindow", [] { return g_CommandLine.inAWindow; }},
    {"p -minidump", [] { return g_CommandLine.minidump && CommandLine_WantsCrashReports(); }},
    {"p -fullminidump", [] { return g_CommandLine.fullMinidump && CommandLine_WantsCrashReports(); }},
    {"p -outputdebugstring", [] { return g_CommandLine.outputDebugString; }},
    {"p -minidumpdir /dumps", [] { return g_CommandLine.minidumpDir == "/dumps"; }},
    {"p -game /g/data.win", [] { return g_CommandLine.gameFile == "/g/data.win"; }},
    {"p -exit next.win", [] { return g_CommandLine.exitFile == "next.win"; }},
    {"p -dir d", [] { return g_CommandLine.dir == "d"; }},
    {"p -qzdebugpath q", [] { return g_CommandLine.debugPath == "q"; }},
    {"p -record in.rec", [] { return g_CommandLine.recording && g_CommandLine.recordFile == "in.rec"; }},
    {"p -playback in.rec", [] { return g_CommandLine.playback && g_CommandLine.recordFile == "in.rec"; }},
    {"p -steam", [] { return g_CommandLine.steam && g_SteamEnabled; }},
    {"p -software", [] { return g_CommandLine.software; }},
    {"p -intel", [] { return g_CommandLine.intel; }},
    {"p -audiodebug", [] { return (g_CommandLine.debugFlags & DEBUG_FLAG_AUDIO) != 0; }},
    {"p -networkdebug", [] { return g_CommandLine.networkDebug; }},
    {"p -vanillaGFX", [] { return g_CommandLine.vanillaGraphics; }},
    {"p -output out.log", [] { return g_CommandLine.outputFile == "out.log"; }},
    {"p -debugoutput debug.log", [] { return g_CommandLine.debugOutputFile == "debug.log"; }},
    {"p -headless", [] { return g_CommandLine.headless && g_Headless && CommandLine_WantsCrashReports(); }},
    {"p -profiledump prof.txt 3",
     [] { return g_CommandLine.profileDumpName == "prof.txt" && g_CommandLine.profileDumpValue == "3"; }},
    {"p -sleepmargin 4", [] { return g_CommandLine.sleepMarginGiven && g_SleepMargin == 4; }},
    {"p -multivb", [] { return g_CommandLine.vertexBufferMethod == VERTEX_BUFFER_SEVERAL; }},
    {"p -novb", [] { return g_CommandLine.vertexBufferMethod == VERTEX_BUFFER_NONE; }},
    {"p -compresstextures", [] { return g_CommandLine.compressTextures; }},
    {"p -manualvsync", [] { return g_CommandLine.manualVsync; }},
    {"p -nodirectinput", [] { return g_CommandLine.noDirectInput; }},
    {"p -runTest", [] { return g_CommandLine.runTest; }},
    {"p -debuggerlink 127.0.0.1:6509", [] { return g_CommandLine.debuggerLink == "127.0.0.1:6509"; }},
    {"p -debuggerwait", [] { return g_CommandLine.debuggerWait; }},
};

TEST_F(CommandLineTest, EveryOptionSetsItsState) {
  ScopedSwitch showErrors(g_ShowErrors);
  ScopedSwitch headless(g_Headless);
  ScopedSwitch steamEnabled(g_SteamEnabled);
  // An assertion, not an expectation: with unequal counts the loop below would read past the end
  // of kOptions or leave rows untested.
  ASSERT_EQ(g_CommandLineOptionCount, static_cast<int>(sizeof kOptions / sizeof kOptions[0]));
  for (int i = 0; i < g_CommandLineOptionCount; ++i) {
    const OptionCase& c = kOptions[i];
    EXPECT_EQ(CommandLine_Split(c.line)[1], g_CommandLineOptions[i].name) << "the table's order";
    // Each row starts from reset state, so nothing set by an earlier option can satisfy a later
    // check. The three switches are set by hand because they live outside g_CommandLine.
    CommandLine_Reset();
    showErrors.Set(true);
    headless.Set(false);
    steamEnabled.Set(false);
    // Without this check, a condition that is true from the start would pass even if its option
    // did nothing.
    EXPECT_FALSE(c.holds()) << c.line << " holds before parsing";
    ParseCommandLine(c.line);
    EXPECT_TRUE(c.holds()) << c.line;
  }
}

// Debugging also routes refused physics values to the run-time error report.
TEST_F(CommandLineTest, DebugCountsOnlyBeforeTheGame) {
  ScopedSwitch physicsCheckHook(g_PhysicsCheckHook);
  // The hook in force before any parsing. With -game ahead of -debug it must stay in place; with
  // the order reversed, ErrorHook_Report replaces it.
  const PhysicsCheckHook quiet = g_PhysicsCheckHook;
  ParseCommandLine("p -game a.win -debug");
  EXPECT_FALSE(g_CommandLine.debugMode);
  EXPECT_EQ(g_PhysicsCheckHook, quiet);
  ParseCommandLine("p -debug -game a.win");
  EXPECT_TRUE(g_CommandLine.debugMode);
  EXPECT_EQ(g_PhysicsCheckHook, &ErrorHook_Report);
  // The fixture's TearDown does not touch this hook, so the test puts it back itself.
  physicsCheckHook.Set(quiet);
}

// What a pass's options switch outside the command line's record.
TEST_F(CommandLineTest, APassSetsTheOverlayFlagsAndAHeadlessOneCollectsNothing) {
  const ScopedSwitch overlay(g_DebugOverlayFlags, 0u);
  const ScopedSwitch quiet(g_PhysicsCheckHook);
  // Collection is a process-wide setting that the headless row turns off. It is remembered here
  // and restored after the loop.
  const bool collecting = GC_IsEnabled();
  // The overlay column is a set of bits: -debug gives 2 and -audiodebug adds 0x10, which together
  // make 0x12.
  const struct {
    const char* line;
    uint32_t overlay;
    bool collects;
  } kCases[] = {
      {"p", 0, true}, {"p -debug", 2, true}, {"p -debug -audiodebug", 0x12, true}, {"p -headless", 0, false}};
  for (const auto& c : kCases) {
    // Collection is switched on before each row, so finding it off afterwards can only come from
    // that row's own options.
    GC_SetEnabled(true);
    CommandLine_Reset();
    ParseCommandLine(c.line);
    // The overlay flags and the collector are checked only after both steps, the parse that fills
    // the record and the call that applies it.
    Runner_ApplyCommandLine();
    EXPECT_EQ(g_DebugOverlayFlags, c.overlay) << c.line;
    EXPECT_EQ(GC_IsEnabled(), c.collects) << c.line;
  }
  GC_SetEnabled(collecting);
}

// None of the three near misses matches -debug, yet each is kept as a parameter. With the program
// name that makes four.
TEST_F(CommandLineTest, OptionsAreCaseSensitiveWholeTokens) {
  ParseCommandLine("p -Debug -debugx --debug");
  EXPECT_FALSE(g_CommandLine.debugMode);
  EXPECT_EQ(CommandLine_GetParameterCount(), 4);
  EXPECT_STREQ(CommandLine_GetParameter(1), "-Debug");
}

// An option takes the tokens after it as its values, and a missing one reads as an empty string.
// -profiledump takes two, so with a single token left the name is "only" and the value is empty.
TEST_F(CommandLineTest, AValueAtTheEndOfTheLineIsEmpty) {
  ParseCommandLine("p -game");
  EXPECT_EQ(g_CommandLine.gameFile, "");
  ParseCommandLine("p -profiledump only");
  EXPECT_EQ(g_CommandLine.profileDumpName, "only");
  EXPECT_EQ(g_CommandLine.profileDumpValue, "");
}

TEST_F(CommandLineTest, TheParameterListHoldsEveryTokenAndValue) {
  ParseCommandLine("/opt/q/quillory -game \"my game.win\" extra");
  // The quoted path counts as one entry without its quotes: program, -game, "my game.win", extra.
  // Valid indexes are 0 to 3, and an index on either side of that range gives null.
  ASSERT_EQ(CommandLine_GetParameterCount(), 4);
  EXPECT_STREQ(CommandLine_GetParameter(0), "/opt/q/quillory");
  EXPECT_STREQ(CommandLine_GetParameter(2), "my game.win");
  EXPECT_STREQ(CommandLine_GetParameter(3), "extra");
  EXPECT_EQ(CommandLine_GetParameter(4), nullptr);
  EXPECT_EQ(CommandLine_GetParameter(-1), nullptr);
  // A null line and an empty one both return 0 before the stored list is replaced, so the four
  // parameters of the earlier parse remain.
  EXPECT_EQ(ParseCommandLine(nullptr), 0);
  EXPECT_EQ(ParseCommandLine(""), 0);
  EXPECT_EQ(CommandLine_GetParameterCount(), 4) << "an empty line changes nothing";
}

// The argument vector is taken as it is: quotes and spaces inside an
// argument are part of it, and nothing is split again.
TEST_F(CommandLineTest, ArgumentsAreNeverSplitAgain) {
  ParseCommandLineArguments({"quillory", "-game", "a \"b\" -debug.win", "-exit", "x y"});
  EXPECT_EQ(g_CommandLine.gameFile, "a \"b\" -debug.win");
  EXPECT_EQ(g_CommandLine.exitFile, "x y");
  EXPECT_FALSE(g_CommandLine.debugMode);
  // Five arguments stay five. Splitting their text again would turn the third into a, b and
  // -debug.win and the last into x and y, giving eight.
  EXPECT_EQ(CommandLine_GetParameterCount(), 5);
}

// Some fields start over on every pass of the restart loop; the others
// keep what the previous pass gave them.
TEST_F(CommandLineTest, APassResetsOnlyItsStartValues) {
  ParseCommandLine("p -debug -noaudio -inawindow -oldexec -record r -trace -steam -minidumpdir d");
  // There is deliberately no CommandLine_Reset between the two parses, because that would clear
  // trace, steam and minidumpDir too and hide the difference being tested.
  ParseCommandLine("p");
  EXPECT_FALSE(g_CommandLine.debugMode);
  EXPECT_FALSE(g_CommandLine.noAudio);
  EXPECT_FALSE(g_CommandLine.inAWindow);
  // This field starts out true and -oldexec clears it, so starting over means going back to true.
  EXPECT_TRUE(g_CommandLine.newExecutionPath);
  EXPECT_FALSE(g_CommandLine.recording);
  EXPECT_TRUE(g_CommandLine.trace);
  EXPECT_TRUE(g_CommandLine.steam);
  EXPECT_EQ(g_CommandLine.minidumpDir, "d");
}

}  // namespace
