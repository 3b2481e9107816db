// The step's gamepad poll over twelve SDL virtual joysticks (four standard
// pads in slots 0-3, eight DualShock 4s read through their mapping in slots
// 4-11), beside SDL_GameControllerUpdate of the same joysticks alone; and
// the gesture step with ten fingers held and moving, its events going to
// one listener.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchGame.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Tables.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_Gamepad.h"

QZ_EVENT(vrs_Object_objGestures_Gesture_67);
void vrs_Object_objGestures_Gesture_67(QZObjectBase*, QZObjectBase*) {}

namespace {

constexpr int kStandardPads = 4, kJoysticks = 8;

// Twelve attached virtual joysticks and our handles on them; the table made
// over them as the end of window creation makes it.
class CVirtualPads {
 public:
  CVirtualPads() {
    GamepadPlatform_Get()->Start();
    g_GeneralInfo.functionMask = ~0ull;
    for (int i = 0; i < kStandardPads + kJoysticks; ++i) {
      const bool standard = i < kStandardPads;
      SDL_VirtualJoystickDesc d{};
      d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      d.nbuttons = standard ? SDL_CONTROLLER_BUTTON_MAX : 14;
      d.naxes = SDL_CONTROLLER_AXIS_MAX;
      d.nhats = standard ? 0 : 1;
      d.vendor_id = standard ? 0x045e : 0x054c;
      d.product_id = standard ? 0x028e : 0x05c4;
      d.name = standard ? "Pad" : "Wireless Controller";
      m_handles.push_back(SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&d)));
    }
    m_previousWindow = GR_D3D_GetDisplayWindow();
    GR_D3D_SetDisplayWindow(&m_window);
    DirectInput_CreatePads();
    DirectInput_Init();
  }
  ~CVirtualPads() {
    Gamepad_FreeAll();
    GR_D3D_SetDisplayWindow(m_previousWindow);
    for (SDL_Joystick* j : m_handles) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(j);
      SDL_JoystickClose(j);
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  CVirtualPads(const CVirtualPads&) = delete;
  CVirtualPads& operator=(const CVirtualPads&) = delete;

  // Every joystick's first button and axis change, as a held stick would.
  void Move() {
    m_tick = !m_tick;
    for (SDL_Joystick* j : m_handles) {
      SDL_JoystickSetVirtualButton(j, 0, m_tick ? 1 : 0);
      SDL_JoystickSetVirtualAxis(j, 0, m_tick ? 20000 : -20000);
    }
  }

 private:
  std::vector<SDL_Joystick*> m_handles;
  CNullDisplayWindow m_window;
  IDisplayWindow* m_previousWindow = nullptr;
  bool m_tick = false;
};

void BM_GamepadPoll(benchmark::State& state) {
  CVirtualPads pads;
  int connected = 0;
  Gamepad_Poll();
  for (int i = 0; i < Gamepad_GetCount(); ++i) connected += Gamepad_Get(i) && Gamepad_Get(i)->IsConnected();
  if (connected != kStandardPads + kJoysticks) state.SkipWithError("not every pad took a slot");
  for (auto _ : state) {
    pads.Move();
    Gamepad_Poll();
  }
}
BENCHMARK(BM_GamepadPoll)->Unit(benchmark::kMicrosecond);

void BM_SDLGameControllerUpdate(benchmark::State& state) {
  CVirtualPads pads;
  for (auto _ : state) {
    pads.Move();
    SDL_GameControllerUpdate();
  }
}
BENCHMARK(BM_SDLGameControllerUpdate)->Unit(benchmark::kMicrosecond);

std::string GestureGame() {
  const std::string dragging = R"({"subtype": 67, "code": )" +
                               std::to_string(Code_Listing_Find("vrs_Object_objGestures_Gesture_67")) + "}";
  return R"({"chunks": [{"tag": "GEN8", "version": 15, "major": 2, "name": "Bench", "rooms": [0]},
      {"tag": "OBJT", "objects": [{"name": "objGestures", "events": [[], [], [], [], [], [], [], [], [], [], [], [],
      [], [)" + dragging + R"(]]}]}, {"tag": "STRG"}]})";
}

int64_t s_gestureClock = 0;

// Ten fingers held, each moving a pixel a step on its own heading.
void BM_GestureStep(benchmark::State& state) {
  CBenchGame game(GestureGame());
  ObjectLists_Build();
  auto* room = new CRoomDef();
  Common_SetCurrentRoom(room);
  Room_AddInstanceAtDepth(room, 0, 0, 0, 0);
  RunLoopHooks hooks{};
  hooks.now = [] { return s_gestureClock; };
  Run_SetLoopHooks(hooks);
  Gesture_FreeAll();
  int32_t step = 0;
  for (auto _ : state) {
    s_gestureClock += 16667;
    ++step;
    for (int32_t d = 0; d < IO_DEVICES; ++d) {
      g_IO.step.buttonHeld[IO_ButtonIndex(IO_BUTTON_LEFT, d)] = 1;
      g_MouseRawX[d] = 100 + 60 * d + (step % 200) * (d % 3 - 1);
      g_MouseRawY[d] = 300 + (step % 200) * (d % 2 ? 1 : -1);
    }
    Gesture_Step();
  }
  for (int32_t d = 0; d < IO_DEVICES; ++d) g_IO.step.buttonHeld[IO_ButtonIndex(IO_BUTTON_LEFT, d)] = 0;
  Gesture_FreeAll();
  Run_ResetLoopHooks();
  delete room;
  Common_SetCurrentRoom(nullptr);
}
BENCHMARK(BM_GestureStep)->Unit(benchmark::kMicrosecond);

}  // namespace
