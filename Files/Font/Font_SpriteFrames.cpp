// Sprite fonts over the sprite record as it stands: it keeps no name, no
// texture-page entries and no four-colour draw yet, so a frame's box is the
// whole frame, any frame counts as an image and the four-colour draw uses
// the top-left colour.
#include "Files/Font/Font_SpriteFrames.h"

#include "Files/Sprite/Sprite_Main.h"

bool FontSprite_Exists(int32_t sprite) { return Sprite_Get(sprite) != nullptr; }

bool FontSprite_HasImages(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s && s->frameCount > 0;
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

const char* FontSprite_Name(int32_t) { return ""; }

void FontSprite_FrameBox(int32_t sprite, int32_t, int32_t* left, int32_t* right) {
  *left = 0;
  *right = FontSprite_Width(sprite);
}

void FontSprite_Draw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) {
  if (const CSprite* s = Sprite_Get(sprite))
    s->Draw(static_cast<float>(frame), x, y, xscale, yscale, angle, colour, alpha);
}

void FontSprite_DrawGeneral(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                            uint32_t c1, uint32_t, uint32_t, uint32_t, float alpha) {
  FontSprite_Draw(sprite, frame, x, y, xscale, yscale, angle, c1, alpha);
}
