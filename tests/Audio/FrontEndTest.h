// What the front-end tests share: the front end started on a hand-mixed
// context with the test's clock, sounds read from a file the writer makes
// (its sound, audio group and audio data chunks), the builtins called by
// name, and the events the front end posted, taken in posting order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Code_Function.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_Sound.h"
#include "Files/IO/IO_File.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Support/Mutex.h"
#include "tests/Audio/AudioTest.h"
#include "tools/pack/Pack.h"

#include <unistd.h>

// One posted event: its number, its buffer, and a copy of its map.
struct CPostedEvent {
  int32_t number = 0;
  int32_t buffer = -1;
  std::map<std::string, double> real;
  std::map<std::string, std::string> text;
  double Real(const std::string& key) const {
    auto it = real.find(key);
    return it == real.end() ? -12345.0 : it->second;
  }
};

// 16-bit samples as the hex the writer takes.
inline std::string PcmHex(const std::vector<int16_t>& samples) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (int16_t s : samples) {
    const auto u = static_cast<uint16_t>(s);
    for (uint8_t b : {uint8_t(u & 0xFF), uint8_t(u >> 8)}) {
      out += digits[b >> 4];
      out += digits[b & 15];
    }
  }
  return out;
}

// A mono 16-bit WAVE entry of the audio data chunk: n samples of v.
inline std::string WaveEntry(int n, int16_t v = 8000, int rate = 44100, int channels = 1) {
  return R"({"wav": {"rate": )" + std::to_string(rate) + R"(, "channels": )" + std::to_string(channels) +
         R"(, "samples": ")" + PcmHex(std::vector<int16_t>(size_t(n) * size_t(channels), v)) + R"("}})";
}

class FrontEndTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    ManualClock::Install();
    Http_FreeAllRequests();
    OpenContext();
    std::system(("mkdir -p '" + Folder() + "'").c_str());
    File_SetReadFolder(Folder().c_str());
    Audio_SetAvailable(true);
    Audio_StartFrontEnd();
    int index = -1;
    if (!Function_Find("audio_play_sound", &index)) InitAudioFunctions();
  }
  void TearDown() override {
    Audio_Shutdown();
    Audio_SetAvailable(false);
    m_commandLineNoAudio.Set(false);
    Http_FreeAllRequests();
    Buffer_FreeAll();
    GameFile_ClearRefusal();
    File_SetReadFolder(nullptr);
    std::system(("rm -rf '" + Folder() + "'").c_str());
    MixerTest::TearDown();
  }

  // The read location of the test's files, of this process alone.
  static std::string Folder() {
    return ::testing::TempDir() + "quillory_audio_" + std::to_string(getpid()) + "/";
  }
  static void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(Folder() + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // A file of the chunks (description texts) read as the loader reads
  // them; the sounds are then prepared. False when a reader refused.
  bool LoadChunks(const std::string& chunks) {
    std::string error;
    m_file.clear();
    if (!Pack_BuildFromJson(R"({"chunks": [)" + chunks + "]}", &m_file, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return LoadSounds();
  }
  // The sound chunks of the file in m_file, as LoadChunks reads them.
  bool LoadSounds() {
    bool ok = true;
    for (size_t at = 8; at + 8 <= m_file.size();) {
      uint8_t* payload = m_file.data() + at + 8;
      const uint32_t length = Bytes_ReadU32(m_file.data() + at + 4);
      if (std::memcmp(m_file.data() + at, "SOND", 4) == 0)
        ok = ok && Audio_Load(payload, length, m_file.data(), m_file.size());
      if (std::memcmp(m_file.data() + at, "AGRP", 4) == 0)
        ok = ok && AudioGroup_Load(payload, length, m_file.data(), m_file.size());
      if (std::memcmp(m_file.data() + at, "AUDO", 4) == 0)
        ok = ok && Audio_WAVs(payload, length, m_file.data(), m_file.size(), 0);
      at += 8 + length;
    }
    if (ok) Audio_InitWaves();
    return ok;
  }
  // n WAVE sounds "snd0" .. of `samples` samples each.
  bool LoadWaves(int n, int samples = 44100) {
    std::string sounds, data;
    for (int i = 0; i < n; ++i) {
      sounds += std::string(i ? "," : "") + R"({"name": "snd)" + std::to_string(i) + R"("})";
      data += std::string(i ? "," : "") + WaveEntry(samples);
    }
    return LoadChunks(R"({"tag": "SOND", "sounds": [)" + sounds + R"(]}, {"tag": "AUDO", "sounds": [)" + data + "]}");
  }

  // The builtin's result as a real (its error text must be empty).
  double Call(const char* name, std::vector<RValue> args = {}) {
    RValue result = RValue_MakeReal(-12345.0);
    EXPECT_EQ(Test_CallBuiltin(name, std::move(args), &result), "") << name;
    const double v = RValue_Kind(&result) == RVK_REAL ? result.real : -99999.0;
    RValue_Free(&result);
    return v;
  }
  std::string CallText(const char* name, std::vector<RValue> args = {}) {
    RValue result = RValue_MakeReal(-12345.0);
    EXPECT_EQ(Test_CallBuiltin(name, std::move(args), &result), "") << name;
    std::string text = RValue_Kind(&result) == RVK_STRING ? RValue_GetCString(&result) : "<not a text>";
    RValue_Free(&result);
    return text;
  }
  static RValue R(double v) { return RValue_MakeReal(v); }

  // The events posted since the last call, oldest first; their records go.
  std::vector<CPostedEvent> TakeEvents() {
    std::vector<CPostedEvent> events;
    {
      MutexLock hold(*Http_GetMutex());
      for (HTTP_REQ_CONTEXT* r = Http_GetRequestList(); r; r = r->m_next) {
        if (r->m_process != AsyncEvent_Process) continue;
        const auto* payload = static_cast<const AsyncEventPayload*>(r->m_userData);
        CPostedEvent e;
        e.number = payload->eventNumber;
        e.buffer = payload->buffer;
        if (const CDS_Map* m = DSMap_Get(payload->map)) {
          m->ForEach([&](const DSMapElement* el) {
            const std::string key = RValue_GetCString(&el->key);
            if (RValue_Kind(&el->value) == RVK_STRING) {
              e.text[key] = RValue_GetCString(&el->value);
            } else {
              e.real[key] = el->value.real;
            }
          });
        }
        events.push_back(e);
      }
    }
    Http_FreeAllRequests();
    return events;
  }

  // One tick after the clock moved on by a frame.
  void Tick(int64_t microseconds = 16667) {
    ManualClock::Advance(microseconds);
    Audio_Tick();
  }
  // n frames of the device mixed (the sources play on).
  void Mix(int32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    Update(out.data(), frames);
  }

  std::vector<uint8_t> m_file;
  ScopedSwitch<decltype(g_CommandLine.noAudio)> m_commandLineNoAudio{g_CommandLine.noAudio};
};
