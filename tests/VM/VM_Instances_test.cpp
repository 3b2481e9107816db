// The two instance types whose targets come from the stack, row by row:
// -9 (a struct, instance or index held in a value) and -10 (a container
// and a key), read and stored from bytecode over a room of instances, in
// both loops and layouts.
#include <gmock/gmock.h>

#include <map>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Javascript/JS_Property.h"
#include "VM/VMTest.h"
#include "VariableAccess/VariableAccessFixture.h"

namespace {

constexpr int kLetterVariable = 100200;

struct CTargetCase {
  const char* name;
  const char* prepare;   // instructions run first (local 0 is free)
  const char* target;    // instructions leaving the target value (for -10: the key, then the container)
  bool store;            // "z" stored through the target first, then read back
  const char* expected;  // the value text, or "error: ..." (the start of the message)
};

// Local 0 as a struct whose member 100200 holds "s".
#define QZ_STRUCT_IN_LOCAL \
  "call.i @@NewObject@@ 0\n pop.v.v local.0\n push.s \"s\"\n conv.s.v\n push.v local.0\n pop.v.v stacktop.100200\n"

// The room: a and b of object 5 (ids 100001, 100002), c of object 6
// (100003); variable 100200 holds each one's letter.
const CTargetCase kStacktop[] = {
    {"an instance id as a real", "", "push.d 100002\n conv.d.v", false, "b"},
    {"an object index as a real reads its first instance", "", "push.d 5\n conv.d.v", false, "a"},
    {"an instance id as a string", "", "push.s \"100003\"\n conv.s.v", false, "c"},
    {"an instance id as an int64", "", "push.l 100002\n conv.l.v", false, "b"},
    {"a bool is object index 1, without instances", "", "push.b 1\n conv.b.v", false,
     "error: Unable to find instance for object index 1"},
    {"an id that names no instance", "", "push.d 100009\n conv.d.v", false,
     "error: Unable to find instance for object index 100009"},
    {"a struct", QZ_STRUCT_IN_LOCAL, "push.v local.0", false, "s"},
    {"undefined", "", "push.v arg.4", false, "error: Variable "},
    {"a store into an instance by id", "", "push.d 100001\n conv.d.v", true, "z"},
    {"a store into the first instance of an object index", "", "push.d 6\n conv.d.v", true, "z"},
    {"a store into a struct", QZ_STRUCT_IN_LOCAL, "push.v local.0", true, "z"},
    {"a store through undefined", "", "push.v arg.4", true, "error: Variable "},
};

const CTargetCase kArrayStyle[] = {
    {"an array's element by a real key", "push.d 7\n conv.d.v\n push.i 2\n pop.v.v local.0[]",
     "push.d 2\n conv.d.v\n push.v local.0", false, "7"},
    {"an array's element past its end", "push.d 7\n conv.d.v\n push.i 2\n pop.v.v local.0[]",
     "push.d 9\n conv.d.v\n push.v local.0", false, "error: Variable Index [9] out of range [3]"},
    {"a struct's member by the key's text", "call.i @@NewObject@@ 0\n pop.v.v local.0",
     "push.s \"hp\"\n conv.s.v\n push.v local.0", true, "z"},
    {"a struct's member holding a string, read twice", "call.i @@NewObject@@ 0\n pop.v.v local.0\n push.s \"s\"\n conv.s.v\n push.s \"hp\"\n conv.s.v\n push.v local.0\n pop.v.v arraystyle.100200\n push.s \"hp\"\n conv.s.v\n push.v local.0\n push.v arraystyle.100200\n popz.v",
     "push.s \"hp\"\n conv.s.v\n push.v local.0", false, "s"},
    {"a struct's missing member reads undefined", "call.i @@NewObject@@ 0\n pop.v.v local.0",
     "push.s \"hp\"\n conv.s.v\n push.v local.0", false, "undefined"},
    {"an object index without instances", "", "push.s \"k\"\n conv.s.v\n push.d 7\n conv.d.v", false,
     "error: Unable to get object for index 7"},
    {"an undefined container", "", "push.s \"k\"\n conv.s.v\n push.v arg.4", false, "error: Variable "},
    {"a store into an array's element", "push.d 7\n conv.d.v\n push.i 2\n pop.v.v local.0[]",
     "push.d 1\n conv.d.v\n push.v local.0", true, "z"},
    {"a store into a number is refused", "", "push.s \"k\"\n conv.s.v\n push.d 3\n conv.d.v", true,
     "error: Variable <unknown_object>[k](100200, -2147483648) cannot be resolved."},
};

class TargetTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    m_saved = InstanceAccess_Set(&m_instances);
    m_instances.names[5] = "obj_five";
    m_instances.names[6] = "obj_six";
    for (auto [id, object, letter] : {std::tuple{100001, 5, "a"}, {100002, 5, "b"}, {100003, 6, "c"}}) {
      QZObjectBase* instance = m_instances.Add(id, object);
      ScopedRValue text;
      RValue_CreateString(text.value(), letter);
      Variable_SetOnObject(instance, kLetterVariable, ARRAY_INDEX_NONE, text.value());
    }
  }
  void TearDown() override {
    InstanceAccess_Set(m_saved);
    VMTest::TearDown();
  }

  std::string RunCase(const CTargetCase& c, const char* scope) {
    std::string access = std::string(scope) + ".100200";
    std::string body = std::string(c.prepare) + "\n";
    if (c.store) body += " push.s \"z\"\n conv.s.v\n " + std::string(c.target) + "\n pop.v.v " + access + "\n";
    body += " " + std::string(c.target) + "\n push.v " + access + "\n ret.v";
    return Run(".function main args=0 locals=1\n " + body);
  }

  static void Check(const CTargetCase& c, const std::string& text) {
    if (StartsWith(c.expected, "error: "))
      EXPECT_TRUE(StartsWith(text, c.expected)) << c.name << ": " << text;
    else
      EXPECT_EQ(text, c.expected) << c.name;
  }

  FakeInstances m_instances;
  IInstanceAccess* m_saved = nullptr;
};

