// Threads over hand-built instruction lists: the real handler table with a
// few fixture handlers bound by kind name for the kinds whose own handlers
// are not the subject (literals, locals, return, try/catch, throw, wait,
// fork, with-loops), so the loop and the call handlers run alone; cstring
// stands for an instruction that fails (the table's default entry).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/vm/Vm_ProcResult.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_Thread.h"
#include "extensions/interpreter/vm/Vm_WithScope.h"

namespace thread_fixture {
inline vrs_thread_scope& Scope(vrs_thread* t) { return *t->h_scope; }
inline CEnumValue* Ok() { return Tess().vrs_thread_proc_result_ok.get(); }
inline int32_t Int(const RValue& v) { return static_cast<int32_t>(v.real); }
inline RValue* Slot(const CTessValue& array, int32_t i) { return &array.Get().arr->m_items[i]; }

// number(f): pushes f.
inline CEnumValue* Number(vrs_thread* t, CEnumValue* a) {
  vrs_stack_push(Scope(t).h_stack, a->ValueAt(1));
  return Ok();
}
inline CEnumValue* Discard(vrs_thread* t, CEnumValue*) {
  vrs_stack_discard(Scope(t).h_stack);
  return Ok();
}
// local(i) / local_set(i): the local slot to and from the stack.
inline CEnumValue* Local(vrs_thread* t, CEnumValue* a) {
  vrs_stack_push(Scope(t).h_stack, *Slot(Scope(t).h_locals, Int(a->ValueAt(1))));
  return Ok();
}
inline CEnumValue* LocalSet(vrs_thread* t, CEnumValue* a) {
  CTessValue v = vrs_stack_pop(Scope(t).h_stack);
  RValue_Assign(Slot(Scope(t).h_locals, Int(a->ValueAt(1))), v.Ptr());
  return Ok();
}
inline CEnumValue* Return(vrs_thread* t, CEnumValue*) {
  Scope(t).h_offset = double(Scope(t).h_actions->size());
  return Tess().vrs_thread_proc_result_sync_pos.get();
}
inline CEnumValue* Result(vrs_thread* t, CEnumValue*) {
  vrs_stack_push(Scope(t).h_stack, t->h_result.Get());
  return Ok();
}
inline CEnumValue* Try(vrs_thread* t, CEnumValue* a) {
  Scope(t).h_xhdl = vrs_link_make(CTessValue(a->ValueAt(1)), Scope(t).h_xhdl);
  return Ok();
}
// catch(v): the error text into local v.
inline CEnumValue* Catch(vrs_thread* t, CEnumValue* a) {
  Scope(t).h_xhdl = Scope(t).h_xhdl->h_next;
  CTessValue text = CTessValue::String(t->h_error_text);
  RValue_Assign(Slot(Scope(t).h_locals, Int(a->ValueAt(1))), text.Ptr());
  t->h_error_text.clear();
  return Ok();
}
inline CEnumValue* Throw(vrs_thread* t, CEnumValue* a) {
  CTessValue v = vrs_stack_pop(Scope(t).h_stack);
  return t->h_proc_error2(v.Get(), a);
}
inline CEnumValue* Wait(vrs_thread* t, CEnumValue*) {
  CTessValue v = vrs_stack_pop(Scope(t).h_stack);
  t->h_status = Tess().vrs_thread_status_waiting;
  t->h_wait_time = RValue_Kind(v.Ptr()) == RVK_REAL ? v : CTessValue::Real(0);
  Scope(t).h_program->h_wait_list.push_back(t->shared_from_this());
  return Tess().vrs_thread_proc_result_error.get();
}
// fork(out): the forked thread runs to its stop at once; it sees 1, the
// forking thread 0.
inline CEnumValue* Fork(vrs_thread* t, CEnumValue* a) {
  const bool out = Tess_Truth(a->ValueAt(1));
  if (out) vrs_stack_push(Scope(t).h_stack, RValue_MakeReal(1));
  vrs_thread_ref forked = t->h_fork();
  forked->h_exec();
  if (out) {
    vrs_stack_discard(Scope(t).h_stack);
    vrs_stack_push(Scope(t).h_stack, RValue_MakeReal(0));
  }
  return Tess().vrs_thread_proc_result_sync_pos.get();
}
// jump_unless(p): pops; jumps to p when it is false.
inline CEnumValue* JumpUnless(vrs_thread* t, CEnumValue* a) {
  CTessValue v = vrs_stack_pop(Scope(t).h_stack);
  if (!Tess_Truth(v.Get())) Scope(t).h_offset = a->ValueAt(1).real;
  return Tess().vrs_thread_proc_result_sync_pos.get();
}
// arg_const(i): pushes argument i.
inline CEnumValue* ArgConst(vrs_thread* t, CEnumValue* a) {
  vrs_stack_push(Scope(t).h_stack, CArgList(Scope(t).h_args.Get())[Int(a->ValueAt(1))]);
  return Ok();
}
// with_pre: enters a with-loop over a pooled list of ten entries.
inline CEnumValue* WithPre(vrs_thread* t, CEnumValue*) {
  auto data = std::make_shared<vrs_with_data>();
  data->items = vm__vrs_with_data_vrs_with_data_impl__alloc(10);
  data->length = 10;
  Scope(t).h_with = std::make_shared<vrs_with_scope>(data, Scope(t).h_with);
  return Ok();
}
// env(f): an engine accessor whose index check raises the text f.
inline CEnumValue* Raise(vrs_thread*, CEnumValue* a) { vrs_thread_error(CTessValue(a->ValueAt(1)).Text()); }
// alarm: records an error but answers ok.
inline CEnumValue* RecordOnly(vrs_thread* t, CEnumValue* a) {
  t->h_proc_error("recorded", a);
  return Ok();
}
// alarm_set: answers an error result that is not the start-up's value.
inline CEnumRef& FreshValue() {
  static CEnumRef fresh;
  return fresh;
}
inline CEnumValue* FreshError(vrs_thread*, CEnumValue*) {
  FreshValue() = mc_vrs_thread_proc_result(VRS_PROC_RESULT_ERROR);
  return FreshValue().get();
}
}  // namespace thread_fixture

class ThreadTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    using namespace thread_fixture;
    std::vector<CActionHandler> table = Tess().vm_v2_vrs_thread_v2_handlers;
    lyre_ds_string_map<double> kinds;
    std::vector<std::string> names = vrs_std_Kind_getEnumConstructNames(Tess().mt_vrs_action);
    for (size_t i = 0; i < names.size(); ++i) kinds.Set(names[i], double(i));
    const std::pair<const char*, CActionHandler> fixtures[] = {
        {"number", Number}, {"discard", Discard}, {"local", Local},     {"local_set", LocalSet},
        {"return", Return}, {"result", Result},   {"try", Try},         {"catch", Catch},
        {"throw", Throw},   {"wait", Wait},       {"fork", Fork},       {"with_pre", WithPre},
        {"env", Raise},     {"alarm", RecordOnly}, {"alarm_set", FreshError}, {"jump_unless", JumpUnless}, {"arg_const", ArgConst},
        {"cstring", vm_v2_vrs_thread_v2_on_unknown}};
    for (const auto& [name, handler] : fixtures) vm_v2_vrs_thread_v2_handlers_init_set(table, kinds, name, handler);
    Tess().vm_v2_vrs_thread_v2_handlers = table;
    m_source = vrs_source::Make("main", "");
  }
  void TearDown() override {
    m_lists.clear();
    thread_fixture::FreshValue() = nullptr;
    TessletTest::TearDown();
  }

 public:
  vrs_pos* At(int row, int col = 1) { return vrs_pos::Make(m_source, row, col); }
  // A list kept for the test's length.
  CActionList* List(std::vector<CEnumRef> actions) {
    m_lists.push_back(std::make_unique<CActionList>(std::move(actions)));
    return m_lists.back().get();
  }
  // A thread over the list with locals slots and no arguments.
  vrs_thread_ref Thread(const CActionList* actions, vrs_program* program = nullptr, int32_t locals = 4) {
    return std::make_shared<vrs_thread>(program, actions, CTessValue::NewArray(), CTessValue::NewArray(locals));
  }
  static CEnumRef Num(vrs_pos* at, double d) { return vrs_action_number(at, CTessValue::Real(d)); }
  static CTessValue Real(double d) { return CTessValue::Real(d); }
  static bool Is(const CTessValue& status, const CTessValue& which) { return vrs_thread_status_is(status, which); }
  // A script of the program with a hand-built list, registered by name.
  vrs_script* Script(vrs_program& program, const char* name, std::vector<CEnumRef> actions, int args = 0,
                     int locals = 0) {
    vrs_script* script = vrs_script::Make(m_source, name, At(1));
    script->h_actions = std::make_unique<CActionList>(std::move(actions));
    script->h_arguments = args;
    script->h_locals = locals;
    program.h_script_array.push_back(script);
    program.h_script_map.Set(name, script);
    return script;
  }

  vrs_source* m_source = nullptr;
  std::vector<std::unique_ptr<CActionList>> m_lists;
};
