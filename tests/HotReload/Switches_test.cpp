// The reload switches: marks, the start and stop lists the next poll
// reports (never holding an index twice, never both), and the detour of
// room_goto_tess through the blank room.
#include "Common/RunnerState.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Switches.h"

namespace {
using SwitchesTest = HotReloadTest;

struct CKind {
  const char* name;
  CTessValue (*set)(const RValue&, const RValue&);
  const char* map;
  const char* start;
  const char* stop;
};
const CKind kKinds[] = {
    {"sprites", sprite_set_tess, "tess_tess_sprites", "tess_tess_sprites_start", "tess_tess_sprites_stop"},
    {"rooms", room_set_tess, "tess_tess_rooms", "tess_tess_rooms_start", "tess_tess_rooms_stop"},
    {"shaders", shader_set_tess, "tess_shader_tess_shaders", "tess_shader_tess_shaders_start",
     "tess_shader_tess_shaders_stop"},
};

std::string ListText(const char* global) {
  CTessValue list = tess_global(global);
  std::string text;
  const int n = static_cast<int>(HotReloadTest::Call("ds_list_size", {list.Get()}).Get().real);
  for (int i = 0; i < n; ++i)
    text += (i ? "," : "") + Tess_ValueText(HotReloadTest::Call("ds_list_find_value", {list.Get(), Real(i)}).Get());
  return text;
}

// "result marked start stop" after the call.
std::string Step(const CKind& kind, double index, const RValue& status) {
  CTessValue result = kind.set(Real(index), status);
  const bool marked =
      Tess_Truth(HotReloadTest::Call("ds_map_exists", {tess_global(kind.map).Get(), Real(index)}).Get());
  return (result.IsUndefined() ? "changed" : Tess_ValueText(result.Get())) + (marked ? " on" : " off") + " [" +
         ListText(kind.start) + "] [" + ListText(kind.stop) + "]";
}

TEST_F(SwitchesTest, MarksQueueEachChangeOnceInOneList) {
  const RValue on = CTessValue::Bool(true).Get(), off = CTessValue::Bool(false).Get();
  struct Row {
    const char* name;
    std::vector<std::pair<RValue, std::string>> steps;  // status, then what the step leaves
  };
  const Row rows[] = {
      {"marking twice", {{on, "changed on [3] []"}, {on, "0 on [3] []"}}},
      {"mark, unmark, mark", {{on, "changed on [3] []"}, {off, "changed off [] [3]"}, {on, "changed on [3] []"}}},
      {"unmarking what is not marked", {{off, "0 off [] []"}}},
      {"the status omitted unmarks", {{on, "changed on [3] []"}, {g_UndefinedValue, "changed off [] [3]"}}},
      {"numbers by the truth test", {{Real(0.7), "changed on [3] []"}, {Real(0.5), "changed off [] [3]"}}},
  };
  for (const CKind& kind : kKinds) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(kind.name) + ": " + row.name);
      for (const char* list : {kind.start, kind.stop}) Call("ds_list_clear", {tess_global(list).Get()});
      Call("ds_map_clear", {tess_global(kind.map).Get()});
      for (const auto& [status, want] : row.steps) EXPECT_EQ(Step(kind, 3, status), want);
    }
  }
}

TEST_F(SwitchesTest, UnmarkingARoomForgetsItsData) {
  const RValue on = CTessValue::Bool(true).Get();
  room_set_tess(Real(kRmLevel), on);
  CTessValue data = tess_global("tess_tess_room_data");
  Call("ds_map_set", {data.Get(), Real(kRmLevel), Text("{}").Get()});
  room_set_tess(Real(kRmLevel), CTessValue::Bool(false).Get());
  EXPECT_FALSE(Tess_Truth(Call("ds_map_exists", {data.Get(), Real(kRmLevel)}).Get()));
  room_set_tess(Real(kRmLevel), on);
  EXPECT_TRUE(room_goto_tess(Real(kRmLevel)).IsUndefined()) << "no data yet: a plain room change";
  EXPECT_EQ(g_PendingRoom, kRmLevel);
}

TEST_F(SwitchesTest, AMarkedRoomWithDataGoesThroughTheBlankRoom) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  const RValue on = CTessValue::Bool(true).Get();
  CTessValue data = tess_global("tess_tess_room_data");
  struct Row {
    const char* name;
    bool marked, hasData;
    double blank;
    const char* answer;  // "0", "undefined" or the exception
    int pending;
    double wanted;  // tess_tess_room afterwards
  };
  const char* noBlank =
      "Please add a completely empty room, add tess_room_start(); to it's Creation Code, and assign it to "
      "tess_blank_room in obj_tesslet's create event.";
  const Row rows[] = {
      {"marked, with data, a blank room", true, true, kRmBlank, "0", kRmBlank, kRmLevel},
      {"marked, without data", true, false, kRmBlank, "undefined", kRmLevel, -1},
      {"data, not marked", false, true, kRmBlank, "undefined", kRmLevel, -1},
      {"no blank room", true, true, -1, noBlank, ROOM_PENDING_NONE, kRmLevel},
      {"a deleted blank room", true, true, 99, noBlank, ROOM_PENDING_NONE, kRmLevel},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Call("ds_map_clear", {tess_global("tess_tess_rooms").Get()});
    Call("ds_map_clear", {data.Get()});
    if (row.marked) room_set_tess(Real(kRmLevel), on);
    if (row.hasData) Call("ds_map_set", {data.Get(), Real(kRmLevel), Text("{}").Get()});
    tess_global_set("tess_blank_room", Real(row.blank));
    tess_global_set("tess_tess_room", Real(-1));
    pendingRoom.Set(ROOM_PENDING_NONE);
    std::string answer;
    const std::string thrown = Thrown([&] { answer = Tess_ValueText(room_goto_tess(Real(kRmLevel)).Get()); });
    EXPECT_EQ(thrown.empty() ? answer : thrown, row.answer);
    EXPECT_EQ(g_PendingRoom, row.pending);
    EXPECT_EQ(tess_global_number("tess_tess_room"), row.wanted);
  }
}

TEST_F(SwitchesTest, TheDefaultHooks) {
  const RValue on = CTessValue::Bool(true).Get();
  room_set_tess(Real(kRmLevel), on);
  Call("ds_map_set", {tess_global("tess_tess_room_data").Get(), Real(kRmLevel), Text("{}").Get()});
  tess_global_set("tess_blank_room", Real(kRmBlank));
  EXPECT_TRUE(tess_room_updated_impl(Real(kRmLevel)).IsUndefined()) << "room_goto_tess's answer is dropped";
  EXPECT_EQ(g_PendingRoom, kRmBlank);
  EXPECT_EQ(Thrown([] { tess_shader_updated_default(); }),
            "Can't update shader! You have not assigned a script to tess_shader_updated. Please check documentation");
}
}  // namespace
