// One step of input: the window's events of a frame (a key and the left
// button going down or up, the mouse moving), the main loop's copy of the
// pointer records, the step's input update with its fold, then the
// keyboard, joystick and mouse events, for 0, 100 and 1,000 instances that
// listen to a key, the any-key subtypes and the left button (under the
// pointer and global), with empty compiled handlers. Measured against the
// 16.7 ms of a frame at 60 steps a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Handle.h"
#include "Files/IO/IO_Main.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Linux/Linux_Input.h"

QZ_EVENT(vrs_Object_objListener_Keyboard_65);
QZ_EVENT(vrs_Object_objListener_Keyboard_1);
QZ_EVENT(vrs_Object_objListener_KeyPress_65);
QZ_EVENT(vrs_Object_objListener_Mouse_0);
QZ_EVENT(vrs_Object_objListener_Mouse_50);
QZ_EVENT(vrs_Object_objListener_Mouse_53);
void vrs_Object_objListener_Keyboard_65(QZObjectBase*, QZObjectBase*) {}
void vrs_Object_objListener_Keyboard_1(QZObjectBase*, QZObjectBase*) {}
void vrs_Object_objListener_KeyPress_65(QZObjectBase*, QZObjectBase*) {}
void vrs_Object_objListener_Mouse_0(QZObjectBase*, QZObjectBase*) {}
void vrs_Object_objListener_Mouse_50(QZObjectBase*, QZObjectBase*) {}
void vrs_Object_objListener_Mouse_53(QZObjectBase*, QZObjectBase*) {}

namespace {

std::string Event(int subtype, const char* handler) {
  return R"({"subtype": )" + std::to_string(subtype) + R"(, "code": )" + std::to_string(Code_Listing_Find(handler)) +
         "}";
}

// events[type] as the writer lists them, types 0 to 9.
std::string ListenerGame() {
  const std::string keyboard = Event(65, "vrs_Object_objListener_Keyboard_65") + ", " +
                               Event(1, "vrs_Object_objListener_Keyboard_1");
  const std::string mouse = Event(0, "vrs_Object_objListener_Mouse_0") + ", " +
                            Event(50, "vrs_Object_objListener_Mouse_50") + ", " +
                            Event(53, "vrs_Object_objListener_Mouse_53");
  const std::string press = Event(65, "vrs_Object_objListener_KeyPress_65");
  return R"({"chunks": [{"tag": "GEN8", "version": 15, "major": 2, "name": "Bench", "rooms": [0]},
      {"tag": "OBJT", "objects": [{"name": "objListener", "sprite": 0, "events": [[], [], [], [], [], [)" +
         keyboard + "], [" + mouse + "], [], [], [" + press + R"(]]}]}, {"tag": "STRG"}]})";
}

// The game, a room of count listeners in a 32-pixel grid, and the input
// module on a platform that answers from fields.
class CInputBench {
 public:
  explicit CInputBench(int count) : m_game(ListenerGame()) {
    const std::vector<uint32_t> opaque(16 * 16, 0xFFFFFFFFu);
    m_sprite->LoadFromPixels(opaque.data(), 16, 16, 1, false, false, false, 0, 0, true);
    Sprite_Register(0, m_sprite.get());
    ObjectLists_Build();
    m_room = new CRoomDef();
    Common_SetCurrentRoom(m_room);
    for (int i = 0; i < count; ++i) Room_AddInstanceAtDepth(m_room, float(i % 32) * 32, float(i / 32) * 32, 0, 0);
    RTree_UpdateDirtyInstances();
    m_previous = InputPlatform_Set(&m_platform);
    IO_Init();
    IO_UpdateStep();
  }
  ~CInputBench() {
    IO_End();
    InputPlatform_Set(m_previous);
    delete m_room;
    Common_SetCurrentRoom(nullptr);
    RTree_Destroy();
    Sprite_Register(0, nullptr);
  }
  CInputBench(const CInputBench&) = delete;
  CInputBench& operator=(const CInputBench&) = delete;

  // A frame's events and one step's input; the key and button go down in
  // one step and up in the next.
  void Step() {
    m_down = !m_down;
    if (m_down) {
      IO_OnKeyDown('A', 0, false);
      IO_OnMouseButtonDown(1, m_x, 8);
    } else {
      IO_OnKeyUp('A');
      IO_OnMouseButtonUp(1, m_x, 8);
    }
    m_x = (m_x + 1) % 1024;
    IO_OnMouseMove(m_x, 8);
    IO_CopyPointerRecords();
    IO_UpdateStep();
    HandleKeyboard();
    HandleJoystick();
    HandleMouse();
  }

 private:
  CBenchGame m_game;
  std::unique_ptr<CSprite> m_sprite = std::make_unique<CSprite>();
  CRoomDef* m_room = nullptr;
  CFakeInputPlatform m_platform;
  IInputPlatform* m_previous = nullptr;
  bool m_down = false;
  int32_t m_x = 0;
};

void BM_InputStepAndEvents(benchmark::State& state) {
  CInputBench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) bench.Step();
}
BENCHMARK(BM_InputStepAndEvents)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
