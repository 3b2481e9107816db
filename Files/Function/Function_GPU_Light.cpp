// The light builtins: eight directional or point lights, each switched on
// and off, an ambient colour and the lighting switch. Every definition goes
// into both copies: the shader tables user shaders get when they become
// current, and the device-state copy the built-in lit shader reads.
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_GPU_Groups.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Graphics_Light.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"

namespace {
// Checks a light's index, writes its row in g_LightTables and passes the light on to the device
// state; the getters read g_LightTables alone. The type of a row, 0 for directional and 1 for
// point, decides whether direction or posRange describes the light. Defining a light does not
// switch it on, which is left to draw_light_enable. A new setter has to update both copies, or
// user shaders and the built-in one would light differently.
constexpr const char* kIndexMessage = "Light index out of range - must be between 0 and 7 (inclusive)";
constexpr float kByteScale = 1.0f / 255.0f;


bool LightIndex(const RValue* args, uint32_t* index) {
  *index = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  // The cast to unsigned turns -1 into 4294967295, so this one comparison refuses negative indices
  // too.
  if (*index < LIGHT_COUNT) return true;
  // The message spells out 0 and 7, so it has to change along with LIGHT_COUNT.
  RuntimeError_Show("%s", kIndexMessage);
  return false;
}

// The colour with its alpha forced opaque, each byte scaled to 0..1.
void SetShaderColour(uint32_t index, uint32_t colour) {
  const uint32_t word = colour | 0xFF000000u;
  // The lowest byte becomes component 0: colour 0x0000FF gives the word 0xFF0000FF and the
  // components 1, 0, 0, 1.
  for (int c = 0; c < 4; ++c) g_LightTables.colour[index][c] = static_cast<float>((word >> (8 * c)) & 0xFF) * kByteScale;
}

void SetVector(float out[4], float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

// The direction made unit length; a zero vector stays zero (it has no
// direction to keep).
QZ_BUILTIN(F_draw_light_define_direction) {
  uint32_t index = 0;
  if (!LightIndex(args, &index)) return;
  auto [dx, dy, dz] = Arg_GetRun<3>(args, 1, Arg_GetFloat32);
  const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 4));
  const float sum = dx * dx + dy * dy + dz * dz;
  const float length = static_cast<float>(std::sqrt(static_cast<double>(sum)));
  // Very large components overflow the sum to infinity, and a NaN fails the first test; both end
  // as the zero vector. A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
  if (length > 0.0f && std::isfinite(length)) {
    const float f = 1.0f / length;
    dx *= f;
    dy *= f;
    dz *= f;
  } else {
    dx = dy = dz = 0.0f;
  }
  g_LightTables.type[index] = 0;
  // The shader table holds the direction reversed, (0, -0.6, -0.8, 1) for the example above, while
  // Light_SetDirectional below gets it as given. The tests for zero avoid storing -0.0.
  SetVector(g_LightTables.direction[index], dx == 0.0f ? 0.0f : -dx, dy == 0.0f ? 0.0f : -dy,
            dz == 0.0f ? 0.0f : -dz, 1.0f);
  // The row of the other type is cleared, so a former point light leaves no position or range
  // behind.
  SetVector(g_LightTables.posRange[index], 0, 0, 0, 0);
  SetShaderColour(index, colour);
  Light_SetDirectional(index, dx, dy, dz, colour);
}

QZ_BUILTIN(F_draw_light_define_point) {
  uint32_t index = 0;
  if (!LightIndex(args, &index)) return;
  const auto [x, y, z, range] = Arg_GetRun<4>(args, 1, Arg_GetFloat32);
  const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 5));
  g_LightTables.type[index] = 1;
  // The reverse of the directional case: a direction from an earlier definition is wiped.
  SetVector(g_LightTables.direction[index], 0, 0, 0, 0);
  SetVector(g_LightTables.posRange[index], x, y, z, range);
  SetShaderColour(index, colour);
  Light_SetPoint(index, x, y, z, range, colour);
}

