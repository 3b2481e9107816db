// The script chunk: u32 count, the file offsets of that many script
// records (a null script is offset 0). A record: the name, then the code
// index of its compiled function (u32).
#include <json-c/json.h>

#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeSCPT(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> scripts;
  if (!PackJson_Array(ctx, d, "scripts", &scripts)) return false;
  c->U32(static_cast<uint32_t>(scripts.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i) {
    json_object* s = scripts[i];
    if (!s || json_object_is_type(s, json_type_null)) continue;
    if (!json_object_is_type(s, json_type_object)) return Pack_Fail(ctx, "a script is an object or null");
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    uint32_t code = 0;
    if (!PackJson_TextRef(ctx, s, "name", c) || !PackJson_U32(ctx, s, "code", 0, &code)) return false;
    c->U32(code);
  }
  return true;
}

void DumpSCPT(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "scripts", 1024, true, [&](uint32_t i, uint32_t at) {
    uint32_t name = 0, code = 0;
    if (at == 0) {
      Pack_Append(out, "    %u (none)\n", i);
    } else if (!f.U32(at, &name) || !f.U32(static_cast<uint64_t>(at) + 4, &code)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    } else {
      Pack_Append(out, "    %u %s code %u\n", i, f.Text(name).c_str(), code);
    }
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_SCPT = {"SCPT", EncodeSCPT, DumpSCPT};
