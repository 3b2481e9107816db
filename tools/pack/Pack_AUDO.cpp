// The audio data chunk, in the game file (group 0) and alone in each
// audio group file: u32 count, the file offsets of that many entries (an
// empty slot is offset 0), each {u32 length, the bytes}; every entry starts
// on a four-byte boundary.
//
// Description: {"sounds": [null | {"data": hex bytes | "file": path of a
//   file whose bytes are taken whole (a WAVE or Ogg Vorbis file) | "wav":
//   {"rate" (44100), "channels" (1), "bits" (16), "samples": hex PCM} made
//   into a RIFF WAVE image, "length" (written instead of the byte count)}],
//   "count" (written instead of the number of entries)}.
#include <json-c/json.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

// A RIFF WAVE image of PCM samples: the "fmt " chunk and the "data" chunk.
bool MakeWave(CPackEncodeContext* ctx, json_object* wav, std::vector<uint8_t>* out) {
  uint32_t rate = 0, channels = 0, bits = 0;
  std::vector<uint8_t> samples;
  if (!PackJson_U32(ctx, wav, "rate", 44100, &rate) || !PackJson_U32(ctx, wav, "channels", 1, &channels) ||
      !PackJson_U32(ctx, wav, "bits", 16, &bits) || !PackJson_Hex(ctx, wav, "samples", &samples))
    return false;
  if (channels == 0 || (bits != 8 && bits != 16)) return Pack_Fail(ctx, "a \"wav\" has channels and 8 or 16 bits");
  const uint32_t block = channels * bits / 8;
  PutTag(out, "RIFF");
  PutU32(out, static_cast<uint32_t>(36 + samples.size()));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * block);
  PutU16(out, block);
  PutU16(out, bits);
  PutTag(out, "data");
  PutU32(out, static_cast<uint32_t>(samples.size()));
  out->insert(out->end(), samples.begin(), samples.end());
  return true;
}

bool ReadWhole(CPackEncodeContext* ctx, const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Pack_Fail(ctx, "cannot read the sound file " + path);
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool EntryBytes(CPackEncodeContext* ctx, json_object* e, std::vector<uint8_t>* out) {
  if (json_object* wav = PackJson_Member(e, "wav")) return MakeWave(ctx, wav, out);
  std::string path;
  bool present = false;
  if (!PackJson_Text(ctx, e, "file", &path, &present)) return false;
  if (present) return ReadWhole(ctx, path, out);
  return PackJson_Hex(ctx, e, "data", out);
}

bool EncodeEntry(CPackEncodeContext* ctx, json_object* e, CPackChunk* c) {
  std::vector<uint8_t> bytes;
  if (!EntryBytes(ctx, e, &bytes)) return false;
  uint32_t length = 0;
  if (!PackJson_U32(ctx, e, "length", static_cast<uint32_t>(bytes.size()), &length)) return false;
  c->U32(length);
  c->Raw(bytes.data(), bytes.size());
  c->Zeros((4 - bytes.size() % 4) % 4);
  return true;
}

bool EncodeAUDO(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "sounds", "a sound's data", EncodeEntry, c);
}

// The bytes' own kind, by their first tag.
const char* KindOf(const CPackFileView& f, uint64_t at, uint32_t length) {
  if (length < 4 || !f.Fits(at, 4)) return "?";
  if (std::string(reinterpret_cast<const char*>(f.data + at), 4) == "RIFF") return "RIFF";
  if (std::string(reinterpret_cast<const char*>(f.data + at), 4) == "OggS") return "OggS";
  return "bytes";
}

void DumpAUDO(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "sounds", 4096, true, [&](uint32_t i, uint32_t at) {
    uint32_t length = 0;
    if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
    if (!f.U32(at, &length)) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    const bool fits = f.Fits(uint64_t(at) + 4, length);
    Pack_Append(out, "    %u @%u %u bytes %s%s\n", i, at, length, KindOf(f, uint64_t(at) + 4, length),
                fits ? "" : " (past the file)");
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_AUDO = {"AUDO", EncodeAUDO, DumpAUDO};
