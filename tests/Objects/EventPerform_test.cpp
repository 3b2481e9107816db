// Running one event: the nesting limit and its error, the gating while a
// room change is pending, the current-event values (the definer as
// event_object), the handler that reports an exception, and the walk of
// every active instance of the room.
#include <gtest/gtest.h>

#include <algorithm>

#include "Common/ErrorText.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/QZVRSException.h"
#include "Common/RunnerState.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Objects/ObjectsFixture.h"

namespace {

// The tests search for this text inside the whole report instead of comparing the report in full,
// so the wording must match the runtime's message character for character while the text around it
// may vary.
constexpr const char* kDepthError =
    "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting";

// objA (0): create, destroy, step, room end, user 0, clean up.
// objB (1): objA's child without events of its own.
class EventPerformTest : public ObjectsTest {
 protected:
  // The base setup has to come first because loading relies on the fixture being ready. A failed
  // load is a fatal failure in SetUp, so the test body is then not run against a half-filled
  // table.
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(LoadObjects(R"([{"name": "objA", )" +
                            Events({{EV_CREATE, Event(0, "objA_Create_0")},
                                    {EV_DESTROY, Event(0, "objA_Destroy_0")},
                                    {EV_STEP, Event(0, "objA_Step_0")},
                                    {EV_OTHER, Event(EV_ROOM_END, "objA_Other_5")},
                                    {EV_OTHER, Event(EV_USER0, "objA_Other_10")},
                                    {EV_CLEAN_UP, Event(0, "objA_CleanUp_0")}}) +
                            R"(}, {"name": "objB", "parent": 0}])"));
  }

  void SetCurrentEvent(int32_t type, int32_t number, int32_t object) {
    m_eventType.Set(type);
    m_eventNumber.Set(number);
    m_eventObject.Set(object);
  }
  static void ExpectCurrentEvent(int32_t type, int32_t number, int32_t object) {
    EXPECT_EQ(g_CurrentEventType, type);
    EXPECT_EQ(g_CurrentEventNumber, number);
    EXPECT_EQ(g_CurrentEventObject, object);
  }
  // The depth recorded for an outermost event is 1, so the result equals the number of nested
  // handlers. With no calls recorded it is 0.
  static int32_t DeepestCall() {
    int32_t deepest = 0;
    for (const HandlerCall& c : g_HandlerCalls) deepest = std::max(deepest, c.depth);
    return deepest;
  }

  // The planted values go through these guards, which are bound to the three globals when the
  // fixture is built, before SetUp runs.
  ScopedSwitch<int32_t> m_eventType{g_CurrentEventType};
  ScopedSwitch<int32_t> m_eventNumber{g_CurrentEventNumber};
  ScopedSwitch<int32_t> m_eventObject{g_CurrentEventObject};
};

TEST_F(EventPerformTest, AnEventThatPerformsItselfStopsAt32Levels) {
  CInstance* a = Place(0);
  // The handler performs its own event again without any condition of its own, so nothing but the
  // nesting limit can end the recursion.
  Handlers_SetHook("objA_Other_10", [](CInstance* self, CInstance*) {
    PerformEvent(self, self, self->object_index, EV_OTHER, EV_USER0);
  });
  // None of these values belongs to the event performed below, which is user 0 of object 0. A
  // level that failed to put back what it found would therefore show up in the last check.
  SetCurrentEvent(EV_STEP, 1, 7);
  // This call is level 1, so the handler at level 32 makes the thirty-third call. That one raises
  // the error before its handler runs, which is why 32 calls are recorded and not 33.
  std::string message = Test_ErrorText([&] { PerformEvent(a, a, 0, EV_OTHER, EV_USER0); });
  EXPECT_NE(message.find(kDepthError), std::string::npos) << message;
  EXPECT_EQ(g_HandlerCalls.size(), 32u);
  EXPECT_EQ(DeepestCall(), 32);
  EXPECT_EQ(g_EventDepth, 0) << "every level gave its depth back on the way out";
  ExpectCurrentEvent(EV_STEP, 1, 7);
}

TEST_F(EventPerformTest, WhileErrorsAreCollectedThe33rdLevelIsSkippedAndTheOthersFinish) {
  CInstance* a = Place(0);
  int finished = 0;
  // The count rises after the nested call returns, so it proves a normal return and not just an
  // entry. The handler at level 32 raises it to 1 when the skipped call comes back, and the
  // outermost one raises it to 32.
  Handlers_SetHook("objA_Other_10", [&finished](CInstance* self, CInstance*) {
    PerformEvent(self, self, self->object_index, EV_OTHER, EV_USER0);
    ++finished;
  });
  // The collector must be alive before the event starts. Under it, the same overrun that raised an
  // error in the previous test comes back as a plain return.
  const CollectedErrors errors;
  EXPECT_NO_THROW(PerformEvent(a, a, 0, EV_OTHER, EV_USER0));
  EXPECT_EQ(g_HandlerCalls.size(), 32u);
  EXPECT_EQ(finished, 32);
  EXPECT_EQ(g_EventDepth, 0);
}

