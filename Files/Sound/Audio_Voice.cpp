// Choosing a voice, the three plays and the common start, stops, pauses and
// the playing queries.
#include "Files/Sound/Audio_Voice.h"

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/Audio_Buffer.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
// Priority of a voice in a soft stop, so low that Audio_GetFreeVoice picks it ahead of voices with
// ordinary priorities.
constexpr float kStolenFirst = -1000000000.0f;

int32_t s_nextVoiceId = AUDIO_FIRST_VOICE_ID + 1;

// Logs the message with the mixer's error code when there is one.
void LogMixerError(const char* format) {
  // Reading the error also clears it, so the calls made before a play keep an older error from
  // being blamed on that play. The format needs exactly one integer field.
  if (const int32_t error = alGetError()) g_DebugConsole->Output(format, error);
}

// The sound of a play, or the log line and null; *result gets the play's answer.
CSound* PlayableSound(int32_t soundId, int32_t missing, int32_t unloaded, int32_t* result) {
  // The caller chooses both failure answers, because the plays differ: Audio_PlaySound returns 0
  // for a missing sound and -1 for an unloaded group, the other two return 0 for both.
  CSound* sound = Audio_GetSound(soundId);
  if (!sound) {
    g_DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
    *result = missing;
    return nullptr;
  }
  if (!AudioGroup_IsLoaded(sound->groupId)) {
    g_DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->groupId);
    *result = unloaded;
    return nullptr;
  }
  return sound;
}

// The fields every play gives its voice.
void TakeVoice(CAudioVoice* voice, int32_t soundId, bool loop, float priority) {
  // Leaves active and isOgg alone; Audio_StartVoice sets those once the sound has really started.
  voice->id = Audio_TakeVoiceId();
  voice->soundId = soundId;
  voice->gain = 1.0f;
  voice->fadeEnd = 0;
  voice->loop = loop ? 1 : 0;
  voice->priority = priority;
}

// The position of a voice that does not move with anything.
void PlaceAtListener(uint32_t source) {
  // Relative with a zero offset means the source sits on the listener wherever the listener goes.
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
}

// Starts a sound from its mixer buffer; false without one. The start
// position is set once the source plays (playing from the start resets it).
bool StartBuffer(CSound* sound, CAudioVoice* voice) {
  if (sound->alBuffer <= 0) return false;
  const uint32_t source = Audio_VoiceSource(voice);
  alSourcei(source, AL_BUFFER, sound->alBuffer);
  AL_SetBufferName(uint32_t(sound->alBuffer), sound->name);
  LogMixerError("Error setting audio sample buffer %d\n");
  alSourcei(source, AL_LOOPING, voice->loop);
  // The tag carries the voice's listener mask and is set right before alSourcePlay, here as in the
  // resume and queue paths.
  AL_SetPlayTag(uint32_t(voice->listenerMask));
  alSourcePlay(source);
  if (sound->trackStart > 0.0f) {
    alSourcef(source, AL_SEC_OFFSET, sound->trackStart);
    Audio_CheckError("set track position offset failed");
  }
  return true;
}

void PauseVoice(CAudioVoice* voice) {
  // Null must be accepted, since ForVoicesOf passes on whatever Audio_FindVoice returns.
  if (!voice || !voice->active || !Audio_GetSound(voice->soundId)) return;
  if (voice->isOgg) {
    g_OggAudio.PauseChannel(voice->sourceIndex);
  } else if (Audio_VoiceSourceState(voice) == AL_PLAYING) {
    alSourcePause(Audio_VoiceSource(voice));
    if (const int32_t error = alGetError())
      g_DebugConsole->Output("Error pausing sound %d error code %d\n", voice->soundId, error);
  }
}

void ResumeVoice(CAudioVoice* voice) {
  if (!voice || !voice->active || !Audio_GetSound(voice->soundId)) return;
  if (voice->isOgg) {
    g_OggAudio.ResumeChannel(voice->sourceIndex, voice);
  } else if (Audio_VoiceSourceState(voice) == AL_PAUSED) {
    // Reached only for a paused source: alSourcePlay on one that is already playing would restart
    // it from the beginning.
    AL_SetPlayTag(uint32_t(voice->listenerMask));
    alSourcePlay(Audio_VoiceSource(voice));
    if (const int32_t error = alGetError())
      g_DebugConsole->Output("Error resuming sound %d error code %d\n", voice->soundId, error);
  }
}

// op(voice) for the voice of a voice id, or for every voice of a sound id.
template <typename Op>
void ForVoicesOf(int32_t id, Op op) {
  // A voice id that is not found still calls op, with null. In the loop below op never gets null.
  if (Audio_IsVoiceId(id)) {
    op(Audio_FindVoice(id));
    return;
  }
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    if (voice && voice->soundId == id) op(voice);
  }
}

