// The window's view table and the mapping between window and room: the
// letterbox rectangle, window to room through one view (rectangle and
// angle, or camera), room to window, the topmost screen view under a point
// and the mouse in room coordinates.
#include <cstdlib>

#include "Common/RunnerState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"
#include "Graphics/GraphicsTest.h"

namespace {

// Keeps the global state behind the mapping known for each test: the view table, the cameras, the
// current room, the surface size, the port scale and the mouse positions. The helpers return
// coordinate pairs, so a test can compare x and y in one check.
class ViewMappingTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    Window_InitViews();
    // With the surface as large as the frame, one window pixel is one surface pixel unless a test
    // sets another size.
    SurfaceSize(m_frameWidth, m_frameHeight);
  }
  void TearDown() override {
    Window_InitViews();
    CameraManager_Reset();
    Common_SetCurrentRoom(nullptr);
    SurfaceSize(0, 0);
    m_portScaleX.Set(1);
    m_portScaleY.Set(1);
    // The mouse positions outlive a test, so each device is put back to the origin.
    for (int device = 0; device < IO_MOUSE_DEVICES; ++device) Window_SetViewMouse(device, 0, 0);
    GraphicsTest::TearDown();
  }

  void SurfaceSize(int32_t width, int32_t height) {
    m_surfaceWidth.Set(width);
    m_surfaceHeight.Set(height);
  }

  // A view showing the rectangle in the port; with version-2 data through
  // a camera of that rectangle and angle.
  static void ShowView(int32_t index, float px, float py, float pw, float ph, float vx, float vy, float vw, float vh,
                       float angle = 0) {
    // Stays -1, no camera, unless the data is version 2. The flag is read here, so a test must set
    // it before it calls this.
    int32_t camera = -1;
    if (g_DataVersion2) {
      CViewCamera* c = CameraManager_Create();
      c->viewX = vx, c->viewY = vy, c->viewWidth = vw, c->viewHeight = vh, c->angle = angle;
      // The matrices are computed from the fields above, so this has to follow the last of them.
      Camera_RebuildMatrices(c);
      camera = c->id;
    }
    View_Set(index, px, py, pw, ph, vx, vy, vw, vh, angle, -1, camera);
  }

  static std::pair<int32_t, int32_t> ToRoom(int32_t view, int32_t x, int32_t y) {
    // -777 is a value no case expects, so a result that still holds it shows that the mapping
    // wrote nothing.
    std::pair<int32_t, int32_t> out{-777, -777};
    Window_RoomToView(view, x, y, &out.first, &out.second);
    return out;
  }
  static std::pair<int32_t, int32_t> ToWindow(int32_t view, float x, float y) {
    std::pair<int32_t, int32_t> out;
    View_RoomToWindow(view, x, y, &out.first, &out.second);
    return out;
  }
  static std::pair<int32_t, int32_t> MouseToRoom(int32_t x, int32_t y) {
    std::pair<int32_t, int32_t> out{-777, -777};
    Window_MouseToRoom(x, y, &out.first, &out.second);
    return out;
  }

  // A room whose views 0..7 are visible screen views.
  CRoomDef* Room(int32_t width = 640, int32_t height = 480) {
    m_room.width = width, m_room.height = height;
    // A surface id of -1 means the view is drawn to the screen. A view with another id is not
    // found under the mouse.
    for (RoomView& v : m_room.views) v.visible = 1, v.surfaceId = -1;
    Common_SetCurrentRoom(&m_room);
    return &m_room;
  }

  CRoomDef m_room;
  ScopedSwitch<float> m_portScaleX{g_PortScaleX};
  ScopedSwitch<float> m_portScaleY{g_PortScaleY};
  ScopedSwitch<int32_t> m_surfaceWidth{g_ApplicationSurfaceWidth};
  ScopedSwitch<int32_t> m_surfaceHeight{g_ApplicationSurfaceHeight};
};

// A window of 800 x 480 that keeps the application surface's aspect ratio.
class LetterboxTest : public ViewMappingTest {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp, where the frame size is
  // already used.
  LetterboxTest() {
    m_frameWidth = 800;
    m_frameHeight = 480;
    m_initFlags = GR_INIT_KEEP_ASPECT;
  }
};

