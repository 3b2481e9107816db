// Skeleton sprites: what a sprite shares (CSkeletonSprite: the skeleton data
// read from its JSON text and its texture atlas) and what each instance
// owns (CSkeletonInstance: a posed skeleton, its animation state with
// tracks and mixes, its bounding polygons and the attachments made from
// sprites). Frames of the engine map onto the runtime's seconds through
// the skeleton frame rate. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Files/Animation/Skeleton_Atlas.h"
#include "Files/Animation/Skeleton_Bounds.h"
#include "Files/Animation/Skeleton_Data.h"
#include "Files/Animation/Skeleton_Pose.h"
#include "Files/Animation/Skeleton_State.h"

class CInstance;
class CSprite;
struct SpriteRect;
class CSkeletonInstance;

class CSkeletonSprite {
 public:
  // One atlas page image as the file holds it (an encoded image).
  struct Page {
    uint32_t width, height, size;
    const uint8_t* bytes;
  };

  CSkeletonSprite() = default;
  ~CSkeletonSprite();
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

  // From the game data file: jsonLength bytes of scrambled JSON text at
  // json, the scrambled atlas text after it, then pageCount records {u32
  // width, u32 height, u32 byte count, bytes}. The reader has checked that
  // every byte lies in the file. The texts are unscrambled in place.
  void LoadFromMemory(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount);
  // The older block: one page of pageBytes bytes after the atlas text.
  void LoadFromMemoryOld(uint8_t* json, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageBytes,
                         uint32_t pageWidth, uint32_t pageHeight);
  // The ".atlas" and ".json" files beside a ".json" file name; pages load
  // from the atlas's folder.
  void Load(const char* fileName);
  // True when the skeleton data and the atlas exist.
  bool IsValid() const { return m_data && m_atlas; }

  const CSkSkeletonData* Data() const { return m_data.get(); }
  const CSkAtlas* Atlas() const { return m_atlas.get(); }
  float GetFirstAnimationDuration() const;
  int32_t GetAtlasPageCount() const;
  int32_t GetAtlasPageTexture(int32_t n) const;
  bool GetPremultiplied() const { return m_premultiplied != 0; }

  // Appends the data's names, in data order, to a ds_list.
  void ListAnimations(int32_t list) const;
  void ListBones(int32_t list) const;
  void ListSkins(int32_t list) const;
  void ListSlots(int32_t list) const;
  // A ds_map {"name", "bone", "attachment"} for each slot, appended to the list.
  void GetSlotData(int32_t list) const;

  // Drawing (SkeletonAnimation_Draw.cpp).
  void RenderSkeleton(const CSkSkeleton& skeleton, uint32_t colour, float alpha);
  void DrawCurrent(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha);
  void Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale, float yscale,
            float angle, uint32_t colour, float alpha, CInstance* instance);
  void DrawTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale, float yscale,
                float angle, uint32_t colour, float alpha);
  void DrawInstance(CSkeletonInstance* source, const char* animation, const char* skin, float frame, float x, float y,
                    float xscale, float yscale, float angle, uint32_t colour, float alpha);
  void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, const CSprite* sprite);
  static void DrawBounds(const CSkBounds& bounds);
  static void DrawBoundsLine(float x1, float y1, float x2, float y2);
  // The slots under a point, the one drawn last first, into a ds_list.
  void FindSlot(CInstance* instance, const char* animation, const char* skin, float frame, float x, float y,
                float xscale, float yscale, float angle, float px, float py, int32_t list);

  const uint8_t* GetJSON() const { return m_json; }
  uint32_t GetJSONLength() const { return m_jsonLength; }
  uint32_t GetAtlasLength() const { return m_atlasLength; }
  const std::vector<Page>& GetPages() const { return m_pages; }

 private:
  bool Parse(const char* json, size_t jsonLength, const char* atlas, size_t atlasLength, const char* folder,
             bool fromFiles);
  // The atlas's first region and page, on the debug console.
  void LogAtlas() const;
  static void CreatePageTexture(CSkAtlasPage* page, const char* folder, void* user);
  static void DisposePageTexture(CSkAtlasPage* page, void* user);

  const uint8_t* m_json = nullptr;
  uint32_t m_jsonLength = 0;
  uint32_t m_atlasLength = 0;
  std::vector<Page> m_pages;
  size_t m_nextPage = 0;
  bool m_destroying = false;
  uint8_t m_premultiplied = 0;
  std::unique_ptr<CSkAtlas> m_atlas;
  std::unique_ptr<CSkSkeletonData> m_data;
};

// The skeleton frame rate: the sprite's playback speed when given and in
// frames per second (newer game data), else the game's frame rate; for
// older game data the current room's speed (30 without a room).
float SkeletonAnimation_FrameRate(const CSprite* sprite);

class CSkeletonInstance {
 public:
  explicit CSkeletonInstance(CSkeletonSprite* sprite);
  ~CSkeletonInstance();
  CSkeletonInstance(const CSkeletonInstance&) = delete;
  CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

  bool HasSkeleton() const { return m_skeleton != nullptr; }
  CSkSkeleton* Skeleton() const { return m_skeleton.get(); }
  CSkAnimationState* State() const { return m_state.get(); }
  const CSkBounds& Bounds() const { return m_bounds; }
  CSkeletonSprite* Sprite() const { return m_sprite; }
  int32_t spriteIndex = -1;  // the instance's sprite it was built for

