// The readers: resampling from a source's play position with 14-bit
// fixed-point linear interpolation, and the ramped addition into the
// accumulation buffer.
#include <cmath>
#include <cstring>

#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"

namespace {
// A sample kind gives Read two things: kChannels and At, which returns one sample as a float
// around -1 to 1. Unsigned 8-bit data is silent at 128, so 0 becomes -1.0 and 255 becomes about
// 0.992.
struct Mono8 {
  static constexpr int kChannels = 1;
  static float At(const void* data, uint32_t i, int) { return (float(static_cast<const uint8_t*>(data)[i]) - 128.0f) / 128.0f; }
};
struct Mono16 {
  static constexpr int kChannels = 1;
  static float At(const void* data, uint32_t i, int) {
    int16_t v;
    // Copied byte by byte because the data need not be aligned for a 16-bit load.
    std::memcpy(&v, static_cast<const uint8_t*>(data) + size_t(i) * 2, 2);
    return float(v) / 32768.0f;
  }
};
struct MonoFloat {
  static constexpr int kChannels = 1;
  static float At(const void* data, uint32_t i, int) {
    float v;
    std::memcpy(&v, static_cast<const uint8_t*>(data) + size_t(i) * 4, 4);
    // Float samples are neither scaled nor clamped, so values beyond 1 go into the mix as they
    // are.
    return v;
  }
};
// A stereo sample is the mono reader's sample 2 x frame + channel.
template <typename Mono>
struct Stereo {
  static constexpr int kChannels = 2;
  static float At(const void* data, uint32_t frame, int channel) { return Mono::At(data, frame * 2 + channel, 0); }
};

// The buffer that follows at the end of one: the same one for a looping
// source, else the next queued buffer when it has the same format.
const ALbuffer* Following(const ALbuffer* b, const ALsource* s) {
  // Looping wins over the queue: the current buffer repeats even when others wait behind it.
  if (s->looping) return b;
  const ALbuffer* next = b->queueNext;
  // The sample kind was chosen once, from the first buffer's format; a buffer of another format
  // would be read with the wrong sample size.
  return next && next->format == b->format ? next : nullptr;
}

// Works on local copies of the play position, since AL_AdvanceSources moves the source afterwards
// with the same step. The source's pitchFactor must be set before the call, as MixSource does.
template <typename Kind>
int Read(float* out, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) {
  const uint32_t step = AL_ComputeStep(s, b, d);
  uint32_t pos = s->offset, frac = s->fraction;
  // The frame count is tested for zero or less before the cast, which would turn a negative count
  // into a huge one.
  if (!b->data || b->frames <= 0 || pos >= uint32_t(b->frames)) return 0;
  for (int k = 0; k < n; ++k) {
    const uint32_t frames = uint32_t(b->frames);
    const bool inside = pos + 1 < frames;
    // The last frame has no successor in its buffer: a looping source blends towards frame 0, any
    // other holds the last frame.
    const uint32_t nextPos = inside ? pos + 1 : (s->looping ? 0 : pos);
    const float t = float(frac) / 16384.0f;
    for (int c = 0; c < Kind::kChannels; ++c) {
      const float x0 = Kind::At(b->data, pos, c);
      const float x1 = Kind::At(b->data, nextPos, c);
      out[k * Kind::kChannels + c] = x0 * (1.0f - t) + x1 * t;
    }
    // With a step of 24576 (1.5 frames) and a fraction of 0, the first pass moves one frame and
    // leaves 8192; the second moves two and leaves 0.
    frac += step;
    pos += frac >> AL_FRACTION_BITS;
    frac &= AL_FRACTION_MASK;
    // One step can cross several short buffers. The surplus carries over: position 102 in a buffer
    // of 100 frames becomes 2 in the next.
    while (pos >= uint32_t(b->frames)) {
      pos -= uint32_t(b->frames);
      b = Following(b, s);
      if (!b || !b->data || b->frames <= 0) return k;
      // Takes off all whole loops at once: 47 in a 3-frame buffer becomes 2.
      if (s->looping) pos %= uint32_t(b->frames);
    }
  }
  return n;
}
}  // namespace

