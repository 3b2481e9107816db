// Drawing: a particle shows its type's sprite, else its shape's sprite from
// the game data, else its shape's built-in texture as a 64 x 64 quad.
// A particle with life below 1, a shape outside 0..13 or a sprite without
// frames is not drawn; blending is back to normal after every system.
#include "Files/Particle/Particle_Draw.h"

#include <cmath>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Math.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {
// Draws particle systems and keeps the shape images they fall back on. Whole-system draws, whether
// asked for directly, by a layer element or by depth, end in ParticleSystem_DrawRange, which sets
// the blending and passes particles to DrawParticle. The two image tables are indexed by shape
// number, as are these names, so their order must match the numbers that types store. A null entry
// means the image is absent, and with both absent the shape is not drawn.
constexpr const char* kShapeNames[PARTICLE_SHAPE_COUNT] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

TextureD3D* g_ShapeTextures[PARTICLE_SHAPE_COUNT] = {};
TPageEntry* g_ShapeSprites[PARTICLE_SHAPE_COUNT] = {};

// An alpha that is no number counts as 0: it has no byte to truncate to.
uint32_t AlphaByte(float alpha) {
  float a = alpha * 255;
  if (a > 255) return 255;
  // Written as a negation so that NaN, for which both comparisons are false, ends here with the
  // negatives instead of reaching the cast.
  if (!(a >= 0)) return 0;
  return static_cast<uint32_t>(a);
}

void DrawQuad(TextureD3D* texture, float X, float Y, float xs, float ys, float angle, uint32_t colour, float alpha) {
  auto* v = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, 6));
  if (!v) return;
  const float cx = std::trunc(X), cy = std::trunc(Y);
  const float hx = 32 * xs, hy = 32 * ys;
  const float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};  // TL, TR, BR, BL
  float px[4], py[4];
  const bool turned = std::fabs(angle) >= 0.0001f;
  const float r = angle * PARTICLE_RADIANS;
  const float c = static_cast<float>(std::cos(static_cast<double>(r)));
  const float s = static_cast<float>(std::sin(static_cast<double>(r)));
  for (int k = 0; k < 4; ++k) {
    const float dx = corners[k][0], dy = corners[k][1];
    // With y growing downwards this turns anticlockwise: at 90 degrees the point 32 to the right
    // of the centre lands 32 above it.
    px[k] = turned ? cx + c * dx + s * dy : cx + dx;
    py[k] = turned ? cy - s * dx + c * dy : cy + dy;
  }
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
  // Colour in the low 24 bits, alpha in the top byte: 0x0000FF at alpha 0.5 becomes 0x7F0000FF.
  const uint32_t word = (colour & 0xFFFFFF) | (AlphaByte(alpha) << 24);
  const float z = Draw_GetDepth();
  for (int k = 0; k < 6; ++k) {
    const int i = kOrder[k];
    v[k] = GRTexturedVertex{kU[i], kV[i], word, px[i], py[i], z};
  }
}

void DrawParticle(const PartSystem* s, const PartParticle* p, const PartType* t) {
  // This also keeps the division by life further down from dividing by zero.
  if (p->life < 1) return;
  const CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
  float frame = 0;
  if (sprite) {
    const int32_t n = sprite->frameCount;
    if (n <= 0) return;
    // Stretching spreads the frames over the life: 8 frames at age 10 of 40 give 8 * 10 / 40 = 2.
    // The product is taken in 64 bits before the division, so it does not overflow 32.
    if (!t->animate)
      frame = static_cast<float>(p->frameOffset);
    else if (t->stretch)
      frame = static_cast<float>(static_cast<int64_t>(n) * p->age / p->life + p->frameOffset);
    else
      frame = static_cast<float>(p->age + p->frameOffset);
  } else if (t->shape < 0 || t->shape >= PARTICLE_SHAPE_COUNT) {
    return;
  }
  // Both waves repeat every 16 steps of age, shifted by the particle's seed so that particles with
  // different seeds need not wiggle in step. The angle takes the seed twice: age 5 and seed 3 give
  // phase 11 for the angle and 8 for the size.
  const float wa = Particle_Triangle((p->age + 2 * p->seed) % 16, 4);
  const float ws = Particle_Triangle((p->age + p->seed) % 16, 4);
  const float angle = p->angle + (t->orientationRelative ? p->direction : 0) + wa * t->orientationWiggle;
  const float size = p->size + ws * t->sizeWiggle;
  const float X = s->x + p->x, Y = s->y + p->y;
  const float xs = size * t->xscale, ys = size * t->yscale;
  if (sprite) {
    sprite->Draw(frame, X, Y, xs, ys, angle, p->colour, p->alpha);
  } else if (TPageEntry* entry = g_ShapeSprites[t->shape]) {
    // This call takes radians, while the sprite and DrawQuad are given the angle unconverted.
    GR_TPE_Draw(entry, 32, 32, X, Y, xs, ys, angle * PARTICLE_RADIANS, p->colour, p->alpha);
  } else if (TextureD3D* texture = g_ShapeTextures[t->shape]) {
    DrawQuad(texture, X, Y, xs, ys, angle, p->colour, p->alpha);
  }
}
}  // namespace

