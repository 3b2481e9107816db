// Run-time errors in the fixture game, linked through the real binding: one
// script raises, another catches it natively and reads the exception's
// members; nothing catching it, the top-level guard reports it and ends the
// process through the exit seam, or hands it to the unhandled-exception
// handler whose result becomes the exit code.
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Runner_Guard.h"
#include "Files/Script/Table/Script_Main.h"
#include "Link/LinkTest.h"
#include "Linux/Linux_Dialog.h"

namespace {

// Drives run-time errors through the linked fixture game and checks where they end up. The fixture
// replaces the process exit with a throw of ExitRequested and sends dialog and error output to
// recorders, so an error that would end the process comes back as an exit code. Tests either
// perform TryHurt directly or run the alarm event inside Runner_Guard through RunAlarmGuarded.
// Exit code and error state are globals, so setup and teardown both reset them around the game's
// load and shutdown.
struct ExitRequested {
  int code;
};

struct RecordingDialog : ILinuxDialog {
  bool ShowError(const char* text, bool) override {
    shown.emplace_back(text);
    return false;
  }
  std::vector<std::string> shown;
};

class LinkErrorTest : public LinkTest {
 protected:
  void SetUp() override {
    // Throwing takes control out of Runner_Guard to the catch in RunAlarmGuarded, carrying the
    // code along.
    m_oldExit = Runner_SetExitFunction([](int code) { throw ExitRequested{code}; });
    m_oldDialog = LinuxDialog_Set(&m_dialog);
    m_oldOutput = Error_SetOutputConsole(&m_output);
    Error_ResetState();
    ErrorContext_Reset();
    m_exitCode.Set(0);
    // Comes last because loading and preparing the game already runs its global code; an error
    // there meets the recorders and not a real exit.
    LinkTest::SetUp();
  }

  void TearDown() override {
    if (RValue_Kind(&g_UnhandledExceptionHandler) == RVK_OBJECT) GC_RemoveRoot(g_UnhandledExceptionHandler.obj);
    RValue_SetUndefined(&g_UnhandledExceptionHandler);
    RuntimeError_Reset();  // the handler leaves errors collected
    // The game shuts down while the recorders are still installed; the saved ones go back
    // afterwards, in the reverse order of SetUp.
    LinkTest::TearDown();
    Error_ResetState();
    ErrorContext_Reset();
    m_exitCode.Set(0);
    Error_SetOutputConsole(m_oldOutput);
    LinuxDialog_Set(m_oldDialog);
    Runner_SetExitFunction(m_oldExit);
  }

  static QZObjectBase* Player(double hp) {
    // A bare struct is enough for a player, since hp is the only variable Hurt reads from self.
    QZObjectBase* player = NewStruct();
    RValue value = RValue_MakeReal(hp);
    Variable_SetOnObject(player, Code_Variable_FindId("hp"), ARRAY_INDEX_NONE, &value);
    return player;
  }

  // The player's alarm event (Hurt(10)) in the top-level guard: the exit
  // code it ended with, or -1 when the process went on.
  static int RunAlarmGuarded(QZObjectBase* player) {
    // The event is found by name in the listing. It runs with the player as both self and other,
    // so Hurt takes from this player's hp.
    CCode alarm(Code_Listing_Find("vrs_Object_objPlayer_Alarm_0"), 0);
    try {
      Runner_Guard([&] {
        ScopedRValue result;
        Code_Execute(player, player, &alarm, result.value(), 0);
      });
    } catch (const ExitRequested& exit) {
      return exit.code;
    }
    // Reached only when the guard returned without asking for an exit.
    return -1;
  }

  CaptureConsole m_output;
  RecordingDialog m_dialog;

 private:
  RunnerExitFunction m_oldExit = nullptr;
  ILinuxDialog* m_oldDialog = nullptr;
  tagIConsole* m_oldOutput = nullptr;
  ScopedSwitch<int> m_exitCode{g_ExitCode};
};

// A member that is absent or has no text gives "(missing)", so a comparison fails with a readable
// value and no std::string is built from null.
std::string TextMember(QZObjectBase* object, const char* name) {
  const RValue* member = Struct_FindMember(object, name);
  const char* text = member ? RValue_GetCString(member) : nullptr;
  return text ? text : "(missing)";
}

// -1 stands for a member that is absent or not a real; the values expected in these tests are all
// positive.
double RealMember(QZObjectBase* object, const char* name) {
  const RValue* member = Struct_FindMember(object, name);
  return member && RValue_Kind(member) == RVK_REAL ? member->real : -1.0;
}

std::string FrameLine() { return std::string(ERROR_FRAME_WIDTH, '#') + "\n"; }

}  // namespace

