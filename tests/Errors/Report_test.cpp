// A script exception that nothing caught: the framed report and exit code
// 1, or the unhandled-exception handler's result as the exit code.
#include <cstring>
#include <functional>

#include "Common/RunnerState.h"
#include "Errors/ErrorTestFixture.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/CScriptRef.h"

namespace {

RValue s_handlerArgument;
double s_handlerResult = 0.0;
QZObjectBase* s_handlerSelf = nullptr;
QZObjectBase* s_handlerOther = nullptr;

RValue* Handler(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  s_handlerSelf = self;
  s_handlerOther = other;
  s_handlerArgument = argc > 0 ? *args[0] : RValue_MakeUnset();  // borrowed: the caller keeps it alive
  RValue_SetReal(result, s_handlerResult);
  return result;
}

RValue* RaisingHandler(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RuntimeError_Show("handler failed");
  return result;
}

using ReportTest = ErrorTest;

void SetHandler(CompiledScriptFunction function) {
  auto* handler = new CScriptRef(0, RVK_UNSET);
  handler->m_function = function;
  RValue value = ObjectValue(handler);
  RValue_Assign(&g_UnhandledExceptionHandler, &value);
}

}  // namespace

TEST_F(ReportTest, UncaughtRunTimeErrorShowsTheFramedReportAndExitsWithOne) {
  ScopedSwitch eventNumberSwitch(g_ErrorContext.eventNumber);
  ScopedSwitch eventNameSwitch(g_ErrorContext.eventName);
  ScopedSwitch objectNameSwitch(g_ErrorContext.objectName);
  ScopedSwitch eventObjectSwitch(g_ErrorContext.eventObject, 3);
  eventNumberSwitch.Set(0);
  eventNameSwitch.Set("Step Event");
  objectNameSwitch.Set("obj_player");
  int code = RunGuarded([] {
    CallStackScope outer("vrs_Script_scr_move", 12);
    CallStackScope inner("vrs_Script_scr_step", 4);
    CallStackScope builtin("instance_create", -1);
    RuntimeError_Show("unable to mod by %d", 0);
  });

  const std::string report = FrameLine() +
                             "ERROR in\naction number 1\nof Step Event\nfor object obj_player:\n\n\n"
                             "unable to mod by 0\nat instance_create\n" +
                             FrameLine() +
                             "instance_create\n"
                             "vrs_Script_scr_step (line 4)\n"
                             "vrs_Script_scr_move (line 12)\n";
  EXPECT_EQ(code, 1);
  EXPECT_EQ(g_ExitCode, 1);
  EXPECT_EQ(output.captured, "ERROR!!! :: " + report + "\n");
  ASSERT_NE(Error_GetLastText(), nullptr);
  EXPECT_EQ(Error_GetLastText(), report);
  EXPECT_TRUE(g_ErrorOccurred);
  EXPECT_TRUE(Error_IsAborting());
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_FALSE(dialog.shown[0].canContinue) << "an ending error offers no Ignore";
  EXPECT_EQ(dialog.shown[0].text, Error_FormatForDialog(report.c_str()));
}

// Its text is the object runtime's (numbers in their shortest form), a
// string's never used as a format.
TEST_F(ReportTest, AThrownValueThatIsNoExceptionStructIsReportedAsItsText) {
  struct {
    RValue (*make)();
    const char* text;
  } cases[] = {
      {[] {
         RValue v = RValue_MakeUnset();
         RValue_SetString(&v, "100% %s broken");
         return v;
       },
       "100% %s broken"},
      {[] { return RValue_MakeReal(1.5); }, "1.5"},
      {[] { return RValue_MakeReal(3); }, "3"},
  };
  for (const auto& c : cases) {
    Error_ResetState();
    output.captured.clear();
    int code = RunGuarded([&] {
      ScopedRValue thrown;
      *thrown.value() = c.make();
      throw QZVRSException(*thrown.value());
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output.captured, std::string("ERROR!!! :: ") + c.text + "\n\n");
  }
}

TEST_F(ReportTest, HeadlessShowsNoDialogButStillReportsAndExits) {
  ScopedSwitch headless(g_Headless, true);
  EXPECT_EQ(RunGuarded([] { RuntimeError_ShowText("quiet"); }), 1);
  EXPECT_TRUE(dialog.shown.empty());
  EXPECT_NE(output.captured.find("quiet"), std::string::npos);
}

TEST_F(ReportTest, TheHandlersResultBecomesTheExitCode) {
  SetHandler(Handler);
  s_handlerResult = 3.0;
  int code = RunGuarded([] {
    CallStackScope frame("vrs_Script_scr_fail", 7);
    RuntimeError_Show("broken");
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(g_ExitCode, 3);
  EXPECT_TRUE(output.captured.empty()) << "the handler replaces the report";
  EXPECT_TRUE(dialog.shown.empty());
  EXPECT_TRUE(g_SuppressRuntimeErrors) << "errors after the handler are only collected";
  EXPECT_EQ(s_handlerSelf, g_GlobalObject);
  EXPECT_EQ(s_handlerOther, g_GlobalObject);
  ASSERT_EQ(RValue_Kind(&s_handlerArgument), RVK_OBJECT);
  EXPECT_TRUE(QZVRSException_IsStruct(&s_handlerArgument));
  EXPECT_EQ(MemberText(s_handlerArgument.obj, "message"), "broken");
}

TEST_F(ReportTest, AHandlerThatRaisesHasItsOwnErrorReported) {
  struct Case {
    const char* what;
    std::function<void()> install;
    const char* raised;
  } cases[] = {
      {"raising function", [] { SetHandler(RaisingHandler); }, "handler failed"},
      {"uncallable kind", [] { RValue_SetPointer(&g_UnhandledExceptionHandler, nullptr, false); },
       "unhandled type for JS_IsCallable 3"},
      {"method without compiled code", [] { SetHandler(nullptr); },
       "unable to call a function that has no compiled code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error_ResetState();
    output.captured.clear();
    c.install();
    EXPECT_EQ(RunGuarded([] { RuntimeError_Show("first"); }), 1);
    EXPECT_NE(output.captured.find(c.raised), std::string::npos);
    EXPECT_EQ(output.captured.find("\n\n\nfirst\n"), std::string::npos);
  }
}

TEST_F(ReportTest, AStepThatRaisesNothingLeavesTheProcessRunning) {
  int ran = 0;
  EXPECT_EQ(RunGuarded([&] { ++ran; }), -1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(output.captured.empty());
}
