// The audio group chunk: u32 count, the file offsets of that many entries
// (an empty slot is offset 0), each the file offset of the group's name.
// Group 0 is the game file's own; group n keeps its sound data in
// "audiogroup<n>.dat".
//
// Description: {"groups": [null | {"name" (absent: none)}], "count"
//   (written instead of the number of groups)}.
#include <json-c/json.h>

#include <string>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeGroup(CPackEncodeContext* ctx, json_object* g, CPackChunk* c) { return PackJson_TextRef(ctx, g, "name", c); }

bool EncodeAGRP(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "groups", "an audio group", EncodeGroup, c);
}

void DumpAGRP(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "groups", 1024, true, [&](uint32_t i, uint32_t at) {
    uint32_t name = 0;
    if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
    if (!f.U32(at, &name)) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    Pack_Append(out, "    %u @%u %s\n", i, at, f.Text(name).c_str());
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_AGRP = {"AGRP", EncodeAGRP, DumpAGRP};