void ParticleSystem_DrawRange(int32_t system, int32_t first, int32_t end, int32_t step) {
  const PartSystem* s = ParticleSystem_Get(system);
  if (!s || step == 0) return;
  bool additive = false;
  for (int32_t i = first; step > 0 ? i < end : i > end; i += step) {
    if (i < 0 || i >= s->count) break;
    const PartParticle* p = s->particles[i];
    const PartType* t = ParticleType_Get(p->type);
    if (!t) continue;
    // Blending is switched only where it differs from the last particle's, so a run of additive
    // particles costs one switch.
    if (t->additive && !additive) {
      GR_SetBlendModePreset(1);
      additive = true;
    } else if (!t->additive && additive) {
      GR_SetBlendModePreset(0);
      additive = false;
    }
    DrawParticle(s, p, t);
  }
  GR_SetBlendModePreset(0);
}

void ParticleSystem_Draw(int32_t system) {
  const PartSystem* s = ParticleSystem_Get(system);
  if (!s) return;
  // The backward walk goes from count - 1 to 0, with -1 as its exclusive end; an empty system
  // starts at -1 and so draws nothing.
  if (s->oldToNew)
    ParticleSystem_DrawRange(system, 0, s->count, 1);
  else
    ParticleSystem_DrawRange(system, s->count - 1, -1, -1);
}

void ParticleSystem_DrawElement(int32_t system) {
  const PartSystem* s = ParticleSystem_Get(system);
  if (s && s->automaticDraw) ParticleSystem_Draw(system);
}

// Each finite depth lies below infinity, so the search for the next lower one yields the highest
// in use.
float ParticleSystem_GetMaxDepth() { return ParticleSystem_GetNextDepth(INFINITY); }

float ParticleSystem_GetNextDepth(float depth) {
  float best = PARTICLE_NO_DEPTH;
  // The comparison with depth is strict, so systems sharing a depth are found once: for depths
  // 100, 50 and 50, successive calls give 100, 50 and then PARTICLE_NO_DEPTH, which ends the walk.
  for (int32_t i = 0; i < ParticleSystem_TableSize(); ++i) {
    const PartSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticDraw && s->depth < depth && s->depth > best) best = s->depth;
  }
  return best;
}

void ParticleSystem_DrawAtDepth(float depth) {
  for (int32_t i = 0; i < ParticleSystem_TableSize(); ++i) {
    const PartSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticDraw && std::fabs(s->depth - depth) < 0.01f) ParticleSystem_Draw(i);
  }
}

void Particle_CreateTextures() {
  // Filled slots are left alone, so a repeated call does not lose a live texture.
  for (int32_t n = 0; n < PARTICLE_SHAPE_COUNT; ++n)
    if (!g_ShapeTextures[n]) g_ShapeTextures[n] = EmbeddedImage_CreateTexture(n + 1);
}

void Particle_CreateShapeSprites() {
  for (int32_t n = 0; n < PARTICLE_SHAPE_COUNT; ++n) {
    EmbeddedImage* image = EmbeddedImage_Find(kShapeNames[n], true);
    g_ShapeSprites[n] = image ? image->entry : nullptr;
  }
}

void Particle_ForgetShapeSprites() {
  for (TPageEntry*& entry : g_ShapeSprites) entry = nullptr;
}

void Particle_FreeTextures() {
  for (int32_t n = 0; n < PARTICLE_SHAPE_COUNT; ++n) {
    if (g_ShapeTextures[n]) TextureD3D_Free(g_ShapeTextures[n]);
    // Nulling the slot lets Particle_CreateTextures fill it again and keeps a second call from
    // freeing the texture twice.
    g_ShapeTextures[n] = nullptr;
  }
  Particle_ForgetShapeSprites();  // inside the game data, which owns them
}

bool Particle_HasShapeTexture(int32_t shape) {
  return shape >= 0 && shape < PARTICLE_SHAPE_COUNT && g_ShapeTextures[shape];
}
TextureD3D* Particle_ShapeTexture(int32_t shape) {
  return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? g_ShapeTextures[shape] : nullptr;
}
bool Particle_HasShapeSprite(int32_t shape) { return shape >= 0 && shape < PARTICLE_SHAPE_COUNT && g_ShapeSprites[shape]; }
