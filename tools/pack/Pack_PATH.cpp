// The path chunk: u32 count, the file offsets of that many path records (a
// null path is offset 0). A record: name, kind, closed, precision, point
// count, then {f32 x, f32 y, f32 speed} per point.
//
// Description: {"paths": [null | {"name" (absent: no name), "kind" (0),
//   "closed" (1), "precision" (4), "points": [[x, y, speed]], "point_count"
//   (written instead of the number of points)}], "count" (written instead of
//   the number of paths)}.
#include <json-c/json.h>

#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodePath(CPackEncodeContext* ctx, json_object* p, CPackChunk* c) {
  std::vector<json_object*> points;
  if (!PackJson_TextRef(ctx, p, "name", c) || !PackJson_Array(ctx, p, "points", &points)) return false;
  const struct {
    const char* name;
    uint32_t fallback;
  } fields[] = {{"kind", 0}, {"closed", 1}, {"precision", 4}, {"point_count", static_cast<uint32_t>(points.size())}};
  for (const auto& field : fields) {
    uint32_t v = 0;
    if (!PackJson_U32(ctx, p, field.name, field.fallback, &v)) return false;
    c->U32(v);
  }
  for (json_object* point : points) {
    if (!json_object_is_type(point, json_type_array) || json_object_array_length(point) != 3)
      return Pack_Fail(ctx, "a path point is [x, y, speed]");
    for (size_t k = 0; k < 3; ++k)
      c->F32(static_cast<float>(json_object_get_double(json_object_array_get_idx(point, k))));
  }
  return true;
}

bool EncodePATH(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "paths", "a path", EncodePath, c);
}

void DumpPath(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
  uint32_t w[5] = {};
  if (!f.Fits(at, 20)) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
  for (uint32_t k = 0; k < 5; ++k) f.U32(uint64_t(at) + 4 * k, &w[k]);
  Pack_Append(out, "    %u @%u %s kind %u closed %u precision %u points %u", i, at, f.Text(w[0]).c_str(), w[1], w[2],
              w[3], w[4]);
  if (!f.Fits(uint64_t(at) + 20, 12ull * w[4])) return Pack_Append(out, " (past the file)\n");
  for (uint32_t k = 0; k < w[4] && k < 64; ++k) {
    const uint64_t p = uint64_t(at) + 20 + 12ull * k;
    Pack_Append(out, " (%g, %g, %g)", f.F32(p), f.F32(p + 4), f.F32(p + 8));
  }
  Pack_Append(out, w[4] > 64 ? " ...\n" : "\n");
}

void DumpPATH(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "paths", 1024, true, [&](uint32_t i, uint32_t at) { DumpPath(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_PATH = {"PATH", EncodePATH, DumpPATH};
