// Streams opened by file name, and the script face of the sync groups.
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/Sound/Audio_Buffer.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"

namespace {
constexpr int kPathBytes = 2048;

// The full path of a file in the save area, else at the read location.
bool FindStreamFile(const char* name, char* path) {
  // Both steps must succeed for the save area to win; a file found there whose path cannot be
  // resolved still gets its chance at the read location.
  if (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, kPathBytes, name)) return true;
  return File_ExistsAtReadPath(name) && File_ResolveReadPath(path, kPathBytes, name);
}
}  // namespace

// Only finds the file and makes the record; nothing is opened or decoded here. Returns the stream
// id, or -1 when the file is not found.
int32_t Audio_CreateStream(const char* fileName) {
  char path[kPathBytes];
  if (!fileName || !FindStreamFile(fileName, path)) {
    g_DebugConsole->Output("audio_create_stream : could not file file '%s'\n", fileName ? fileName : "");
    return -1;
  }
  // The first empty slot is reused, so a stream id can come back after its stream is freed: slot 2
  // is id 300002 each time.
  int32_t slot = 0;
  while (slot < g_AudioStreams.Length() && g_AudioStreams.Get(slot)) ++slot;
  if (slot == g_AudioStreams.Length()) g_AudioStreams.SetLength(slot + 1);
  auto* stream = new CSound();
  stream->alBuffer = 0;
  stream->channels = 1;
  stream->length = 0.0f;
  // Both flags make IsOgg() true, which sends plays of this stream to the Ogg channels and admits
  // it to sync groups.
  stream->streamed = 1;
  stream->compressed = 1;
  stream->name = String_Duplicate(path);
  stream->streamPath = String_Duplicate(path);
  g_AudioStreams.Set(slot, stream);
  const int32_t id = AUDIO_STREAM_BASE + slot;
  g_DebugConsole->Output("create stream %d\n", id);
  return id;
}

// Freed by COggAudio::Update once no channel plays it.
int32_t Audio_DestroyStream(int32_t id) {
  if (!Audio_IsStreamId(id)) {
    g_DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  CSound* stream = g_AudioStreams.Get(id - AUDIO_STREAM_BASE);
  if (!stream) return -1;
  // Voices are stopped before the mark is set. An Ogg voice ends only when its channel does, so
  // the record has to outlive this call.
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    if (voice && voice->soundId == id) Audio_StopVoice(voice, true);
  }
  stream->destroyed = 1;
  return 1;
}

int32_t Audio_CreateSyncGroup(bool looping) {
  if (!Audio_InUse()) return -1;
  const int32_t slot = g_OggAudio.CreateSyncGroup(looping);
  Audio_CheckError("Audio_CreateSyncGroup");
  return slot;
}

void Audio_DestroySyncGroup(int32_t group) {
  if (Audio_InUse()) g_OggAudio.DestroySyncGroup(group);
}

void Audio_StartSyncGroup(int32_t group) {
  if (Audio_InUse()) g_OggAudio.StartSyncGroup(group);
}

void Audio_PauseSyncGroup(int32_t group) {
  if (Audio_InUse()) g_OggAudio.PauseSyncGroup(group);
}

void Audio_ResumeSyncGroup(int32_t group) {
  if (Audio_InUse()) g_OggAudio.ResumeSyncGroup(group);
}

void Audio_StopSyncGroup(int32_t group) {
  if (Audio_InUse()) g_OggAudio.StopSyncGroup(group);
}

// Gives -1.0 when audio is not in use.
double Audio_SyncGroupGetTrackPos(int32_t group) {
  return Audio_InUse() ? g_OggAudio.GetSyncGroupTrackPos(group) : -1.0;
}

bool Audio_SyncGroupIsPlaying(int32_t group) { return Audio_InUse() && g_OggAudio.IsSyncGroupPlaying(group); }

// Starts an Ogg channel without taking a voice, so the result is the Ogg player's own answer and
// not a voice id. The sound must exist, be Ogg and have its group loaded, tested in that order.
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
  if (!Audio_InUse()) return -1;
  CSound* sound = Audio_GetSound(soundId);
  if (!sound) {
    g_DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->IsOgg()) {
    g_DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!AudioGroup_IsLoaded(sound->groupId)) {
    g_DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->groupId);
    return -1;
  }
  // The path has to be settled before the player gets the sound, as in Audio_StartVoice.
  Ogg_ResolveStreamPath(sound);
  // Passes -1 where a voice's play passes its source index, and a real group where that play
  // passes -1. The sound's own trackStart is not used; the offset is 0.
  return g_OggAudio.PlaySound(-1, sound, false, 0.0f, 1, group);
}
