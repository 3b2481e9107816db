// Run-time errors as script exceptions: the message limit, suppression,
// the struct the exception carries, and its life while in flight.
#include <functional>
#include <string>

#include "Common/RunnerState.h"
#include "Errors/ErrorTestFixture.h"
#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Call.h"

namespace {

using ExceptionTest = ErrorTest;

// The exception a call raised; fails the test when it raised none.
template <typename F>
QZVRSException Raised(F&& f) {
  try {
    f();
  } catch (const QZVRSException& e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return QZVRSException(RValue_MakeUnset());
}

double MemberReal(QZObjectBase* object, const char* name) {
  const RValue* member = Struct_FindMember(object, name);
  return member && RValue_Kind(member) == RVK_REAL ? member->real : -999.0;
}

}  // namespace

TEST_F(ExceptionTest, MessagesAreCutAt1023Characters) {
  const std::string longText(2000, 'x');
  struct Case {
    const char* what;
    std::function<void()> raise;
  } cases[] = {
      {"formatted", [&] { RuntimeError_Show("%s", longText.c_str()); }},
      {"literal", [&] { RuntimeError_ShowText(longText.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZVRSException e = Raised(c.raise);
    EXPECT_EQ(std::string(e.Message()), std::string(RUNTIME_ERROR_MAX - 1, 'x'));
    ASSERT_TRUE(QZVRSException_IsStruct(&e.Value()));
    EXPECT_EQ(MemberText(e.Value().obj, "message").size(), size_t(RUNTIME_ERROR_MAX - 1));
  }
}

TEST_F(ExceptionTest, ALiteralTextIsNeverUsedAsAFormat) {
  QZVRSException e = Raised([] { RuntimeError_ShowText("50% done %s %n %d"); });
  EXPECT_STREQ(e.Message(), "50% done %s %n %d");
  EXPECT_NE(MemberText(e.Value().obj, "longMessage").find("50% done %s %n %d"), std::string::npos);
}

TEST_F(ExceptionTest, SuppressedErrorsOnlySetThePendingFlag) {
  const int32_t registered = GC_GetRegisteredCount();
  CollectedErrors errors;
  EXPECT_NO_THROW(RuntimeError_Show("first %d", 1));
  EXPECT_TRUE(errors.Raised());
  errors.Clear();
  EXPECT_NO_THROW(RuntimeError_ShowText("second"));
  EXPECT_TRUE(errors.Raised());
  EXPECT_EQ(GC_GetRegisteredCount(), registered) << "no exception struct is made";
  EXPECT_TRUE(output.captured.empty());
  EXPECT_EQ(Error_GetLastText(), nullptr);
}

TEST_F(ExceptionTest, TheStructCarriesTheFiveMembers) {
  QZVRSException e = Raised([] {
    CallStackScope outer("vrs_Script_scr_outer", 20);
    CallStackScope inner("vrs_Script_scr_inner", 3);
    RuntimeError_Show("bad %s", "value");
  });
  ASSERT_TRUE(QZVRSException_IsStruct(&e.Value()));
  QZObjectBase* s = e.Value().obj;
  EXPECT_EQ(MemberText(s, "message"), "bad value");
  EXPECT_EQ(MemberText(s, "longMessage"),
            "ERROR in\naction number 1\nof <undefined>\nfor object <undefined>:\n\n\nbad value\nat vrs_Script_scr_inner\n");
  EXPECT_EQ(MemberText(s, "script"), "vrs_Script_scr_inner");
  EXPECT_EQ(MemberReal(s, "line"), 3.0);

  const RValue* stack = Struct_FindMember(s, "stacktrace");
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(RValue_Kind(stack), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(stack->arr), 2);
  EXPECT_STREQ(RValue_GetCString(Array_GetItem(stack->arr, 0)), "vrs_Script_scr_inner (line 3)");
  EXPECT_STREQ(RValue_GetCString(Array_GetItem(stack->arr, 1)), "vrs_Script_scr_outer (line 20)");

  QZObjectBase* prototype = s->m_prototype;
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(prototype->m_className, "[[QZVRSException]]");
  EXPECT_EQ(prototype->m_prototype, nullptr);
  const RValue* toString = Struct_FindMember(prototype, "toString");
  ASSERT_NE(toString, nullptr);
  EXPECT_TRUE(JS_IsCallable(toString));
}

TEST_F(ExceptionTest, WithoutRunningCodeTheScriptIsUnknownAndTheStackTheRealZero) {
  QZVRSException e = Raised([] { RuntimeError_Show("outside"); });
  QZObjectBase* s = e.Value().obj;
  EXPECT_EQ(MemberText(s, "script"), "unknown");
  EXPECT_EQ(MemberReal(s, "line"), -1.0);
  EXPECT_EQ(MemberReal(s, "stacktrace"), 0.0);
}

TEST_F(ExceptionTest, TheThrownValueSurvivesACollectionWhileInFlight) {
  QZObjectBase* thrown = nullptr;
  try {
    RuntimeError_Show("kept");
  } catch (const QZVRSException& e) {
    thrown = e.Value().obj;
    GC_Collect(4);
    ASSERT_TRUE(Registered(thrown));
    EXPECT_EQ(MemberText(thrown, "message"), "kept");
  }
  GC_Collect(4);
  EXPECT_FALSE(Registered(thrown)) << "once the exception is gone, nothing keeps the struct";
}

TEST_F(ExceptionTest, ACopyTakesItsOwnReferenceAndRoot) {
  ScopedRValue text;
  RValue_SetString(text.value(), "shared");
  auto* copy = new QZVRSException(QZVRSException(*text.value()));
  EXPECT_EQ(text->str->refs.load(), 2);
  EXPECT_STREQ(copy->Message(), "shared");
  delete copy;
  EXPECT_EQ(text->str->refs.load(), 1);
}

TEST_F(ExceptionTest, BeforeTheGameIsLoadedTheExceptionCarriesTheMessageText) {
  ScopedSwitch globalObject(g_GlobalObject);
  QZObjectBase* global = g_GlobalObject;
  globalObject.Set(nullptr);
  const int32_t registered = GC_GetRegisteredCount();
  QZVRSException e = Raised([] { RuntimeError_Show("early %d", 1); });
  globalObject.Set(global);
  EXPECT_EQ(GC_GetRegisteredCount(), registered) << "no script object is made";
  EXPECT_STREQ(RValue_GetCString(&e.Value()), "early 1");
  EXPECT_STREQ(e.Message(), "early 1");
}
