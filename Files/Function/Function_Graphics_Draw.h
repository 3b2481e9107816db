// The sprite and surface drawing builtins: a frame of a sprite or the
// texture of a surface drawn plain, transformed, in part, stretched, tiled,
// onto four free corners or with four corner colours. They check the
// sprite or surface, fill in the defaults and hand over to the sprite and
// surface drawers. Also the direct entries compiled code calls with plain
// numbers.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;
class CInstance;
class CSprite;

void InitDrawFunctions();

// The sprite (argument 0) and frame (argument 1) of the sprite builtins,
// the frame read first: a negative frame becomes floor(self's image_index).
// Null, after the message ("Trying to draw non-existing sprite." unless
// given), when there is no such sprite.
CSprite* Graphics_ResolveSpriteArgs(QZObjectBase* self, RValue* args, int32_t* frame,
                                    const char* missing = nullptr);

// Direct entries for compiled code; self is the calling instance.
void Draw_Self(CInstance* self);
// A negative frame becomes self's image_index truncated toward zero.
void Draw_Sprite(CInstance* self, int32_t sprite, int32_t frame, float x, float y);
void Draw_SpriteExt(CInstance* self, int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);
void Surface_SetTargetDirect(int32_t surface);
