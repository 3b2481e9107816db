// DrawRoom: one frame, in its fixed order: the application surface, the
// pre-draw events on the window, the views into the application surface,
// the post-draw events on the window, the surface onto the window, the GUI
// events, the cursor.
#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Room/Draw/Room_Draw.h"

#include <exception>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/IO/IO_Events.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Room/Room_DrawSwitches.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Sprite/Table/Sprite_Main.h"

int64_t g_DrawClearTime = 0;

namespace {

struct CWindowSize {
  int32_t width, height;
};

// The window's drawing size, whatever the back buffer a room asked for.
CWindowSize WindowSize() { return {Window_GetWidth(), Window_GetHeight()}; }

GRIntRect WholeWindow(const CWindowSize& w) { return {0, 0, w.width, w.height}; }

void ClearToWindowColour() { GR_D3D_Clear(Window_GetColourWord(), 1.0f, 0, 1); }

// Shows the region through the default camera (version-2 data) or a plain
// view transform.
void ShowRegion(float width, float height) {
  if (g_DataVersion2) {
    Camera_SetViewRegion(0, 0, width, height, 0, CameraManager_GetCamera(g_DefaultCameraId));
    CameraManager_SetActive(g_DefaultCameraId);
    return;
  }
  GR_SetupTargetMatrices(0, 0, width, height, 0);
}

// One visible view: into its surface or its port, through its camera or
// its rectangle.
void DrawView(const CRoomDef* room, int32_t index) {
  const RoomView& view = room->views[index];
  const float scaleX = g_PortScaleX, scaleY = g_PortScaleY;
  bool pushed = false;
  if (view.surfaceId != -1 && GR_Surface_Exists(view.surfaceId)) {
    GR_Batch_Flush();
    if (g_DataVersion2) CameraManager_SetActive(view.camera);
    pushed = GR_Surface_PushTarget(0, view.surfaceId);
    GR_SetViewport(0, 0, GR_Surface_GetWidth(view.surfaceId), GR_Surface_GetHeight(view.surfaceId));
  } else {
    GR_SetViewport(Real_TruncToInt32(static_cast<float>(view.portX) * scaleX),
                   Real_TruncToInt32(static_cast<float>(view.portY) * scaleY),
                   Real_TruncToInt32(static_cast<float>(view.portWidth) * scaleX),
                   Real_TruncToInt32(static_cast<float>(view.portHeight) * scaleY));
  }
  if (g_DataVersion2) {
    if (CViewCamera* camera = CameraManager_SetActive(view.camera)) {
      Camera_RunBeginScript(camera);
      Camera_Apply(camera);
    }
  } else {
    GR_SetupTargetMatrices(view.viewX, view.viewY, view.viewWidth, view.viewHeight, view.angle);
  }
  DrawTheRoom(GR_GetCullViewport());
  if (g_DataVersion2) {
    if (CViewCamera* camera = CameraManager_SetActive(view.camera)) Camera_RunEndScript(camera);
    CameraManager_SetActive(-1);
  }
  if (pushed) GR_Surface_PopTarget();
  g_PortScaleX = scaleX;
  g_PortScaleY = scaleY;
}

void DrawViews(CRoomDef* room) {
  if (!room) return;
  if (room->viewsEnabled) {
    if (room->clearViewBackground) ClearToWindowColour();
    for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) {
      g_ViewCurrent = v;
      if (room->views[v].visible) DrawView(room, v);
    }
    GR_Batch_Flush();
    return;
  }
  g_ViewCurrent = 0;
  GR_Batch_Flush();
  GR_SetViewport(0, 0, AppSurface_GetWidth(), AppSurface_GetHeight());
  ShowRegion(static_cast<float>(room->width), static_cast<float>(room->height));
  DrawTheRoom(GR_GetCullViewport());
}

// The GUI pass: the window in GUI units, the three GUI events.
void DrawGUI(const CWindowSize& w) {
  GR_SetViewport(0, 0, w.width, w.height);
  Room_SetGUIPass(true);
  float projection[16];
  Matrix_BuildOrtho(projection, static_cast<float>(w.width), -static_cast<float>(w.height), 1.0f, 32000.0f);
  GR_Matrix_Set(GR_MATRIX_PROJECTION, projection);
  GUI_ComputeTransform();
  for (int32_t subtype : {EV_DRAW_GUI_BEGIN, EV_DRAW_GUI, EV_DRAW_GUI_END})
    DrawEvent_Pass(GR_GetCullViewport(), EV_DRAW, subtype);
  Room_SetGUIPass(false);
}

