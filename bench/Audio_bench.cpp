// The mixer on 64 voices at 48 kHz stereo, beside a plain float mix loop over
// the same voices, whole-sound Ogg Vorbis decoding of a 3-minute file
// against oggdec decoding the same file, and the front end's tick over 128
// voices on 32 emitters against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"
#include "tools/pack/Pack.h"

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

namespace {
constexpr int kTickVoices = 128;
constexpr int kTickEmitters = 32;

// Eight one-second WAVE sounds (16-bit mono, 44.1 kHz) as the game file
// holds them.
std::string TickSounds() {
  static const char digits[] = "0123456789abcdef";
  std::string samples;
  for (int16_t v : Samples())
    for (uint8_t b : {uint8_t(uint16_t(v) & 0xFF), uint8_t(uint16_t(v) >> 8)}) {
      samples += digits[b >> 4];
      samples += digits[b & 15];
    }
  std::string sounds, data;
  for (int i = 0; i < 8; ++i) {
    sounds += std::string(i ? ", " : "") + R"({"name": "snd)" + std::to_string(i) + R"("})";
    data += std::string(i ? ", " : "") + R"({"wav": {"rate": 44100, "samples": ")" + samples + R"("}})";
  }
  return R"({"chunks": [{"tag": "SOND", "sounds": [)" + sounds + R"(]}, {"tag": "AUDO", "sounds": [)" + data + "]}]}";
}

// The front end started on a hand-mixed context, its sounds read from a
// writer-made file, 32 emitters in a ring and 128 looping voices on them;
// everything goes again at the end. Its log lines go nowhere.
class CTickBench {
 public:
  CTickBench() {
    m_debug = Console_SetDebug(&m_quiet);
    m_output = Console_SetOutput(&m_quiet);
    std::string error;
    if (!Pack_BuildFromJson(TickSounds(), &m_file, &error)) std::abort();
    Audio_SetAvailable(true);
    Audio_StartFrontEnd();
    for (size_t at = 8; at + 8 <= m_file.size();) {
      uint8_t* payload = m_file.data() + at + 8;
      const uint32_t length = uint32_t(m_file[at + 4]) | uint32_t(m_file[at + 5]) << 8 |
                              uint32_t(m_file[at + 6]) << 16 | uint32_t(m_file[at + 7]) << 24;
      if (std::memcmp(m_file.data() + at, "SOND", 4) == 0 &&
          !Audio_Load(payload, length, m_file.data(), m_file.size()))
        std::abort();
      if (std::memcmp(m_file.data() + at, "AUDO", 4) == 0 &&
          !Audio_WAVs(payload, length, m_file.data(), m_file.size(), 0))
        std::abort();
      at += 8 + length;
    }
    Audio_InitWaves();
    for (int e = 0; e < kTickEmitters; ++e) {
      m_emitters.push_back(Audio_EmitterCreate());
      Audio_EmitterFalloff(m_emitters.back(), 50, 1000, 1);
    }
    Move(0);
    for (int v = 0; v < kTickVoices; ++v)
      if (Audio_PlaySoundOn(m_emitters[size_t(v % kTickEmitters)], v % 8, 1, 1) >= 0) ++m_voices;
  }
  ~CTickBench() {
    Audio_Shutdown();
    Audio_SetAvailable(false);
    Console_SetDebug(m_debug);
    Console_SetOutput(m_output);
  }
  int Voices() const { return m_voices; }

  // The emitters on a ring of radius 200 about the listener, turned by the
  // step, as a game moves its sound sources each frame.
  void Move(int step) {
    for (int e = 0; e < kTickEmitters; ++e) {
      const float angle = float(e) * 0.19634954f + float(step) * 0.01f;
      Audio_EmitterPosition(m_emitters[size_t(e)], 200 * std::cos(angle), 0, 200 * std::sin(angle));
    }
  }

 private:
  HandContext m_hand;
  DummyConsole m_quiet;
  tagIConsole* m_debug = nullptr;
  tagIConsole* m_output = nullptr;
  std::vector<uint8_t> m_file;
  std::vector<int32_t> m_emitters;
  int m_voices = 0;
};

// The tick's cost as a fraction of the 16.7 ms frame of a 60 Hz game.
void CountFrameFraction(benchmark::State& state) {
  state.counters["frame_fraction"] = benchmark::Counter(double(state.iterations()) / 60.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

// One frame's audio work: the emitters moved, then Audio_Tick over the
// 128 voices.
static void BM_AudioTick128Voices32Emitters(benchmark::State& state) {
  CTickBench bench;
  if (bench.Voices() != kTickVoices) {
    state.SkipWithError("not every voice started");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    bench.Move(++step);
    Audio_Tick();
  }
  CountFrameFraction(state);
}
BENCHMARK(BM_AudioTick128Voices32Emitters)->Unit(benchmark::kMicrosecond);

// The same tick with the emitters standing still.
static void BM_AudioTick128VoicesStill(benchmark::State& state) {
  CTickBench bench;
  if (bench.Voices() != kTickVoices) {
    state.SkipWithError("not every voice started");
    return;
  }
  for (auto _ : state) Audio_Tick();
  CountFrameFraction(state);
}
BENCHMARK(BM_AudioTick128VoicesStill)->Unit(benchmark::kMicrosecond);
