// The object chunk: u32 count, the file offsets of that many object
// records (a null object is offset 0). A record: name, sprite, visible,
// solid, depth, persistent, parent, mask; from format version 6 the physics
// fields (uses, sensor, shape, density, restitution, group, linear and
// angular damping, point count; from version 9 friction, awake, kinematic)
// and the points; then the event table: u32 count T, T offsets of the
// per-type lists {u32 count, offsets of entries {subtype, action list
// {u32 count, offsets of action records}}}. An action record holds the
// code index at byte 32. Everything follows the table in the same chunk.
//
// Description: {"objects": [null | {"name", "sprite", "visible", "solid",
//   "depth", "persistent", "parent", "mask", "physics": {"uses", "sensor",
//   "shape", "density", "restitution", "group", "linear_damping",
//   "angular_damping", "friction", "awake", "kinematic", "points": [[x, y]],
//   "point_count" (written instead of the number of points)},
//   "events": [[{"subtype", "code"}] per type; an entry without "code" has
//   no action], "event_type_count" (written instead of the list count)}],
//   "count" (written instead of the number of objects)}.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool Flag(CPackEncodeContext* ctx, json_object* o, const char* name, bool fallback, CPackChunk* c) {
  bool v = false;
  if (!PackJson_Bool(ctx, o, name, fallback, &v)) return false;
  c->U32(v ? 1 : 0);
  return true;
}

bool Physics(CPackEncodeContext* ctx, json_object* o, CPackChunk* c) {
  json_object* p = PackJson_Member(o, "physics");
  std::vector<json_object*> points;
  if (!PackJson_Array(ctx, p, "points", &points)) return false;
  if (!Flag(ctx, p, "uses", false, c) || !Flag(ctx, p, "sensor", false, c) || !PackJson_PutI32(ctx, p, "shape", 0, c) ||
      !PackJson_PutF32(ctx, p, "density", 0.5, c) || !PackJson_PutF32(ctx, p, "restitution", 0.1, c) ||
      !PackJson_PutI32(ctx, p, "group", 0, c) || !PackJson_PutF32(ctx, p, "linear_damping", 0.1, c) ||
      !PackJson_PutF32(ctx, p, "angular_damping", 0.1, c) ||
      !PackJson_PutI32(ctx, p, "point_count", static_cast<int32_t>(points.size()), c)) {
    return false;
  }
  if (ctx->formatVersion >= 9 && (!PackJson_PutF32(ctx, p, "friction", 0.2, c) || !Flag(ctx, p, "awake", true, c) ||
                                  !Flag(ctx, p, "kinematic", false, c))) {
    return false;
  }
  for (json_object* point : points) {
    if (!json_object_is_type(point, json_type_array) || json_object_array_length(point) != 2)
      return Pack_Fail(ctx, "a physics point is [x, y]");
    c->F32(static_cast<float>(json_object_get_double(json_object_array_get_idx(point, 0))));
    c->F32(static_cast<float>(json_object_get_double(json_object_array_get_idx(point, 1))));
  }
  return true;
}

// A counted table of offsets whose targets come later: the slots to fill.
uint32_t OffsetTable(CPackChunk* c, uint32_t count, size_t slots) {
  c->U32(count);
  const uint32_t table = c->Size();
  c->Zeros(4 * slots);
  return table;
}

void PointHere(CPackEncodeContext* ctx, CPackChunk* c, uint32_t slot) {
  ctx->writer->AddPlaceRef(c->Index(), slot, c->Here());
}

bool EventEntry(CPackEncodeContext* ctx, json_object* e, CPackChunk* c) {
  if (!json_object_is_type(e, json_type_object)) return Pack_Fail(ctx, "an event is {\"subtype\", \"code\"}");
  int32_t subtype = 0, code = 0;
  const bool hasCode = PackJson_Member(e, "code") != nullptr;
  if (!PackJson_I32(ctx, e, "subtype", 0, &subtype) || !PackJson_I32(ctx, e, "code", 0, &code)) return false;
  c->I32(subtype);
  const uint32_t actions = OffsetTable(c, hasCode ? 1 : 0, hasCode ? 1 : 0);
  if (!hasCode) return true;
  PointHere(ctx, c, actions);
  const uint32_t record = c->Size();
  c->Zeros(kPackActionRecordSize);
  c->SetU32(record + kPackActionCodeWord, static_cast<uint32_t>(code));
  return true;
}

