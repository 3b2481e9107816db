// The sprite record: its release, the per-frame texture-page entries
// through which frames are drawn, and what the rest reads of them. The
// textures themselves are the drawing layer's (Files/Sprite/Sprite_Textures.cpp).
#include "Files/Sprite/Table/Sprite_Class.h"

#include <algorithm>
#include <cmath>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Files/Sprite/Table/Sprite_SWF.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// constinit rules out a run-time initialiser, which could otherwise wipe hooks installed earlier
// during start-up.
constinit CSpriteTextureHooks s_textureHooks{};

// A collected object goes with the collector when it runs, else at once.
void ReleaseCollected(QZObjectBase* object) {
  if (!object) return;
  if (GC_IsEnabled())
    GC_RemoveRoot(object);
  else
    GC_FreeObjectNow(object, false);
}

}  // namespace

int32_t Sprite_CullRadius(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height) {
  // Squares as integers (64-bit: a file's sizes may be large), summed in
  // single precision, the root taken in double and rounded to single.
  const auto corner = [](int64_t dx, int64_t dy) {
    const float sum = static_cast<float>(dx * dx) + static_cast<float>(dy * dy);
    // Rounding up keeps the circle from cutting the corner: offsets 10 and 10 sum to 200, the root
    // is 14.14 and the result 15.
    return std::ceil(static_cast<float>(std::sqrt(static_cast<double>(sum))));
  };
  const int64_t ox = xOrigin, oy = yOrigin, w = width, h = height;
  // Squaring drops the sign, so an origin outside the frame works too: origin (-10, 0) in a 20 x
  // 10 frame has its farthest corner at offsets 30 and 10, giving 32.
  float r = corner(ox, oy);
  r = std::fmax(r, corner(w - ox, oy));
  r = std::fmax(r, corner(ox, h - oy));
  r = std::fmax(r, corner(w - ox, h - oy));
  // As a float the limit is 2147483648, so a value that passes the test fits the cast; anything
  // larger is pinned.
  return r < 2147483647.0f ? static_cast<int32_t>(r) : INT32_MAX;
}

int32_t Sprite_PageScale(const TPageEntry* entry) {
  if (!entry || entry->sourceWidth <= 0) return 1;
  // Whole division on widths alone: source 32 gives 2 for target 80, and 0 for target 16, which is
  // raised to 1.
  return std::max(1, entry->targetWidth / entry->sourceWidth);
}

void Sprite_ShutdownHook() {}

CSprite::CSprite() { Free(); }

CSprite::~CSprite() { Free(); }

void CSprite::ComputeCullRadius() {
  // The presence of vector data decides, not the type field. The result depends on origin and
  // size, so it has to be computed again after either changes.
  cullRadius = m_swf ? SWFCullRadius() : Sprite_CullRadius(xOrigin, yOrigin, width, height);
}

void CSprite::ForgetOwnedEntries() {
  // The file's entries are left in the list untouched; a caller that wants them gone must clear
  // it, as Free does.
  if (!m_ownsTPE) return;
  for (int32_t i = 0; i < m_ownedEntryCount && static_cast<size_t>(i) < m_tpe.size(); ++i) {
    // Handles scripts took of the entry resolve to nothing from now on.
    TPage_Forget(m_tpe[static_cast<size_t>(i)]);
    QZ_FREE(m_tpe[static_cast<size_t>(i)]);
  }
  m_tpe.clear();
  m_ownsTPE = false;
  m_ownedEntryCount = 0;
}

void CSprite::ReleaseKindData() {
  // Vector data go whatever the kind says (LoadSWF does not set it).
  FreeSWF();
  delete m_skeleton;
  m_skeleton = nullptr;
}

void CSprite::ReleaseFrames() {
  ForgetOwnedEntries();
  for (CBitmap32* bitmap : m_bitmaps) delete bitmap;
  m_bitmaps.clear();
}

void CSprite::Free() {
  ReleaseKindData();
  ReleaseFrames();
  ReleaseCollected(m_sequence);
  m_sequence = nullptr;
  if (m_proxy) {
    // Scripts may still hold the proxy after the sprite is gone, so its back pointer is cut before
    // the root is dropped; otherwise it would point at a dead sprite.
    m_proxy->m_sprite = nullptr;
    GC_RemoveRoot(m_proxy);
    m_proxy = nullptr;
  }
  // The collector owns the settings, switched on or not: scripts may hold them.
  m_nineSlice = nullptr;
  FreeTextures();
  m_textures.clear();
  frameCount = 0;
  bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  width = height = 1;
  transparent = true;
  smooth = false;
  preload = true;
  bboxMode = SPRITE_BBOX_AUTOMATIC;
  collisionKind = SPRITE_COLLISION_PRECISE;
  xOrigin = yOrigin = 0;
  // ReleaseFrames has emptied the list only if the entries were owned; this drops pointers to the
  // file's entries without freeing them.
  m_tpe.clear();
  FreeMasks();
  // The packed masks described the frames just released.
  m_packedMasks = nullptr;
  m_packedMaskCount = 0;
  m_packedWidth = m_packedHeight = 0;
  name = nullptr;
  index = 0;
  type = SPRITE_TYPE_BITMAP;
}

