// An empty constant table with the start-up flags clear, the message text
// captured, and everything (scripts too) put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Main.h"

struct ConstantCapture : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

class ConstantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Constant_Free();
    m_dataVersion2.Set(false);
    m_steamEnabled.Set(false);
    m_previousConsole = Console_SetDebug(&m_console);
  }

  void TearDown() override {
    Code_Constant_Free();
    Option_FreeConstantNames();
    Code_Constant_SetAssetLookup(nullptr);
    Script_Free();
    m_dataVersion2.Set(false);
    m_steamEnabled.Set(false);
    Console_SetDebug(m_previousConsole);
  }

  // The real stored under the latest entry of that name (any case); NaN when absent.
  static double FindReal(const char* name) {
    const RValue* v = Code_Constant_Find(name);
    return v && RValue_Kind(v) == RVK_REAL ? v->real : __builtin_nan("");
  }

  ConstantCapture m_console;
  tagIConsole* m_previousConsole = nullptr;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<bool> m_steamEnabled{g_SteamEnabled};
};