TEST_F(TargetTest, AValueOnTheStackNamesItsTarget) {
  for (const CTargetCase& c : kStacktop) Check(c, RunCase(c, "stacktop"));
}

TEST_F(TargetTest, AContainerAndAKeyNameTheirElement) {
  for (const CTargetCase& c : kArrayStyle) Check(c, RunCase(c, "arraystyle"));
}

// A target of another kind (an array) is taken as an object index; its
// payload differs from run to run, so each loop is checked on its own.
TEST_F(TargetTest, AnArrayTargetIsTakenAsAnObjectIndex) {
  CAsmProgram program = Assemble(R"(.function main args=0 locals=1
  push.d 7
  conv.d.v
  push.i 2
  pop.v.v local.0[]
  push.v local.0
  push.v stacktop.100200
  ret.v)");
  for (bool debugLoop : {false, true})
    EXPECT_THAT(RunOnce(program, debugLoop, true, ""), ::testing::StartsWith("error: Unable to get object for index "));
}

// With the bad-references switch on, an undefined target reads undefined.
TEST_F(TargetTest, AnUndefinedTargetReadsUndefinedUnderTheSwitch) {
  ScopedSwitch vmBadRefsIgnore(g_VMBadRefsIgnore, true);
  EXPECT_EQ(Run(".function main args=0 locals=0\n push.v arg.4\n push.v stacktop.100200\n call.i typeof 1\n ret.v"),
            "undefined");
  vmBadRefsIgnore.Set(false);
}

// A struct's member read by its name holds one reference of the stack's:
// reading it twice and dropping both leaves the member's string as it was.
TEST_F(TargetTest, AMemberReadByNameTakesOneReference) {
  ScopedSwitch activeSwitch(g_DebuggerLink.active);
  CAsmProgram program = Assemble(R"(.function main args=1 locals=0
  push.s "hp"
  conv.s.v
  push.v arg.0
  push.v arraystyle.100200
  popz.v
  push.s "hp"
  conv.s.v
  push.v arg.0
  push.v arraystyle.100200
  ret.v)");
  for (bool debugLoop : {false, true}) {
    ScopedRValue holder;
    Struct_Create(holder.value());
    ScopedRValue text;
    RValue_CreateString(text.value(), "kept");
    JS_PutProperty(holder->obj, text.value(), "hp", false);
    RefCountedString* record = text->str;
    int32_t before = record->refs;
    CAsmInstalled installed(program, true);
    ASSERT_TRUE(installed.Ok());
    activeSwitch.Set(debugLoop);
    {
      ScopedRValue result;
      ASSERT_TRUE(installed.Call("main", result.value(), 1, holder.value()));
      EXPECT_EQ(Text(result.value()), "kept");
    }
    activeSwitch.Set(false);
    EXPECT_EQ(record->refs, before) << "debugger-aware loop " << debugLoop;
  }
}

}  // namespace
