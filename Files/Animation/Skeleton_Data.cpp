/*
 * Finds skeleton parts by name, eases the fraction between two keys, and derives corners and page
 * coordinates for attachments from their placement and atlas packing. The derived values are
 * stored, so the update methods must run again once the region or placement they read has changed.
 * Searches are linear and give the first match, or -1 or null for none.
 */
#include "Files/Animation/Skeleton_Data.h"

#include <cmath>

#include "Files/Animation/Skeleton_Atlas.h"

namespace {
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

template <typename T>
int32_t FindNamed(const std::vector<T>& items, const std::string& name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

// A cubic bezier from 0 to 1 in one coordinate; the start point's term is zero and so left out.
float BezierAt(float a, float b, float t) {
  const float u = 1 - t;
  return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}
}  // namespace

float CSkCurve::Apply(float t) const {
  if (kind == Stepped) return 0;
  // A bezier passes exactly through 0 and 1, so its ends skip the search.
  if (kind == Linear || t <= 0 || t >= 1) return t < 0 ? 0 : t > 1 ? 1 : t;
  // x(s) rises from 0 to 1 for control x in 0..1: find s by halving.
  float lo = 0, hi = 1, s = t;
  // Each pass halves the interval, so 24 of them pin s down to about 2^-24.
  for (int i = 0; i < 24; ++i) {
    s = (lo + hi) / 2;
    if (BezierAt(c[0], c[2], s) < t) lo = s;
    else hi = s;
  }
  return BezierAt(c[1], c[3], s);
}

void CSkAttachment::UpdateOffset() {
  const float ow = region && region->originalWidth > 0 ? static_cast<float>(region->originalWidth) : width;
  const float oh = region && region->originalHeight > 0 ? static_cast<float>(region->originalHeight) : height;
  // The size of one original pixel in the bone's space. A width of 100 from a 50 pixel original
  // gives 2, so a 40 pixel packed part at offset 5 runs from -40 to 40.
  const float rsx = ow != 0 ? width / ow * scaleX : scaleX, rsy = oh != 0 ? height / oh * scaleY : scaleY;
  const float packedW = region ? static_cast<float>(region->width) : width;
  const float packedH = region ? static_cast<float>(region->height) : height;
  // The region's offset counts from the bottom-left of the original image.
  const float left = -width / 2 * scaleX + (region ? region->offsetX : 0) * rsx;
  const float bottom = -height / 2 * scaleY + (region ? region->offsetY : 0) * rsy;
  const float right = left + packedW * rsx, top = bottom + packedH * rsy;
  const float cs = std::cos(rotation * kDegrees), sn = std::sin(rotation * kDegrees);
  const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
  for (int i = 0; i < 4; ++i) {
    const float px = corners[i * 2], py = corners[i * 2 + 1];
    // Turned about the attachment's own origin first and moved after, so x and y are not rotated.
    offset[i * 2] = px * cs - py * sn + x;
    offset[i * 2 + 1] = px * sn + py * cs + y;
  }
  const float u = region ? region->u : 0, v = region ? region->v : 0;
  const float u2 = region ? region->u2 : 1, v2 = region ? region->v2 : 1;
  // Page v grows downwards; a rotated region lies a quarter turn clockwise.
  const float flat[8] = {u, v2, u, v, u2, v, u2, v2};
  const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
  const float* pick = region && region->rotate ? turned : flat;
  for (int i = 0; i < 8; ++i) uvs[i] = pick[i];
}

void CSkAttachment::UpdateMeshUVs() {
  meshUVs.resize(regionUVs.size());
  const float u = region ? region->u : 0, v = region ? region->v : 0;
  const float du = (region ? region->u2 : 1) - u, dv = (region ? region->v2 : 1) - v;
  const bool rotate = region && region->rotate;
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    const float s = regionUVs[i], t = regionUVs[i + 1];
    // When the region is rotated, the image's vertical axis runs along the page's u. The image's
    // top-left corner (0, 0) then lands at u2, v, in line with the turned quad in UpdateOffset.
    meshUVs[i] = rotate ? u + (1 - t) * du : u + s * du;
    meshUVs[i + 1] = rotate ? v + s * dv : v + t * dv;
  }
}

// Looks in this skin alone; falling back to the default skin is left to the caller.
const CSkAttachment* CSkSkin::Find(int32_t slot, const std::string& name) const {
  for (const CSkSkinEntry& e : entries)
    if (e.slot == slot && e.attachment->name == name) return e.attachment.get();
  return nullptr;
}

int32_t CSkSkeletonData::FindBone(const std::string& name) const { return FindNamed(bones, name); }
int32_t CSkSkeletonData::FindSlot(const std::string& name) const { return FindNamed(slots, name); }

const CSkSkin* CSkSkeletonData::FindSkin(const std::string& name) const {
  for (const auto& s : skins)
    if (s->name == name) return s.get();
  return nullptr;
}

const CSkAnimation* CSkSkeletonData::FindAnimation(const std::string& name) const {
  const int32_t i = FindNamed(animations, name);
  return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}
