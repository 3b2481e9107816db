// Variables by name: globals, struct members (own and inherited), instance
// variables through targets, names, counts and removal.
#include "BuiltinTest.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Object/CInstance.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Runtime/RuntimeTestUtil.h"

namespace {

// These tests run the variable builtins two ways: as expression text through the inherited Text,
// Kind and Error, and with values built in C++ through CallText and Call. The built-in variable
// table is set up before each test and freed after it. Structs from Struct() stay alive through
// collector roots, which the test gives back with ReleaseRoots at its end. Within a test the calls
// share one struct or one pair of instances, so the order of the checks matters: most expectations
// depend on what earlier lines stored or removed.
class VariableBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    Variable_BuiltIn_Init();
  }
  void TearDown() override {
    // The base fixture goes down first, while the prototype and the variable tables still exist;
    // the tables are freed after it.
    BuiltinTest::TearDown();
    Instance_ResetPrototype();
    Variable_BuiltIn_Free();
    Code_Variable_FreeAll();
  }
  // A rooted struct value for calls.
  RValue Struct() {
    QZObjectBase* s = NewStruct();
    // Only C++ values refer to the struct, which the collector does not see as references, so
    // without a root a collection between two calls could free it.
    GC_AddRoot(s);
    m_rooted.push_back(s);
    return ObjectValue(s);
  }
  // The caller owns the string. CallText releases it after the call, but an argument given
  // directly to Call has to be released by the test.
  static RValue Str(const char* text) {
    RValue v = RValue_MakeUnset();
    RValue_CreateString(&v, text);
    return v;
  }
  // Calls and gives the value text of the result.
  std::string CallText(const char* name, std::vector<RValue> args) {
    ScopedRValue result;
    std::string error = Call(name, args, result.value());
    // Arguments are released before the error check, so a refused call gives them up too. A Str()
    // temporary passed here must not be used again.
    for (RValue& a : args) RValue_Release(&a);
    // The prefix keeps a failed call from looking like a normal result, so an EXPECT_EQ on the
    // text shows the error itself.
    if (!error.empty()) return "error: " + error;
    ScopedTextAccumulator text(32);
    RValue_AppendText(text.get(), result.value());
    return text.text();
  }
  ~VariableBuiltinTest() override = default;
  std::vector<QZObjectBase*> m_rooted;

 public:
  // Call it once, as the last step of a test that used Struct(): the list is not cleared, and the
  // structs have no root afterwards.
  void ReleaseRoots() {
    for (QZObjectBase* o : m_rooted) GC_RemoveRoot(o);
  }
};

TEST_F(VariableBuiltinTest, Globals) {
  EXPECT_EQ(Text("variable_global_exists('score_total')"), "0");
  EXPECT_EQ(Text("variable_global_get('score_total')"), "undefined");
  Text("variable_global_set('score_total', 42)");
  EXPECT_EQ(Text("variable_global_exists('score_total')"), "1");
  EXPECT_EQ(Text("variable_global_get('score_total')"), "42");
  EXPECT_EQ(Kind("variable_global_exists('score_total')"), "bool");
  // Instance variables have no global form; global built-ins go through their accessors.
  EXPECT_EQ(Text("variable_global_get('x')"), "undefined");
  // The set raises no complaint here, but the read after it still gives undefined, so the 5 never
  // becomes a global.
  Text("variable_global_set('x', 5)");
  EXPECT_EQ(Text("variable_global_get('x')"), "undefined");
  Text("variable_global_set('score', 17)");
  EXPECT_EQ(Text("variable_global_get('score')"), "17");
}

