// The asset tag chunk: u32 version, u32 tag count, the file offsets of the
// tag names, u32 asset count, the file offsets of the asset entries. An
// entry: u32 asset key ((type << 24) | index), u32 tag count, the file
// offsets of its tag names.
//
// Description: "version" (1), "tags" [names], "assets" [{"type", "index"
// (or "key"), "tags" [names]}]. Names are shared texts of the string
// chunk; an asset with "own_copies": true gets its tag names written inside
// this chunk instead (texts equal to the tag table's but at other places).
// "tags_count" and "assets_count" replace the counts written, and an
// asset's "tags_count" its own, to make malformed files.
#include <json-c/json.h>

#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool Names(CPackEncodeContext* ctx, json_object* object, std::vector<std::string>* out) {
  std::vector<json_object*> names;
  if (!PackJson_Array(ctx, object, "tags", &names)) return false;
  for (json_object* n : names) {
    if (!json_object_is_type(n, json_type_string)) return Pack_Fail(ctx, "\"tags\" lists names");
    out->push_back(json_object_get_string(n));
  }
  return true;
}

bool EncodeAsset(CPackEncodeContext* ctx, json_object* a, CPackChunk* c) {
  int32_t type = 0, index = 0;
  if (!PackJson_I32(ctx, a, "type", 0, &type) || !PackJson_I32(ctx, a, "index", 0, &index)) return false;
  uint32_t key = 0;
  if (!PackJson_U32(ctx, a, "key", static_cast<uint32_t>(type) << 24 | (static_cast<uint32_t>(index) & 0xFFFFFFu),
                    &key))
    return false;
  std::vector<std::string> names;
  bool ownCopies = false;
  uint32_t count = 0;
  if (!Names(ctx, a, &names) || !PackJson_Bool(ctx, a, "own_copies", false, &ownCopies) ||
      !PackJson_U32(ctx, a, "tags_count", static_cast<uint32_t>(names.size()), &count))
    return false;
  c->U32(key);
  c->U32(count);
  if (!ownCopies) {
    for (const std::string& name : names) c->Text(name);
    return true;
  }
  const uint32_t table = c->Size();
  c->Zeros(4 * names.size());
  for (size_t m = 0; m < names.size(); ++m) {
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(m), c->Here());
    c->Raw(names[m].c_str(), names[m].size() + 1);
  }
  return true;
}

bool EncodeTAGS(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  uint32_t version = 1;
  std::vector<std::string> names;
  std::vector<json_object*> assets;
  if (!PackJson_U32(ctx, d, "version", 1, &version) || !Names(ctx, d, &names) ||
      !PackJson_Array(ctx, d, "assets", &assets))
    return false;
  uint32_t tagCount = 0, assetCount = 0;
  if (!PackJson_U32(ctx, d, "tags_count", static_cast<uint32_t>(names.size()), &tagCount) ||
      !PackJson_U32(ctx, d, "assets_count", static_cast<uint32_t>(assets.size()), &assetCount))
    return false;
  c->U32(version);
  c->U32(tagCount);
  for (const std::string& name : names) c->Text(name);
  c->U32(assetCount);
  const uint32_t table = c->Size();
  c->Zeros(4 * assets.size());
  for (size_t j = 0; j < assets.size(); ++j) {
    if (!json_object_is_type(assets[j], json_type_object)) return Pack_Fail(ctx, "an asset entry is an object");
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(j), c->Here());
    if (!EncodeAsset(ctx, assets[j], c)) return false;
  }
  return true;
}

// "count" names from the word at `at` on, on one line.
void DumpNames(const CPackFileView& f, uint64_t at, uint32_t count, std::string* out) {
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    uint32_t name = 0;
    if (!f.U32(at + 4 * uint64_t(i), &name)) {
      Pack_Append(out, " (cut short)");
      return;
    }
    Pack_Append(out, " %s", f.Text(name).c_str());
  }
}

void DumpTAGS(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t version = 0, tags = 0, assets = 0;
  if (!f.U32(c.payload, &version) || !f.U32(uint64_t(c.payload) + 4, &tags)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  Pack_Append(out, "  version %u tags %u:", version, tags);
  DumpNames(f, uint64_t(c.payload) + 8, tags, out);
  const uint64_t assetsAt = uint64_t(c.payload) + 8 + 4 * uint64_t(tags);
  if (!f.U32(assetsAt, &assets)) {
    Pack_Append(out, "\n  (no asset table)\n");
    return;
  }
  Pack_Append(out, "\n  assets %u\n", assets);
  for (uint32_t j = 0; j < assets && j < 1024; ++j) {
    uint32_t at = 0, key = 0, count = 0;
    if (!f.U32(assetsAt + 4 + 4 * uint64_t(j), &at) || !f.U32(at, &key) || !f.U32(uint64_t(at) + 4, &count)) {
      Pack_Append(out, "    %u (bad offset %u)\n", j, at);
      continue;
    }
    Pack_Append(out, "    %u @%u type %u index %u tags %u:", j, at, key >> 24, key & 0xFFFFFFu, count);
    DumpNames(f, uint64_t(at) + 8, count, out);
    Pack_Append(out, "\n");
  }
}

}  // namespace

extern const CPackCodec g_PackCodec_TAGS = {"TAGS", EncodeTAGS, DumpTAGS};
