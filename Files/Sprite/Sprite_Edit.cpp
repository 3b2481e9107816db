// Changing a sprite from another: copies (sprite_assign, sprite_duplicate),
// merges, alpha from another's brightness; and frame bitmaps read back
// from the texture pages for sprites whose frames exist only there.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/Code/RuntimeError.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Platform/MemoryManager/MemoryManager.h"

void CSprite::Assign(const CSprite* source) {
  // Assigning a sprite to itself must stop here, since Free below would destroy the data about to
  // be copied.
  if (!source || source == this) return;
  // Returns before Free, so a refused source leaves this sprite as it was.
  if (source->type == SPRITE_TYPE_VECTOR || source->type == SPRITE_TYPE_SKELETON) return;
  Free();
  width = source->width;
  height = source->height;
  bboxLeft = source->bboxLeft;
  bboxTop = source->bboxTop;
  bboxRight = source->bboxRight;
  bboxBottom = source->bboxBottom;
  transparent = source->transparent;
  smooth = source->smooth;
  preload = source->preload;
  bboxMode = source->bboxMode;
  collisionKind = source->collisionKind;
  xOrigin = source->xOrigin;
  yOrigin = source->yOrigin;
  frameCount = source->frameCount;
  cullRadius = source->cullRadius;
  // The file's entries are shared by every copy (each keeps its own list).
  const bool sharesFile = source->HasTPE() && !source->m_ownsTPE;
  if (sharesFile) m_tpe = source->m_tpe;
  // Bitmaps are copied in depth, and a null one keeps its place so that later bitmaps stay at the
  // same frame index.
  for (const CBitmap32* bitmap : source->m_bitmaps) m_bitmaps.push_back(bitmap ? new CBitmap32(*bitmap) : nullptr);
  CreateTextures();
  if (!sharesFile) BuildTPEList();
  BuildMasks();
  // The file's packed masks describe the shared frames as well.
  m_packedMasks = source->m_packedMasks;
  m_packedMaskCount = source->m_packedMaskCount;
  m_packedWidth = source->m_packedWidth;
  m_packedHeight = source->m_packedHeight;
  // Must follow BuildMasks: the source's flag is taken only when no masks were built here.
  if (masks.empty()) separateMasks = source->separateMasks;
  // The nine-slice data is duplicated, so the two sprites don't share one object.
  if (source->m_nineSlice) SetNineSlice(NineSlice_Copy(source->m_nineSlice));
}

void CSprite::Merge(const CSprite* source) {
  if (!source) return;
  if (frameCount <= 0) {
    width = source->width;
    height = source->height;
  }
  // Merging works on bitmaps held in memory. Frames that exist only on texture pages have none
  // until Sprite_Duplicate reads them back.
  if (m_bitmaps.empty()) {
    RuntimeError_Show("sprite_merge() requires the destination sprite to have been duplicated");
    return;
  }
  if (source->m_bitmaps.empty()) {
    RuntimeError_Show("sprite_merge() requires the source sprite to have been duplicated");
    return;
  }
  // Copied first: the source may be this sprite.
  std::vector<CBitmap32*> added;
  for (const CBitmap32* bitmap : source->m_bitmaps) {
    CBitmap32* copy = bitmap ? new CBitmap32(*bitmap) : nullptr;
    // Added frames take this sprite's size, as width and height are stored once for all its
    // frames.
    if (copy) copy->Resize(width, height);
    added.push_back(copy);
  }
  // A second pass, because appending to m_bitmaps while walking it would break the loop above when
  // a sprite is merged into itself. Rebuild then runs once for all the added frames.
  for (CBitmap32* bitmap : added) AppendBitmap(bitmap);
  Rebuild();
}

void CSprite::SetAlphaFromSprite(const CSprite* source) {
  // A source without frames would also make the modulo below divide by zero.
  if (!source || source->frameCount <= 0) return;
  if (HasTPE() && !m_ownsTPE) {
    RuntimeError_Show("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
    return;
  }
  if (source->HasTPE() && !source->m_ownsTPE) {
    RuntimeError_Show("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
    return;
  }
  for (size_t i = 0; i < m_bitmaps.size(); ++i) {
    // A shorter source repeats: with 2 source frames, destination frames 0 to 4 use 0, 1, 0, 1, 0.
    const CBitmap32* from = source->GetBitmap(static_cast<int32_t>(i % static_cast<size_t>(source->frameCount)));
    if (m_bitmaps[i] && from) m_bitmaps[i]->SetAlphaFromBrightness(from);
  }
  // Only the bitmaps have changed so far; textures and then entries are made anew from them, in
  // the same order as in Assign.
  CreateTextures();
  BuildTPEList();
}

// True means one bitmap for each frame. After false the old bitmaps are gone and the list holds
// only the frames read before the failing one. Sprite_Duplicate uses the result to give the copy
// textures of its own.
bool CSprite::MakeBitmapsFromTextures() {
  if (type != SPRITE_TYPE_BITMAP) return false;
  for (CBitmap32* bitmap : m_bitmaps) delete bitmap;
  m_bitmaps.clear();
  for (int32_t i = 0; i < frameCount; ++i) {
    const TPageEntry* e = GetTPE(i);
    TextureD3D* page = e ? GR_Texture_Get(e->texturePage) : nullptr;
    // A missing entry also leaves page null, so e is not dereferenced in that case.
    if (!page || e->sourceWidth <= 0 || e->sourceHeight <= 0) return false;
    uint8_t* read = GR_D3D_ReadTextureWrap(page, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight);
    if (!read) return false;
    // The page may hold the frame reduced by an integer factor.
    const int32_t scale = Sprite_PageScale(e);
    const int32_t w = e->fullWidth / scale, h = e->fullHeight / scale;
    const int32_t x0 = e->targetX / scale, y0 = e->targetY / scale;
    // Starts zeroed because the entry's rectangle may cover only part of the full frame; whatever
    // it doesn't cover stays 0.
    std::vector<uint32_t> pixels(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), 0);
    // Only the rows and columns that land inside the frame.
    const int32_t columns = std::min<int32_t>(e->sourceWidth, w - x0), first = std::max(0, -x0);
    for (int32_t row = std::max(0, -y0); row < e->sourceHeight && y0 + row < h; ++row) {
      // Without this, a rectangle wholly outside the frame's width would make the copy length
      // negative, and huge once cast to size_t.
      if (columns <= first) break;
      const size_t to = static_cast<size_t>(y0 + row) * static_cast<size_t>(w) + static_cast<size_t>(x0 + first);
      const size_t from = static_cast<size_t>(row) * static_cast<size_t>(e->sourceWidth) + static_cast<size_t>(first);
      std::memcpy(&pixels[to], read + from * 4, static_cast<size_t>(columns - first) * 4);
    }
    QZ_FREE(read);
    m_bitmaps.push_back(new CBitmap32(pixels.empty() ? nullptr : pixels.data(), w, h));
  }
  return true;
}

// Shared entries stay in place for the other sprites that list them; only this sprite's list is
// emptied. Sprite_Duplicate reads the page scales from the entries before calling this.
void CSprite::DropTPEList() {
  if (m_ownsTPE)
    ForgetOwnedEntries();
  else
    m_tpe.clear();
}
