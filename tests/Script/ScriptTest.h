// A collector set up as the loader leaves it, and the link record filled
// from this binary's listing.
#pragma once

#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Script/Table/Script_Main.h"
#include "GC/GCTestFixture.h"
#include "Script/GameDataBuilder.h"
#include "Script/ScriptFixtureCode.h"

// Gives the script tests a console that collects its output as text and a fixture that sets up and
// clears the runner's state. SetUp installs the console and takes the link record; a test then
// fills m_data and calls Load, and TearDown frees the game and its listing.
struct CaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

class ScriptTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    m_previousConsole = Console_SetDebug(&m_console);
    // Starting from zero lets tests compare the call count with absolute numbers.
    g_ScriptCall = {};
    Runner_TakeLinkRecord();
  }

  void TearDown() override {
    RunnerFreeGame();
    Code_Listing_Free();
    Code_SetChunk(nullptr);
    m_compiledCodeFlag.Set(true);
    m_codeExecutionDisabled.Set(false);
    // m_console dies with the fixture, so the debug console must stop pointing at it first.
    Console_SetDebug(m_previousConsole);
    GCTest::TearDown();
  }

  static uint32_t CodeIndex(const char* name) { return static_cast<uint32_t>(Code_Listing_Find(name)); }

  // Loads the builder's scripts into the table.
  bool Load() { return Script_Load(m_data.Scpt().data(), m_data.Scpt().size(), m_data.Image(), m_data.Size()); }

  CaptureConsole m_console;
  tagIConsole* m_previousConsole = nullptr;
  GameDataBuilder m_data;
  ScopedSwitch<bool> m_compiledCodeFlag{g_CompiledCodeFlag};
  ScopedSwitch<bool> m_codeExecutionDisabled{g_CodeExecutionDisabled};
};
