// The dispatchers of the game step: the per-event object lists, alarm
// counting, the dispatch stamp and visiting order, the outside and boundary
// events of the room and the views, and asynchronous events with their
// async_load maps.
#include <gtest/gtest.h>

#include "Common/RunnerState.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Objects/ObjectsFixture.h"

namespace {

constexpr int32_t kSprite = 4;  // a 10 x 10 box with its origin at the top left

// objA (0): alarm 0, begin step, step, outside and boundary of the room and
// of views 0 and 1, boundary of view 0, asynchronous 62, 65, 75 and 76.
// objB (1): objA's child with its own step. objC (2): no events.
class EventDispatchTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    room.width = room.height = 100;
    sprite.bboxRight = sprite.bboxBottom = 9;
    Sprite_Register(kSprite, &sprite);
  }
  void TearDown() override {
    Sprite_Register(kSprite, nullptr);
    ObjectsTest::TearDown();
  }

  bool LoadGame(const std::string& gen8Members = "") {
    return LoadObjects(R"([{"name": "objA", )" +
                           Events({{EV_ALARM, Event(0, "objA_Alarm_0")},
                                   {EV_STEP, Event(EV_STEP_NORMAL, "objA_Step_0")},
                                   {EV_STEP, Event(EV_STEP_BEGIN, "objA_Step_1")},
                                   {EV_OTHER, Event(EV_OUTSIDE, "objA_Other_0")},
                                   {EV_OTHER, Event(EV_BOUNDARY, "objA_Other_1")},
                                   {EV_OTHER, Event(EV_OUTSIDE_VIEW0, "objA_Other_40")},
                                   {EV_OTHER, Event(EV_OUTSIDE_VIEW0 + 1, "objA_Other_41")},
                                   {EV_OTHER, Event(EV_BOUNDARY_VIEW0, "objA_Other_50")},
                                   {EV_OTHER, Event(EV_WEB_ASYNC, "objA_Other_62")},
                                   {EV_OTHER, Event(EV_ASYNC_NONE, "objA_Other_65")},
                                   {EV_OTHER, Event(EV_SYSTEM_EVENT, "objA_Other_75")},
                                   {EV_OTHER, Event(EV_BROADCAST_MESSAGE, "objA_Other_76")}}) +
                           R"(}, {"name": "objB", "parent": 0, )" +
                           Events({{EV_STEP, Event(EV_STEP_NORMAL, "objB_Step_0")}}) + R"(}, {"name": "objC"}])",
                       15, gen8Members);
  }

  static int Calls(const char* handler) {
    int n = 0;
    for (const HandlerCall& c : g_HandlerCalls) n += c.handler == handler ? 1 : 0;
    return n;
  }
  static std::vector<int32_t> Listed(int32_t type, int32_t subtype) {
    const int32_t* objects = ObjectLists_GetObjects(type, subtype);
    return std::vector<int32_t>(objects, objects + ObjectLists_GetCount(type, subtype));
  }

  CInstance* PlaceWithShape(float x, float y) {
    CInstance* instance = Place(0, x, y);
    instance->SetSpriteIndex(kSprite);
    instance->MarkDirty();
    return instance;
  }

  void ShowView(int n, float x, float y, float w, float h, float angle = 0) {
    room.viewsEnabled = 1;
    RoomView& v = room.views[n];
    v.visible = 1;
    v.viewX = x, v.viewY = y, v.viewWidth = w, v.viewHeight = h;
    v.angle = angle;
    v.camera = 3;
  }

  CSprite sprite;
};

