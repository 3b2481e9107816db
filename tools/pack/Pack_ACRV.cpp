// The animation curve chunk: u32 unread (written 1), u32 count, the file
// offsets of that many curve records (offset 0 for a null curve), the
// records (Pack_Sequence.h).
//
// Description: {"curves": [null | curve], "count" (written instead of the
// number of curves)}.
#include <json-c/json.h>

#include <string>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_Sequence.h"

namespace {

bool EncodeCurve(CPackEncodeContext* ctx, json_object* curve, CPackChunk* c) {
  return PackCurve_Encode(ctx, curve, false, c);
}

bool EncodeACRV(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  c->U32(1);
  return Pack_EncodeEntryList(ctx, d, "curves", "a curve", EncodeCurve, c);
}

void DumpACRV(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  if (c.length < 4) return Pack_Append(out, "  (too short)\n");
  CPackChunkView list = c;
  list.payload += 4;
  list.length -= 4;
  Pack_DumpCountedWords(f, list, out, "curves", 1024, true, [&](uint32_t i, uint32_t at) {
    if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
    Pack_Append(out, "    %u ", i);
    PackCurve_Dump(f, at, false, 0, out);
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_ACRV = {"ACRV", EncodeACRV, DumpACRV};
