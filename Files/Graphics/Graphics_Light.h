// The eight lights and the ambient colour, in the two copies drawing needs:
// the shader tables user shaders receive when they become current, and the
// device-state copy the built-in lit shader reads through the lighting
// constant buffer. Both start with every light off, directional and
// black, and keep their values for the whole run; the light builtins
// (Function_GPU_Light) write them.
#pragma once

#include <cstdint>

inline constexpr int LIGHT_COUNT = 8;

struct LightShaderTables {
  float enable[LIGHT_COUNT];         // 1.0 or 0.0
  int32_t type[LIGHT_COUNT];         // 0 directional, 1 point
  float direction[LIGHT_COUNT][4];   // towards the light, w 1; zero for a point light
  float posRange[LIGHT_COUNT][4];    // x, y, z, range; zero for a directional light
  float colour[LIGHT_COUNT][4];      // r, g, b, a in 0..1
  uint32_t ambient;                  // colour word; 0xFFFFFFFF at start
  uint8_t lighting;                  // the lighting switch
};

struct LightDevice {
  float colour[4];
  float position[3];  // direction of a directional light, not negated
  float range;
  int32_t type;
  uint8_t enable;
};

struct LightDeviceCopy {
  float ambient[4];
  LightDevice lights[LIGHT_COUNT];
};

extern LightShaderTables g_LightTables;
extern LightDeviceCopy g_LightDevice;

// Back to the start values (both copies).
void Light_Reset();
void Light_SetDirectional(uint32_t index, float dx, float dy, float dz, uint32_t colour);
void Light_SetPoint(uint32_t index, float x, float y, float z, float range, uint32_t colour);
void Light_SetEnabled(uint32_t index, bool enable);
void Light_SetAmbient(uint32_t colour);
