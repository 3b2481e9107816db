// The background chunk: u32 count, the file offsets of that many entries
// (a null background is offset 0). An entry: name, transparent, smooth,
// preload, the file offset of its texture-page entry, the tileset version,
// then tile width, tile height, border x, border y, tile columns, frames
// per tile, tile count, an unread word, the frame time (u64
// microseconds) and the frame table (tile count x frames per tile u32).
// The whole entry is written whatever the tileset version, so that a
// reader that ignores the tile fields can be checked.
//
// The texture-page entry is "page": I, the I-th entry of the file's
// texture-page chunk, or "page_offset": N, a file offset written as given
// (to make malformed files). "tile_count" defaults to the frame table's
// length over frames per tile; a larger one makes a table that runs past
// the file. "count" replaces the number of backgrounds written.
#include <json-c/json.h>

#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeBackground(CPackEncodeContext* ctx, json_object* b, CPackChunk* c) {
  if (!PackJson_TextRef(ctx, b, "name", c)) return false;
  for (const char* flag : {"transparent", "smooth", "preload"}) {
    uint32_t v = 0;
    if (!PackJson_U32(ctx, b, flag, 0, &v)) return false;
    c->U32(v);
  }
  if (!Pack_PageWord(ctx, b, "a background's \"page\"", c)) return false;
  std::vector<json_object*> tiles;
  if (!PackJson_Array(ctx, b, "tiles", &tiles)) return false;
  int32_t frames = 1;
  if (!PackJson_I32(ctx, b, "frames_per_tile", 1, &frames)) return false;
  const int32_t fallbackCount = frames > 0 ? static_cast<int32_t>(tiles.size()) / frames : 0;
  const struct {
    const char* name;
    int32_t fallback;
  } fields[] = {{"tile_version", 2}, {"tile_width", 0},      {"tile_height", 0},     {"border_x", 0},
                {"border_y", 0},     {"tile_columns", 0},    {"frames_per_tile", 1}, {"tile_count", fallbackCount}};
  for (const auto& field : fields) {
    int32_t v = 0;
    if (!PackJson_I32(ctx, b, field.name, field.fallback, &v)) return false;
    c->I32(v);
  }
  c->U32(0);
  uint64_t frameTime = 0;
  if (!PackJson_U64(ctx, b, "frame_time", 0, &frameTime)) return false;
  c->U64(frameTime);
  for (json_object* t : tiles) {
    if (!json_object_is_type(t, json_type_int)) return Pack_Fail(ctx, "\"tiles\" lists numbers");
    c->U32(static_cast<uint32_t>(json_object_get_int64(t)));
  }
  return true;
}

bool EncodeBGND(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "backgrounds", "a background", EncodeBackground, c);
}

void DumpBackgroundEntry(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (at == 0) {
    Pack_Append(out, "    %u (none)\n", i);
    return;
  }
  uint32_t w[16] = {};
  if (!f.Fits(at, 64)) {
    Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    return;
  }
  for (uint32_t k = 0; k < 16; ++k) f.U32(static_cast<uint64_t>(at) + 4 * k, &w[k]);
  Pack_Append(out, "    %u @%u %s transparent %u smooth %u preload %u page @%u tile version %u\n", i, at,
              f.Text(w[0]).c_str(), w[1], w[2], w[3], w[4], w[5]);
  Pack_Append(out,
              "      tile %dx%d border %d,%d columns %d frames %d count %d frame time %llu\n",
              static_cast<int32_t>(w[6]), static_cast<int32_t>(w[7]), static_cast<int32_t>(w[8]),
              static_cast<int32_t>(w[9]), static_cast<int32_t>(w[10]), static_cast<int32_t>(w[11]),
              static_cast<int32_t>(w[12]), static_cast<unsigned long long>(w[14] | static_cast<uint64_t>(w[15]) << 32));
  const uint64_t n = static_cast<uint64_t>(w[11]) * w[12];
  const bool negative = static_cast<int32_t>(w[11]) < 0 || static_cast<int32_t>(w[12]) < 0;
  if (negative || !f.Fits(static_cast<uint64_t>(at) + 64, 4 * n)) {
    Pack_Append(out, "      frames (past the file)\n");
    return;
  }
  Pack_Append(out, "      frames [");
  for (uint64_t k = 0; k < n && k < 64; ++k) {
    uint32_t v = 0;
    f.U32(static_cast<uint64_t>(at) + 64 + 4 * k, &v);
    Pack_Append(out, k ? " %d" : "%d", static_cast<int32_t>(v));
  }
  Pack_Append(out, n > 64 ? " ...]\n" : "]\n");
}

void DumpBGND(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "backgrounds", 1024, true,
                        [&](uint32_t i, uint32_t at) { DumpBackgroundEntry(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_BGND = {"BGND", EncodeBGND, DumpBGND};
