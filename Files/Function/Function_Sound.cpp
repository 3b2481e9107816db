// The audio family's registration: MCI_command first, then the playback,
// emitter and source rows, the deprecated music builtins, and audio_debug
// last.
#include "Files/Function/Function_Sound.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Sound_Groups.h"
#include "Files/Sound/Audio_Debug.h"

namespace {
// There is no multimedia command interface to hand the text to: the reply
// is empty, as for a command nobody understands.
QZ_BUILTIN(F_MCI_command) { RValue_SetString(&result, ""); }

// Like the three builtins below and audio_music_gain, this reads no arguments and leaves result
// untouched.
QZ_BUILTIN(F_audio_play_music) { g_DebugConsole->Output("audio_play_music :: deprecated function\n"); }
QZ_BUILTIN(F_audio_stop_music) { g_DebugConsole->Output("audio_stop_music :: deprecated function\n"); }
QZ_BUILTIN(F_audio_pause_music) { g_DebugConsole->Output("audio_pause_music :: deprecated function\n"); }
QZ_BUILTIN(F_audio_resume_music) { g_DebugConsole->Output("audio_resume_music :: deprecated function\n"); }
QZ_BUILTIN(F_audio_music_gain) { g_DebugConsole->Output("audio_music_gain :: deprecated function\n"); }

// A query needs an answer, so this one also sets 0: a script that polls it sees no music playing.
QZ_BUILTIN(F_audio_music_is_playing) {
  g_DebugConsole->Output("audio_music_is_playing :: deprecated function\n");
  RValue_SetReal(&result, 0.0);
}

// The comparison is made on the real itself, so 0.5 turns debugging on, while 0 and negative
// values turn it off.
QZ_BUILTIN(F_audio_debug) { Audio_SetDebug(Arg_GetReal(args, 0) > 0.0); }

// Not wrapped in Audio_Guarded, so the empty reply is given under -noaudio too.
const CBuiltinDef kCommand[] = {
    {"MCI_command", F_MCI_command, 1},
};
CBuiltinGroup Command() { return Function_MakeGroup(kCommand); }

// With the guard in place, -noaudio also silences the deprecation lines, and
// audio_music_is_playing then leaves result as the caller set it instead of writing 0.
const CBuiltinDef kMusic[] = {
    {"audio_play_music", Audio_Guarded<F_audio_play_music>, 2},
    {"audio_stop_music", Audio_Guarded<F_audio_stop_music>, 0},
    {"audio_pause_music", Audio_Guarded<F_audio_pause_music>, 0},
    {"audio_resume_music", Audio_Guarded<F_audio_resume_music>, 0},
    {"audio_music_gain", Audio_Guarded<F_audio_music_gain>, 2},
    {"audio_music_is_playing", Audio_Guarded<F_audio_music_is_playing>, 0},
};
CBuiltinGroup Music() { return Function_MakeGroup(kMusic); }

const CBuiltinDef kDebug[] = {
    {"audio_debug", Audio_Guarded<F_audio_debug>, 1},
};
CBuiltinGroup Debug() { return Function_MakeGroup(kDebug); }

// The order here is the order of registration. The entries are functions and not finished groups,
// so the array can be constexpr and does not depend on tables in other source files being
// initialised first.
constexpr BuiltinGroupSource kAudioGroups[] = {Command, AudioBuiltins_Playback, AudioBuiltins_Emitters,
                                          AudioBuiltins_Sources, Music, Debug};
}  // namespace

void InitAudioFunctions() {
  Function_AddGroups(kAudioGroups);
  // Gives the asset lookup its three sound functions: name to sound, sound to name, and the count.
  Asset_SetNameTable(ASSET_SOUND, {Audio_FindSoundByName, Audio_GetSoundName, Audio_GetSoundCount});
}
