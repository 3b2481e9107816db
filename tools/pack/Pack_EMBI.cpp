// The embedded-image chunk: u32 version, u32 count, then per image the file
// offsets of its name and of a texture-page entry. An image names its entry
// by position in the texture-page chunk ("entry"); an image without one, or
// with a position that chunk does not have, gets offset 0.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeEMBI(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  uint32_t version = 1;
  std::vector<json_object*> images;
  if (!PackJson_U32(ctx, d, "version", 1, &version) || !PackJson_Array(ctx, d, "images", &images)) return false;
  c->U32(version);
  c->U32(static_cast<uint32_t>(images.size()));
  CPackWriter* writer = ctx->writer;
  const int chunk = c->Index();
  for (json_object* image : images) {
    if (!PackJson_TextRef(ctx, image, "name", c)) return false;
    int64_t entry = -1;
    if (!PackJson_I64(ctx, image, "entry", -1, &entry)) return false;
    const uint32_t slot = c->Size();
    c->U32(0);
    if (entry < 0) continue;
    // The entry's offset is the texture-page chunk's table word, known once
    // the file is laid out.
    writer->AddPatch([writer, chunk, slot, entry](const CPackLayout& layout, std::vector<uint8_t>& file) {
      CPackChunk* pages = writer->Find("TPAG");
      if (!pages || pages->Size() < 4 || static_cast<uint64_t>(entry) >= pages->GetU32(0)) return;
      const uint32_t word = layout.FileOffset({pages->Index(), 4 + 4 * static_cast<uint32_t>(entry)});
      Pack_PutU32(file, layout.FileOffset({chunk, slot}), Pack_GetU32(file, word));
    });
  }
  return true;
}

void DumpEMBI(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t version = 0, count = 0;
  if (c.length < 8 || !f.U32(c.payload, &version) || !f.U32(c.payload + 4, &count)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  Pack_Append(out, "  version %u images %u\n", version, count);
  for (uint32_t i = 0; i < count && 16 + 8ull * i <= c.length && i < 1024; ++i) {
    uint32_t name = 0, entry = 0;
    f.U32(c.payload + 8 + 8ull * i, &name);
    f.U32(c.payload + 12 + 8ull * i, &entry);
    Pack_Append(out, "    %u %s entry @%u\n", i, f.Text(name).c_str(), entry);
  }
}

}  // namespace

extern const CPackCodec g_PackCodec_EMBI = {"EMBI", EncodeEMBI, DumpEMBI};