bool Events(CPackEncodeContext* ctx, json_object* o, CPackChunk* c) {
  std::vector<json_object*> types;
  if (!PackJson_Array(ctx, o, "events", &types)) return false;
  uint32_t written = 0;
  if (!PackJson_U32(ctx, o, "event_type_count", static_cast<uint32_t>(types.size()), &written)) return false;
  const uint32_t table = OffsetTable(c, written, types.size());
  for (size_t t = 0; t < types.size(); ++t) {
    if (!json_object_is_type(types[t], json_type_array)) return Pack_Fail(ctx, "\"events\" lists one list per type");
    PointHere(ctx, c, table + 4 * static_cast<uint32_t>(t));
    const size_t count = json_object_array_length(types[t]);
    const uint32_t list = OffsetTable(c, static_cast<uint32_t>(count), count);
    for (size_t k = 0; k < count; ++k) {
      PointHere(ctx, c, list + 4 * static_cast<uint32_t>(k));
      if (!EventEntry(ctx, json_object_array_get_idx(types[t], k), c)) return false;
    }
  }
  return true;
}

bool Object(CPackEncodeContext* ctx, json_object* o, CPackChunk* c) {
  if (!PackJson_TextRef(ctx, o, "name", c) || !PackJson_PutI32(ctx, o, "sprite", -1, c) ||
      !Flag(ctx, o, "visible", true, c) || !Flag(ctx, o, "solid", false, c) ||
      !PackJson_PutI32(ctx, o, "depth", 0, c) || !Flag(ctx, o, "persistent", false, c) ||
      !PackJson_PutI32(ctx, o, "parent", -1, c) || !PackJson_PutI32(ctx, o, "mask", -1, c)) {
    return false;
  }
  if (ctx->formatVersion >= 6 && !Physics(ctx, o, c)) return false;
  return Events(ctx, o, c);
}

bool EncodeOBJT(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> objects;
  if (!PackJson_Array(ctx, d, "objects", &objects)) return false;
  uint32_t written = 0;
  if (!PackJson_U32(ctx, d, "count", static_cast<uint32_t>(objects.size()), &written)) return false;
  const uint32_t table = OffsetTable(c, written, objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    json_object* o = objects[i];
    if (!o || json_object_is_type(o, json_type_null)) continue;
    if (!json_object_is_type(o, json_type_object)) return Pack_Fail(ctx, "an object is an object or null");
    PointHere(ctx, c, table + 4 * static_cast<uint32_t>(i));
    if (!Object(ctx, o, c)) return false;
  }
  return true;
}

// --- the dump ---

void DumpEvents(const CPackFileView& f, uint64_t table, std::string* out) {
  uint32_t types = 0;
  if (!f.U32(table, &types)) return Pack_Append(out, "      (event table outside the file)\n");
  for (uint32_t t = 0; t < types && t < 64 && f.Fits(table + 4, 4ull * (t + 1)); ++t) {
    uint32_t list = 0, count = 0;
    f.U32(table + 4 + 4ull * t, &list);
    if (!f.U32(list, &count)) {
      Pack_Append(out, "      type %u (bad offset %u)\n", t, list);
      continue;
    }
    for (uint32_t k = 0; k < count && k < 256 && f.Fits(list + 4, 4ull * (k + 1)); ++k) {
      uint32_t entry = 0, subtype = 0, actions = 0, first = 0, code = 0;
      f.U32(list + 4 + 4ull * k, &entry);
      if (!f.U32(entry, &subtype) || !f.U32(entry + 4ull, &actions)) {
        Pack_Append(out, "      type %u (bad entry %u)\n", t, entry);
        continue;
      }
      if (actions > 0 && f.U32(entry + 8ull, &first) && f.U32(first + uint64_t{kPackActionCodeWord}, &code)) {
        Pack_Append(out, "      type %u subtype %d code %d\n", t, static_cast<int32_t>(subtype), static_cast<int32_t>(code));
      } else {
        Pack_Append(out, "      type %u subtype %d actions %u\n", t, static_cast<int32_t>(subtype), actions);
      }
    }
  }
}

void DumpObject(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  uint32_t w[8] = {};
  for (uint32_t k = 0; k < 8; ++k) {
    if (!f.U32(at + 4ull * k, &w[k])) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
  }
  Pack_Append(out, "    %u %s sprite %d visible %u solid %u depth %d persistent %u parent %d mask %d\n", i,
              f.Text(w[0]).c_str(), static_cast<int32_t>(w[1]), w[2], w[3], static_cast<int32_t>(w[4]), w[5],
              static_cast<int32_t>(w[6]), static_cast<int32_t>(w[7]));
  uint64_t events = at + 32ull;
  if (f.formatVersion >= 6) {
    uint32_t uses = 0, points = 0;
    f.U32(at + 32ull, &uses);
    f.U32(at + 64ull, &points);
    const uint64_t first = at + (f.formatVersion >= 9 ? 80ull : 68ull);
    Pack_Append(out, "      physics %u points %d\n", uses, static_cast<int32_t>(points));
    events = first + 8ull * points;
  }
  DumpEvents(f, events, out);
}

void DumpOBJT(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "objects", 1024, true, [&](uint32_t i, uint32_t at) {
    if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
    DumpObject(f, i, at, out);
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_OBJT = {"OBJT", EncodeOBJT, DumpOBJT};
