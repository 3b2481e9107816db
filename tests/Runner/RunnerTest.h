// The loader as start-up runs it, on files the writer makes from JSON: the
// pre-scan, then the full load, with every console captured and the process
// exit turned into an exception. Each test ends with the shutdown sequence,
// which must leave nothing registered with the collector.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Common/CaptureConsole.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Linux/Linux_Dialog.h"
#include "tools/pack/Pack.h"

struct ExitRequested {
  int code;
};

struct SilentDialog : ILinuxDialog {
  bool ShowError(const char*, bool canContinue) override { return !canContinue; }
};

// A file from its description; fails the test when the writer refuses it.
inline std::vector<uint8_t> PackFile(const std::string& json) {
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(Pack_BuildFromJson(json, &file, &error)) << error;
  return file;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GC_GetRegisteredCount(), 0) << "a previous test left objects behind";
    m_oldDebug = Console_SetDebug(&debug);
    m_oldTrace = Console_SetTrace(&trace);
    m_oldOutput = Console_SetOutput(&output);
    m_oldExit = Runner_SetExitFunction([](int code) { throw ExitRequested{code}; });
    m_oldDialog = LinuxDialog_Set(&m_dialog);
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    Runner_TakeLinkRecord();
  }

  void TearDown() override {
    Runner_UnloadGame();
    CommandLine_Reset();
    EXPECT_EQ(GC_GetRegisteredCount(), 0);
    Runner_ResetSwitches();
    m_abortOnError.Set(false);
    Error_ResetState();
    LinuxDialog_Set(m_oldDialog);
    Runner_SetExitFunction(m_oldExit);
    Console_SetDebug(m_oldDebug);
    Console_SetTrace(nullptr);
    Console_SetOutput(m_oldOutput);
    (void)m_oldTrace;
  }

  // Both passes over a file the test keeps; true when the full load succeeded.
  bool Load(const std::string& json) {
    m_file = PackFile(json);
    return LoadBytes();
  }

  // The pre-scan registers every builtin again. A load that follows another
  // with the table as that one left it drops the previous registration
  // first, as a fresh process would have none: a test that loads hundreds
  // of files would otherwise copy an ever longer table. What a test added
  // itself before the first load stays.
  bool LoadBytes() {
    if (g_BuiltinFunctions.count == m_builtinsAfterLoad) g_BuiltinFunctions.count = m_builtinsBeforeLoad;
    m_builtinsBeforeLoad = g_BuiltinFunctions.count;
    PreScanGameData(m_file.data(), m_file.size());
    m_builtinsAfterLoad = g_BuiltinFunctions.count;
    return ProcessChunks(m_file.data(), m_file.size());
  }

  uint32_t FileWord(size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_file.at(at + static_cast<size_t>(i))) << (8 * i);
    return v;
  }

  // The payload offset of the first chunk with the tag in m_file.
  size_t PayloadOf(const char* tag) const {
    for (size_t at = 8; at + 8 <= m_file.size();) {
      const size_t length = FileWord(at + 4);
      if (std::equal(tag, tag + 4, m_file.begin() + static_cast<std::ptrdiff_t>(at))) return at + 8;
      at += 8 + length;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
  }

  CaptureConsole debug, trace, output;
  std::vector<uint8_t> m_file;

 private:
  int32_t m_builtinsBeforeLoad = 0;
  int32_t m_builtinsAfterLoad = -1;
  tagIConsole* m_oldDebug = nullptr;
  tagIConsole* m_oldTrace = nullptr;
  tagIConsole* m_oldOutput = nullptr;
  RunnerExitFunction m_oldExit = nullptr;
  ILinuxDialog* m_oldDialog = nullptr;
  SilentDialog m_dialog;
  ScopedSwitch<bool> m_abortOnError{g_AbortOnError};
};
