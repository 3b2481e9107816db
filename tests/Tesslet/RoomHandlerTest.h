// Instruction handlers on instances in a room: called one at a time on a
// thread's scope (operands pushed by the test, the handler of the kind run
// through the dispatch table, the stack and the thread's error read back)
// or run in lists on a thread's loop. The kinds that only move values for
// the handlers under test (number, locals, jumps, self) run as fixture
// handlers, and const(v) records the current self and other with v. The
// room is an instance source of the test's own, with objects named in the
// object table, the built-in variables and the object builtins registered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Files/Function/Function_Resource.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Runtime/RuntimeTestUtil.h"
#include "Tesslet/TessletTest.h"
#include "Tesslet/ThreadTest.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace handler_fixture {
// The stand-ins the thread tests run with too.
using thread_fixture::Discard;
using thread_fixture::Local;
using thread_fixture::LocalSet;
using thread_fixture::Number;
using thread_fixture::Ok;
using thread_fixture::Scope;
inline CEnumValue* SyncPos() { return Tess().vrs_thread_proc_result_sync_pos.get(); }
// What const(v) saw: "v: self/other", instances by id.
inline std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}
inline std::string Who(const RValue& v) {
  if (RValue_Kind(&v) == RVK_OBJECT && v.obj && v.obj->m_objectKind == OBJECT_KIND_INSTANCE)
    return std::to_string(static_cast<CInstance*>(v.obj)->id);
  if (RValue_Kind(&v) == RVK_OBJECT) return "struct";
  return vrs_std_Core_stringify(v);
}
inline CEnumValue* Jump(vrs_thread* t, CEnumValue* a) {
  Scope(t).h_offset = a->ValueAt(1).real;
  return SyncPos();
}
inline CEnumValue* Self(vrs_thread* t, CEnumValue*) {
  vrs_stack_push(Scope(t).h_stack, Scope(t).h_inst.Peek());
  return Ok();
}
inline CEnumValue* Record(vrs_thread* t, CEnumValue* a) {
  const vrs_stack& inst = Scope(t).h_inst;
  Seen().push_back(vrs_std_Core_stringify(a->ValueAt(1)) + ": " + Who(inst.Peek()) + "/" + Who(inst.Peek(1)));
  return Ok();
}
}  // namespace handler_fixture

class RoomHandlerTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    Variable_BuiltIn_Init();
    InitResourceFunctions();
    Instance_ResetPrototype();  // the last test's went with its collector
    m_source = vrs_source::Make("main", "");
    BindFixtures();
    handler_fixture::Seen().clear();
  }
  void TearDown() override {
    m_threads.clear();
    m_lists.clear();
    for (CInstance* instance : m_instances) delete instance;
    m_instances.clear();
    Instance_ResetPrototype();
    ObjectTable_Free();
    Variable_BuiltIn_Free();
    TessletTest::TearDown();
  }

 public:
  // A named object with instances of these ids, in the room's order.
  int32_t AddObject(const char* name, std::vector<int> ids = {}) {
    const int32_t object = Object_Add();
    ObjectDef_SetName(Object_Get(object), name);
    m_fake.objects[object];
    for (int id : ids) AddInstance(object, id);
    return object;
  }
  CInstance* AddInstance(int32_t object, int id) {
    auto* instance = new CInstance(0, 0, id, object, false);
    m_instances.push_back(instance);
    m_fake.Add(instance, object, id);
    return instance;
  }
  // The instance leaves the room (its record stays until the test ends).
  void Destroy(CInstance* instance) {
    m_fake.ids.erase(instance->id);
    m_fake.inactive.insert(instance);
  }
  static CTessValue ValueOf(QZObjectBase* object) {
    RValue v = RValue_MakeReal(0);
    RValue_SetObject(&v, object);
    return CTessValue(v);
  }
  static void SetVar(const CTessValue& target, const char* name, const CTessValue& value) {
    Tess_CallBuiltin("variable_instance_set", {target.Get(), Str(name).Get(), value.Get()});
  }
  static CTessValue GetVar(const CTessValue& target, const char* name) {
    return Tess_CallBuiltin("variable_instance_get", {target.Get(), Str(name).Get()});
  }
  static CTessValue NewStructValue() {
    ScopedRValue made;
    Struct_Create(made.value());
    CTessValue v;
    v.Adopt(made.value());
    return v;
  }

  vrs_pos* At(int row, int col = 1) { return vrs_pos::Make(m_source, row, col); }
  // A list kept for the test's length.
  CActionList* List(std::vector<CEnumRef> actions) {
    m_lists.push_back(std::make_unique<CActionList>(std::move(actions)));
    return m_lists.back().get();
  }
  // A thread over the list of the program with that self and other and
  // locals slots, not yet run.
  vrs_thread_ref ThreadOn(const CActionList* list, const CTessValue& self = {}, const CTessValue& other = {},
                          vrs_program* program = nullptr, int32_t locals = 4) {
    auto thread = std::make_shared<vrs_thread>(program, list, CTessValue::NewArray(), CTessValue::NewArray(locals),
                                               self, other);
    m_threads.push_back(thread);
    return thread;
  }
  CEnumRef Num(double d, int row = 1) { return vrs_action_number(At(row), CTessValue::Real(d)); }
  CEnumRef Push(const CTessValue& v, int row = 1) { return vrs_action_number(At(row), v); }
  CEnumRef Mark(const char* what, int row = 1) { return vrs_action_const(At(row), Str(what)); }
  static std::vector<std::string>& Seen() { return handler_fixture::Seen(); }
  static bool Is(const CTessValue& status, const CTessValue& which) { return vrs_thread_status_is(status, which); }
  // A thread whose one scope (an empty list, locals slots) has these
  // operands on its stack, bottom first.
  vrs_thread* Thread(std::vector<CTessValue> operands = {}, int32_t locals = 4) {
    auto thread = std::make_shared<vrs_thread>(nullptr, &m_empty, CTessValue::NewArray(), CTessValue::NewArray(locals));
    for (const CTessValue& v : operands) vrs_stack_push(thread->h_scope->h_stack, v.Get());
    m_threads.push_back(thread);
    return thread.get();
  }
  // Runs the handler the table binds to the instruction's kind.
  static CEnumValue* Run(vrs_thread* thread, const CEnumRef& action) {
    return Tess().vm_v2_vrs_thread_v2_handlers[static_cast<size_t>(action->Index())](thread, action.get());
  }
  static bool Ok(CEnumValue* result) { return result == Tess().vrs_thread_proc_result_ok.get(); }
  static bool Failed(CEnumValue* result) { return result == Tess().vrs_thread_proc_result_error.get(); }
  // The stack's values, bottom first, as display texts.
  static std::vector<std::string> Stack(vrs_thread* thread) {
    std::vector<std::string> texts;
    const vrs_stack& stack = thread->h_scope->h_stack;
    for (int32_t i = 1; i <= stack.Depth(); ++i) texts.push_back(vrs_std_Core_stringify(stack.At(i)));
    return texts;
  }
  // Every slot above the depth holds real 0.
  static bool VacatedAreZero(vrs_thread* thread) {
    const vrs_stack& stack = thread->h_scope->h_stack;
    for (int32_t i = stack.Depth() + 1; i < stack.Length(); ++i) {
      const RValue& v = stack.At(i);
      if (RValue_Kind(&v) != RVK_REAL || v.real != 0) return false;
    }
    return true;
  }
  // The recorded error's message: its text without "[error] " and the
  // lines of the call sites.
  static std::string Message(vrs_thread* thread) {
    std::string text = thread->h_error_text;
    if (text.rfind("[error] ", 0) == 0) text = text.substr(8);
    size_t site = text.find("\n called from ");
    return site == std::string::npos ? text : text.substr(0, site);
  }

  void BindFixtures() {
    using namespace handler_fixture;
    std::vector<CActionHandler> table = Tess().vm_v2_vrs_thread_v2_handlers;
    lyre_ds_string_map<double> kinds;
    std::vector<std::string> names = vrs_std_Kind_getEnumConstructNames(Tess().mt_vrs_action);
    for (size_t i = 0; i < names.size(); ++i) kinds.Set(names[i], double(i));
    const std::pair<const char*, CActionHandler> fixtures[] = {
        {"number", Number}, {"discard", Discard}, {"local", Local},   {"local_set", LocalSet},
        {"jump", Jump},     {"self", Self},       {"const", Record}};
    for (const auto& [name, handler] : fixtures) vm_v2_vrs_thread_v2_handlers_init_set(table, kinds, name, handler);
    Tess().vm_v2_vrs_thread_v2_handlers = table;
  }

  runtime_test::FakeInstances m_fake;
  std::vector<std::unique_ptr<CActionList>> m_lists;
  std::vector<CInstance*> m_instances;
  std::vector<vrs_thread_ref> m_threads;
  CActionList m_empty;
  vrs_source* m_source = nullptr;
};
