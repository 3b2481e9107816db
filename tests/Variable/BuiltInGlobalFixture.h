// A filled built-in variable table over a current room with known state;
// run-time errors are suppressed so that a raised error shows as pending.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Frame/Run_StartState.h"
#include "Files/Run/Run_State.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"

struct BuiltInCaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

class BuiltInGlobalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Init();
    Caption_InitDefaults();
    Common_SetCurrentRoom(&m_room);
    m_previousConsole = Console_SetDebug(&m_console);
  }
  void TearDown() override {
    m_dataVersion2.Set(false);
    m_currentArguments.Set(CodeArgumentList{nullptr, 0, 0, false});
    String_SetTrimmed(&m_room.caption, nullptr);
    Common_SetCurrentRoom(nullptr);
    Caption_Free();
    Error_ResetState();
    GR_TakeCullRectInvalidated();
    Console_SetDebug(m_previousConsole);
    Variable_BuiltIn_Free();
  }

  static int Id(const char* name) {
    int id = Variable_BuiltIn_Find(name);
    EXPECT_GE(id, 0) << name;
    return id;
  }
  // The variable's value; the read's own result in ok.
  static RValue Read(const char* name, int32_t index = ARRAY_INDEX_NONE, bool* ok = nullptr) {
    RValue out = RValue_MakeUnset();
    bool result = Variable_BuiltIn_Get(nullptr, Id(name), index, &out);
    if (ok) *ok = result;
    return out;
  }
  static double ReadReal(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue out = Read(name, index);
    EXPECT_EQ(RValue_Kind(&out), static_cast<uint32_t>(RVK_REAL)) << name;
    return out.real;
  }
  static bool Write(const char* name, RValue value, int32_t index = ARRAY_INDEX_NONE) {
    bool result = Variable_BuiltIn_Set(nullptr, Id(name), index, &value);
    RValue_Release(&value);
    return result;
  }
  static bool WriteReal(const char* name, double value, int32_t index = ARRAY_INDEX_NONE) {
    return Write(name, RValue_MakeReal(value), index);
  }
  static std::string ReadText(const char* name) {
    RValue out = Read(name);
    std::string text = RValue_GetCString(&out) ? RValue_GetCString(&out) : "<not a string>";
    RValue_Release(&out);
    return text;
  }

  // Every test collects its run-time errors.
  CollectedErrors m_errors;
  CRoomDef m_room{};
  BuiltInCaptureConsole m_console;
  tagIConsole* m_previousConsole = nullptr;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<CodeArgumentList> m_currentArguments{g_CurrentArguments};
};
