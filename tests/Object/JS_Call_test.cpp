// Calls of function values and property lookups along the prototype chain.
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Property.h"
#include "GC/GCTestFixture.h"

namespace {
// Record leaves the self and other of its latest call here, for the test to compare after each
// call.
QZObjectBase* s_self = nullptr;
QZObjectBase* s_other = nullptr;

RValue* Record(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue**) {
  s_self = self;
  s_other = other;
  // The result is the argument count, so a call with two arguments must yield 2.0.
  RValue_SetReal(result, argc);
  return result;
}

RValue ObjectValue(QZObjectBase* o) {
  RValue v{};
  v.obj = o;
  v.kind = RVK_OBJECT;
  return v;
}
}  // namespace

using JSCallTest = GCTest;

TEST_F(JSCallTest, LookupWalksThePrototypeChainWithBorrowedCopies) {
  QZObjectBase* proto = NewStruct();
  proto->AddString("name", "inherited", 0);
  QZObjectBase* s = NewStruct();
  s->m_prototype = proto;
  s->GetSlotRef(Code_Variable_GetId(s, "name"));  // an unset own cell does not hide it

  RValue out;
  ASSERT_TRUE(JS_LookupProperty(s, &out, "name"));
  EXPECT_STREQ(RValue_GetCString(&out), "inherited");
  // The one reference is the prototype's own. The result is a plain RValue that releases nothing,
  // so it is good only as long as the prototype keeps the string.
  EXPECT_EQ(out.str->refs.load(), 1) << "borrowed: no reference taken";
  EXPECT_FALSE(JS_LookupProperty(s, &out, "noSuchMemberAnywhere"));
  // A failed lookup also resets the result, which would otherwise still point at the string found
  // before.
  EXPECT_EQ(out.kind, uint32_t(RVK_UNSET));
}

TEST_F(JSCallTest, OnlyMethodObjectsAreCallable) {
  // No function is set on it: being a method object is enough to count as callable.
  auto* function = new CScriptRef(0, RVK_UNSET);
  RValue callable = ObjectValue(function);
  RValue plain = ObjectValue(NewStruct());
  RValue nullObject = ObjectValue(nullptr);
  EXPECT_TRUE(JS_IsCallable(&callable));
  EXPECT_FALSE(JS_IsCallable(&plain));
  EXPECT_FALSE(JS_IsCallable(&nullObject));
  for (uint32_t kind : {RVK_REAL, RVK_STRING, RVK_UNDEFINED, RVK_INT32, RVK_INT64, RVK_NULL, RVK_BOOL, RVK_UNSET}) {
    RValue v{};
    v.kind = kind;
    EXPECT_FALSE(JS_IsCallable(&v)) << kind;
  }
  RValue pointer{};
  pointer.kind = RVK_PTR;
  // A raw pointer is the one kind tried here that raises an error instead of giving false.
  EXPECT_THROW(JS_IsCallable(&pointer), QZVRSException);
}

TEST_F(JSCallTest, CallPassesSelfAsOtherAndHonoursABoundSelf) {
  QZObjectBase* self = NewStruct();
  QZObjectBase* bound = NewStruct();
  auto* function = new CScriptRef(0, RVK_UNSET);
  function->m_function = Record;
  RValue callee = ObjectValue(function);
  // The root keeps the function alive, as otherwise only local values refer to it.
  GC_AddRoot(function);

  ScopedRValue result;
  RValue args[] = {RValue_MakeReal(1.0), RValue_MakeReal(1.0)};
  EXPECT_EQ(JS_CallMethodValue(self, result.value(), &callee, 2, args), 0);
  EXPECT_EQ(s_self, self);
  EXPECT_EQ(s_other, self);
  EXPECT_EQ(result->real, 2.0);

  function->m_boundSelf = ObjectValue(bound);
  EXPECT_EQ(JS_CallMethodValue(self, result.value(), &callee, 0, nullptr), 0);
  // The bound object replaces self alone; other is still the object the call was made with.
  EXPECT_EQ(s_self, bound);
  EXPECT_EQ(s_other, self);

  RValue number = RValue_MakeReal(3.0);
  // 1 reports a value that cannot be called, where the calls above returned 0.
  EXPECT_EQ(JS_CallMethodValue(self, result.value(), &number, 0, nullptr), 1);
}
