// A game for the time-line tests, loaded through the real loader, whose
// room is entered before each test: objA (begin step, alarm 0 and step
// handlers) with two instances, the script scrMoment, and four time-line
// slots whose moments all run the logged handler tlMoment:
//   0 "tlMain": steps 0 and 10;  1: empty;  2 "tlBack": steps 4, 5, 7;
//   3 "tlJump": steps 0, 2, 4, 5.
#pragma once

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Rooms/RoomsFixture.h"

inline constexpr int32_t kFirst = 100001, kSecond = 100002;
inline constexpr int32_t kMain = 0, kBack = 2, kJump = 3;

class TimeLineGame : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    const std::string objects = R"([{"name": "objA", )" +
                                GameJson_Events({{2, GameJson_Event(0, "objA_Alarm_0")},
                                                 {3, GameJson_Event(0, "objA_Step_0")},
                                                 {3, GameJson_Event(1, "objA_Step_1")}}) +
                                "}]";
    const std::string scripts = R"({"tag": "SCPT", "scripts": [{"name": "scrMoment", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrMoment")) + "}]}";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
                         )" + scripts + R"(, {"tag": "OBJT", "objects": )" + objects + R"(},
                         {"tag": "TMLN", "timelines": [)" + TimeLine("tlMain", {0, 10}) + ", null, " +
                     TimeLine("tlBack", {4, 5, 7}) + ", " + TimeLine("tlJump", {0, 2, 4, 5}) + R"(]},
                         {"tag": "ROOM", "rooms": [{"name": "first", "instances": [)" +
                     GameJson_Instance(0, kFirst) + ", " + GameJson_Instance(0, kSecond) + "]}]}]}"));
    ASSERT_TRUE(Script_Prepare());
    Run_StartFirstRoom();
    g_HandlerCalls.clear();
  }

  void TearDown() override {
    ResetRunState();
    RoomFileTest::TearDown();
  }

  static std::string TimeLine(const char* name, const std::vector<int>& steps) {
    std::string moments;
    for (int step : steps)
      moments += (moments.empty() ? "" : ", ") + std::string(R"({"step": )") + std::to_string(step) +
                 R"(, "code": )" + std::to_string(GameJson_Code("tlMoment")) + "}";
    return R"({"name": ")" + std::string(name) + R"(", "moments": [)" + moments + "]}";
  }

  static CInstance* Find(int32_t id) { return Instance_Find(id); }

  // The instance runs the time line from the position at the speed.
  static void Play(CInstance* instance, int32_t timeLine, float position, float speed, bool loop = false) {
    instance->SetTimelineIndex(timeLine);
    instance->pathRec->timelinePosition = position;
    instance->pathRec->timelinePositionPrevious = position;
    instance->pathRec->timelineSpeed = speed;
    instance->flags |= INSTANCE_TIMELINE_RUNNING;
    instance->flags = loop ? instance->flags | INSTANCE_TIMELINE_LOOP : instance->flags & ~INSTANCE_TIMELINE_LOOP;
  }

  // The steps of the moments run since the last call, in order.
  static std::vector<int32_t> MomentsRun() {
    std::vector<int32_t> steps;
    for (const HandlerCall& c : g_HandlerCalls)
      if (c.handler == "tlMoment" || c.handler == "scrMoment") steps.push_back(c.number);
    g_HandlerCalls.clear();
    return steps;
  }
};