TEST_F(EventDispatchTest, ObjectListsHoldTheObjectsWithEachEventInAscendingIndex) {
  ASSERT_TRUE(LoadGame());
  EXPECT_EQ(Listed(EV_STEP, EV_STEP_NORMAL), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Listed(EV_ALARM, 0), (std::vector<int32_t>{0, 1})) << "inherited events count";
  EXPECT_EQ(Listed(EV_ALARM, 3), std::vector<int32_t>{});
  EXPECT_EQ(Listed(EV_OTHER, EV_BROADCAST_MESSAGE), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(ObjectLists_GetCount(EV_COLLISION, 0), 0) << "collisions use the pairs";
  EXPECT_EQ(ObjectLists_GetCount(EV_STEP, 17), 0) << "past the subtypes built";
  ObjectLists_Free();
  EXPECT_EQ(ObjectLists_GetCount(EV_STEP, EV_STEP_NORMAL), 0);
}

TEST_F(EventDispatchTest, AlarmsCountDownOnlyWhereTheObjectHasTheAlarmEvent) {
  ASSERT_TRUE(LoadGame());
  const struct {
    int32_t start;
    int passes, fires;
    int32_t after;
  } kCases[] = {
      {2, 3, 1, -1},   // fires in the second pass, then passes 0 to -1
      {1, 1, 1, 0},    // fires in the next pass
      {0, 2, 0, -1},   // already at 0: becomes -1 without firing
      {-1, 2, 0, -1},  // off
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    g_HandlerCalls.clear();
    CInstance* a = Place(0);
    a->alarm[0] = c.start;
    a->alarm[3] = 5;
    for (int i = 0; i < c.passes; ++i) HandleAlarm();
    EXPECT_EQ(Calls("objA_Alarm_0"), c.fires);
    EXPECT_EQ(a->alarm[0], c.after);
    EXPECT_EQ(a->alarm[3], 5) << "objA has no alarm-3 event";
    a->flags |= INSTANCE_DESTROYED;
  }
}

TEST_F(EventDispatchTest, InstancesMadeDuringAPassWaitForTheNextPass) {
  ASSERT_TRUE(LoadGame());
  CInstance* parent = Place(0);
  parent->alarm[0] = 1;
  CInstance* made = nullptr;
  Handlers_SetHook("objA_Alarm_0", [&](CInstance*, CInstance*) {
    if (made) return;
    made = Place(0);
    made->alarm[0] = 1;
  });
  HandleAlarm();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Calls("objA_Alarm_0"), 1);
  EXPECT_EQ(made->alarm[0], 1) << "not counted down by the pass it was made in";
  HandleAlarm();
  EXPECT_EQ(Calls("objA_Alarm_0"), 2);
  EXPECT_EQ(g_HandlerCalls.back().self, made->id);

  g_HandlerCalls.clear();
  CInstance* stepped = nullptr;
  Handlers_SetHook("objA_Step_1", [&](CInstance*, CInstance*) {
    if (!stepped) stepped = Place(0);
  });
  HandleStep(EV_STEP_BEGIN);
  EXPECT_EQ(Calls("objA_Step_1"), 2) << "the two instances from before; not the new one";
  HandleStep(EV_STEP_NORMAL);
  EXPECT_EQ(Calls("objA_Step_0"), 3) << "the step after the begin step reaches the new instance";
  EXPECT_EQ(g_HandlerCalls.back().self, stepped->id);
}

TEST_F(EventDispatchTest, StepsVisitObjectsInIndexOrderAndInstancesInCreationOrder) {
  ASSERT_TRUE(LoadGame());
  CInstance* b1 = Place(1, 0, 0, 50);
  CInstance* a1 = Place(0, 0, 0, -50);
  CInstance* gone = Place(0);
  CInstance* a2 = Place(0, 0, 0, 100);
  CInstance* asleep = Place(1);
  CInstance* b2 = Place(1);
  Place(2);
  gone->flags |= INSTANCE_DESTROYED;
  asleep->flags |= INSTANCE_DEACTIVATED;
  HandleStep(EV_STEP_NORMAL);
  std::vector<int32_t> order;
  for (const HandlerCall& c : g_HandlerCalls) order.push_back(c.self);
  EXPECT_EQ(order, (std::vector<int32_t>{a1->id, a2->id, b1->id, b2->id}));
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objA_Step_0", "objA_Step_0", "objB_Step_0", "objB_Step_0"}));
}

