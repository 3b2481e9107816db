// The particle and effect builtins: thin bodies over the particle module.
// Arguments are read in argument order, so the first wrong one is reported.
#include "Files/Particle/Function_Particle.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Simulate.h"
#include "Files/Room/Room_Layer.h"

namespace {
int32_t I(const RValue* args, int i) { return Arg_GetInt32(args, i); }
float F(const RValue* args, int i) { return static_cast<float>(Arg_GetReal(args, i)); }
bool B(const RValue* args, int i) { return Arg_GetBool(args, i); }
void Real(RValue& result, double v) { RValue_SetReal(&result, v); }

// --- types ---
QZ_BUILTIN(F_part_type_create) { Real(result, ParticleType_Create()); }
QZ_BUILTIN(F_part_type_destroy) { ParticleType_Destroy(I(args, 0)); }
QZ_BUILTIN(F_part_type_exists) { Real(result, ParticleType_Exists(I(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_part_type_clear) { ParticleType_Clear(I(args, 0)); }

QZ_BUILTIN(F_part_type_shape) {
  // The type goes into a local first because C++ does not fix the order in which call arguments
  // are evaluated. With two reads inside one call, the later argument could be read, and reported,
  // before the earlier one. A single read may stay in the call, as it then runs after the local is
  // set.
  int32_t t = I(args, 0);
  ParticleType_SetShape(t, I(args, 1));
}

QZ_BUILTIN(F_part_type_sprite) {
  int32_t t = I(args, 0);
  int32_t sprite = I(args, 1);
  bool animate = B(args, 2);
  bool stretch = B(args, 3);
  bool random = B(args, 4);
  ParticleType_SetSprite(t, sprite, animate, stretch, random);
}

// (type, four reals) bodies.
template <void (*Set)(int32_t, float, float, float, float)>
QZ_BUILTIN(F_type_four) {
  int32_t t = I(args, 0);
  // The run starts at index 1, just after the type, and covers arguments 1 to 4; with the type
  // that makes the five arguments the table gives these names.
  auto v = Arg_GetRun<4>(args, 1, F);
  Set(t, v[0], v[1], v[2], v[3]);
}

QZ_BUILTIN(F_part_type_scale) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<2>(args, 1, F);
  ParticleType_SetScale(t, v[0], v[1]);
}

// (type, two integers) bodies.
template <void (*Set)(int32_t, int32_t, int32_t)>
QZ_BUILTIN(F_type_two_ints) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<2>(args, 1, I);
  Set(t, v[0], v[1]);
}

QZ_BUILTIN(F_part_type_orientation) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<4>(args, 1, F);
  // The flag sits after the run, at index 5, and is read last to keep the argument order.
  bool relative = B(args, 5);
  ParticleType_SetOrientation(t, v[0], v[1], v[2], v[3], relative);
}

QZ_BUILTIN(F_part_type_gravity) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<2>(args, 1, F);
  ParticleType_SetGravity(t, v[0], v[1]);
}

QZ_BUILTIN(F_part_type_colour1) {
  int32_t t = I(args, 0);
  ParticleType_SetColour1(t, I(args, 1));
}

QZ_BUILTIN(F_part_type_colour3) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<3>(args, 1, I);
  ParticleType_SetColour3(t, v[0], v[1], v[2]);
}

// (type, six integers) bodies.
template <void (*Set)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
QZ_BUILTIN(F_type_six_ints) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<6>(args, 1, I);
  Set(t, v[0], v[1], v[2], v[3], v[4], v[5]);
}

QZ_BUILTIN(F_part_type_alpha1) {
  int32_t t = I(args, 0);
  ParticleType_SetAlpha1(t, F(args, 1));
}

QZ_BUILTIN(F_part_type_alpha2) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<2>(args, 1, F);
  ParticleType_SetAlpha2(t, v[0], v[1]);
}

