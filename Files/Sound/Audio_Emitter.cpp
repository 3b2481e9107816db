/*
 * Keeps the table of sound emitters and the single listener, and passes their state to the mixer.
 * Position and velocity setters only store values; Audio_UpdateEmitters and Audio_UpdateListener
 * send them on, while emitter pitch, falloff and master gain reach the mixer at once. A voice and
 * its emitter refer to each other, and AddVoice and RemoveVoice keep both sides in step. Emitter
 * records are reused by their active flag, so an index outlives the emitter that was freed under
 * it.
 */
#include "Files/Sound/Audio_Emitter.h"

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Map.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

cARRAY_CLASS<CAudioEmitter> g_AudioEmitters;

namespace {
constexpr int32_t kEmitterGrowth = 8;

CAudioListener* s_listener = nullptr;
int32_t s_defaultListenerMask = 1;
int32_t s_falloffModel = 0;

// The script falloff models' mixer distance models.
constexpr int32_t kFalloffMixerModels[] = {0,      AL_INVERSE_DISTANCE, AL_INVERSE_DISTANCE_CLAMPED, AL_LINEAR_DISTANCE,
                                           AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE,
                                           AL_EXPONENT_DISTANCE_CLAMPED};
constexpr int32_t kFalloffModelCount = int32_t(sizeof kFalloffMixerModels / sizeof kFalloffMixerModels[0]);

// A voice of the list that still sounds: active, sound there, source going.
bool StillSounding(const CAudioVoice* voice) {
  if (!voice || !voice->active || !Audio_GetSound(voice->soundId)) return false;
  // For an Ogg voice the source's state is not asked; active and an existing sound are enough.
  if (voice->isOgg) return true;
  const int32_t state = Audio_VoiceSourceState(voice);
  // A paused voice counts too, so that it keeps its emitter and follows it when resumed.
  return state == AL_PLAYING || state == AL_PAUSED;
}

// Logs "Error updating audio emitter %d\n" when the mixer reports an error.
void CheckEmitterError() {
  // Reading the error also clears it, so a later check does not report this one again.
  if (const int32_t error = alGetError()) g_DebugConsole->Output("Error updating audio emitter %d\n", error);
}

// op(voice) for every linked voice that is active with no stop pending.
template <typename Op>
void ForPlayingVoices(CAudioEmitter* emitter, Op op) {
  // The length and the slot are read afresh on every turn, so op may unlink the voice it is given.
  for (int32_t i = 0; i < emitter->voices.Length(); ++i) {
    CAudioVoice* voice = emitter->voices.Get(i);
    if (voice && voice->active && voice->stopCountdown == 0 && voice->sourceIndex >= 0) op(voice);
  }
}

}  // namespace

CAudioEmitter::CAudioEmitter() { listenerMask = s_defaultListenerMask; }
CAudioEmitter::~CAudioEmitter() { ForgetVoices(); }

void CAudioEmitter::ForgetVoices() {
  // The emitter does not own its voices. The slots are emptied first, so the list refers to none
  // of them when it is cut.
  for (int32_t i = 0; i < voices.Length(); ++i) voices.Set(i, nullptr);
  voices.SetLength(0);
}

void CAudioEmitter::AddVoice(CAudioVoice* voice) {
  voice->emitter = this;
  // The mask is copied when the voice is linked; Audio_EmitterSetListenerMask changes only the
  // emitter's own value afterwards.
  voice->listenerMask = listenerMask;
  for (int32_t i = 0; i < voices.Length(); ++i) {
    const CAudioVoice* slot = voices.Get(i);
    // Slots of ended voices are taken over, so the list grows only when every slot holds an active
    // voice.
    if (!slot || !slot->active) {
      voices.Set(i, voice);
      return;
    }
  }
  voices.Insert(voices.Length(), voice);
}

