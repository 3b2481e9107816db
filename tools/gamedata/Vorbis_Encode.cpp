/*
 * Encodes mono samples into a complete Ogg Vorbis stream in memory. Samples pass through
 * libvorbis's analysis in chunks, the resulting packets go into an Ogg stream, and finished pages
 * are appended to the output. The three header packets must come first, and a write of 0 samples
 * marks the end.
 */
#include "tools/gamedata/Vorbis_Encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {
// Copies the page at once, as its pointers refer to libogg's own memory, which later calls on the
// stream reuse.
void AppendPage(const ogg_page& page, std::vector<uint8_t>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}
}  // namespace

bool Vorbis_Encode(const std::vector<float>& samples, int rate, int serial, float quality, std::vector<uint8_t>* out) {
  out->clear();
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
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
    // 10000 samples go in as 4096, 4096, 1808 and then 0; an empty input goes straight to the 0.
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
  // Released in reverse order of setup; info goes last because the encoder state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}
