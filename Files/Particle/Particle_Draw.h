// Drawing particle systems, the fourteen built-in shape images, and the
// depth walk's helpers used without the layer model.
#pragma once

#include <cstdint>

struct TextureD3D;

inline constexpr int32_t PARTICLE_SHAPE_COUNT = 14;
inline constexpr float PARTICLE_NO_DEPTH = -1e9f;

// Every particle in the system's draw order (ignores automatic draw).
void ParticleSystem_Draw(int32_t system);
// ParticleSystem_Draw when the system exists and draws automatically (layer elements of kind 6).
void ParticleSystem_DrawElement(int32_t system);
// Particles first, first + step, ... up to end (exclusive).
void ParticleSystem_DrawRange(int32_t system, int32_t first, int32_t end, int32_t step);
float ParticleSystem_GetMaxDepth();
float ParticleSystem_GetNextDepth(float depth);
void ParticleSystem_DrawAtDepth(float depth);
// Device textures from the built-in images 1..14 (shape n from image n + 1).
void Particle_CreateTextures();
// The embedded texture-page entries named after the shapes, where the game data has them.
void Particle_CreateShapeSprites();
// Forgets those entries (they are the game data's, freed with it).
void Particle_ForgetShapeSprites();
void Particle_FreeTextures();
// Whether the shape has an image of each kind (for tests and tools).
bool Particle_HasShapeTexture(int32_t shape);
bool Particle_HasShapeSprite(int32_t shape);
// The shape's built-in texture, or null.
TextureD3D* Particle_ShapeTexture(int32_t shape);