QZ_BUILTIN(F_part_type_alpha3) {
  int32_t t = I(args, 0);
  auto v = Arg_GetRun<3>(args, 1, F);
  ParticleType_SetAlpha3(t, v[0], v[1], v[2]);
}

QZ_BUILTIN(F_part_type_blend) {
  int32_t t = I(args, 0);
  ParticleType_SetBlend(t, B(args, 1));
}

// --- systems ---
QZ_BUILTIN(F_part_system_create) { Real(result, ParticleSystem_Create(-1, true)); }
QZ_BUILTIN(F_part_system_destroy) { ParticleSystem_Destroy(I(args, 0)); }
QZ_BUILTIN(F_part_system_exists) { Real(result, ParticleSystem_Exists(I(args, 0)) ? 1 : 0); }
// Clearing a system goes through ParticleSystem_Reset; removing just its particles is a separate
// builtin, part_particles_clear.
QZ_BUILTIN(F_part_system_clear) { ParticleSystem_Reset(I(args, 0), true); }

// (system, bool) bodies.
template <void (*Set)(int32_t, bool)>
QZ_BUILTIN(F_system_flag) {
  int32_t s = I(args, 0);
  Set(s, B(args, 1));
}

QZ_BUILTIN(F_part_system_depth) {
  int32_t s = I(args, 0);
  ParticleSystem_SetDepth(s, F(args, 1));
}

QZ_BUILTIN(F_part_system_position) {
  int32_t s = I(args, 0);
  auto v = Arg_GetRun<2>(args, 1, F);
  ParticleSystem_SetPosition(s, v[0], v[1]);
}

QZ_BUILTIN(F_part_system_update) { ParticleSystem_Update(I(args, 0)); }
QZ_BUILTIN(F_part_system_drawit) { ParticleSystem_Draw(I(args, 0)); }

QZ_BUILTIN(F_part_system_create_layer) {
  // The argument count is tested before args[0] is touched, so a call without arguments takes the
  // same path as an unknown layer and answers -1. The layer may be given by name or by id.
  CRoomLayer* layer = argc >= 1 ? Layer_FindByNameOrId(Layer_GetTargetRoom(), &args[0]) : nullptr;
  if (!layer) {
    Real(result, -1);
    return;
  }
  // Without a second argument the system is not persistent, unlike part_system_create, which
  // passes true and, having no layer, -1 in the layer's place.
  bool persistent = Arg_OptBool(argc, args, 1, false);
  Real(result, ParticleSystem_Create(layer->id, persistent));
}

QZ_BUILTIN(F_part_system_get_layer) { Real(result, ParticleSystem_GetLayer(I(args, 0))); }

QZ_BUILTIN(F_part_system_layer) {
  // The answer is set before anything can return and no later line changes it, so scripts get -1
  // whether or not the layer was found.
  Real(result, -1);
  if (argc < 2) return;
  // The system id is read before the layer is looked up, keeping the argument order. An unknown
  // layer leaves the system where it is.
  int32_t s = I(args, 0);
  if (CRoomLayer* layer = Layer_FindByNameOrId(Layer_GetTargetRoom(), &args[1])) ParticleSystem_SetLayer(s, layer->id);
}

QZ_BUILTIN(F_part_particles_create) {
  int32_t s = I(args, 0);
  auto xy = Arg_GetRun<2>(args, 1, F);
  int32_t type = I(args, 3);
  int32_t number = I(args, 4);
  ParticleSystem_CreateParticles(s, xy[0], xy[1], type, number);
}

QZ_BUILTIN(F_part_particles_create_colour) {
  int32_t s = I(args, 0);
  auto xy = Arg_GetRun<2>(args, 1, F);
  // Arguments 3 to 5 are type, colour and number, in that order. All three are read as signed
  // integers, and the cast afterwards keeps the colour's bits: 255 stays 255, while -1 becomes
  // 0xFFFFFFFF.
  auto v = Arg_GetRun<3>(args, 3, I);
  ParticleSystem_CreateParticlesColour(s, xy[0], xy[1], v[0], static_cast<uint32_t>(v[1]), v[2]);
}

