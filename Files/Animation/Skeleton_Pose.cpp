/*
 * Keeps a changeable pose over shared skeleton data and turns it into world positions. The
 * constructor fills bones and slots from the setup values; callers then change the local values,
 * and UpdateWorldTransform builds each bone's matrix from them. WorldToParent and the two vertex
 * methods read those matrices, so they answer for the last update and must run after it. Bones and
 * slots point into the data, which must outlive the skeleton unmoved.
 */
#include "Files/Animation/Skeleton_Pose.h"

#include <cmath>

namespace {
// Radians in one degree: multiply to get radians, divide to get degrees.
constexpr float kPoseDegrees = 3.14159265358979323846f / 180.0f;
}

void CSkBone::SetToSetupPose() {
  x = data->x, y = data->y, rotation = data->rotation, scaleX = data->scaleX, scaleY = data->scaleY;
  shearX = data->shearX, shearY = data->shearY;
}

// (a, c) is where the bone's x axis lands in the world. As world y points down, a root bone
// rotated by 30 reads -30 here when the skeleton's scales are 1.
float CSkBone::WorldRotationX() const { return std::atan2(c, a) / kPoseDegrees; }
float CSkBone::WorldRotationY() const { return std::atan2(d, b) / kPoseDegrees; }
float CSkBone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float CSkBone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

CSkSkeleton::CSkSkeleton(const CSkSkeletonData* data) : m_data(data) {
  for (const CSkBoneData& b : data->bones) {
    CSkBone bone{&b, b.parent, 0, 0, 0, 1, 1, 0, 0};
    bone.SetToSetupPose();
    m_bones.push_back(bone);
  }
  for (const CSkSlotData& s : data->slots) m_slots.push_back({&s, s.bone, s.colour, s.dark});
  // No skin is set yet, so the setup attachments come from the default skin here.
  SetSlotsToSetupPose();
}

bool CSkSkeleton::SetSkinByName(const std::string& name) {
  const CSkSkin* skin = m_data->FindSkin(name);
  if (!skin) return false;
  SetSkin(skin);
  return true;
}

void CSkSkeleton::SetSkin(const CSkSkin* skin) {
  // Only the step from no skin to a skin swaps attachments, and a slot whose setup name the skin
  // lacks keeps what it had. Going from one skin to another leaves the slots showing the old
  // skin's attachments until they are set again.
  if (skin && !m_skin) {
    for (size_t i = 0; i < m_slots.size(); ++i) {
      const std::string& name = m_slots[i].data->attachment;
      if (name.empty()) continue;
      if (const CSkAttachment* a = skin->Find(static_cast<int32_t>(i), name)) m_slots[i].attachment = a;
    }
  }
  m_skin = skin;
}

const CSkAttachment* CSkSkeleton::GetAttachment(int32_t slot, const std::string& name) const {
  if (m_skin)
    if (const CSkAttachment* a = m_skin->Find(slot, name)) return a;
  return m_data->defaultSkin ? m_data->defaultSkin->Find(slot, name) : nullptr;
}

void CSkSkeleton::SetBonesToSetupPose() {
  for (CSkBone& b : m_bones) b.SetToSetupPose();
}

void CSkSkeleton::SetSlotsToSetupPose() {
  m_drawOrder.resize(m_slots.size());
  for (size_t i = 0; i < m_slots.size(); ++i) {
    CSkSlot& s = m_slots[i];
    m_drawOrder[i] = static_cast<int32_t>(i);
    s.colour = s.data->colour, s.dark = s.data->dark;
    s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(static_cast<int32_t>(i), s.data->attachment);
  }
}

