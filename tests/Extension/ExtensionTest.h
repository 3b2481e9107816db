// The extension tests' world: a fresh game folder (the read location) and a
// separate save area under one temporary folder, the test library copied
// into the game folder, the builtins of native libraries and maps
// registered, the debug console captured. Every library is freed after
// each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/CaptureConsole.h"
#include "Common/EvalCalls.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Extension/Extension_Library.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_Misc.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "GC/GCTestFixture.h"
#include "Linux/Linux_Paths.h"

class ExtensionTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    char folder[] = "/tmp/qz_extension_testXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    m_game = m_root + "/game";
    m_save = m_root + "/save";
    std::filesystem::create_directories(m_game);
    std::filesystem::create_directories(m_save);
    File_SetReadFolder(m_game.c_str());
    SetSavePrePend((m_save + "/").c_str());
    CopyLibrary(m_game + "/libqzext_test.so");
    m_savedDebug = Console_SetDebug(&m_debug);
    Function_Free();
    InitMiscFunctions();
    InitDSFunctions();
  }

  void TearDown() override {
    DLL_FreeAll();
    m_commandLineExtensionCallsOff.Set(false);
    Function_Free();
    DS_FreeAll();
    Console_SetDebug(m_savedDebug);
    File_SetReadFolder(nullptr);
    SetSavePrePend("");
    unsetenv("QZEXT_MARKER");
    std::filesystem::remove_all(m_root);
    GCTest::TearDown();
  }

  static void CopyLibrary(const std::string& to) {
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    std::filesystem::copy_file(QZEXT_TEST_LIBRARY, to, std::filesystem::copy_options::overwrite_existing);
  }

  // Defines a function of the test library beside the game.
  static int Define(const char* entry, int argumentCount = 0, const int* textFlags = nullptr, bool text = false) {
    return DLL_Define("qzext_test.dll", entry, 0, argumentCount, textFlags, text);
  }

  std::string TakeDebug() {
    std::string text;
    text.swap(m_debug.text);
    return text;
  }

  std::string m_root, m_game, m_save;
  CaptureConsole m_debug;
  tagIConsole* m_savedDebug = nullptr;
  ScopedSwitch<decltype(g_CommandLine.extensionCallsOff)> m_commandLineExtensionCallsOff{g_CommandLine.extensionCallsOff};
};
