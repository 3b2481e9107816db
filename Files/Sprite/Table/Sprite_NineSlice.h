// Nine-slice settings: four insets that cut each frame into a 3 x 3 grid
// whose corners keep their size while the edges and the centre stretch or
// tile, and the geometry the tiled drawing caches. The settings are a
// script object of the collector (scripts may hold them, and one object
// may serve several sprites). A sprite that holds settings keeps a rooted
// proxy whose mark carries the mark to them; settings it drops are left to
// the collector, whether it is switched on or not.
//
// Scripts read and write the settings through the members of the class's
// shared prototype "NineSlicePrototype" (Sprite_NineSliceMembers): left,
// top, right, bottom, enabled and tilemode.
#pragma once

#include <cstdint>

#include "Files/Object/QZObjectBase.h"

class CSprite;

enum NineSliceTileMode : int32_t {
  NINESLICE_STRETCH = 0,
  NINESLICE_REPEAT = 1,
  NINESLICE_MIRROR = 2,
  NINESLICE_ONCE = 3,  // drawn once at its source size, cut at the cell
  NINESLICE_HIDE = 4,
};

inline constexpr uint32_t OBJECT_KIND_SPRITE_PROXY = 7;
inline constexpr uint32_t OBJECT_KIND_NINESLICE = 20;

// The class's members: the four insets, the switch, the tile modes.
inline constexpr int NINESLICE_MEMBER_COUNT = 6;
extern const CNativeClassMember g_NineSliceMembers[NINESLICE_MEMBER_COUNT];

class CNineSliceData : public QZObjectBase {
 public:
  // Registered with the collector; insets 0, off, every mode stretch, dirty.
  CNineSliceData();
  // Frees the geometry cache, then the base.
  ~CNineSliceData() override;
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  void FreeCache();
  // Appends one position and texture coordinate, doubling the cache (first 1).
  void PushVertex(float x, float y, float u, float v);

  // Drawing (Sprite_NineSliceDraw). The frame of the sprite drawn at (x, y)
  // over width x height (a negative size mirrors its axis), turned by the
  // angle (degrees) about (x, y), less the scaled origin unless ignored.
  // False for a missing or vector sprite, one without frames, or a frame
  // whose texture is not in use.
  bool Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha, int32_t frame,
            const CSprite* sprite, bool ignoreOrigin);
  // The tiled geometry for that size, frame and sprite; clears dirty.
  void BuildTiledGeometry(float width, float height, int32_t frame, const CSprite* sprite);
  void DrawCached(float x, float y, float angle, uint32_t colour, float alpha, const CSprite* sprite,
                  bool ignoreOrigin) const;

  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool enabled = false;
  // Left edge, top edge, right edge, bottom edge, centre.
  int32_t tileModes[5] = {0, 0, 0, 0, 0};
  // The cached geometry no longer matches the settings.
  bool dirty = true;
  // The tiled geometry cache: what it was built for, and its vertices.
  float cacheWidth = 0, cacheHeight = 0;
  int32_t cacheSprite = 0, cacheFrame = 0;
  float cacheOriginX = 0, cacheOriginY = 0;
  int32_t capacity = 0;
  int32_t vertexCount = 0;
  float* positions = nullptr;  // capacity (x, y) pairs
  float* texCoords = nullptr;  // capacity (u, v) pairs
};

// The root that keeps a sprite's settings alive while the sprite holds them.
class Sprite_GCProxy : public QZObjectBase {
 public:
  // Registered with the collector; the caller roots it.
  explicit Sprite_GCProxy(CSprite* sprite);
  // Base marking; when newly marked, the sprite's current settings too.
  bool Mark(uint32_t* bitmap, int bits) override;
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;
  // A proxy freed while attached (the collector's shutdown) makes its
  // sprite forget it first.
  void ForgetSprite();

  CSprite* m_sprite;  // not owned; null once the sprite drops the proxy
};

// New settings holding a copy of the source's insets, switch and modes (dirty).
CNineSliceData* NineSlice_Copy(const CNineSliceData* source);