// The report ends the program; the test's exit seam throws instead, and
// the depth and event values are back to what they were.
TEST_F(EventPerformTest, TheCatchingFormReportsAnEscapingExceptionWithTheStateRestored) {
  CInstance* a = Place(0);
  // Nesting user 0 inside step makes the exception cross two levels on its way out, so both depth
  // 2 and depth 1 have to be given back.
  Handlers_SetHook("objA_Step_0", [](CInstance* self, CInstance*) {
    PerformEvent(self, self, self->object_index, EV_OTHER, EV_USER0);
  });
  Handlers_SetHook("objA_Other_10", [](CInstance*, CInstance*) { RuntimeError_Show("%s", "the handler failed"); });
  SetCurrentEvent(EV_ALARM, 4, 9);
  // Starting from 0 makes the later check fail if no exit was requested at all.
  int code = 0;
  try {
    PerformEvent_Catch(a, a, EV_STEP, 0);
  } catch (const ExitRequested& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 1);
  // The outer event comes first and the failing one is present too, because a call is recorded on
  // entry, before its hook runs.
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objA_Step_0", "objA_Other_10"}));
  EXPECT_EQ(g_EventDepth, 0);
  ExpectCurrentEvent(EV_ALARM, 4, 9);
  // The recorded calls are not cleared first, so the expected 2 are the step and user 0 calls from
  // above.
  PerformEvent_Catch(nullptr, a, EV_STEP, 0);
  EXPECT_EQ(g_HandlerCalls.size(), 2u) << "nothing runs for a null self";
}

TEST_F(EventPerformTest, WhileARoomChangeIsPendingOnlyPersistentOnesRunAFewKinds) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  // A gated event needs both a persistent instance or room and a kind that is let through. Step
  // fails even with persistence, while destroy runs in the persistent room and not without it.
  const struct {
    const char* what;
    int32_t type, subtype;
    bool persistentInstance, persistentRoom, runs;
  } kCases[] = {
      {"step", EV_STEP, 0, false, false, false},
      {"step of a persistent instance", EV_STEP, 0, true, false, false},
      {"step in a persistent room", EV_STEP, 0, false, true, false},
      {"room end of a persistent instance", EV_OTHER, EV_ROOM_END, true, false, true},
      {"destroy in a persistent room", EV_DESTROY, 0, false, true, true},
      {"destroy", EV_DESTROY, 0, false, false, false},
      {"create of a persistent instance", EV_CREATE, 0, true, false, true},
      {"clean up, which the room change does not gate", EV_CLEAN_UP, 0, false, false, true},
  };
  CInstance* a = Place(0);
  // The change becomes pending after the instance is placed, so placing it is not affected by the
  // gate.
  pendingRoom.Set(2);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    g_HandlerCalls.clear();
    // One instance and one room serve all rows, so both settings are written each time, on or off.
    // The third row, for example, must drop the persistent flag that the second one set.
    a->flags = c.persistentInstance ? (a->flags | INSTANCE_PERSISTENT) : (a->flags & ~INSTANCE_PERSISTENT);
    room.persistent = c.persistentRoom ? 1 : 0;
    PerformEvent(a, a, 0, c.type, c.subtype);
    EXPECT_EQ(g_HandlerCalls.size(), c.runs ? 1u : 0u);
  }
}

TEST_F(EventPerformTest, NoRoomAndAPendingErrorGateTooButTheDirectFormIgnoresBoth) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  CInstance* a = Place(0);
  {
    // Clean up is the event to try here because a pending room change does not stop it, which
    // leaves the pending error as the reason it is held back. The block ends the collector before
    // the missing room is tested.
    CollectedErrors errors;
    errors.MarkPending();
    PerformEvent(a, a, 0, EV_CLEAN_UP, 0);
    EXPECT_TRUE(g_HandlerCalls.empty()) << "no clean up while an error is pending";
  }
  Common_SetCurrentRoom(nullptr);
  PerformEvent(a, a, 0, EV_CREATE, 0);
  EXPECT_TRUE(g_HandlerCalls.empty()) << "nothing without a room";
  // The room is still null, so the step below would be refused by the ordinary form on two grounds
  // at once.
  pendingRoom.Set(1);
  PerformEvent_Direct(a, a, 0, EV_STEP, 0);
  EXPECT_EQ(Handlers_Names(), std::vector<std::string>{"objA_Step_0"});
  // Object 1 inherits a destroy event with subtype 0, so subtype 3 finds nothing, and 55 lies past
  // the end of the table. The count stays at the one step already recorded.
  PerformEvent_Direct(a, a, 1, EV_DESTROY, 3);
  PerformEvent_Direct(a, a, 55, EV_STEP, 0);
  EXPECT_EQ(g_HandlerCalls.size(), 1u) << "an event or object that does not exist runs nothing";
}

