// A collector as the loader leaves it, plus every seam of error showing
// replaced: the process exit throws ExitRequested, the dialog records what
// it was shown, the console line goes to a capture. Call-stack records are
// pushed for a scope with CallStackScope.
#pragma once

#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Runner_Guard.h"
#include "Files/Runner/Core/Runner_State.h"
#include "GC/GCTestFixture.h"
#include "Linux/Linux_Dialog.h"

struct ExitRequested {
  int code;
};

struct CaptureConsole : tagIConsole {
  void Write(const char* text) override { captured += text; }
  std::string captured;
};

struct RecordingDialog : ILinuxDialog {
  struct Shown {
    std::string text;
    bool canContinue;
  };
  bool ShowError(const char* text, bool canContinue) override {
    shown.push_back({text, canContinue});
    return abortAnswer;
  }
  std::vector<Shown> shown;
  bool abortAnswer = false;
};

// Links a record in as the innermost for one scope.
class CallStackScope {
 public:
  CallStackScope(const char* name, int32_t line) : m_record{g_CallStackHead, name, line} { g_CallStackHead = &m_record; }
  ~CallStackScope() { g_CallStackHead = m_record.previous; }
  CallStackScope(const CallStackScope&) = delete;
  CallStackScope& operator=(const CallStackScope&) = delete;

 private:
  CallStackRecord m_record;
};

class ErrorTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    m_oldExit = Runner_SetExitFunction([](int code) { throw ExitRequested{code}; });
    m_oldDialog = LinuxDialog_Set(&dialog);
    m_oldOutput = Error_SetOutputConsole(&output);
    Error_ResetState();
    ErrorContext_Reset();
    m_exitCode.Set(0);
    m_headless.Set(false);
    m_showErrors.Set(true);
    m_abortOnError.Set(false);
    RuntimeError_Reset();
  }

  void TearDown() override {
    RValue_SetUndefined(&g_UnhandledExceptionHandler);
    RuntimeError_Reset();
    m_callStackHead.Set(nullptr);
    m_headless.Set(false);  // a headless run skips the collections that end every test
    m_showErrors.Set(true);
    m_abortOnError.Set(false);
    Error_ResetState();
    ErrorContext_Reset();
    Error_SetOutputConsole(m_oldOutput);
    LinuxDialog_Set(m_oldDialog);
    Runner_SetExitFunction(m_oldExit);
    GCTest::TearDown();
  }

  // Runs the step in the top-level guard; the exit code it ended with, or
  // -1 when it did not end the process.
  template <typename Step>
  int RunGuarded(Step&& step) {
    try {
      Runner_Guard(step);
    } catch (const ExitRequested& exit) {
      return exit.code;
    }
    return -1;
  }

  CaptureConsole output;
  RecordingDialog dialog;

 private:
  RunnerExitFunction m_oldExit = nullptr;
  ILinuxDialog* m_oldDialog = nullptr;
  tagIConsole* m_oldOutput = nullptr;
  ScopedSwitch<int> m_exitCode{g_ExitCode};
  ScopedSwitch<bool> m_headless{g_Headless};
  ScopedSwitch<bool> m_showErrors{g_ShowErrors};
  ScopedSwitch<bool> m_abortOnError{g_AbortOnError};
  ScopedSwitch<CallStackRecord*> m_callStackHead{g_CallStackHead};
};

inline std::string FrameLine() { return std::string(ERROR_FRAME_WIDTH, '#') + "\n"; }

inline RValue ObjectValue(QZObjectBase* object) {
  RValue v{};
  v.obj = object;
  v.kind = RVK_OBJECT;
  return v;
}

// A member's text, or "(missing)".
inline std::string MemberText(QZObjectBase* object, const char* name) {
  const RValue* member = Struct_FindMember(object, name);
  const char* text = member ? RValue_GetCString(member) : nullptr;
  return text ? text : "(missing)";
}
