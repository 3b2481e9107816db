// Compiled script code written on the frame, local, builtin-reference and
// with helpers, as translated scripts read: the entry conventions hold, and
// every exit, a raised run-time error included, unlinks the frame and
// releases the locals.
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Guard.h"
#include "GC/GCTestFixture.h"
#include "RuntimeTestUtil.h"
#include "Values/ValuesTestUtil.h"

using namespace values_test;

namespace {

// ---- the builtins these scripts call ----

void F_StringConcat(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  std::string text;
  for (int i = 0; i < argc; ++i) text += Arg_GetString(args, i);
  RValue_SetString(&result, text.c_str());
}

void F_ShowDebugMessage(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  Console_Printf("%s\n", Arg_GetString(args, 0));
}

void F_ShowError(RValue&, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RuntimeError_Show("%s", Arg_GetString(args, 0));
}

// The call stack as the error report would print it, innermost first.
std::vector<std::string> s_stack;
void F_DebugGetCallstack(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {
  s_stack.clear();
  for (CallStackRecord* r = g_CallStackHead; r; r = r->previous)
    s_stack.push_back(std::string(r->name) + (r->line >= 0 ? " (line " + std::to_string(r->line) + ")" : ""));
}

QZObjectBase* s_visited[8];
int s_visitCount = 0;
void F_VisitSelf(RValue&, QZObjectBase* self, QZObjectBase*, int, RValue*) { s_visited[s_visitCount++] = self; }

// ---- compiled scripts ----

// function scr_greet(name, times) {
//   var text = string_concat("Hello, ", name);
//   repeat (times) show_debug_message(text);
//   return text;
// }
RValue* vrs_Script_scr_greet(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_scr_greet", self, other, result, argc, args);
  static CBuiltinRef string_concat("string_concat");
  static CBuiltinRef show_debug_message("show_debug_message");
  CLocal text, hello, scratch;
  frame.Line(2);
  hello = "Hello, ";
  string_concat(frame, text, hello, frame.Arg(0));
  frame.Line(3);
  for (int32_t n = RValue_ToInt32(&frame.Arg(1)); n > 0; --n) show_debug_message(frame, scratch, text);
  frame.Line(4);
  return frame.Return(text);
}

// function scr_where(target) {
//   with (target) { visit_self(); debug_get_callstack(); }
// }
RValue* vrs_Script_scr_where(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_scr_where", self, other, result, argc, args);
  static CBuiltinRef visit_self("visit_self");
  static CBuiltinRef debug_get_callstack("debug_get_callstack");
  CLocal scratch;
  frame.Line(2);
  for (CWith with(frame, frame.Arg(0)); with.Pass();) {
    frame.Line(2);
    visit_self(frame, scratch);
    frame.Line(3);
    debug_get_callstack(frame, scratch);
  }
  return frame.Return();
}

// function scr_fail(message) {
//   var kept = message;
//   with (all) show_error(kept);
// }
RValue* vrs_Script_scr_fail(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_scr_fail", self, other, result, argc, args);
  static CBuiltinRef show_error("show_error");
  CLocal kept, all, scratch;
  frame.Line(2);
  kept = frame.Arg(0);
  all = -3.0;
  frame.Line(3);
  for (CWith with(frame, all); with.Pass();) show_error(frame, scratch, kept);
  return frame.Return();
}

// obj_player, Step event: scr_where(self) through its compiled function.
void vrs_Object_obj_player_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CCompiledFrame frame("vrs_Object_obj_player_Step_0", self, other);
  CLocal result, target;
  frame.Line(7);
  target = -1.0;
  RValue* args[] = {target.get()};
  vrs_Script_scr_where(frame.Self(), frame.Other(), result.get(), 1, args);
}

class CompiledCodeTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    s_stack.clear();
    s_visitCount = 0;
  }
  void TearDown() override {
    EXPECT_EQ(g_CallStackHead, nullptr);
    ArgString_ResetPool();
    GCTest::TearDown();
  }

  runtime_test::BuiltinTable m_builtins{{"string_concat", F_StringConcat},
                                        {"show_debug_message", F_ShowDebugMessage},
                                        {"show_error", F_ShowError},
                                        {"debug_get_callstack", F_DebugGetCallstack},
                                        {"visit_self", F_VisitSelf}};
};

