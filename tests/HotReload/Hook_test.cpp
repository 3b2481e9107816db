// The hook reloadable scripts open with, and the runner behind it: the
// caller's key (tess_name, else its call-stack text), the lookup through
// the key's shortened forms, the arguments each member hands on, and what
// a reloaded version's finish, error or absence does to the result.
#include <gtest/gtest.h>

#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RefCountedString.h"
#include "HotReload/ClientTest.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Patcher.h"
#include "extensions/interpreter/hotreload/HotReload_Programs.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_Literal.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
std::string HookShown(const RValue& value) { return vrs_std_Core_stringify(value); }

class HookTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Connect();
  }
  static void Connect() { tess_global_set("tess_request_guid", Text("guid-1").Get()); }
  // The script's source, reloaded under the identity as the update reply
  // would store it.
  static void Reload(const char* ident, const char* name, const char* code) {
    vrs_program* program = tess_tesslet_patcher_compile_ex(name, code);
    ASSERT_NE(program, nullptr) << Tess().tess_tesslet_patcher_error_text.value_or("");
    tess_tess_map_store(ident, program);
  }
  // The member called from inside a compiled function of that name at that
  // (0-based) line, with that self: its answer, and tess_result.
  static std::string CallFrom(const char* caller, int line, CompiledScriptFunction member,
                              std::vector<RValue> args = {}, QZObjectBase* self = nullptr) {
    if (!self) self = g_GlobalObject;
    CLocal outer;
    CCompiledFrame frame(caller, self, self, outer.get(), 0, nullptr);
    frame.Line(line);
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    CLocal answer;
    std::string raised = Thrown([&] {
      member(self, self, answer.get(), static_cast<int>(pointers.size()), pointers.data());
    });
    if (!raised.empty()) return "raised " + raised;
    return HookShown(answer) + " " + HookShown(tess_global("tess_result").Get());
  }
  static RValue Num(double d) { return RValue_MakeReal(d); }
};

TEST_F(HookTest, WithoutAServerIdTheHookAnswersFalseAndUsesUpTheName) {
  Reload("StartNewRun", "StartNewRun", "function StartNewRun() { return 5; }");
  tess_global_set("tess_request_guid", g_UndefinedValue);
  tess_global_set("tess_name", Text("StartNewRun").Get());
  EXPECT_EQ(CallFrom("vrs_Script_StartNewRun", 3, vrs_Script_tess_call), "0 ");
  EXPECT_TRUE(tess_global("tess_name").IsUndefined());
}

struct CKeyCase {
  const char* stored;   // the identity the version is kept under
  const char* caller;   // the compiled name of the hooked code
  bool runs;
};

// A script's call-stack text reaches its compiled name or, failing that,
// its script name; an event's only its compiled name.
TEST_F(HookTest, TheCallersTextReachesTheVersionThroughItsShortenedForms) {
  const CKeyCase cases[] = {
      {"StartNewRun", "vrs_Script_StartNewRun", true},
      {"vrs_Script_StartNewRun", "vrs_Script_StartNewRun", true},
      {"Other", "vrs_Script_StartNewRun", false},
      {"vrs_Object_obj_tesslet_Draw_0", "vrs_Object_obj_tesslet_Draw_0", true},
      {"obj_tesslet_Draw_0", "vrs_Object_obj_tesslet_Draw_0", false},
  };
  for (const CKeyCase& c : cases) {
    Tess().tess_tess_map.h_clear();
    Reload(c.stored, c.stored, (std::string("function ") + c.stored + "() { return 5; }").c_str());
    EXPECT_EQ(CallFrom(c.caller, 6, vrs_Script_tess_call), c.runs ? "1 5" : "0 ")
        << c.stored << " from " << c.caller;
    EXPECT_EQ(Tess().tess_tess_map.Find(std::string(c.caller) + ":7") != nullptr, c.runs)
        << "a hit is kept under the full text";
    tess_global_set("tess_result", Text("").Get());
  }
}

TEST_F(HookTest, AHitThroughAShortFormSeesTheNextReloadUnderTheFullText) {
  Reload("StartNewRun", "StartNewRun", "function StartNewRun() { return 1; }");
  EXPECT_EQ(CallFrom("vrs_Script_StartNewRun", 0, vrs_Script_tess_call), "1 1");
  Reload("StartNewRun", "StartNewRun", "function StartNewRun() { return 2; }");
  ASSERT_NE(Tess().tess_tess_map.Find("vrs_Script_StartNewRun:1"), nullptr);
  EXPECT_EQ(CallFrom("vrs_Script_StartNewRun", 0, vrs_Script_tess_call), "1 2") << "the same cache data";
}