// The cursor sprite at the mouse, in window pixels.
void DrawCursor(const CWindowSize& w) {
  const CSprite* sprite = Sprite_Get(g_CursorSprite);
  if (!sprite) return;
  float view[16];
  Matrix_Identity(view);
  view[12] = -(static_cast<float>(w.width) * 0.5f);
  view[13] = -(static_cast<float>(w.height) * 0.5f);
  view[14] = 16000.0f;
  GR_Matrix_Set(GR_MATRIX_VIEW, view);
  g_SpriteCulling = false;
  sprite->Draw(static_cast<float>(g_CursorImage), static_cast<float>(IO_GetMouseX()),
               static_cast<float>(IO_GetMouseY()), 1, 1, 0, 0xFFFFFF, 1);
  g_SpriteCulling = true;
}

// A run-time error raised by a draw event unwinds the frame with targets
// set (the application surface, a view's surface, the event's own) and
// maybe in the GUI pass. As it leaves, the targets set since the frame
// began are popped and the pass ends, so that a run that goes on (in this
// process, past the error's report) starts its next frame on the window.
// A target the game left set at the end of its post-draw events is not
// popped: that is the unbalanced stack the frame reports.
class CUnwoundFrame {
 public:
  CUnwoundFrame() : m_depth(GR_Surface_GetStackDepth()), m_exceptions(std::uncaught_exceptions()) {}
  ~CUnwoundFrame() {
    if (!m_armed || std::uncaught_exceptions() <= m_exceptions) return;
    while (GR_Surface_GetStackDepth() > m_depth && GR_Surface_PopTarget()) {
    }
    Room_SetGUIPass(false);
  }
  CUnwoundFrame(const CUnwoundFrame&) = delete;
  CUnwoundFrame& operator=(const CUnwoundFrame&) = delete;
  void Dismiss() { m_armed = false; }

 private:
  int32_t m_depth;
  int m_exceptions;
  bool m_armed = true;
};

}  // namespace

void DrawRoom() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_DrawRoom);
  // Nothing is drawn, and no draw event runs, without a device to draw on.
  if (!GR_D3D_HasDevice()) return;
  CRoomDef* room = g_CurrentRoom;
  const CWindowSize w = WindowSize();
  AppSurface_Prepare(w.width, w.height);
  const bool inUse = AppSurface_IsInUse();
  CUnwoundFrame unwound;

  GR_SetViewport(0, 0, w.width, w.height);
  ShowRegion(static_cast<float>(w.width), static_cast<float>(w.height));
  g_PortScaleX = g_PortScaleY = 1.0f;
  const bool clear = room && room->clearDisplayBuffer && inUse;
  const bool clearLater = !DrawEvent_PassWithClear(WholeWindow(w), EV_DRAW, EV_DRAW_PRE, clear) && clear;

  // A surface that could not be made leaves the room drawn to the window.
  const bool pushed =
      inUse && GR_Surface_Exists(g_ApplicationSurface) && GR_Surface_PushTarget(0, g_ApplicationSurface);
  Views_Update();
  if (room && !room->layers.first) Room_SortTiles(room);
  DrawViews(room);
  if (pushed) {
    const int64_t start = Run_Now();
    GR_Surface_PopTarget();
    g_DrawClearTime += Run_Now() - start;
  }

  // The window pass.
  GR_SetViewport(0, 0, w.width, w.height);
  GR_SetupTargetMatrices(0, 0, static_cast<float>(w.width), static_cast<float>(w.height), 0);
  const float scaleX = g_PortScaleX, scaleY = g_PortScaleY;
  g_PortScaleX = g_PortScaleY = 1.0f;
  if (clearLater) ClearToWindowColour();
  DrawEvent_Pass(WholeWindow(w), EV_DRAW, EV_DRAW_POST);
  if (GR_Surface_GetStackDepth() > 0) {
    g_PortScaleX = scaleX;
    g_PortScaleY = scaleY;
    unwound.Dismiss();
    RuntimeError_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    return;
  }
  g_PortScaleX = scaleX;
  g_PortScaleY = scaleY;
  if (g_DataVersion2) Draw_SetDepth(0);
  if (AppSurface_GetAutoDraw() && inUse) {
    AppSurface_DrawLetterboxed(g_ApplicationSurface, 0, 0, w.width, w.height,
                               (GR_D3D_GetInitFlags() & GR_INIT_KEEP_ASPECT) != 0, true);
  }
  DrawGUI(w);
  DrawCursor(w);
  g_ViewCurrent = 0;
}

void Room_ResetDrawGlobals() {
  g_PortScaleX = g_PortScaleY = 1.0f;
  GUI_Reset();
  Room_SetGUIPass(false);
}
