// A builtin called by name with the test's own values (no copies made),
// self also standing as other; the error it raised, or "".
#pragma once

#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"

inline std::string Test_CallBuiltin(const char* name, std::vector<RValue> args, RValue* result,
                                    QZObjectBase* self = nullptr) {
  int index = -1;
  if (!Function_Find(name, &index)) return std::string("no builtin ") + name;
  std::vector<RValue*> pointers;
  for (RValue& a : args) pointers.push_back(&a);
  return Test_ErrorText(
      [&] { Function_CallBuiltin(self, self, result, static_cast<int>(pointers.size()), index, pointers.data()); });
}