  void CopyFrom(const CSkeletonInstance& other);
  void UpdatePose(float frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance,
                  const CSprite* sprite);

  bool SetAnimation(const char* name);
  bool SetAnimationExt(const char* name, int32_t track);
  std::string GetAnimation(int32_t track) const;
  void ClearTrack(int32_t track);
  void Mix(const char* from, const char* to, float seconds);
  float GetDuration(const char* name) const;
  int32_t GetFrames(const char* name) const;
  float GetFrame(int32_t track) const;
  void SetImageIndex(int32_t track, float frame);
  float GetImageIndex(const CSprite* sprite, int32_t track) const;
  // The frame last posed follows a change of the animation's frame count.
  void ScaleLastFrame(float factor) { m_lastFrame = std::trunc(m_lastFrame * factor); }
  // False with the warning line when there are none.
  bool GetEventFrames(const char* animation, const char* event, std::vector<float>* frames) const;

  std::string GetSkin() const;
  void SetSkin(const char* name);
  std::string GetAttachment(const char* slot) const;
  // The name when an attachment of that name exists for the slot.
  bool SetAttachment(const char* slot, const char* name) const;
  void ApplyAttachment(const char* slot, const char* name, bool createdOnly);
  void CreateAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha);

  int64_t GetSlotColour(const char* slot) const;
  float GetSlotAlpha(const char* slot) const;
  void SetSlotColour(const char* slot, uint32_t bgr);
  void SetSlotAlpha(const char* slot, float alpha);
  void GetSlotData(int32_t list) const;

  bool GetBoneData(const char* bone, int32_t map) const;
  bool SetBoneData(const char* bone, int32_t map);
  bool GetBoneState(const char* bone, int32_t map) const;
  bool SetBoneState(const char* bone, int32_t map);

  bool GetBoundingBox(int32_t* rect, float frame, float x, float y, float xscale, float yscale, float angle);
  bool GetMinMax(float* out);
  int32_t GetNumBounds();
  bool GetBounds(int32_t index, std::string* name, std::vector<float>* points);
  bool CollisionPoint(float frame, float x, float y, float xs, float ys, float angle, float px, float py);
  bool CollisionLine(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1, float x2,
                     float y2);
  bool CollisionRectangle(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1,
                          float x2, float y2);
  bool CollisionEllipse(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1,
                        float x2, float y2);
  // This skeleton posed at (frame, x, y, ...) against another posed at its
  // own: an edge of the other's polygons crosses one of this one's.
  bool CollisionSkeleton(float frame, float x, float y, float xs, float ys, float angle, CSkeletonInstance* other,
                         float otherFrame, float ox, float oy, float oxs, float oys, float oangle);
  // Against an instance of a sprite whose box is `box`: a whole pixel of
  // the boxes' overlap inside this skeleton's polygons that lies inside the
  // sprite's frame there (and on its mask when the sprite is precise).
  bool CollisionSprite(float frame, float x, float y, float xs, float ys, float angle, const CSprite* sprite,
                       const SpriteRect& box, float spriteFrame, float sx, float sy, float sxs, float sys,
                       float sangle);
  // Whether a point, already posed, lies inside a polygon.
  bool PointInPolygons(float px, float py) const { return m_bounds.ContainsPoint(px, py) >= 0; }
  bool SegmentHitsPolygons(float x1, float y1, float x2, float y2) const {
    return m_bounds.IntersectsSegment(x1, y1, x2, y2) >= 0;
  }

  bool drawCollision = false;
  // Freeing waits while a pose runs events that may change the sprite.
  int32_t busy = 0;
  bool freePending = false;

 private:
  void Build();
  void Pose(float frame, float x, float y, float xscale, float yscale, float angle, const CSprite* sprite,
            bool force);
  static void OnEvent(void* user, int32_t track, const CSkEvent& event);

  CSkeletonSprite* m_sprite;
  float m_lastFrame = 0;
  int32_t m_lastDirection = 0;
  bool m_dirty = false;
  float m_rootScaleX = 1, m_rootScaleY = 1;
  struct Created {
    std::unique_ptr<CSkAtlas> atlas;
    std::unique_ptr<CSkAttachment> attachment;
  };
  std::vector<Created> m_created;
  std::unique_ptr<CSkSkeleton> m_skeleton;
  CSkBounds m_bounds;
  const CSkAnimation* m_current = nullptr;
  std::unique_ptr<CSkAnimationStateData> m_stateData;
  std::unique_ptr<CSkAnimationState> m_state;
  CInstance* m_eventInstance = nullptr;
};

// Frees an instance's skeleton now, or once the pose that is running it returns.
void SkeletonInstance_Release(CSkeletonInstance* skeleton);

// The skeleton loader's last error text (1,024 bytes, writable).
char* SkeletonAnimation_LastError();
// An error of the loader: it becomes the last error text and is counted.
void SkeletonAnimation_SetError(const char* text);
// The errors counted so far in the process.
int32_t SkeletonAnimation_ErrorCount();
// The frames of the animation on track 0 of the instance's skeleton; 0
// while it has none.
int32_t SkeletonAnimation_InstanceFrameCount(const CInstance* instance);
// The on/off switch of per-slot blend modes.
extern bool g_SkeletonBlendModes;