TEST_F(LetterboxTest, TheDrawRectangleKeepsTheSurfacesAspect) {
  ScopedSwitch applicationSurfaceInUse(g_ApplicationSurfaceInUse);
  // The surface is scaled until it meets the window on one axis and is centred on the other. 320 x
  // 240 at the full height of 480 becomes 640 wide, leaving (800 - 640) / 2 = 80 on each side, so
  // it spans 80 to 720. 400 x 480 keeps its width of 400 and gets bars of 200.
  const struct {
    int32_t surfaceWidth, surfaceHeight;
    bool inUse;
    int32_t left, top, right, bottom;
  } cases[] = {
      {320, 240, true, 80, 0, 720, 480},   // too wide: bars left and right
      {400, 480, true, 200, 0, 600, 480},
      {800, 240, true, 0, 119, 800, 359},  // too tall: bars above and below ((ah / aw) x W rounds up in floats)
      {800, 480, true, 0, 0, 800, 480},
      {320, 240, false, 0, 0, 800, 480},   // the room is drawn straight to the window
  };
  for (const auto& c : cases) {
    SurfaceSize(c.surfaceWidth, c.surfaceHeight);
    applicationSurfaceInUse.Set(c.inUse);
    int32_t l, t, r, b;
    Window_GetDrawRect(&l, &t, &r, &b);
    EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({c.left, c.top, c.right, c.bottom}))
        << c.surfaceWidth << " x " << c.surfaceHeight << (c.inUse ? "" : " not in use");
  }
  applicationSurfaceInUse.Set(true);
}

TEST_F(LetterboxTest, TheWindowMapsOntoTheSurfaceInsideTheBars) {
  ScopedSwitch portScaleX(g_PortScaleX);
  ScopedSwitch portScaleY(g_PortScaleY);
  // This surface is drawn from x = 80 to 720, so two window pixels make one surface pixel.
  SurfaceSize(320, 240);
  ShowView(0, 0, 0, 320, 240, 0, 0, 320, 240);
  // (719 - 80) / 2 = 319.5 becomes 319, the last column. A point in the left bar is not clamped:
  // (0 - 80) / 2 = -40. A port scale of 2 halves the result again, so the centre goes from 160,
  // 120 to 80, 60.
  const struct {
    int32_t x, y;
    float portScale;
    int32_t roomX, roomY;
  } cases[] = {
      {80, 0, 1, 0, 0},      {719, 479, 1, 319, 239}, {400, 240, 1, 160, 120},
      {0, 0, 1, -40, 0},     {400, 240, 2, 80, 60},
  };
  for (const auto& c : cases) {
    portScaleX.Set(c.portScale);
    portScaleY.Set(c.portScale);
    EXPECT_EQ(ToRoom(0, c.x, c.y), std::make_pair(c.roomX, c.roomY)) << c.x << ", " << c.y << " scale " << c.portScale;
  }
}

TEST_F(ViewMappingTest, WithoutKeepingTheAspectTheSurfaceFillsTheWindow) {
  SurfaceSize(320, 240);
  int32_t l, t, r, b;
  // GR_INIT_KEEP_ASPECT is not set by this fixture, so the 640 x 480 window is filled without
  // bars.
  Window_GetDrawRect(&l, &t, &r, &b);
  EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({0, 0, 640, 480}));
}

