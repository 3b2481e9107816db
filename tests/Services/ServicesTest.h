// The platform services over a fresh save area: the platform builtins
// registered alone in a fresh table over a live collector, the debug and
// output consoles captured, and calls written as text in the developer
// evaluator's literal language. Each test leaves no file, queue, key or
// recorder state behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Builtins/ToolRunner.h"
#include "Common/Requires.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Function/Kivo_Functions.h"
#include "Files/IO/IO_Recorder.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/OS/OS_AchievementCache.h"
#include "Files/OS/OS_Services.h"
#include "GC/GCTestFixture.h"
#include "Linux/Linux_Paths.h"

// Keeps what one console is given while it lives.
class TextCapture : public tagIConsole {
 public:
  explicit TextCapture(tagIConsole* (*swap)(tagIConsole*)) : m_swap(swap), m_saved(swap(this)) {}
  ~TextCapture() override { m_swap(m_saved); }
  void Write(const char* text) override { m_text += text; }
  std::string Take() {
    std::string text;
    text.swap(m_text);
    return text;
  }

 private:
  std::string m_text;
  tagIConsole* (*m_swap)(tagIConsole*);
  tagIConsole* m_saved;
};

class ServicesTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    char folder[] = "/tmp/qz_services_testXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    SetSavePrePend((m_folder + "/").c_str());
    Function_Free();
    InitKivoFunctions();
    IO_CreateVirtualKeys();
  }
  void TearDown() override {
    Function_Free();
    AchievementCache_Free();
    PlatformServices_Reset();
    IO_FreeVirtualKeys();
    IO_ResetRecorder();
    SetSavePrePend("");
    [[maybe_unused]] int ignored = std::system(("rm -rf '" + m_folder + "'").c_str());
    GCTest::TearDown();
  }

 public:
  // The result's value text, or "error: <message>".
  static std::string Text(const std::string& call) {
    ScopedRValue result;
    std::string error;
    if (!Debug_Evaluate(call, result.value(), &error)) return "error: " + error;
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), result.value());
    return text.text();
  }

  std::string Path(const std::string& name) const { return m_folder + "/" + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::ifstream(Path(name)).good(); }

  // python3 running the program with the save area as its working folder;
  // its standard output.
  std::string Python(const std::string& program) const {
    WriteFile("program.py", program);
    std::string out = tool_test::RunTool("cd '" + m_folder + "' && python3 program.py");
    std::remove(Path("program.py").c_str());
    return out;
  }

  TextCapture m_debug{Console_SetDebug};
  TextCapture m_output{Console_SetOutput};
  std::string m_folder;
};
