// The fixture game loaded the way the runner loads a game: the link record
// from the listing, the game data's chunks, the binding, the preparation.
// Each test ends with the shutdown sequence, which must leave nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/CaptureConsole.h"
#include "Common/TestCollector.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Link/LinkFixtureGame.h"

// The function index of script 0.
inline constexpr int kScriptBase = FUNCTION_INDEX_SCRIPT_BASE;

// Ends a test's game the way shutdown does and checks the collector is empty.
inline void LinkTest_Shutdown() {
  GR_State_ResetStack();  // the level the preparation pushed
  Audio_Shutdown();       // the preparation opened the sound device
  RunnerFreeGame();
  Code_Listing_Free();
  Function_Free();
  Variable_BuiltIn_Free();
  Code_Variable_FreeAll();
  TestCollector_Shutdown();
  EXPECT_EQ(GC_GetRegisteredCount(), 0);
  EXPECT_EQ(g_CallStackHead, nullptr);
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GC_GetRegisteredCount(), 0) << "a previous test left objects behind";
    m_previousConsole = Console_SetDebug(&m_console);
    Console_SetTrace(&m_console);  // the loader's steps are announced there
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    LinkFixture_RegisterBuiltins();
    Variable_BuiltIn_Add("y", nullptr, nullptr);
    Variable_BuiltIn_Add("x", nullptr, nullptr);
    Runner_TakeLinkRecord();
    LinkFixture_BuildGameData(&m_data);
    std::vector<uint8_t>& file = m_data.File();
    ASSERT_TRUE(ProcessChunks(file.data(), file.size()));
    ASSERT_TRUE(PrepareGame());
  }

  void TearDown() override {
    LinkTest_Shutdown();
    Console_SetDebug(m_previousConsole);
    Console_SetTrace(nullptr);
  }

  static const VariableNameRecord* Variable(const char* name) {
    for (VariableNameRecord** r = g_CompiledCodeInfo->variableNames; *r; ++r)
      if (std::strcmp((*r)->name, name) == 0) return *r;
    return nullptr;
  }

  static const FunctionNameRecord* Function(const char* name) {
    for (FunctionNameRecord** r = g_CompiledCodeInfo->functionNames; *r; ++r)
      if (std::strcmp((*r)->name, name) == 0) return *r;
    return nullptr;
  }

  static const CompiledCodeEntry* Entry(const char* name) { return Code_Link_GetEntry(Code_Listing_Find(name)); }

  static QZObjectBase* NewStruct() {
    return QZObjectBase::Alloc(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET, OBJECT_KIND_STRUCT, false);
  }

  CaptureConsole m_console;
  tagIConsole* m_previousConsole = nullptr;
  GameDataBuilder m_data;
};
