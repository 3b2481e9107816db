// With-statements: the passes each target gives, their order, self and
// other during the passes, and both restored at the end.
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_With.h"
#include "RuntimeTestUtil.h"
#include "Values/ValuesTestUtil.h"

using namespace values_test;

namespace {

// Never dereferenced by the with-statements: addresses stand for objects.
QZObjectBase* Fake(uintptr_t address) { return reinterpret_cast<QZObjectBase*>(address); }
// The tests compare these pointers only by identity, so each needs its own address.
QZObjectBase* const S = Fake(0x100);  // self before the statement
QZObjectBase* const O = Fake(0x200);  // other before the statement
QZObjectBase* const A = Fake(0xA0);
QZObjectBase* const B = Fake(0xB0);
QZObjectBase* const C = Fake(0xC0);
QZObjectBase* const D = Fake(0xD0);
QZObjectBase* const E = Fake(0xE0);
QZObjectBase* const F = Fake(0xF0);
QZObjectBase* const X = Fake(0x500);  // a struct

// Installs a fake instance source for each test: A, B and C are active, D and E belong to object
// 3, and F is found only by its id 100007. RunWith drives one whole statement against it and
// records what the body would have seen.
class WithTest : public ::testing::Test {
 protected:
  WithTest() {
    m_instances.active = {A, B, C};
    m_instances.objects[3] = {D, E};
    m_instances.objects[5] = {};  // an object without instances
    m_instances.ids[100007] = F;
  }

  // What one statement did: the number With_Begin returned, self in each pass, and whether self
  // and other were back afterwards.
  struct Run {
    int passes;
    std::vector<QZObjectBase*> selves;
    // Starts true and is and-ed in each pass, so one wrong pass clears it for good and a statement
    // without passes leaves it true.
    bool otherWasSelf = true;  // other held the previous self in every pass
    bool restored = false;
  };

  // The statement as compiled code runs it.
  static Run RunWith(const RValue& target) {
    QZObjectBase* self = S;
    QZObjectBase* other = O;
    WithIterator it;
    Run run;
    // A result of 1 or more means self already holds the first instance, which is why the loop
    // tests at its end. Both 0 and -1 mean the body must be skipped.
    run.passes = With_Begin(&it, &self, &other, &target);
    if (run.passes >= 1) {
      do {
        run.selves.push_back(self);
        run.otherWasSelf = run.otherWasSelf && other == S;
      } while (With_Next(&it, &self));
      EXPECT_FALSE(With_Next(&it, &self)) << "done stays done";
    } else {
      // Without a pass, With_Begin must leave self and other as they were, even before With_End
      // runs.
      EXPECT_EQ(self, S);
      EXPECT_EQ(other, O);
    }
    // With_End is called on both paths, so it must also cope with an iterator that had no pass.
    With_End(&it, &self, &other);
    run.restored = self == S && other == O;
    return run;
  }

