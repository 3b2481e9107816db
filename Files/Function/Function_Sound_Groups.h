// The groups of rows of the audio family's files (Function_Sound_*.cpp),
// which InitAudioFunctions joins in registration order, and the guard every
// audio builtin but four runs behind.
#pragma once

#include "Files/Function/Table/Function_Table.h"
#include "Files/Sound/Audio_Main.h"

CBuiltinGroup AudioBuiltins_Playback();  // playback and sound properties
CBuiltinGroup AudioBuiltins_Emitters();  // emitters, the listener and master gain
CBuiltinGroup AudioBuiltins_Sources();   // groups, buffer sounds, queues, streams, recording, sync groups

// A yes or no as the real scripts get.
inline double Audio_Flag(bool on) { return on ? 1.0 : 0.0; }

// Under -noaudio the builtin returns at once, its result as the caller left it.
template <BuiltinFunction F>
QZ_BUILTIN(Audio_Guarded) {
  if (Audio_IsDisabled()) return;
  F(result, self, other, argc, args);
}