TEST_F(EventDispatchTest, OutsideTheRoomFiresOncePerExitAndTheBoundaryEveryStep) {
  ASSERT_TRUE(LoadGame());
  CInstance* a = Place(0, 10, 10);
  const struct {
    float x;
    int outside, boundary;  // totals after the step
  } kSteps[] = {{10, 0, 0}, {-5, 1, 1}, {-6, 1, 2}, {50, 1, 2}, {150, 2, 3}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.x);
    a->SetPosition(s.x, 10);
    HandleOther();
    EXPECT_EQ(Calls("objA_Other_0"), s.outside);
    EXPECT_EQ(Calls("objA_Other_1"), s.boundary);
  }

  // With a shape the box counts: 95..104 crosses the edge without leaving.
  g_HandlerCalls.clear();
  a->flags |= INSTANCE_DESTROYED;
  CInstance* boxed = PlaceWithShape(95, 10);
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_0"), 0);
  EXPECT_EQ(Calls("objA_Other_1"), 1);
  boxed->SetPosition(101, 10);
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_0"), 1) << "left 101 lies past the room's width";
  Common_SetCurrentRoom(nullptr);
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_1"), 2) << "nothing happens without a room";
}

TEST_F(EventDispatchTest, ViewEventsNeedEnabledVisibleViews) {
  ASSERT_TRUE(LoadGame(R"(, "major": 1)"));
  Place(0, 100, 100);
  ShowView(0, 0, 0, 50, 50);
  room.viewsEnabled = 0;
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_40"), 0) << "views disabled";
  room.viewsEnabled = 1;
  room.views[0].visible = 0;
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_40"), 0) << "view not visible";
  room.views[0].visible = 1;
  HandleOther();
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_40"), 2) << "every step in which it holds";
  EXPECT_EQ(Calls("objA_Other_41"), 0);
  EXPECT_EQ(Calls("objA_Other_50"), 0) << "the boundary of a view takes instances with a shape only";
}

TEST_F(EventDispatchTest, TheViewBoundaryTakesBoxesThatReachAnEdge) {
  ASSERT_TRUE(LoadGame(R"(, "major": 1)"));
  ShowView(0, 0, 0, 50, 50);
  CInstance* inside = PlaceWithShape(20, 20);
  CInstance* edge = PlaceWithShape(45, 20);
  CInstance* away = PlaceWithShape(80, 80);
  HandleOther();
  std::vector<int32_t> boundary, outside;
  for (const HandlerCall& c : g_HandlerCalls) {
    if (c.handler == "objA_Other_50") boundary.push_back(c.self);
    if (c.handler == "objA_Other_40") outside.push_back(c.self);
  }
  EXPECT_EQ(boundary, std::vector<int32_t>{edge->id});
  EXPECT_EQ(outside, std::vector<int32_t>{away->id});
  (void)inside;
}

// A view turned by 45 degrees about its centre is a diamond: (5, 5) lies
// inside its bounds but outside the diamond, (50, 10) inside it.
TEST_F(EventDispatchTest, ARotatedViewIsTestedAgainstItsEdges) {
  ASSERT_TRUE(LoadGame(R"(, "major": 1)"));
  ShowView(0, 0, 0, 100, 100, 45);
  CInstance* corner = Place(0, 5, 5);
  Place(0, 50, 10);
  CInstance* boxed = PlaceWithShape(2, 2);  // 2..11: every corner outside the top-left edge
  HandleOther();
  std::vector<int32_t> outside;
  for (const HandlerCall& c : g_HandlerCalls)
    if (c.handler == "objA_Other_40") outside.push_back(c.self);
  EXPECT_EQ(outside, (std::vector<int32_t>{corner->id, boxed->id}));
}

TEST_F(EventDispatchTest, WithCamerasAViewWithoutACameraHasEmptyBounds) {
  ASSERT_TRUE(LoadGame(R"(, "major": 2)"));
  ShowView(0, 0, 0, 100, 100);
  Place(0, 5, 5);
  HandleOther();
  EXPECT_EQ(Calls("objA_Other_40"), 1) << "camera 3 does not exist: the region is the point 0, 0";
}

