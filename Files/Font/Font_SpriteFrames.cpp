// Sprite fonts over the sprite record: frames with texture-page entries
// give their trimmed box from the entry, other frames their drawn pixels.
#include "Files/Font/Font_SpriteFrames.h"

#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Sprite/Table/Sprite_Main.h"

bool FontSprite_Exists(int32_t sprite) { return Sprite_Get(sprite) != nullptr; }

bool FontSprite_HasImages(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s && s->HasTPE();
}

int32_t FontSprite_FrameCount(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s && s->frameCount > 0 ? s->frameCount : 0;
}

int32_t FontSprite_Width(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s ? s->width : 0;
}

int32_t FontSprite_Height(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s ? s->height : 0;
}

const char* FontSprite_Name(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s && s->name ? s->name : "";
}

void FontSprite_FrameBox(int32_t sprite, int32_t frame, int32_t* left, int32_t* right) {
  *left = 0;
  *right = 0;
  const CSprite* s = Sprite_Get(sprite);
  if (!s) return;
  const TPageEntry* entry = s->type == SPRITE_TYPE_BITMAP && s->HasTPE() ? s->GetTPE(frame) : nullptr;
  if (entry) {
    *left = entry->targetX;
    *right = entry->targetX + entry->targetWidth;
    return;
  }
  const SpriteRect box = s->GetFrameRect(frame);
  *left = box.left;
  *right = box.right;
}

void FontSprite_Draw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) {
  if (const CSprite* s = Sprite_Get(sprite))
    s->Draw(static_cast<float>(frame), x, y, xscale, yscale, angle, colour, alpha);
}

void FontSprite_DrawGeneral(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                            uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (const CSprite* s = Sprite_Get(sprite))
    s->DrawGeneral(frame, 0, 0, static_cast<float>(s->width), static_cast<float>(s->height), x, y, xscale, yscale,
                   angle, c1, c2, c3, c4, alpha);
}