TEST_F(VariableBuiltinTest, StructMembers) {
  RValue s = Struct();
  EXPECT_EQ(CallText("variable_struct_exists", {s, Str("hp")}), "0");
  EXPECT_EQ(CallText("variable_struct_names_count", {s}), "0");
  EXPECT_EQ(CallText("variable_struct_set", {s, Str("hp"), Num(1)}), "undefined");
  EXPECT_EQ(CallText("variable_struct_exists", {s, Str("hp")}), "1");
  EXPECT_EQ(CallText("variable_struct_get", {s, Str("hp")}), "1");
  // The post form stores 2 but gives the value from before, 1. The pre form below gives the value
  // just stored, and creates the member because mp was absent.
  EXPECT_EQ(CallText("variable_struct_set_post", {s, Str("hp"), Num(2)}), "1");
  EXPECT_EQ(CallText("variable_struct_get", {s, Str("hp")}), "2");
  EXPECT_EQ(CallText("variable_struct_set_pre", {s, Str("mp"), Str("full")}), "full");
  EXPECT_EQ(CallText("variable_struct_names_count", {s}), "2");
  // Only the length is compared, because the two names may come in either order and both orders
  // give text of the same length.
  EXPECT_EQ(CallText("variable_struct_get_names", {s}).size(), std::string("[ \"hp\",\"mp\" ]").size());
  EXPECT_EQ(CallText("variable_struct_remove", {s, Str("hp")}), "undefined");
  EXPECT_EQ(CallText("variable_struct_get_names", {s}), "[ \"mp\" ]");
  EXPECT_EQ(CallText("variable_struct_exists", {s, Str("hp")}), "0");
  EXPECT_EQ(CallText("variable_struct_get", {s, Str("hp")}), "undefined");
  EXPECT_EQ(CallText("variable_struct_names_count", {s}), "1");
  EXPECT_EQ(CallText("variable_struct_remove", {s, Str("never")}), "undefined");
  // Removing from a crowded map keeps every other member reachable.
  for (int i = 0; i < 40; ++i)
    CallText("variable_struct_set", {s, Str(("m" + std::to_string(i)).c_str()), Num(i)});
  // This removes m0, m3, up to m39, which is 14 members. Afterwards m4 must still read 4 while m6
  // reads undefined.
  for (int i = 0; i < 40; i += 3) CallText("variable_struct_remove", {s, Str(("m" + std::to_string(i)).c_str())});
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(CallText("variable_struct_get", {s, Str(("m" + std::to_string(i)).c_str())}),
              i % 3 ? std::to_string(i) : "undefined");
  // The leading 1 is mp, left over from the steps above, so 27 names remain.
  EXPECT_EQ(CallText("variable_struct_names_count", {s}), std::to_string(1 + 40 - 14));
  ReleaseRoots();
}

TEST_F(VariableBuiltinTest, PrototypeMembersAreRead) {
  RValue proto = Struct();
  RValue s = Struct();
  Object_SetPrototype(s.obj, proto.obj);
  CallText("variable_struct_set", {proto, Str("kind"), Str("base")});
  EXPECT_EQ(CallText("variable_struct_get", {s, Str("kind")}), "base");
  // Reading and the existence check both follow the prototype, while the count below looks at the
  // struct alone.
  EXPECT_EQ(CallText("variable_struct_exists", {s, Str("kind")}), "1");
  EXPECT_EQ(CallText("variable_struct_names_count", {s}), "0") << "names are the struct's own";
  CallText("variable_struct_set", {s, Str("kind"), Str("own")});
  EXPECT_EQ(CallText("variable_struct_get", {proto, Str("kind")}), "base") << "a set writes the own member";
  EXPECT_EQ(CallText("variable_struct_get", {s, Str("kind")}), "own");
  ReleaseRoots();
}

