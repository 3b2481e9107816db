// The sprite asset. A sprite is a bitmap sprite (frames on texture pages of
// the game data file, or frame bitmaps with textures and texture-page
// entries of their own), a vector sprite or a skeleton sprite; any kind may
// carry an embedded sequence and nine-slice settings. Its collision masks
// and bounding box decide where an instance using it collides.
//
// Frames come from one of two places. A sprite read from the game data
// file uses the file's texture-page entries in place (not owned, shared by
// every copy) and has no frame bitmaps until they are read back from the
// pages (MakeBitmapsFromTextures). A sprite made while the game runs keeps
// one CBitmap32 per frame and, after the rebuild sequence (CreateTextures,
// BuildTPEList, UpdateBBox, BuildMasks), one texture and one owned entry
// per frame covering it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Files/Sprite/Table/Sprite_Mask.h"

class CBitmap32;
class CInstance;
class CNineSliceData;
class CSequence;
class CSkeletonSprite;
class IBitmapLoader;
class Sprite_GCProxy;
class TBitmap;
struct CSWFData;
struct CSWFItem;
struct CSWFObject;
struct TPageEntry;

enum SpriteType : int32_t { SPRITE_TYPE_BITMAP = 0, SPRITE_TYPE_VECTOR = 1, SPRITE_TYPE_SKELETON = 2 };
// How playbackSpeed counts: frames per second of game time, or frames per game frame.
enum SpriteSpeedType : int32_t { SPRITE_SPEED_FRAMES_PER_SECOND = 0, SPRITE_SPEED_FRAMES_PER_GAME_FRAME = 1 };
// The game data's collision kind word; any other value is a plain box.
enum SpriteCollisionKind : int32_t { SPRITE_COLLISION_BOX = 0, SPRITE_COLLISION_PRECISE = 1, SPRITE_COLLISION_ROTATED = 2 };
enum SpriteBBoxMode : int32_t { SPRITE_BBOX_AUTOMATIC = 0, SPRITE_BBOX_FULL = 1, SPRITE_BBOX_MANUAL = 2 };

// The frame count of a skeleton sprite, whose animation decides its frames.
inline constexpr int32_t SPRITE_SKELETON_FRAME_COUNT = 0x7FFFFFFF;

class CSprite {
 public:
  // Separate masks, playback speed 30 frames per second, then Free.
  CSprite();
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // --- the game data file (Sprite_Load) ---
  // Fills the sprite from the SPRT entry at `at` of the file image; the
  // entry's texture-page entries, packed masks and embedded data stay in
  // the image, which outlives the sprite. False when any part of the entry
  // does not lie inside the image (the sprite is then left reset).
  bool LoadFromChunk(uint8_t* image, size_t imageSize, uint32_t at);

  // --- release, textures and entries (Sprite_Class; CreateTextures and
  // GetTexture: Sprite_Textures, the drawing layer's) ---
  // Releases everything the sprite owns and resets it: 1 x 1, no frames,
  // transparent, preload, precise, automatic box, no name and index 0.
  void Free();
  void FreeTextures();
  // One texture per frame bitmap, unless the frames are the file's pages.
  void CreateTextures();
  // One owned entry per frame bitmap over its texture, unless the frames
  // are the file's pages.
  void BuildTPEList();
  // Frees the owned entries (the file's are only forgotten by Free).
  void FreeTPEList();
  // Frees the owned entries or forgets the file's: the frames then draw by
  // their own textures.
  void DropTPEList();
  // What scripts hold for the frame (wrapped into the frames): the handle
  // of its texture-page entry, else its texture id; -1 for a vector sprite
  // or a sprite without frames.
  int64_t GetTexture(int32_t frame) const;
  // The frame's image rectangle inside the frame (all 0 outside the frames).
  SpriteRect GetFrameRect(int32_t frame) const;
  // A copy of the frame bitmap, or null (the caller deletes it).
  TBitmap* GetFrameBitmap(int32_t frame) const;
  // The distance from the origin to the farthest frame corner, rounded up.
  void ComputeCullRadius();