void CAudioEmitter::RemoveVoice(CAudioVoice* voice) {
  for (int32_t i = 0; i < voices.Length(); ++i) {
    if (voices.Get(i) != voice) continue;
    voice->emitter = nullptr;
    // The slot is emptied and not removed, which leaves the other indices alone for a loop that is
    // walking the list. The search goes on, so a voice listed twice is cleared from both slots.
    voices.Set(i, nullptr);
  }
}

// Gives a reused record the starting values, so nothing of the previous emitter shows through. It
// also clears active, which the caller sets afterwards.
void CAudioEmitter::Reset() {
  x = y = z = vx = vy = vz = 0.0f;
  active = 0;
  falloffRef = 100.0f;
  falloffMax = 100000.0f;
  falloffFactor = 1.0f;
  gain = 1.0f;
  pitch = 1.0f;
  listenerMask = s_defaultListenerMask;
  ForgetVoices();
}

CAudioEmitter* Audio_GetEmitter(int32_t index) { return g_AudioEmitters.Get(index); }

int32_t Audio_EmitterCreate() {
  if (!Audio_InUse()) return -1;
  int32_t taken = -1;
  for (int32_t i = 0; i < g_AudioEmitters.Length() && taken < 0; ++i) {
    // Slots added by growth get their record only when the search reaches them. After the first
    // call the table has 8 slots and one record; the second call makes the record in slot 1.
    if (!g_AudioEmitters.Get(i)) g_AudioEmitters.Set(i, new CAudioEmitter());
    if (!g_AudioEmitters.Get(i)->active) taken = i;
  }
  if (taken < 0) {
    taken = g_AudioEmitters.Length();
    // With 8 active emitters the new index is 8 and the table grows to 16.
    g_AudioEmitters.SetLength(taken + kEmitterGrowth);
    g_AudioEmitters.Set(taken, new CAudioEmitter());
  }
  CAudioEmitter* emitter = g_AudioEmitters.Get(taken);
  emitter->Reset();
  emitter->active = 1;
  return taken;
}

void Audio_EmitterFree(int32_t index) {
  CAudioEmitter* emitter = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  if (!emitter) return;
  // Voices are stopped while the emitter is still active. The record stays in the table, and
  // Audio_EmitterCreate may hand out the same index again.
  ForPlayingVoices(emitter, [](CAudioVoice* voice) { Audio_StopSound(voice->id); });
  emitter->active = 0;
}

bool Audio_EmitterExists(int32_t index) {
  const CAudioEmitter* emitter = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  return emitter && emitter->active;
}

void Audio_EmitterPosition(int32_t index, float x, float y, float z) {
  if (CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr) {
    e->x = x;
    e->y = y;
    e->z = z;
  }
}

void Audio_EmitterVelocity(int32_t index, float vx, float vy, float vz) {
  if (CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr) {
    e->vx = vx;
    e->vy = vy;
    e->vz = vz;
  }
}

void Audio_EmitterGain(int32_t index, float gain) {
  CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  // A negative gain is ignored, and so is NaN, since the comparison is false for it. The value is
  // only stored here.
  if (e && gain >= 0.0f) e->gain = gain;
}

void Audio_EmitterPitch(int32_t index, float pitch) {
  CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  // Written as a negation so that NaN is refused along with negative values.
  if (!e || !(pitch >= 0.0f)) return;
  e->pitch = pitch;
  ForPlayingVoices(e, [e](CAudioVoice* voice) {
    if (const CSound* sound = Audio_GetSound(voice->soundId))
      alSourcef(Audio_VoiceSource(voice), AL_PITCH, e->pitch * sound->pitch);
  });
}

void Audio_EmitterFalloff(int32_t index, float reference, float maximum, float factor) {
  CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  if (!e) return;
  e->falloffRef = reference;
  e->falloffMax = maximum;
  e->falloffFactor = factor;
  // The new falloff is sent to the voices already sounding, as the per-tick update sends only
  // position and velocity.
  for (int32_t i = 0; i < e->voices.Length(); ++i) {
    CAudioVoice* voice = e->voices.Get(i);
    if (!StillSounding(voice)) continue;
    const uint32_t source = Audio_VoiceSource(voice);
    alSourcef(source, AL_MAX_DISTANCE, maximum);
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
    CheckEmitterError();
  }
}

