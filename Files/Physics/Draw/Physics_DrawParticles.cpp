// The world's particles drawn with a sprite frame: two textured triangles
// a particle in one triangle-list batch with the frame's texture, asked in
// runs that keep within the batch's vertex limit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Physics/Draw/Physics_Draw.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {
struct DrawVertex {  // the batch's 24-byte vertex: texture coordinate, colour, position
  float u, v;
  uint32_t colour;
  float x, y, z;
};
// The batch is asked for a stride of 24 bytes, so an added field or padding would shift every
// vertex after the first.
static_assert(sizeof(DrawVertex) == 24);

// What a draw asks: which particles, the frame, and for the extended form
// the scale, turn (radians) and one colour for every vertex.
struct PhysicsParticleLook {
  uint32_t typeMask = 0;
  int32_t category = 0, sprite = -1, subimage = 0;
  float xScale = 1, yScale = 1, angle = 0;
  bool tinted = false;
  uint32_t colour = 0;
};

// Both tests must pass. Flags 6 match mask 2 but not mask 1, and a category other than 0 must then
// be equal too.
bool Matches(const CPhysicsParticles& p, size_t i, uint32_t mask, int32_t category) {
  const uint32_t f = p.flags[i];
  return (f == 0 || (f & mask) != 0) && (category == 0 || p.category[i] == category);
}

// Resolves the frame, collects the matching particles, works out the corner offsets and texture
// coordinates once, as all the particles share them, and then writes six vertices for each. A
// missing sprite, frame or texture draws nothing.
void DrawFrame(const CPhysicsWorld* world, const PhysicsParticleLook& look) {
  const CPhysicsParticles& p = world->particles;
  const CSprite* sprite = Sprite_Get(look.sprite);
  if (!sprite || sprite->frameCount <= 0) return;
  int32_t frame = look.subimage % sprite->frameCount;
  // The remainder keeps the sign of the subimage, so with 4 frames -1 stays -1 and becomes 3 here.
  if (frame < 0) frame += sprite->frameCount;
  const TPageEntry* entry = sprite->GetTPE(frame);
  if (!entry || !GR_Texture_Exists(entry->texturePage)) return;
  const TextureEntry* page = GR_Texture_GetEntry(entry->texturePage);

  // The indices are gathered first because each batch request needs its exact vertex count in
  // advance.
  std::vector<int32_t> drawn;
  for (size_t i = 0; i < p.flags.size(); ++i)
    if (Matches(p, i, look.typeMask, look.category)) drawn.push_back(int32_t(i));
  if (drawn.empty()) return;

  // A zero target size counts as one pixel, so the quad keeps an extent.
  const float cropW = entry->targetWidth == 0 ? 1.0f : float(entry->targetWidth);
  const float cropH = entry->targetHeight == 0 ? 1.0f : float(entry->targetHeight);
  // Offsets run from the sprite's origin, scaled before they are turned: target 2, origin 16 and
  // scale 2 give left -28, and a width of 10 puts right at -8.
  const float left = (float(entry->targetX) - float(sprite->xOrigin)) * look.xScale;
  const float top = (float(entry->targetY) - float(sprite->yOrigin)) * look.yScale;
  const float right = left + cropW * look.xScale, bottom = top + cropH * look.yScale;
  // Corner offsets TL, TR, BR, BL; turned counter-clockwise on the screen.
  float dx[4] = {left, right, right, left}, dy[4] = {top, top, bottom, bottom};
  if (std::fabs(look.angle) >= 0.001f) {
    const float c = std::cos(look.angle), s = std::sin(look.angle);
    for (int k = 0; k < 4; ++k) {
      // Both old values are copied first, since the second formula still needs the x that the
      // first overwrites. With y growing downwards, a quarter turn takes (10, 0) to (0, -10),
      // which is up.
      const float x = dx[k], y = dy[k];
      dx[k] = x * c + y * s;
      dy[k] = -x * s + y * c;
    }
  }
  const float u0 = float(entry->sourceX) * page->texelWidth, v0 = float(entry->sourceY) * page->texelHeight;
  const float u1 = float(entry->sourceX + entry->sourceWidth) * page->texelWidth;
  const float v1 = float(entry->sourceY + entry->sourceHeight) * page->texelHeight;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  // The two triangles share the diagonal from corner 0 to corner 2.
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  const float k = 1.0f / world->pixelToMetreScale, z = Draw_GetDepth();

  // Rounds down to whole particles so that no quad is split between runs: a limit of 1000 gives
  // 996 vertices, or 166 particles.
  const int32_t perRun = GR_Batch_MaxVerts() / 6 * 6;
  size_t next = 0;
  while (next < drawn.size()) {
    // With 200 particles and runs of 996 vertices, the first request takes 996 and the second the
    // remaining 204.
    const int32_t vertices = int32_t(std::min<size_t>(size_t(perRun), (drawn.size() - next) * 6));
    auto* out = static_cast<DrawVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, page->texture, 24, vertices));
    if (!out) return;
    // Advancing next here is what ends the outer loop.
    for (int32_t q = 0; q < vertices / 6; ++q, ++next) {
      const size_t i = size_t(drawn[next]);
      // Only the position is in metres; the corner offsets are already in pixels.
      const float px = p.position[i].x * k, py = p.position[i].y * k;
      const uint32_t colour = look.tinted ? look.colour : p.colour[i];
      for (int v = 0; v < 6; ++v) {
        const int c = kOrder[v];
        *out++ = DrawVertex{us[c], vs[c], colour, px + dx[c], py + dy[c], z};
      }
    }
  }
}
}  // namespace

void PhysicsWorld_DrawParticles(const CPhysicsWorld* world, uint32_t typeMask, int32_t category, int32_t sprite,
                                int32_t subimage) {
  // Scale, angle and tint keep their defaults, so the frame is unturned and each particle uses its
  // own colour.
  PhysicsParticleLook look;
  look.typeMask = typeMask;
  look.category = category;
  look.sprite = sprite;
  look.subimage = subimage;
  DrawFrame(world, look);
}

void PhysicsWorld_DrawParticlesExt(const CPhysicsWorld* world, uint32_t typeMask, int32_t category, int32_t sprite,
                                   int32_t subimage, float xScale, float yScale, float degrees, uint32_t colour,
                                   float alpha) {
  PhysicsParticleLook look;
  look.typeMask = typeMask;
  look.category = category;
  look.sprite = sprite;
  look.subimage = subimage;
  look.xScale = xScale;
  look.yScale = yScale;
  look.angle = degrees * kPhysicsPi / 180.0f;
  look.tinted = true;
  // Truncated and limited while still a float, because converting an out-of-range float to an
  // integer is undefined. Alpha 0.5 gives 127, 2 gives 255, and a negative or NaN alpha gives 0.
  const float a = std::trunc(alpha * 255.0f);
  const uint32_t alphaByte = a > 0 ? uint32_t(std::min(a, 255.0f)) : 0u;
  // The top byte of the given colour is dropped and replaced by the alpha.
  look.colour = (colour & 0xFFFFFFu) | (alphaByte << 24);
  DrawFrame(world, look);
}