bool IsPlayingOrPaused(int32_t state) { return state == AL_PLAYING || state == AL_PAUSED; }
}  // namespace

// Returns 0 for a null voice, which callers take as no source.
uint32_t Audio_VoiceSource(const CAudioVoice* voice) { return voice ? Audio_GetSourceId(voice->sourceIndex) : 0; }

int32_t Audio_VoiceSourceState(const CAudioVoice* voice) {
  const uint32_t source = Audio_VoiceSource(voice);
  // Stays 0 without a source, which matches none of the mixer's states, so such a voice counts as
  // neither playing, paused nor stopped.
  int32_t state = 0;
  if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

CAudioVoice* Audio_FindVoice(int32_t voiceId) {
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    // A voice in a soft stop is no longer found, so for scripts its id ends at the stop call
    // although the source runs on for a moment.
    if (voice && voice->id == voiceId && voice->active && voice->stopCountdown == 0) return voice;
  }
  return nullptr;
}

CAudioVoice* Audio_FindSoundVoice(int32_t soundId) {
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    // Does not ask for active, unlike Audio_FindVoice, so a queue's voice is found even before it
    // is started.
    if (voice && voice->soundId == soundId && voice->stopCountdown == 0) return voice;
  }
  return nullptr;
}

bool Audio_VoiceIsPlaying(const CAudioVoice* voice) {
  if (!voice || !voice->active) return false;
  const CSound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return false;
  // An active Ogg voice counts as playing without a look at its source. For other sounds the
  // source decides, and paused counts as playing too.
  return sound->IsOgg() || IsPlayingOrPaused(Audio_VoiceSourceState(voice));
}

int32_t Audio_TakeVoiceId() { return s_nextVoiceId++; }

// Tries in order: the queue's own voice, an idle or finished voice, a new voice below the limit,
// and last the voice of lowest priority, which is stopped. Null means that none could be had and
// the play fails.
CAudioVoice* Audio_GetFreeVoice(int32_t soundId, float priority) {
  const CSound* sound = Audio_GetSound(soundId);
  const bool ogg = sound && sound->IsOgg();
  if (Audio_IsQueueId(soundId))
    if (CAudioVoice* playing = Audio_FindSoundVoice(soundId)) return playing;
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    if (!voice) continue;
    if (Audio_IsQueueId(voice->soundId)) {
      // A queue's voice with buffers still queued is kept even when inactive, or another sound
      // would take over its source and the waiting data.
      int32_t queued = 0;
      alGetSourcei(Audio_VoiceSource(voice), AL_BUFFERS_QUEUED, &queued);
      if (queued > 0) continue;
    }
    if (!voice->active) return voice;
    const int32_t state = Audio_VoiceSourceState(voice);
    // The source has run out by itself, so the voice is released here before it is used again. Ogg
    // voices are left out because they are released when their channel ends.
    if (!voice->isOgg && (state == AL_STOPPED || state == AL_INITIAL)) {
      Audio_ReleaseVoice(voice);
      return voice;
    }
  }
  const int32_t count = g_AudioVoices.Length();
  if (count < Audio_GetVoiceLimit()) {
    auto* voice = new CAudioVoice();
    // Voice and source share one index, so a new voice goes at the end: with 12 voices it gets
    // source 12.
    voice->sourceIndex = count;
    voice->listenerMask = Audio_GetListenerMask();
    g_AudioVoices.Insert(count, voice);
    return voice;
  }
  CAudioVoice* lowest = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    // Only a strictly lower priority gives way. With voices at 5, 2 and 8, a new sound at 5 takes
    // the 2, and a new one at 2 gets nothing. An Ogg voice yields only to another Ogg sound, since
    // stopping it does not release it at once.
    if (!voice || (voice->isOgg && !ogg) || !(voice->priority < priority)) continue;
    if (!lowest || voice->priority < lowest->priority) lowest = voice;
  }
  if (lowest) Audio_StopVoice(lowest, true);
  return lowest;
}

int32_t Audio_PlaySound(int32_t soundId, double priority, int32_t loop) {
  if (!Audio_InUse()) return -1;
  int32_t result = 0;
  CSound* sound = PlayableSound(soundId, 0, -1, &result);
  if (!sound) return result;
  CAudioVoice* voice = Audio_GetFreeVoice(soundId, float(priority));
  if (!voice) return -1;
  const uint32_t source = Audio_VoiceSource(voice);
  // Audio_GetFreeVoice returns a queue's current voice, so this test has to come before TakeVoice,
  // which would give the running voice a new id.
  if (Audio_IsQueueId(soundId) && Audio_VoiceSourceState(voice) == AL_PLAYING) return -1;
  LogMixerError("Error before playing sample %d\n");
  TakeVoice(voice, soundId, loop >= 1, float(priority));
  // Taken afresh, because a reused voice still has the mask of its earlier play.
  voice->listenerMask = Audio_GetListenerMask();
  alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
  // The voice's own gain was just set to 1, so this equals the product the next tick computes.
  alSourcef(source, AL_GAIN, sound->gain);
  alSourcef(source, AL_PITCH, sound->pitch);
  PlaceAtListener(source);
  Audio_StartVoice(sound, voice);
  LogMixerError("Error playing simple sound %d\n");
  return voice->id;
}

