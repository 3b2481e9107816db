// What sprite drawing shares with the builtins and the skeleton renderer:
// the instance being drawn (whose skeleton state a skeleton sprite uses),
// the frame index rules and the draw-failure line.
#pragma once

#include <cstdint>

#include "Files/Sprite/Table/Sprite_Main.h"  // the frame wrapping drawing shares with the model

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

// Degrees to radians as the quad drawers take them.
inline float Sprite_ToRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }
// The frame rule the drawers share: false (draw nothing) for a sprite
// without frames, or with an embedded sequence and a negative frame.
bool Sprite_CanDrawFrame(const CSprite* sprite, int64_t frame);
// "Error attempting to draw sprite..." lines on the debug console.
void Sprite_ReportDrawFailure(const char* format, const CSprite* sprite);
// Installed at start-up (Runner_InstallHooks): What the sprite record asks of
// the textures (Sprite_SetTextureHooks; Sprite_Textures.cpp).
void SpriteTextures_InstallHooks();
