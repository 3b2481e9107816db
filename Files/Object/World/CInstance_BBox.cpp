// The instance's bounding box from its collision mask under scale and
// rotation. Boxes are inclusive integers. A sprite drawn by nine-slice
// takes its box through the slices (CSprite::GetBBox).
#include <algorithm>
#include <cmath>
#include <utility>

#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Support/Support_Constants.h"

namespace {
// With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t NearestOfFloat(float v) { return int32_t(std::nearbyint(v)); }

// Scales the sprite's box about its origin. With columns 0 to 15, origin 8, scale 2 and x 100,
// left is -8 * 2 + 100 = 84 and right is 16 * 2 + 84 = 116, stored as 84 to 115. Scale -2 gives
// 116 and 84, which the swap turns into the same box.
void AxisAligned(CInstance* inst, const CSprite* s) {
  float w = float(s->bboxRight - s->bboxLeft + 1), h = float(s->bboxBottom - s->bboxTop + 1);
  int32_t left = NearestOfFloat(float(s->bboxLeft - s->xOrigin) * inst->image_xscale + inst->x);
  // Built from the rounded left edge, not from x, so a whole scaled width stays the same whatever
  // fraction x has.
  int32_t right = NearestOfFloat(w * inst->image_xscale + float(left));
  if (left > right) std::swap(left, right);
  int32_t top = NearestOfFloat(float(s->bboxTop - s->yOrigin) * inst->image_yscale + inst->y);
  int32_t bottom = NearestOfFloat(h * inst->image_yscale + float(top));
  if (top > bottom) std::swap(top, bottom);
  inst->bbox_left = left;
  inst->bbox_top = top;
  inst->bbox_right = right - 1;
  inst->bbox_bottom = bottom - 1;
}

// The nine-slice box for the instance's scales.
void NineSliced(CInstance* inst, const CSprite* s) {
  // The returned edges already carry the scale and are inclusive, so only the position is added
  // and no 1 comes off the right or bottom.
  const SpriteRect r = s->GetBBox(inst->image_xscale, inst->image_yscale);
  inst->bbox_left = int32_t(std::trunc(float(r.left) + inst->x));
  inst->bbox_right = int32_t(std::trunc(float(r.right) + inst->x));
  inst->bbox_top = int32_t(std::trunc(float(r.top) + inst->y));
  inst->bbox_bottom = int32_t(std::trunc(float(r.bottom) + inst->y));
}

// A corner is a sum of an x term and a y term, so the extremes of each term can be picked
// separately. A local box of -8 to 8 both ways at 45 degrees and x 100 spans 88.69 to 111.31,
// stored as 89 to 110. The minus sign before the sn * x terms makes the turn counter-clockwise
// with y down, which is why top subtracts a maximum.
void Rotated(CInstance* inst, const CSprite* s) {
  float xmin, xmax, ymin, ymax;
  CInstance_LocalBox(inst, s, &xmin, &xmax, &ymin, &ymax);
  double r = inst->image_angle * kPiF / 180.0f;
  float c = float(std::cos(r)), sn = float(std::sin(r));
  inst->bbox_left = NearestOfFloat(inst->x + std::min(c * xmin, c * xmax) + std::min(sn * ymin, sn * ymax));
  inst->bbox_right = NearestOfFloat(inst->x + std::max(c * xmin, c * xmax) + std::max(sn * ymin, sn * ymax)) - 1;
  inst->bbox_top = NearestOfFloat(inst->y + std::min(c * ymin, c * ymax) - std::max(sn * xmin, sn * xmax));
  inst->bbox_bottom = NearestOfFloat(inst->y + std::max(c * ymin, c * ymax) - std::min(sn * xmin, sn * xmax)) - 1;
}
}  // namespace

// Gives the unrotated box relative to the origin, with exclusive far edges. A negative scale
// leaves xmin above xmax (columns 0 to 15, origin 8, scale -1 give 8 and -8), so a caller that
// needs order must sort them.
void CInstance_LocalBox(const CInstance* inst, const CSprite* s, float* xmin, float* xmax, float* ymin, float* ymax) {
  if (s->NineSliceEnabled()) {
    // GetBBox is given the scales, so nothing is multiplied here; widening to 64 bits keeps the +
    // 1 from overflowing.
    const SpriteRect r = s->GetBBox(inst->image_xscale, inst->image_yscale);
    *xmin = float(r.left);
    *xmax = float(int64_t{r.right} + 1);
    *ymin = float(r.top);
    *ymax = float(int64_t{r.bottom} + 1);
    return;
  }
  *xmin = float(std::min(s->bboxLeft, s->bboxRight) - s->xOrigin) * inst->image_xscale;
  *xmax = float(std::max(s->bboxLeft, s->bboxRight) - s->xOrigin + 1) * inst->image_xscale;
  *ymin = float(std::min(s->bboxTop, s->bboxBottom) - s->yOrigin) * inst->image_yscale;
  *ymax = float(std::max(s->bboxTop, s->bboxBottom) - s->yOrigin + 1) * inst->image_yscale;
}

bool Instance_HasShape(const CInstance* instance) {
  return Sprite_Get(instance->sprite_index) != nullptr || Sprite_Get(instance->mask_index) != nullptr;
}

void Compute_BoundingBox(CInstance* inst, bool refresh) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_Compute_BoundingBox);
  // Must be read before the new box is written, since the index update takes the old box alongside
  // the instance.
  CInstanceBox old = {inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom};
  if (inst->skeleton || inst->sprite_index >= 0) {
    if (Instance_SkeletonBox(inst)) {
      if (refresh) RTree_UpdateInstance(inst, old);
      return;
    }
  }
  const CSprite* sprite = Sprite_Get(inst->mask_index >= 0 ? inst->mask_index : inst->sprite_index);
  // With no sprite to measure, the box is the single pixel at the truncated position.
  if (!sprite) {
    int32_t px = int32_t(std::trunc(inst->x)), py = int32_t(std::trunc(inst->y));
    inst->bbox_left = inst->bbox_right = px;
    inst->bbox_top = inst->bbox_bottom = py;
    inst->flags &= ~(INSTANCE_PRECISE | INSTANCE_BBOX_DIRTY);
    return;
  }
  // Rotation is tested first because Rotated also handles nine-slice sprites, through
  // CInstance_LocalBox.
  if (inst->image_angle != 0)
    Rotated(inst, sprite);
  else if (sprite->NineSliceEnabled())
    NineSliced(inst, sprite);
  else
    AxisAligned(inst, sprite);
  // The flag follows the sprite that gave the box, so a mask's collision kind overrides that of
  // the drawn sprite.
  if (sprite->collisionKind == SPRITE_COLLISION_PRECISE)
    inst->flags |= INSTANCE_PRECISE;
  else
    inst->flags &= ~INSTANCE_PRECISE;
  inst->flags &= ~INSTANCE_BBOX_DIRTY;
  if (refresh) RTree_UpdateInstance(inst, old);
}