QZ_BUILTIN(F_part_particles_clear) { ParticleSystem_ClearParticles(I(args, 0)); }
QZ_BUILTIN(F_part_particles_count) { Real(result, ParticleSystem_CountParticles(I(args, 0))); }

// --- emitters ---
QZ_BUILTIN(F_part_emitter_create) { Real(result, ParticleEmitter_Create(I(args, 0))); }

// (system, emitter) bodies.
template <void (*Op)(int32_t, int32_t)>
QZ_BUILTIN(F_emitter_op) {
  int32_t s = I(args, 0);
  Op(s, I(args, 1));
}

QZ_BUILTIN(F_part_emitter_destroy_all) { ParticleEmitter_DestroyAll(I(args, 0)); }

QZ_BUILTIN(F_part_emitter_exists) {
  int32_t s = I(args, 0);
  Real(result, ParticleEmitter_Exists(s, I(args, 1)) ? 1 : 0);
}

QZ_BUILTIN(F_part_emitter_region) {
  // Three runs laid end to end: ids at 0 and 1, four reals at 2 to 5, two integers at 6 and 7.
  // Together they are the eight arguments of the table entry, so lengthening one run shifts the
  // start of those after it.
  auto ids = Arg_GetRun<2>(args, 0, I);
  auto v = Arg_GetRun<4>(args, 2, F);
  auto sd = Arg_GetRun<2>(args, 6, I);
  ParticleEmitter_SetRegion(ids[0], ids[1], v[0], v[1], v[2], v[3], sd[0], sd[1]);
}

// (system, emitter, type, number) bodies.
template <void (*Op)(int32_t, int32_t, int32_t, int32_t)>
QZ_BUILTIN(F_emitter_four_ints) {
  auto v = Arg_GetRun<4>(args, 0, I);
  Op(v[0], v[1], v[2], v[3]);
}

// --- effects ---
template <bool kBelow>
QZ_BUILTIN(F_effect_create) {
  // kBelow is fixed at compile time: effect_create_below and effect_create_above are the true and
  // false instances of this one body. The arguments are kind, x, y, size and colour, at 0 to 4.
  int32_t kind = I(args, 0);
  auto xy = Arg_GetRun<2>(args, 1, F);
  auto v = Arg_GetRun<2>(args, 3, I);
  Effect_Create(kBelow, kind, xy[0], xy[1], v[0], static_cast<uint32_t>(v[1]));
}

QZ_BUILTIN(F_effect_clear) { Effect_ClearAll(); }

