// The frame around the room passes: the application surface's life, the
// clears of the window, the unbalanced surface stack, view surfaces and
// ports, the views' update and the port scale, the GUI transform, the
// letterbox and the display size a room needs.
#include <cmath>

#include "Draw/DrawFixture.h"
#include "Files/Code/QZVRSException.h"

namespace {

std::string OneDrawnInstance() {
  return R"("instances": [)" + GameJson_Instance(kObjDrawn, 100001) + R"(], "layers": [
      {"name": "Instances", "id": 10, "type": "instances", "depth": 0, "instances": [100001]}])";
}

class DrawFrameTest : public DrawTest {};

TEST_F(DrawFrameTest, TheApplicationSurfaceFollowsItsSwitchesFromTheNextFrame) {
  Start(OneDrawnInstance());
  Frame();
  ASSERT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), m_width) << "a size never asked for is the window's";
  // The room's events draw into the application surface.
  int32_t target = -2;
  Handlers_SetHook("objDrawn_Draw_0", [&](CInstance*, CInstance*) { target = GR_Surface_GetTarget(); });
  AppSurface_RequestResize(100, 50);
  EXPECT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), m_width) << "a resize waits for the next frame";
  Frame();
  EXPECT_EQ(target, g_ApplicationSurface);
  EXPECT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), 100);
  EXPECT_EQ(GR_Surface_GetHeight(g_ApplicationSurface), 50);

  const int32_t surface = g_ApplicationSurface;
  AppSurface_SetEnabled(false);
  EXPECT_TRUE(GR_Surface_Exists(surface)) << "disabling takes effect at the next frame";
  Frame();
  EXPECT_FALSE(GR_Surface_Exists(surface));
  EXPECT_EQ(g_ApplicationSurface, APPLICATION_SURFACE_NONE);
  EXPECT_EQ(target, -1) << "without the surface the room is drawn straight to the window";

  AppSurface_SetEnabled(true);
  Frame();
  ASSERT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_EQ(GR_Surface_GetWidth(g_ApplicationSurface), 100) << "the size it had when it was disabled";
  EXPECT_EQ(GR_Surface_GetHeight(g_ApplicationSurface), 50);
}

class DrawClearTest : public DrawTest, public ::testing::WithParamInterface<bool> {};

// The room asks for the window to be cleared: right before the first
// pre-draw event, or, when none runs, right before the post-draw events.
TEST_P(DrawClearTest, TheWindowIsClearedOnceBeforeTheFirstEventThatDrawsToIt) {
  const bool preDraw = GetParam();
  const std::string pre = preDraw ? ", " + GameJson_Instance(kObjPre, 100002) : "";
  Start(R"("instances": [)" + GameJson_Instance(kObjDrawn, 100001) + pre + R"(], "layers": [
      {"name": "Instances", "id": 10, "type": "instances", "depth": 0, "instances": [100001)" +
        std::string(preDraw ? ", 100002" : "") + "]}]");
  Window_SetColour(0x123456);
  int32_t atPre = -1, afterViews = -1, atPost = -1;
  uint32_t colourAtPost = 0;
  Handlers_SetHook("objPre_Draw_76", [&](CInstance*, CInstance*) { atPre = GR_D3D_GetClearCount(); });
  Handlers_SetHook("objDrawn_Draw_73", [&](CInstance*, CInstance*) { afterViews = GR_D3D_GetClearCount(); });
  Handlers_SetHook("objDrawn_Draw_77", [&](CInstance*, CInstance*) {
    atPost = GR_D3D_GetClearCount();
    colourAtPost = GR_D3D_GetLastClearColour();
  });
  ASSERT_TRUE(Start_Frame());
  const int32_t before = GR_D3D_GetClearCount();
  DrawRoom();
  End_Frame(false);
  if (preDraw) {
    EXPECT_EQ(atPre, before + 1) << "right before the first pre-draw event";
    EXPECT_EQ(atPost, afterViews) << "and not again";
  } else {
    EXPECT_EQ(atPost, afterViews + 1) << "right before the post-draw events";
    EXPECT_EQ(colourAtPost, Window_GetColourWord());
  }
}

INSTANTIATE_TEST_SUITE_P(PreDraw, DrawClearTest, ::testing::Bool());

TEST_F(DrawFrameTest, ASurfaceLeftOnTheStackIsReportedAndTheGUIPassSkipped) {
  Start(OneDrawnInstance());
  const int32_t surface = GR_Surface_Create(16, 16, -1);
  Handlers_SetHook("objDrawn_Draw_77", [&](CInstance*, CInstance*) { GR_Surface_PushTarget(0, surface); });
  ASSERT_TRUE(Start_Frame());
  std::string error = "no error";
  try {
    DrawRoom();
  } catch (const QZVRSException& e) {
    error = e.Message();
  }
  End_Frame(false);
  EXPECT_NE(error.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."),
            std::string::npos)
      << error;
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "objDrawn_Draw_64"), 0) << "the GUI pass is skipped";
  EXPECT_EQ(GR_Surface_GetStackDepth(), 1) << "nothing is popped on the game's behalf";
}

