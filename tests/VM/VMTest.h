// Bytecode programs written as assembler text, run on the runner: the
// collector as the loader leaves it, every builtin registered, and each
// program run in both loops (the fast one and the debugger-aware one) and
// from both code layouts, which must agree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Networking/Debug_Link.h"
#include "GC/GCTestFixture.h"
#include "tools/asm/Asm_Run.h"

struct CVMQuietConsole : tagIConsole {
  void Write(const char*) override {}
};

class VMTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    m_scriptObjectMode.Set(false);
    m_checkShapes.Set(true);  // every program run in the debugger-aware loop shows the shapes right
    m_console = Console_SetDebug(&m_quiet);
    AsmRun_Register();
  }
  void TearDown() override {
    m_debuggerLinkActive.Set(false);
    JS_ResetExceptionState();
    Console_SetDebug(m_console);
    GCTest::TearDown();
  }

  static std::string Text(const RValue* value) {
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), value);
    return text.text();
  }

  CAsmProgram Assemble(const std::string& source) {
    CAsmProgram program;
    std::string error;
    EXPECT_TRUE(Asm_Assemble(source, AsmRun_Resolver(), &program, &error)) << error;
    return program;
  }

  // The value text of function NAME (the first when empty) in one loop and
  // layout; "error: MESSAGE" when a script exception leaves the run.
  std::string RunOnce(const CAsmProgram& program, bool debugLoop, bool newFormat, const std::string& name = "") {
    CAsmInstalled installed(program, newFormat);
    if (!installed.Ok()) return "not installed";
    m_debuggerLinkActive.Set(debugLoop);
    ScopedRValue result;
    RValue_SetUndefined(result.value());
    std::string text;
    try {
      installed.Call(name.empty() ? program.functions.front().name : name, result.value());
      text = Text(result.value());
    } catch (const QZVRSException& e) {
      text = std::string("error: ") + e.Message();
    }
    m_debuggerLinkActive.Set(false);
    JS_ResetExceptionState();
    return text;
  }

  // The text every loop and layout agree on.
  std::string Run(const std::string& source, const std::string& name = "") {
    CAsmProgram program = Assemble(source);
    if (program.functions.empty()) return "no program";
    std::string fast = RunOnce(program, false, true, name);
    EXPECT_EQ(RunOnce(program, true, true, name), fast) << "the debugger-aware loop differs";
    EXPECT_EQ(RunOnce(program, false, false, name), fast) << "the older code layout differs";
    return fast;
  }

  CVMQuietConsole m_quiet;
  tagIConsole* m_console = nullptr;
  ScopedSwitch<bool> m_checkShapes{g_VMCheckStackShapes};
  ScopedSwitch<bool> m_scriptObjectMode{g_ScriptObjectMode};
  ScopedSwitch<decltype(g_DebuggerLink.active)> m_debuggerLinkActive{g_DebuggerLink.active};
};

// The run-time error's first line (the message before the report's frame).
inline bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