// Shared by Read and AL_AdvanceSources, so what is heard and how far the source moves stay in
// agreement. A 44100 Hz buffer on a 48000 Hz device at normal pitch gives 15052.8, cut to 15052.
uint32_t AL_ComputeStep(const ALsource* s, const ALbuffer* b, const ALCdevice_struct* d) {
  if (d->frequency <= 0) return 0;
  const float v = s->pitchFactor * s->pitch * float(b->frequency) / float(d->frequency) * 16384.0f;
  // Far outside any sensible pitch (or not a number): held in range so the
  // conversion is defined.
  if (!(v >= 0.0f)) return 0;
  // The cap leaves room for Read to add a fraction without overflowing 32 bits.
  return v >= 2147483647.0f ? 0x7FFFFFFFu : uint32_t(v);
}

int AL_MixMono8(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return Read<Mono8>(o, n, b, s, d); }
int AL_MixMono16(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return Read<Mono16>(o, n, b, s, d); }
int AL_MixMonoFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return Read<MonoFloat>(o, n, b, s, d); }
int AL_MixStereo8(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return Read<Stereo<Mono8>>(o, n, b, s, d); }
int AL_MixStereo16(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return Read<Stereo<Mono16>>(o, n, b, s, d); }
int AL_MixStereoFloat(float* o, int n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return Read<Stereo<MonoFloat>>(o, n, b, s, d); }

// The tables are indexed by bytes per sample, so 0 and 3 hold null; four bytes means float.
ALMixReader AL_FindReader(int channels, int bytes) {
  static constexpr ALMixReader kMono[] = {nullptr, AL_MixMono8, AL_MixMono16, nullptr, AL_MixMonoFloat};
  static constexpr ALMixReader kStereo[] = {nullptr, AL_MixStereo8, AL_MixStereo16, nullptr, AL_MixStereoFloat};
  if (bytes < 0 || bytes > 4) return nullptr;
  if (channels == 1) return kMono[bytes];
  if (channels == 2) return kStereo[bytes];
  return nullptr;
}

float AL_ChannelMatrixGain(int a, int o, int i, int j) {
  // A mono source reaches each output in full, because its panning is already in the per-output
  // gains.
  if (a == 1) return 1.0f;
  if (a != 2 || i < 0 || i > 1) return 0.0f;
  const bool left = i == 0;
  switch (o) {
    case 1: return j == 0 ? 0.5f : 0.0f;
    case 2: return j == (left ? 0 : 1) ? 1.0f : 0.0f;
    case 4: return (left ? (j == 0 || j == 2) : (j == 1 || j == 3)) ? 1.0f : 0.0f;
    case 6:
    case 8:
      // Slots 2 and 3 are the centre and LFE in the channel order of k51 and k71. Each side gives
      // half, so a sound equal in both is not doubled there.
      if (j == 2 || j == 3) return 0.5f;
      if (left) return (j == 0 || j == 4 || (o == 8 && j == 6)) ? 1.0f : 0.0f;
      return (j == 1 || j == 5 || (o == 8 && j == 7)) ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

void AL_MixToOutput(int a, const float* in, int o, float* acc, float* start, const float* end, int r, int first,
                    int e) {
  for (int i = 0; i < a; ++i) {
    for (int j = 0; j < o && j < AL_MAX_CHANNELS; ++j) {
      const float f = AL_ChannelMatrixGain(a, o, i, j);
      float g = f * start[j];
      // A ramp length of 0 holds the start gain throughout; MixSource asks for this when a source
      // has just started. Otherwise, going from 0.2 to 0.7 over 1000 frames adds 0.0005 per frame.
      const float step = r > 0 ? (f * end[j] - g) / float(r) : 0.0f;
      int k = first;
      if (std::fabs(step) > 1.1920929e-7f) {
        // A source that runs out before the ramp ends stops part-way, so no sample past its last
        // is read.
        const int ramped = e < r ? e : r;
        for (; k < ramped; ++k) {
          acc[k * o + j] += g * in[k * a + i];
          g += step;
        }
        if (ramped == r) g = end[j];
        start[j] = g;
      }
      // Frames not covered by a ramp are added at a constant gain; at 0.001 or below they are
      // skipped as practically inaudible.
      if (std::fabs(g) > 0.001f) {
        for (; k < e; ++k) acc[k * o + j] += g * in[k * a + i];
      }
    }
  }
}
