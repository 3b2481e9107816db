// What a test needs of the machine: a display, an OpenGL 3.3 context, a
// checking tool. On a developer's machine a test without one skips with a
// message; under CI (CI=true) tools/setup.sh installs them all and the test
// script starts a virtual display, so a missing one fails the test instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline bool Test_UnderCI() {
  const char* ci = std::getenv("CI");
  return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// What the display is, for the messages of tests that need one.
inline std::string Test_DisplayNote() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? std::string(" (DISPLAY=") + display + ")"
                             : std::string(" (DISPLAY is unset: run the tests under Xvfb, as tools/test.sh does)");
}

// Skips the test when the condition fails, or fails it under CI; either way
// the test ends here with the message.
#define QZ_SKIP_UNLESS(condition, message)                                               \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      if (Test_UnderCI()) GTEST_FAIL() << "missing under CI (CI=true): " << message;     \
      GTEST_SKIP() << message;                                                           \
    }                                                                                    \
  } while (0)