// Plays at a fixed point of the world. The distance settings and the position are in place before
// the start, so the first samples are already heard from there.
int32_t Audio_PlaySoundAt(int32_t soundId, float x, float y, float z, float reference, float maximum, float factor,
                          int32_t loop, double priority) {
  if (!Audio_InUse()) return -1;
  int32_t result = 0;
  CSound* sound = PlayableSound(soundId, 0, 0, &result);
  if (!sound) return result;
  CAudioVoice* voice = Audio_GetFreeVoice(soundId, float(priority));
  if (!voice) return -1;
  const uint32_t source = Audio_VoiceSource(voice);
  TakeVoice(voice, soundId, loop > 0, float(priority));
  LogMixerError("Error prior to playing sample %d\n");
  // Cleared explicitly, as the source may last have served a play placed at the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  alSourcef(source, AL_GAIN, sound->gain);
  alSourcef(source, AL_PITCH, sound->pitch);
  LogMixerError("Error setting audio sample buffer %d\n");
  alSourcef(source, AL_MAX_DISTANCE, maximum);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffModel());
  LogMixerError("Error playing sample %d\n");
  alSourcef(source, AL_REFERENCE_DISTANCE, reference);
  alSourcef(source, AL_ROLLOFF_FACTOR, factor);
  alSource3f(source, AL_POSITION, x, y, z);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  LogMixerError("Error updating audio sample position %d\n");
  Audio_StartVoice(sound, voice);
  return voice->id;
}

int32_t Audio_PlaySoundOn(int32_t emitterIndex, int32_t soundId, int32_t loop, double priority) {
  if (!Audio_InUse()) return -1;
  LogMixerError("Error prior to playing sample 2 %d\n");
  // Indexes outside the table fail without a log line; an inactive emitter is logged.
  if (emitterIndex < 0 || emitterIndex >= g_AudioEmitters.Length()) return -1;
  CAudioEmitter* emitter = g_AudioEmitters.Get(emitterIndex);
  if (!emitter || !emitter->active) {
    g_DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
    return -1;
  }
  int32_t result = 0;
  CSound* sound = PlayableSound(soundId, 0, 0, &result);
  if (!sound) return result;
  CAudioVoice* voice = Audio_GetFreeVoice(soundId, float(priority));
  if (!voice) return -1;
  TakeVoice(voice, soundId, loop > 0, float(priority));
  // Attached before the start, so that Audio_StartVoice can detach the voice again when the start
  // fails.
  emitter->AddVoice(voice);
  LogMixerError("Error prior to playing sample %d\n");
  const uint32_t source = Audio_VoiceSource(voice);
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMax);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffModel());
  // A sound at 0.5 on an emitter at 0.8 starts at 0.4. The tick uses the same factors, so the
  // level does not jump on the next frame.
  alSourcef(source, AL_GAIN, sound->gain * emitter->gain);
  alSourcef(source, AL_PITCH, emitter->pitch * sound->pitch);
  alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffRef);
  alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
  alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
  alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
  Audio_StartVoice(sound, voice);
  LogMixerError("Error playing sample %d\n");
  return voice->id;
}

// Shared last step of the three plays; the voice must already hold its id, loop flag and listener
// mask. Queues are tested first, then Ogg sounds, then sounds with a mixer buffer.
bool Audio_StartVoice(CSound* sound, CAudioVoice* voice) {
  bool started = false;
  if (sound->isQueue) {
    AL_SetPlayTag(uint32_t(voice->listenerMask));
    // A queue's buffers are already on the source, so it only needs to be played.
    alSourcePlay(Audio_VoiceSource(voice));
    started = true;
  } else if (sound->IsOgg()) {
    Ogg_ResolveStreamPath(sound);
    started = g_OggAudio.PlaySound(voice->sourceIndex, sound, voice->loop != 0, sound->trackStart,
                                   uint32_t(voice->listenerMask), -1) != -1;
  } else {
    started = StartBuffer(sound, voice);
  }
  if (started) {
    // Set only after a successful start. A voice that failed to start stays inactive, so the next
    // search can hand it out again.
    voice->stopping = 0;
    voice->isOgg = sound->IsOgg() ? 1 : 0;
    voice->active = 1;
  } else if (voice->emitter) {
    voice->emitter->RemoveVoice(voice);
  }
  return started;
}

