// Layer effects in writer-made games on the recording device: the game is
// loaded through the real loader (its FEDS, SHDR, SCPT, sprite and room
// chunks) with every builtin family registered as for major version 2, and
// its first room entered. The effect "effect_probe" is a constructor
// script whose struct logs every method the runner calls on it, with the
// current event as the call sees it; objects draw through logged
// handlers. Each test ends with the rooms, the graphics device and the
// loader torn down in that order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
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
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "Files/Shader/Shader_Main.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "Rooms/RoomsFixture.h"

// The probe effect's log: "<method>(<argument>)@<event object>:<type>/<number>",
// the argument left out when there is none; the hook runs after the entry.
// objDrawer's handlers (Step 0 and 1, Other 4 and 5, Draw 0 and 64) add
// their short names to it unless a test gives them other hooks.
extern std::vector<std::string> g_EffectLog;
extern std::function<void(const std::string& method, QZObjectBase* self)> g_EffectHook;
// The object the probe's constructor ran with as other.
extern QZObjectBase* g_ProbeConstructedWith;

// The shaders every test game has: "_filter_invert_shader" (no parameters),
// "tint_shader" (a float4 g_Tint, a sampler g_Mask with its Dimensions and
// TexelSize, an int g_Soft, the built-in time, size and camera uniforms:
// the recording device lists every uniform declared) and
// "broken_shader" (its vertex program does not build).
std::string Effects_Shaders();
// The FEDS chunk: "tint" (a filter: g_Tint float4 default [1, 0.5, 0.25, 1],
// g_Mask sampler default "sprMask" with "repeat|filter", g_Soft bool true,
// g_Missing sampler default "sprNone"), "broken" (a filter over
// broken_shader) and "effect_probe" (an effect with g_Level float 2).
std::string Effects_Definitions();

class EffectsTest : public RoomFileTest {
 protected:
  static inline CRecordingDevice* s_device = nullptr;
  static IGPUDevice* MakeDevice(void*) { return s_device = new CRecordingDevice; }

  void SetUp() override;
  void TearDown() override;

  static CRecordingDevice& device() { return *s_device; }

  // Loads a game of the objects objDrawer (step, begin step, room start and
  // end, Draw and Draw GUI events) and
  // objPlain, the shaders, definitions, the probe script, a sprite
  // "sprMask" and the rooms (JSON of the "rooms" list), and enters the
  // first room.
  void Start(const std::string& rooms, const std::string& definitions = Effects_Definitions());

  static CRoomLayer* Layer(int32_t id) { return Layer_GetById(g_CurrentRoom, id); }
  static EffectInstance* EffectOn(int32_t layerId);
  // The host member of that name on the layer's effect, or null.
  static RValue* Member(int32_t layerId, const char* name);

  // One frame of the room (the step's draw alone).
  void Frame();
  // A builtin's result, as value text; "error: ..." when it raised.
  static std::string Call(const char* name, std::vector<RValue> args, RValue* keep = nullptr);

  CNullDisplayWindow m_window;
  int32_t m_width = 64, m_height = 48;
};
