// The emitter, listener and master-gain builtins.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Sound_Groups.h"
#include "Files/Sound/Audio_Emitter.h"

namespace {
// Three reals from argument first on, narrowed to floats.
void ReadVector(const RValue* args, int first, float out[3]) {
  // Reads arguments first to first + 2 as doubles. The caller's argument count must cover that
  // range, as nothing is checked here.
  const auto v = Arg_GetRun<3>(args, first, Arg_GetReal);
  for (int i = 0; i < 3; ++i) out[i] = float(v[size_t(i)]);
}

// Set(index, the three reals after it): the emitter or listener in argument
// 0, or listener 0 with the reals from argument 0 on.
template <void (*Set)(int32_t, float, float, float), bool Indexed = true>
QZ_BUILTIN(F_audio_set_vector) {
  float v[3];
  // With an index the reals are arguments 1 to 3, without one they are 0 to 2. That is why
  // audio_listener_set_position is registered with 4 arguments and audio_listener_position with 3,
  // though both end in Audio_SetListenerPosition.
  ReadVector(args, Indexed ? 1 : 0, v);
  Set(Indexed ? Arg_GetInt32(args, 0) : 0, v[0], v[1], v[2]);
}

// The listener's look-at and up vectors, as F_audio_set_vector reads its one.
template <bool Indexed>
QZ_BUILTIN(F_audio_listener_orientation) {
  float at[3], up[3];
  ReadVector(args, Indexed ? 1 : 0, at);
  // The up vector follows directly after the look-at vector: arguments 4 to 6 after an index and 1
  // to 3, or 3 to 5 after 0 to 2. The rows therefore take 7 and 6 arguments.
  ReadVector(args, Indexed ? 4 : 3, up);
  Audio_SetListenerOrientation(Indexed ? Arg_GetInt32(args, 0) : 0, at[0], at[1], at[2], up[0], up[1], up[2]);
}

// The value returned is what scripts pass back as argument 0 of the other emitter builtins.
QZ_BUILTIN(F_audio_emitter_create) { RValue_SetReal(&result, Audio_EmitterCreate()); }
QZ_BUILTIN(F_audio_emitter_free) { Audio_EmitterFree(Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_audio_emitter_exists) {
  RValue_SetReal(&result, Audio_Flag(Audio_EmitterExists(Arg_GetInt32(args, 0))));
}

QZ_BUILTIN(F_audio_emitter_gain) {
  // Read into a local first because C++ does not fix the order in which a call's arguments are
  // evaluated; this way argument 0 is always converted before argument 1. The pitch, mask and
  // listener gain setters do the same.
  const int32_t emitter = Arg_GetInt32(args, 0);
  // The gain is narrowed to float and passed on without clamping, so any range limit has to come
  // from Audio_EmitterGain.
  Audio_EmitterGain(emitter, float(Arg_GetReal(args, 1)));
}

QZ_BUILTIN(F_audio_emitter_pitch) {
  const int32_t emitter = Arg_GetInt32(args, 0);
  Audio_EmitterPitch(emitter, float(Arg_GetReal(args, 1)));
}

QZ_BUILTIN(F_audio_emitter_get_gain) { RValue_SetReal(&result, Audio_EmitterGetGain(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_emitter_get_pitch) { RValue_SetReal(&result, Audio_EmitterGetPitch(Arg_GetInt32(args, 0))); }

// One coordinate of the emitter's position or velocity.
template <bool Velocity, int Axis>
QZ_BUILTIN(F_audio_emitter_get_component) {
  // Zeroed so that the answer is 0, not an indeterminate value, should the getter leave the array
  // unwritten.
  float v[3] = {};
  // Velocity is fixed at compile time, so each instantiation always takes the same branch. The
  // getter fills the whole vector even though one component is wanted.
  if (Velocity) {
    Audio_EmitterGetVelocity(Arg_GetInt32(args, 0), v);
  } else {
    Audio_EmitterGetPosition(Arg_GetInt32(args, 0), v);
  }
  // Axis picks x, y or z as 0, 1 or 2: audio_emitter_get_vy is the instantiation with true and 1,
  // and so returns v[1] of the velocity. An Axis above 2 would read past the array.
  RValue_SetReal(&result, v[Axis]);
}

QZ_BUILTIN(F_audio_emitter_get_listener_mask) {
  RValue_SetReal(&result, Audio_EmitterGetListenerMask(Arg_GetInt32(args, 0)));
}

QZ_BUILTIN(F_audio_emitter_set_listener_mask) {
  const int32_t emitter = Arg_GetInt32(args, 0);
  // The mask goes through as a 32-bit integer, bits unchanged; a script that wants to alter one
  // bit has to read the mask with the getter and write the whole value back.
  Audio_EmitterSetListenerMask(emitter, Arg_GetInt32(args, 1));
}

QZ_BUILTIN(F_audio_listener_get_data) { RValue_SetReal(&result, Audio_GetListenerData(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_get_listener_count) { RValue_SetReal(&result, Audio_GetListenerCount()); }

// Registered without arguments: the listener is read only when one was passed.
QZ_BUILTIN(F_audio_get_listener_info) {
  // Without an argument, -1 is passed on in place of a listener number. Testing argc matters here,
  // because args[0] does not exist in a call that follows the registered count of 0.
  RValue_SetReal(&result, Audio_GetListenerInfo(Arg_OptInt32(argc, args, 0, -1)));
}

QZ_BUILTIN(F_audio_get_listener_mask) { RValue_SetReal(&result, Audio_GetListenerMask()); }
QZ_BUILTIN(F_audio_set_listener_mask) { Audio_SetListenerMask(Arg_GetInt32(args, 0)); }
// Acts on listener 0, so audio_master_gain(0.5) does the same as audio_set_master_gain(0, 0.5).
QZ_BUILTIN(F_audio_master_gain) { Audio_SetMasterGain(0, float(Arg_GetReal(args, 0))); }

// Here the listener comes first and the gain second, so the gain sits one argument later than in
// audio_master_gain.
QZ_BUILTIN(F_audio_set_master_gain) {
  const int32_t listener = Arg_GetInt32(args, 0);
  Audio_SetMasterGain(listener, float(Arg_GetReal(args, 1)));
}

QZ_BUILTIN(F_audio_get_master_gain) { RValue_SetReal(&result, Audio_GetMasterGain(Arg_GetInt32(args, 0))); }

// Every row goes through Audio_Guarded, so under -noaudio the setters do nothing and the getters
// leave result as it was. For the vector rows the count must agree with the template flag: 4 with
// an index, 3 without. The falloff row reuses the same template because it too takes an emitter
// and three reals.
const CBuiltinDef kEmitters[] = {
    {"audio_emitter_create", Audio_Guarded<F_audio_emitter_create>, 0},
    {"audio_emitter_free", Audio_Guarded<F_audio_emitter_free>, 1},
    {"audio_emitter_exists", Audio_Guarded<F_audio_emitter_exists>, 1},
    {"audio_emitter_position", Audio_Guarded<F_audio_set_vector<Audio_EmitterPosition>>, 4},
    {"audio_emitter_velocity", Audio_Guarded<F_audio_set_vector<Audio_EmitterVelocity>>, 4},
    {"audio_emitter_gain", Audio_Guarded<F_audio_emitter_gain>, 2},
    {"audio_emitter_pitch", Audio_Guarded<F_audio_emitter_pitch>, 2},
    {"audio_emitter_falloff", Audio_Guarded<F_audio_set_vector<Audio_EmitterFalloff>>, 4},
    {"audio_emitter_get_gain", Audio_Guarded<F_audio_emitter_get_gain>, 1},
    {"audio_emitter_get_pitch", Audio_Guarded<F_audio_emitter_get_pitch>, 1},
    {"audio_emitter_get_x", Audio_Guarded<F_audio_emitter_get_component<false, 0>>, 1},
    {"audio_emitter_get_y", Audio_Guarded<F_audio_emitter_get_component<false, 1>>, 1},
    {"audio_emitter_get_z", Audio_Guarded<F_audio_emitter_get_component<false, 2>>, 1},
    {"audio_emitter_get_vx", Audio_Guarded<F_audio_emitter_get_component<true, 0>>, 1},
    {"audio_emitter_get_vy", Audio_Guarded<F_audio_emitter_get_component<true, 1>>, 1},
    {"audio_emitter_get_vz", Audio_Guarded<F_audio_emitter_get_component<true, 2>>, 1},
    {"audio_emitter_get_listener_mask", Audio_Guarded<F_audio_emitter_get_listener_mask>, 1},
    {"audio_emitter_set_listener_mask", Audio_Guarded<F_audio_emitter_set_listener_mask>, 2},
    {"audio_listener_position", Audio_Guarded<F_audio_set_vector<Audio_SetListenerPosition, false>>, 3},
    {"audio_listener_velocity", Audio_Guarded<F_audio_set_vector<Audio_SetListenerVelocity, false>>, 3},
    {"audio_listener_orientation", Audio_Guarded<F_audio_listener_orientation<false>>, 6},
    {"audio_listener_set_position", Audio_Guarded<F_audio_set_vector<Audio_SetListenerPosition>>, 4},
    {"audio_listener_set_velocity", Audio_Guarded<F_audio_set_vector<Audio_SetListenerVelocity>>, 4},
    {"audio_listener_set_orientation", Audio_Guarded<F_audio_listener_orientation<true>>, 7},
    {"audio_listener_get_data", Audio_Guarded<F_audio_listener_get_data>, 1},
    {"audio_get_listener_count", Audio_Guarded<F_audio_get_listener_count>, 0},
    {"audio_get_listener_info", Audio_Guarded<F_audio_get_listener_info>, 0},
    {"audio_get_listener_mask", Audio_Guarded<F_audio_get_listener_mask>, 0},
    {"audio_set_listener_mask", Audio_Guarded<F_audio_set_listener_mask>, 1},
    {"audio_master_gain", Audio_Guarded<F_audio_master_gain>, 1},
    {"audio_set_master_gain", Audio_Guarded<F_audio_set_master_gain>, 2},
    {"audio_get_master_gain", Audio_Guarded<F_audio_get_master_gain>, 1},
};
}  // namespace

CBuiltinGroup AudioBuiltins_Emitters() { return Function_MakeGroup(kEmitters); }