  runtime_test::FakeInstances m_instances;
};

// The returned value holds a string, so the caller releases it with RValue_Release.
RValue Text(const char* t) {
  RValue v = RValue_MakeUnset();
  RValue_CreateString(&v, t);
  return v;
}

TEST_F(WithTest, PassesByTarget) {
  struct Case {
    const char* what;
    RValue target;
    int passes;
    std::vector<QZObjectBase*> selves;
  };
  // Lists run from the back: active is {A, B, C} and the passes are C, B, A. The noone, global and
  // local targets give -1, while a target that merely matches nothing gives 0. Bool true is read
  // as 1, and no object 1 is laid out, hence 0.
  const Case cases[] = {
      {"self", Real(-1), 1, {S}},
      {"-6", Int32(-6), 1, {S}},
      {"other", Real(-2), 1, {O}},
      {"all, last first", Real(-3), 3, {C, B, A}},
      {"noone", Real(-4), -1, {}},
      {"global", Int64(-5), -1, {}},
      {"local", Real(-7), -1, {}},
      {"another negative", Real(-8), 0, {}},
      {"-9", Real(-9), 0, {}},
      {"object index, last first", Real(3), 2, {E, D}},
      {"object without instances", Int32(5), 0, {}},
      {"no such object", Real(6), 0, {}},
      {"true is object index 1", Bool(true), 0, {}},
      {"instance id", Real(100007), 1, {F}},
      {"missing or inactive instance", Real(100008), 0, {}},
      {"struct", Obj(X), 1, {X}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run run = RunWith(c.target);
    EXPECT_EQ(run.passes, c.passes);
    EXPECT_EQ(run.selves, c.selves);
    if (c.what != std::string("other")) {
      EXPECT_TRUE(run.otherWasSelf);
    }
    EXPECT_TRUE(run.restored);
  }
}

TEST_F(WithTest, TextTargetsAreReadAsNumbers) {
  RValue all = Text("-3");
  Run run = RunWith(all);
  EXPECT_EQ(run.selves, (std::vector<QZObjectBase*>{C, B, A}));
  RValue_Release(&all);
}

// With_BeginObject takes the index as a plain integer instead of an RValue. Object 3 lists {D, E},
// so self is E at once and D after one With_Next. The same iterator then serves a second
// statement, for an index with no instances.
TEST_F(WithTest, AnObjectIndexDirectly) {
  QZObjectBase* self = S;
  QZObjectBase* other = O;
  WithIterator it;
  ASSERT_EQ(With_BeginObject(&it, &self, &other, 3), 2);
  EXPECT_EQ(self, E);
  EXPECT_EQ(other, S);
  ASSERT_TRUE(With_Next(&it, &self));
  EXPECT_EQ(self, D);
  EXPECT_FALSE(With_Next(&it, &self));
  With_End(&it, &self, &other);
  EXPECT_EQ(self, S);
  EXPECT_EQ(other, O);
  EXPECT_EQ(With_BeginObject(&it, &self, &other, 99), 0);
  With_End(&it, &self, &other);
}

// The kind decides, not the address: X as an object value gives one pass in PassesByTarget, but
// the same X as a plain pointer is refused here.
TEST_F(WithTest, OtherKindsAreAnInvalidReference) {
  RValue array = Make(RVK_ARRAY);
  for (RValue target : {Undefined(), array, Ptr(X), Make(RVK_NULL), Unset()}) {
    SCOPED_TRACE(target.kind);
    EXPECT_EQ(Test_ErrorText([&] { RunWith(target); }), "invalid with reference");
    // The first run checks the message. This second run collects the error instead, so RunWith
    // returns and its pass count and restored frame can be checked.
    CollectedErrors quiet;
    Run run = RunWith(target);
    EXPECT_EQ(run.passes, 0) << "no pass on what is not an object";
    EXPECT_TRUE(quiet.Raised());
    EXPECT_TRUE(run.restored);
  }
}

// Each iterator must keep its own saved pair. In the first outer pass self is C and other is S;
// the inner statement turns that into S and C, and its With_End must bring back C and S, not the
// outermost S and O.
TEST_F(WithTest, NestedStatementsRestoreTheirOwnSelfAndOther) {
  QZObjectBase* self = S;
  QZObjectBase* other = O;
  WithIterator outer, inner;
  RValue all = Real(-3), otherTarget = Real(-2);
  std::vector<std::pair<QZObjectBase*, QZObjectBase*>> innerPasses;
  ASSERT_EQ(With_Begin(&outer, &self, &other, &all), 3);
  do {
    QZObjectBase* outerSelf = self;
    ASSERT_EQ(With_Begin(&inner, &self, &other, &otherTarget), 1);
    innerPasses.push_back({self, other});
    EXPECT_FALSE(With_Next(&inner, &self));
    With_End(&inner, &self, &other);
    EXPECT_EQ(self, outerSelf);
    EXPECT_EQ(other, S);
  } while (With_Next(&outer, &self));
  With_End(&outer, &self, &other);
  EXPECT_EQ(self, S);
  EXPECT_EQ(other, O);
  // with (other) inside with (all): self is the caller, other the instance.
  EXPECT_EQ(innerPasses, (std::vector<std::pair<QZObjectBase*, QZObjectBase*>>{{S, C}, {S, B}, {S, A}}));
}

// The throw skips any explicit end of the statement, so restoring self and other rests on the
// destructor of CWith. The frame is declared outside the try block and can still be read after the
// catch.
TEST_F(WithTest, LeavingTheBodyByAnExceptionRestoresTheFrame) {
  ScopedRValue result;
  CCompiledFrame frame("vrs_Script_scr_with", S, O, result.value(), 0, nullptr);
  RValue all = Real(-3);
  int passes = 0;
  try {
    // The loop has no increment because Pass() both moves to the next instance and tells whether
    // there is one. It yields C, then B, where the body throws, so two passes are counted and A is
    // not reached.
    for (CWith with(frame, all); with.Pass();) {
      ++passes;
      if (frame.Self() == B) throw 1;
    }
  } catch (int) {
  }
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(frame.Self(), S);
  EXPECT_EQ(frame.Other(), O);
}

// A plain TEST without the fixture, so no FakeInstances is installed. The targets cover all, two
// object indices and a number in the range of instance ids; each must give 0 rather than fail.
TEST(WithFirstFormTest, WithoutInstancesTheInstanceTargetsRunNoPass) {
  QZObjectBase* self = S;
  QZObjectBase* other = O;
  WithIterator it;
  for (double target : {-3.0, 0.0, 3.0, 100000.0}) {
    SCOPED_TRACE(target);
    RValue t = Real(target);
    EXPECT_EQ(With_Begin(&it, &self, &other, &t), 0);
    With_End(&it, &self, &other);
    EXPECT_EQ(self, S);
  }
}

}  // namespace
