// The string chunk: a u32 count, the entries' file offsets, then each entry
// {u32 length, bytes, NUL}. References to a text point at its bytes. The
// writer fills it when the file is built: first the texts listed here, then
// every text another chunk refers to, each once.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeSTRG(CPackEncodeContext* ctx, json_object* d, CPackChunk*) {
  std::vector<json_object*> texts;
  if (!PackJson_Array(ctx, d, "texts", &texts)) return false;
  for (json_object* t : texts) {
    if (!json_object_is_type(t, json_type_string)) return Pack_Fail(ctx, "\"texts\" lists texts");
    ctx->writer->InternText(json_object_get_string(t));
  }
  return true;
}

void DumpSTRG(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "texts", UINT32_MAX, true, [&](uint32_t i, uint32_t entry) {
    uint32_t length = 0;
    if (!f.U32(entry, &length)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, entry);
      return;
    }
    Pack_Append(out, "    %u @%u %s\n", i, entry + 4, f.Text(static_cast<uint64_t>(entry) + 4).c_str());
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_STRG = {"STRG", EncodeSTRG, DumpSTRG};
