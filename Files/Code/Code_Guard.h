// The thin layer compiled script code is written on. A compiled function
// opens a CCompiledFrame first, keeps its locals in CLocal, calls builtins
// through CBuiltinRef and runs with-statements with CWith; every exit,
// an exception included, releases the locals, ends the with-statements and
// unlinks the frame:
//
//   RValue* vrs_Script_scr_hurt(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
//                               RValue** args) {
//     CCompiledFrame frame("vrs_Script_scr_hurt", self, other, result, argc, args);
//     static CBuiltinRef show_debug_message("show_debug_message");
//     CLocal text;
//     frame.Line(2);
//     text = frame.Arg(0);
//     for (CWith with(frame, frame.Arg(1)); with.Pass();) show_debug_message(frame, frame.Result(), text);
//     return frame.Return(text);
//   }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Files/Code/Array.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_With.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"

// The entry and exit conventions of one compiled function: the array owner
// stamp becomes self, the call-stack record is linked in and the result
// starts undefined; leaving the scope unlinks the record.
class CCompiledFrame {
 public:
  // A script, method, getter or setter. The caller has released the result.
  CCompiledFrame(const char* name, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)
      : m_record{g_CallStackHead, name, -1},
        m_self(self),
        m_other(other),
        m_result(result),
        m_argc(argc),
        m_args(args) {
    g_ArrayOwner = reinterpret_cast<intptr_t>(self);
    g_CallStackHead = &m_record;
    result->bits = 0;
    result->flags = 0;
    result->kind = RVK_UNDEFINED;
  }
  // An object event: no result, no arguments.
  CCompiledFrame(const char* name, QZObjectBase* self, QZObjectBase* other)
      : m_record{g_CallStackHead, name, -1}, m_self(self), m_other(other) {
    g_ArrayOwner = reinterpret_cast<intptr_t>(self);
    g_CallStackHead = &m_record;
  }
  ~CCompiledFrame() { g_CallStackHead = m_record.previous; }
  CCompiledFrame(const CCompiledFrame&) = delete;
  CCompiledFrame& operator=(const CCompiledFrame&) = delete;

  // The source line of the statement about to run, for error reports.
  void Line(int32_t line) { m_record.line = line; }

  // With-statements change these for their passes.
  QZObjectBase*& Self() { return m_self; }
  QZObjectBase*& Other() { return m_other; }

  int ArgCount() const { return m_argc; }
  // Argument i, or the undefined value when the caller passed fewer.
  const RValue& Arg(int i) const { return i >= 0 && i < m_argc ? *m_args[i] : g_UndefinedValue; }

  RValue& Result() { return *m_result; }
  // result := a copy of the value; answers the result, for `return`.
  RValue* Return(const RValue& value) { return RValue_Assign(m_result, &value); }
  RValue* Return() { return m_result; }

 private:
  CallStackRecord m_record;
  QZObjectBase* m_self;
  QZObjectBase* m_other;
  RValue* m_result = nullptr;
  int m_argc = 0;
  RValue** m_args = nullptr;
};

// A local variable: starts unset, released when its scope is left.
class CLocal {
 public:
  CLocal() : m_value(RValue_MakeUnset()) {}
  CLocal(const CLocal& other) { RValue_CopyConstruct(&m_value, &other.m_value); }
  ~CLocal() { RValue_Release(&m_value); }

  CLocal& operator=(const CLocal& other) { return *this = other.m_value; }
  CLocal& operator=(const RValue& value) {
    RValue_Assign(&m_value, &value);
    return *this;
  }
  CLocal& operator=(double number) {
    RValue_SetReal(&m_value, number);
    return *this;
  }
  // Script number literals are reals, whole ones included.
  CLocal& operator=(int number) { return *this = static_cast<double>(number); }
  CLocal& operator=(const char* text) {
    RValue_SetString(&m_value, text);
    return *this;
  }