void Sprite_SetTextureHooks(const CSpriteTextureHooks& hooks) { s_textureHooks = hooks; }

void Sprite_ReleaseTexture(int32_t texture) {
  if (s_textureHooks.release) s_textureHooks.release(texture);
}

bool Sprite_ReadBackFrames(CSprite* sprite) { return s_textureHooks.readBack && s_textureHooks.readBack(sprite); }

bool Sprite_LoadVector(CSprite* sprite, const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin) {
  return s_textureHooks.loadVector && s_textureHooks.loadVector(sprite, block, length, xOrigin, yOrigin);
}

void CSprite::FreeTextures() {
  for (int32_t& id : m_textures) {
    // Released slots hold -1, so calling this twice releases a texture once. The list keeps its
    // length, and frame numbers still match their slots.
    if (id < 0) continue;
    Sprite_ReleaseTexture(id);
    id = -1;
  }
}

void CSprite::BuildTPEList() {
  // An empty list passes even when not owned, so a sprite without entries gets its own.
  if (HasTPE() && !m_ownsTPE) return;
  ForgetOwnedEntries();
  // A null bitmap still gets an entry, of size 0 x 0, so that entry i stays the entry of frame i.
  for (size_t i = 0; i < m_bitmaps.size(); ++i) {
    auto* e = static_cast<TPageEntry*>(QZ_ALLOC(sizeof(TPageEntry)));
    const CBitmap32* b = m_bitmaps[i];
    const int16_t w = static_cast<int16_t>(b ? b->GetWidth() : 0), h = static_cast<int16_t>(b ? b->GetHeight() : 0);
    e->sourceWidth = e->targetWidth = e->fullWidth = w;
    e->sourceHeight = e->targetHeight = e->fullHeight = h;
    // The texture id is copied here, so textures must be made first; a frame without one gets -1,
    // and new textures need the entries built again.
    e->texturePage = static_cast<int16_t>(i < m_textures.size() ? m_textures[i] : -1);
    m_tpe.push_back(e);
  }
  m_ownsTPE = true;
  m_ownedEntryCount = static_cast<int32_t>(m_bitmaps.size());
}

void CSprite::FreeTPEList() { ForgetOwnedEntries(); }

TPageEntry* CSprite::GetTPE(int32_t frame) const {
  // The list and frameCount are checked separately because they can differ, for instance when a
  // sprite has frames but no entries.
  if (frame < 0 || static_cast<size_t>(frame) >= m_tpe.size() || frame >= frameCount) return nullptr;
  return m_tpe[static_cast<size_t>(frame)];
}

int32_t CSprite::GetFrameTexture(int32_t frame) const {
  if (frame < 0 || static_cast<size_t>(frame) >= m_textures.size()) return -1;
  return m_textures[static_cast<size_t>(frame)];
}

const CBitmap32* CSprite::GetBitmap(int32_t frame) const {
  if (frame < 0 || static_cast<size_t>(frame) >= m_bitmaps.size()) return nullptr;
  return m_bitmaps[static_cast<size_t>(frame)];
}

bool CSprite::NineSliceEnabled() const { return m_nineSlice && m_nineSlice->enabled; }

SpriteRect CSprite::GetFrameRect(int32_t frame) const {
  SpriteRect r = {0, 0, 0, 0};
  if (frame < 0 || frame >= frameCount) return r;
  if (type == SPRITE_TYPE_VECTOR) {
    if (!m_swf || static_cast<size_t>(frame) >= m_swf->frames.size()) return r;
    const float* b = m_swf->frames[static_cast<size_t>(frame)].bounds;  // left, right, top, bottom
    // Reordered to left, top, right, bottom, and truncated toward zero: -2.7 becomes -2.
    return {static_cast<int32_t>(b[0]), static_cast<int32_t>(b[2]), static_cast<int32_t>(b[1]),
            static_cast<int32_t>(b[3])};
  }
  // Entries take precedence over bitmaps, and a null entry gives the zero rectangle without trying
  // the bitmap.
  if (HasTPE()) {
    const TPageEntry* e = GetTPE(frame);
    if (!e) return r;
    // Right and bottom lie one past the last pixel here: targetX 4 with width 10 gives right 14
    // for columns 4 to 13.
    return {e->targetX, e->targetY, e->targetX + e->sourceWidth, e->targetY + e->sourceHeight};
  }
  const CBitmap32* bitmap = GetBitmap(frame);
  if (!bitmap) return r;
  const Bitmap32Rect b = bitmap->GetBoundingBox();
  return {b.left, b.top, b.right, b.bottom};
}

TBitmap* CSprite::GetFrameBitmap(int32_t frame) const {
  if (type == SPRITE_TYPE_VECTOR || frame < 0 || frame >= frameCount) return nullptr;
  // A sprite drawn from the file's pages gives null here until its frames have been read back into
  // bitmaps.
  const CBitmap32* bitmap = GetBitmap(frame);
  return bitmap ? bitmap->ToTBitmap() : nullptr;
}
