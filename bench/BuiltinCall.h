// A builtin called as compiled code calls it: found by name in the builtin
// table once, then called by index with an array of pointers to its
// arguments, which the benchmark rewrites between calls.
#pragma once

#include <utility>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"

class CBuiltinCall {
 public:
  CBuiltinCall(const char* name, std::vector<RValue> args) : m_args(std::move(args)) {
    if (!Function_Find(name, &m_index)) m_index = -1;
    for (RValue& a : m_args) m_pointers.push_back(&a);
  }
  ~CBuiltinCall() {
    for (RValue& a : m_args) RValue_Release(&a);
    RValue_Release(&m_result);
  }
  CBuiltinCall(const CBuiltinCall&) = delete;
  CBuiltinCall& operator=(const CBuiltinCall&) = delete;

  bool Found() const { return m_index >= 0; }
  RValue& Arg(int i) { return m_args[static_cast<size_t>(i)]; }
  const RValue& Result() const { return m_result; }
  void Call() {
    Function_CallBuiltin(nullptr, nullptr, &m_result, static_cast<int>(m_pointers.size()), m_index,
                         m_pointers.data());
  }

 private:
  std::vector<RValue> m_args;
  std::vector<RValue*> m_pointers;
  RValue m_result = RValue_MakeReal(0);
  int m_index = -1;
};
