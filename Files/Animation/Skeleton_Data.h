// The skeleton runtime's shared data: what one skeleton file describes
// (bones, slots, skins with their attachments, events, animations with
// their timelines) once read by the JSON reader (Skeleton_Json.h). Every
// index in it has been checked against its table by the reader, so the
// posing code (Skeleton_Pose.h) uses them without checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CSkAtlasRegion;

// Colours are four floats 0..1, red first.
struct CSkColour {
  float r = 1, g = 1, b = 1, a = 1;
};

// How a bone takes its parent's transform. Only normal and onlyTranslation
// are posed as such; the rest are kept as read and posed as normal.
enum class ESkInherit : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct CSkBoneData {
  std::string name;
  int32_t parent = -1;  // always below the bone's own index
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  ESkInherit inherit = ESkInherit::Normal;
};

enum class ESkBlend : uint8_t { Normal = 0, Additive = 1, Multiply = 2, Screen = 3 };

struct CSkSlotData {
  std::string name;
  int32_t bone = 0;
  std::string attachment;  // the setup attachment; empty for none
  CSkColour colour;
  bool hasDark = false;
  CSkColour dark{0, 0, 0, 1};
  ESkBlend blend = ESkBlend::Normal;
};

enum class ESkAttachment : uint8_t { Region, Mesh, BoundingBox, Clipping };

// One attachment. Vertex attachments (mesh, bounding box, clipping) hold
// either plain x, y pairs in their bone's space (bones empty) or, when
// weighted, per vertex a count of bones and that many (bone, x, y, weight)
// entries: bones holds the counts and indices, vertices three floats an
// entry.
struct CSkAttachment {
  ESkAttachment kind = ESkAttachment::Region;
  std::string name;  // the name within the skin
  std::string path;  // the atlas region's name
  CSkColour colour;
  const CSkAtlasRegion* region = nullptr;  // region and mesh: the atlas region (null: drawn untextured)
  // Region: placement in its bone's space and the quad's four corners
  // (bottom-left, top-left, top-right, bottom-right) after UpdateOffset.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  float offset[8] = {};
  float uvs[8] = {};
  // Vertex attachments.
  int32_t worldVerticesLength = 0;  // floats: two a vertex
  std::vector<int32_t> bones;
  std::vector<float> vertices;
  // Mesh: region uvs (0..1) as read, the page uvs, triangles, hull length.
  std::vector<float> regionUVs, meshUVs;
  std::vector<uint16_t> triangles;
  int32_t hullLength = 0;
  // Clipping: the slot whose end stops it (-1: the last).
  int32_t endSlot = -1;

  // Region: the corners from the placement and the region's packing.
  void UpdateOffset();
  // Mesh: page uvs from the region uvs.
  void UpdateMeshUVs();
  int32_t VertexCount() const { return worldVerticesLength / 2; }
};

struct CSkSkinEntry {
  int32_t slot;
  std::unique_ptr<CSkAttachment> attachment;
};

struct CSkSkin {
  std::string name;
  std::vector<CSkSkinEntry> entries;
  // The attachment of that name for the slot, else null.
  const CSkAttachment* Find(int32_t slot, const std::string& name) const;
};

struct CSkEventData {
  std::string name;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct CSkEvent {
  const CSkEventData* data;
  float time;
  int32_t intValue;
  float floatValue;
  std::string stringValue;
};

// A curve between key i and i + 1: linear, stepped, or a bezier whose
// control points are stored as (cx1, cy1, cx2, cy2).
struct CSkCurve {
  enum Kind : uint8_t { Linear, Stepped, Bezier } kind = Linear;
  float c[4] = {};
  // The eased fraction for a linear fraction 0..1.
  float Apply(float t) const;
};

enum class ESkTimeline : uint8_t { Rotate, Translate, Scale, Shear, Attachment, Colour, Event, DrawOrder };

// A timeline: keys in time order, each with up to four values and the
// curve towards the next key. Attachment keys carry names; event keys an
// event; draw-order keys a whole order (empty: the setup order).
struct CSkTimeline {
  ESkTimeline kind = ESkTimeline::Rotate;
  int32_t target = 0;  // bone or slot
  std::vector<float> times;
  std::vector<float> values;  // stride values a key
  int32_t stride = 0;
  std::vector<CSkCurve> curves;
  std::vector<std::string> names;
  std::vector<CSkEvent> events;
  std::vector<std::vector<int32_t>> orders;
};

struct CSkAnimation {
  std::string name;
  float duration = 0;
  std::vector<CSkTimeline> timelines;
};

struct CSkSkeletonData {
  std::vector<CSkBoneData> bones;
  std::vector<CSkSlotData> slots;
  std::vector<std::unique_ptr<CSkSkin>> skins;
  const CSkSkin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<CSkEventData>> events;
  std::vector<CSkAnimation> animations;
  float width = 0, height = 0;

  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  const CSkSkin* FindSkin(const std::string& name) const;
  const CSkAnimation* FindAnimation(const std::string& name) const;
};
