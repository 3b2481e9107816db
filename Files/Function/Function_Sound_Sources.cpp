// The builtins of what scripts load or make as sound sources: audio groups,
// buffer sounds, play queues, streams, recorders and sync groups.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Sound_Groups.h"
#include "Files/Sound/Audio_Buffer.h"
#include "Files/Sound/Audio_Debug.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Recording.h"

namespace {
// The bodies in this file index args without looking at argc, apart from F_audio_free_play_queue,
// so the count in a kSources row must cover the highest index its body reads. Audio_Flag stands
// between a yes-or-no answer and RValue_SetReal, as these builtins report such answers to scripts
// as numbers.
QZ_BUILTIN(F_audio_group_load) { RValue_SetReal(&result, Audio_Flag(AudioGroup_LoadAsync(Arg_GetInt32(args, 0)))); }
QZ_BUILTIN(F_audio_group_unload) { RValue_SetReal(&result, Audio_Flag(AudioGroup_Unload(Arg_GetInt32(args, 0)))); }
QZ_BUILTIN(F_audio_group_is_loaded) { RValue_SetReal(&result, Audio_Flag(AudioGroup_IsLoaded(Arg_GetInt32(args, 0)))); }
// Progress goes out as the number AudioGroup_GetProgress gives, without Audio_Flag, because it is
// a quantity and not a yes or no.
QZ_BUILTIN(F_audio_group_load_progress) { RValue_SetReal(&result, AudioGroup_GetProgress(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_group_name) { RValue_SetString(&result, AudioGroup_GetName(Arg_GetInt32(args, 0))); }
// Like the other builtins here that have nothing to report, this leaves result untouched, so the
// script sees whatever the caller put there beforehand.
QZ_BUILTIN(F_audio_group_stop_all) { AudioGroup_StopAll(Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_audio_group_set_gain) {
  // C++ leaves the order in which call arguments are evaluated open. With group and gain read into
  // locals first, only one conversion remains inside the call, so arguments 0, 1 and 2 are
  // converted in that order.
  const int32_t group = Arg_GetInt32(args, 0);
  const float gain = Arg_GetFloat32(args, 1);
  AudioGroup_SetGain(group, gain, Arg_GetInt32(args, 2));
}

QZ_BUILTIN(F_audio_create_buffer_sound) {
  // Converts arguments 0 to 5 through Arg_GetInt32 into one run before the sound is created. The
  // positions are passed on unchanged, so v[i] is the script's argument i.
  const auto v = Arg_GetRun<6>(args, 0, Arg_GetInt32);
  RValue_SetReal(&result, Audio_CreateBufferSound(v[0], v[1], v[2], v[3], v[4], v[5]));
}

QZ_BUILTIN(F_audio_free_buffer_sound) { RValue_SetReal(&result, Audio_FreeBufferSound(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_audio_create_play_queue) {
  // Same pattern with three integers: the run is complete before Audio_CreatePlayQueue starts, and
  // its answer goes back to the script as a number.
  const auto v = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  RValue_SetReal(&result, Audio_CreatePlayQueue(v[0], v[1], v[2]));
}

// Registered without arguments: the queue is read only when one was passed.
QZ_BUILTIN(F_audio_free_play_queue) {
  // The last two numbers are the argument index and the fallback: with argc at 0 the call receives
  // queue 0, with one argument it receives that value.
  RValue_SetReal(&result, Audio_FreePlayQueue(Arg_OptInt32(argc, args, 0, 0)));
}

QZ_BUILTIN(F_audio_queue_sound) {
  const auto v = Arg_GetRun<4>(args, 0, Arg_GetInt32);
  RValue_SetReal(&result, Audio_QueueSound(v[0], v[1], v[2], v[3]));
}

// Streams are made from a string but destroyed by number: the value returned here is what a script
// hands to audio_destroy_stream.
QZ_BUILTIN(F_audio_create_stream) { RValue_SetReal(&result, Audio_CreateStream(Arg_GetString(args, 0))); }
QZ_BUILTIN(F_audio_destroy_stream) { RValue_SetReal(&result, Audio_DestroyStream(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_start_recording) { RValue_SetReal(&result, Audio_StartRecording(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_audio_stop_recording) { RValue_SetReal(&result, Audio_StopRecording(Arg_GetInt32(args, 0))); }
// The count comes from refreshing the recorder list, so each call renews the list as well as
// measuring it.
QZ_BUILTIN(F_audio_get_recorder_count) { RValue_SetReal(&result, Audio_RefreshRecorderList()); }
QZ_BUILTIN(F_audio_get_recorder_info) { RValue_SetReal(&result, Audio_GetRecorderInfo(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_audio_create_sync_group) {
  // Any value above zero counts as true: 0.5 and 1 pass true, while 0, -1 and NaN pass false. The
  // argument is read as a real because an integer conversion could lose a fraction such as 0.5.
  RValue_SetReal(&result, Audio_CreateSyncGroup(Arg_GetReal(args, 0) > 0.0));
}

QZ_BUILTIN(F_audio_destroy_sync_group) { Audio_DestroySyncGroup(Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_audio_play_in_sync_group) {
  // The group is read before the second argument is converted, which keeps the conversions in
  // script order.
  const int32_t group = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, Audio_PlayInSyncGroup(group, Arg_GetInt32(args, 1)));
}

QZ_BUILTIN(F_audio_start_sync_group) { Audio_StartSyncGroup(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_audio_pause_sync_group) { Audio_PauseSyncGroup(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_audio_resume_sync_group) { Audio_ResumeSyncGroup(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_audio_stop_sync_group) { Audio_StopSyncGroup(Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_audio_sync_group_get_track_pos) {
  RValue_SetReal(&result, Audio_SyncGroupGetTrackPos(Arg_GetInt32(args, 0)));
}

QZ_BUILTIN(F_audio_sync_group_is_playing) {
  // A yes-or-no answer, so it passes through Audio_Flag, unlike the track position above, which is
  // returned as it is.
  RValue_SetReal(&result, Audio_Flag(Audio_SyncGroupIsPlaying(Arg_GetInt32(args, 0))));
}

QZ_BUILTIN(F_audio_sync_group_debug) { Audio_SyncGroupDebug(Arg_GetInt32(args, 0)); }

// Each row ties a script name to a body and an argument count. Audio_Guarded takes the body as a
// template argument, so a wrapped row still holds an ordinary function and needs no extra field.
// The condition is left out of the rows, which zero-initialises it to BUILTIN_ALWAYS. A new
// builtin needs both its body above and a row here, since scripts reach the body only through its
// name.
const CBuiltinDef kSources[] = {
    {"audio_group_load", Audio_Guarded<F_audio_group_load>, 1},
    {"audio_group_unload", Audio_Guarded<F_audio_group_unload>, 1},
    {"audio_group_is_loaded", Audio_Guarded<F_audio_group_is_loaded>, 1},
    {"audio_group_load_progress", Audio_Guarded<F_audio_group_load_progress>, 1},
    {"audio_group_name", Audio_Guarded<F_audio_group_name>, 1},
    {"audio_group_stop_all", Audio_Guarded<F_audio_group_stop_all>, 1},
    {"audio_group_set_gain", Audio_Guarded<F_audio_group_set_gain>, 3},
    {"audio_create_buffer_sound", Audio_Guarded<F_audio_create_buffer_sound>, 6},
    {"audio_free_buffer_sound", Audio_Guarded<F_audio_free_buffer_sound>, 1},
    {"audio_create_play_queue", Audio_Guarded<F_audio_create_play_queue>, 3},
    {"audio_free_play_queue", Audio_Guarded<F_audio_free_play_queue>, 0},
    {"audio_queue_sound", Audio_Guarded<F_audio_queue_sound>, 4},
    {"audio_create_stream", Audio_Guarded<F_audio_create_stream>, 1},
    {"audio_destroy_stream", Audio_Guarded<F_audio_destroy_stream>, 1},
    {"audio_start_recording", Audio_Guarded<F_audio_start_recording>, 1},
    {"audio_stop_recording", F_audio_stop_recording, 1},
    {"audio_get_recorder_count", Audio_Guarded<F_audio_get_recorder_count>, 0},
    {"audio_get_recorder_info", Audio_Guarded<F_audio_get_recorder_info>, 1},
    {"audio_create_sync_group", Audio_Guarded<F_audio_create_sync_group>, 1},
    {"audio_destroy_sync_group", Audio_Guarded<F_audio_destroy_sync_group>, 1},
    {"audio_play_in_sync_group", Audio_Guarded<F_audio_play_in_sync_group>, 4},
    {"audio_start_sync_group", Audio_Guarded<F_audio_start_sync_group>, 1},
    {"audio_pause_sync_group", Audio_Guarded<F_audio_pause_sync_group>, 1},
    {"audio_resume_sync_group", Audio_Guarded<F_audio_resume_sync_group>, 1},
    {"audio_stop_sync_group", Audio_Guarded<F_audio_stop_sync_group>, 1},
    {"audio_sync_group_get_track_pos", Audio_Guarded<F_audio_sync_group_get_track_pos>, 1},
    {"audio_sync_group_is_playing", Audio_Guarded<F_audio_sync_group_is_playing>, 1},
    {"audio_sync_group_debug", Audio_Guarded<F_audio_sync_group_debug>, 1},
};
}  // namespace

// The one symbol this file exports. kSources has static storage, so the rows stay valid for as
// long as the program uses the group.
CBuiltinGroup AudioBuiltins_Sources() { return Function_MakeGroup(kSources); }
