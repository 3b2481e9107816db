// The event builtins, called through the builtin table as compiled code
// calls them, and the native inherited-event entry.
#include <gtest/gtest.h>

#include "Common/ErrorText.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Misc_Event.h"
#include "Objects/ObjectsFixture.h"

namespace {

// name(arguments...) through the builtin table with self as self and other.
void Call(const char* name, CInstance* self, std::vector<double> arguments = {}) {
  CBuiltinRef builtin(name);
  std::vector<RValue> values;
  for (double a : arguments) values.push_back(RValue_MakeReal(a));
  std::vector<RValue*> pointers;
  for (RValue& v : values) pointers.push_back(&v);
  RValue result = RValue_MakeUnset();
  ASSERT_GE(builtin.Index(), 0) << name;
  builtin.Call(self, self, &result, static_cast<int>(values.size()), pointers.data());
  EXPECT_EQ(RValue_Kind(&result), RVK_UNDEFINED) << name << " sets no result";
  RValue_Release(&result);
}

std::vector<int32_t> Objects() {
  std::vector<int32_t> objects;
  for (const HandlerCall& c : g_HandlerCalls) objects.push_back(c.object);
  return objects;
}

class EventBuiltinsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Handlers_SetHook("objA_Create_0", [](CInstance* self, CInstance* other) { Event_Inherited(self, other); });
    Handlers_SetHook("objB_Create_0", [](CInstance* self, CInstance*) { Call("event_inherited", self); });
    Handlers_SetHook("objC_Create_0", [](CInstance* self, CInstance* other) { Event_Inherited(self, other); });
  }
  static std::string Create(const char* handler) { return Events({{EV_CREATE, Event(0, handler)}}); }
};

TEST_F(EventBuiltinsTest, InheritedCallsClimbOneAncestorPerCall) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "A", )" + Create("objA_Create_0") + R"(}, {"name": "B", "parent": 0, )" +
                          Create("objB_Create_0") + R"(}, {"name": "C", "parent": 1, )" + Create("objC_Create_0") +
                          "}]"));
  CInstance* c = Place(2);
  PerformEvent_Catch(c, c, EV_CREATE, 0);
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objC_Create_0", "objB_Create_0", "objA_Create_0"}));
  EXPECT_EQ(Objects(), (std::vector<int32_t>{2, 1, 0}));
  for (const HandlerCall& call : g_HandlerCalls) {
    EXPECT_EQ(call.self, c->id);
    EXPECT_EQ(call.type, EV_CREATE);
  }
  EXPECT_EQ(g_CurrentEventObject, -1);

  g_HandlerCalls.clear();
  CInstance* a = Place(0);
  PerformEvent_Catch(a, a, EV_CREATE, 0);
  EXPECT_EQ(Handlers_Names(), std::vector<std::string>{"objA_Create_0"}) << "no parent: nothing more";
}

TEST_F(EventBuiltinsTest, InheritedCallsSkipAncestorsThatOnlyInheritTheEvent) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "A", )" + Create("objA_Create_0") +
                          R"(}, {"name": "B", "parent": 0}, {"name": "C", "parent": 1, )" + Create("objC_Create_0") +
                          "}]"));
  CInstance* c = Place(2);
  PerformEvent_Catch(c, c, EV_CREATE, 0);
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objC_Create_0", "objA_Create_0"}));
  EXPECT_EQ(Objects(), (std::vector<int32_t>{2, 0}));
}

// objA (0): step, user event 3. objB (1): step; no parent.
class EventPerformBuiltinsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(LoadObjects(R"([{"name": "objA", )" +
                            Events({{EV_STEP, Event(0, "objA_Step_0")}, {EV_OTHER, Event(13, "objA_Other_13")}}) +
                            R"(}, {"name": "objB", )" + Events({{EV_STEP, Event(0, "objB_Step_0")}}) + "}]"));
  }
};

TEST_F(EventPerformBuiltinsTest, UserEventsAndEventsOfTheCallersObject) {
  CInstance* a = Place(0);
  Call("event_user", a, {3});
  ASSERT_EQ(Handlers_Names(), std::vector<std::string>{"objA_Other_13"});
  EXPECT_EQ(g_HandlerCalls[0].type, EV_OTHER);
  EXPECT_EQ(g_HandlerCalls[0].number, 13);
  Call("event_perform", a, {EV_STEP, 0});
  Call("event_perform", a, {EV_ALARM, 0});
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objA_Other_13", "objA_Step_0"}));
}

TEST_F(EventPerformBuiltinsTest, AnotherObjectsHandlerRunsOnTheCaller) {
  CInstance* b = Place(1);
  Call("event_perform_object", b, {0, EV_STEP, 0});
  ASSERT_EQ(Handlers_Names(), std::vector<std::string>{"objA_Step_0"});
  EXPECT_EQ(g_HandlerCalls[0].self, b->id);
  EXPECT_EQ(g_HandlerCalls[0].object, 0);
  EXPECT_EQ(b->object_index, 1);
}

// event_perform reports an exception that leaves the handler (which ends
// the program); event_perform_object lets it pass to the caller.
TEST_F(EventPerformBuiltinsTest, OnlyTheCatchingBuiltinsReportExceptions) {
  CInstance* a = Place(0);
  Handlers_SetHook("objA_Step_0", [](CInstance*, CInstance*) { RuntimeError_Show("%s", "step failed"); });
  std::string message = Test_ErrorText([&] { Call("event_perform_object", a, {0, EV_STEP, 0}); });
  EXPECT_NE(message.find("step failed"), std::string::npos);
  EXPECT_THROW(Call("event_perform", a, {EV_STEP, 0}), ExitRequested);
  EXPECT_EQ(g_EventDepth, 0);
}

}  // namespace
