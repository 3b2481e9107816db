/*
 * Converts points between window pixels and room coordinates through a table of view records.
 * View_Set and View_Clear fill that table, and a point then goes from the window to the
 * application surface, has the view's port taken off, and reaches the room through the view's
 * camera or its rotated rectangle, as g_DataVersion2 decides. Window_GetDrawRect supplies the
 * letterbox offset for the first step. Mouse queries read the raw device positions and map them on
 * each call, so they follow the table, the swap chain and the surface size as they stand at that
 * moment.
 */
#include "Files/Graphics/Shared/Graphics_View.h"

#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/IO/IO_Events.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

constexpr int32_t kMouseDeviceLimit = 9;
constexpr int32_t kNoScreenViews = -2;

WindowView s_views[WINDOW_VIEW_COUNT];
// Equals the number of records with inUse set; View_Set and View_Clear change it only when that
// flag really flips.
int32_t s_viewCount = 0;

bool ValidIndex(int32_t index) { return index >= 0 && index < WINDOW_VIEW_COUNT; }

int32_t Trunc(float f) { return Real_TruncToInt32(f); }
// To the nearest integer, halves to even.
int32_t Round(double d) { return Real_TruncToInt32(std::nearbyint(d)); }

// A point of the window on the application surface, before the port is
// taken off: the draw rectangle's offset removed, scaled from the frame to
// the surface and from pixels to port units.
struct CSurfacePoint {
  int32_t x, y;
};

// The offset counts twice in the frame size because the bars on both sides are equal. With a width
// of 1920, left = 240, a surface 720 wide and a port scale of 1, the frame is 1440, so window x
// 960 gives 720 * (720 / 1440) = 360.
CSurfacePoint ToSurface(int32_t windowX, int32_t windowY) {
  int32_t left, top, right, bottom;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  const float aw = static_cast<float>(g_ApplicationSurfaceWidth), ah = static_cast<float>(g_ApplicationSurfaceHeight);
  const float fw = static_cast<float>(int64_t{GR_D3D_MaxTextureWidth()} - 2 * int64_t{left});
  const float fh = static_cast<float>(int64_t{GR_D3D_MaxTextureHeight()} - 2 * int64_t{top});
  const float dx = static_cast<float>(int64_t{windowX} - left), dy = static_cast<float>(int64_t{windowY} - top);
  return {Trunc(dx * (aw / fw) / g_PortScaleX), Trunc(dy * (ah / fh) / g_PortScaleY)};
}

// A view that maps points: in use, with a port of some size.
const WindowView* Usable(int32_t index) {
  // The port sizes are divisors in both mappings, so a view with a zero side is refused here,
  // before any point reaches them.
  if (!ValidIndex(index)) return nullptr;
  const WindowView& v = s_views[index];
  return v.inUse && v.portWidth != 0 && v.portHeight != 0 ? &v : nullptr;
}

bool ThroughCamera(const WindowView& v, int32_t ax, int32_t ay, int32_t* roomX, int32_t* roomY) {
  CViewCamera* camera = CameraManager_GetCamera(v.cameraId);
  if (!camera) return false;
  // The inverse matrix read below must belong to the camera's present state, so a dirty camera is
  // rebuilt first.
  if (Camera_IsDirty(camera)) Camera_RebuildMatrices(camera);
  // Port position to the range -1..1: in a port 640 wide, 0 gives -1, 320 gives 0 and 640 gives 1.
  const float nx = 2.0f * static_cast<float>(ax) / v.portWidth - 1.0f;
  const float ny = 2.0f * static_cast<float>(ay) / v.portHeight - 1.0f;
  float m[16];
  Camera_GetInverseViewProjMatrix(camera, m);
  *roomX = Trunc(nx * m[0] + ny * m[4] + m[12] + 0.5f);
  *roomY = Trunc(nx * m[1] + ny * m[5] + m[13] + 0.5f);
  return true;
}

