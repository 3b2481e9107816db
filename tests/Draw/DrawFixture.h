// Frames of writer-made rooms drawn on the recording device: the game is
// loaded through the real loader and its first room entered, objects draw
// through logged handlers, and the layer scripts log the layer and event
// they run for. Each test ends with the rooms, the graphics device and the
// loader torn down in that order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "Common/RecordingDeviceRun.h"
#include "Files/Background/Background_Main.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "Rooms/RoomsFixture.h"

// The layer scripts log their calls with the handlers' as "begin@<layer>"
// and "end@<layer>" (the current event's object), with the event's type
// and number and the self they ran as.
inline constexpr int32_t kObjDrawn = 0, kObjPlain = 1, kObjStep = 2, kObjPre = 3;
// Runs after the begin script logged its call, with its layer and event
// number (tests reset it).
extern std::function<void(int32_t layer, int32_t number)> g_LayerBeginHook;

class DrawTest : public RoomFileTest {
 protected:
  static inline CRecordingDevice* s_device = nullptr;
  static IGPUDevice* MakeDevice(void*) { return s_device = new CRecordingDevice; }

  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    RecordingDevice_Open(&MakeDevice, &m_window, m_width, m_height, m_initFlags);
  }

  void TearDown() override {
    g_LayerBeginHook = nullptr;
    ResetRunState();
    RecordingDevice_Close();
    s_device = nullptr;
    RoomFileTest::TearDown();
  }

  static CRecordingDevice& device() { return *s_device; }

  // The objects: objDrawn (every draw event but pre-draw), objPlain (no
  // event), objStep (a step event), objPre (pre-draw only).
  static std::string Objects(const std::string& drawnExtra = "") {
    std::vector<std::pair<int32_t, std::string>> drawn;
    for (int32_t subtype : {EV_DRAW_NORMAL, EV_DRAW_GUI, EV_DRAW_BEGIN, EV_DRAW_END, EV_DRAW_GUI_BEGIN, EV_DRAW_GUI_END,
                            EV_DRAW_POST}) {
      const std::string handler = "objDrawn_Draw_" + std::to_string(subtype);
      drawn.push_back({EV_DRAW, GameJson_Event(subtype, handler.c_str())});
    }
    return R"([{"name": "objDrawn", )" + GameJson_Events(drawn) + drawnExtra + R"(}, {"name": "objPlain"}, )" +
           R"({"name": "objStep", )" + GameJson_Events({{3, GameJson_Event(0, "objStep_Step_0")}}) + R"(}, )" +
           R"({"name": "objPre", )" + GameJson_Events({{EV_DRAW, GameJson_Event(EV_DRAW_PRE, "objPre_Draw_76")}}) +
           "}]";
  }

  // Loads a game of these objects, the first room's JSON members and the
  // extra chunks, with the layer scripts listed, and enters the first room.
  void Start(const std::string& room, const std::string& header = R"("major": 2)",
             const std::string& extraChunks = "", const std::string& drawnExtra = "") {
    const std::string scripts = R"({"tag": "SCPT", "scripts": [{"name": "scrLayerBegin", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrLayerBegin")) +
                                R"(}, {"name": "scrLayerEnd", "code": )" +
                                std::to_string(Code_Listing_Find("vrs_Script_scrLayerEnd")) + "}]}";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "rooms": [0], "last_instance_id": 100100, )" + header +
                     R"(}, )" + scripts + R"(, {"tag": "OBJT", "objects": )" + Objects(drawnExtra) +
                      R"(}, {"tag": "ROOM", "rooms": [{"name": "first", "level": 2, )" + room + "}]}" + extraChunks +
                     "]}"));
    ASSERT_TRUE(Script_Prepare());
    Run_StartFirstRoom();
    g_HandlerCalls.clear();
  }

  // The layer of that id in the current room.
  static CRoomLayer* Layer(int32_t id) { return Layer_GetById(g_CurrentRoom, id); }

  // Layer scripts on the layer: the begin and end script by index.
  static void GiveScripts(CRoomLayer* layer) {
    const RValue begin = RValue_MakeReal(0), end = RValue_MakeReal(1);
    Layer_SetBeginScript(layer, &begin);
    Layer_SetEndScript(layer, &end);
  }

  // One frame of the room.
  void Frame() {
    ASSERT_TRUE(Start_Frame());
    DrawRoom();
    End_Frame(false);
  }

  // The handlers and layer scripts called, in order.
  static std::vector<std::string> Calls() { return Handlers_Names(); }

  CNullDisplayWindow m_window;
  int32_t m_width = 320, m_height = 240;
  int32_t m_initFlags = 0;
};
