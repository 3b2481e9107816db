// Calls of function values (bound ones, natives between frames) and the
// instances with-statements visit.
#include "Common/RunnerState.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Class.h"
#include "VM/VMTest.h"
#include "VM/VM_ProgramTexts.h"
#include "VariableAccess/VariableAccessFixture.h"


namespace {

bool s_ranOn = false;

// Native code between two bytecode frames: calls its first argument as a
// method with the second, then notes that it went on.
void F_CallMethod(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc < 2) return;
  RValue* pass[] = {&args[1]};
  Method_Call(self, other, &result, 1, &args[0], pass);
  s_ranOn = true;
}

class VMCallTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    int index;
    if (!Function_Find("vmtest_call_method", &index)) Function_Add("vmtest_call_method", F_CallMethod, 2, 1);
    s_ranOn = false;
  }
};

// main(f): f("c") with f bound to "a" and "b" before the call's own argument.
TEST_F(VMCallTest, ABoundFunctionsArgumentsComeBeforeTheCallsOwn) {
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  CAsmProgram program = Assemble(R"(.function main args=1 locals=0
  push.s "c"
  conv.s.v
  push.d -1
  conv.d.v
  push.v arg.0
  call.v 1
  ret.v
.function joined args=3 locals=0
  push.v arg.0
  push.v arg.1
  add.v.v
  push.v arg.2
  add.v.v
  ret.v)");
  for (bool newFormat : {true, false}) {
    CAsmInstalled installed(program, newFormat);
    ASSERT_TRUE(installed.Ok());
    ScopedRValue function;
    RValue_SetUndefined(function.value());
    ASSERT_TRUE(Method_CreateFromIndex(function.value(), FUNCTION_INDEX_SCRIPT_BASE + 1, nullptr));
    auto* callee = static_cast<CScriptRef*>(function->obj);
    ScopedRValue list;
    QZObjectBase* store = JS_ArrayStore(JS_ArrayCreate(list.value(), 0));
    for (const char* text : {"a", "b"}) {
      ScopedRValue element;
      RValue_CreateString(element.value(), text);
      JS_ArraySetIndex(store, store->m_slotCount, element.value());
    }
    callee->AddRValue(JS_BOUND_ARGUMENTS_MEMBER, list.value(), 0);
    callee->m_callFlags |= JS_CALL_FLAG_BOUND_ARGUMENTS;
    for (bool debugLoop : {false, true}) {
      activeSwitch.Set(debugLoop);
      ScopedRValue result;
      ASSERT_TRUE(installed.Call("main", result.value(), 1, function.value()));
      EXPECT_EQ(Text(result.value()), "abc") << "debugger loop " << debugLoop;
      activeSwitch.Set(false);
    }
    JS_ResetExceptionState();
  }
}

// method() of a bytecode script holds that script: the method runs it,
// method_get_index names it, and a method made from that method holds it
// too.
TEST_F(VMCallTest, MethodsOfBytecodeScriptsRunThem) {
  const std::string twice = R"(
.function twice args=1 locals=0
  push.v arg.0
  push.v arg.0
  add.v.v
  ret.v)";
  const std::string makeMethod = R"(  push.d 100001
  conv.d.v
  push.d -16
  conv.d.v
  call.i method 2
)";
  EXPECT_EQ(Run(".function main args=0 locals=1\n" + makeMethod + R"(  pop.v.v local.0
  push.d 21
  conv.d.v
  push.d -1
  conv.d.v
  push.v local.0
  call.v 1
  ret.v)" + twice),
            "42");
  EXPECT_EQ(Run(".function main args=0 locals=0\n" + makeMethod + "  call.i method_get_index 1\n  ret.v" + twice),
            "100001");
  EXPECT_EQ(Run(".function main args=0 locals=0\n" + makeMethod + R"(  push.d -16
  conv.d.v
  call.i method 2
  call.i method_get_index 1
  ret.v)" + twice),
            "100001");
}

