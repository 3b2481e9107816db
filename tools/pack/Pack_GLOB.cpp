// The global-initialisation chunk (GLOB) and the game-end chunk (CVEN)
// share one layout: a u32 count, then that many i32 code ids.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeGLOB(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> codes;
  if (!PackJson_Array(ctx, d, "codes", &codes)) return false;
  uint32_t count = 0;
  if (!PackJson_U32(ctx, d, "count", static_cast<uint32_t>(codes.size()), &count)) return false;
  c->U32(count);
  for (json_object* id : codes) {
    if (!json_object_is_type(id, json_type_int)) return Pack_Fail(ctx, "\"codes\" lists code ids");
    c->I32(json_object_get_int(id));
  }
  return true;
}

void DumpGLOB(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  if (Pack_DumpCountedWords(f, c, out, "codes", 256, false,
                            [&](uint32_t, uint32_t id) { Pack_Append(out, " %d", static_cast<int32_t>(id)); }))
    Pack_Append(out, "\n");
}

}  // namespace

extern const CPackCodec g_PackCodec_GLOB = {"GLOB", EncodeGLOB, DumpGLOB};
extern const CPackCodec g_PackCodec_CVEN = {"CVEN", EncodeGLOB, DumpGLOB};