TEST_F(VariableBuiltinTest, InstancesThroughTargets) {
  // Outside script-object mode an instance's slot map holds only its own
  // variables, not the built-in variables' accessor members.
  ScopedSwitch scriptObjectMode(g_ScriptObjectMode, false);
  runtime_test::FakeInstances instances;
  auto* first = new CInstance(0, 0, 100001, 3, false);
  auto* second = new CInstance(0, 0, 100002, 3, false);
  GC_AddRoot(first);
  GC_AddRoot(second);
  // The ids map answers lookups by instance id, and the object list answers lookups by object
  // index 3, where first comes before second.
  instances.ids = {{100001, first}, {100002, second}};
  instances.objects[3] = {first, second};
  instances.active = {first, second};
  EXPECT_EQ(CallText("variable_instance_names_count", {Num(100099)}), "-1") << "no such instance";
  EXPECT_EQ(CallText("variable_instance_get", {Num(100099), Str("hp")}), "undefined");
  // Only second gets hp. The checks below rely on this: first lacks it, object 3 has it through
  // second, and deactivating second hides it again.
  EXPECT_EQ(CallText("variable_instance_set", {Num(100002), Str("hp"), Num(9)}), "undefined");
  EXPECT_EQ(CallText("variable_instance_get", {Num(100002), Str("hp")}), "9");
  EXPECT_EQ(CallText("variable_instance_exists", {Num(100001), Str("hp")}), "0");
  EXPECT_EQ(CallText("variable_instance_exists", {Num(3), Str("hp")}), "1") << "any instance of the object";
  instances.inactive.insert(second);
  EXPECT_EQ(CallText("variable_instance_exists", {Num(3), Str("hp")}), "0") << "deactivated instances are skipped";
  instances.inactive.clear();
  // The object index reads its first instance.
  EXPECT_EQ(CallText("variable_instance_get", {Num(3), Str("hp")}), "undefined");
  EXPECT_EQ(CallText("variable_instance_get_names", {Num(100002)}), "[ \"hp\" ]");
  EXPECT_EQ(CallText("variable_instance_names_count", {Num(100002)}), "1");
  // self: the caller's instance.
  ScopedRValue result;
  RValue name = Str("hp");
  // Target -1 needs a caller, so this uses Call with second as self; CallText passes none. The
  // name is therefore released by hand below.
  EXPECT_EQ(Call("variable_instance_get", {Num(-1), name}, result.value(), second), "");
  EXPECT_EQ(result->real, 9);
  RValue_Release(&name);
  // The compiled-code fast path writes what the builtin writes.
  RValue target = Num(100001);
  RValue value = Num(4);
  // Null self and other are enough here because the target is an instance id and not a reference
  // to the caller.
  Variable_StructSet(nullptr, nullptr, &target, "hp", &value);
  EXPECT_EQ(CallText("variable_instance_get", {Num(100001), Str("hp")}), "4");
  Variable_StructRemove(nullptr, nullptr, &target, "hp");
  EXPECT_EQ(CallText("variable_instance_exists", {Num(100001), Str("hp")}), "0");
}

// A target that is neither a struct nor a number is refused as the
// builtin's first argument; a text that begins with a digit is a number.
TEST_F(VariableBuiltinTest, OtherTargetsAreRefusedAsTheFirstArgument) {
  const struct {
    const char* call;
    const char* error;  // then " argument 1 incorrect type (...) expecting a Number (QZGI32)"
  } rows[] = {
      {"variable_instance_get([1], 'hp')", "variable_instance_get argument 1 incorrect type (array)"},
      {"variable_instance_set('hp', 'hp', 1)", "variable_instance_set argument 1 incorrect type (string)"},
      {"variable_instance_exists(undefined, 'hp')", "variable_instance_exists argument 1 incorrect type (undefined)"},
      {"variable_struct_names_count([1])", "variable_struct_names_count argument 1 incorrect type (array)"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Error(row.call), std::string(row.error) + " expecting a Number (QZGI32)") << row.call;
  // No instance has this id, but the text converts to a number, so the argument is accepted and no
  // error is raised.
  EXPECT_EQ(Error("variable_instance_get('100099', 'hp')"), "") << "a text that begins with a digit is a number";
}

}  // namespace