// A function value whose code asks for an Arguments object finds it in its
// first local, over the arguments the call passed.
TEST_F(VMCallTest, CodeThatAsksForItGetsAnArgumentsObject) {
  CAsmProgram program = Assemble(R"(.function main args=1 locals=0
  push.s "x"
  conv.s.v
  push.s "y"
  conv.s.v
  push.d -1
  conv.d.v
  push.v arg.0
  call.v 2
  ret.v
.function counted args=0 locals=1 flags=1
  push.s "length"
  conv.s.v
  push.v local.0
  push.v arraystyle.100300
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  ScopedRValue function;
  RValue_SetUndefined(function.value());
  ASSERT_TRUE(Method_CreateFromIndex(function.value(), FUNCTION_INDEX_SCRIPT_BASE + 1, nullptr));
  ScopedRValue result;
  ASSERT_TRUE(installed.Call("main", result.value(), 1, function.value()));
  EXPECT_EQ(Text(result.value()), "2");
  JS_ResetExceptionState();
}

// A function value's call and its getter half run bytecode under a profiler
// marker of its code entry. The call keeps the locals of code that asks for
// an Arguments object; the getter frees them at once unless the code keeps
// its locals.
TEST_F(VMCallTest, FunctionValueRunsAreProfiledAndGettersFreeTheirLocals) {
  CAsmProgram program = Assemble(R"(.function main args=0 locals=0
  push.d 1
  conv.d.v
  ret.v
.function counted args=0 locals=1 flags=1
  push.d 5
  conv.d.v
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  ScopedRValue function;
  RValue_SetUndefined(function.value());
  ASSERT_TRUE(Method_CreateFromIndex(function.value(), FUNCTION_INDEX_SCRIPT_BASE + 1, nullptr));
  auto* callee = static_cast<CScriptRef*>(function->obj);
  ASSERT_NE(callee->m_script, nullptr);
  ScopedRValue accessor;
  accessor->obj = JS_NewAccessorObject();
  accessor->kind = RVK_OBJECT;
  JS_SetObjectSlot(accessor->obj, 0, callee, RVK_ACCESSOR, 0);
  ScopedRValue self;
  Struct_Create(self.value());
  GCRootScope keep(self->obj);
  Profiler::Init(nullptr, 0);
  Profiler::SetActive(true);  // the debugger's request: no dump file
  Profiler::BeginFrame();
  ASSERT_TRUE(g_ProfilerOn);

  const int before = GC_GetRegisteredCount();
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  EXPECT_EQ(JS_Call(self->obj, self->obj, result.value(), callee, 0, nullptr), JS_CALL_DONE);
  EXPECT_EQ(Text(result.value()), "5");
  const int afterCall = GC_GetRegisteredCount();
  JS_CallGetter(self->obj, result.value(), accessor.value());
  EXPECT_EQ(Text(result.value()), "5");
  const int afterGetter = GC_GetRegisteredCount();
  Profiler::EndFrame();

  // Both runs leave an Arguments object and its element store to the
  // collector; the call leaves its locals too, the getter freed them.
  EXPECT_EQ(afterCall - before, 3);
  EXPECT_EQ(afterGetter - afterCall, 2);
  const uint32_t key = uint32_t(PROFILE_CODE) << 28 | uint32_t(callee->m_script->GetCode()->m_codeIndex);
  int64_t calls = 0;
  for (int32_t i = 0; i < Profiler::NodeCount(); ++i)
    if (Profiler::Node(i)->key == key) calls += Profiler::Node(i)->calls;
  EXPECT_EQ(calls, 2) << "the call and the getter, each once";
  Profiler::Free();
}

// A throw in bytecode run by native code (a method call) reaches the try
// block of the bytecode that called the native code; the native code does
// not go on after the call.
TEST_F(VMCallTest, AThrowLeavesNativeCodeBetweenFramesAtOnce) {
  std::string text = Run(R"(.function main args=0 locals=1
)" QZ_TRY_HOOK R"(  push.s "thrown"
  conv.s.v
  push.d 100001
  conv.d.v
  call.i vmtest_call_method 2
  popz.v
  push.s "not reached"
  conv.s.v
  ret.v
)" QZ_CATCH R"(  push.s "caught "
  conv.s.v
  push.v local.0
  add.v.v
  ret.v
.function thrower args=1 locals=0
  push.v arg.0
  call.i @@throw@@ 1
  popz.v
  exit.i)");
  EXPECT_EQ(text, "caught thrown");
  EXPECT_FALSE(s_ranOn);
}

// ---- with over instances ----

constexpr int kNameVariable = 100200;

struct CWithCase {
  const char* name;
  const char* target;  // the with-statement's target, pushed as an int32
  const char* objectList;  // instances of object 5, by name
  const char* changed;     // pending: object changed
  const char* activation;  // pending: waiting for activation
  const char* inactive;    // destroyed or deactivated
  const char* visits;
};

const CWithCase kWithCases[] = {
    {"one instance", "5", "a", "", "", "", "a"},
    {"two in list order", "5", "ab", "", "", "", "ab"},
    {"three or more the last first then backwards", "5", "abcd", "", "", "", "dcba"},
    {"inactive ones skipped", "5", "abc", "", "", "b", "ac"},
    {"pending ones after the object's list", "5", "ab", "c", "d", "", "dcba"},
    {"a pending one already listed moves to the end", "5", "abc", "a", "", "", "acb"},
    {"a pending one of another object is not visited", "5", "ab", "x", "", "", "ab"},
    {"no instance skips the body", "5", "", "", "", "", ""},
    {"an object without instances list skips", "6", "ab", "", "", "", ""},
    {"all active instances", "-3", "abcd", "", "", "b", "dca"},
    {"an instance id", "100002", "abc", "", "", "", "b"},
    {"a destroyed instance id skips", "100002", "abc", "", "", "b", ""},
    {"noone skips", "-4", "abc", "", "", "", ""},
};

class WithTest : public VMTest, public ::testing::WithParamInterface<CWithCase> {};

TEST_P(WithTest, VisitsItsInstancesInOrder) {
  const CWithCase& c = GetParam();
  FakeInstances instances;
  IInstanceAccess* saved = InstanceAccess_Set(&instances);
  instances.names[5] = "obj_five";
  instances.names[6] = "obj_six";
  instances.names[7] = "obj_seven";
  std::map<char, QZObjectBase*> byName;
  auto make = [&](char name, int objectIndex) {
    if (byName.count(name)) return byName[name];
    QZObjectBase* instance = instances.Make(100000 + (name - 'a') + 1, objectIndex);
    ScopedRValue text;
    RValue_CreateString(text.value(), std::string(1, name).c_str());
    Variable_SetOnObject(instance, kNameVariable, ARRAY_INDEX_NONE, text.value());
    byName[name] = instance;
    return instance;
  };
  for (const char* p = c.objectList; *p; ++p) {
    QZObjectBase* i = make(*p, 5);
    instances.room.push_back(i);
    instances.objectLists[5].push_back(i);
  }
  for (const char* p = c.changed; *p; ++p) instances.changed.push_back(make(*p, *p == 'x' ? 7 : 5));
  for (const char* p = c.activation; *p; ++p) instances.activation.push_back(make(*p, 5));
  for (const char* p = c.inactive; *p; ++p) instances.info.at(byName.at(*p)).destroyed = true;
  std::string source = std::string(R"(.function main args=0 locals=1
  push.s ""
  conv.s.v
  pop.v.v local.0
  push.i )") + c.target + R"(
  pushenv end
body:
  push.v local.0
  push.v self.100200
  add.v.v
  pop.v.v local.0
end:
  popenv body
  push.v local.0
  ret.v)";
  EXPECT_EQ(Run(source), c.visits);
  InstanceAccess_Set(saved);
}

INSTANTIATE_TEST_SUITE_P(Orders, WithTest, ::testing::ValuesIn(kWithCases),
                         [](const ::testing::TestParamInfo<CWithCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// ---- calls row by row ----

struct CCallCase {
  const char* name;
  const char* body;      // main's instructions leaving one value; BUILTIN is string_upper's index
  const char* expected;  // the value text, or "error: ..." (the start of the message)
};

// main's callees: twice(x) gives x + x; padded(a, b) gives typeof(b); own
// (one local) stores its argument in the local and gives it back doubled.
constexpr const char* kCallees = R"(
.function twice args=1 locals=0
  push.v arg.0
  push.v arg.0
  add.v.v
  ret.v
.function padded args=2 locals=0
  push.v arg.1
  call.i typeof 1
  ret.v
.function own args=1 locals=1
  push.v arg.0
  pop.v.v local.0
  push.v local.0
  push.v local.0
  add.v.v
  ret.v)";

#define QZ_PUSH_AB "push.s \"ab\"\n conv.s.v\n"
#define QZ_PUSH_SELF "push.d -1\n conv.d.v\n"

const CCallCase kCalls[] = {
    {"a builtin by id: its result replaces the arguments", QZ_PUSH_AB " call.i string_upper 1", "AB"},
    {"a script by id", QZ_PUSH_AB " call.i twice 1", "abab"},
    {"a script by id with fewer arguments than it takes: undefined after them", QZ_PUSH_AB " call.i padded 1",
     "undefined"},
    {"a script named by the first stack value (id 499999)", QZ_PUSH_AB " push.d 100001\n conv.d.v\n call.i 499999 2",
     "abab"},
    {"a number value naming a script", QZ_PUSH_AB QZ_PUSH_SELF " push.d 100001\n conv.d.v\n call.v 1", "abab"},
    {"a number value naming a builtin", QZ_PUSH_AB QZ_PUSH_SELF " push.d BUILTIN\n conv.d.v\n call.v 1", "AB"},
    {"a script value gets locals of its own", QZ_PUSH_AB QZ_PUSH_SELF " push.d 100003\n conv.d.v\n call.v 1", "abab"},
    {"a negative number value", QZ_PUSH_AB QZ_PUSH_SELF " push.d -5\n conv.d.v\n call.v 1",
     "error: attempting to call invalid function with script index -5"},
    {"a number past the builtins that names no script", QZ_PUSH_AB QZ_PUSH_SELF " push.d 99999\n conv.d.v\n call.v 1",
     "error: attempting to call invalid function with script index 99999"},
    {"a string value", QZ_PUSH_AB QZ_PUSH_SELF " push.s \"f\"\n conv.s.v\n call.v 1", "error: Invalid callv target #2"},
};

class CallRowTest : public VMCallTest, public ::testing::WithParamInterface<CCallCase> {};

TEST_P(CallRowTest, GivesItsRow) {
  const CCallCase& c = GetParam();
  int builtin = -1;
  ASSERT_TRUE(Function_Find("string_upper", &builtin));
  std::string body = c.body;
  for (size_t at; (at = body.find("BUILTIN")) != std::string::npos;) body.replace(at, 7, std::to_string(builtin));
  std::string text = Run(".function main args=0 locals=0\n " + body + "\n ret.v" + kCallees);
  if (StartsWith(c.expected, "error: "))
    EXPECT_TRUE(StartsWith(text, c.expected)) << text;
  else
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CallRowTest, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<CCallCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace

namespace {

// main(f): f runs with a struct as this and writes its member; the caller's
// self (the global object) is its own again after the call.
TEST_F(VMCallTest, AScriptFunctionValueRunsWithThisAndLeavesTheCallersSelf) {
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  CAsmProgram program = Assemble(R"(.function main args=1 locals=1
  call.i @@NewObject@@ 0
  pop.v.v local.0
  push.d 1
  conv.d.v
  pop.v.v self.100500
  push.v local.0
  push.v arg.0
  call.v 0
  popz.v
  push.v self.100500
  push.v local.0
  push.v stacktop.100500
  add.v.v
  ret.v
.function f args=0 locals=0
  push.d 20
  conv.d.v
  pop.v.v self.100500
  push.d 0
  conv.d.v
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  ScopedRValue function;
  RValue_SetUndefined(function.value());
  ASSERT_TRUE(Method_CreateFromIndex(function.value(), FUNCTION_INDEX_SCRIPT_BASE + 1, nullptr));
  for (bool debugLoop : {false, true}) {
    activeSwitch.Set(debugLoop);
    ScopedRValue result;
    ASSERT_TRUE(installed.Call("main", result.value(), 1, function.value()));
    EXPECT_EQ(Text(result.value()), "21") << "debugger loop " << debugLoop;
    activeSwitch.Set(false);
  }
  JS_ResetExceptionState();
}

// A native function object runs for the instance its this value names; a
// number naming none is reported, and a function object with nothing to run
// is refused.
TEST_F(VMCallTest, ANativeFunctionValueNeedsTheInstanceItsThisNames) {
  CAsmProgram program = Assemble(R"(.function main args=1 locals=0
  push.d -5
  conv.d.v
  push.d 123456
  conv.d.v
  push.v arg.0
  call.v 1
  ret.v)");
  int absolute = -1;
  ASSERT_TRUE(Function_Find("abs", &absolute));
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  struct {
    bool native;
    const char* expected;
  } cases[] = {{true, "Unable to get object for index 123456"}, {false, "Invalid callv target #1"}};
  for (const auto& c : cases) {
    ScopedRValue function;
    RValue_SetUndefined(function.value());
    if (c.native)
      ASSERT_TRUE(Method_CreateFromIndex(function.value(), absolute, nullptr));
    else
      Method_Create(function.value(), nullptr, nullptr);
    ScopedRValue result;
    std::string text;
    try {
      installed.Call("main", result.value(), 1, function.value());
      text = Text(result.value());
    } catch (const QZVRSException& e) {
      text = e.Message();
    }
    EXPECT_EQ(text, c.expected);
    JS_ResetExceptionState();
  }
}

}  // namespace

namespace {

// A this value of any kind but a struct or pointer is read as an object
// index or instance id, a text as the number it spells: a script function
// runs for the instance it names (the caller's self when none), a native
// needs it to exist, and a value that is no number is the conversion's error.
TEST_F(VMCallTest, AThisOfAnyOtherKindNamesItsInstanceAsANumberWould) {
  FakeInstances instances;
  struct Restore {
    IInstanceAccess* saved;
    ~Restore() { InstanceAccess_Set(saved); }
  } restore{InstanceAccess_Set(&instances)};
  QZObjectBase* a = instances.Add(100001, 5);
  ScopedRValue letter;
  RValue_CreateString(letter.value(), "a");
  Variable_SetOnObject(a, 100200, ARRAY_INDEX_NONE, letter.value());
  CAsmProgram program = Assemble(R"(.function main args=2 locals=0
  push.d -5
  conv.d.v
  push.v arg.1
  push.v arg.0
  call.v 1
  ret.v
.function f args=1 locals=0
  push.v self.100200
  ret.v)");
  CAsmInstalled installed(program, true);
  ASSERT_TRUE(installed.Ok());
  int absolute = -1;
  ASSERT_TRUE(Function_Find("abs", &absolute));
  // this: the text when there is one, else the number, else undefined.
  const struct {
    const char* name;
    bool native;
    const char* text;
    double number;
    const char* expected;
  } cases[] = {
      {"an id as a real", false, nullptr, 100001, "a"},
      {"an id as a text", false, "100001", 0, "a"},
      {"an object index as a text", false, "5", 0, "a"},
      {"a text that is no number", false, "abc", 0, "unable to convert string \"abc\" to integer"},
      {"undefined", false, nullptr, 0, "I32 argument is undefined"},
      {"a text naming self, for a native", true, "-1", 0, "5"},
      {"a text naming no instance, for a native", true, "123456", 0, "Unable to get object for index 123456"},
      {"undefined, for a native", true, nullptr, 0, "I32 argument is undefined"},
  };
  for (const auto& c : cases) {
    ScopedRValue function, self;
    RValue_SetUndefined(function.value());
    ASSERT_TRUE(Method_CreateFromIndex(function.value(), c.native ? absolute : FUNCTION_INDEX_SCRIPT_BASE + 1, nullptr));
    if (c.text)
      RValue_CreateString(self.value(), c.text);
    else if (c.number != 0)
      RValue_SetReal(self.value(), c.number);
    else
      RValue_SetUndefined(self.value());
    RValue pair[2] = {*function.value(), *self.value()};
    ScopedRValue result;
    std::string seen;
    try {
      installed.Call("main", result.value(), 2, pair);
      seen = Text(result.value());
    } catch (const QZVRSException& e) {
      seen = e.Message();
    }
    EXPECT_EQ(seen, c.expected) << c.name;
    JS_ResetExceptionState();
  }
}

}  // namespace