// A draw event whose run-time error is reported: in the application
// surface, in a view's own surface, after setting a target of its own, in
// the GUI pass. The report ends the run; a run in this process goes on
// after that exit, as the game harness's does, and its frame drawer has
// been unwound with the targets the frame had set.
struct CRaisingDraw {
  const char* handler;
  bool viewSurface;  // the view draws into a surface of its own
  bool setsTarget;   // the event sets a target before it raises
};

void PrintTo(const CRaisingDraw& c, std::ostream* os) {
  *os << c.handler << (c.viewSurface ? " in a view's surface" : "") << (c.setsTarget ? " with a target set" : "");
}

class DrawUnwoundTest : public DrawTest, public ::testing::WithParamInterface<CRaisingDraw> {
 protected:
  // One frame; what ended it early: the run's exit code, or a run-time
  // error's message raised by the drawer itself.
  std::string FrameEnd() {
    std::string end = "drawn";
    if (!Start_Frame()) return "no frame";
    try {
      DrawRoom();
    } catch (const ExitRequested& e) {
      end = "exit " + std::to_string(e.code);
      // The run goes on, as after an exit in this process.
      Error_ResetState();
      g_PendingRoom = ROOM_PENDING_NONE;
    } catch (const QZVRSException& e) {
      end = e.Message();
    }
    End_Frame(false);
    return end;
  }
};

// The frame the error ended does not hold the next one: that one draws into
// the surfaces the frame before the error drew into, runs its GUI pass and
// reports no unbalanced stack.
TEST_P(DrawUnwoundTest, TheNextFrameDrawsAsTheFrameBeforeTheErrorDid) {
  const CRaisingDraw c = GetParam();
  Start(OneDrawnInstance() + R"(, "flags": 1, "views": [
      {"visible": 1, "width": 100, "height": 80, "port_width": 100, "port_height": 80}])");
  Window_SetWindowSize(100, 80);
  const int32_t surface = GR_Surface_Create(16, 16, -1);
  if (c.viewSurface) g_CurrentRoom->views[0].surfaceId = surface;
  Handlers_SetHook(c.handler, [&](CInstance*, CInstance*) {
    if (c.setsTarget) GR_Surface_PushTarget(0, surface);
    RuntimeError_Show("drawn badly");
  });
  ASSERT_EQ(FrameEnd(), "exit 1");
  ASSERT_NE(output.text.find("drawn badly"), std::string::npos) << output.text;
  EXPECT_EQ(GR_Surface_GetStackDepth(), 0);
  EXPECT_FALSE(Room_IsGUIPass());

  int32_t target = -2;
  Handlers_Hooks().erase(c.handler);
  g_HandlerCalls.clear();
  Handlers_SetHook("objDrawn_Draw_0", [&](CInstance*, CInstance*) { target = GR_Surface_GetTarget(); });
  EXPECT_EQ(FrameEnd(), "drawn");
  EXPECT_EQ(target, c.viewSurface ? surface : g_ApplicationSurface);
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "objDrawn_Draw_64"), 1) << "its GUI pass ran";
}

INSTANTIATE_TEST_SUITE_P(RaisingEvents, DrawUnwoundTest,
                         ::testing::Values(CRaisingDraw{"objDrawn_Draw_0", false, false},
                                           CRaisingDraw{"objDrawn_Draw_0", true, false},
                                           CRaisingDraw{"objDrawn_Draw_77", false, true},
                                           CRaisingDraw{"objDrawn_Draw_64", false, false}));

