// The input module under test: a game whose objects have keyboard, mouse
// and joystick events (handlers log their calls), loaded through the real
// loader with its first room entered; the input platform is a fake whose
// keys, pointer and joysticks the test sets; window events go straight to
// the input module's handlers.
#pragma once

#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Handle.h"
#include "Files/IO/IO_Main.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Recorder.h"
#include "Files/IO/IO_State.h"
#include "Files/IO/IO_Tables.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Linux/Linux_Input.h"
#include "Rooms/RoomsFixture.h"

inline constexpr int32_t kObjKeys = 0, kObjMouse = 1, kObjJoy = 2, kObjLeave = 3, kObjStep = 4;
inline constexpr int32_t kFirstId = 100001;
using Names = std::vector<std::string>;

class InputTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    m_box.frameCount = 1;
    m_box.bboxRight = m_box.bboxBottom = 15;
    m_box.width = m_box.height = 16;
    Sprite_Register(0, &m_box);
    m_previousInput = InputPlatform_Set(&m_input);
    IO_Init();
    IO_UpdateStep();  // past the run's first fold
  }

  void TearDown() override {
    IO_End();
    IO_Clear();
    // io_clear is device 0's only: a touch a test left held on another
    // device would still be down in the next test's first step.
    for (int d = 1; d < IO_MOUSE_DEVICES; ++d) IO_ClearMouseDevice(d);
    IO_ResetRecorder();
    IO_ClearPointerRecords();
    InputPlatform_Set(m_previousInput);
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) g_MouseRawX[d] = g_MouseRawY[d] = 0;
    ResetRunState();
    Sprite_Register(0, nullptr);
    RoomFileTest::TearDown();
  }

  // Loads the game with these instances in its first room, then starts it;
  // without joystick subtypes objJoy has no events.
  void Start(const std::string& instances, int major = 2, bool joystickEvents = true) {
    const auto events = [](const char* object, int type, std::vector<int> subtypes) {
      static const char* kTypeNames[] = {"", "", "Alarm", "Step", "", "Keyboard", "Mouse", "Other", "", "KeyPress", "KeyRelease"};
      std::vector<std::pair<int32_t, std::string>> list;
      for (int s : subtypes) {
        const std::string handler = std::string(object) + "_" + kTypeNames[type] + "_" + std::to_string(s);
        list.push_back({type, GameJson_Event(s, handler.c_str())});
      }
      return list;
    };
    auto keys = events("objKeys", 5, {0, 1, 7, 65, 200});
    for (auto& e : events("objKeys", 9, {0, 1, 65})) keys.push_back(e);
    for (auto& e : events("objKeys", 10, {0, 1, 65})) keys.push_back(e);
    auto step = events("objStep", 2, {0});
    for (auto& e : events("objStep", 3, {0})) step.push_back(e);
    for (auto& e : events("objStep", 7, {63, 75})) step.push_back(e);
    const std::string objects =
        R"([{"name": "objKeys", )" + GameJson_Events(keys) + R"(}, {"name": "objMouse", "sprite": 0, )" +
        GameJson_Events(events("objMouse", 6, {0, 3, 4, 7, 10, 11, 12, 13, 50, 53, 56, 60, 61})) +
        R"(}, {"name": "objJoy", )" +
        GameJson_Events(joystickEvents ? events("objJoy", 6, {16, 22, 34, 43}) : events("objJoy", 6, {})) +
        R"(}, {"name": "objLeave", "sprite": 0, )" + GameJson_Events(events("objLeave", 6, {11})) +
        R"(}, {"name": "objStep", )" + GameJson_Events(step) + "}]";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": )" + std::to_string(major) +
                     R"(, "rooms": [0], "last_instance_id": 100100}, {"tag": "OBJT", "objects": )" + objects +
                     R"(}, {"tag": "ROOM", "rooms": [{"name": "first", "width": 640, "height": 480, "instances": [)" +
                     instances + "]}]}]}"));
    Run_StartFirstRoom();
    g_HandlerCalls.clear();
  }

  // The step's input: its update, then the three event handlers.
  static void InputStep() {
    IO_UpdateStep();
    HandleKeyboard();
    HandleJoystick();
    HandleMouse();
  }

  // The calls of one input step, by short name.
  Names StepNames() {
    g_HandlerCalls.clear();
    InputStep();
    return Handlers_Names();
  }

  // The calls of one step whose names begin with the prefix.
  Names StepNamesOf(const std::string& prefix) {
    Names all = StepNames(), kept;
    for (const std::string& n : all)
      if (n.rfind(prefix, 0) == 0) kept.push_back(n);
    return kept;
  }

  CSprite m_box;
  CFakeInputPlatform m_input;
  IInputPlatform* m_previousInput = nullptr;
};
