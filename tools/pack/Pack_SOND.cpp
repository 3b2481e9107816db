// The sound chunk: u32 count, the file offsets of that many sound entries
// (an empty slot is offset 0). An entry, 36 bytes: name, kind, flags, file
// name, effects, f32 volume, f32 pitch, audio group, audio index.
//
// Description: {"sounds": [null | {"name" (absent: none), "kind" (101: a
//   WAVE image; 102 Ogg decoded while playing, 103 decoded when prepared,
//   1..100 streamed from its file), "file" (absent: none), "flags" (0),
//   "effects" (0), "volume" (1), "pitch" (1), "group" (0), "audio_index"
//   (the number of sounds before it that are not null)}], "count" (written instead of the
//   number of sounds)}.
#include <json-c/json.h>

#include <string>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeSound(CPackEncodeContext* ctx, json_object* s, CPackChunk* c) {
  // The entries written before this one (36 bytes each) give its default audio index.
  const uint32_t listed = c->GetU32(0);
  const uint32_t place = (c->Size() - 4 - 4 * listed) / 36;
  uint32_t kind = 0, flags = 0, effects = 0, group = 0, index = 0;
  double volume = 1.0, pitch = 1.0;
  if (!PackJson_TextRef(ctx, s, "name", c) || !PackJson_U32(ctx, s, "kind", 101, &kind) ||
      !PackJson_U32(ctx, s, "flags", 0, &flags))
    return false;
  c->U32(kind);
  c->U32(flags);
  if (!PackJson_TextRef(ctx, s, "file", c) || !PackJson_U32(ctx, s, "effects", 0, &effects) ||
      !PackJson_F64(ctx, s, "volume", 1.0, &volume) || !PackJson_F64(ctx, s, "pitch", 1.0, &pitch) ||
      !PackJson_U32(ctx, s, "group", 0, &group) || !PackJson_U32(ctx, s, "audio_index", place, &index))
    return false;
  c->U32(effects);
  c->F32(static_cast<float>(volume));
  c->F32(static_cast<float>(pitch));
  c->U32(group);
  c->U32(index);
  return true;
}

bool EncodeSOND(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "sounds", "a sound", EncodeSound, c);
}

void DumpSound(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
  if (!f.Fits(at, 36)) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
  uint32_t w[9] = {};
  for (uint32_t k = 0; k < 9; ++k) f.U32(uint64_t(at) + 4 * k, &w[k]);
  Pack_Append(out, "    %u @%u %s kind %u flags %u file %s volume %g pitch %g group %u audio %u\n", i, at,
              f.Text(w[0]).c_str(), w[1], w[2], f.Text(w[3]).c_str(), f.F32(uint64_t(at) + 20),
              f.F32(uint64_t(at) + 24), w[7], w[8]);
}

void DumpSOND(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "sounds", 4096, true, [&](uint32_t i, uint32_t at) { DumpSound(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_SOND = {"SOND", EncodeSOND, DumpSOND};
