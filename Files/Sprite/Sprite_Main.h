// Sprites as instances use them: frame count, kind, collision box and
// origin. A first form: the loader and tests register sprites by index.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Sprite/Sprite_Mask.h"

class CInstance;

enum SpriteType : int32_t { SPRITE_TYPE_BITMAP = 0, SPRITE_TYPE_SKELETON = 2 };
// How playbackSpeed counts: frames per second of game time, or frames per game frame.
enum SpriteSpeedType : int32_t { SPRITE_SPEED_FRAMES_PER_SECOND = 0, SPRITE_SPEED_FRAMES_PER_GAME_FRAME = 1 };
enum SpriteCollisionKind : int32_t { SPRITE_COLLISION_BOX = 0, SPRITE_COLLISION_PRECISE = 1, SPRITE_COLLISION_ROTATED = 2 };

struct CSprite {
  int32_t frameCount = 1;
  int32_t type = SPRITE_TYPE_BITMAP;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t width = 0, height = 0;
  int32_t collisionKind = SPRITE_COLLISION_BOX;
  float playbackSpeed = 1.0f;
  int32_t speedType = SPRITE_SPEED_FRAMES_PER_GAME_FRAME;
  // Precise masks by frame; a frame without one counts as solid over its box.
  std::vector<CSpriteMask> masks;

  // Mask tests of one instance of this sprite, whose box is `box`, at
  // (x, y) under scales and angle (degrees); all only inside the box.
  bool CollisionPoint(float imageIndex, const SpriteRect& box, int32_t x, int32_t y, float xscale, float yscale,
                      float angle, int32_t px, int32_t py) const;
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

  // Drawing (first forms: nothing is drawn yet). Angles in degrees.
  void Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha) const;
  void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha) const;
  void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileX, bool tileY, float areaLeft,
                 float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) const;
  // With the instance's image index, position, scales, angle, blend and
  // alpha; the simple form with its image index and position alone.
  void DrawInstance(const CInstance* instance) const;
  void DrawInstanceSimple(const CInstance* instance) const;
};

// The sprite with that index, or null.
CSprite* Sprite_Get(int32_t index);
// Enters (or with null removes) a sprite under the index.
void Sprite_Register(int32_t index, CSprite* sprite);