  // --- what drawing reads ---
  bool HasTPE() const { return !m_tpe.empty(); }
  bool OwnsTPE() const { return m_ownsTPE; }
  // The frame's entry (frame in 0 .. frame count - 1), or null.
  TPageEntry* GetTPE(int32_t frame) const;
  // The frame's texture id, or -1.
  int32_t GetFrameTexture(int32_t frame) const;
  int32_t GetBitmapCount() const { return static_cast<int32_t>(m_bitmaps.size()); }
  const CBitmap32* GetBitmap(int32_t frame) const;
  CSkeletonSprite* GetSkeleton() const { return m_skeleton; }
  CSequence* GetSequence() const { return m_sequence; }
  CNineSliceData* GetNineSlice() const { return m_nineSlice; }
  // Settings attached and switched on.
  bool NineSliceEnabled() const;

  // --- collision masks (Sprite_Mask) ---
  // Byte masks from the game data's packed masks, once.
  void UnpackMasks() const;
  // One precise mask per frame from the frame bitmaps.
  void BuildMasks();
  void FreeMasks();
  // sprite_collision_mask: masks of the kind over the bounding box of the
  // mode; tolerance is the alpha word (alpha << 24) a pixel must exceed.
  void SetCollisionMask(bool separate, int32_t bboxMode, const SpriteRect& rect, int32_t kind, uint32_t tolerance);
  // One mask of the kind from a frame bitmap, united with the previous one.
  void BuildMaskFrame(const CSpriteMask* previous, CSpriteMask* mask, const CBitmap32* bitmap, int32_t kind,
                      uint32_t tolerance) const;
  bool IsPrecise() const { return collisionKind == SPRITE_COLLISION_PRECISE; }

  // --- the bounding box (Sprite_BBox) ---
  void UpdateBBox();
  // Manual mode only; taken unchanged.
  void SetBBox(const SpriteRect& rect);
  // 0 .. 2 only.
  void SetBBoxMode(int32_t mode);
  // The box relative to the instance position under the scales (no rotation).
  SpriteRect GetBBox(float xscale, float yscale) const;