TEST_F(DrawFrameTest, AViewWithASurfaceDrawsIntoItAtItsFullSize) {
  // The window is the 100 x 80 the room's port covers, and the application
  // surface takes it: the port scale is 1.
  Start(OneDrawnInstance() + R"(, "flags": 1, "views": [
      {"visible": 1, "width": 160, "height": 120, "port_width": 100, "port_height": 80}])");
  Window_SetWindowSize(100, 80);
  int32_t target = -2, viewport[4] = {};
  Handlers_SetHook("objDrawn_Draw_0", [&](CInstance*, CInstance*) {
    target = GR_Surface_GetTarget();
    GR_GetViewport(viewport);
  });
  Frame();
  EXPECT_EQ(target, g_ApplicationSurface);
  EXPECT_EQ(viewport[2], 100);
  EXPECT_EQ(viewport[3], 80);

  const int32_t surface = GR_Surface_Create(64, 32, -1);
  g_CurrentRoom->views[0].surfaceId = surface;
  Frame();
  EXPECT_EQ(target, surface);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 32);
  EXPECT_EQ(GR_Surface_GetStackDepth(), 0);

  // A missing surface: the view is drawn through its port again.
  GR_Surface_Free(surface, false);
  Frame();
  EXPECT_EQ(target, g_ApplicationSurface);
  EXPECT_EQ(viewport[2], 100);
}

TEST_F(DrawFrameTest, ViewsArePublishedWithThePortScale) {
  // Ports covering 160 x 120 (a window of that size); the application
  // surface is then made 320 x 240: a port scale of 2.
  Start(OneDrawnInstance() + R"(, "flags": 1, "views": [
      {"visible": 1, "width": 80, "height": 60, "port_width": 80, "port_height": 60},
      {"visible": 0, "port_width": 1000},
      {"visible": 1, "x": 5, "width": 80, "height": 60, "port_x": 80, "port_y": 60, "port_width": 80,
       "port_height": 60}])");
  Window_SetWindowSize(160, 120);
  Frame();
  EXPECT_FLOAT_EQ(g_PortScaleX, 1.0f);
  AppSurface_RequestResize(320, 240);
  int32_t viewport[4] = {};
  Handlers_SetHook("objDrawn_Draw_0", [&](CInstance*, CInstance*) { GR_GetViewport(viewport); });
  Frame();
  EXPECT_FLOAT_EQ(g_PortScaleX, 2.0f);
  EXPECT_FLOAT_EQ(g_PortScaleY, 2.0f);
  EXPECT_EQ(viewport[0], 160) << "the last view's port, scaled";
  EXPECT_EQ(viewport[1], 120);
  EXPECT_EQ(viewport[2], 160);
  ASSERT_TRUE(View_Get(0)->inUse);
  EXPECT_FALSE(View_Get(1)->inUse);
  ASSERT_TRUE(View_Get(2)->inUse);
  EXPECT_EQ(View_Get(2)->portX, 80.0f);
  EXPECT_EQ(View_Get(2)->viewX, 5.0f);
  EXPECT_EQ(View_Get(2)->cameraId, g_CurrentRoom->views[2].camera);

  g_CurrentRoom->viewsEnabled = 0;
  Frame();
  EXPECT_FALSE(View_Get(0)->inUse) << "views off: the records are cleared";
}

TEST_F(DrawFrameTest, LegacyViewsFollowTheirObjectWithinTheRoom) {
  // Older data: the view follows its object itself; a view wider than the
  // room ends left of it.
  Start(R"("width": 100, "height": 400, "instances": [)" +
            GameJson_Instance(kObjPlain, 100001, R"(, "x": 50, "y": 300)") + R"(], "flags": 1, "views": [
      {"visible": 1, "width": 160, "height": 100, "port_width": 160, "port_height": 100, "border_x": 16,
       "border_y": 16, "object": 1}])",
        R"("major": 1)");
  Frame();
  EXPECT_EQ(g_CurrentRoom->views[0].viewX, -60.0f);
  // y: 300 + 16 lies below 0 + 100: the view moves down to 216.
  EXPECT_EQ(g_CurrentRoom->views[0].viewY, 216.0f);
  // With a speed the view moves at most that far each frame.
  g_CurrentRoom->views[0].vspeed = 10;
  Instance_Find(100001)->y = 100;
  Frame();
  EXPECT_EQ(g_CurrentRoom->views[0].viewY, 206.0f);
}

