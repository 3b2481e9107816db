// A game of three objects and two rooms, loaded through the real loader,
// whose first room is entered before each test: objA with every event the
// step and the commands run, objB with its creation events, objBox with a
// 16 x 16 sprite for the region tests. Handlers log their calls.
#pragma once

#include <string>

#include "Common/HandlerLog.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Rooms/RoomsFixture.h"

inline constexpr int32_t kObjA = 0, kObjB = 1, kObjBox = 2;
// The id of the first instance a run makes.
inline constexpr int32_t kFirst = 100001;

class RunTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    m_box.frameCount = 4;
    // One frame per game frame, so image_speed alone sets the pace.
    m_box.playbackSpeed = 1;
    m_box.speedType = SPRITE_SPEED_FRAMES_PER_GAME_FRAME;
    m_box.bboxRight = m_box.bboxBottom = 15;
    m_box.width = m_box.height = 16;
    Sprite_Register(0, &m_box);
  }

  void TearDown() override {
    ResetRunState();
    Sprite_Register(0, nullptr);
    RoomFileTest::TearDown();
  }

  // Loads the game with these instance records in the first room (and the
  // general-information and first-room members given), then starts it.
  void Start(const std::string& firstRoomInstances, const std::string& header = "",
             const std::string& extraChunks = "", const std::string& firstRoomMembers = "") {
    const std::string objects =
        R"([{"name": "objA", )" +
        GameJson_Events({{0, GameJson_Event(0, "objA_Create_0")},
                         {14, GameJson_Event(0, "objA_PreCreate_0")},
                         {1, GameJson_Event(0, "objA_Destroy_0")},
                         {12, GameJson_Event(0, "objA_CleanUp_0")},
                         {2, GameJson_Event(0, "objA_Alarm_0")},
                         {3, GameJson_Event(0, "objA_Step_0")},
                         {3, GameJson_Event(1, "objA_Step_1")},
                         {3, GameJson_Event(2, "objA_Step_2")},
                         {7, GameJson_Event(7, "objA_Other_7")},
                         {7, GameJson_Event(8, "objA_Other_8")}}) +
        R"(}, {"name": "objB", )" +
        GameJson_Events({{0, GameJson_Event(0, "objB_Create_0")}, {14, GameJson_Event(0, "objB_PreCreate_0")}}) +
        R"(}, {"name": "objBox", "sprite": 0}])";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0, 1], "last_instance_id": 100100)" +
                     header + R"(}, {"tag": "OBJT", "objects": )" + objects + R"(}, {"tag": "ROOM", "rooms": [
                       {"name": "first", "instances": [)" + firstRoomInstances + "]" + firstRoomMembers +
                     R"(}, {"name": "second"}]})" +
                     extraChunks + "]}"));
    Run_StartFirstRoom();
    g_HandlerCalls.clear();
  }

  static CInstance* Find(int32_t id) { return Instance_Find(id); }

  CSprite m_box;
};