void CSkSkeleton::UpdateWorldTransform() {
  // The data's y points up: the skeleton's y scale is turned over.
  const float sx = scaleX, sy = -scaleY;
  // One pass is enough only because a parent stands before its children: its matrix must already
  // be this update's when a child reads it.
  for (CSkBone& b : m_bones) {
    b.appliedRotation = b.rotation;
    const float rx = (b.rotation + b.shearX) * kPoseDegrees, ry = (b.rotation + 90 + b.shearY) * kPoseDegrees;
    const float la = std::cos(rx) * b.scaleX, lb = std::cos(ry) * b.scaleY;
    const float lc = std::sin(rx) * b.scaleX, ld = std::sin(ry) * b.scaleY;
    if (b.parent < 0) {
      b.a = la * sx, b.b = lb * sx, b.c = lc * sy, b.d = ld * sy;
      // With the skeleton at y 300 and scaleY 1, a root at y 50 lands at 50 * -1 + 300 = 250.
      b.worldX = b.x * sx + x, b.worldY = b.y * sy + y;
      continue;
    }
    const CSkBone& p = m_bones[static_cast<size_t>(b.parent)];
    b.worldX = p.a * b.x + p.b * b.y + p.worldX;
    b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    // Such a bone still moves with its parent, but takes its axes as a root does, from its own
    // rotation and scale and the skeleton's flips.
    if (b.data->inherit == ESkInherit::OnlyTranslation) {
      b.a = la * sx, b.b = lb * sx, b.c = lc * sy, b.d = ld * sy;
    } else {
      b.a = p.a * la + p.b * lc, b.b = p.a * lb + p.b * ld;
      b.c = p.c * la + p.d * lc, b.d = p.c * lb + p.d * ld;
    }
  }
}

void CSkSkeleton::WorldToParent(int32_t bone, float wx, float wy, float* lx, float* ly) const {
  const CSkBone& b = m_bones[static_cast<size_t>(bone)];
  if (b.parent < 0) {
    const float sy = -scaleY;
    *lx = scaleX != 0 ? (wx - x) / scaleX : 0;
    *ly = sy != 0 ? (wy - y) / sy : 0;
    return;
  }
  const CSkBone& p = m_bones[static_cast<size_t>(b.parent)];
  // Inverts the parent's 2x2 matrix. A zero determinant, as from a parent scaled to 0 on one axis,
  // has no inverse, and the result is then 0, 0.
  const float det = p.a * p.d - p.b * p.c;
  const float dx = wx - p.worldX, dy = wy - p.worldY;
  *lx = det != 0 ? (dx * p.d - dy * p.b) / det : 0;
  *ly = det != 0 ? (dy * p.a - dx * p.c) / det : 0;
}

void CSkSkeleton::RegionWorldVertices(const CSkSlot& slot, const CSkAttachment& region, float* out) const {
  const CSkBone& b = m_bones[static_cast<size_t>(slot.bone)];
  for (int i = 0; i < 4; ++i) {
    const float ox = region.offset[i * 2], oy = region.offset[i * 2 + 1];
    out[i * 2] = ox * b.a + oy * b.b + b.worldX;
    out[i * 2 + 1] = ox * b.c + oy * b.d + b.worldY;
  }
}

void CSkSkeleton::VertexWorldVertices(const CSkSlot& slot, const CSkAttachment& a, float* out) const {
  const int32_t count = a.VertexCount();
  if (a.bones.empty()) {
    const CSkBone& b = m_bones[static_cast<size_t>(slot.bone)];
    for (int32_t i = 0; i < count; ++i) {
      const float vx = a.vertices[static_cast<size_t>(i) * 2], vy = a.vertices[static_cast<size_t>(i) * 2 + 1];
      out[i * 2] = vx * b.a + vy * b.b + b.worldX;
      out[i * 2 + 1] = vx * b.c + vy * b.d + b.worldY;
    }
    return;
  }
  // In the weighted form, bones holds a count and then that many bone indexes for each vertex, and
  // vertices holds x, y and weight for each influence. With bones 2, 0, 3, 1, 4 the first vertex
  // follows bones 0 and 3, the second bone 4, and vertices has 9 floats.
  size_t bi = 0, vi = 0;
  for (int32_t i = 0; i < count; ++i) {
    float wx = 0, wy = 0;
    const int32_t n = a.bones[bi++];
    for (int32_t k = 0; k < n; ++k, vi += 3) {
      const CSkBone& b = m_bones[static_cast<size_t>(a.bones[bi++])];
      const float vx = a.vertices[vi], vy = a.vertices[vi + 1], w = a.vertices[vi + 2];
      wx += (vx * b.a + vy * b.b + b.worldX) * w;
      wy += (vx * b.c + vy * b.d + b.worldY) * w;
    }
    out[i * 2] = wx, out[i * 2 + 1] = wy;
  }
}
