// A posed skeleton: each bone's local transform and its world matrix, each
// slot's colour, attachment and place in the draw order, over shared data
// (Skeleton_Data.h). The data's y axis points up and the room's down: the
// skeleton's own y scale is negated when world transforms are made, so a
// bone at y 50 lies 50 pixels above the skeleton's position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Animation/Skeleton_Data.h"

struct CSkBone {
  const CSkBoneData* data;
  int32_t parent;
  float x, y, rotation, scaleX, scaleY, shearX, shearY;
  // The rotation last posed (after the animation was applied).
  float appliedRotation = 0;
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  void SetToSetupPose();
  float WorldRotationX() const;
  float WorldRotationY() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
};

struct CSkSlot {
  const CSkSlotData* data;
  int32_t bone;
  CSkColour colour, dark;
  const CSkAttachment* attachment = nullptr;
};

class CSkSkeleton {
 public:
  explicit CSkSkeleton(const CSkSkeletonData* data);

  const CSkSkeletonData* Data() const { return m_data; }
  std::vector<CSkBone>& Bones() { return m_bones; }
  const std::vector<CSkBone>& Bones() const { return m_bones; }
  std::vector<CSkSlot>& Slots() { return m_slots; }
  const std::vector<CSkSlot>& Slots() const { return m_slots; }
  std::vector<int32_t>& DrawOrder() { return m_drawOrder; }
  const std::vector<int32_t>& DrawOrder() const { return m_drawOrder; }

  // The skeleton's place and flips (scale signs) in the room.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  CSkColour colour;

  int32_t FindBone(const std::string& name) const { return m_data->FindBone(name); }
  int32_t FindSlot(const std::string& name) const { return m_data->FindSlot(name); }
  const CSkSkin* Skin() const { return m_skin; }
  // The skin of that name (false when there is none); a skeleton without a
  // skin first takes the setup attachments from the new one.
  bool SetSkinByName(const std::string& name);
  void SetSkin(const CSkSkin* skin);
  // The attachment of that name for the slot: the current skin, then the default skin.
  const CSkAttachment* GetAttachment(int32_t slot, const std::string& name) const;
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void UpdateWorldTransform();
  // A world point into the bone's parent's space (the skeleton's for the root).
  void WorldToParent(int32_t bone, float wx, float wy, float* lx, float* ly) const;

  // The world positions of a region's four corners (8 floats).
  void RegionWorldVertices(const CSkSlot& slot, const CSkAttachment& region, float* out) const;
  // The world positions of a vertex attachment's vertices (2 floats a vertex).
  void VertexWorldVertices(const CSkSlot& slot, const CSkAttachment& attachment, float* out) const;

 private:
  const CSkSkeletonData* m_data;
  std::vector<CSkBone> m_bones;
  std::vector<CSkSlot> m_slots;
  std::vector<int32_t> m_drawOrder;
  const CSkSkin* m_skin = nullptr;
};
