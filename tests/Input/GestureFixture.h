// The gesture recognisers under test: a game with objTouch (a 16 x 16 box
// with every local gesture event) and objGlobal (every global one), a fake
// clock advancing one 60th of a second a step, the screen at 96 DPI.
// Device 0 follows the window's mouse events; devices 1 to 9 are set in
// the step tables as playback sets them.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/IO/IO_GestureSettings.h"
#include "Files/Run/Run_Hooks.h"
#include "Input/InputFixture.h"

inline constexpr int32_t kObjTouch = 0, kObjGlobal = 1;
inline constexpr int64_t kStepMicroseconds = 16667;

// One performed gesture event: the handler and the real entries of the map
// event_data held (-1 entries when it held none).
struct CGestureCall {
  std::string handler;
  std::map<std::string, double> values;
  int32_t entries;
  double Get(const char* key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::nan("") : found->second;
  }
};

// The map's real entries by key.
inline std::map<std::string, double> MapReals(int32_t map) {
  std::map<std::string, double> values;
  if (const CDS_Map* m = DSMap_Get(map)) {
    m->ForEach([&](const DSMapElement* e) {
      const char* key = RValue_GetCString(&e->key);
      if (key && RValue_Kind(&e->value) == RVK_REAL) values[key] = e->value.real;
    });
  }
  return values;
}

class GestureTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Gesture_FreeAll();  // the listeners are counted for this test's game
    s_now = 0;
    RunLoopHooks hooks{};
    hooks.now = [] { return s_now; };
    Run_SetLoopHooks(hooks);
    m_gestureSettings.Set(CGestureSettings{});
  }
  void TearDown() override {
    Gesture_FreeAll();
    Run_ResetLoopHooks();
    m_gestureSettings.Set(CGestureSettings{});
    InputTest::TearDown();
  }

  // The game with one objTouch instance at the room point under the window
  // point (x, y), and one objGlobal.
  void StartAt(int32_t x, int32_t y, int major = 2) {
    std::vector<std::pair<int32_t, std::string>> local, global;
    for (int s = 0; s < 13; ++s) {
      local.push_back({EV_GESTURE, GameJson_Event(s, ("objTouch_Gesture_" + std::to_string(s)).c_str())});
      global.push_back({EV_GESTURE, GameJson_Event(64 + s, ("objGlobal_Gesture_" + std::to_string(64 + s)).c_str())});
    }
    const std::string objects = R"([{"name": "objTouch", "sprite": 0, )" + GameJson_Events(local) +
                                R"(}, {"name": "objGlobal", )" + GameJson_Events(global) + "}]";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": )" + std::to_string(major) +
                     R"(, "rooms": [0], "last_instance_id": 100100}, {"tag": "OBJT", "objects": )" + objects +
                     R"(}, {"tag": "ROOM", "rooms": [{"name": "first", "width": 640, "height": 480, "instances": [)" +
                     GameJson_Instance(kObjTouch, kFirstId) + ", " + GameJson_Instance(kObjGlobal, kFirstId + 1) +
                     "]}]}]}"));
    Run_StartFirstRoom();
    int32_t rx = 0, ry = 0;
    Window_MouseToRoom(x, y, &rx, &ry);
    Instance_Find(kFirstId)->SetPosition(static_cast<float>(rx - 8), static_cast<float>(ry - 8));
    g_HandlerCalls.clear();
  }

  // Device 0 through the window's events, the others in the step tables.
  static void Touch(int32_t device, int32_t x, int32_t y, bool held) {
    if (device == 0) {
      IO_OnMouseMove(x, y);
      if (held != IO_ButtonDown(IO_BUTTON_LEFT, 0)) {
        if (held) IO_OnMouseButtonDown(IO_BUTTON_LEFT, x, y);
        else IO_OnMouseButtonUp(IO_BUTTON_LEFT, x, y);
      }
      return;
    }
    g_MouseRawX[device] = x;
    g_MouseRawY[device] = y;
    g_IO.step.buttonHeld[IO_ButtonIndex(IO_BUTTON_LEFT, device)] = held ? 1 : 0;
  }

  // One step's input and gestures; the gesture events it performed, with
  // what event_data held during each.
  std::vector<CGestureCall> Step() {
    s_now += kStepMicroseconds;
    std::vector<CGestureCall> calls;
    g_HandlerCalls.clear();
    for (const auto& [name, hook] : Watched()) Handlers_SetHook(name, hook);
    IO_UpdateStep();
    Gesture_Step();
    for (size_t i = 0; i < g_HandlerCalls.size() && i < m_maps.size(); ++i) {
      const CDS_Map* map = DSMap_Get(m_maps[i]);
      calls.push_back({g_HandlerCalls[i].handler, MapReals(m_maps[i]), map ? map->Size() : -1});
    }
    m_maps.clear();
    return calls;
  }

  // The handler names of the calls.
  static Names NamesOf(const std::vector<CGestureCall>& calls) {
    Names names;
    for (const CGestureCall& c : calls) names.push_back(c.handler);
    return names;
  }
  static std::vector<CGestureCall> Only(const std::vector<CGestureCall>& calls, const std::string& prefix) {
    std::vector<CGestureCall> kept;
    for (const CGestureCall& c : calls)
      if (c.handler.rfind(prefix, 0) == 0) kept.push_back(c);
    return kept;
  }

  static inline int64_t s_now = 0;

 private:
  std::vector<std::pair<std::string, HandlerHook>> Watched() {
    std::vector<std::pair<std::string, HandlerHook>> hooks;
    for (int s = 0; s < 13; ++s)
      for (const std::string& name : {"objTouch_Gesture_" + std::to_string(s), "objGlobal_Gesture_" + std::to_string(64 + s)})
        hooks.push_back({name, [this](CInstance*, CInstance*) { m_maps.push_back(g_EventDataMap); }});
    return hooks;
  }
  std::vector<int32_t> m_maps;
  ScopedSwitch<CGestureSettings> m_gestureSettings{g_GestureSettings};
};
