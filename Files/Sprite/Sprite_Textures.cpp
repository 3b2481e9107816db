// A sprite's textures: one per frame bitmap, and the handle scripts hold
// for a frame; and what the sprite record asks of the drawing layer
// (freeing a texture, reading frames back from their pages, loading a
// vector block), installed
// here at start-up (Runner_InstallHooks), the record lying below.
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Sprite/Table/Sprite_Class.h"

#include <algorithm>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Platform/Globals/Globals.h"

namespace {
bool ReadBack(CSprite* sprite) { return sprite->MakeBitmapsFromTextures(); }
bool LoadVector(CSprite* sprite, const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin) {
  return sprite->LoadSWF(block, length, xOrigin, yOrigin);
}

// Frame mod n, made non-negative.
int32_t WrappedFrame(int32_t frame, int32_t n) {
  int32_t i = frame % n;
  return i < 0 ? i + n : i;
}
}  // namespace

void CSprite::CreateTextures() {
  FreeTextures();
  if (HasTPE() && !m_ownsTPE) return;
  // As many as there are bitmaps: a skeleton's frame count holds no frames.
  m_textures.assign(std::min(static_cast<size_t>(frameCount > 0 ? frameCount : 0), m_bitmaps.size()), -1);
  for (size_t i = 0; i < m_textures.size(); ++i) {
    m_textures[i] = GR_Texture_CreateFromCBitmap(m_bitmaps[i]);
    if (preload && m_textures[i] >= 0) GR_Texture_Preload(m_textures[i]);
  }
}


int64_t CSprite::GetTexture(int32_t frame) const {
  if (type == SPRITE_TYPE_VECTOR || frameCount <= 0) return -1;
  const int32_t i = WrappedFrame(frame, frameCount);
  if (HasTPE()) return TextureHandle_FromEntry(GetTPE(i));
  return TextureHandle_FromTexture(GetFrameTexture(i));
}

void SpriteTextures_InstallHooks() {
  Sprite_SetTextureHooks({&GR_Texture_Free, &ReadBack, &LoadVector});
}