TEST_F(HookTest, TheNameOverridesTheCallStackAndIsUsedUp) {
  Reload("chosen", "chosen", "function chosen() { return 9; }");
  tess_global_set("tess_name", Text("chosen").Get());
  EXPECT_EQ(CallFrom("vrs_Script_Elsewhere", 2, vrs_Script_tess_call), "1 9");
  EXPECT_TRUE(tess_global("tess_name").IsUndefined());
  EXPECT_EQ(CallFrom("vrs_Script_Elsewhere", 2, vrs_Script_tess_call), "0 9") << "no cache data: the result kept";
}

TEST_F(HookTest, EachMemberHandsOnItsArgumentsAndDefault) {
  Reload("f", "f", "function f() { var s = string(argument_count); "
                   "for (var i = 0; i < argument_count; ++i) s += \",\" + string(argument[i]); return s; }");
  struct Row {
    CompiledScriptFunction member;
    std::vector<RValue> args;
    const char* result;
  };
  const Row rows[] = {
      {vrs_Script_tess_call, {}, "1 0"},
      {vrs_Script_tess_call, {Num(1), Num(2)}, "1 2,1,2"},
      {vrs_Script_tess_defcall, {Num(1), Num(2), Num(3)}, "1 2,1,2"},
      {vrs_Script_tess_defcall, {}, "1 0"},
  };
  for (const Row& row : rows) {
    tess_global_set("tess_name", Text("f").Get());
    EXPECT_EQ(CallFrom("vrs_Script_f", 0, row.member, row.args), row.result);
  }
}

TEST_F(HookTest, TheExtMembersHandOnACopyOfTheArray) {
  Reload("f", "f", "function f() { argument[0] = 99; return argument_count; }");
  CTessValue list = CTessValue::NewArray(2);
  RValue_SetReal(&list.Get().arr->m_items[0], 4);
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_call_ext, {list.Get()}), "1 2");
  EXPECT_EQ(list.Get().arr->m_items[0].real, 4) << "the caller's array is left alone";
}

std::vector<QZObjectBase*> s_hookSinkSelves;
RValue* HookSelfSink(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  s_hookSinkSelves.push_back(self);
  RValue_SetUndefined(result);
  return result;
}

TEST_F(HookTest, ItsErrorLinesReachTheSinkWithTheHookedCodesSelf) {
  ScopedRValue sink;
  RValue_SetUndefined(sink.value());
  Method_Create(sink.value(), HookSelfSink, nullptr);
  tess_global_set("tess_log_script", *sink.value());
  s_hookSinkSelves.clear();
  const CTessValue caller = vm_group_literal_new_struct();
  Reload("f", "f", "function f(a) { return a + \"text\"; }");
  tess_global_set("tess_name", Text("f").Get());
  CallFrom("vrs_Script_f", 0, vrs_Script_tess_call, {Num(1)}, caller.Get().obj);
  tess_tess_map_program(*Tess().tess_tess_map.Find("f"))->h_tag = CTessValue::String("gone");
  tess_global_set("tess_name", Text("f").Get());
  CallFrom("vrs_Script_f", 0, vrs_Script_tess_call, {}, caller.Get().obj);
  EXPECT_EQ(s_hookSinkSelves, (std::vector<QZObjectBase*>(2, caller.Get().obj)))
      << "the runtime error's line and the missing tag's line";
}

TEST_F(HookTest, ARuntimeErrorGivesTheDefaultAndIsLogged) {
  Reload("f", "f", "function f(a, b) { return a + \"text\"; }");
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_defcall, {Num(1), Num(2), Num(3)}), "1 3");
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_call, {Num(1)}), "1 null") << "tess_call: undefined";
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_defcall_ext, {CTessValue::NewArray(1).Get(), Num(8)}), "1 8");
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("2|Runtime error: ", 0), 0u) << log[0];
  EXPECT_NE(log[0].find("unable to convert string"), std::string::npos) << log[0];
}

