// The front end's once-per-frame update: groups, the listener, the Ogg
// channels, gain fades, pending stops, emitters, recorders and queues.
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/Audio_Buffer.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Recording.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
constexpr int32_t kStopTick = 3;

void CheckTickError(const char* where) {
  if (const int32_t error = alGetError()) g_DebugConsole->Output("OpenAL error: %d (%s)\n", error, where);
}

void FadeSounds(cARRAY_CLASS<CSound>& table, int64_t now) {
  for (int32_t i = 0; i < table.Length(); ++i) {
    CSound* s = table.Get(i);
    if (s && s->fadeEnd > 0) Audio_AdvanceFade(&s->gain, s->fadeFrom, s->fadeTo, s->fadeStart, &s->fadeEnd, now);
  }
}

// A soft stop counts its ticks and stops the source on the second; any
// other voice advances its fade and gets its gain.
void UpdateVoice(CAudioVoice* voice, int64_t now) {
  if (voice->stopCountdown != 0) {
    ++voice->stopCountdown;
    if (voice->stopCountdown == kStopTick) {
      Audio_StopVoice(voice, true);
    } else if (voice->stopCountdown > kStopTick) {
      voice->stopCountdown = 0;
    }
    return;
  }
  if (voice->fadeEnd > 0)
    Audio_AdvanceFade(&voice->gain, voice->fadeFrom, voice->fadeTo, voice->fadeStart, &voice->fadeEnd, now);
  const uint32_t source = Audio_VoiceSource(voice);
  if (source == 0) return;
  const CSound* sound = Audio_GetSound(voice->soundId);
  float gain = (sound ? sound->gain : 1.0f) * voice->gain;
  if (voice->emitter) gain *= voice->emitter->gain;
  alSourcef(source, AL_GAIN, gain);
}
}  // namespace

bool Audio_AdvanceFade(float* gain, float from, float to, int64_t start, int64_t* end, int64_t now) {
  if (now > *end || *end <= start) {
    *gain = to;
    *end = 0;
    return false;
  }
  const double t = double(now - start) / double(*end - start);
  *gain = float(from + (to - from) * t);
  return true;
}

void Audio_Tick() {
  if (!Audio_InUse()) return;
  const int64_t now = AL_Now();
  // The mixer places late starts against its clock, which is the start
  // time until its first update.
  AL_StoreMixClockOnce(now);
  AL_SetAudioClock(now);
  AudioGroup_Update();
  if (CAudioListener* listener = Audio_GetListener()) Audio_UpdateListener(listener);
  CheckTickError("Audio_Tick Start");
  g_OggAudio.Update(g_AudioVoices);
  FadeSounds(g_AudioSounds, now);
  FadeSounds(g_AudioBufferSounds, now);
  FadeSounds(g_AudioQueues, now);
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    if (voice && voice->active) UpdateVoice(voice, now);
  }
  Audio_UpdateEmitters();
  Audio_UpdateRecorders();
  Audio_UpdateQueues();
  CheckTickError("Audio_Tick End");
}