TEST_F(LinkErrorTest, AScriptCatchesTheErrorAnotherRaisedAndReadsItsMembers) {
  QZObjectBase* player = Player(3.0);
  RValue amount = RValue_MakeReal(10.0);
  ScopedRValue result;
  // Hurt raises because 10 is more than 3, but TryHurt returns its struct normally, so the call
  // itself still succeeds.
  ASSERT_TRUE(Script_Perform(kScriptBase + LINK_FIXTURE_SLOT_TRY_HURT, player, player, 1, result.value(), &amount));

  ASSERT_EQ(RValue_Kind(result.value()), uint32_t(RVK_OBJECT));
  EXPECT_EQ(TextMember(result->obj, "message"), "cannot take 10 of 3 hp");
  EXPECT_EQ(TextMember(result->obj, "script"), "vrs_Script_Hurt");
  EXPECT_EQ(RealMember(result->obj, "line"), 2.0);
  EXPECT_EQ(RealMember(player, "hp"), 3.0) << "the statement after the error did not run";
  EXPECT_EQ(g_CallStackHead, nullptr);
  EXPECT_TRUE(m_output.text.empty()) << "a caught error is not reported";
  EXPECT_TRUE(m_dialog.shown.empty());

  // Nothing raised: the try's own result.
  amount = RValue_MakeReal(2.0);
  // result still holds the struct from the first call and is overwritten. Hurt computes 3 - 2 = 1,
  // which is both the returned value and the stored hp.
  ASSERT_TRUE(Script_Perform(kScriptBase + LINK_FIXTURE_SLOT_TRY_HURT, player, player, 1, result.value(), &amount));
  EXPECT_EQ(RValue_Kind(result.value()), uint32_t(RVK_REAL));
  EXPECT_EQ(result->real, 1.0);
  EXPECT_EQ(RealMember(player, "hp"), 1.0);
}

TEST_F(LinkErrorTest, AnUncaughtErrorShowsTheFramedReportAndExitsWithOne) {
  // The report takes the object and event names from g_ErrorContext, so the test fills them in
  // itself before running the event.
  ScopedSwitch objectNameSwitch(g_ErrorContext.objectName);
  ScopedSwitch eventNameSwitch(g_ErrorContext.eventName, "Alarm Event");
  objectNameSwitch.Set("objPlayer");
  EXPECT_EQ(RunAlarmGuarded(Player(3.0)), 1);

  // The call stack is listed innermost first, with the lines the game marked on its frames: 2 in
  // Hurt, 5 in the alarm event.
  const std::string report = FrameLine() +
                             "ERROR in\naction number 1\nof Alarm Event\nfor object objPlayer:\n\n\n"
                             "cannot take 10 of 3 hp\nat vrs_Script_Hurt\n" +
                             FrameLine() +
                             "vrs_Script_Hurt (line 2)\n"
                             "vrs_Object_objPlayer_Alarm_0 (line 5)\n";
  EXPECT_EQ(g_ExitCode, 1);
  EXPECT_EQ(m_output.text, "ERROR!!! :: " + report + "\n");
  ASSERT_EQ(m_dialog.shown.size(), 1u);
  // The dialog gets the report as reworked by Error_FormatForDialog, while the console gets it
  // unchanged between a prefix and one more newline.
  EXPECT_EQ(m_dialog.shown[0], Error_FormatForDialog(report.c_str()));
  EXPECT_EQ(g_CallStackHead, nullptr);
}

TEST_F(LinkErrorTest, TheUnhandledExceptionHandlersResultIsTheExitCode) {
  ScopedSwitch unhandledExceptionHandler(g_UnhandledExceptionHandler);
  // A method value of the game's handler script, kept as the builtin that
  // installs handlers keeps it.
  RValue handler;
  // Made from the compiled function itself, with no struct bound to it.
  Method_Create(&handler, CompiledFunction_AsScript(Entry("vrs_Script_OnUnhandled")->function), nullptr);
  GC_AddRoot(handler.obj);
  unhandledExceptionHandler.Set(handler);

  // The handler answers fixture_add(e.line, 40): the error's line is 2.
  EXPECT_EQ(RunAlarmGuarded(Player(3.0)), 42);
  // The handler's answer is stored in g_ExitCode as well as passed to the exit function.
  EXPECT_EQ(g_ExitCode, 42);
  EXPECT_TRUE(m_output.text.empty()) << "the handler replaces the report";
  EXPECT_TRUE(m_dialog.shown.empty());
  EXPECT_TRUE(g_SuppressRuntimeErrors) << "errors after the handler are only collected";
  EXPECT_EQ(g_CallStackHead, nullptr);
}