// Scales the port position to view size, then turns it about the view's centre. View x 100, width
// 320 in a port 640 wide: ax 200 gives fx 100 and room x 200 when unrotated.
void ThroughRectangle(const WindowView& v, int32_t ax, int32_t ay, int32_t* roomX, int32_t* roomY) {
  const float fx = static_cast<float>(ax) * v.viewWidth / v.portWidth;
  const float fy = static_cast<float>(ay) * v.viewHeight / v.portHeight;
  if (std::fabs(v.angle) < 0.0001f) {
    *roomX = Round(v.viewX + fx);
    *roomY = Round(v.viewY + fy);
    return;
  }
  // The angle is negated because this undoes the turn made in View_RoomToWindow. For a 320x240
  // view at 0,0 with an equal port and 90 degrees, the top centre (160, 0) has dx 0 and dy -120,
  // which gives room (280, 120).
  const double a = -static_cast<double>(v.angle) * 3.1415927 / 180.0;
  const double hw = v.viewWidth * 0.5, hh = v.viewHeight * 0.5;
  const double dx = fx - hw, dy = fy - hh;
  *roomX = Round(std::cos(a) * dx + hw + v.viewX + std::sin(a) * dy);
  *roomY = Round(hh + v.viewY - std::sin(a) * dx + std::cos(a) * dy);
}

// The mapping through a usable view; false when nothing was written. The
// point's surface position is handed back for the port test.
bool MapThrough(const WindowView& v, int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY,
                CSurfacePoint* surface) {
  *surface = ToSurface(windowX, windowY);
  // The surface point is handed back with the port still in it, since the port test in Accepts
  // compares against portX and portY themselves.
  const int32_t ax = surface->x - Trunc(v.portX), ay = surface->y - Trunc(v.portY);
  if (g_DataVersion2) return ThroughCamera(v, ax, ay, roomX, roomY);
  ThroughRectangle(v, ax, ay, roomX, roomY);
  return true;
}

// The index test comes first because the room's array is indexed by the same number, and Search
// starts from the end of the longer window table.
bool IsScreenView(int32_t index) {
  if (index >= ROOM_VIEW_COUNT || !s_views[index].inUse) return false;
  const RoomView& room = g_CurrentRoom->views[index];
  return room.visible && room.surfaceId == -1;
}

// Left and top edges belong to the view, right and bottom edges do not, so views lying side by
// side never both claim a point on their border. The first branch tests the surface point against
// the port and ignores written, so a view whose camera is missing can still be found; the second
// tests the mapped room point against the unrotated view rectangle.
bool Accepts(const WindowView& v, bool written, CSurfacePoint p, int32_t roomX, int32_t roomY) {
  if (g_DataVersion2) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return v.portX <= x && x < v.portX + v.portWidth && v.portY <= y && y < v.portY + v.portHeight;
  }
  const float x = static_cast<float>(roomX), y = static_cast<float>(roomY);
  return written && v.viewX <= x && x < v.viewX + v.viewWidth && v.viewY <= y && y < v.viewY + v.viewHeight;
}

// The screen views from the topmost down, each mapping the point into the
// outputs, until one contains it: its index, -1 for none, kNoScreenViews
// without a room or screen views.
int32_t Search(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY) {
  if (!g_CurrentRoom) return kNoScreenViews;
  bool any = false;
  // Higher indices are tried first, so where ports overlap the higher view wins. Views that reject
  // the point have still written to the outputs, so after a result of -1 these hold the position
  // from the last view that could map it.
  for (int32_t i = WINDOW_VIEW_COUNT - 1; i >= 0; --i) {
    if (!IsScreenView(i)) continue;
    // Set before the usability test: a screen view with an empty port still counts as one, and the
    // result is then -1 rather than kNoScreenViews.
    any = true;
    const WindowView* v = Usable(i);
    if (!v) continue;
    CSurfacePoint p;
    const bool written = MapThrough(*v, windowX, windowY, roomX, roomY, &p);
    if (Accepts(*v, written, p, *roomX, *roomY)) return i;
  }
  return any ? -1 : kNoScreenViews;
}

}  // namespace

