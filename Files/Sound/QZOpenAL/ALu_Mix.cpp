// One mixing update and the advance of the sources after it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
// The mixer's scratch buffers: grown when an update needs more, never
// shrunk; touched only under the context's lock.
std::vector<float> s_accumulation;
std::vector<float> s_conversion;
std::atomic<int64_t> s_mixClock{0};

bool IsEligible(const ALsource* s, const ALCdevice_struct* device) {
  return s->state == AL_PLAYING && s->current && (s->listenerMask & device->listenerMask) != 0;
}

void GrowTo(std::vector<float>& buffer, size_t count) {
  if (buffer.size() < count) buffer.resize(count);
}

// Frames of the update before a source that began part-way through it.
int32_t LateStartDelay(const ALsource* s, int32_t n) {
  const int64_t mixClock = s_mixClock;
  if (s->offset != 0 || mixClock <= 0) return 0;
  const int64_t delay = (s->startStamp - mixClock) * s->current->frequency / 1000000;
  return delay > 0 && delay < n ? int32_t(delay) : 0;
}

void MixSource(ALCcontext* context, ALCdevice_struct* device, ALsource* s, int32_t n, int outChannels) {
  const ALbuffer* buffer = s->current;
  const int c = ALFormat_Channels(buffer->format);
  const int b = ALFormat_BytesPerSample(buffer->format);
  const int32_t delay = LateStartDelay(s, n);
  const int32_t m = n - delay;
  s->delayedFrames = delay > 0 ? m : 0;
  const bool started = s->justStarted != 0;
  if (started) {
    s->appliedGain = s->gain;
    AL_ComputeSourceGains(s, context, device, s->gain, s->prevGains);
    s->justStarted = 0;
  }
  float gains[10];
  AL_ComputeSourceGains(s, context, device, s->gain, gains);
  s->pitchFactor = gains[9];
  ALMixReader reader = c <= 2 && b <= 4 ? AL_FindReader(c, b) : nullptr;
  if (!reader) {
    g_DebugConsole->Output("no mixing function for %d source channels %d source bytes\n", c, b);
    return;
  }
  const int produced = reader(s_conversion.data(), m, buffer, s, device);
  AL_MixToOutput(c, s_conversion.data(), outChannels, s_accumulation.data() + size_t(delay) * outChannels,
                 s->prevGains, gains, started ? 0 : m, 0, std::min(produced, m));
  std::memcpy(s->prevGains, gains, sizeof(gains));
  s->appliedGain = s->gain;
}

// A masked-out source is not heard but keeps time: the advance needs its
// pitch factor, which only the gain computation gives.
void KeepTime(ALCcontext* context, ALCdevice_struct* device, ALsource* s) {
  float gains[10];
  AL_ComputeSourceGains(s, context, device, s->gain, gains);
  s->pitchFactor = gains[9];
}

void Convert(const ALCdevice_struct* device, void* output, size_t count) {
  const int bytes = ALFormat_BytesPerSample(device->format);
  if (bytes == 2) {
    auto* out = static_cast<int16_t*>(output);
    for (size_t i = 0; i < count; ++i) {
      const float v = std::min(std::max(s_accumulation[i] * 32768.0f, -32768.0f), 32767.0f);
      out[i] = int16_t(v);
    }
  } else if (bytes == 4) {
    std::memcpy(output, s_accumulation.data(), count * sizeof(float));
  }
}
}  // namespace

int64_t AL_GetMixClock() { return s_mixClock; }
void AL_SetMixClock(int64_t microseconds) { s_mixClock = microseconds; }
void AL_StoreMixClockOnce(int64_t microseconds) {
  int64_t expected = 0;
  s_mixClock.compare_exchange_strong(expected, microseconds);
}

void AL_MixData(ALCdevice_struct* device, void* output, int32_t n) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || !device || n <= 0) return;
  MutexLock lock(context->lock);
  const int outChannels = ALFormat_Channels(device->format);
  int widest = 1;
  for (const ALsource* s = context->sources; s; s = s->next) {
    if (IsEligible(s, device)) widest = std::max(widest, ALFormat_Channels(s->current->format));
  }
  const size_t accCount = size_t(n) * outChannels;
  GrowTo(s_accumulation, accCount);
  GrowTo(s_conversion, size_t(n) * widest);
  std::fill_n(s_accumulation.begin(), accCount, 0.0f);
  for (ALsource* s = context->sources; s; s = s->next) {
    if (IsEligible(s, device)) {
      MixSource(context, device, s, n, outChannels);
    } else if (s->state == AL_PLAYING && s->current) {
      KeepTime(context, device, s);
    }
  }
  if (output) Convert(device, output, accCount);
  s_mixClock = AL_Now();
}

// A source with a single buffer keeps it when it ends, so a later play
// restarts it. A zero-frame buffer (queued before any data was given to it)
// ends the source, so the walk below always moves on.
void AL_AdvanceSources(ALCdevice_struct* device, int32_t n) {
  ALCcontext* context = alcGetCurrentContext();
  if (!context || !device) return;
  MutexLock lock(context->lock);
  for (ALsource* s = context->sources; s; s = s->next) {
    if (s->state != AL_PLAYING || !s->current) continue;
    const int32_t frames = s->delayedFrames > 0 ? s->delayedFrames : n;
    const uint32_t t = s->fraction + uint32_t(frames) * AL_ComputeStep(s, s->current, device);
    s->offset += t >> AL_FRACTION_BITS;
    s->fraction = t & AL_FRACTION_MASK;
    while (s->current && s->offset >= uint32_t(s->current->frames)) {
      const uint32_t length = uint32_t(s->current->frames);
      if (s->looping && length > 0) {
        s->offset %= length;
        break;
      }
      s->offset -= length;
      if (s->queueHead) {
        s->current = s->current->queueNext;
        ++s->buffersProcessed;
        if (s->current) continue;
      }
      s->state = AL_STOPPED;
      s->offset = 0;
      break;
    }
  }
}
