// The debug console captured; a run-time error's message caught.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Code/Code_ErrorReport.h"

// Puts a console that collects its text in place of the debug console for the length of a test, so
// a test can compare what was printed; TearDown resets the error state before restoring the former
// console.
struct ImageCaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = Console_SetDebug(&m_console); }
  void TearDown() override {
    Error_ResetState();
    Console_SetDebug(m_previous);
  }

  ImageCaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
};