TEST_F(HookTest, AProgramWithoutItsScriptOrWithoutATagRunsNothing) {
  Reload("f", "f", "function f() { return 1; }");
  vrs_program* program = tess_tess_map_program(*Tess().tess_tess_map.Find("f"));
  ASSERT_NE(program, nullptr);
  program->h_tag = CTessValue::String("gone");
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_defcall, {Num(6)}), "0 6");
  program->h_tag = CTessValue();
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_call), "0 null");
  EXPECT_EQ(Log(), (std::vector<std::string>{"2|`gone` is missing from the tess program for some reason (?)",
                                             "2|`null` is missing from the tess program for some reason (?)"}));
}

TEST_F(HookTest, ACellWithoutAProgramLeavesSelfAsItWas) {
  tess_tess_map_store("f", nullptr);
  Tess().tess_custom_self = CTessValue::String("before");
  tess_global_set("tess_name", Text("f").Get());
  EXPECT_EQ(CallFrom("vrs_Script_f", 0, vrs_Script_tess_call), "0 ");
  EXPECT_EQ(HookShown(Tess().tess_custom_self.Get()), "before");
}

TEST_F(HookTest, EachCallRunsAsItsOwnCallersSelf) {
  Reload("who", "who", "function who() { return self.name; }");
  CLocal first, second;
  for (auto [holder, name] : {std::pair{&first, "first"}, std::pair{&second, "second"}}) {
    Struct_Create(holder->get());
    CLocal text = Guard_LocalString(name);
    holder->get()->obj->AddRValue("name", text.get(), 0);
  }
  tess_global_set("tess_name", Text("who").Get());
  EXPECT_EQ(CallFrom("vrs_Script_who", 0, vrs_Script_tess_call, {}, first->obj), "1 first");
  tess_global_set("tess_name", Text("who").Get());
  EXPECT_EQ(CallFrom("vrs_Script_who", 0, vrs_Script_tess_call, {}, second->obj), "1 second");
}

// No script text reaches a wait yet, so the version's instructions are
// swapped for a push and a wait.
TEST_F(HookTest, AVersionThatWaitsLeavesTheResultAndTheCallersBodyRuns) {
  Reload("w", "w", "function w() { return 1; }");
  vrs_program* program = tess_tess_map_program(*Tess().tess_tess_map.Find("w"));
  ASSERT_NE(program, nullptr);
  vrs_script* const* script = program->h_script_map.Find("w");
  ASSERT_NE(script, nullptr);
  vrs_pos* at = (*script)->h_pos;
  (*script)->h_actions =
      std::make_unique<CActionList>(CActionList{vrs_action_number(at, CTessValue::Real(5)), vrs_action_wait(at)});
  tess_global_set("tess_result", Text("before").Get());
  CLocal caller;
  Struct_Create(caller.get());
  tess_global_set("tess_name", Text("w").Get());
  EXPECT_EQ(CallFrom("vrs_Script_w", 0, vrs_Script_tess_defcall, {Num(7)}, caller->obj), "0 before")
      << "false, and neither the result nor the default stored";
  EXPECT_EQ(Tess().tess_custom_self.Get().obj, caller->obj) << "the caller's self was set before the run";
  EXPECT_EQ(Tess().tess_custom_other.Get().obj, caller->obj);
  EXPECT_TRUE(Log().empty()) << "a wait is no error";
  EXPECT_EQ(program->h_wait_list.size(), 1u) << "the thread stays with its program";
}

TEST_F(HookTest, OriginTriesOnlyTheShortenedForms) {
  Reload("Plain", "Plain", "function Plain() { return 1; }");
  ScopedRValue found;
  CTessValue key = Text("Plain");
  RValue* args[] = {const_cast<RValue*>(key.Ptr())};
  vrs_Script_tess_proc_call_origin(g_GlobalObject, g_GlobalObject, found.value(), 1, args);
  EXPECT_EQ(RValue_Kind(found.value()), RVK_UNDEFINED) << "a key without a colon or the prefix: no lookup";
  key = Text("vrs_Script_Plain");
  vrs_Script_tess_proc_call_origin(g_GlobalObject, g_GlobalObject, found.value(), 1, args);
  EXPECT_EQ(RValue_Kind(found.value()), RVK_ARRAY);
  EXPECT_NE(Tess().tess_tess_map.Find("vrs_Script_Plain"), nullptr) << "kept under the key";
}
}  // namespace