  // --- mask tests (Sprite_Collision) ---
  // Mask tests of one instance of this sprite, whose box is `box`, at
  // (x, y) under scales and angle (degrees). The caller has found the boxes
  // overlapping: a sprite without masks collides at once.
  bool CollisionPoint(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                      float angle, int32_t px, int32_t py) const;
  // x1 <= x2.
  bool CollisionLine(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                     float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  bool CollisionRectangle(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                          float angle, const SpriteRect& rect) const;
  // The ellipse inscribed in rect.
  bool CollisionEllipse(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                        float angle, const SpriteRect& rect) const;
  // This sprite's instance against one of `other`: some pixel solid in both.
  bool PreciseCollision(float imageIndex, const SpriteRect& box, float x, float y, float xscale, float yscale,
                        float angle, const CSprite* other, float otherImageIndex, const SpriteRect& otherBox,
                        float otherX, float otherY, float otherXScale, float otherYScale, float otherAngle) const;

  // --- creation and editing (Sprite_Create, Sprite_Edit) ---
  // sprite_add of a local file: a skeleton for ".json", else a JPEG, GIF or
  // PNG strip of `frames` frames; false (the sprite unchanged) when the
  // file is in neither area or does not decode. Always made preloading.
  bool LoadFromFile(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                    int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // The runner's own sprite file format; not read yet (false).
  bool LoadFile(const char* name, int32_t xOrigin, int32_t yOrigin);
  // width x height 32-bit pixels (bytes red, green, blue, alpha) as a strip.
  bool LoadFromPixels(const void* pixels, int32_t width, int32_t height, int32_t frames, bool precise,
                      bool transparent, bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // The loader's first image cut into `frames` frames side by side, at
  // most one per column.
  void LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int32_t frames, bool keepAlpha);
  // Encoded images in memory; false when the data do not decode.
  bool LoadGIFMemory(const void* data, size_t size, int32_t frames, bool precise, bool transparent, bool smooth,
                     int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  bool LoadJPEGMemory(const void* data, size_t size, int32_t frames, bool precise, bool transparent, bool smooth,
                      int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  bool LoadPNGMemory(const void* data, size_t size, int32_t frames, bool precise, bool transparent, bool smooth,
                     int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // sprite_create_from_surface: one frame from the bitmap (the name kept).
  void CreateFromBitmap(const TBitmap* bitmap, bool precise, bool transparent, bool smooth, bool preload,
                        int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // sprite_add_from_surface: one more frame, resized to the sprite's size
  // (bitmap sprites only).
  void AddFrameFromBitmap(const TBitmap* bitmap, bool transparent, bool smooth, bool keepAlpha);
  // sprite_assign and sprite_duplicate's copy: frames, box, masks and
  // nine-slice settings; not the kind's own data, sequence, speed, name
  // or index. Nothing from a vector or skeleton sprite.
  void Assign(const CSprite* source);
  // sprite_merge: the source's frames appended, resized to this size.
  void Merge(const CSprite* source);
  // sprite_set_alpha_from_sprite.
  void SetAlphaFromSprite(const CSprite* source);
  // Frame bitmaps read back from the texture pages; false for a vector or
  // skeleton sprite or when a page cannot be read.
  bool MakeBitmapsFromTextures();
  // Textures, entries, box and masks after the frame bitmaps changed.
  void Rebuild();

  // --- vector sprites (Sprite_SWF.h) ---
  // Reads the vector block of `length` bytes; false, the sprite unchanged
  // (a sprite of the game data then has no vector data), when it runs past
  // its extent.
  bool LoadSWF(const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin);
  void FreeSWF();
  // A vector block in a file of the save area or the read location; the
  // sprite becomes a vector sprite when it loads.
  bool LoadVectorFile(const char* name, int32_t xOrigin, int32_t yOrigin);
  const CSWFData* GetSWF() const { return m_swf; }

  // --- nine-slice settings (Sprite_NineSlice) ---
  // Attaches the settings (or none); see Sprite_NineSlice.h for ownership.
  void SetNineSlice(CNineSliceData* nineSlice);

  // Drawing (Sprite_Draw, Sprite_DrawPart). Angles in degrees. A frame is
  // taken modulo the frame count; the transformed and simple forms (the
  // instance forms too) skip a sprite whose circle misses the visible area.
  // The transformed form takes the frame's floor.
  void Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha) const;
  // Unscaled, white, with the draw alpha (nine-slice and vector frames opaque).
  void DrawSimple(int32_t frame, float x, float y) const;
  // A part of the frame with four corner colours, turned about (x, y).
  void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                   uint32_t colour4, float alpha) const;
  void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha) const;
  // The frame's image onto four free corners (frames on texture-page
  // entries only).
  void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
               uint32_t colour, float alpha) const;
  // The whole frame stretched over width x height from (x, y), without the
  // origin; nothing for a size that is not above 0.
  void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour,
                     float alpha) const;
  void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileX, bool tileY, float areaLeft,
                 float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) const;
  // With the instance's image index, position, scales, angle, blend and
  // alpha; the simple form with its image index and position alone. The
  // image index is truncated.
  void DrawInstance(const CInstance* instance) const;
  void DrawInstanceSimple(const CInstance* instance) const;
  // A vector frame (frame in 0 .. frame count - 1), and vector frames tiled.
  void DrawSWF(int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale, float angle,
               uint32_t colour, float alpha) const;
  void DrawSWFTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                    float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                    float alpha) const;

  // --- fields that instances, layers and the builtins read ---
  int32_t frameCount = 0;
  int32_t type = SPRITE_TYPE_BITMAP;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive, inside the frame
  int32_t bboxMode = SPRITE_BBOX_AUTOMATIC;
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t width = 1, height = 1;
  int32_t cullRadius = 0;
  int32_t collisionKind = SPRITE_COLLISION_PRECISE;
  float playbackSpeed = 30.0f;
  int32_t speedType = SPRITE_SPEED_FRAMES_PER_SECOND;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  // The vector data came from the game data file.
  bool vectorFromGameData = false;
  // One mask per frame rather than one for all frames.
  mutable bool separateMasks = true;
  // The masks; none means every pixel of the frame rectangle is solid.
  mutable std::vector<CSpriteMask> masks;
  // The sprite table's slot and the name it keeps there (set by the table).
  int32_t index = 0;
  const char* name = nullptr;

 private:
  void ReleaseKindData();
  void ReleaseFrames();
  void ForgetOwnedEntries();
  bool ReadBitmapFrames(uint8_t* image, size_t imageSize, uint64_t at, bool extended, int32_t frameWord);
  bool ReadVector(uint8_t* image, size_t imageSize, uint64_t at);
  // A bitmap item's texture from its image data (image kinds 0 .. 9).
  void CreateSWFBitmap(CSWFItem* item, int32_t kind, const uint8_t* image, uint32_t imageLength, const uint8_t* alpha,
                       uint32_t alphaLength, const uint8_t* palette, uint32_t paletteLength, const uint8_t* tables,
                       uint32_t tablesLength) const;
  // The distance from the origin to the farthest box corner, truncated.
  int32_t SWFCullRadius() const;
  void DrawSWFObject(const CSWFObject& object, const float frame[16], const float gradient[16], uint32_t colour,
                     uint32_t drawColour, bool antialias) const;
  bool ReadSkeleton(uint8_t* image, size_t imageSize, uint64_t at);
  bool ReadSequence(uint8_t* image, size_t imageSize, uint32_t at);
  bool ReadNineSlice(const uint8_t* image, size_t imageSize, uint32_t at);
  void ReportSkeletonError(const char* spriteName);
  void TrimEntries();
  bool DecodedStrip(uint8_t* pixels, int32_t w, int32_t h, int32_t frames, bool precise, bool transparent,
                    bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  void AppendBitmap(CBitmap32* bitmap);

  std::vector<CBitmap32*> m_bitmaps;  // owned, one per frame of a run-time sprite
  std::vector<int32_t> m_textures;    // one per frame bitmap; -1 once freed
  std::vector<TPageEntry*> m_tpe;     // one per frame, the file's or owned
  bool m_ownsTPE = false;
  int32_t m_ownedEntryCount = 0;
  CSkeletonSprite* m_skeleton = nullptr;
  CSWFData* m_swf = nullptr;
  CSequence* m_sequence = nullptr;
  CNineSliceData* m_nineSlice = nullptr;
  Sprite_GCProxy* m_proxy = nullptr;
  // The game data file's 1-bit masks, unpacked on first use.
  const uint8_t* m_packedMasks = nullptr;
  int32_t m_packedMaskCount = 0;
  int32_t m_packedWidth = 0, m_packedHeight = 0;  // the frame size they were read for

  friend class Sprite_GCProxy;
};

