// The asset builtins as scripts call them: on files the writer makes, read
// by the real loader (whose pre-scan registers every builtin family), and on
// the recording device with sprites of their own for the builtins that page
// textures, save frames and change nine-slice settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Function/Function_Resource.h"

// A value for a builtin's arguments: a number, a string or a value given.
struct Arg {
  Arg(double number) : value(RValue_MakeReal(number)) {}  // NOLINT: numbers read as arguments
  Arg(int number) : value(RValue_MakeReal(number)) {}     // NOLINT
  Arg(const char* text) : value(RValue_MakeUnset()) { RValue_SetString(&value, text); }  // NOLINT
  explicit Arg(const RValue& v) : value(RValue_MakeUnset()) { RValue_CopyConstruct(&value, &v); }
  RValue value;
};

// The builtin's result as its value text, or "error: <message>"; the
// arguments are released after the call.
inline std::string Resource_Call(const char* name, std::vector<Arg> args, QZObjectBase* self = nullptr) {
  std::vector<RValue> values;
  for (Arg& a : args) values.push_back(a.value);
  ScopedRValue result;
  const std::string error = Test_CallBuiltin(name, values, result.value(), self);
  for (Arg& a : args) RValue_Release(&a.value);
  if (!error.empty()) return "error: " + error;
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), result.value());
  return text.text();
}

// The result with run-time errors collected, not raised: its text, and
// whether an error was reported on the way.
struct CollectedCall {
  std::string text;
  bool reported;
};
inline CollectedCall Resource_CallCollecting(const char* name, std::vector<Arg> args) {
  RuntimeError_Reset();
  const CollectedErrors errors;
  const std::string text = Resource_Call(name, std::move(args));
  return {text, errors.Raised()};
}

// An array argument of the values (the caller releases it with the call).
inline Arg Resource_Array(std::vector<Arg> items) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, static_cast<int32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) *Array_GetItem(array, static_cast<int32_t>(i)) = items[i].value;
  RValue v = RValue_MakeUnset();
  RValue_SetArray(&v, array);
  Arg arg(v);
  RValue_Release(&v);
  return arg;
}

// An object value argument.
inline Arg Resource_Object(QZObjectBase* object) {
  RValue v = RValue_MakeUnset();
  RValue_SetObject(&v, object);
  Arg arg(v);
  RValue_Release(&v);
  return arg;
}
