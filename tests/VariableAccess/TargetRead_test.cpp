// Reads through targets: the messages of the compiled-code read, the
// special targets, built-in instance variables, all instances, object
// indices with pending instances, and instance ids.
#include <cstdio>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/VM/VM_Exec.h"

#include "VariableAccess/VariableAccessFixture.h"

namespace {
using TargetReadTest = VariableAccessTest;
}  // namespace

// Instance 100100 belongs to object 2, so target 2 resolves to it through the object list. Its kA
// holds two items: index 5 gives the range message with length 2, and index 1 succeeds with no
// text. Variable and target appear in these messages as numbers, although the fixture binds kA to
// "alpha".
TEST_F(TargetReadTest, TheCompiledCodeReadReportsItsThreeFailures) {
  QZObjectBase* i = instances.Add(100100, 2);
  SetArray(i, kA, {1, 2});
  // Object 7 gets a name but no instance, while 9 gets neither. The two cases therefore differ
  // only in the quoted name, with '<undefined>' standing for a missing one.
  instances.names[7] = "obj_wall";
  struct Case {
    int32_t target;
    int id;
    int32_t index;
    const char* expected;
  } cases[] = {
      {2, kA, 5, "Variable Index [5] out of range [2] - 2.100001(100001,5)"},
      // The index error of the read before does not decide this message.
      {2, kB, kNone, "Variable Get 2 (100002, -2147483648)"},
      {7, kA, kNone, "Unable to find any instance for object index '7' name 'obj_wall'"},
      {9, kA, kNone, "Unable to find any instance for object index '9' name '<undefined>'"},
      {TARGET_NOONE, kA, kNone, "Unable to find any instance for object index '-4' name '<undefined>'"},
      {2, kA, 1, ""},
  };
  // The cases run in order on the same instance, which is what lets the kB case show that the
  // index error from the case before it does not leak into its message. Each pass has its own out
  // value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedRValue out;
    EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTargetOrError(c.target, c.id, c.index, out.value()); }), c.expected);
  }
  // Test_ErrorText yields only the text, so the good read is made once more to check its return
  // value and result: item 1 of {1, 2} is 2.0.
  ScopedRValue out;
  EXPECT_TRUE(Variable_GetFromTargetOrError(2, kA, 1, out.value()));
  EXPECT_EQ(out->real, 2.0);
}

TEST_F(TargetReadTest, SpecialTargets) {
  ScopedRValue out;
  // The plain read accepts TARGET_NOONE and answers true with undefined, whereas
  // Variable_GetFromTargetOrError reports a missing instance for the same target.
  EXPECT_TRUE(Variable_GetFromTarget(TARGET_NOONE, kA, kNone, out.value(), false, false));
  EXPECT_EQ(RValue_Kind(out.value()), RVK_UNDEFINED);

  RValue seven = Real(7.0);
  Variable_SetGlobal(3, kNone, &seven);
  EXPECT_TRUE(Variable_GetFromTarget(TARGET_GLOBAL, 3, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 7.0);
  // A negative target with no special meaning ends in the "Variable Get" message. The index is
  // printed as passed, 0 here; kNone would show as -2147483648.
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTarget(-7, kA, 0, out.value(), false, false); }), "Variable Get -7 (100001, 0)");

  instances.hasRoom = false;
  // The inner EXPECT_FALSE runs inside the lambda, so one call checks both the false result and
  // the empty error text.
  EXPECT_EQ(Test_ErrorText([&] { EXPECT_FALSE(Variable_GetFromTarget(TARGET_ALL, kA, kNone, out.value(), false, false)); }),
            "")
      << "no room: no report";
}

