/*
 * Chains are written in two steps, because distances between places are known only when the file
 * is laid out. The places read from a description go into a patch that runs at that point and
 * fills in the distance words. The dump side walks the same words back from the first offset.
 */
#include "tools/pack/Pack_Occurrences.h"

#include <json-c/json.h>

#include "tools/pack/Pack_Json.h"

bool Pack_ReadOccurrences(CPackEncodeContext* ctx, json_object* d, std::vector<CPackPlace>* out) {
  std::vector<json_object*> list;
  if (!PackJson_Array(ctx, d, "occurrences", &list)) return false;
  out->clear();
  for (json_object* p : list) {
    CPackPlace place;
    if (!PackJson_Place(ctx, p, &place)) return false;
    out->push_back(place);
  }
  return true;
}

void Pack_WriteChain(CPackEncodeContext* ctx, CPackChunk* chunk, const std::vector<CPackPlace>& places,
                     EPackChain where, uint32_t distanceMask) {
  if (places.empty()) {
    chunk->U32(0);
    return;
  }
  chunk->Ref(places.front());
  // The patch runs after this call has returned, so it holds its own copy of the places.
  ctx->writer->AddPatch([places, where, distanceMask](const CPackLayout& layout, std::vector<uint8_t>& file) {
    const uint32_t shift = where == PACK_CHAIN_AFTER_PLACE ? 4 : 0;
    for (size_t i = 0; i < places.size(); ++i) {
      const uint32_t at = layout.FileOffset(places[i]);
      // The last place gets distance 0: places at 100, 160 and 220 store 60, 60 and 0.
      const uint32_t next = i + 1 < places.size() ? layout.FileOffset(places[i + 1]) : at;
      const uint32_t distance = next - at;
      const uint32_t old = Pack_GetU32(file, at + shift);
      Pack_PutU32(file, at + shift, (old & ~distanceMask) | (distance & distanceMask));
    }
  });
}

std::string Pack_DescribeChain(const CPackFileView& f, uint32_t first, uint32_t count, EPackChain where,
                               uint32_t distanceMask, bool signExtend) {
  std::string text;
  uint32_t at = first;
  const uint32_t shift = where == PACK_CHAIN_AFTER_PLACE ? 4 : 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (i == 32) return text + " ...";
    uint32_t word = 0;
    if (!f.U32(static_cast<uint64_t>(at) + shift, &word)) return text + " (runs off the file)";
    text += " @" + std::to_string(at);
    uint32_t distance = word & distanceMask;
    // The top bit of the mask is the sign. With mask 0xFFFFFF, 0xFFFFC4 becomes 0xFFFFFFC4, and
    // the wrapping addition steps back 60 bytes.
    if (signExtend && (distance & ((distanceMask >> 1) + 1))) distance |= ~distanceMask;
    at += distance;
  }
  return text;
}
