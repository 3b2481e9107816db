// Sounds that scripts make at run time: buffer sounds (PCM samples copied
// from a script buffer into a block their mixer buffer owns), play queues (a
// voice that plays buffer sounds one after another and returns each played
// buffer to the script as event 74), streams (an Ogg Vorbis file opened by
// name and streamed like a streamed asset), and the script face of the sync
// groups of COggAudio.
#pragma once

#include <cstdint>

struct CAudioVoice;

inline constexpr int32_t AUDIO_EVENT_PLAYBACK = 74;

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t dataType, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
// 1 when the id named a buffer sound (its voices stopped, the script
// buffer's count lowered), else 0.
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels);
// The queue's voice id, or -1.
int32_t Audio_QueueSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queueId);
// Returns the voice's processed buffers: each buffer sound freed and, for a
// queue voice, an event 74 posted.
void Audio_ReapQueueBuffers(CAudioVoice* voice, int32_t queueId, bool shutdown);
// The tick's queue step: every queue's voice returns what it has played.
void Audio_UpdateQueues();

int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

int32_t Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int32_t group);
void Audio_StartSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
double Audio_SyncGroupGetTrackPos(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
// The sound's slot in the group, or -1.
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
