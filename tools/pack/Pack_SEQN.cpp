// The sequence chunk: u32 unread (written 1), u32 count, the file offsets of
// that many sequence records (a null sequence is offset 0), the records
// (Pack_Sequence.h). The chunk starts word-aligned in the file.
//
// Description: {"sequences": [null | sequence], "count" (written instead of
// the number of sequences)}.
#include <json-c/json.h>

#include <string>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_Sequence.h"

namespace {

bool EncodeSEQN(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  c->SetWordAligned();
  c->U32(1);
  return Pack_EncodeEntryList(ctx, d, "sequences", "a sequence", PackSequence_Encode, c);
}

void DumpSEQN(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  if (c.length < 4) return Pack_Append(out, "  (too short)\n");
  CPackChunkView list = c;
  list.payload += 4;
  list.length -= 4;
  Pack_DumpCountedWords(f, list, out, "sequences", 1024, true, [&](uint32_t i, uint32_t at) {
    if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
    Pack_Append(out, "    %u\n", i);
    PackSequence_Dump(f, at, 6, out);
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_SEQN = {"SEQN", EncodeSEQN, DumpSEQN};
