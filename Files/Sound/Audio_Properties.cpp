/*
 * Reads and changes the playing values of a sound or of one voice, chosen by the kind of id that
 * comes in. A change of gain or pitch is first stored on the sound or voice and then sent to the
 * mixer; one made on a sound goes on to the active voices that play it. Timed fades are only
 * recorded here, as two gains and two times. Track positions of Ogg voices go through the
 * streaming channels, those of other voices straight to the source.
 */
#include "Files/Sound/Audio_Properties.h"

#include <cmath>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
constexpr float kMinPitch = 0.0039f;
constexpr float kMaxPitch = 256.0f;
constexpr int32_t kMaxSources = 1024;  // eight times the count at start-up

bool HasNoStopPending(const CAudioVoice* voice) { return voice->active && voice->stopCountdown == 0; }

// The gain the voice's source gets: voice x sound x emitter.
void PushVoiceGain(const CAudioVoice* voice) {
  // A voice at 0.5, its sound at 0.8 and its emitter at 0.5 give 0.2; a missing sound counts as 1.
  const uint32_t source = Audio_VoiceSource(voice);
  if (source == 0 || !HasNoStopPending(voice)) return;
  const CSound* sound = Audio_GetSound(voice->soundId);
  float gain = voice->gain * (sound ? sound->gain : 1.0f);
  if (voice->emitter) gain *= voice->emitter->gain;
  alSourcef(source, AL_GAIN, gain);
}

// Starts a timed fade of the gain, or sets it at once; true when it was
// set at once and changed.
bool ChangeGain(float* gain, float* fadeFrom, float* fadeTo, int64_t* fadeStart, int64_t* fadeEnd, float target,
                int32_t milliseconds) {
  // The gain itself stays as it is for now, so the false return tells the caller there is nothing
  // to send. Times are in microseconds: a fade of 250 ms ends 250000 after now.
  if (milliseconds != 0) {
    const int64_t now = AL_Now();
    *fadeTo = target;
    *fadeFrom = *gain;
    *fadeStart = now;
    *fadeEnd = now + int64_t(milliseconds) * 1000;
    return false;
  }
  // An equal target still counts as a change while fadeEnd is set, because the recorded fade has
  // to be cancelled.
  if (target == *gain && *fadeEnd == 0) return false;
  *gain = target;
  *fadeEnd = 0;
  return true;
}

template <typename Op>
void ForActiveVoicesOf(int32_t soundId, Op op) {
  for (int32_t i = 0; i < g_AudioVoices.Length(); ++i) {
    CAudioVoice* voice = g_AudioVoices.Get(i);
    if (voice && voice->soundId == soundId && HasNoStopPending(voice)) op(voice);
  }
}

// The sound a voice id or a sound id names.
CSound* SoundOf(int32_t id) {
  if (!Audio_IsVoiceId(id)) return Audio_GetSound(id);
  const CAudioVoice* voice = Audio_FindVoice(id);
  return voice ? Audio_GetSound(voice->soundId) : nullptr;
}

// Seconds an Ogg voice has played: the finished buffers and the source's
// offset, from where its channel started.
double OggTrackPos(const CAudioVoice* voice, CSound* sound) {
  if (voice->stopping) return 0.0;
  if (sound->sampleRate <= 0) g_OggAudio.MeasureSound(sound);
  int32_t samples = 0, processed = 0;
  const uint32_t source = Audio_VoiceSource(voice);
  alGetSourcei(source, AL_SAMPLE_OFFSET, &samples);
  Audio_CheckError("Audio_GetTrackPos");
  const SOggChannel* channel = g_OggAudio.FindChannel(voice->sourceIndex, -1);
  if (!channel || sound->sampleRate <= 0) return 0.0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  // An unknown channel count is taken as mono, which keeps the division below from dividing by
  // zero.
  const int32_t channels = sound->channels > 0 ? sound->channels : 1;
  // A 16 KB buffer of 16-bit stereo holds 4096 frames, so 3 finished buffers and an offset of 1000
  // make 13288 frames, about 0.3 seconds at 44100 Hz.
  const int64_t frames = int64_t(channel->buffersUsed + processed) * (OGG_HALF_BYTES / (2 * channels)) + samples;
  double seconds = double(frames) / double(sound->sampleRate) + channel->seekSeconds;
  const double length = sound->length;
  // With a length of 5 seconds, 12 seconds reads as 2 in a loop and as 5 otherwise.
  if (length > 0.0 && seconds > length) seconds = voice->loop ? std::fmod(seconds, length) : length;
  return seconds;
}
}  // namespace

void Audio_SetSoundGain(int32_t id, float gain, int32_t milliseconds) {
  if (!Audio_InUse()) return;
  // Written as a negated test so that NaN becomes 0 as well as negative gains.
  if (!(gain >= 0.0f)) gain = 0.0f;
  if (Audio_IsVoiceId(id)) {
    Audio_SetVoiceGain(Audio_FindVoice(id), gain, milliseconds);
    return;
  }
  CSound* s = Audio_GetSound(id);
  if (s && ChangeGain(&s->gain, &s->fadeFrom, &s->fadeTo, &s->fadeStart, &s->fadeEnd, gain, milliseconds))
    ForActiveVoicesOf(id, PushVoiceGain);
}

void Audio_SetVoiceGain(CAudioVoice* v, float gain, int32_t milliseconds) {
  if (v && ChangeGain(&v->gain, &v->fadeFrom, &v->fadeTo, &v->fadeStart, &v->fadeEnd, gain, milliseconds))
    PushVoiceGain(v);
}

