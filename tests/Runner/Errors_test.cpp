// The shell's side of errors and consoles: the error dialog's buttons, an
// aborting error ending the run, the consoles' files, and the timer period.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Common/RunnerState.h"
#include "Common/CaptureConsole.h"
#include "Files/Code/Code_VMSwitches.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Runner/Runner_Start.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_Dialog.h"

namespace {

// Answers the buttons in order and records what it showed and copied.
struct ScriptedBox : IErrorBox {
  std::vector<int> answers;
  std::vector<std::string> shown;
  std::vector<bool> withIgnore;
  std::vector<std::string> copied;
  int Show(const char* text, bool ignore) override {
    shown.push_back(text);
    withIgnore.push_back(ignore);
    if (answers.empty()) return -2;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void SetClipboard(const char* text) override { copied.push_back(text); }
};

TEST(ErrorDialog, CopyAndClearShowTheBoxAgain) {
  ScriptedBox box;
  box.answers = {ERROR_BUTTON_COPY, ERROR_BUTTON_CLEAR, ERROR_BUTTON_COPY, ERROR_BUTTON_IGNORE};
  EXPECT_FALSE(ErrorDialog_Run(&box, "boom", true));
  ASSERT_EQ(box.shown.size(), 4u);
  EXPECT_EQ(box.shown[1], "boom");
  EXPECT_EQ(box.shown[2], " ") << "a cleared box shows one space";
  EXPECT_EQ(box.copied, std::vector<std::string>{"boom"}) << "Copy after Clear copies nothing";
  EXPECT_TRUE(box.withIgnore[0]);
}

TEST(ErrorDialog, AbortAndTheAnswersOfAClosedBox) {
  ScriptedBox abort;
  abort.answers = {ERROR_BUTTON_ABORT};
  EXPECT_TRUE(ErrorDialog_Run(&abort, "x", true));
  ScriptedBox closed;  // closed without a button
  EXPECT_FALSE(ErrorDialog_Run(&closed, "x", true));
  EXPECT_TRUE(ErrorDialog_Run(&closed, "x", false));
  EXPECT_FALSE(closed.withIgnore.back()) << "an error that cannot go on offers no Ignore";
  ScriptedBox ignoreRefused;  // Ignore is not offered when the game cannot go on
  ignoreRefused.answers = {ERROR_BUTTON_IGNORE, ERROR_BUTTON_ABORT};
  EXPECT_TRUE(ErrorDialog_Run(&ignoreRefused, "x", false));
  EXPECT_EQ(ignoreRefused.shown.size(), 2u);
}

struct AbortingDialog : ILinuxDialog {
  bool ShowError(const char*, bool) override { return true; }
};

TEST(ShowErrorTest, AnAbortedErrorEndsTheRunOnce) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  CaptureConsole output;
  AbortingDialog dialog;
  tagIConsole* oldOutput = Error_SetOutputConsole(&output);
  ILinuxDialog* oldDialog = LinuxDialog_Set(&dialog);
  pendingRoom.Set(ROOM_PENDING_NONE);
  ShowError("first", false);
  EXPECT_TRUE(Error_IsAborting());
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_ABORT);
  ShowError("second", false);
  EXPECT_EQ(output.text, "ERROR!!! :: first\n") << "nothing is shown while aborting";
  EXPECT_STREQ(Error_GetLastText(), "first");
  Error_ResetState();
  pendingRoom.Set(ROOM_PENDING_NONE);
  LinuxDialog_Set(oldDialog);
  Error_SetOutputConsole(oldOutput);
}

// debug_event("BreakOnError"): a shown error breaks into a native debugger
// before its dialog; without one the break ends the process.
TEST(ShowErrorTest, BreakOnErrorBreaksBeforeTheDialog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AbortingDialog dialog;
  ILinuxDialog* oldDialog = LinuxDialog_Set(&dialog);
  const ScopedSwitch headless(g_Headless, false);
  const ScopedSwitch shown(g_ShowErrors, true);
  {
    const ScopedSwitch breaking(g_VMSwitches.breakOnError, true);
    EXPECT_EXIT(ShowError("stop here", false), ::testing::KilledBySignal(SIGTRAP), "");
  }
  LinuxDialog_Set(oldDialog);
}