TEST_F(DrawFrameTest, TheGUIPassDrawsInGUIUnitsAndFollowsChangesMadeInIt) {
  Start(OneDrawnInstance());
  std::vector<float> scales;
  Handlers_SetHook("objDrawn_Draw_74", [&](CInstance*, CInstance*) {
    float view[16];
    GR_Matrix_Get(GR_MATRIX_VIEW, view);
    scales.push_back(view[0]);
    GUI_SetSize(80, 60);  // changes the transform of the events that follow
  });
  Handlers_SetHook("objDrawn_Draw_64", [&](CInstance*, CInstance*) {
    float view[16];
    GR_Matrix_Get(GR_MATRIX_VIEW, view);
    scales.push_back(view[0]);
    const GRIntRect& cull = GR_GetCullViewport();
    EXPECT_EQ(cull.left, 0);
    EXPECT_EQ(cull.right, 80) << "the window seen in GUI units";
  });
  Frame();
  EXPECT_EQ(scales, (std::vector<float>{1.0f, 4.0f}));
  EXPECT_FALSE(Room_IsGUIPass());

  // The window-to-GUI matrix takes window pixels to GUI units.
  float view[16], toGUI[16], sx = 0, sy = 0, ox = 0, oy = 0;
  GUI_SetSize(160, 120);
  GUI_BuildViewMatrix(view, toGUI, &sx, &sy, &ox, &oy);
  EXPECT_EQ(sx, 2.0f);
  EXPECT_EQ(ox, -160.0f);
  EXPECT_EQ(view[14], 16000.0f);
  EXPECT_FLOAT_EQ(320 * toGUI[0] + toGUI[12], 160.0f);
  EXPECT_FLOAT_EQ(240 * toGUI[5] + toGUI[13], 120.0f);
  EXPECT_FLOAT_EQ(toGUI[12], 0.0f);
}

TEST_F(DrawFrameTest, TheLetterboxKeepsTheSurfacesAspectInTheMiddle) {
  Start(OneDrawnInstance());
  const int32_t surface = GR_Surface_Create(320, 240, -1);
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keeping the aspect" : "stretched");
    device().ClearLog();
    AppSurface_DrawLetterboxed(surface, 0, 0, 800, 480, keep, true);
    ASSERT_FALSE(device().draws.empty());
    const GPUDrawRecord& d = device().draws.back();
    ASSERT_EQ(d.vertices.size(), 6u * 24u);
    float tl[2], br[2];
    std::memcpy(tl, d.vertices.data() + 12, 8);
    std::memcpy(br, d.vertices.data() + 2 * 24 + 12, 8);
    EXPECT_EQ(tl[0], keep ? 80.0f : 0.0f);
    EXPECT_EQ(tl[1], 0.0f);
    EXPECT_EQ(br[0], keep ? 720.0f : 800.0f);
    EXPECT_EQ(br[1], 480.0f);
    EXPECT_EQ(AppSurface_GetDisplayOffsets().x, keep ? 80.0f : 0.0f);
    EXPECT_EQ(AppSurface_GetDisplayOffsets().right, keep ? 720.0f : 800.0f);
  }
  // A surface without a texture draws nothing.
  device().ClearLog();
  AppSurface_DrawLetterboxed(12345, 0, 0, 800, 480, true, true);
  EXPECT_TRUE(device().draws.empty());
}

TEST_F(DrawFrameTest, ARoomAsksForTheBackBufferItsViewsNeed) {
  Start(OneDrawnInstance() + R"(, "width": 1000, "height": 1000, "flags": 1, "views": [
      {"visible": 1, "port_x": 20, "port_width": 180, "port_height": 90},
      {"visible": 0, "port_width": 300, "port_height": 300},
      {"visible": 1, "port_y": 50, "port_width": 60, "port_height": 50}])");
  int32_t w = 0, h = 0;
  GR_D3D_GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  g_CurrentRoom->viewsEnabled = 0;
  Room_ApplyDisplaySize();
  GR_D3D_GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, m_width) << "the room's size, limited to the frame";
  EXPECT_EQ(h, m_height);
}

// The first room of a run, and of every restart, starts from the render
// states the preparation pushed.
TEST_F(DrawFrameTest, EachRunStartsFromThePreparedRenderStates) {
  const uint32_t cull = GR_State_GetRenderState(GR_RS_CULLMODE);
  GR_State_PushState();  // as the preparation does
  GR_State_SetRenderState(GR_RS_CULLMODE, cull + 1);
  Start(OneDrawnInstance());
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_CULLMODE), cull);
  EXPECT_EQ(GR_State_GetStackDepth(), 1);
  GR_State_SetRenderState(GR_RS_SRCBLEND, 1);
  Run_StartFirstRoom();
  EXPECT_EQ(GR_State_GetRenderState(GR_RS_SRCBLEND), g_RenderStateTable[GR_RS_SRCBLEND].defaultValue);
  EXPECT_EQ(GR_State_GetStackDepth(), 1);
}

}  // namespace