QZ_BUILTIN(F_draw_light_enable) {
  uint32_t index = 0;
  if (!LightIndex(args, &index)) return;
  const bool enable = Arg_GetBool(args, 1);
  // The shader table keeps the switch as a float, 1 or 0; draw_light_get turns it back by
  // comparing with 0.
  g_LightTables.enable[index] = enable ? 1.0f : 0.0f;
  Light_SetEnabled(index, enable);
}

QZ_BUILTIN(F_draw_light_define_ambient) {
  const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  g_LightTables.ambient = colour;
  Light_SetAmbient(colour);
}

QZ_BUILTIN(F_draw_light_get_ambient) { RValue_SetReal(&result, g_LightTables.ambient); }

// The byte a colour component stands for.
double ComponentByte(float component) { return std::trunc(static_cast<double>(component * 255.0f)); }

QZ_BUILTIN(F_draw_light_get) {
  if (argc != 1) {
    RuntimeError_Show("draw_light_get() - wrong number of arguments - should take light index");
    return;
  }
  const uint32_t index = static_cast<uint32_t>(Arg_GetInt32(args, 0));
  if (index >= LIGHT_COUNT) {
    RuntimeError_Show("draw_light_get() - light index out of range");
    return;
  }
  const bool point = g_LightTables.type[index] == 1;
  // A directional light is reported as stored, so its x, y and z come back reversed and at unit
  // length, not as the script passed them.
  const float* v = point ? g_LightTables.posRange[index] : g_LightTables.direction[index];
  const float* c = g_LightTables.colour[index];
  // The bytes are put together again by their place values, in doubles that hold the whole 32-bit
  // word exactly. A light defined with 0x0000FF gives 255 + 255 * 16777216 = 4278190335, as its
  // alpha was forced opaque.
  const double word = ComponentByte(c[0]) + ComponentByte(c[1]) * 256.0 + ComponentByte(c[2]) * 65536.0 +
                      ComponentByte(c[3]) * 16777216.0;
  // The array's order is enabled, type, the four vector values and the colour.
  Graphics_SetResultArray(result, {g_LightTables.enable[index] != 0.0f ? 1.0 : 0.0,
                                   static_cast<double>(g_LightTables.type[index]), v[0], v[1], v[2], v[3], word});
}

QZ_BUILTIN(F_draw_set_lighting) {
  const bool on = Arg_GetBool(args, 0);
  g_LightTables.lighting = on ? 1 : 0;
  // The render state changes with the table's flag, since draw_get_lighting answers from the
  // table.
  GR_State_SetRenderState(GR_RS_LIGHTING, on ? 1 : 0);
}

QZ_BUILTIN(F_draw_get_lighting) { RValue_SetReal(&result, g_LightTables.lighting ? 1 : 0); }

const CBuiltinDef kLights[] = {
    {"draw_light_define_ambient", F_draw_light_define_ambient, 1, BUILTIN_NEWER_DATA},
    {"draw_light_define_direction", F_draw_light_define_direction, 5, BUILTIN_NEWER_DATA},
    {"draw_light_define_point", F_draw_light_define_point, 6, BUILTIN_NEWER_DATA},
    {"draw_light_enable", F_draw_light_enable, 2, BUILTIN_NEWER_DATA},
    {"draw_set_lighting", F_draw_set_lighting, 1, BUILTIN_NEWER_DATA},
    {"draw_light_get_ambient", F_draw_light_get_ambient, 0, BUILTIN_NEWER_DATA},
    {"draw_light_get", F_draw_light_get, 1, BUILTIN_NEWER_DATA},
    {"draw_get_lighting", F_draw_get_lighting, 0, BUILTIN_NEWER_DATA},
};
}  // namespace

CBuiltinGroup GPUBuiltins_Lights() { return Function_MakeGroup(kLights); }