// What the process wrote on standard error while work ran.
template <typename Work>
std::string StandardErrorOf(Work&& work) {
  char name[] = "/tmp/quillory-stderr-XXXXXX";
  const int file = mkstemp(name);
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(file, 2);
  work();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  std::ifstream in(name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(name);
  return text;
}

// With nobody to ask (no display), the dialog's text goes to the debug
// console on standard error, each of its lines on a line of its own: its
// CR LF breaks, which the version-2 console would print as bare CRs (each
// line overwriting the one before in a terminal), are written as LFs.
TEST(ShowErrorTest, WithNobodyToAskEachLineOfTheReportIsALineOfItsOwn) {
  const ScopedSwitch headless(g_Headless, false);
  const ScopedSwitch shown(g_ShowErrors, true);
  CaptureConsole output;
  tagIConsole* oldOutput = Error_SetOutputConsole(&output);
  ILinuxDialog* oldDialog = LinuxDialog_Set(nullptr);
  tagIConsole* oldDebug = Console_SetDebug(nullptr);
  const char* unattended = std::getenv(kLinuxDialogUnattended);
  const std::string savedUnattended = unattended ? unattended : "";
  setenv(kLinuxDialogUnattended, "1", 1);
  const std::string expected = "Code Error (no one to ask):\n\n" + std::string(43, '_') +
                               "\nERROR in\naction number 1\nof Step Event0\nfor object objHero:\n\n\n"
                               "boom\n       at line 3\n";
  for (const bool version2 : {true, false}) {
    const ScopedSwitch newer(g_DataVersion2, version2);
    const std::string printed = StandardErrorOf(
        [] { ShowError("ERROR in\naction number 1\nof Step Event0\r\nfor object objHero:\n\n\nboom\n\tat line 3", false); });
    EXPECT_EQ(printed, expected) << "version 2: " << version2;
  }
  if (unattended)
    setenv(kLinuxDialogUnattended, savedUnattended.c_str(), 1);
  else
    unsetenv(kLinuxDialogUnattended);
  Console_SetDebug(oldDebug);
  LinuxDialog_Set(oldDialog);
  Error_SetOutputConsole(oldOutput);
  Error_ResetState();
}

struct MessageDialog : ILinuxDialog {
  bool ShowError(const char*, bool) override { return false; }
  void ShowMessage(const char* caption, const char* text) override { shown.push_back({caption, text}); }
  std::vector<std::pair<std::string, std::string>> shown;
};

// A message to the player is titled with the window's caption as it is.
TEST(ShowMessageTest, TheBoxIsTitledWithTheWindowsCaption) {
  MessageDialog dialog;
  ILinuxDialog* oldDialog = LinuxDialog_Set(&dialog);
  Window_SetCaption("Level 3");
  ShowMessage("hello");
  Window_ResetRecord();
  LinuxDialog_Set(oldDialog);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].first, "Level 3");
  EXPECT_EQ(dialog.shown[0].second, "hello");
}

TEST(ConsoleTest, TheConsolesAppendToTheirFiles) {
  char name[] = "/tmp/quillory-console-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string debugFile = std::string(name) + ".debug";
  const std::string outputFile = std::string(name) + ".output";
  Console_Reset();
  g_TraceConsole->Output("trace before %d\n", 1);
  Console_SetDebugOutputFile(debugFile.c_str());
  Console_SetOutputFile(outputFile.c_str());
  g_TraceConsole->Output("trace %s\n", "line");
  g_DebugConsole->Output("debug %d\n", 2);
  g_OutputConsole->Output("output %d\n", 3);
  g_DebugConsole->Output(nullptr);
  Console_Reset();
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(debugFile), "trace line\ndebug 2\n") << "the trace writes as the debug console once it has a file";
  EXPECT_EQ(read(outputFile), "output 3\n");
  std::remove(name);
  std::remove(debugFile.c_str());
  std::remove(outputFile.c_str());
}

// A log file that cannot be written is told once on standard error, not
// at every line.
TEST(ConsoleTest, ALogFileThatCannotBeWrittenIsToldOnce) {
  Console_Reset();
  Console_SetOutputFile("/dev/full");
  testing::internal::CaptureStderr();
  g_OutputConsole->Output("output %d\n", 1);
  g_OutputConsole->Output("output %d\n", 2);
  const std::string told = testing::internal::GetCapturedStderr();
  Console_Reset();
  EXPECT_EQ(told, "Failed to write log file /dev/full\n");
}

TEST(SchedulerTest, APeriodBoundsTheSleepMarginUntilItIsRemoved) {
  CaptureConsole debug;
  tagIConsole* old = Console_SetDebug(&debug);
  const ScopedSwitch margin(g_SleepMargin, 10);
  SchedulerResolution_Set(4);
  EXPECT_EQ(SchedulerResolution_Get(), 4);
  EXPECT_EQ(g_SleepMargin, 4);
  SchedulerResolution_Set(5000);
  EXPECT_EQ(SchedulerResolution_Get(), 1000) << "clamped to the timer's range";
  EXPECT_EQ(g_SleepMargin, 10);
  SchedulerResolution_Set(0);
  EXPECT_EQ(SchedulerResolution_Get(), -1);
  EXPECT_EQ(g_SleepMargin, 10);
  EXPECT_EQ(debug.text,
            "Setting scheduler resolution to 4\nUnsetting previous scheduler resolution of 4\n"
            "Setting scheduler resolution to 1000\nUnsetting previous scheduler resolution of 1000\n");
  Console_SetDebug(old);
}

}  // namespace
