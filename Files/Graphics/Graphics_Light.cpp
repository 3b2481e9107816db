/*
 * Keeps the light values for drawing: each setter writes the device copy and marks the lighting
 * state dirty, while the shader tables get just their start values here. An index of LIGHT_COUNT
 * or more is ignored.
 */
#include "Files/Graphics/Graphics_Light.h"

#include <cstring>

#include "Files/Graphics_API/Device/StateManagerM.h"

LightShaderTables g_LightTables;
LightDeviceCopy g_LightDevice;

namespace {
// Red is the lowest byte and alpha is fixed at 1: 0x0000FF gives 1, 0, 0, 1.
void SetColour(float out[4], uint32_t colour) {
  out[0] = static_cast<float>(colour & 0xFF) / 255.0f;
  out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
  out[3] = 1.0f;
}

// The constructor runs the reset during static initialisation, before main.
struct LightStart {
  LightStart() { Light_Reset(); }
} s_lightStart;
}  // namespace

void Light_Reset() {
  std::memset(&g_LightTables, 0, sizeof(g_LightTables));
  // Must follow the memset, which would wipe it.
  g_LightTables.ambient = 0xFFFFFFFFu;
  std::memset(&g_LightDevice, 0, sizeof(g_LightDevice));
}

void Light_SetDirectional(uint32_t index, float dx, float dy, float dz, uint32_t colour) {
  if (index >= LIGHT_COUNT) return;
  LightDevice& l = g_LightDevice.lights[index];
  // The range keeps its former value, as a directional light does not set it.
  l.type = 0;
  SetColour(l.colour, colour);
  l.position[0] = dx;
  l.position[1] = dy;
  l.position[2] = dz;
  StateManager_MarkDirty(SM_DIRTY_LIGHTING);
}

void Light_SetPoint(uint32_t index, float x, float y, float z, float range, uint32_t colour) {
  if (index >= LIGHT_COUNT) return;
  LightDevice& l = g_LightDevice.lights[index];
  l.type = 1;
  SetColour(l.colour, colour);
  l.position[0] = x;
  l.position[1] = y;
  l.position[2] = z;
  l.range = range;
  StateManager_MarkDirty(SM_DIRTY_LIGHTING);
}

void Light_SetEnabled(uint32_t index, bool enable) {
  if (index >= LIGHT_COUNT) return;
  g_LightDevice.lights[index].enable = enable ? 1 : 0;
  StateManager_MarkDirty(SM_DIRTY_LIGHTING);
}

void Light_SetAmbient(uint32_t colour) {
  SetColour(g_LightDevice.ambient, colour);
  StateManager_MarkDirty(SM_DIRTY_LIGHTING);
}