// An entry holds the script name, the body and the argument count, which includes the id in front:
// part_type_size takes a type and four reals, hence 5. The count has to agree with the highest
// index the body reads, plus one. Both spellings, color and colour, point at the same body, so a
// change to one setter serves both. The three layer entries carry BUILTIN_NEWER_DATA; the others
// leave that field at its default.
const CBuiltinDef kParticleBuiltins[] = {
    {"part_type_create", F_part_type_create, 0},
    {"part_type_destroy", F_part_type_destroy, 1},
    {"part_type_exists", F_part_type_exists, 1},
    {"part_type_clear", F_part_type_clear, 1},
    {"part_type_shape", F_part_type_shape, 2},
    {"part_type_sprite", F_part_type_sprite, 5},
    {"part_type_size", F_type_four<ParticleType_SetSize>, 5},
    {"part_type_scale", F_part_type_scale, 3},
    {"part_type_life", F_type_two_ints<ParticleType_SetLife>, 3},
    {"part_type_step", F_type_two_ints<ParticleType_SetStep>, 3},
    {"part_type_death", F_type_two_ints<ParticleType_SetDeath>, 3},
    {"part_type_speed", F_type_four<ParticleType_SetSpeed>, 5},
    {"part_type_direction", F_type_four<ParticleType_SetDirection>, 5},
    {"part_type_orientation", F_part_type_orientation, 6},
    {"part_type_gravity", F_part_type_gravity, 3},
    {"part_type_color_mix", F_type_two_ints<ParticleType_SetColourMix>, 3},
    {"part_type_color_rgb", F_type_six_ints<ParticleType_SetColourRGB>, 7},
    {"part_type_color_hsv", F_type_six_ints<ParticleType_SetColourHSV>, 7},
    {"part_type_color1", F_part_type_colour1, 2},
    {"part_type_color2", F_type_two_ints<ParticleType_SetColour2>, 3},
    {"part_type_color3", F_part_type_colour3, 4},
    {"part_type_colour_mix", F_type_two_ints<ParticleType_SetColourMix>, 3},
    {"part_type_colour_rgb", F_type_six_ints<ParticleType_SetColourRGB>, 7},
    {"part_type_colour_hsv", F_type_six_ints<ParticleType_SetColourHSV>, 7},
    {"part_type_colour1", F_part_type_colour1, 2},
    {"part_type_colour2", F_type_two_ints<ParticleType_SetColour2>, 3},
    {"part_type_colour3", F_part_type_colour3, 4},
    {"part_type_alpha1", F_part_type_alpha1, 2},
    {"part_type_alpha2", F_part_type_alpha2, 3},
    {"part_type_alpha3", F_part_type_alpha3, 4},
    {"part_type_blend", F_part_type_blend, 2},
    {"part_system_create", F_part_system_create, 0},
    {"part_system_destroy", F_part_system_destroy, 1},
    {"part_system_exists", F_part_system_exists, 1},
    {"part_system_clear", F_part_system_clear, 1},
    {"part_system_draw_order", F_system_flag<ParticleSystem_SetDrawOrder>, 2},
    {"part_system_depth", F_part_system_depth, 2},
    {"part_system_position", F_part_system_position, 3},
    {"part_system_automatic_update", F_system_flag<ParticleSystem_SetAutomaticUpdate>, 2},
    {"part_system_automatic_draw", F_system_flag<ParticleSystem_SetAutomaticDraw>, 2},
    {"part_system_update", F_part_system_update, 1},
    {"part_system_drawit", F_part_system_drawit, 1},
    {"part_system_create_layer", F_part_system_create_layer, 2, BUILTIN_NEWER_DATA},
    {"part_system_get_layer", F_part_system_get_layer, 1, BUILTIN_NEWER_DATA},
    {"part_system_layer", F_part_system_layer, 2, BUILTIN_NEWER_DATA},
    {"part_particles_create", F_part_particles_create, 5},
    {"part_particles_create_color", F_part_particles_create_colour, 6},
    {"part_particles_create_colour", F_part_particles_create_colour, 6},
    {"part_particles_clear", F_part_particles_clear, 1},
    {"part_particles_count", F_part_particles_count, 1},
    {"part_emitter_create", F_part_emitter_create, 1},
    {"part_emitter_destroy", F_emitter_op<ParticleEmitter_Destroy>, 2},
    {"part_emitter_destroy_all", F_part_emitter_destroy_all, 1},
    {"part_emitter_exists", F_part_emitter_exists, 2},
    {"part_emitter_clear", F_emitter_op<ParticleEmitter_Clear>, 2},
    {"part_emitter_region", F_part_emitter_region, 8},
    {"part_emitter_burst", F_emitter_four_ints<ParticleEmitter_Burst>, 4},
    {"part_emitter_stream", F_emitter_four_ints<ParticleEmitter_SetStream>, 4},
    {"effect_create_below", F_effect_create<true>, 5},
    {"effect_create_above", F_effect_create<false>, 5},
    {"effect_clear", F_effect_clear, 0},
};
}  // namespace

// The table is a constant with static storage, so its names and function pointers stay valid for
// the whole run, whatever Function_AddTable keeps of them.
void InitParticleFunctions() { Function_AddTable(kParticleBuiltins); }
