// The mixer on 64 voices at 48 kHz stereo, beside a plain float mix loop over
// the same voices, and whole-sound Ogg Vorbis decoding of a 3-minute file
// against oggdec decoding the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
constexpr int kVoices = 64;
constexpr int kFrames = 1024;  // one update
constexpr int kSoundFrames = 44100;

// A device mixed by hand with a context current, for one benchmark.
struct HandContext {
  HandContext() {
    device.format = AL_FORMAT_STEREO_FLOAT32;
    AL_SetSpeakerArrangement(&device);
    context = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(context);
  }
  ~HandContext() { alcDestroyContext(context); }
  ALCdevice_struct device;
  ALCcontext* context = nullptr;
};

// One second of 16-bit mono noise at 44.1 kHz, and its float copy.
const std::vector<int16_t>& Samples() {
  static std::vector<int16_t> samples = [] {
    std::vector<int16_t> s(kSoundFrames);
    uint32_t x = 99;
    for (auto& v : s) v = int16_t((x = x * 1664525u + 1013904223u) >> 16);
    return s;
  }();
  return samples;
}

// The fraction of real time one update costs: processor seconds per second of sound.
void CountRealTime(benchmark::State& state) {
  state.counters["realtime_fraction"] = benchmark::Counter(double(state.iterations()) * kFrames / 48000.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

// 64 looping positional voices, each at its own place and pitch.
static void BM_MixAndAdvance64Voices(benchmark::State& state) {
  HandContext hand;
  uint32_t buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, Samples().data(), kSoundFrames * 2, 44100);
  uint32_t sources[kVoices];
  alGenSources(kVoices, sources);
  for (int i = 0; i < kVoices; ++i) {
    alSourcei(sources[i], AL_BUFFER, int32_t(buffer));
    alSourcei(sources[i], AL_LOOPING, 1);
    alSource3f(sources[i], AL_POSITION, std::cos(float(i)) * 10, 0, std::sin(float(i)) * 10);
    alSourcef(sources[i], AL_PITCH, 0.8f + 0.01f * float(i));
    alSourcePlay(sources[i]);
  }
  std::vector<float> out(2 * kFrames);
  for (auto _ : state) {
    AL_MixData(&hand.device, out.data(), kFrames);
    AL_AdvanceSources(&hand.device, kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  CountRealTime(state);
}
BENCHMARK(BM_MixAndAdvance64Voices)->Unit(benchmark::kMicrosecond);

// The same voices mixed by a plain loop: float samples, linear
// interpolation, a fixed gain per side.
static void BM_PlainFloatMix64Voices(benchmark::State& state) {
  std::vector<float> samples(Samples().begin(), Samples().end());
  for (float& v : samples) v /= 32768.0f;
  struct Voice {
    double position, step;
    float left, right;
  };
  std::vector<Voice> voices(kVoices);
  for (int i = 0; i < kVoices; ++i) {
    voices[size_t(i)] = {0.0, (0.8 + 0.01 * i) * 44100.0 / 48000.0, 0.5f + 0.004f * float(i), 0.7f - 0.004f * float(i)};
  }
  std::vector<float> out(2 * kFrames);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Voice& v : voices) {
      for (int k = 0; k < kFrames; ++k) {
        const size_t i = size_t(v.position);
        const float t = float(v.position - double(i));
        const float s = samples[i] * (1.0f - t) + samples[(i + 1) % kSoundFrames] * t;
        out[size_t(2 * k)] += s * v.left;
        out[size_t(2 * k + 1)] += s * v.right;
        v.position += v.step;
        if (v.position >= kSoundFrames) v.position -= kSoundFrames;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  CountRealTime(state);
}
BENCHMARK(BM_PlainFloatMix64Voices)->Unit(benchmark::kMicrosecond);

namespace {
// Three minutes of 44.1 kHz stereo music-like tones, encoded by oggenc once.
const std::string& ThreeMinuteOgg() {
  static std::string path = [] {
    const std::string wav = "/tmp/quillory-bench-3min.wav", ogg = "/tmp/quillory-bench-3min.ogg";
    const std::string make = "sox -n -r 44100 -c 2 -b 16 " + wav + " synth 180 sine 220-880 sine 330 2>/dev/null && oggenc -Q -o " +
                             ogg + " " + wav + " && rm -f " + wav;
    if (std::system(make.c_str()) != 0) return std::string();
    std::atexit([] { std::remove(ThreeMinuteOgg().c_str()); });
    return ogg;
  }();
  return path;
}
}  // namespace

static void BM_DecompressOgg3Minutes(benchmark::State& state) {
  if (ThreeMinuteOgg().empty()) {
    state.SkipWithError("sox and oggenc are needed");
    return;
  }
  std::ifstream file(ThreeMinuteOgg(), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  HandContext hand;
  CSound sound;
  sound.compressed = 1;
  sound.compressedData = bytes.data();
  sound.compressedSize = int32_t(bytes.size());
  for (auto _ : state) {
    uint32_t id = DecompressOgg(&sound);
    if (id == 0) state.SkipWithError("decoding failed");
    alDeleteBuffers(1, &id);
  }
}
BENCHMARK(BM_DecompressOgg3Minutes)->Unit(benchmark::kMillisecond);

static void BM_oggdec3Minutes(benchmark::State& state) {
  if (ThreeMinuteOgg().empty() || std::system("command -v oggdec >/dev/null") != 0) {
    state.SkipWithError("sox, oggenc and oggdec are needed");
    return;
  }
  const std::string command = "oggdec -Q -o /dev/null " + ThreeMinuteOgg();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("oggdec failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_oggdec3Minutes)->UseManualTime()->Unit(benchmark::kMillisecond);
