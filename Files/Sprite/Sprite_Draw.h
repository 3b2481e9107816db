// What sprite drawing shares with the builtins and the skeleton renderer:
// the instance being drawn (whose skeleton state a skeleton sprite uses),
// the frame index rules and the draw-failure line.
#pragma once

#include <cstdint>

class CInstance;
class CSprite;

// Null unless an instance is being drawn.
extern const CInstance* g_SpriteDrawInstance;
// Sprite culling (on): while it is off every sprite is drawn wherever it
// lies (the cursor draw turns it off).
extern bool g_SpriteCulling;

// Makes the instance the one being drawn for a scope, and clears it after,
// however the scope ends.
class CSpriteDrawInstanceScope {
 public:
  explicit CSpriteDrawInstanceScope(const CInstance* instance) { g_SpriteDrawInstance = instance; }
  ~CSpriteDrawInstanceScope() { g_SpriteDrawInstance = nullptr; }
  CSpriteDrawInstanceScope(const CSpriteDrawInstanceScope&) = delete;
  CSpriteDrawInstanceScope& operator=(const CSpriteDrawInstanceScope&) = delete;
};

// index mod count, made non-negative (count > 0).
int32_t Sprite_WrapFrame(int64_t index, int32_t count);
// a wrapped into [0, b) when b > 0; a unchanged otherwise.
float Sprite_FloatWrap(float a, float b);
// Degrees to radians as the quad drawers take them.
inline float Sprite_ToRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }
// The frame rule the drawers share: false (draw nothing) for a sprite
// without frames, or with an embedded sequence and a negative frame.
bool Sprite_CanDrawFrame(const CSprite* sprite, int64_t frame);
// "Error attempting to draw sprite..." lines on the debug console.
void Sprite_ReportDrawFailure(const char* format, const CSprite* sprite);