TEST_F(CompiledCodeTest, AScriptRunsLikeItsSource) {
  runtime_test::CaptureConsole console;
  Str name("Ada");
  RValue times = Real(2);
  RValue* args[] = {name.get(), &times};
  ScopedRValue result;
  RValue_SetReal(result.value(), 1);  // released by the caller, as callers do
  EXPECT_EQ(vrs_Script_scr_greet(nullptr, nullptr, result.value(), 2, args), result.value());
  EXPECT_EQ(TextOf(result.value()), "Hello, Ada");
  EXPECT_EQ(console.Text(), "Hello, Ada\nHello, Ada\n");
  EXPECT_EQ(name.get()->str->refs.load(), 1);
  EXPECT_EQ(result->str->refs.load(), 1) << "the local's reference went with it";
}

TEST_F(CompiledCodeTest, MissingArgumentsReadAsTheUndefinedValue) {
  RValue given = Real(3);
  RValue* args[] = {&given};
  ScopedRValue result;
  CCompiledFrame frame("vrs_Script_probe", nullptr, nullptr, result.value(), 1, args);
  EXPECT_EQ(&frame.Arg(0), &given);
  EXPECT_EQ(&frame.Arg(1), &g_UndefinedValue);
  EXPECT_EQ(&frame.Arg(-1), &g_UndefinedValue);
}

TEST_F(CompiledCodeTest, EntryStampsTheArrayOwnerLinksTheRecordAndClearsTheResult) {
  ScopedSwitch arrayOwner(g_ArrayOwner);
  QZObjectBase* self = NewStruct();
  arrayOwner.Set(0);
  RValue result = Int32(77);
  result.flags = 0xFF;
  {
    CCompiledFrame frame("vrs_Script_probe", self, nullptr, &result, 0, nullptr);
    EXPECT_EQ(g_ArrayOwner, reinterpret_cast<intptr_t>(self));
    EXPECT_EQ(g_CallStackHead->name, std::string("vrs_Script_probe"));
    EXPECT_EQ(g_CallStackHead->line, -1);
    EXPECT_EQ(result.kind, uint32_t(RVK_UNDEFINED));
    EXPECT_EQ(result.bits, 0u);
    EXPECT_EQ(result.flags, 0u);
  }
  EXPECT_EQ(g_CallStackHead, nullptr);
}

TEST_F(CompiledCodeTest, AnEventCallingAScriptShowsBothOnTheCallStack) {
  QZObjectBase* player = NewStruct();
  vrs_Object_obj_player_Step_0(player, nullptr);
  ASSERT_EQ(s_visitCount, 1);
  EXPECT_EQ(s_visited[0], player);
  EXPECT_EQ(s_stack,
            (std::vector<std::string>{"vrs_Script_scr_where (line 3)", "vrs_Object_obj_player_Step_0 (line 7)"}));
}

TEST_F(CompiledCodeTest, WithRunsTheBodyForEachInstanceOfTheObjectLastFirst) {
  runtime_test::FakeInstances instances;
  QZObjectBase* a = NewStruct();
  QZObjectBase* b = NewStruct();
  QZObjectBase* caller = NewStruct();
  instances.objects[4] = {a, b};
  RValue target = Real(4);
  RValue* args[] = {&target};
  ScopedRValue result;
  vrs_Script_scr_where(caller, nullptr, result.value(), 1, args);
  ASSERT_EQ(s_visitCount, 2);
  EXPECT_EQ(s_visited[0], b);
  EXPECT_EQ(s_visited[1], a);
}

TEST_F(CompiledCodeTest, ARaisedErrorUnwindsFramesLocalsAndWithStatements) {
  ScopedSwitch callStackHead(g_CallStackHead);
  runtime_test::FakeInstances instances;
  instances.active = {NewStruct(), NewStruct(), NewStruct()};
  CallStackRecord caller{nullptr, "vrs_Script_caller", 12};
  callStackHead.Set(&caller);
  Str message("hit for 100% of %s");
  RValue* args[] = {message.get()};
  ScopedRValue result;
  EXPECT_EQ(Test_ErrorText([&] { vrs_Script_scr_fail(nullptr, nullptr, result.value(), 1, args); }), "hit for 100% of %s");
  EXPECT_EQ(g_CallStackHead, &caller);
  EXPECT_EQ(message.get()->str->refs.load(), 1) << "the local copy was released";
  EXPECT_EQ(g_CurrentBuiltin, nullptr);
  callStackHead.Set(nullptr);
}

}  // namespace
