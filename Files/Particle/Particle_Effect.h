// Ready-made effects: two particle systems the module owns (one drawn above,
// one below the scene) and a fixed set of types it sets up on every call.
#pragma once

#include <cstdint>

enum : int32_t {
  EF_EXPLOSION = 0,
  EF_RING,
  EF_ELLIPSE,
  EF_FIREWORK,
  EF_SMOKE,
  EF_SMOKEUP,
  EF_STAR,
  EF_SPARK,
  EF_FLARE,
  EF_CLOUD,
  EF_RAIN,
  EF_SNOW,
  EF_KIND_COUNT
};

// Makes the two systems when they do not exist and the types once.
void Effect_Init();
// Size: 0 small, 2 large, else medium; a kind outside 0..11 makes nothing.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
// The particles of both effect systems go; the systems stay.
void Effect_ClearAll();
// The time scale of every recipe: 1 at 30 frames a second or less.
float Effect_StepScale();
// The types are to be made again (the type table was freed).
void Effect_ForgetTypes();
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
