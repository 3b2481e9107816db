// Shared by the argument-reader tests: one way to call any reader, and the
// builtin that their messages name.
#pragma once

#include <cstdint>
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"

namespace values_test {

enum Reader { BOOL, FLOAT, REAL, INT32, UINT32, INT64, POINTER, NUMBER_OR_POINTER };

// Reads argument i with the reader; the answer as a double.
inline double Read(Reader r, const RValue* args, int i) {
  switch (r) {
    case BOOL:
      return Arg_GetBool(args, i);
    case FLOAT:
      return Arg_GetFloat(args, i);
    case REAL:
      return Arg_GetReal(args, i);
    case INT32:
      return Arg_GetInt32(args, i);
    case UINT32:
      return Arg_GetUInt32(args, i);
    case INT64:
      return double(Arg_GetInt64(args, i));
    case POINTER:
      return double(reinterpret_cast<intptr_t>(Arg_GetPointer(args, i)));
    default:
      return double(Arg_GetNumberOrPointer(args, i));
  }
}

// Makes a builtin of that name current while this lives; rewinds the
// argument text pool at the end.
class CurrentBuiltinScope {
 public:
  explicit CurrentBuiltinScope(const char* name) : m_saved(g_CurrentBuiltin) {
    std::strncpy(m_record.name, name, sizeof m_record.name - 1);
    m_currentBuiltin.Set(&m_record);
  }
  ~CurrentBuiltinScope() {
    m_currentBuiltin.Set(m_saved);
    ArgString_ResetPool();
  }
  CurrentBuiltinScope(const CurrentBuiltinScope&) = delete;
  CurrentBuiltinScope& operator=(const CurrentBuiltinScope&) = delete;

 private:
  BuiltinFunctionRecord m_record{};
  const BuiltinFunctionRecord* m_saved;
  ScopedSwitch<const BuiltinFunctionRecord*> m_currentBuiltin{g_CurrentBuiltin};
};

}  // namespace values_test