// kX is id 0, below the built-in count of 2 set by the fixture. On an instance the read goes to
// GetX, which writes 42 and records self; on a struct the same id is an ordinary slot, here
// holding 5.
TEST_F(TargetReadTest, BuiltInIdsReachTheGetterOnlyForInstances) {
  QZObjectBase* i = instances.Add(100001, 0);
  QZObjectBase* s = NewStruct();
  SetReal(s, kX, 5.0);
  ScopedRValue out;
  EXPECT_TRUE(Variable_GetFromObject(i, kX, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 42.0);
  EXPECT_EQ(s_builtinSelf, i);
  // Cleared so that the last check proves the getter was not called for the struct; otherwise the
  // pointer from the instance read would still be there.
  s_builtinSelf = nullptr;
  EXPECT_TRUE(Variable_GetFromObject(s, kX, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 5.0) << "a struct reads its own variable of that id";
  EXPECT_EQ(s_builtinSelf, nullptr);
}

// The room holds 1, 2, 3 and an instance without kA, in that order. With the third deactivated,
// the plain read gives 2, the last active value, and the first-instance read gives 1.
TEST_F(TargetReadTest, AllInstancesReadsTheLastActiveOneHoldingTheVariable) {
  double values[] = {1, 2, 3};
  for (int n = 0; n < 3; ++n) SetReal(instances.Add(100010 + n, 0), kA, values[n]);
  instances.Add(100013, 0);  // without the variable
  instances.info[instances.room[2]].deactivated = true;
  ScopedRValue out;
  EXPECT_TRUE(Variable_GetFromTarget(TARGET_ALL, kA, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 2.0);
  EXPECT_TRUE(Variable_GetFromTargetFirst(TARGET_ALL, kA, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 1.0);
}

TEST_F(TargetReadTest, ObjectIndicesFindPendingInstances) {
  // Object 4's instance changed object this step: only the change list has it.
  QZObjectBase* changed = instances.Make(100020, 4);
  SetReal(changed, kA, 50);
  instances.changed.push_back(changed);
  // Object 9 (a child of 8) waits for activation.
  instances.parents[9] = 8;
  QZObjectBase* waiting = instances.Make(100021, 9);
  SetReal(waiting, kA, 60);
  instances.activation.push_back(waiting);

  ScopedRValue out;
  EXPECT_TRUE(Variable_GetFromTarget(4, kA, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 50.0);
  // Object 8 has no instance of its own, and the waiting one is of object 9, so the plain read
  // finds nothing and reports it.
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTarget(8, kA, kNone, out.value(), false, false); }),
            "Unable to find any instance for object index '8' name '<undefined>'")
      << "the plain read matches pending instances by their own object only";
  EXPECT_TRUE(Variable_GetFromTargetFirst(8, kA, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 60.0) << "the first-instance read also takes children";
}

TEST_F(TargetReadTest, InstanceIds) {
  QZObjectBase* live = instances.Add(100030, 0);
  QZObjectBase* gone = instances.Add(100031, 0);
  SetReal(gone, kA, 1);
  // The destroyed instance stays in byId, so a lookup by id still returns it. The read has to
  // check the flag, and then gives the same message as for the unknown id 100099.
  instances.info[gone].destroyed = true;

  ScopedRValue out;
  // With both flags true, a read of a variable that does not exist yet creates it: kC becomes an
  // array long enough for index 3, so its length is 4, and out receives a pointer kind instead of
  // a value.
  EXPECT_TRUE(Variable_GetFromTarget(100030, kC, 3, out.value(), true, true));
  EXPECT_EQ(RValue_Kind(out.value()), RVK_PTR) << "an indexed write target";
  RValue* slot = live->FindSlot(kC);
  // An ASSERT, because the next line follows slot->arr, which is meaningful only for an array.
  ASSERT_EQ(RValue_Kind(slot), RVK_ARRAY);
  EXPECT_EQ(Array_GetLength(slot->arr), 4);

  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTarget(100031, kA, kNone, out.value(), false, false); }),
            "Unable to find any instance for object index '100031' name '<undefined>'");
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTarget(100099, kA, kNone, out.value(), false, false); }),
            "Unable to find any instance for object index '100099' name '<undefined>'");
}

// A holder can be an object reference, an instance id or an object index. Real(100040) and Real(3)
// lead to the same instance, hence 9 for both, while the struct gives 8.
TEST_F(TargetReadTest, ValuesNameTheirHolder) {
  QZObjectBase* s = NewStruct();
  SetReal(s, kA, 8);
  instances.Add(100040, 3);
  SetReal(instances.byId[100040], kA, 9);
  struct Case {
    RValue holder;
    double expected;
  } cases[] = {{Object(s), 8}, {Real(100040), 9}, {Real(3), 9}};
  for (const Case& c : cases) {
    ScopedRValue out;
    EXPECT_TRUE(Variable_GetFromValue(&c.holder, kA, kNone, out.value(), false, false));
    EXPECT_EQ(out->real, c.expected);
    Variable_ReadFromValue(&c.holder, kA, kNone, out.value());
    EXPECT_EQ(out->real, c.expected);
  }

  RValue holder = Object(s);
  char expected[128];
  // The text of %p depends on the platform's C library, so the expected message is formatted here
  // with the same pointer. The name "beta" is the one the fixture binds to kB.
  std::snprintf(expected, sizeof expected, "Unable to get variable beta from object %p\n", static_cast<void*>(s));
  ScopedRValue out;
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromValue(&holder, kB, kNone, out.value(), false, false); }), expected);

  RValue text;
  RValue_CreateString(&text, "not a holder");
  RValue_SetReal(out.value(), 1.5);
  Variable_ReadFromValue(&text, kA, kNone, out.value());
  EXPECT_EQ(out->real, 1.5) << "other kinds leave out alone";
  // This value is a plain RValue and not a ScopedRValue, so its string has to be released by hand.
  RValue_Release(&text);
}

// Under the bytecode machine a holder that lacks the variable is read in the
// running code's statics, and the "Variable Get" message shows self by the
// running self's id.
TEST_F(TargetReadTest, TheRunningBytecodeLendsItsStaticsAndItsSelf) {
  QZObjectBase* s = NewStruct();
  QZObjectBase* statics = NewStruct();
  SetReal(statics, kA, 5);
  CCode code(static_cast<int>(0u | CODE_INDEX_UNLISTED), 0);
  code.m_functionObject = statics;
  VMFrame frame{};
  frame.code = &code;
  frame.self = instances.Add(100050, 0);

  ScopedRValue out;
  // Without a current frame there are no statics to fall back on, so the struct's missing kA is a
  // plain false.
  EXPECT_FALSE(Variable_GetFromObject(s, kA, kNone, out.value(), false, false)) << "no bytecode runs";
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTarget(TARGET_SELF, kA, kNone, out.value(), false, false); }),
            "Variable Get -1 (100001, -2147483648)");
  // Declared after frame, so it goes out of scope first and g_VMFrame does not keep pointing at a
  // dead local. From here on, kA is found in the function object's statics.
  const ScopedSwitch<VMFrame*> running(g_VMFrame, &frame);
  EXPECT_TRUE(Variable_GetFromObject(s, kA, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 5.0);
  EXPECT_EQ(OwnReal(s, kA), -999.0) << "the holder is not given the variable";
  // The same read as before the switch: the message now shows 100050, the id of frame.self, in
  // place of -1.
  EXPECT_EQ(Test_ErrorText([&] { Variable_GetFromTarget(TARGET_SELF, kA, kNone, out.value(), false, false); }),
            "Variable Get 100050 (100001, -2147483648)");
}
