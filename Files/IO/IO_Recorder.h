// The input recorder: a run's input recorded step by step into a buffer
// and saved zlib-compressed in the save area, or loaded and played back in
// place of the step's input. A recording starts with a header (version
// 20817, the random generator's seed, index and 16 state words, a reserved
// 0, the frame count, the flags, the recorder's text) so that random draws
// repeat; each frame holds, per recorded mouse device, its position, last
// button, button, the held, released and pressed flags of buttons 1 to 5
// and both wheel flags (21 values), and with the keyboard its last and
// current key, the three flags of keys 0 to 255 and the forced any-key
// pressed, released and held flags (773 values); every value a 4-byte
// little-endian integer. Recording and playing exclude each other; every
// refusal is a line on the debug console. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int32_t IO_RECORDING_VERSION = 20817;
// What a recording holds: device 0, all ten devices (wins over device 0),
// the keyboard.
inline constexpr int32_t IO_RECORD_MOUSE = 1;
inline constexpr int32_t IO_RECORD_ALL_MICE = 2;
inline constexpr int32_t IO_RECORD_KEYBOARD = 4;

void IO_StartRecording(int32_t flags);
// This step's state as one frame (the step tables after the fold and the
// virtual keys).
void IO_RecordFrame();
// Ends the recording and writes it to the save area.
void IO_SaveRecording(const char* name);
// Reads the recording from the read location, else the save area, and
// restores the random generator's state it begins with. A recording of
// another version, or one that does not inflate to a whole header, loads
// nothing.
void IO_LoadInputPlayback(const char* name);
void IO_StartPlayback();
// The next frame over this step's state; at the end of the recording (a
// frame not all there counts as none) playback stops and the system event
// with "type" "ReplayPlaybackStopped" is posted.
void IO_PlaybackFrame();

bool IO_IsRecording();
bool IO_IsPlayingBack();
// The frames the last loaded recording says it holds.
int32_t IO_GetPlaybackFrameCount();
// Steps recorded or played since the start.
int32_t IO_GetFramesDone();
// Idle again, with no recording kept.
void IO_ResetRecorder();
// A saved recording's bytes inflated through a buffer, as loading reads
// them; false when they do not inflate.
bool IO_InflateRecording(const uint8_t* data, int64_t size, std::vector<uint8_t>* out);
