// The number-valued global-style variables: every writable row written and
// read back, rounding with ties to even, the room-less answers and the
// events that lives and health raise.
#include <cmath>
#include <vector>

#include "Common/BackgroundFile.h"
#include "Common/RunnerState.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "tests/Variable/BuiltInGlobalFixture.h"

namespace {

// One write and the read that checks it. The two indices are kept apart because an array index
// outside the range lands in element 0: the background_y row writes at 8 and finds its 12.25 at 0,
// and background_xscale does the same from -1.
struct Row {
  const char* name;
  int32_t index;    // the index written with
  int32_t readAt;   // the index read back with
  double written;
  // Compared exactly, so a field stored as a float needs the widened float here: 0.1 written to
  // background_x comes back as 0.1f, which is not the double 0.1.
  double read;
};

// Write then read: rounded fields, flags, narrowed floats and the clamped
// array index of backgrounds and views.
const Row kRows[] = {
    {"score", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 2.5, 2},
    {"score", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 3.5, 4},
    {"score", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, -2.5, -2},
    {"score", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 1e12, 2147483647},
    {"health", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 2.5, 2.5},
    {"cursor_sprite", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 4.5, 4},
    {"show_score", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 0.5, 0},
    {"show_lives", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 0.6, 1},
    {"show_health", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 1.5, 1},
    {"error_occurred", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 0.5, 1},
    {"error_occurred", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 0.49, 0},
    {"room_width", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 640.5, 640},
    {"room_height", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 479.5, 480},
    {"room_persistent", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 2, 1},
    {"background_color", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 4294967295.0, 4294967295.0},
    {"background_showcolour", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 1, 1},
    {"background_visible", 3, 3, 1, 1},
    {"background_foreground", 2, 2, 0.4, 0},
    {"background_htiled", 1, 1, 1, 1},
    {"background_vtiled", 7, 7, 1, 1},
    {"background_index", 4, 4, 6.5, 6},
    {"background_x", 2, 2, 0.1, static_cast<double>(0.1f)},
    {"background_y", 8, 0, 12.25, 12.25},
    {"background_xscale", -1, 0, 2, 2},
    {"background_yscale", 5, 5, 0.5, 0.5},
    {"background_hspeed", 6, 6, -1.5, -1.5},
    {"background_vspeed", 6, 6, 1.5, 1.5},
    {"background_blend", 1, 1, 16777215, 16777215},
    {"background_alpha", 1, 1, 0.3, static_cast<double>(0.3f)},
    {"view_enabled", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 1, 1},
    {"view_visible", 1, 1, 1, 1},
    {"view_xview", 2, 2, 10.5, 10.5},
    {"view_yview", 3, 3, 0.1, static_cast<double>(0.1f)},
    {"view_wview", 4, 4, 320, 320},
    {"view_hview", 5, 5, 240, 240},
    {"view_angle", 6, 6, 45, 45},
    {"view_xport", 9, 0, 1.5, 2},
    {"view_yport", 1, 1, 2.5, 2},
    {"view_wport", 2, 2, 640, 640},
    {"view_hport", 3, 3, 480, 480},
    {"view_hborder", 4, 4, 32, 32},
    {"view_vborder", 5, 5, 32, 32},
    {"view_hspeed", 6, 6, -1, -1},
    {"view_vspeed", 7, 7, -1, -1},
    {"view_object", 0, 0, 12, 12},
    {"view_surface_id", 1, 1, 3, 3},
    {"view_camera", 2, 2, 5, 5},
    {"mouse_button", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 1, 1},
    {"mouse_lastbutton", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 2.5, 2},
    {"keyboard_key", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 65, 65},
    {"keyboard_lastkey", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 66.5, 66},
    {"font_texture_page_size", ARRAY_INDEX_NONE, ARRAY_INDEX_NONE, 2048, 2048},
};

TEST_F(BuiltInGlobalTest, WrittenValuesReadBack) {
  ScopedSwitch fontTexturePageSize(g_FontTexturePageSize);
  // The rows run in order on one fixture, so each score row overwrites the one before. 2.5 gives
  // 2, 3.5 gives 4 and -2.5 gives -2, since ties go to the even neighbour, while 1e12 does not fit
  // 32 bits and stops at 2147483647.
  for (const Row& row : kRows) {
    EXPECT_TRUE(WriteReal(row.name, row.written, row.index)) << row.name;
    EXPECT_EQ(ReadReal(row.name, row.readAt), row.read) << row.name << " written " << row.written;
  }
  // The last row leaves 2048 in this global, which is not part of the room, so it is set again
  // before the test ends.
  fontTexturePageSize.Set(1024);
}

TEST_F(BuiltInGlobalTest, NonRealValuesAreTakenAsNumbers) {
  EXPECT_TRUE(Write("score", RValue_MakeInt32(7)));
  EXPECT_EQ(ReadReal("score"), 7);
  RValue text = RValue_MakeUnset();
  // The text is parsed first and rounded afterwards: "12.5" becomes 12.5, and the tie goes to the
  // even 12.
  RValue_CreateString(&text, "12.5");
  EXPECT_TRUE(Write("score", text));
  EXPECT_EQ(ReadReal("score"), 12);
}

TEST_F(BuiltInGlobalTest, TwoSpellingsAreOneVariable) {
  // Each pair is written through one spelling and read through the other, and the second pair
  // swaps the direction, so neither name can have storage of its own.
  WriteReal("background_colour", 255);
  EXPECT_EQ(ReadReal("background_color"), 255);
  WriteReal("background_showcolor", 1);
  EXPECT_EQ(ReadReal("background_showcolour"), 1);
}

TEST_F(BuiltInGlobalTest, GameStateReads) {
  ScopedSwitch currentEventType(g_CurrentEventType);
  ScopedSwitch currentEventNumber(g_CurrentEventNumber);
  ScopedSwitch currentEventObject(g_CurrentEventObject);
  ScopedSwitch currentEventAction(g_CurrentEventAction);
  ScopedSwitch framesLastSecond(g_FramesLastSecond);
  ScopedSwitch gameId(g_GameId);
  // Room 3 is left out of the order below on purpose of the check: "room" must come from
  // g_RoomIndex, while room_first and room_last come from the two ends of the order, 0 and 5.
  ScopedSwitch roomIndex(g_RoomIndex, 3);
  const int32_t order[] = {0, 2, 5};
  Room_SetOrder(order, 3);
  currentEventType.Set(7);
  currentEventNumber.Set(10);
  currentEventObject.Set(4);
  currentEventAction.Set(1);
  framesLastSecond.Set(59);
  gameId.Set(42);
  // With no instances, instance_id gives -4 at any of the tried indices, including -1, and
  // instance_count gives 0. Lives, health and show_score are not set here, so their rows pin the
  // starting values -1, 100 and 1.
  const struct {
    const char* name;
    int32_t index;
    double value;
  } cases[] = {
      {"instance_count", ARRAY_INDEX_NONE, 0}, {"instance_id", 0, -4},    {"instance_id", 1, -4},
      {"instance_id", 2, -4},                  {"instance_id", -1, -4},    {"room", ARRAY_INDEX_NONE, 3},
      {"room_first", ARRAY_INDEX_NONE, 0},     {"room_last", ARRAY_INDEX_NONE, 5},
      {"event_type", ARRAY_INDEX_NONE, 7},     {"event_number", ARRAY_INDEX_NONE, 10},
      {"event_object", ARRAY_INDEX_NONE, 4},   {"event_action", ARRAY_INDEX_NONE, 1},
      {"fps", ARRAY_INDEX_NONE, 59},           {"game_id", ARRAY_INDEX_NONE, 42},
      {"transition_steps", ARRAY_INDEX_NONE, 0}, {"lives", ARRAY_INDEX_NONE, -1},
      {"health", ARRAY_INDEX_NONE, 100},       {"show_score", ARRAY_INDEX_NONE, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReal(c.name, c.index), c.value) << c.name << "[" << c.index << "]";
  roomIndex.Set(-1);
  // The order is global state, so it is emptied before the local array it was set from goes out of
  // scope.
  Room_SetOrder(nullptr, 0);
  gameId.Set(0);
}

TEST_F(BuiltInGlobalTest, WithoutARoom) {
  Common_SetCurrentRoom(nullptr);
  // Room-bound variables mostly answer -1 here. The exceptions matter to callers: background sizes
  // and view_camera give 0, and instance_id keeps its usual -4.
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"room_width", -1},       {"room_height", -1},     {"room_persistent", -1}, {"background_color", -1},
      {"background_showcolor", -1}, {"instance_count", -1}, {"instance_id", -4},  {"background_x", -1},
      {"background_visible", -1}, {"view_enabled", -1},  {"view_xport", -1},      {"view_xview", -1},
      {"background_width", 0},  {"background_height", 0}, {"view_camera", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReal(c.name, 0), c.value) << c.name;
  // A write with no room to hold it still reports success and must not touch the null room.
  for (const char* name : {"room_width", "room_persistent", "background_x", "view_hborder", "view_camera"})
    EXPECT_TRUE(WriteReal(name, 5, 0)) << name;
  RValue caption = RValue_MakeUnset();
  RValue_CreateString(&caption, "ignored");
  EXPECT_TRUE(Write("room_caption", caption));
  EXPECT_EQ(ReadText("room_caption"), "");
}

TEST_F(BuiltInGlobalTest, ViewRectanglesInvalidateTheCullRect) {
  // The view and port rectangles and the angle count as changes to the cull rectangle; the border,
  // the followed object and the visible flag do not. A new view variable that moves or resizes
  // what is drawn belongs with the first group.
  const struct {
    const char* name;
    bool invalidates;
  } cases[] = {
      {"view_xview", true}, {"view_hview", true},    {"view_angle", true},   {"view_xport", true},
      {"view_hport", true}, {"view_hborder", false}, {"view_object", false}, {"view_visible", false},
  };
  // The second pass shows that the invalidation does not depend on the write finding a room to
  // store into.
  for (bool withRoom : {true, false}) {
    Common_SetCurrentRoom(withRoom ? &m_room : nullptr);
    for (const auto& c : cases) {
      // Taking the flag also resets it, so this call throws away what earlier writes left and the
      // check below sees one write only.
      GR_TakeCullRectInvalidated();
      WriteReal(c.name, 1, 0);
      EXPECT_EQ(GR_TakeCullRectInvalidated(), c.invalidates) << c.name << (withRoom ? "" : " without a room");
    }
  }
}

TEST_F(BuiltInGlobalTest, BackgroundSizeComesFromTheAsset) {
  CBackgroundFile backgrounds;
  ASSERT_TRUE(backgrounds.Load(R"({"tag": "TPAG", "entries": [{"w": 64, "h": 32, "fw": 64, "fh": 32}]},
      {"tag": "BGND", "backgrounds": [null, {"name": "b", "page": 0}]})"));
  // The slot is set directly in the room record; the size is then looked up through it, from
  // background 1 to its page 0, which is 64 by 32.
  m_room.backgrounds[2].index = 1;
  EXPECT_EQ(ReadReal("background_width", 2), 64);
  EXPECT_EQ(ReadReal("background_height", 2), 32);
  m_room.backgrounds[2].index = 0;  // no asset at that index
  EXPECT_EQ(ReadReal("background_width", 2), 0);
  // Index 9 lies past the two loaded entries and must give 0 just as the null entry does.
  m_room.backgrounds[2].index = 9;
  EXPECT_EQ(ReadReal("background_height", 2), 0);
}

// RecordEvent has no context argument, so the events it sees are gathered here as pairs of type
// and number.
std::vector<std::pair<int32_t, int32_t>> s_events;
void RecordEvent(int32_t type, int32_t number) { s_events.emplace_back(type, number); }

TEST_F(BuiltInGlobalTest, LivesAndHealthRunOutOnce) {
  // The event belongs to the step from above zero to zero or below. Lives are rounded first, so 1
  // to 0.5 ends at 0 and raises it, while 1.5 becomes 2 and does not. Health keeps its fraction:
  // 0.5 is still above zero, and 0.1 to -0.1 crosses it. Rising from -1 to 0 raises nothing.
  const struct {
    const char* name;
    double from;
    double to;
    bool performs;
  } cases[] = {
      {"lives", 3, 0, true},     {"lives", 0, -1, false},   {"lives", 1, 0.4, true}, {"lives", 1, 0.5, true},
      {"lives", 1, 1.5, false},  {"lives", -1, 0, false},   {"health", 10, 0, true}, {"health", 10, 0.5, false},
      {"health", 0, -5, false},  {"health", 0.1, -0.1, true},
  };
  PerformEventAllFunction previous = PerformEvent_SetAllFunction(RecordEvent);
  for (const auto& c : cases) {
    WriteReal(c.name, c.from);
    // Setting the start value can raise an event too: the row starting at -1 follows one that left
    // lives at 2. Only the second write is to be judged.
    s_events.clear();
    WriteReal(c.name, c.to);
    const int32_t number = c.name[0] == 'l' ? EV_NO_MORE_LIVES : EV_NO_MORE_HEALTH;
    const std::vector<std::pair<int32_t, int32_t>> expected =
        c.performs ? std::vector<std::pair<int32_t, int32_t>>{{EV_OTHER, number}}
                   : std::vector<std::pair<int32_t, int32_t>>{};
    // Comparing the whole list also catches an event raised twice.
    EXPECT_EQ(s_events, expected) << c.name << " " << c.from << " -> " << c.to;
  }
  PerformEvent_SetAllFunction(previous);
}

TEST_F(BuiltInGlobalTest, RoomSpeed) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  m_room.speed = 30;
  EXPECT_EQ(ReadReal("room_speed"), 30);
  // 0.5 would truncate to 0, so the write is refused with an error and the room keeps 30.
  EXPECT_FALSE(WriteReal("room_speed", 0.5));
  EXPECT_TRUE(m_errors.Raised());
  EXPECT_EQ(m_room.speed, 30);
  // Cleared here so that the last error check speaks only for the writes that follow.
  m_errors.Clear();
  EXPECT_TRUE(WriteReal("room_speed", 2.9));
  EXPECT_EQ(m_room.speed, 2);  // truncated

  // With this switch on, the speed is no longer kept in the room record: 1.5 reads back with its
  // fraction while m_room.speed stays at the 2 from before.
  dataVersion2.Set(true);
  EXPECT_TRUE(WriteReal("room_speed", 1.5));
  EXPECT_EQ(ReadReal("room_speed"), 1.5);
  EXPECT_EQ(m_room.speed, 2);
  EXPECT_FALSE(m_errors.Raised());
  // The rate set in this mode outlives m_room, so it is reset through FrameTimer.
  FrameTimer::SetFPS(0);
}

TEST_F(BuiltInGlobalTest, TransitionKindFallsBackToZero) {
  // The write reports success although 5 is not kept; the console message is the only sign of the
  // change.
  EXPECT_TRUE(WriteReal("transition_kind", 5));
  EXPECT_EQ(ReadReal("transition_kind"), 0);
  EXPECT_EQ(m_console.text,
            "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
            "SV_TransitionKind() .\n");
}

// A room change is only requested: a missing room ends the game.
TEST_F(BuiltInGlobalTest, RoomGoesThroughTheRoomSwitch) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  // The write succeeds as a request even though no such room exists. The failure shows in the
  // raised error and in the pending value, not in the result.
  EXPECT_TRUE(WriteReal("room", 4.5));
  EXPECT_TRUE(m_errors.Raised());
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_ABORT);
  EXPECT_EQ(ReadReal("room"), g_RoomIndex);  // unchanged until the switch runs
  // An abort left pending would carry over into whatever runs next.
  pendingRoom.Set(ROOM_PENDING_NONE);
}

}  // namespace
