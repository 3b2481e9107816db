// The texture-page chunk: a u32 count and the file offsets of that many
// entries of eleven u16 {source x, y, width, height, target x, y, width,
// height, full width, full height, texture page}; the entries follow the
// table in the same chunk.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

constexpr const char* kFields[11] = {"x", "y", "w", "h", "tx", "ty", "tw", "th", "fw", "fh", "page"};

bool EncodeTPAG(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> entries;
  if (!PackJson_Array(ctx, d, "entries", &entries)) return false;
  c->U32(static_cast<uint32_t>(entries.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    for (const char* field : kFields) {
      uint32_t v = 0;
      if (!PackJson_U32(ctx, entries[i], field, 0, &v)) return false;
      if (v > 0xFFFF) return Pack_Fail(ctx, std::string("texture-page \"") + field + "\" is a 16-bit value");
      c->U16(static_cast<uint16_t>(v));
    }
  }
  return true;
}

void DumpTPAG(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "entries", 1024, true, [&](uint32_t i, uint32_t at) {
    if (!f.Fits(at, 22)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      return;
    }
    Pack_Append(out, "    %u @%u", i, at);
    for (int k = 0; k < 11; ++k) {
      uint16_t v = 0;
      f.U16(static_cast<uint64_t>(at) + 2 * static_cast<uint64_t>(k), &v);
      Pack_Append(out, " %s %u", kFields[k], v);
    }
    Pack_Append(out, "\n");
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_TPAG = {"TPAG", EncodeTPAG, DumpTPAG};
