// The audio front end's debug views (the mixer's sources, one sync group's
// streams) that the runner's debug overlay draws (their drawing is
// Audio_DebugDraw.cpp's), the builtins that choose them, and the audio
// system status event posted at start-up.
#pragma once

#include <cstdint>

inline constexpr int32_t AUDIO_EVENT_SYSTEM = 75;

// The overlay's flag word becomes the audio view (16) or nothing.
void Audio_SetDebug(bool on);
// The flag word becomes the stream view (32) of the group, or nothing for -1.
void Audio_SyncGroupDebug(int32_t group);
// Event 75 {"event_type": "audio_system_status", "status": "available"}.
void Audio_PostSystemStatus();