// An immediate stop ends the sound now. Otherwise the voice is silenced and Audio_Tick stops the
// source later by calling back here with immediate set.
void Audio_StopVoice(CAudioVoice* voice, bool immediate) {
  // An inactive queue voice still goes through, because its source may hold queued buffers that
  // the release has to take back.
  if (!voice || (!voice->active && !Audio_IsQueueId(voice->soundId))) return;
  const uint32_t source = Audio_VoiceSource(voice);
  if (immediate) {
    voice->stopping = 1;
    if (voice->isOgg) {
      g_OggAudio.StopChannel(voice->sourceIndex);  // released when its channel ends
      return;
    }
    alSourceStop(source);
    if (const int32_t error = alGetError())
      g_DebugConsole->Output("Error stopping sound %d error code %d\n", voice->soundId, error);
    Audio_ReleaseVoice(voice);
    return;
  }
  // A repeated soft stop must not restart the countdown. It begins at 1, the next tick makes it 2,
  // and the one after makes it 3 and stops the source.
  if (voice->stopCountdown != 0) return;
  voice->stopCountdown = 1;
  voice->gain = 0.0f;
  // The silenced voice is the first to go if a new sound needs one before the countdown ends.
  voice->priority = kStolenFirst;
  alSourcef(source, AL_GAIN, 0.0f);
}

// Makes the voice idle but leaves it in the table, so loops over the voices can release while they
// walk.
void Audio_ReleaseVoice(CAudioVoice* voice) {
  if (!voice) return;
  voice->active = 0;
  voice->stopCountdown = 0;
  voice->stopping = 0;
  if (voice->emitter) voice->emitter->RemoveVoice(voice);
  voice->emitter = nullptr;
  // Has to come before the buffer is cleared, because setting buffer 0 drops the source's whole
  // queue.
  Audio_ReapQueueBuffers(voice, voice->soundId, true);
  alSourcei(Audio_VoiceSource(voice), AL_BUFFER, 0);
}

// Stops softly. A voice id stops that one voice, a sound id stops all its voices.
void Audio_StopSound(int32_t id) {
  if (!Audio_InUse()) return;
  if (Audio_IsVoiceId(id)) {
    Audio_StopVoice(Audio_FindVoice(id), false);
    return;
  }
  // Voice ids were handled above, so this lambda never gets null. Voices already stopping are
  // passed over, such as an Ogg voice that waits for its channel to end.
  ForVoicesOf(id, [](CAudioVoice* voice) {
    if (!voice->stopping) Audio_StopVoice(voice, false);
  });
}

void Audio_StopAll(bool immediate) {
  if (!Audio_InUse()) return;
  // Empty table entries need no test here, since Audio_StopVoice returns on null.
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) Audio_StopVoice(g_AudioVoices.Get(i), immediate);
}

void Audio_PauseSound(int32_t id) {
  if (Audio_InUse()) ForVoicesOf(id, PauseVoice);
}

void Audio_ResumeSound(int32_t id) {
  if (Audio_InUse()) ForVoicesOf(id, ResumeVoice);
}

void Audio_PauseAll() {
  if (!Audio_InUse()) return;
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) PauseVoice(g_AudioVoices.Get(i));
}

void Audio_ResumeAll() {
  if (!Audio_InUse()) return;
  // For sounds that are not Ogg this resumes whatever is paused, including voices paused one by
  // one through Audio_PauseSound.
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) ResumeVoice(g_AudioVoices.Get(i));
}

bool Audio_IsPlaying(int32_t id) {
  if (!Audio_InUse()) return false;
  // A voice id that is unknown, ended or in a soft stop gives null and so false.
  if (Audio_IsVoiceId(id)) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    const CAudioVoice* voice = g_AudioVoices.Get(i);
    if (voice && voice->soundId == id && voice->stopCountdown == 0 && Audio_VoiceIsPlaying(voice)) return true;
  }
  return false;
}

bool Audio_IsPaused(int32_t id) {
  if (!Audio_InUse()) return false;
  if (Audio_IsVoiceId(id)) {
    const CAudioVoice* voice = Audio_FindVoice(id);
    // Audio_FindVoice returns only active voices, so active is tested just in the loop below.
    return voice && Audio_VoiceSourceState(voice) == AL_PAUSED;
  }
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    const CAudioVoice* voice = g_AudioVoices.Get(i);
    // One paused voice is enough, even while others of the same sound play. Audio_IsPlaying counts
    // paused voices too, so both queries can be true for one id.
    if (voice && voice->active && voice->soundId == id && Audio_VoiceSourceState(voice) == AL_PAUSED) return true;
  }
  return false;
}
