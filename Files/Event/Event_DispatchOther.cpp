// The outside-room and boundary events of the room and of the views.
#include <cmath>

#include "Files/Event/Event_Dispatch.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_Walk.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kUnrotatedAngle = 0.0001f;

// A view's region: integer bounds and, when rotated, its corners (in order
// around the region) whose inner side is the side of their centre.
struct CViewRegion {
  bool visible = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool rotated = false;
  float xs[4] = {}, ys[4] = {};
  float cx = 0, cy = 0;
};

// Twice the signed area of (a, b, p): which side of a -> b the point is on.
float Side(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether the point lies on the outer side of edge e.
bool Outside(const CViewRegion& r, int e, float px, float py) {
  // The mask wraps the last edge round: edge 3 runs from corner 3 back to corner 0.
  const int f = (e + 1) & 3;
  // The centre's own sign tells which side is inner, so the corners may run clockwise or
  // anticlockwise. For the edge (0,0) to (10,0), a centre at (5,5) gives 50 and a point at (5,-5)
  // gives -50, which is outside.
  const float inner = Side(r.xs[e], r.ys[e], r.xs[f], r.ys[f], r.cx, r.cy);
  const float side = Side(r.xs[e], r.ys[e], r.xs[f], r.ys[f], px, py);
  // A point exactly on the edge gives 0 and does not count as outside.
  return inner > 0 ? side < 0 : side > 0;
}

void SetBoundsFromCorners(CViewRegion* r) {
  float minX = r->xs[0], maxX = r->xs[0], minY = r->ys[0], maxY = r->ys[0];
  for (int i = 1; i < 4; ++i) {
    minX = std::fmin(minX, r->xs[i]), maxX = std::fmax(maxX, r->xs[i]);
    minY = std::fmin(minY, r->ys[i]), maxY = std::fmax(maxY, r->ys[i]);
  }
  // The casts cut towards zero, so 10.9 becomes 10 and -10.9 becomes -10. The unrotated path in
  // RegionOf rounds to nearest instead.
  r->left = static_cast<int32_t>(minX), r->right = static_cast<int32_t>(maxX);
  r->top = static_cast<int32_t>(minY), r->bottom = static_cast<int32_t>(maxY);
  // The mean of the corners lies inside a convex region, which Outside relies on to find each
  // edge's inner side.
  r->cx = (r->xs[0] + r->xs[1] + r->xs[2] + r->xs[3]) * 0.25f;
  r->cy = (r->ys[0] + r->ys[1] + r->ys[2] + r->ys[3]) * 0.25f;
  r->rotated = true;
}

// The view rectangle turned by minus its angle about its centre.
void RotateView(const RoomView& v, CViewRegion* r) {
  // Example: a 200 by 100 view at (0,0) with angle 90 has its centre at (100,50). Its top left
  // corner moves to about (50,150), and the bounds become about 50 to 150 across and -50 to 150
  // down.
  const float a = -v.angle * kDegreesToRadians;
  const float c = std::cos(a), s = std::sin(a);
  const float hx = v.viewWidth * 0.5f, hy = v.viewHeight * 0.5f;
  const float centreX = v.viewX + hx, centreY = v.viewY + hy;
  const float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
  for (int i = 0; i < 4; ++i) {
    r->xs[i] = centreX + dx[i] * c - dy[i] * s;
    r->ys[i] = centreY + dx[i] * s + dy[i] * c;
  }
  SetBoundsFromCorners(r);
}

// An invisible view returns early with zero bounds, so callers must check visible before they use
// the rest.
CViewRegion RegionOf(const RoomView& v) {
  CViewRegion r;
  r.visible = v.visible != 0;
  if (!r.visible) return r;
  if (g_DataVersion2) {
    // Corners from a camera always mark the region as rotated, so the edge tests run even when the
    // camera is not turned.
    if (Camera_GetWorldCorners(v.camera, r.xs, r.ys)) SetBoundsFromCorners(&r);
    return r;
  }
  if (v.angle > kUnrotatedAngle) {
    RotateView(v, &r);
    return r;
  }
  // Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
  // far edges round the sum, not the already rounded near edge plus the size.
  r.left = static_cast<int32_t>(std::nearbyint(v.viewX));
  r.top = static_cast<int32_t>(std::nearbyint(v.viewY));
  r.right = static_cast<int32_t>(std::nearbyint(v.viewX + v.viewWidth));
  r.bottom = static_cast<int32_t>(std::nearbyint(v.viewY + v.viewHeight));
  return r;
}

// The box, recomputed first when stale.
void FreshBox(CInstance* i) {
  if (i->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(i, true);
}

// The corners are copied from the stored box, so FreshBox has to run before one is built.
struct CBox {
  float xs[4], ys[4];
  explicit CBox(const CInstance* i)
      : xs{float(i->bbox_left), float(i->bbox_right), float(i->bbox_right), float(i->bbox_left)},
        ys{float(i->bbox_top), float(i->bbox_top), float(i->bbox_bottom), float(i->bbox_bottom)} {}
};

// The comparisons are strict: a box whose right side equals the region's left still counts as
// overlapping.
bool BoxOutsideBounds(const CInstance* i, const CViewRegion& r) {
  return i->bbox_right < r.left || i->bbox_left > r.right || i->bbox_bottom < r.top || i->bbox_top > r.bottom;
}

// Some edge has every corner of the box on its outer side.
bool SeparatedByEdge(const CViewRegion& r, const CBox& b) {
  // This tries only the region's edges as dividing lines. The box's own sides are covered by
  // BoxOutsideBounds, which callers run first.
  for (int e = 0; e < 4; ++e) {
    int out = 0;
    for (int k = 0; k < 4; ++k) out += Outside(r, e, b.xs[k], b.ys[k]) ? 1 : 0;
    // All four corners must be beyond the same edge. Corners beyond different edges prove nothing,
    // since the box may still cross the region.
    if (out == 4) return true;
  }
  return false;
}

// The region is convex, so four corners inside mean the whole box is inside.
bool InsideRegion(const CViewRegion& r, const CBox& b) {
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 4; ++k)
      if (Outside(r, e, b.xs[k], b.ys[k])) return false;
  return true;
}

// An instance without a shape is tested by its position alone. For a rotated region the bounds are
// only a quick first test, as they also take in the empty triangles at its corners.
bool OutsideView(CInstance* i, const CViewRegion& r) {
  if (!Instance_HasShape(i)) {
    if (i->x < r.left || i->x > r.right || i->y < r.top || i->y > r.bottom) return true;
    if (!r.rotated) return false;
    for (int e = 0; e < 4; ++e)
      if (Outside(r, e, i->x, i->y)) return true;
    return false;
  }
  FreshBox(i);
  if (BoxOutsideBounds(i, r)) return true;
  return r.rotated && SeparatedByEdge(r, CBox(i));
}

bool TouchesViewBoundary(CInstance* i, const CViewRegion& r) {
  if (!Instance_HasShape(i)) return false;
  FreshBox(i);
  if (BoxOutsideBounds(i, r)) return false;
  if (!r.rotated) {
    // The box is known to overlap here, so reaching one side is enough. With a view from 0 to 640,
    // a box ending at 640 touches the right side and one ending at 639 does not.
    return i->bbox_right >= r.right || i->bbox_left <= r.left || i->bbox_bottom >= r.bottom || i->bbox_top <= r.top;
  }
  const CBox box(i);
  // A box that only meets an edge from within counts as inside here, unlike in the unrotated case
  // above.
  return !SeparatedByEdge(r, box) && !InsideRegion(r, box);
}

// For a shaped instance, inside means that some part overlaps the room. A box from -10 to 5 is
// inside and also crosses the boundary.
bool InsideRoom(CInstance* i, int32_t w, int32_t h) {
  if (!Instance_HasShape(i)) return i->x >= 0 && i->x <= w && i->y >= 0 && i->y <= h;
  FreshBox(i);
  return i->bbox_right >= 0 && i->bbox_left <= w && i->bbox_bottom >= 0 && i->bbox_top <= h;
}

bool CrossesRoomBoundary(CInstance* i, int32_t w, int32_t h) {
  if (!Instance_HasShape(i)) return i->x < 0 || i->x > w || i->y < 0 || i->y > h;
  FreshBox(i);
  return i->bbox_left < 0 || i->bbox_right > w || i->bbox_top < 0 || i->bbox_bottom > h;
}

void Fire(CInstance* i, int32_t subtype) { PerformEvent_Catch(i, i, EV_OTHER, subtype); }

// Fires once per exit: the was-outside flag remembers the last check.
void HandleOutsideRoom(int32_t w, int32_t h) {
  // The position is judged before the event and the flag is written after it. If the event moves
  // the instance back into the room, the flag stays set until the next check finds it inside, and
  // only then can the event fire again.
  const CDispatchPass pass;
  Dispatch_ForEach(pass, EV_OTHER, EV_OUTSIDE, [w, h](CInstance* i) {
    const bool outside = !InsideRoom(i, w, h);
    if (outside && !(i->flags & INSTANCE_WAS_OUTSIDE)) Fire(i, EV_OUTSIDE);
    if (outside)
      i->flags |= INSTANCE_WAS_OUTSIDE;
    else
      i->flags &= ~INSTANCE_WAS_OUTSIDE;
  });
}

void HandleViews(const CRoomDef* room) {
  CViewRegion regions[ROOM_VIEW_COUNT];
  // The regions are worked out before any event runs, so an event that moves a view does not
  // change the tests of this call.
  for (int n = 0; n < ROOM_VIEW_COUNT; ++n) regions[n] = RegionOf(room->views[n]);
  // One pass serves every view, so an instance created by one view's event is skipped for the
  // later views too. The boundary events take a new pass, which can reach it.
  const CDispatchPass outsidePass;
  for (int n = 0; n < ROOM_VIEW_COUNT; ++n) {
    if (!regions[n].visible) continue;
    const CViewRegion& r = regions[n];
    Dispatch_ForEach(outsidePass, EV_OTHER, EV_OUTSIDE_VIEW0 + n, [&r, n](CInstance* i) {
      if (OutsideView(i, r)) Fire(i, EV_OUTSIDE_VIEW0 + n);
    });
  }
  const CDispatchPass boundaryPass;
  for (int n = 0; n < ROOM_VIEW_COUNT; ++n) {
    if (!regions[n].visible) continue;
    const CViewRegion& r = regions[n];
    Dispatch_ForEach(boundaryPass, EV_OTHER, EV_BOUNDARY_VIEW0 + n, [&r, n](CInstance* i) {
      if (TouchesViewBoundary(i, r)) Fire(i, EV_BOUNDARY_VIEW0 + n);
    });
  }
}

}  // namespace

void HandleOther() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_HandleOther);
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  // If an event asks for a room change, PerformEvent lets the later events here run only for
  // persistent instances or in a persistent room.
  HandleOutsideRoom(room->width, room->height);
  {
    const CDispatchPass pass;
    // No flag is kept for this event, so it repeats on each call while the instance crosses the
    // boundary or is wholly outside.
    Dispatch_ForEach(pass, EV_OTHER, EV_BOUNDARY, [room](CInstance* i) {
      if (CrossesRoomBoundary(i, room->width, room->height)) Fire(i, EV_BOUNDARY);
    });
  }
  if (room->viewsEnabled) HandleViews(room);
}