TEST_F(EventPerformTest, AnInheritedEventRunsAsItsDefinersWithTheValuesPutBackAfter) {
  ScopedSwitch relativeSwitch(g_CurrentArguments.relative);
  CInstance* b = Place(1);
  SetCurrentEvent(-1, -1, -1);
  // The flag is on outside the event so that both changes can be seen: off inside the handler and
  // on again afterwards.
  relativeSwitch.Set(true);
  // This starts as true so that a hook that never ran cannot pass for one that saw the flag off.
  bool relativeInside = true;
  Handlers_SetHook("objA_Step_0", [&](CInstance*, CInstance*) { relativeInside = g_CurrentArguments.relative; });
  // No object index is passed, so it comes from the instance: b is of object 1, and the lookup
  // leads to the step event that object 0 defines.
  PerformEvent_Catch(b, b, EV_STEP, 0);
  ASSERT_EQ(g_HandlerCalls.size(), 1u);
  // This refers to the recorded entry itself, so no further event may run while it is in use.
  const HandlerCall& call = g_HandlerCalls[0];
  EXPECT_EQ(call.self, b->id);
  EXPECT_EQ(call.object, 0) << "event_object is the ancestor whose code runs";
  EXPECT_EQ(call.type, EV_STEP);
  EXPECT_EQ(call.number, 0);
  EXPECT_EQ(call.depth, 1);
  EXPECT_FALSE(relativeInside) << "argument_relative is off inside an event";
  EXPECT_TRUE(g_CurrentArguments.relative);
  ExpectCurrentEvent(-1, -1, -1);
  relativeSwitch.Set(false);
}

TEST_F(EventPerformTest, PerformEventAllWalksTheActiveInstancesFromTheHead) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  // The last argument is the depth. The walk meets the deepest first, so the order is 10, 5, 0 and
  // then -5.
  CInstance* first = Place(0, 0, 0, 10);
  CInstance* second = Place(1, 0, 0, 5);
  CInstance* third = Place(0, 0, 0, 0);
  CInstance* asleep = Place(0, 0, 0, -5);
  // Just the flag is set and the instance is not unlinked here, so the walk has to test the flag
  // itself.
  asleep->flags |= INSTANCE_DEACTIVATED;
  // The mark is made while the walk is under way, so flags must be read when each instance is
  // reached and not gathered beforehand. The second instance inherits this step event and would
  // otherwise be recorded between the other two.
  Handlers_SetHook("objA_Step_0", [first, second](CInstance* self, CInstance*) {
    if (self == first) second->flags |= INSTANCE_DESTROYED;
  });
  PerformEvent_All(EV_STEP, 0);
  ASSERT_EQ(g_HandlerCalls.size(), 2u);
  EXPECT_EQ(g_HandlerCalls[0].self, first->id);
  EXPECT_EQ(g_HandlerCalls[1].self, third->id) << "destroyed from the moment its flag is set";

  g_HandlerCalls.clear();
  pendingRoom.Set(4);
  PerformEvent_All(EV_STEP, 0);
  EXPECT_TRUE(g_HandlerCalls.empty()) << "nothing while a room change is pending";

  pendingRoom.Set(ROOM_PENDING_NONE);
  // A static counter can be reached by a lambda that captures nothing. It keeps its value when the
  // test is repeated in one process, hence the reset.
  static int s_overridden;
  s_overridden = 0;
  PerformEventAllFunction previous = PerformEvent_SetAllFunction([](int32_t, int32_t) { ++s_overridden; });
  PerformEvent_All(EV_STEP, 0);
  // The installed routine is shared by the whole process, so it is put back at once. Left in
  // place, it would make later tests count calls instead of walking the room.
  PerformEvent_SetAllFunction(previous);
  EXPECT_EQ(s_overridden, 1);
  EXPECT_TRUE(g_HandlerCalls.empty()) << "an installed routine replaces the walk";
}

}  // namespace
