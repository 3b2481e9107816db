// Sprites as instances use them: frame count, kind, collision box and
// origin. A first form: the loader and tests register sprites by index.
#pragma once

#include <cstdint>

enum SpriteType : int32_t { SPRITE_TYPE_BITMAP = 0, SPRITE_TYPE_SKELETON = 2 };
enum SpriteCollisionKind : int32_t { SPRITE_COLLISION_BOX = 0, SPRITE_COLLISION_PRECISE = 1, SPRITE_COLLISION_ROTATED = 2 };

struct CSprite {
  int32_t frameCount = 1;
  int32_t type = SPRITE_TYPE_BITMAP;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t width = 0, height = 0;
  int32_t collisionKind = SPRITE_COLLISION_BOX;
};

// The sprite with that index, or null.
CSprite* Sprite_Get(int32_t index);
// Enters (or with null removes) a sprite under the index.
void Sprite_Register(int32_t index, CSprite* sprite);