float Audio_EmitterGetGain(int32_t index) {
  const CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  return e ? e->gain : 0.0f;
}

float Audio_EmitterGetPitch(int32_t index) {
  const CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  // Without an emitter the answer is 1, the pitch that changes nothing, whereas the missing gain
  // above reads as 0.
  return e ? e->pitch : 1.0f;
}

void Audio_EmitterGetPosition(int32_t index, float out[3]) {
  const CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  out[0] = e ? e->x : 0.0f;
  out[1] = e ? e->y : 0.0f;
  out[2] = e ? e->z : 0.0f;
}

void Audio_EmitterGetVelocity(int32_t index, float out[3]) {
  const CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  out[0] = e ? e->vx : 0.0f;
  out[1] = e ? e->vy : 0.0f;
  out[2] = e ? e->vz : 0.0f;
}

int32_t Audio_EmitterGetListenerMask(int32_t index) {
  const CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr;
  return e ? e->listenerMask : 1;
}

void Audio_EmitterSetListenerMask(int32_t index, int32_t mask) {
  if (CAudioEmitter* e = Audio_InUse() ? Audio_GetEmitter(index) : nullptr) e->listenerMask = mask;
}

int32_t Audio_CountEmitters() {
  int32_t count = 0;
  // Counts records, active or not: after three creations and one free the result is still 3.
  for (int32_t i = 0; i < g_AudioEmitters.Length(); ++i) count += g_AudioEmitters.Get(i) ? 1 : 0;
  return count;
}

// A dropped voice keeps its buffer: it is not released, only let go.
void Audio_UpdateEmitters() {
  for (int32_t e = 0; e < g_AudioEmitters.Length(); ++e) {
    CAudioEmitter* emitter = g_AudioEmitters.Get(e);
    if (!emitter || !emitter->active) continue;
    for (int32_t i = 0; i < emitter->voices.Length(); ++i) {
      CAudioVoice* voice = emitter->voices.Get(i);
      if (!voice) continue;
      // The voice is let go on both sides, and a pending stop is cancelled with it, so no later
      // pass treats it as linked or stopping.
      if (!StillSounding(voice)) {
        voice->active = 0;
        voice->stopCountdown = 0;
        voice->stopping = 0;
        voice->emitter = nullptr;
        emitter->voices.Set(i, nullptr);
        continue;
      }
      const uint32_t source = Audio_VoiceSource(voice);
      alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
      alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
      CheckEmitterError();
    }
  }
}

void Audio_FreeEmitters() {
  g_AudioEmitters.SetLength(0);
  delete s_listener;
  s_listener = nullptr;
  // The mask and falloff model are file-wide state that would otherwise carry over into the next
  // start of audio.
  s_defaultListenerMask = 1;
  s_falloffModel = 0;
}

void Audio_CreateListener() {
  // A second call keeps the existing listener with its settings.
  if (!s_listener) s_listener = new CAudioListener();
}

CAudioListener* Audio_GetListener() { return s_listener; }

void Audio_UpdateListener(CAudioListener* listener) {
  // Listener calls act on the current context, so without one the values stay stored and changed
  // stays set.
  if (!listener || !alcGetCurrentContext()) return;
  alListener3f(AL_POSITION, listener->x, listener->y, listener->z);
  // The error is read after each call, so the log names the setting that failed.
  if (const int32_t error = alGetError()) g_DebugConsole->Output("Error setting listener position %d\n", error);
  alListener3f(AL_VELOCITY, listener->vx, listener->vy, listener->vz);
  if (const int32_t error = alGetError()) g_DebugConsole->Output("Error setting listener velocity %d\n", error);
  alListenerfv(AL_ORIENTATION, listener->orientation);
  if (const int32_t error = alGetError()) g_DebugConsole->Output("Error setting listener orientation %d\n", error);
  // Cleared even when one of the calls above logged an error.
  listener->changed = false;
}