TEST_F(ViewMappingTest, WindowToRoomAndBackThroughOneView) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  // The same four mappings run with plain views and again through cameras, and must agree. For the
  // centre, 170 - 10 = 160 is half of the port's 320, which lands at 100 + 160 = 260. With a view
  // twice its port, 100 becomes 200. The turned cases use the centre, 50 + 100 / 2 = 100 and 50 +
  // 200 / 2 = 150, because turning the view leaves that point in place.
  const struct {
    const char* what;
    bool cameras;
    float port[4], view[4], angle;
    int32_t windowX, windowY, roomX, roomY;
  } cases[] = {
      {"a port's corner", false, {10, 20, 320, 240}, {100, 100, 320, 240}, 0, 10, 20, 100, 100},
      {"its centre", false, {10, 20, 320, 240}, {100, 100, 320, 240}, 0, 170, 140, 260, 220},
      {"a view twice its port", false, {0, 0, 320, 240}, {0, 0, 640, 480}, 0, 100, 50, 200, 100},
      {"a turned view's centre", false, {0, 0, 200, 100}, {50, 50, 100, 200}, 90, 100, 50, 100, 150},
      {"a camera's corner", true, {10, 20, 320, 240}, {100, 100, 320, 240}, 0, 10, 20, 100, 100},
      {"a camera's centre", true, {10, 20, 320, 240}, {100, 100, 320, 240}, 0, 170, 140, 260, 220},
      {"a camera twice its port", true, {0, 0, 320, 240}, {0, 0, 640, 480}, 0, 100, 50, 200, 100},
      {"a turned camera's centre", true, {0, 0, 200, 100}, {50, 50, 100, 200}, 90, 100, 50, 100, 150},
  };
  for (const auto& c : cases) {
    // Must come before ShowView, which makes a camera only when the flag is set.
    dataVersion2.Set(c.cameras);
    ShowView(3, c.port[0], c.port[1], c.port[2], c.port[3], c.view[0], c.view[1], c.view[2], c.view[3], c.angle);
    EXPECT_EQ(ToRoom(3, c.windowX, c.windowY), std::make_pair(c.roomX, c.roomY)) << c.what;
    // Back to the window the camera's result is truncated: a turned
    // camera's rounding may leave it a pixel short of the centre.
    const auto back = ToWindow(3, static_cast<float>(c.roomX), static_cast<float>(c.roomY));
    // Only turned cameras get a pixel of slack; every other case must return to the exact window
    // position.
    const int32_t slack = c.cameras && c.angle != 0 ? 1 : 0;
    EXPECT_LE(std::abs(back.first - c.windowX), slack) << c.what << ", back";
    EXPECT_LE(std::abs(back.second - c.windowY), slack) << c.what << ", back";
  }
}

TEST_F(ViewMappingTest, AViewThatCannotMapWritesNothing) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  const std::pair<int32_t, int32_t> untouched{-777, -777};
  EXPECT_EQ(ToRoom(0, 5, 5), untouched) << "not in use";
  // The table runs from 0 to 31, so 32 and -1 are the nearest indices outside it.
  EXPECT_EQ(ToRoom(32, 5, 5), untouched);
  EXPECT_EQ(ToRoom(-1, 5, 5), untouched);
  // The view is in use, but its port has a width of 0, which leaves nothing to scale the x
  // position by.
  View_Set(0, 0, 0, 0, 100, 0, 0, 100, 100, 0, -1, -1);
  EXPECT_EQ(ToRoom(0, 5, 5), untouched) << "a port without width";
  dataVersion2.Set(true);
  View_Set(1, 0, 0, 100, 100, 0, 0, 100, 100, 0, -1, 42);
  EXPECT_EQ(ToRoom(1, 5, 5), untouched) << "no camera 42";
  // The opposite direction does write its outputs when the camera is missing: it returns the room
  // position it was given. 2.5 goes to 2 and 3.5 to 4. View 9 below is not in use and behaves the
  // same way.
  EXPECT_EQ(ToWindow(1, 2.5f, 3.5f), std::make_pair(2, 4)) << "the room position, rounded halves to even";
  EXPECT_EQ(ToWindow(9, -2.5f, 7.2f), std::make_pair(-2, 7));
}

