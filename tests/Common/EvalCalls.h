// Builtin calls written as text (the developer evaluator's literal
// language) against the builtin table the test registered.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Debug_Eval.h"

// The result's value text, or "error: <message>".
inline std::string Eval_Text(const std::string& call) {
  ScopedRValue result;
  std::string error;
  if (!Debug_Evaluate(call, result.value(), &error)) return "error: " + error;
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), result.value());
  return text.text();
}

// A real result (a failure, and -12345.678, when the call fails or the
// result is not a number).
inline double Eval_Real(const std::string& call) {
  ScopedRValue result;
  std::string error;
  if (!Debug_Evaluate(call, result.value(), &error)) {
    ADD_FAILURE() << call << ": " << error;
    return -12345.678;
  }
  const uint32_t kind = RValue_Kind(result.value());
  if (kind != RVK_REAL && kind != RVK_BOOL) {
    ADD_FAILURE() << call << ": kind " << kind;
    return -12345.678;
  }
  return result->real;
}

// The result's kind name (typeof's text).
inline std::string Eval_Kind(const std::string& call) {
  ScopedRValue result;
  std::string error;
  if (!Debug_Evaluate(call, result.value(), &error)) return "error: " + error;
  return RValue_KindName(result.value());
}

// The message the call raised, "" for none.
inline std::string Eval_Error(const std::string& call) {
  ScopedRValue result;
  std::string error;
  return Debug_Evaluate(call, result.value(), &error) ? "" : error;
}
