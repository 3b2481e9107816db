// The playback builtins and the sound properties: voices started, stopped,
// paused and asked about, and the gain, pitch, length, track position and
// listener mask of sounds and voices.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Sound_Groups.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Properties.h"
#include "Files/Sound/Audio_Voice.h"

namespace {
// Passes script calls for starting, stopping, pausing and querying sound on to the audio system,
// converting the arguments on the way in and the answer on the way out. The play builtins return a
// number from the audio system, and the later calls take an id that goes through unchecked, so
// deciding what it refers to is left to the function called. No state is kept here. Nearly all
// rows run behind Audio_Guarded, so with audio disabled they leave their result alone; two rows
// are exempt and still answer.
QZ_BUILTIN(F_audio_play_sound) {
  const int32_t sound = Arg_GetInt32(args, 0);
  const double priority = Arg_GetReal(args, 1);
  const int32_t loop = Arg_GetInt32(args, 2);
  RValue_SetReal(&result, Audio_PlaySound(sound, priority, loop));
}

// Here loop is argument 7 and priority argument 8, the reverse of audio_play_sound, where priority
// comes before loop.
QZ_BUILTIN(F_audio_play_sound_at) {
  const int32_t sound = Arg_GetInt32(args, 0);
  // One run covers arguments 1 to 6, so place[0] is argument 1 and place[5] is argument 6. They
  // are read as doubles and narrowed to floats in the call.
  const auto place = Arg_GetRun<6>(args, 1, Arg_GetReal);
  const int32_t loop = Arg_GetInt32(args, 7);
  const double priority = Arg_GetReal(args, 8);
  RValue_SetReal(&result, Audio_PlaySoundAt(sound, float(place[0]), float(place[1]), float(place[2]), float(place[3]),
                                            float(place[4]), float(place[5]), loop, priority));
}

// The emitter comes before the sound, unlike the other two play builtins, which start with the
// sound. Swapping the two would still compile, since both are int32_t.
QZ_BUILTIN(F_audio_play_sound_on) {
  const int32_t emitter = Arg_GetInt32(args, 0);
  const int32_t sound = Arg_GetInt32(args, 1);
  const int32_t loop = Arg_GetInt32(args, 2);
  // Priority stays a double all the way, while loop is passed as an integer and not reduced to a
  // yes or no.
  const double priority = Arg_GetReal(args, 3);
  RValue_SetReal(&result, Audio_PlaySoundOn(emitter, sound, loop, priority));
}

QZ_BUILTIN(F_audio_stop_sound) { Audio_StopSound(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_audio_pause_sound) { Audio_PauseSound(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_audio_resume_sound) { Audio_ResumeSound(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_audio_pause_all) { Audio_PauseAll(); }
QZ_BUILTIN(F_audio_resume_all) { Audio_ResumeAll(); }
QZ_BUILTIN(F_audio_stop_all) { Audio_StopAll(false); }
// The bool goes through Audio_Flag, so scripts receive exactly 1 or 0.
QZ_BUILTIN(F_audio_is_playing) { RValue_SetReal(&result, Audio_Flag(Audio_IsPlaying(Arg_GetInt32(args, 0)))); }
QZ_BUILTIN(F_audio_is_paused) { RValue_SetReal(&result, Audio_Flag(Audio_IsPaused(Arg_GetInt32(args, 0)))); }
QZ_BUILTIN(F_audio_exists) { RValue_SetReal(&result, Audio_Flag(Audio_SoundExists(Arg_GetInt32(args, 0)))); }
// Asks the same question as audio_exists, but its row has no guard, so it also answers under
// -noaudio, where audio_exists leaves result untouched.
QZ_BUILTIN(F_audio_sound_is_playable) { RValue_SetReal(&result, Audio_Flag(Audio_SoundExists(Arg_GetInt32(args, 0)))); }
QZ_BUILTIN(F_audio_get_type) { RValue_SetReal(&result, Audio_GetType(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_get_name) { RValue_SetString(&result, Audio_GetName(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_audio_sound_gain) {
  const int32_t id = Arg_GetInt32(args, 0);
  // The id and the gain are read into locals so that the three arguments are converted in order;
  // the last is read inside the call, after both.
  const float gain = Arg_GetFloat32(args, 1);
  Audio_SetSoundGain(id, gain, Arg_GetInt32(args, 2));
}

QZ_BUILTIN(F_audio_sound_pitch) {
  const int32_t id = Arg_GetInt32(args, 0);
  Audio_SetSoundPitch(id, Arg_GetFloat32(args, 1));
}

QZ_BUILTIN(F_audio_sound_get_gain) { RValue_SetReal(&result, Audio_GetSoundGain(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_sound_get_pitch) { RValue_SetReal(&result, Audio_GetSoundPitch(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_sound_length) { RValue_SetReal(&result, Audio_GetSoundLength(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_audio_sound_set_track_position) {
  const int32_t id = Arg_GetInt32(args, 0);
  // The position is a float, so a long track's position is held to about seven significant digits.
  Audio_SetTrackPosition(id, Arg_GetFloat32(args, 1));
}

QZ_BUILTIN(F_audio_sound_get_track_position) { RValue_SetReal(&result, Audio_GetTrackPos(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_audio_sound_get_listener_mask) {
  RValue_SetReal(&result, Audio_GetSoundListenerMask(Arg_GetInt32(args, 0)));
}

QZ_BUILTIN(F_audio_sound_set_listener_mask) {
  // As with the other two-argument setters, the first argument is read before the call so that the
  // conversions happen in order.
  const int32_t voice = Arg_GetInt32(args, 0);
  Audio_SetSoundListenerMask(voice, Arg_GetInt32(args, 1));
}

QZ_BUILTIN(F_audio_channel_num) { Audio_SetChannelCount(Arg_GetInt32(args, 0)); }
// Reports the real state of the audio system, unlike audio_system_is_available below, which is a
// constant 1. Under -noaudio the guard stops this one before it writes a result, while the other
// still answers 1.
QZ_BUILTIN(F_audio_system) { RValue_SetReal(&result, Audio_Flag(Audio_IsAvailable())); }
QZ_BUILTIN(F_audio_system_is_available) { RValue_SetReal(&result, 1.0); }
QZ_BUILTIN(F_audio_falloff_set_model) { Audio_SetFalloffModel(Arg_GetInt32(args, 0)); }

// The counts follow the highest argument read: audio_play_sound_at uses 0 to 8 and so takes 9. A
// new builtin belongs inside Audio_Guarded unless it has to answer with audio disabled, as
// audio_sound_is_playable and audio_system_is_available do.
const CBuiltinDef kPlayback[] = {
    {"audio_play_sound", Audio_Guarded<F_audio_play_sound>, 3},
    {"audio_play_sound_at", Audio_Guarded<F_audio_play_sound_at>, 9},
    {"audio_play_sound_on", Audio_Guarded<F_audio_play_sound_on>, 4},
    {"audio_stop_sound", Audio_Guarded<F_audio_stop_sound>, 1},
    {"audio_pause_sound", Audio_Guarded<F_audio_pause_sound>, 1},
    {"audio_resume_sound", Audio_Guarded<F_audio_resume_sound>, 1},
    {"audio_pause_all", Audio_Guarded<F_audio_pause_all>, 0},
    {"audio_resume_all", Audio_Guarded<F_audio_resume_all>, 0},
    {"audio_stop_all", Audio_Guarded<F_audio_stop_all>, 0},
    {"audio_is_playing", Audio_Guarded<F_audio_is_playing>, 1},
    {"audio_is_paused", Audio_Guarded<F_audio_is_paused>, 1},
    {"audio_exists", Audio_Guarded<F_audio_exists>, 1},
    {"audio_sound_is_playable", F_audio_sound_is_playable, 1},
    {"audio_get_type", Audio_Guarded<F_audio_get_type>, 1},
    {"audio_get_name", Audio_Guarded<F_audio_get_name>, 1},
    {"audio_sound_gain", Audio_Guarded<F_audio_sound_gain>, 3},
    {"audio_sound_pitch", Audio_Guarded<F_audio_sound_pitch>, 2},
    {"audio_sound_get_gain", Audio_Guarded<F_audio_sound_get_gain>, 1},
    {"audio_sound_get_pitch", Audio_Guarded<F_audio_sound_get_pitch>, 1},
    {"audio_sound_length", Audio_Guarded<F_audio_sound_length>, 1},
    {"audio_sound_set_track_position", Audio_Guarded<F_audio_sound_set_track_position>, 2},
    {"audio_sound_get_track_position", Audio_Guarded<F_audio_sound_get_track_position>, 1},
    {"audio_sound_get_listener_mask", Audio_Guarded<F_audio_sound_get_listener_mask>, 1},
    {"audio_sound_set_listener_mask", Audio_Guarded<F_audio_sound_set_listener_mask>, 2},
    {"audio_channel_num", Audio_Guarded<F_audio_channel_num>, 1},
    {"audio_system", Audio_Guarded<F_audio_system>, 0},
    {"audio_system_is_available", F_audio_system_is_available, 0},
    {"audio_falloff_set_model", Audio_Guarded<F_audio_falloff_set_model>, 1},
};
}  // namespace

CBuiltinGroup AudioBuiltins_Playback() { return Function_MakeGroup(kPlayback); }
