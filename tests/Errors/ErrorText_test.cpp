// The texts errors are shown in: report headers, the dialog layout, the
// collecting console, the call-stack texts; and showing an error without
// throwing it.
#include <string>

#include "Common/RunnerState.h"
#include "Common/ScopedTerminal.h"
#include "Errors/ErrorTestFixture.h"
#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"

namespace {
using ErrorTextTest = ErrorTest;
}  // namespace

TEST_F(ErrorTextTest, TheReportHeaderFollowsTheCurrentEvent) {
  ScopedSwitch errorContext(g_ErrorContext);
  struct Case {
    const char* what;
    CErrorContext context;
    const char* expected;
  } cases[] = {
      {"object event", {5, 2, "Alarm Event", "obj_enemy", nullptr, nullptr, false, nullptr, 0},
       "ERROR in\naction number 3\nof Alarm Event\nfor object obj_enemy:\n\n\nboom\n"},
      {"unnamed object", {5, 0, "Create Event", nullptr, nullptr, nullptr, false, nullptr, 0},
       "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nboom\n"},
      {"room creation code", {ERROR_EVENT_ROOM_CREATION, 0, nullptr, nullptr, "rm_start", nullptr, false, nullptr, 0},
       "FATAL ERROR in Room Creation Code for room rm_start\n\n\nboom\n\n"},
      {"fragment shader", {ERROR_EVENT_SHADER, 0, nullptr, nullptr, nullptr, "sh_glow", true, nullptr, 0},
       "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n\n"},
      {"vertex shader", {ERROR_EVENT_SHADER, 0, nullptr, nullptr, nullptr, "sh_wave", false, nullptr, 0},
       "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_wave\n\n\nboom\n\n"},
      {"time line", {ERROR_EVENT_TIMELINE, 1, nullptr, nullptr, nullptr, nullptr, false, "tl_intro", 40},
       "ERROR in\naction number 2\nat time step40\nof time line tl_intro:\n\n\nboom\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errorContext.Set(c.context);
    EXPECT_EQ(Error_BuildReportText("boom"), c.expected);
  }
}

TEST_F(ErrorTextTest, ScriptTextInTheContextIsNeverAFormat) {
  ScopedSwitch objectNameSwitch(g_ErrorContext.objectName, "obj_%s%n");
  EXPECT_EQ(Error_BuildReportText("%d%s"), "ERROR in\naction number 1\nof <undefined>\nfor object obj_%s%n:\n\n\n%d%s\n");
}

TEST_F(ErrorTextTest, TheDialogLaysLinesOutWithCarriageReturns) {
  const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"one line", rule + "one line"},
      {"a\r\nb\n\rc\rd\ne", rule + "a\r\nb\r\nc\r\nd\r\ne"},
      {"a\n\nb", rule + "a\r\n\r\nb"},
      {"\tx", rule + "       x"},
      {"end\n", rule + "end\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Error_FormatForDialog(c.text), c.expected) << c.text;
}

TEST_F(ErrorTextTest, TheCollectingConsoleKeepsEverythingPastItsFirstCapacity) {
  TErrStreamConsole console;
  const std::string chunk(1000, 'k');
  for (int i = 0; i < 150; ++i) console.Write(chunk.c_str());
  console.Output("%s|%d", "tail", 7);
  EXPECT_EQ(std::string(console.Text()), std::string(150000, 'k') + "tail|7");
  EXPECT_GT(console.Capacity(), ERROR_CONSOLE_START_CAPACITY);
}

// One formatted text keeps up to 16383 characters; past them it is cut.
TEST_F(ErrorTextTest, TheCollectingConsoleFormatsUpTo16383CharactersACall) {
  for (size_t length : {10000u, 16383u, 20000u}) {
    TErrStreamConsole console;
    console.Output("%s", std::string(length, 'f').c_str());
    EXPECT_EQ(std::string(console.Text()).size(), length > 16383 ? 16383u : length) << length;
  }
}

TEST_F(ErrorTextTest, ShowOnlyReportsWithoutThrowing) {
  dialog.abortAnswer = false;
  EXPECT_NO_THROW(ShowErrorReport("shown", false, true));
  const std::string report = Error_BuildReportText("shown");
  EXPECT_EQ(output.captured, "ERROR!!! :: " + report + "\n");
  EXPECT_EQ(Error_GetLastText(), report);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_TRUE(dialog.shown[0].canContinue);
  EXPECT_FALSE(Error_IsAborting()) << "Ignore was chosen";

  dialog.abortAnswer = true;
  ShowError("second", false);
  EXPECT_TRUE(Error_IsAborting()) << "Abort was chosen";
  ShowError("third", false);
  EXPECT_STREQ(Error_GetLastText(), "second") << "nothing is shown while aborting";
}

TEST_F(ErrorTextTest, SwitchesDecideDialogAndConsoleLine) {
  struct Case {
    const char* what;
    bool headless, showErrors, collecting;
    bool dialogShown, lineWritten;
  } cases[] = {
      {"default", false, true, false, true, true},
      {"headless", true, true, false, false, true},
      {"-noerrors", false, false, false, false, true},
      {"collecting errors", false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error_ResetState();
    dialog.shown.clear();
    output.captured.clear();
    const ScopedSwitch headless(g_Headless, c.headless);
    const ScopedSwitch showErrors(g_ShowErrors, c.showErrors);
    const ScopedSwitch collecting(g_SuppressRuntimeErrors, c.collecting);
    ShowError("text", false);
    EXPECT_EQ(!dialog.shown.empty(), c.dialogShown);
    EXPECT_EQ(output.captured == "ERROR!!! :: text\n", c.lineWritten);
    EXPECT_STREQ(Error_GetLastText(), "text");
    EXPECT_TRUE(g_ErrorOccurred);
  }
}

TEST_F(ErrorTextTest, AbortOnErrorEndsWithoutAskingToIgnore) {
  ScopedSwitch abortOnError(g_AbortOnError, true);
  ShowError("fatal", false);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_FALSE(dialog.shown[0].canContinue);
  EXPECT_TRUE(Error_IsAborting());
}

TEST_F(ErrorTextTest, DebugGetCallstackListsTheInnermostCallsThenZero) {
  CallStackScope a("vrs_Script_a", 0);
  CallStackScope b("vrs_Script_b", 9);
  CallStackScope c("array_length", -1);
  struct Case {
    int argc;
    double maximum;
    std::vector<std::string> texts;
  } cases[] = {
      {0, 0, {"array_length", "vrs_Script_b:10", "vrs_Script_a:1"}},
      {1, 2, {"array_length", "vrs_Script_b:10"}},
      {1, 0, {}},
      {1, -4, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.maximum);
    ScopedRValue result;
    RValue arg = RValue_MakeReal(k.maximum);
    F_DebugGetCallstack(*result.value(), nullptr, nullptr, k.argc, &arg);
    ASSERT_EQ(RValue_Kind(result.value()), RVK_ARRAY);
    RefDynamicArrayOfRValue* a = result->arr;
    ASSERT_EQ(Array_GetLength(a), static_cast<int32_t>(k.texts.size()) + 1);
    for (size_t i = 0; i < k.texts.size(); ++i) EXPECT_STREQ(RValue_GetCString(Array_GetItem(a, int32_t(i))), k.texts[i].c_str());
    const RValue* last = Array_GetItem(a, Array_GetLength(a) - 1);
    EXPECT_EQ(RValue_Kind(last), RVK_REAL);
    EXPECT_EQ(last->real, 0.0);
  }
}

// Someone is asked when there is a display and a real video driver, with
// or without a terminal (a game started from a desktop has none), unless
// the run is marked unattended.
TEST_F(ErrorTextTest, ADialogIsAskedWhenSomeoneCanAnswerItTerminalOrNot) {
  struct Case {
    const char *display, *wayland, *driver;
    bool terminal;
    const char* unattended;
    bool expected;
  } cases[] = {
      {":0", nullptr, nullptr, true, nullptr, true},      {":0", nullptr, nullptr, false, nullptr, true},
      {nullptr, "wayland-0", "wayland", false, nullptr, true},
      {":0", nullptr, "x11", false, "", true},            {":0", nullptr, "x11", false, "0", true},
      {":0", nullptr, "x11", false, "1", false},          {":0", nullptr, "x11", true, "1", false},
      {":0", nullptr, nullptr, false, "yes", false},      {nullptr, nullptr, nullptr, true, nullptr, false},
      {"", "", "x11", true, nullptr, false},              {":0", nullptr, "dummy", true, nullptr, false},
      {":0", nullptr, "offscreen", false, nullptr, false},
  };
  ScopedEnvironment display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnvironment unattended(kLinuxDialogUnattended, nullptr);
  for (const Case& c : cases) {
    display.Set(c.display);
    wayland.Set(c.wayland);
    unattended.Set(c.unattended);
    bool asked = false;
    {
      const ScopedTerminal terminal(c.terminal);
      asked = LinuxDialog_CanAskWith(c.driver);
    }
    EXPECT_EQ(asked, c.expected) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
                                 << (c.driver ? c.driver : "-") << " terminal " << c.terminal << " unattended "
                                 << (c.unattended ? c.unattended : "-");
  }
}

TEST_F(ErrorTextTest, WithoutTheGamesVideoTheDialogLogsAndNeverWaits) {
  LinuxDialog_Set(nullptr);
  CaptureConsole log;
  tagIConsole* oldDebug = Console_SetDebug(&log);
  const bool ignoredAborts = LinuxDialog_Get()->ShowError("may go on", true);
  const bool fatalAborts = LinuxDialog_Get()->ShowError("cannot go on", false);
  Console_SetDebug(oldDebug);
  LinuxDialog_Set(&dialog);
  EXPECT_FALSE(ignoredAborts);
  EXPECT_TRUE(fatalAborts);
  EXPECT_NE(log.captured.find("may go on"), std::string::npos);
  EXPECT_NE(log.captured.find("cannot go on"), std::string::npos);
}