void View_Set(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
              float viewWidth, float viewHeight, float angle, int32_t surfaceId, int32_t cameraId) {
  if (!ValidIndex(index)) return;
  WindowView& v = s_views[index];
  // Views are published again and again into the same slots; counting only a free slot keeps the
  // total right.
  if (!v.inUse) ++s_viewCount;
  // The record lists the view rectangle before the port, the reverse of the parameter order, so
  // the values must be placed by the order of the fields.
  v = {1, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, angle, surfaceId, cameraId};
}

void View_Clear(int32_t index) {
  if (!ValidIndex(index)) return;
  if (s_views[index].inUse) --s_viewCount;
  s_views[index].inUse = 0;
}

// A record that is not in use is returned too, with its old values, so the caller has to test
// inUse.
const WindowView* View_Get(int32_t index) { return ValidIndex(index) ? &s_views[index] : nullptr; }
int32_t View_GetCount() { return s_viewCount; }

void Window_InitViews() {
  g_ApplicationSurfaceEnabled = true;
  g_ApplicationSurfaceInUse = true;
  for (WindowView& v : s_views) v.inUse = 0;
  s_viewCount = 0;
}

// The picture touches two opposite window edges and is centred between the other two. A 1920x1080
// swap chain with an 800x600 surface has ratio 4/3: 1080 is not above 1440, so the picture is 1440
// wide with left 240 and right 1680.
void Window_GetDrawRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  int32_t width = 0, height = 0;
  GR_D3D_GetSwapChainSize(&width, &height);
  *left = *top = 0;
  *right = width;
  *bottom = height;
  if (!(GR_D3D_GetInitFlags() & GR_INIT_KEEP_ASPECT) || !g_ApplicationSurfaceInUse) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float aw = static_cast<float>(g_ApplicationSurfaceWidth), ah = static_cast<float>(g_ApplicationSurfaceHeight);
  const float ratio = aw / ah;
  if (h > w / ratio) {
    const float drawn = ah / aw * w;
    *top = Trunc((h - drawn) * 0.5f);
    *bottom = Trunc(static_cast<float>(*top) + drawn);
  } else {
    const float drawn = ratio * h;
    *left = Trunc((w - drawn) * 0.5f);
    *right = Trunc(static_cast<float>(*left) + drawn);
  }
}

// Takes a window point into the room through one given view, whether or not the point lies inside
// its port. The outputs stay untouched when the view cannot map, which View_MouseX and View_MouseY
// rely on.
void Window_RoomToView(int32_t view, int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY) {
  const WindowView* v = Usable(view);
  if (!v) return;
  CSurfacePoint p;
  MapThrough(*v, windowX, windowY, roomX, roomY, &p);
}

// The rounded room position is written first and stands as the answer on each early return: a bad
// index, an unused or empty view, or no camera.
void View_RoomToWindow(int32_t view, float roomX, float roomY, int32_t* windowX, int32_t* windowY) {
  *windowX = Round(roomX);
  *windowY = Round(roomY);
  if (!ValidIndex(view)) return;
  const WindowView& v = s_views[view];
  if (!v.inUse || v.viewWidth == 0 || v.viewHeight == 0) return;
  if (g_DataVersion2) {
    const CViewCamera* camera = CameraManager_GetCamera(v.cameraId);
    if (!camera) return;
    float c[16];
    Camera_GetViewProjMatrix(camera, c);
    // Homogeneous w: dividing by it brings x and y to -1..1, which the next lines turn into 0..1
    // and then stretch over the port.
    const float w = roomX * c[3] + roomY * c[7] + c[15];
    *windowX = Trunc(((roomX * c[0] + roomY * c[4] + c[12]) / w * 0.5f + 0.5f) * v.portWidth + v.portX);
    *windowY = Trunc(((roomX * c[1] + roomY * c[5] + c[13]) / w * 0.5f + 0.5f) * v.portHeight + v.portY);
    return;
  }
  const float ax = (roomX - v.viewX) * v.portWidth / v.viewWidth;
  const float ay = (roomY - v.viewY) * v.portHeight / v.viewHeight;
  if (std::fabs(v.angle) < 0.01f) {
    *windowX = Round(v.portX + ax);
    *windowY = Round(v.portY + ay);
    return;
  }
  // Opposite sign to ThroughRectangle, about the port's centre: in the example there, room (280,
  // 120) comes back to (160, 0).
  const double a = static_cast<double>(v.angle) * 3.1415927 / 180.0;
  const double hw = v.portWidth * 0.5, hh = v.portHeight * 0.5;
  *windowX = Round(std::cos(a) * (ax - hw) + hw + v.portX + std::sin(a) * (ay - hh));
  *windowY = Round(hh + v.portY - std::sin(a) * (ax - hw) + std::cos(a) * (ay - hh));
}

