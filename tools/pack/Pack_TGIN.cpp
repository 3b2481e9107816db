// The texture-group chunk: u32 version, u32 count, the file offsets of
// that many 24-byte group records {name, then the file offsets of five
// lists: texture pages, sprites, skeleton sprites, fonts, tile sets}; each
// list is a u32 count and that many u32 values. Records and lists follow
// the table in the same chunk.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

// The JSON names of the five lists, in the order of their offsets in a record. Encoder and dump
// both use position k, so reordering the names changes which list lands in which slot.
constexpr const char* kLists[5] = {"pages", "sprites", "skeletons", "fonts", "tilesets"};

bool EncodeTGIN(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  uint32_t version = 1;
  std::vector<json_object*> groups;
  if (!PackJson_U32(ctx, d, "version", 1, &version) || !PackJson_Array(ctx, d, "groups", &groups)) return false;
  c->U32(version);
  c->U32(static_cast<uint32_t>(groups.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * groups.size());
  // Where each list offset goes, five slots a group: list k of group i is at i * 5 + k, so "fonts"
  // (3) of group 2 is slot 13.
  std::vector<uint32_t> listSlots;
  for (size_t i = 0; i < groups.size(); ++i) {
    // Taken before the name is written, so the table entry points at the record's first word.
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    if (!PackJson_TextRef(ctx, groups[i], "name", c)) return false;
    for (size_t k = 0; k < 5; ++k) {
      listSlots.push_back(c->Size());
      c->U32(0);
    }
  }
  // The lists wait for a second pass so that the 24-byte records stay next to each other.
  for (size_t i = 0; i < groups.size(); ++i) {
    for (size_t k = 0; k < 5; ++k) {
      std::vector<json_object*> values;
      if (!PackJson_Array(ctx, groups[i], kLists[k], &values)) return false;
      // An empty list still gets an offset, to a count of 0.
      ctx->writer->AddPlaceRef(c->Index(), listSlots[i * 5 + k], c->Here());
      c->U32(static_cast<uint32_t>(values.size()));
      for (json_object* v : values) {
        if (!json_object_is_type(v, json_type_int)) return Pack_Fail(ctx, std::string("\"") + kLists[k] + "\" lists numbers");
        // Keeps the low 32 bits: -1 is written as 0xFFFFFFFF.
        c->U32(static_cast<uint32_t>(json_object_get_int64(v)));
      }
    }
  }
  return true;
}

void DumpTGIN(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t version = 0, count = 0;
  if (c.length < 8 || !f.U32(c.payload, &version) || !f.U32(c.payload + 4, &count)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  Pack_Append(out, "  version %u groups %u\n", version, count);
  // Table entry i ends at byte 12 + 4 * i of the chunk, so a 16-byte chunk yields entries 0 and 1
  // whatever the count says.
  for (uint32_t i = 0; i < count && 12 + 4ull * i <= c.length && i < 256; ++i) {
    uint32_t at = 0, name = 0;
    f.U32(c.payload + 8 + 4ull * i, &at);
    // Checks the whole record at once, which is why the list offsets below are read without a
    // test.
    if (!f.Fits(at, 24) || !f.U32(at, &name)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      continue;
    }
    Pack_Append(out, "    %u %s", i, f.Text(name).c_str());
    for (int k = 0; k < 5; ++k) {
      uint32_t list = 0, n = 0;
      f.U32(static_cast<uint64_t>(at) + 4 + 4 * static_cast<uint64_t>(k), &list);
      // The count is multiplied in 64 bits, so a huge one can't wrap round and pass.
      if (!f.U32(list, &n) || !f.Fits(static_cast<uint64_t>(list) + 4, 4ull * n)) {
        Pack_Append(out, " %s (bad offset %u)", kLists[k], list);
        continue;
      }
      Pack_Append(out, " %s [", kLists[k]);
      for (uint32_t j = 0; j < n && j < 64; ++j) {
        uint32_t v = 0;
        f.U32(static_cast<uint64_t>(list) + 4 + 4ull * j, &v);
        Pack_Append(out, j ? " %u" : "%u", v);
      }
      Pack_Append(out, "]");
    }
    Pack_Append(out, "\n");
  }
}

}  // namespace

extern const CPackCodec g_PackCodec_TGIN = {"TGIN", EncodeTGIN, DumpTGIN};
