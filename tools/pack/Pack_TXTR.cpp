// The texture chunk: a u32 count and the file offsets of that many entries
// {u32 flags, u32 data offset}; with major version 2 or later {u32 flags,
// u32 scale, u32 data offset}. The image data (PNG bytes) follow the
// entries in the same chunk.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool Encode(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> textures;
  if (!PackJson_Array(ctx, d, "textures", &textures)) return false;
  const bool scaled = ctx->majorVersion >= 2;
  c->U32(static_cast<uint32_t>(textures.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * textures.size());
  std::vector<uint32_t> dataWords;
  for (size_t i = 0; i < textures.size(); ++i) {
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    uint32_t flags = 0, scale = 0;
    if (!PackJson_U32(ctx, textures[i], "flags", 0, &flags) || !PackJson_U32(ctx, textures[i], "scale", 0, &scale))
      return false;
    c->U32(flags);
    if (scaled) c->U32(scale);
    dataWords.push_back(c->Size());
    c->U32(0);
  }
  for (size_t i = 0; i < textures.size(); ++i) {
    std::vector<uint8_t> data;
    if (!PackJson_Hex(ctx, textures[i], "data", &data)) return false;
    ctx->writer->AddPlaceRef(c->Index(), dataWords[i], c->Here());
    c->Raw(data.data(), data.size());
  }
  return true;
}

void Dump(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  const bool scaled = f.majorVersion >= 2;
  Pack_DumpCountedWords(f, c, out, "textures", 1024, true, [&](uint32_t i, uint32_t at) {
    uint32_t flags = 0, scale = 0, data = 0;
    if (!f.U32(at, &flags) || (scaled && !f.U32(static_cast<uint64_t>(at) + 4, &scale)) ||
        !f.U32(static_cast<uint64_t>(at) + (scaled ? 8 : 4), &data)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      return;
    }
    Pack_Append(out, "    %u @%u flags 0x%x scale %u data @%u\n", i, at, flags, scale, data);
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_TXTR = {"TXTR", Encode, Dump};