TEST_F(ViewMappingTest, TheTopmostScreenViewUnderThePointMapsIt) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  Room();
  // View 1's port lies wholly inside view 0's, and its room rectangle is far away, so the result
  // shows which of the two did the mapping.
  ShowView(0, 0, 0, 400, 300, 0, 0, 400, 300);
  ShowView(1, 100, 100, 200, 200, 1000, 1000, 200, 200);
  for (bool cameras : {false, true}) {
    dataVersion2.Set(cameras);
    if (cameras) {  // the same views through cameras
      ShowView(0, 0, 0, 400, 300, 0, 0, 400, 300);
      ShowView(1, 100, 100, 200, 200, 1000, 1000, 200, 200);
    }
    EXPECT_EQ(Window_ViewIndexAt(150, 150), 1) << "the higher of two overlapping views";
    // 150 is 50 pixels into view 1's port, which gives 1000 + 50 = 1050.
    EXPECT_EQ(MouseToRoom(150, 150), std::make_pair(1050, 1050));
    EXPECT_EQ(Window_ViewIndexAt(50, 50), 0);
    EXPECT_EQ(MouseToRoom(50, 50), std::make_pair(50, 50));
    EXPECT_EQ(Window_ViewIndexAt(500, 400), -1) << "outside every port";
    EXPECT_EQ(MouseToRoom(500, 400), std::make_pair(500, 400)) << "the lowest view's mapping stays";
  }
  // The same point now falls through to view 0, whose port also covers it.
  m_room.views[1].surfaceId = 3;
  EXPECT_EQ(Window_ViewIndexAt(150, 150), 0) << "a view drawn into a surface is not on the screen";
  m_room.views[0].visible = 0;
  EXPECT_EQ(Window_ViewIndexAt(50, 50), -1);
  Common_SetCurrentRoom(nullptr);
  // View 0 is made visible again, so the missing room is the only reason left for finding no view.
  m_room.views[0].visible = 1;
  EXPECT_EQ(Window_ViewIndexAt(50, 50), -1) << "no room";
}

TEST_F(ViewMappingTest, TheMouseInRoomCoordinates) {
  Window_SetViewMouse(0, 100, 50);
  Window_SetViewMouse(9, 7, 8);
  // Device 9 keeps its own position, and the indices on either side of the device range, 10 and
  // -1, read as 0.
  EXPECT_EQ(Window_ViewMouseX(0), 100) << "no room: the window position";
  EXPECT_EQ(Window_ViewMouseY(9), 8);
  EXPECT_EQ(Window_ViewMouseX(10), 0);
  EXPECT_EQ(Window_ViewMouseY(-1), 0);
  // The room is twice the 640 x 480 window in both directions, so the mouse at 100, 50 becomes
  // 200, 100. No view is in use yet, although the room marks its views as visible.
  Room(1280, 960);
  EXPECT_EQ(Window_ViewMouseX(0), 200) << "no screen views: the window scaled to the room";
  EXPECT_EQ(Window_ViewMouseY(0), 100);
  ShowView(0, 0, 0, 640, 480, 40, 30, 320, 240);
  // The view is half the size of its port: 40 + 100 * 320 / 640 = 90 across and 30 + 50 * 240 /
  // 480 = 55 down.
  EXPECT_EQ(Window_ViewMouseX(0), 90);
  EXPECT_EQ(Window_ViewMouseY(0), 55);
  ShowView(1, 0, 0, 640, 480, 1000, 2000, 640, 480);
  EXPECT_EQ(View_MouseX(1), 1100) << "through a given view";
  EXPECT_EQ(View_MouseY(1), 2050);
  EXPECT_EQ(View_MouseX(5), 100) << "a view not in use: the window position";
  IO_OnMouseMove(10, 20);
  // The new position is read after this sync. View 1 has the same size as its port, so it maps x =
  // 10 to 1000 + 10.
  IO_SyncMessageState();
  EXPECT_EQ(View_MouseX(1), 1010) << "the window's mouse is device 0";
}

TEST_F(ViewMappingTest, TheTableCountsTheViewsInUse) {
  // Each field gets a different number, so the checks after the clear can tell them apart. Setting
  // the same view twice counts once, and index 32 is ignored, which leaves views 2 and 31.
  View_Set(2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
  View_Set(2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
  View_Set(31, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  View_Set(32, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  EXPECT_EQ(View_GetCount(), 2);
  View_Clear(2);
  // The second clear finds the view already out of use and must not lower the count again; index
  // 40 is outside the table and changes nothing.
  View_Clear(2);
  View_Clear(40);
  EXPECT_EQ(View_GetCount(), 1);
  const WindowView* v = View_Get(2);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->inUse, 0);
  EXPECT_EQ(v->viewHeight, 8.0f) << "cleared views keep their fields";
  EXPECT_EQ(v->cameraId, 11);
  EXPECT_EQ(View_Get(32), nullptr);
}

}  // namespace
