// What the mixer tests share: a device mixed by hand (no thread) with its
// context current, a clock the test moves, and consoles that keep their
// text.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

// Written from device threads too.
struct AudioCaptureConsole : tagIConsole {
  void Write(const char* text) override {
    std::lock_guard<std::mutex> hold(lock);
    this->text += text;
  }
  std::string Text() {
    std::lock_guard<std::mutex> hold(lock);
    return text;
  }
  std::mutex lock;
  std::string text;
};

// The clock of the mixer and the dummy device, moved by the test.
struct ManualClock {
  static std::atomic<int64_t>& Now() {
    static std::atomic<int64_t> now{0};
    return now;
  }
  static int64_t Read() { return Now(); }
  static void Install(int64_t start = 1000000) {
    Now() = start;
    AL_SetClockSource(Read);
  }
  static void Advance(int64_t microseconds) { Now() += microseconds; }
};

// Waits (with a generous limit, never as a measure) until the condition holds.
inline bool WaitFor(const std::function<bool()>& condition, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldDebug = Console_SetDebug(&debug);
    m_oldOutput = Console_SetOutput(&output);
    alGetError();
    AL_SetMixClock(0);
    AL_SetAudioClock(0);
  }
  void TearDown() override {
    CloseContext();
    alGetError();
    AL_SetClockSource(nullptr);
    AL_SetMixClock(0);
    AL_SetAudioClock(0);
    Console_SetDebug(m_oldDebug);
    Console_SetOutput(m_oldOutput);
  }

  // A device of the format mixed by hand, with its context current.
  void OpenContext(int32_t format = AL_FORMAT_STEREO16, int32_t frequency = 48000) {
    m_device = std::make_unique<ALCdevice_struct>();
    m_device->format = format;
    m_device->frequency = frequency;
    AL_SetSpeakerArrangement(m_device.get());
    m_context = alcCreateContext(m_device.get(), nullptr);
    alcMakeContextCurrent(m_context);
  }
  // Only a context of a hand-mixed device is the test's to destroy.
  void CloseContext() {
    if (m_context && m_device) alcDestroyContext(m_context);
    m_context = nullptr;
    m_device.reset();
  }

  uint32_t NewSource() {
    uint32_t id = 0;
    alGenSources(1, &id);
    return id;
  }
  // A buffer over samples the test keeps alive.
  uint32_t NewBuffer(int32_t format, const void* data, int32_t size, int32_t frequency) {
    uint32_t id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, data, size, frequency);
    return id;
  }
  ALsource* Source(uint32_t id) { return AL_FindSource(m_context, id); }
  int32_t State(uint32_t id) {
    int32_t v = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &v);
    return v;
  }
  int32_t Int(uint32_t id, int32_t param) {
    int32_t v = -12345;
    alGetSourcei(id, param, &v);
    return v;
  }
  float Float(uint32_t id, int32_t param) {
    float v = -12345.0f;
    alGetSourcef(id, param, &v);
    return v;
  }
  // One update of n frames into a float accumulation copy (stereo float
  // devices) or 16-bit output.
  void Update(void* output, int32_t frames) {
    AL_MixData(m_device.get(), output, frames);
    AL_AdvanceSources(m_device.get(), frames);
  }

  AudioCaptureConsole debug, output;
  std::unique_ptr<ALCdevice_struct> m_device;
  ALCcontext* m_context = nullptr;

 private:
  tagIConsole* m_oldDebug = nullptr;
  tagIConsole* m_oldOutput = nullptr;
};
