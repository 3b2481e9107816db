// Instruction handlers called one at a time, as the thread loop calls them,
// on a thread whose scope the test fills: its operand stack, locals and
// arguments. The real dispatch table throughout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

class HandlerTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    m_source = vrs_source::Make("main", "");
    m_actions = std::make_unique<CActionList>();
    NewThread(CTessValue::NewArray(), 4);
  }
  void TearDown() override {
    m_thread.reset();
    m_actions.reset();
    TessletTest::TearDown();
  }

 public:
  // A fresh thread over the test's empty list with these arguments and
  // locals slots, all 0.
  void NewThread(CTessValue args, int32_t locals) {
    m_thread = std::make_shared<vrs_thread>(nullptr, m_actions.get(), std::move(args), CTessValue::NewArray(locals));
  }
  vrs_pos* At(int row, int col = 1) { return vrs_pos::Make(m_source, row, col); }
  vrs_thread_scope& Scope() { return *m_thread->h_scope; }
  vrs_stack& Stack() { return Scope().h_stack; }

  // Runs the instruction's handler from the dispatch table.
  CEnumValue* Run(const CEnumRef& action) {
    return Tess().vm_v2_vrs_thread_v2_handlers[static_cast<size_t>(action->Index())](m_thread.get(), action.get());
  }
  // Pushes the values in order (the last on top).
  void Push(std::initializer_list<CTessValue> values) {
    for (const CTessValue& v : values) vrs_stack_push(Stack(), v.Get());
  }
  // The stack's values bottom first, as messages print them ("1", "\"a\"", "[ 1,2 ]").
  std::string Values() {
    std::string out;
    for (int32_t i = 1; i <= Stack().Depth(); ++i) out += (i > 1 ? " " : "") + vrs_value_print(Stack().At(i));
    return out;
  }
  // The kinds of the stack's values, bottom first ("real int64 bool").
  std::string Kinds() {
    std::string out;
    for (int32_t i = 1; i <= Stack().Depth(); ++i) out += (i > 1 ? " " : "") + KindName(Stack().At(i));
    return out;
  }
  static std::string KindName(const RValue& v) {
    switch (RValue_Kind(&v)) {
      case RVK_REAL: return "real";
      case RVK_INT32: return "int32";
      case RVK_INT64: return "int64";
      case RVK_BOOL: return "bool";
      case RVK_STRING: return "string";
      case RVK_ARRAY: return "array";
      case RVK_UNDEFINED: return "undefined";
      case RVK_OBJECT: return "object";
      default: return "other";
    }
  }
  // The recorded error's message: its first line without "[error] ".
  std::string Error() const {
    const std::string& text = m_thread->h_error_text;
    std::string line = text.substr(0, text.find('\n'));
    return line.rfind("[error] ", 0) == 0 ? line.substr(8) : line;
  }
  bool IsOk(CEnumValue* result) const { return result == Tess().vrs_thread_proc_result_ok.get(); }
  bool IsError(CEnumValue* result) const { return result == Tess().vrs_thread_proc_result_error.get(); }
  bool IsJump(CEnumValue* result) const { return result == Tess().vrs_thread_proc_result_sync_pos.get(); }
  RValue& Local(int32_t i) { return Scope().h_locals.Get().arr->m_items[i]; }
  static CTessValue Real(double d) { return CTessValue::Real(d); }
  static CTessValue Int64(int64_t i) { return CTessValue::Int64(i); }

  vrs_source* m_source = nullptr;
  std::unique_ptr<CActionList> m_actions;
  vrs_thread_ref m_thread;
};