// A point outside the screen views keeps what Search left in the outputs. Only when there are no
// screen views is the whole room stretched over the drawn frame: a room 640 wide in a frame of
// 1280 has factor 0.5, so x 300 with left 0 becomes 150. Without a room just the offset is
// removed.
void Window_MouseToRoom(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY) {
  if (Search(windowX, windowY, roomX, roomY) != kNoScreenViews) return;
  int32_t left, top, right, bottom;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  float fx = 1.0f, fy = 1.0f;
  if (const CRoomDef* room = g_CurrentRoom) {
    fx = static_cast<float>(room->width) / static_cast<float>(int64_t{GR_D3D_MaxTextureWidth()} - 2 * int64_t{left});
    fy = static_cast<float>(room->height) / static_cast<float>(int64_t{GR_D3D_MaxTextureHeight()} - 2 * int64_t{top});
  }
  *roomX = Trunc(static_cast<float>(int64_t{windowX} - left) * fx);
  *roomY = Trunc(static_cast<float>(int64_t{windowY} - top) * fy);
}

int32_t Window_ViewIndexAt(int32_t windowX, int32_t windowY) {
  int32_t x = 0, y = 0;
  const int32_t found = Search(windowX, windowY, &x, &y);
  // Both negative results of Search mean "no view" to the caller, so they are folded into -1.
  return found < 0 ? -1 : found;
}

int32_t Window_ViewMouseX(int32_t device) {
  if (device < 0 || device > kMouseDeviceLimit) return 0;
  if (!g_CurrentRoom) return g_MouseRawX[device];
  int32_t x = 0, y = 0;
  // Both raw coordinates go in even though one result is wanted, because in a rotated view each
  // room coordinate depends on both.
  Window_MouseToRoom(g_MouseRawX[device], g_MouseRawY[device], &x, &y);
  return x;
}

int32_t Window_ViewMouseY(int32_t device) {
  if (device < 0 || device > kMouseDeviceLimit) return 0;
  if (!g_CurrentRoom) return g_MouseRawY[device];
  int32_t x = 0, y = 0;
  Window_MouseToRoom(g_MouseRawX[device], g_MouseRawY[device], &x, &y);
  return y;
}

// Stores window coordinates, not room ones; the next query maps them like any real mouse position.
void Window_SetViewMouse(int32_t device, int32_t x, int32_t y) {
  if (device < 0 || device >= IO_MOUSE_DEVICES) return;
  g_MouseRawX[device] = x;
  g_MouseRawY[device] = y;
}

int32_t View_MouseX(int32_t view) {
  // Preset to the raw position, which is therefore the result when the view cannot map.
  int32_t x = g_MouseRawX[0], y = g_MouseRawY[0];
  Window_RoomToView(view, g_MouseRawX[0], g_MouseRawY[0], &x, &y);
  return x;
}

int32_t View_MouseY(int32_t view) {
  int32_t x = g_MouseRawX[0], y = g_MouseRawY[0];
  Window_RoomToView(view, g_MouseRawX[0], g_MouseRawY[0], &x, &y);
  return y;
}