  RValue* get() { return &m_value; }
  const RValue* get() const { return &m_value; }
  RValue* operator->() { return &m_value; }
  operator RValue&() { return m_value; }
  operator const RValue&() const { return m_value; }

 private:
  RValue m_value;
};

// A local holding a real, a boolean, a copy of a text or an object.
inline CLocal Guard_LocalReal(double number) {
  CLocal value;
  value = number;
  return value;
}
inline CLocal Guard_LocalBool(bool flag) {
  CLocal value;
  RValue_SetBool(value.get(), flag);
  return value;
}
inline CLocal Guard_LocalString(std::string_view text) {
  CLocal value;
  RValue_SetString(value.get(), std::string(text).c_str());
  return value;
}
inline CLocal Guard_LocalObject(QZObjectBase* object) {
  CLocal value;
  RValue_SetObject(value.get(), object);
  return value;
}

// Builtins never write through their argument pointers (they are handed
// copies), so the pointers may name constant values.
inline RValue* Guard_ArgPointer(const RValue& value) { return const_cast<RValue*>(&value); }
inline RValue* Guard_ArgPointer(const RValue* value) { return const_cast<RValue*>(value); }

// The first builtin of that name in the table, or -1.
int BuiltinRef_Resolve(const char* name);

// A builtin named in compiled code, looked up in the builtin table on its
// first call (after start-up has registered the builtins) and by index
// afterwards. A name that no builtin has raises the invalid-function error.
class CBuiltinRef {
 public:
  explicit constexpr CBuiltinRef(const char* name) : m_name(name) {}
  const char* Name() const { return m_name; }

  // -1 while no builtin has the name. The table's generation tells a
  // rebuilt table (a restart registers it again, perhaps in another order);
  // the range check covers a table cut back without re-registering.
  int Index() {
    if (m_generation != g_BuiltinFunctionsGeneration || m_index >= g_BuiltinFunctions.count) {
      m_index = BuiltinRef_Resolve(m_name);
      m_generation = g_BuiltinFunctionsGeneration;
    }
    return m_index;
  }

  RValue* Call(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
    return Function_CallBuiltin(self, other, result, argc, Index(), args);
  }

  // name(values...) with the frame's self and other, into result.
  template <typename... Values>
  RValue& operator()(CCompiledFrame& frame, RValue& result, const Values&... values) {
    RValue* args[sizeof...(Values) + 1] = {Guard_ArgPointer(values)..., nullptr};
    Call(frame.Self(), frame.Other(), &result, static_cast<int>(sizeof...(Values)), args);
    return result;
  }

 private:
  const char* m_name;
  int m_index = -1;
  uint64_t m_generation = 0;  // never the table's
};

// One with-statement over the frame's self and other; leaving the loop by
// any path ends the statement and restores them:
//   for (CWith with(frame, target); with.Pass();) { ... }
class CWith {
 public:
  CWith(CCompiledFrame& frame, const RValue& target) : m_self(frame.Self()), m_other(frame.Other()) {
    m_passes = With_Begin(&m_iterator, &m_self, &m_other, &target);
  }
  CWith(CCompiledFrame& frame, int objectIndex) : m_self(frame.Self()), m_other(frame.Other()) {
    m_passes = With_BeginObject(&m_iterator, &m_self, &m_other, objectIndex);
  }
  ~CWith() { With_End(&m_iterator, &m_self, &m_other); }
  CWith(const CWith&) = delete;
  CWith& operator=(const CWith&) = delete;

  // True before each pass: the first one, then each further instance.
  bool Pass() {
    if (m_first) {
      m_first = false;
      return m_passes > 0;
    }
    return With_Next(&m_iterator, &m_self);
  }
  int Passes() const { return m_passes; }

 private:
  WithIterator m_iterator;
  QZObjectBase*& m_self;
  QZObjectBase*& m_other;
  int m_passes = 0;
  bool m_first = true;
};
