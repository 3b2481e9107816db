// The text of the script exception (a run-time error) a call raised, or ""
// when it raised none: its message, or what the test's own reader makes of
// the exception (the interpreter's tests read the thrown value).
//
//   EXPECT_EQ(Test_ErrorText([&] { CallThatRaises(); }), "what it raised");
#pragma once

#include <string>
#include <utility>

#include "Files/Code/QZVRSException.h"

template <typename Call, typename Text>
std::string Test_ErrorText(Call&& call, Text&& text) {
  try {
    std::forward<Call>(call)();
  } catch (const QZVRSException& e) {
    return std::forward<Text>(text)(e);
  }
  return "";
}

template <typename Call>
std::string Test_ErrorText(Call&& call) {
  return Test_ErrorText(std::forward<Call>(call), [](const QZVRSException& e) { return std::string(e.Message()); });
}
