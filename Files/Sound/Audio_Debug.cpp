/*
 * Chooses what the debug overlay shows for audio and posts the audio status event. Both setters
 * overwrite the whole flag word, so picking one view drops the other and any other flag set there.
 */
#include "Files/Sound/Audio_Debug.h"

#include <cstdint>

#include "Files/Base/Common_TimingBars.h"
#include "Files/DS/DS_Map.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"

void Audio_SetDebug(bool on) { g_DebugOverlayFlags = on ? DEBUG_OVERLAY_AUDIO : 0; }

void Audio_SyncGroupDebug(int32_t group) {
  g_DebugOverlayFlags = group == -1 ? 0 : DEBUG_OVERLAY_STREAMS;
  g_OggAudio.SetDebugSyncGroup(group);
}

void Audio_PostSystemStatus() {
  const DSMapPair pairs[] = {{"event_type", 0.0, "audio_system_status"}, {"status", 0.0, "available"}};
  AsyncEvent_Post(DSMap_CreateFromPairs(2, pairs), AUDIO_EVENT_SYSTEM);
}
