// Variable reads and stores by instance type, row by row: which routine
// serves each scope, and the messages of the reads that fail.
#include "VM/VMTest.h"
#include "VM/VM_ProgramTexts.h"

namespace {

struct CVariableCase {
  const char* name;
  const char* source;    // main and its callees
  const char* expected;  // the value text, or the start of "error: ..."
};

// main calls f(8, 7) (argument 0 is pushed last); f's body follows.
#define QZ_CALL_F_8_7 \
  ".function main args=0 locals=0\n push.d 7\n conv.d.v\n push.d 8\n conv.d.v\n call.i f 2\n ret.v\n" \
  ".function f args=2 locals=0\n"
// main calls f([5, 6, 7]); f's body follows.
#define QZ_CALL_F_ARRAY                                                                                      \
  ".function main args=0 locals=1\n push.d 5\n conv.d.v\n push.i 0\n pop.v.v local.0[]\n push.d 6\n"    \
  " conv.d.v\n push.i 1\n pop.v.v local.0[]\n push.d 7\n conv.d.v\n push.i 2\n pop.v.v local.0[]\n" \
  " push.v local.0\n call.i f 1\n ret.v\n.function f args=1 locals=0\n"

const CVariableCase kVariables[] = {
    {"the built-in argument variables read the running call's arguments",
     QZ_CALL_F_8_7 " push.v builtin.argument_count\n push.v builtin.argument1\n add.v.v\n ret.v", "9"},
    {"a built-in argument variable stored through the built-in scope is the call's argument",
     QZ_CALL_F_8_7 " push.d 30\n conv.d.v\n pop.v.v builtin.argument0\n push.v arg.0\n push.v arg.1\n add.v.v\n ret.v",
     "37"},
    {"argumentN with an index reads that element of argument N",
     QZ_CALL_F_ARRAY " push.i 2\n push.v argument.argument0[]\n ret.v", "7"},
    {"argumentN with an index stores into that element",
     QZ_CALL_F_ARRAY " push.d 40\n conv.d.v\n push.i 1\n pop.v.v argument.argument0[]\n push.i 1\n"
                     " push.v argument.argument0[]\n ret.v",
     "40"},
    {"argument with an index reads that argument",
     QZ_CALL_F_8_7 " push.i 1\n push.v argument.argument[]\n ret.v", "7"},
    {"an argument past the call's reads undefined", QZ_CALL_F_8_7 " push.v argument.argument5\n ret.v", "undefined"},
    {"an id below argument in the argument scope fails",
     QZ_CALL_F_8_7 " push.v argument.argument_relative\n ret.v", "error: Push :: Execution Error - Variable Get -15."},
    // The global object is self: an instance variable of the built-in scope
    // is self's own member, never the instance record's field.
    {"an instance variable in the built-in scope reads self's own member",
     ".function main args=0 locals=0\n push.d 3\n conv.d.v\n pop.v.v self.x\n push.v builtin.x\n ret.v", "3"},
    {"a global-style variable in the built-in scope is the built-in's",
     ".function main args=0 locals=0\n push.v builtin.argument_count\n ret.v", "0"},
    {"local-then-self reads self for an id that no script variable has",
     ".function main args=0 locals=6\n push.s \"L\"\n conv.s.v\n pop.v.v local.5\n push.s \"S\"\n conv.s.v\n"
     " pop.v.v self.5\n push.v localself.5\n ret.v",
     "S"},
    {"local-then-self reads the local of a script variable first",
     ".function main args=0 locals=0\n push.s \"L\"\n conv.s.v\n pop.v.v local.100321\n push.s \"S\"\n conv.s.v\n"
     " pop.v.v self.100321\n push.v localself.100321\n ret.v",
     "L"},
    {"a failed store reports its own failure, not an earlier caught read's",
     ".function main args=0 locals=2\n  push.d 2\n  conv.d.v\n  call.i array_create 1\n  pop.v.v local.1\n" QZ_TRY_HOOK
     "  push.i 5\n  push.v local.1[]\n  ret.v\n" QZ_CATCH
     "  push.d 1\n  conv.d.v\n  pop.v.v argument.argument5\n  push.d 0\n  conv.d.v\n  ret.v",
     "error: Pop :: Execution Error - Variable set failed argument5"},
    {"an object index without instances names the object",
     ".function main args=0 locals=0\n push.v 3.100500\n ret.v",
     "error: Unable to find any instance for object index '3' name '<undefined>'"},
};

class VariableTest : public VMTest, public ::testing::WithParamInterface<CVariableCase> {};

TEST_P(VariableTest, GivesItsRow) {
  const CVariableCase& c = GetParam();
  std::string text = Run(c.source);
  if (StartsWith(c.expected, "error: "))
    EXPECT_TRUE(StartsWith(text, c.expected)) << text;
  else
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, VariableTest, ::testing::ValuesIn(kVariables),
                         [](const ::testing::TestParamInfo<CVariableCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// In script-object mode the refusals are script errors of a kind, caught as
// they were thrown (no run-time error raised over them): a store through a
// target value that is unset is a TypeError, a read through it a
// ReferenceError. Installed before the mode is on: in it, preparation runs
// code that starts at offset 0.
TEST_F(VMTest, AStoreThroughAnUnsetTargetThrowsATypeError) {
  const char* kinds[][2] = {{"  push.d 1\n  conv.d.v\n  push.v none.0\n  pop.v.v stacktop.100500\n", "TypeError"},
                            {"  push.v none.0\n  push.v stacktop.100500\n  popz.v\n", "ReferenceError"}};
  for (const auto& kind : kinds) {
    CAsmProgram program = Assemble(std::string(".function main args=0 locals=1\n") + QZ_TRY_HOOK + kind[0] +
                                   "  push.d 0\n  conv.d.v\n  ret.v\n" + QZ_CATCH +
                                   "  push.v local.0\n  push.v stacktop.name\n  ret.v");
    CAsmInstalled installed(program, true);
    ASSERT_TRUE(installed.Ok());
    ScopedSwitch<bool> objects(g_ScriptObjectMode, true);
    ScopedRValue result;
    try {
      ASSERT_TRUE(installed.Call("main", result.value()));
    } catch (const QZVRSException& e) {
      ADD_FAILURE() << e.Message();
    }
    EXPECT_EQ(Text(result.value()), kind[1]) << kind[0];
    JS_ResetExceptionState();
  }
}

}  // namespace
