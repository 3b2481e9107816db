/*
 * Turns a sound's recipe into the bytes of a WAV or Ogg Vorbis file. Sound_Make reads the recipe
 * text, looks it up in a cache shared by the whole process, and on a miss has Synth_Render make
 * the samples and packs them in the format the asset asks for. Only successful results are cached,
 * and a lock guards the cache.
 */
#include "tools/gamedata/GameData_SoundFiles.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "tools/gamedata/GameData_Synth.h"
#include "tools/gamedata/Vorbis_Encode.h"

namespace {

constexpr float kVorbisQuality = 0.3f;

// Writes the low `bytes` bytes of v, lowest first, as RIFF wants its numbers: 44100 in 4 bytes is
// 44 AC 00 00.
void Put(std::vector<uint8_t>* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Tag(std::vector<uint8_t>* out, const char* tag) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(tag[i]));
}


}  // namespace

std::vector<uint8_t> Sound_Wave(const std::vector<float>& samples, int rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  Tag(&out, "RIFF");
  // RIFF's size leaves out its own first 8 bytes: 100 samples are 200 bytes of data, 236 here, and
  // a file of 244.
  Put(&out, 36 + data, 4);
  Tag(&out, "WAVE");
  Tag(&out, "fmt ");
  Put(&out, 16, 4);
  Put(&out, 1, 2);  // PCM
  Put(&out, 1, 2);  // mono
  Put(&out, static_cast<uint32_t>(rate), 4);
  Put(&out, static_cast<uint32_t>(rate) * 2, 4);
  Put(&out, 2, 2);
  Put(&out, 16, 2);
  Tag(&out, "data");
  Put(&out, data, 4);
  // Samples must lie in -1..1, which Synth_Render's clamp ensures; beyond that the 16-bit cast
  // would not hold them. -1 becomes -32767.
  for (float s : samples) Put(&out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))), 2);
  return out;
}

bool Sound_Vorbis(const std::vector<float>& samples, int rate, int serial, std::vector<uint8_t>* out) {
  return Vorbis_Encode(samples, rate, serial, kVorbisQuality, out);
}

bool Sound_Make(const CGameAssets& assets, const CSoundAsset& sound, std::vector<uint8_t>* bytes, std::string* error) {
  const std::string path = assets.File(sound.recipe);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    *error = sound.where + path + " cannot be read";
    return false;
  }
  static std::mutex s_lock;
  static std::map<std::string, std::vector<uint8_t>> s_made;
  // The key is the format and the recipe's text, not its path, so equal recipes share one result
  // and an edited one is made anew.
  const std::string key = std::string(sound.ogg ? "ogg:" : "wav:") + text;
  {
    // The lock is held for the lookup only and not while rendering. Two threads may therefore make
    // the same sound at once; both store the same bytes.
    std::lock_guard<std::mutex> hold(s_lock);
    const auto found = s_made.find(key);
    if (found != s_made.end()) {
      *bytes = found->second;
      return true;
    }
  }
  CSynthSound synth;
  if (!Synth_Render(path, &synth, error)) return false;
  if (!sound.ogg) {
    *bytes = Sound_Wave(synth.samples, kSynthRate);
  } else if (!Sound_Vorbis(synth.samples, kSynthRate, 1, bytes)) {
    *error = sound.where + "the Vorbis encoder refused the sound";
    return false;
  }
  std::lock_guard<std::mutex> hold(s_lock);
  s_made[key] = *bytes;
  return true;
}

std::string Sound_FileName(const CSoundAsset& sound) { return sound.name + (sound.ogg ? ".ogg" : ".wav"); }