// Gives the id's own factor, not the product that the source gets.
float Audio_GetSoundGain(int32_t id) {
  if (!Audio_InUse()) return 0.0f;
  if (Audio_IsVoiceId(id)) {
    const CAudioVoice* voice = Audio_FindVoice(id);
    return voice ? voice->gain : 0.0f;
  }
  const CSound* sound = Audio_GetSound(id);
  return sound ? sound->gain : 0.0f;
}

void Audio_SetSoundPitch(int32_t id, float pitch) {
  if (!Audio_InUse()) return;
  pitch = pitch < kMinPitch ? kMinPitch : pitch > kMaxPitch ? kMaxPitch : pitch;
  if (Audio_IsVoiceId(id)) {
    CAudioVoice* voice = Audio_FindVoice(id);
    if (!voice) return;
    voice->pitch = pitch;
    if (const uint32_t source = Audio_VoiceSource(voice)) alSourcef(source, AL_PITCH, pitch);
    return;
  }
  if (CSound* sound = Audio_GetSound(id)) sound->pitch = pitch;
  ForActiveVoicesOf(id, [pitch](CAudioVoice* voice) {
    alSourcef(Audio_VoiceSource(voice), AL_PITCH, voice->emitter ? pitch * voice->emitter->pitch : pitch);
  });
}

float Audio_GetSoundPitch(int32_t id) {
  if (!Audio_InUse()) return 1.0f;
  if (Audio_IsVoiceId(id)) {
    const CAudioVoice* voice = Audio_FindVoice(id);
    return voice ? voice->pitch : 1.0f;
  }
  const CSound* sound = Audio_GetSound(id);
  return sound ? sound->pitch : 1.0f;
}

int32_t Audio_GetSoundListenerMask(int32_t id) {
  // A sound id, or a voice that is not found, reads as mask 1.
  const CAudioVoice* voice = Audio_InUse() && Audio_IsVoiceId(id) ? Audio_FindVoice(id) : nullptr;
  return voice ? voice->listenerMask : 1;
}

void Audio_SetSoundListenerMask(int32_t voiceId, int32_t mask) {
  CAudioVoice* voice = Audio_InUse() && Audio_IsVoiceId(voiceId) ? Audio_FindVoice(voiceId) : nullptr;
  if (!voice) return;
  voice->listenerMask = mask;
  AL_SetSourceListenerMask(Audio_VoiceSource(voice), uint32_t(mask));
}

float Audio_GetSoundLength(int32_t id) {
  CSound* sound = Audio_InUse() ? SoundOf(id) : nullptr;
  if (!sound) return -1.0f;
  // A length found once is kept on the sound, so later calls need not measure again.
  if (sound->length > 0.0f) return sound->length;
  if (sound->IsOgg()) {
    g_OggAudio.MeasureSound(sound);
  } else if (sound->alBuffer > 0) {
    int32_t size = 0, bits = 0, channels = 0, frequency = 0;
    const uint32_t buffer = uint32_t(sound->alBuffer);
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    // Fewer than 8 bits would make bits / 8 zero in the division below. Nothing is stored on
    // failure, so a later call measures again.
    if (alGetError() != 0 || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
    // 176400 bytes of 16-bit stereo are 44100 frames, which is 1 second at 44100 Hz.
    sound->length = float(size / channels / (bits / 8)) / float(frequency);
  }
  return sound->length;
}

double Audio_GetTrackPos(int32_t id) {
  if (!Audio_InUse()) return 0.0;
  const CAudioVoice* voice = nullptr;
  if (Audio_IsVoiceId(id)) {
    voice = Audio_FindVoice(id);
  } else if (Audio_IsQueueId(id)) {
    voice = Audio_FindSoundVoice(id);
  } else {
    // A sound id gives the stored start position, not that of a playing voice.
    const CSound* sound = id >= 0 ? Audio_GetSound(id) : nullptr;
    return sound ? sound->trackStart : 0.0;
  }
  CSound* sound = voice ? Audio_GetSound(voice->soundId) : nullptr;
  if (!sound) return 0.0;
  if (sound->IsOgg()) return OggTrackPos(voice, sound);
  float seconds = 0.0f;
  alGetSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, &seconds);
  return seconds;
}

void Audio_SetTrackPosition(int32_t id, float seconds) {
  if (!(seconds >= 0.0f)) seconds = 0.0f;
  if (Audio_IsQueueId(id)) {
    g_DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (id < 0) return;
  if (!Audio_IsVoiceId(id)) {
    // A start at or past the end is ignored. An unknown sound has length -1, which no position
    // lies below.
    if (seconds < Audio_GetSoundLength(id))
      if (CSound* sound = Audio_GetSound(id)) sound->trackStart = seconds;
    return;
  }
  CAudioVoice* voice = Audio_FindVoice(id);
  if (!voice) return;
  if (voice->isOgg) {
    g_OggAudio.SetChannelPosition(voice->sourceIndex, seconds);
  } else if (Audio_VoiceIsPlaying(voice)) {
    alSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, seconds);
    Audio_CheckError("Set track position failed");
  }
}

void Audio_SetChannelCount(int32_t n) {
  if (!Audio_InUse()) return;
  if (n < 2) n = 2;
  // A script may ask for any count: past this bound the sources, the voices
  // and the streaming channels' decode areas (32 KB each) would exhaust
  // memory, and the count plus its remainder would not fit an integer.
  if (n > kMaxSources) n = kMaxSources;
  // 2 becomes 4 and 7 becomes 10, while multiples of 4 stay. The comparison comes after this step,
  // so asking for the same count again does not stop the sounds.
  n += n % 4;
  if (n == Audio_GetSourceCount()) return;
  g_DebugConsole->Output("Audio setting channel count to %d\n", n);
  // Voices are stopped while their sources still exist; freeing comes next and the new set last.
  Audio_StopAll(true);
  Audio_FreeSources();
  Audio_CreateSources(n);
}
