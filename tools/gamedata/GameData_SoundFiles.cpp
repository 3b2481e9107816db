#include "tools/gamedata/GameData_SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "tools/gamedata/GameData_Synth.h"

namespace {

constexpr float kVorbisQuality = 0.3f;

void Put(std::vector<uint8_t>* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Tag(std::vector<uint8_t>* out, const char* tag) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(tag[i]));
}

void AppendPage(const ogg_page& page, std::vector<uint8_t>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> Sound_Wave(const std::vector<float>& samples, int rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  Tag(&out, "RIFF");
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
  for (float s : samples) Put(&out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))), 2);
  return out;
}

bool Sound_Vorbis(const std::vector<float>& samples, int rate, int serial, std::vector<uint8_t>* out) {
  out->clear();
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, kVorbisQuality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
  constexpr size_t kChunk = 4096;
  for (size_t at = 0;; at += kChunk) {
    const size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + n), buffer[0]);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end of the stream
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(page, out);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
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
  const std::string key = std::string(sound.ogg ? "ogg:" : "wav:") + text;
  {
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