TEST_F(EventDispatchTest, OnlyAsynchronousEventNumbersAreDispatched) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  ASSERT_TRUE(LoadGame());
  Place(0);
  EXPECT_EQ(g_AsyncLoadMapId, -1);
  PerformAsyncEvent(EV_ASYNC_NONE);
  PerformAsyncEvent(EV_BROADCAST_MESSAGE);
  PerformAsyncEvent(EV_ASYNC_FIRST - 1);
  EXPECT_TRUE(g_HandlerCalls.empty());
  pendingRoom.Set(3);
  PerformAsyncEvent(EV_ASYNC_LAST);
  EXPECT_EQ(Handlers_Names(), std::vector<std::string>{"objA_Other_75"}) << "not gated by a room change";
}

// event_perform_async posts; the event runs in the next pass with the map
// as async_load, which goes afterwards. One posted by a handler during the
// pass runs in that same pass: the walk restarts at the head after each
// finished record and reaches it at the tail.
TEST_F(EventDispatchTest, APostedEventRunsInTheNextPassAndOnePostedDuringItInTheSamePass) {
  ASSERT_TRUE(LoadGame());
  CInstance* a = Place(0);
  const int32_t map = DSMap_Create();
  std::vector<int32_t> seen;
  bool reposted = false;
  Handlers_SetHook("objA_Other_75", [&](CInstance* self, CInstance*) {
    seen.push_back(g_AsyncLoadMapId);
    if (reposted) return;
    reposted = true;
    RValue args[2] = {RValue_MakeReal(EV_SYSTEM_EVENT), RValue_MakeReal(DSMap_Create())};
    RValue result = RValue_MakeUnset();
    F_event_perform_async(result, self, self, 2, args);
  });
  RValue args[2] = {RValue_MakeReal(EV_SYSTEM_EVENT), RValue_MakeReal(map)};
  RValue result = RValue_MakeUnset();
  F_event_perform_async(result, a, a, 2, args);
  EXPECT_TRUE(g_HandlerCalls.empty()) << "not at once";
  HandleAsyncEvents();
  EXPECT_EQ(Calls("objA_Other_75"), 2) << "the one posted during the pass";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], map);
  EXPECT_NE(seen[1], map) << "the second event has its own map";
  EXPECT_EQ(g_AsyncLoadMapId, -1);
  EXPECT_EQ(DSMap_Get(map), nullptr) << "the map goes with its event";
  EXPECT_EQ(DSMap_Get(seen[1]), nullptr);
  HandleAsyncEvents();
  EXPECT_EQ(Calls("objA_Other_75"), 2);
  EXPECT_EQ(Http_GetRequestList(), nullptr);
}

double MapReal(int32_t map, const char* key) {
  RValue k = RValue_MakeUnset();
  RValue_CreateString(&k, key);
  const CDS_Map* m = DSMap_Get(map);
  const DSMapElement* e = m ? m->Find(&k) : nullptr;
  RValue_Release(&k);
  return e && RValue_Kind(&e->value) == RVK_REAL ? e->value.real : -1;
}

int32_t CompleteWith200(HTTP_REQ_CONTEXT*, void*, int32_t* asyncLoad) {
  *asyncLoad = DSMap_Create();
  DSMap_AddRealLocked(*asyncLoad, "status", 200);
  return EV_WEB_ASYNC;
}

TEST_F(EventDispatchTest, RequestsReportProgressThenCompleteOnce) {
  ASSERT_TRUE(LoadGame());
  Place(0);
  auto* request = new HTTP_REQ_CONTEXT("http://localhost/x", 0, CompleteWith200, nullptr, nullptr, false);
  request->m_state = HTTP_REQ_IN_PROGRESS;
  request->m_contentLength = 10;
  request->m_received = 4;
  std::vector<double> statuses, downloaded;
  Handlers_SetHook("objA_Other_62", [&](CInstance*, CInstance*) {
    statuses.push_back(MapReal(g_AsyncLoadMapId, "status"));
    downloaded.push_back(MapReal(g_AsyncLoadMapId, "sizeDownloaded"));
  });
  HandleAsyncEvents();
  request->m_state = HTTP_REQ_COMPLETE;
  HandleAsyncEvents();
  HandleAsyncEvents();
  EXPECT_EQ(statuses, (std::vector<double>{1, 200}));
  EXPECT_EQ(downloaded[0], 4);
  EXPECT_EQ(Http_GetRequestList(), nullptr) << "a completed request goes";
}

}  // namespace
