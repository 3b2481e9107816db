// Narrow-phase collision tests of one instance against a point, segment,
// rectangle, ellipse or another instance. Each runs in stages that can
// each answer no: the integer box, the rotated mask rectangle for rotated
// sprites, then the sprite's per-pixel masks when asked for precision.
// A skeleton sprite (without a mask) takes its box from its posed bounding
// polygons, and its precise stage tests those polygons.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Collision_Geometry.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Support/Support_Constants.h"

namespace {
// Rounds halves to even; out-of-range values saturate (NaN never gets here).
int32_t Nearest(double v) {
  // Range checks come before the cast because converting an out-of-range double to int32_t is
  // undefined; 3e9 returns INT32_MAX.
  if (!(v > INT32_MIN)) return INT32_MIN;
  if (!(v < INT32_MAX)) return INT32_MAX;
  return int32_t(std::nearbyint(v));
}

// A mask index of 0 or more replaces the sprite even if no such sprite exists; there is no second
// try with sprite_index. A sprite without frames counts as none, so the later stages have at least
// one frame to work with.
const CSprite* MaskSprite(const CInstance* inst) {
  const CSprite* s = Sprite_Get(inst->mask_index >= 0 ? inst->mask_index : inst->sprite_index);
  return s && s->frameCount > 0 ? s : nullptr;
}

SpriteRect Box(const CInstance* inst) { return {inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom}; }

// The skeleton box is asked for on every call, whatever the dirty flag says; the flag decides just
// for sprite boxes. Passing true also re-files the instance in the spatial index.
void RefreshBox(CInstance* inst) {
  if (Instance_SkeletonBox(inst)) return;
  if (inst->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(inst, true);
}

// The posed skeleton that answers the precise stage, else null.
CSkeletonInstance* Skeleton(CInstance* inst) {
  // A mask index takes the skeleton out of play, and so does a pose without bounding polygons; the
  // tests then go on with the sprite stages.
  if (inst->mask_index >= 0 || !inst->skeleton || !inst->skeleton->HasSkeleton()) return nullptr;
  return inst->skeleton->Bounds().Count() > 0 ? inst->skeleton : nullptr;
}

// Box rejection of the range [x1, x2] x [y1, y2] (any order). Written so a
// NaN coordinate is rejected rather than slipping past every comparison.
bool BoxAdmits(CInstance* inst, double x1, double y1, double x2, double y2) {
  if (inst->flags & INSTANCE_DESTROYED) return false;
  // Adding 1 turns the inclusive last pixel into an exclusive edge, in double so that it can't
  // overflow. With bbox_right 15, x = 15.9 is admitted and 16.0 is not.
  double right = double(inst->bbox_right) + 1, bottom = double(inst->bbox_bottom) + 1;
  return std::min(x1, x2) < right && std::max(x1, x2) >= inst->bbox_left && std::min(y1, y2) < bottom &&
         std::max(y1, y2) >= inst->bbox_top;
}

// Preamble steps shared by the point, line and rectangle tests.
const CSprite* Preamble(CInstance* inst, double x1, double y1, double x2, double y2) {
  // The box has to be brought up to date before it is compared. A null result means either a miss
  // or no usable sprite, and the callers answer false to both.
  RefreshBox(inst);
  if (!BoxAdmits(inst, x1, y1, x2, y2)) return nullptr;
  return MaskSprite(inst);
}

// Reads the flag that Compute_BoundingBox sets, so it has to come after RefreshBox.
bool PreciseWanted(const CInstance* inst, int precise) { return precise == 1 && (inst->flags & INSTANCE_PRECISE); }

SpriteRect RoundedRect(float x1, float y1, float x2, float y2) {
  return {Nearest(std::min(x1, x2)), Nearest(std::min(y1, y2)), Nearest(std::max(x1, x2)), Nearest(std::max(y1, y2))};
}
// Two skeletons meet where an edge of the other's polygons crosses this
// one's; a skeleton meets a sprite at a whole pixel of their boxes' overlap
// inside its polygons that lies in the sprite's frame (and mask).
bool SkeletonPairHits(CInstance* self, CSkeletonInstance* ka, CInstance* other, CSkeletonInstance* kb) {
  // At least one of ka and kb must be set, as the single-skeleton path below calls through
  // whichever is not null.
  if (ka && kb)
    return ka->CollisionSkeleton(self->image_index, self->x, self->y, self->image_xscale, self->image_yscale,
                                 self->image_angle, kb, other->image_index, other->x, other->y, other->image_xscale,
                                 other->image_yscale, other->image_angle);
  // Either argument may be the skeleton, so the roles are sorted out here and the sprite side
  // supplies its box and frame.
  CInstance* skeleton = ka ? self : other;
  CInstance* sprite = ka ? other : self;
  const CSprite* s = MaskSprite(sprite);
  return s && (ka ? ka : kb)->CollisionSprite(skeleton->image_index, skeleton->x, skeleton->y, skeleton->image_xscale,
                                               skeleton->image_yscale, skeleton->image_angle, s, Box(sprite),
                                               sprite->image_index, sprite->x, sprite->y, sprite->image_xscale,
                                               sprite->image_yscale, sprite->image_angle);
}
}  // namespace

// Writes the corners in order around the mask rectangle, starting from the local top left. The
// angle is negated because y points down: with a local box of -8 to 8 at (100, 100) and 90
// degrees, the first corner lands at (91.5, 107.5), the lower left. Without a usable sprite all
// four corners fall on one point.
void CInstance::GetOrientedBox(QuadPoint* out) {
  const CSprite* s = MaskSprite(this);
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  if (s) CInstance_LocalBox(this, s, &xmin, &xmax, &ymin, &ymax);
  double t = -double(image_angle) * kPi / 180.0, c = std::cos(t), sn = std::sin(t);
  // The half pixel puts whole pixel coordinates inside the edges: pixels 92 to 107 get a rectangle
  // from 91.5 to 107.5, so both end pixels count as covered.
  double x0 = double(x) - 0.5, y0 = double(y) - 0.5;
  out[0] = {x0 + c * xmin - sn * ymin, y0 + c * ymin + sn * xmin};
  out[1] = {x0 + c * xmax - sn * ymin, y0 + c * ymin + sn * xmax};
  out[2] = {x0 + c * xmax - sn * ymax, y0 + c * ymax + sn * xmax};
  out[3] = {x0 + c * xmin - sn * ymax, y0 + c * ymax + sn * xmin};
}

// The point goes through the box stage as a range of zero size. A skeleton answers before the
// sprite stages, and unless precise is 1 its box hit is enough.
bool CInstance::CollisionPoint(float px, float py, int precise) {
  const CSprite* s = Preamble(this, px, py, px, py);
  if (!s) return false;
  if (CSkeletonInstance* k = Skeleton(this))
    return precise != 1 || k->CollisionPoint(image_index, x, y, image_xscale, image_yscale, image_angle, px, py);
  if (s->collisionKind == SPRITE_COLLISION_ROTATED) {
    QuadPoint quad[4];
    GetOrientedBox(quad);
    if (!Quad_ContainsPoint(quad, px, py)) return false;
  }
  if (precise != 1 || s->collisionKind != SPRITE_COLLISION_PRECISE) return true;
  return s->CollisionPoint(image_index, Box(this), Nearest(x), Nearest(y), image_xscale, image_yscale, image_angle,
                           Nearest(px), Nearest(py));
}

bool CInstance::CollisionLine(float x1, float y1, float x2, float y2, int precise) {
  const CSprite* s = Preamble(this, x1, y1, x2, y2);
  if (!s) return false;
  // Both ends are swapped together, so the segment keeps its slope while x runs upward.
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  // Clip to the box's columns; the box stage guarantees x1 < x2 here.
  float left = float(bbox_left), right = float(double(bbox_right) + 1);
  // For columns 10 to 19 the edges are 10 and 20. The segment (0, 0) to (40, 40) first becomes
  // (10, 10) to (40, 40), then y2 drops by 20 * 30 / 30 and the end is (20, 20). The second step
  // can use the moved start because the slope is unchanged.
  if (x1 < left) {
    y1 += (left - x1) * (y2 - y1) / (x2 - x1);
    x1 = left;
  }
  if (x2 > right) {
    y2 += (right - x2) * (y2 - y1) / (x2 - x1);
    x2 = right;
  }
  float top = float(bbox_top), bottom = float(double(bbox_bottom) + 1);
  // Rejects when both clipped ends lie above the box or both lie below it; a segment with ends on
  // opposite sides goes on to the later stages.
  if ((y1 < top && y2 < top) || (y1 >= bottom && y2 >= bottom)) return false;
  if (CSkeletonInstance* k = Skeleton(this))
    return precise != 1 ||
           k->CollisionLine(image_index, x, y, image_xscale, image_yscale, image_angle, x1, y1, x2, y2);
  if (s->collisionKind == SPRITE_COLLISION_ROTATED) {
    QuadPoint quad[4];
    GetOrientedBox(quad);
    if (!Quad_OverlapsSegment(quad, x1, y1, x2, y2)) return false;
  }
  // From here on the clipped ends are used, so the mask test walks just the part within the box's
  // columns.
  if (!PreciseWanted(this, precise)) return true;
  return s->CollisionLine(image_index, Box(this), Nearest(x), Nearest(y), image_xscale, image_yscale, image_angle,
                          Nearest(x1), Nearest(y1), Nearest(x2), Nearest(y2));
}

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, int precise) {
  const CSprite* s = Preamble(this, x1, y1, x2, y2);
  if (!s) return false;
  if (CSkeletonInstance* k = Skeleton(this))
    return precise != 1 ||
           k->CollisionRectangle(image_index, x, y, image_xscale, image_yscale, image_angle, x1, y1, x2, y2);
  if (s->collisionKind == SPRITE_COLLISION_ROTATED) {
    // The corners are listed around the rectangle, not row by row, so they form a proper quad even
    // when the caller's coordinates are in reverse order.
    QuadPoint quad[4], rect[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    GetOrientedBox(quad);
    if (!Quad_OverlapsQuad(quad, rect)) return false;
  }
  if (!PreciseWanted(this, precise)) return true;
  return s->CollisionRectangle(image_index, Box(this), Nearest(x), Nearest(y), image_xscale, image_yscale,
                               image_angle, RoundedRect(x1, y1, x2, y2));
}

// Does the steps of Preamble itself, because the shape checks come between the box test and the
// sprite lookup.
bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, int precise) {
  RefreshBox(this);
  if (!BoxAdmits(this, x1, y1, x2, y2)) return false;
  // An ellipse whose rounded width or height is zero, such as x from 10.2 to 10.4, is tested as a
  // rectangle instead.
  if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2)) return CollisionRectangle(x1, y1, x2, y2, precise);
  SpriteRect r = RoundedRect(x1, y1, x2, y2);
  float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // If the centre is beyond the box on both axes, the nearest part of the box is a corner, so the
  // shapes can't meet unless the ellipse holds one. If the centre is level with the box on one
  // axis, the box stage has already settled it.
  bool outsideX = cx < bbox_left || cx > bbox_right, outsideY = cy < bbox_top || cy > bbox_bottom;
  if (outsideX && outsideY) {
    const int64_t corners[4][2] = {
        {bbox_left, bbox_top}, {bbox_left, bbox_bottom}, {bbox_right, bbox_top}, {bbox_right, bbox_bottom}};
    bool any = false;
    for (const auto& p : corners) any = any || Ellipse_ContainsPoint(r.left, r.top, r.right, r.bottom, p[0], p[1]);
    if (!any) return false;
  }
  const CSprite* s = MaskSprite(this);
  if (!s) return false;
  if (CSkeletonInstance* k = Skeleton(this))
    return precise != 1 ||
           k->CollisionEllipse(image_index, x, y, image_xscale, image_yscale, image_angle, x1, y1, x2, y2);
  if (s->collisionKind == SPRITE_COLLISION_ROTATED) {
    QuadPoint quad[4];
    GetOrientedBox(quad);
    // The half axes take absolute values because x1 and x2, or y1 and y2, may come in either
    // order.
    if (!Quad_OverlapsEllipse(quad, cx, cy, std::fabs(x1 - x2) / 2, std::fabs(y2 - y1) / 2)) return false;
  }
  if (!PreciseWanted(this, precise)) return true;
  return s->CollisionEllipse(image_index, Box(this), Nearest(x), Nearest(y), image_xscale, image_yscale, image_angle,
                             r);
}

