// Recording and playing back the input of a run. First form: the
// recorder's states and their refusals, the recording's header (version,
// the random generator's state, frame count, flags, text), its saving as a
// zlib stream in the save area and its loading; the frames of each step are
// written and read once the input module keeps its step tables.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_RECORDING_VERSION = 20817;

void IO_StartRecording(int32_t flags);
void IO_SaveRecording(const char* name);
// Reads the recording from the read location, else the save area, and
// restores the random generator's state it begins with.
void IO_LoadInputPlayback(const char* name);
void IO_StartPlayback();

bool IO_IsRecording();
bool IO_IsPlayingBack();
// The frames the last loaded recording says it holds.
int32_t IO_GetPlaybackFrameCount();
// Idle again, with no recording kept.
void IO_ResetRecorder();