namespace {
// Listener 0's record while audio is in use, else null.
CAudioListener* Listener(int32_t index) { return index == 0 && Audio_InUse() ? s_listener : nullptr; }
}  // namespace

void Audio_SetListenerPosition(int32_t index, float x, float y, float z) {
  if (CAudioListener* l = Listener(index)) {
    l->x = x;
    l->y = y;
    l->z = z;
    l->changed = true;
  }
}

void Audio_SetListenerVelocity(int32_t index, float vx, float vy, float vz) {
  if (CAudioListener* l = Listener(index)) {
    l->vx = vx;
    l->vy = vy;
    l->vz = vz;
    l->changed = true;
  }
}

void Audio_SetListenerOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz) {
  if (CAudioListener* l = Listener(index)) {
    // The first three values are the look direction and the last three the up vector, the order
    // AL_ORIENTATION expects. Audio_GetListenerData reads them back the same way.
    const float values[6] = {ax, ay, az, ux, uy, uz};
    for (int i = 0; i < 6; ++i) l->orientation[i] = values[i];
    l->changed = true;
  }
}

int32_t Audio_GetListenerData(int32_t index) {
  const CAudioListener* l = Listener(index);
  if (!l) return -1;
  const float* o = l->orientation;
  const DSMapPair pairs[] = {{"x", l->x, nullptr},         {"y", l->y, nullptr},         {"z", l->z, nullptr},
                             {"vx", l->vx, nullptr},       {"vy", l->vy, nullptr},       {"vz", l->vz, nullptr},
                             {"lookat_x", o[0], nullptr},  {"lookat_y", o[1], nullptr},  {"lookat_z", o[2], nullptr},
                             {"up_x", o[3], nullptr},      {"up_y", o[4], nullptr},      {"up_z", o[5], nullptr}};
  // The count comes from the array, so an added pair needs no other change here.
  return DSMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
}

int32_t Audio_GetListenerCount() { return 1; }

int32_t Audio_GetListenerInfo(int32_t index) {
  if (index != 0 || !Audio_InUse()) return -1;
  // Only index 0 gets this far, so the mask is 1 << 0 = 1.
  const DSMapPair pairs[] = {{"name", 0.0, "default"}, {"mask", double(1 << index), nullptr}, {"index", 0.0, nullptr}};
  return DSMap_CreateFromPairs(3, pairs);
}

int32_t Audio_GetListenerMask() { return s_defaultListenerMask; }
// Reaches emitters created or reset from now on and queue voices made later; existing emitters
// keep their mask.
void Audio_SetListenerMask(int32_t mask) { s_defaultListenerMask = mask; }

void Audio_SetMasterGain(int32_t index, float gain) {
  CAudioListener* l = Listener(index);
  if (!l) return;
  // A negative gain or NaN becomes silence here, unlike an emitter's gain, which keeps its old
  // value.
  if (!(gain >= 0.0f)) gain = 0.0f;
  l->gain = gain;
  alListenerf(AL_GAIN, gain);
}

float Audio_GetMasterGain(int32_t index) {
  const CAudioListener* l = Listener(index);
  return l ? l->gain : 0.0f;
}

void Audio_SetFalloffModel(int32_t model) {
  // Stored before the range test, so an unknown model is remembered while the mixer keeps its old
  // one. After model 7, with 0 to 6 valid, Audio_GetFalloffModel logs and returns -1.
  s_falloffModel = model;
  if (model >= 0 && model < kFalloffModelCount) {
    alDistanceModel(kFalloffMixerModels[model]);
  } else {
    g_DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
  }
}

int32_t Audio_GetFalloffModel() {
  if (s_falloffModel >= 0 && s_falloffModel < kFalloffModelCount) return kFalloffMixerModels[s_falloffModel];
  g_DebugConsole->Output("Audio falloff is an unknown model\n");
  return -1;
}