// Goes from cheap to costly: boxes, then skeletons, rotated rectangles and pixel masks. A null
// argument, an instance against itself or a destroyed instance gives false. Without refreshBoxes
// the stored boxes are used as they are, so the caller must have brought them up to date.
bool Collision_Instance(CInstance* self, CInstance* other, int precise, bool refreshBoxes) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_Collision_Instance);
  if (!self || !other || self == other) return false;
  if ((self->flags | other->flags) & INSTANCE_DESTROYED) return false;
  if (refreshBoxes) {
    RefreshBox(self);
    RefreshBox(other);
  }
  // Boxes are inclusive: with self ending at column 15, an other starting at 15 overlaps and one
  // starting at 16 does not. The 64-bit sum keeps the + 1 from overflowing.
  if (other->bbox_left >= int64_t(self->bbox_right) + 1 || other->bbox_right < self->bbox_left ||
      other->bbox_top >= int64_t(self->bbox_bottom) + 1 || other->bbox_bottom < self->bbox_top)
    return false;
  CSkeletonInstance* ka = Skeleton(self);
  CSkeletonInstance* kb = Skeleton(other);
  // One skeleton is enough to leave the sprite stages; unless precise is 1 the box overlap is the
  // answer.
  if (ka || kb) return precise != 1 || SkeletonPairHits(self, ka, other, kb);
  const CSprite* a = MaskSprite(self);
  const CSprite* b = MaskSprite(other);
  if (!a || !b) return false;
  bool rotated = a->collisionKind == SPRITE_COLLISION_ROTATED || b->collisionKind == SPRITE_COLLISION_ROTATED;
  bool anyPrecise = a->collisionKind == SPRITE_COLLISION_PRECISE || b->collisionKind == SPRITE_COLLISION_PRECISE;
  // Two sprites that are not of the rotated kind are settled by their boxes when precise is 0 or
  // neither has a precise mask. Otherwise both rectangles are compared, even if one sprite alone
  // is of the rotated kind.
  if (!rotated && (precise == 0 || !anyPrecise)) return true;
  QuadPoint qa[4], qb[4];
  self->GetOrientedBox(qa);
  other->GetOrientedBox(qb);
  if (!Quad_OverlapsQuad(qa, qb)) return false;
  if (precise != 1 || !anyPrecise) return true;
  return a->PreciseCollision(self->image_index, Box(self), self->x, self->y, self->image_xscale, self->image_yscale,
                             self->image_angle, b, other->image_index, Box(other), other->x, other->y,
                             other->image_xscale, other->image_yscale, other->image_angle);
}