// The cull radius of a frame of size (w, h) with origin (ox, oy).
int32_t Sprite_CullRadius(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height);
// The integer factor by which the entry's page holds its frame reduced:
// target over source width, at least 1 (1 also without an entry or width).
int32_t Sprite_PageScale(const TPageEntry* entry);
// The sprite module's part of the shutdown: the table's own teardown
// (SpriteTable_Free) releases everything, so there is nothing more to do.
void Sprite_ShutdownHook();
// What the sprite record asks of the drawing layer, which installs it at start-up
// (Runner_InstallHooks) (Files/Sprite/Sprite_Textures.cpp): freeing
// a texture, reading a sprite's frames back from its pages into bitmaps
// (CSprite::MakeBitmapsFromTextures) when its box is computed from pixels,
// and loading a vector block, which makes its textures (CSprite::LoadSWF).
struct CSpriteTextureHooks {
  void (*release)(int32_t texture);
  bool (*readBack)(CSprite* sprite);
  bool (*loadVector)(CSprite* sprite, const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin);
};
void Sprite_SetTextureHooks(const CSpriteTextureHooks& hooks);
// Through the hooks: nothing, and false, without them.
void Sprite_ReleaseTexture(int32_t texture);
bool Sprite_ReadBackFrames(CSprite* sprite);
bool Sprite_LoadVector(CSprite* sprite, const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin);
