// A room's layer list: a count, the offsets of the layer records, each
// record followed by its lists. A layer: "name", "id", "type" (a number, or
// "background" 1, "instances" 2, "assets" 3, "tilemap" 4, "path" 5,
// "effect" 6), "depth", "x", "y", "hspeed", "vspeed", "visible", then by
// type:
// - background: "background" {"visible", "foreground", "sprite", "htiled",
//   "vtiled", "stretch", "colour", "image_index", "image_speed", "speed_type"};
// - instances: "instances", a list of instance ids;
// - assets: the offsets of the lists "tiles", "sprites" and "sequences"
//   (48-byte tile records, 44-byte sprite and sequence records);
// - tilemap: "tileset", "width", "height", "cells" (words, padded with
//   zeros to width x height);
// - effect: "effect_type" and "params" [{"kind", "name", "value"}].
// Overrides to make malformed files: the room's "layers_count" and
// "layers_offset", a layer's "<list>_count" and "<list>_offset" for its
// asset lists, "instances_count", "params_count", and "cell_words" (the
// number of cell words written).
#include <json-c/json.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/Pack_ROOM.h"

namespace {

// Nine 4-byte fields make the header 36 bytes, with "type" at byte 8. The encoder's slots (at + 36
// and up) and the dump's reads rest on that size and order, so a field added or moved here shifts
// them all.
const CField kLayerHeader[] = {{"name", FIELD_TEXT, 0},   {"id", FIELD_I32, 0},     {"type", FIELD_I32, 5},
                               {"depth", FIELD_I32, 0},   {"x", FIELD_F32, 0},      {"y", FIELD_F32, 0},
                               {"hspeed", FIELD_F32, 0},  {"vspeed", FIELD_F32, 0}, {"visible", FIELD_I32, 1}};
// Ten fields, 40 bytes: with the header a background record takes 76, the size DumpLayer asks for.
// The colour fallback is 0xFFFFFFFF, which a double holds exactly.
const CField kLayerBackground[] = {{"visible", FIELD_I32, 1},     {"foreground", FIELD_I32, 0},
                                   {"sprite", FIELD_I32, -1},     {"htiled", FIELD_I32, 0},
                                   {"vtiled", FIELD_I32, 0},      {"stretch", FIELD_I32, 0},
                                   {"colour", FIELD_COLOUR, 4294967295.0}, {"image_index", FIELD_F32, 0},
                                   {"image_speed", FIELD_F32, 1}, {"speed_type", FIELD_I32, 0}};
const CField kLayerTile[] = {{"x", FIELD_I32, 0},       {"y", FIELD_I32, 0},      {"sprite", FIELD_I32, 0},
                             {"left", FIELD_I32, 0},    {"top", FIELD_I32, 0},    {"width", FIELD_I32, 16},
                             {"height", FIELD_I32, 16}, {"depth", FIELD_I32, 0},  {"id", FIELD_I32, 10000001},
                             {"xscale", FIELD_F32, 1},  {"yscale", FIELD_F32, 1}, {"colour", FIELD_COLOUR, 4294967295.0}};
// Eleven fields, one fewer than a tile. Encoder and dump walk the same table, so a change here
// reaches both.
const CField kLayerSprite[] = {{"name", FIELD_TEXT, 0},        {"sprite", FIELD_I32, 0},
                               {"x", FIELD_I32, 0},            {"y", FIELD_I32, 0},
                               {"xscale", FIELD_F32, 1},       {"yscale", FIELD_F32, 1},
                               {"colour", FIELD_COLOUR, 4294967295.0}, {"image_speed", FIELD_F32, 1},
                               {"speed_type", FIELD_I32, 0},   {"frame", FIELD_F32, 0},
                               {"angle", FIELD_F32, 0}};
const CField kLayerSequence[] = {{"name", FIELD_TEXT, 0},        {"sequence", FIELD_I32, 0},
                                 {"x", FIELD_I32, 0},            {"y", FIELD_I32, 0},
                                 {"xscale", FIELD_F32, 1},       {"yscale", FIELD_F32, 1},
                                 {"colour", FIELD_COLOUR, 4294967295.0}, {"speed_scale", FIELD_F32, 1},
                                 {"speed_type", FIELD_I32, 0},   {"head_position", FIELD_F32, 0},
                                 {"angle", FIELD_F32, 0}};
// Three words per parameter; DumpEffect steps by the same 12 bytes.
const CField kEffectParam[] = {{"kind", FIELD_I32, 0}, {"name", FIELD_TEXT, 0}, {"value", FIELD_TEXT, 0}};

// Value 5, the path layer, has no entry because nothing follows its header; the switches send it
// to their default.
enum LayerType : int32_t { TYPE_BACKGROUND = 1, TYPE_INSTANCES = 2, TYPE_ASSETS = 3, TYPE_TILEMAP = 4, TYPE_EFFECT = 6 };

// The index is the stored type value, so the order matters. Slot 0 has no name and must not reach
// strcmp, hence the search from 1.
const char* const kLayerTypeNames[] = {nullptr, "background", "instances", "assets", "tilemap", "path", "effect"};

// Resolves "type" from a name or a number: "tilemap" gives 4, an unknown name fails, and a missing
// member gives 5. Numbers are not checked against the known types, so 9 passes and yields a record
// that is only a header.
bool Type(CPackEncodeContext* ctx, json_object* layer, int32_t* type) {
  json_object* member = PackJson_Member(layer, "type");
  if (member && json_object_is_type(member, json_type_string)) {
    const char* text = json_object_get_string(member);
    for (int32_t i = 1; i < static_cast<int32_t>(std::size(kLayerTypeNames)); ++i)
      if (std::strcmp(text, kLayerTypeNames[i]) == 0) {
        *type = i;
        return true;
      }
    return Pack_Fail(ctx, std::string("unknown layer type \"") + text + "\"");
  }
  return PackJson_I32(ctx, layer, "type", 5, type);
}

// Writes the table's fields one at a time so that "type" can be replaced by the value Type
// resolved; the JSON member may hold a name, which is not the number to store.
bool Header(CPackEncodeContext* ctx, json_object* layer, int32_t type, CPackChunk* c) {
  for (const CField& f : kLayerHeader) {
    if (std::strcmp(f.name, "type") == 0) {
      c->I32(type);
      continue;
    }
    if (!PackRoom_WriteFields(ctx, layer, &f, 1, c)) return false;
  }
  return true;
}

// The body follows the header inline, without an offset. A layer without "background" passes a
// null entry on to PackRoom_WriteFields; a member of another kind is an error.
bool Background(CPackEncodeContext* ctx, json_object* layer, CPackChunk* c) {
  json_object* b = PackJson_Member(layer, "background");
  if (b && !json_object_is_type(b, json_type_object)) return Pack_Fail(ctx, "\"background\" is an object");
  return PackRoom_WriteFields(ctx, b, kLayerBackground, std::size(kLayerBackground), c);
}

bool Instances(CPackEncodeContext* ctx, json_object* layer, CPackChunk* c) {
  std::vector<json_object*> ids;
  if (!PackJson_Array(ctx, layer, "instances", &ids)) return false;
  uint32_t count = 0;
  // The override changes only the stored count. With two ids and "instances_count" 5, the word 5
  // is written, followed by two ids.
  if (!PackJson_U32(ctx, layer, "instances_count", static_cast<uint32_t>(ids.size()), &count)) return false;
  c->U32(count);
  for (json_object* id : ids) c->I32(static_cast<int32_t>(json_object_get_int64(id)));
  return true;
}

// `at` is the chunk position where this layer's header began, so the three list slots sit at at +
// 36, at + 40 and at + 44.
bool Assets(CPackEncodeContext* ctx, json_object* layer, uint32_t at, CPackChunk* c) {
  std::vector<CPendingList> lists;
  // Reserves the three slots before any list is written, since lists go to the chunk's end and
  // their offsets are filled in afterwards.
  c->Zeros(12);
  if (!PackRoom_Gather(ctx, layer, "tiles", kLayerTile, at + 36, &lists) ||
      !PackRoom_Gather(ctx, layer, "sprites", kLayerSprite, at + 40, &lists) ||
      !PackRoom_Gather(ctx, layer, "sequences", kLayerSequence, at + 44, &lists))
    return false;
  // Runs only once all three lists have been gathered, so a member that cannot be read as a list
  // fails before any entry is written.
  for (const CPendingList& list : lists)
    if (!PackRoom_WriteList(ctx, layer, list, c)) return false;
  return true;
}

bool Tilemap(CPackEncodeContext* ctx, json_object* layer, CPackChunk* c) {
  int32_t tileset = -1, width = 0, height = 0;
  if (!PackJson_I32(ctx, layer, "tileset", -1, &tileset) || !PackJson_I32(ctx, layer, "width", 0, &width) ||
      !PackJson_I32(ctx, layer, "height", 0, &height))
    return false;
  std::vector<json_object*> cells;
  if (!PackJson_Array(ctx, layer, "cells", &cells)) return false;
  // Multiplied in 64 bits: 70000 x 70000 is 4900000000, too large for int32_t. A zero or negative
  // side gives an area of 0, while the stored width and height keep their given values.
  const int64_t area = width > 0 && height > 0 ? int64_t(width) * height : 0;
  int64_t words = 0;
  // The default never drops a cell: 4 x 3 with 5 cells writes 12 words, the last 7 zero, and 2 x 2
  // with 6 cells writes all 6. An explicit "cell_words" may cut the list short, so 3 writes only
  // the first 3.
  if (!PackJson_I64(ctx, layer, "cell_words", std::max<int64_t>(area, int64_t(cells.size())), &words)) return false;
  // Checked before anything is written, because the loop below appends one word per step; the
  // limit amounts to 64 MiB of cells.
  if (words < 0 || words > (int64_t(1) << 24)) return Pack_Fail(ctx, "a tilemap has at most 2^24 cell words");
  c->I32(tileset);
  c->I32(width);
  c->I32(height);
  // Going through 64 bits keeps cell words with the top bit set, which do not fit a signed 32-bit
  // value.
  for (int64_t i = 0; i < words; ++i)
    c->U32(size_t(i) < cells.size() ? static_cast<uint32_t>(json_object_get_int64(cells[size_t(i)])) : 0);
  return true;
}

// Puts the text reference at byte 36 of the record, the count at 40 and the parameters from 44 on.
// They are inline, not behind an offset as asset lists are, and "params_count" alters only the
// count word.
bool Effect(CPackEncodeContext* ctx, json_object* layer, CPackChunk* c) {
  if (!PackJson_TextRef(ctx, layer, "effect_type", c)) return false;
  std::vector<json_object*> params;
  if (!PackJson_Array(ctx, layer, "params", &params)) return false;
  uint32_t count = 0;
  if (!PackJson_U32(ctx, layer, "params_count", static_cast<uint32_t>(params.size()), &count)) return false;
  c->U32(count);
  for (json_object* p : params) {
    if (!json_object_is_type(p, json_type_object)) return Pack_Fail(ctx, "\"params\" lists objects");
    if (!PackRoom_WriteFields(ctx, p, kEffectParam, std::size(kEffectParam), c)) return false;
  }
  return true;
}

bool EncodeLayer(CPackEncodeContext* ctx, json_object* layer, CPackChunk* c) {
  if (!json_object_is_type(layer, json_type_object)) return Pack_Fail(ctx, "\"layers\" lists objects");
  // Taken before the header is written, since Assets computes its slots from the record's start.
  const uint32_t at = c->Size();
  int32_t type = 0;
  if (!Type(ctx, layer, &type) || !Header(ctx, layer, type, c)) return false;
  switch (type) {
    case TYPE_BACKGROUND: return Background(ctx, layer, c);
    case TYPE_INSTANCES: return Instances(ctx, layer, c);
    case TYPE_ASSETS: return Assets(ctx, layer, at, c);
    case TYPE_TILEMAP: return Tilemap(ctx, layer, c);
    case TYPE_EFFECT: return Effect(ctx, layer, c);
    // Path layers and unlisted numeric types end after the header.
    default: return true;
  }
}

// --- the dump ---

void DumpBackground(const CRoomDumpView& v, uint32_t at) {
  Pack_Append(v.out, "          background");
  v.Fields(at + 36ull, kLayerBackground, std::size(kLayerBackground));
  Pack_Append(v.out, "\n");
}

// DumpLayer has checked the record only as far as the count, so each id is checked on its own. The
// count is printed as stored, even when the ids stop at 64 or at the file's end.
void DumpInstances(const CRoomDumpView& v, uint32_t at) {
  const uint32_t count = static_cast<uint32_t>(v.I32(at + 36ull));
  Pack_Append(v.out, "          instances %u:", count);
  for (uint32_t i = 0; i < count && i < 64; ++i) {
    if (!v.f.Fits(at + 40ull + 4ull * i, 4)) {
      Pack_Append(v.out, " (past the file)");
      break;
    }
    Pack_Append(v.out, " %d", v.I32(at + 40ull + 4ull * i));
  }
  Pack_Append(v.out, "\n");
}

// Reads the three offsets from the slots Assets reserved. The ull constants, here and in the other
// dumps, make the sums 64-bit, so an `at` near 2^32 does not wrap to a small position.
void DumpAssets(const CRoomDumpView& v, uint32_t at) {
  const char* indent = "          ";
  v.List(indent, "tiles", static_cast<uint32_t>(v.I32(at + 36ull)), kLayerTile, std::size(kLayerTile));
  v.List(indent, "sprites", static_cast<uint32_t>(v.I32(at + 40ull)), kLayerSprite, std::size(kLayerSprite));
  v.List(indent, "sequences", static_cast<uint32_t>(v.I32(at + 44ull)), kLayerSequence, std::size(kLayerSequence));
}

// The number of cells comes from width x height, as the record stores no cell count. Words that
// "cell_words" added beyond the area are therefore not shown.
void DumpTilemap(const CRoomDumpView& v, uint32_t at) {
  const int32_t width = v.I32(at + 40ull), height = v.I32(at + 44ull);
  Pack_Append(v.out, "          tilemap tileset %d width %d height %d\n          cells", v.I32(at + 36ull), width,
              height);
  const int64_t area = width > 0 && height > 0 ? int64_t(width) * height : 0;
  for (int64_t i = 0; i < area && i < 64; ++i) {
    if (!v.f.Fits(at + 48ull + 4ull * uint64_t(i), 4)) {
      Pack_Append(v.out, " (past the file)");
      break;
    }
    Pack_Append(v.out, " 0x%x", static_cast<uint32_t>(v.I32(at + 48ull + 4ull * uint64_t(i))));
  }
  Pack_Append(v.out, "\n");
}

void DumpEffect(const CRoomDumpView& v, uint32_t at) {
  const uint32_t count = static_cast<uint32_t>(v.I32(at + 40ull));
  Pack_Append(v.out, "          effect %s params %u\n", v.f.Text(static_cast<uint32_t>(v.I32(at + 36ull))).c_str(),
              count);
  for (uint32_t i = 0; i < count && i < 64; ++i) {
    // Parameter 2, for example, starts at at + 68.
    const uint64_t p = at + 44ull + 12ull * i;
    if (!v.f.Fits(p, 12)) {
      Pack_Append(v.out, "            (past the file)\n");
      break;
    }
    Pack_Append(v.out, "            %u", i);
    v.Fields(p, kEffectParam, std::size(kEffectParam));
    Pack_Append(v.out, "\n");
  }
}

void DumpLayer(const CRoomDumpView& v, uint32_t index, uint32_t at) {
  // The whole header must fit before its fields and the type at byte 8 are read.
  if (!v.f.Fits(at, 36)) {
    Pack_Append(v.out, "        %u (bad offset %u)\n", index, at);
    return;
  }
  Pack_Append(v.out, "        %u", index);
  v.Fields(at, kLayerHeader, std::size(kLayerHeader));
  Pack_Append(v.out, "\n");
  const int32_t type = v.I32(at + 8ull);
  // The fixed part by type: header plus 40 bytes of background fields, plus one count word for
  // instances, plus a text and a count for effects, or plus three words for assets and tilemaps.
  // The dump functions below read that part without checking again. Type 5 and unknown types need
  // nothing past the header.
  const uint64_t need = type == TYPE_BACKGROUND ? 76 : type == TYPE_INSTANCES ? 40 : type == TYPE_EFFECT ? 44 : 48;
  if (type >= TYPE_BACKGROUND && type <= TYPE_EFFECT && type != 5 && !v.f.Fits(at, need)) {
    Pack_Append(v.out, "          (the record runs past the file)\n");
    return;
  }
  switch (type) {
    case TYPE_BACKGROUND: DumpBackground(v, at); break;
    case TYPE_INSTANCES: DumpInstances(v, at); break;
    case TYPE_ASSETS: DumpAssets(v, at); break;
    case TYPE_TILEMAP: DumpTilemap(v, at); break;
    case TYPE_EFFECT: DumpEffect(v, at); break;
    default: break;
  }
}

}  // namespace

// Writes the count, a table of offsets and then the records, and points `slot` at the count. It
// fails as soon as one layer does.
bool PackRoom_EncodeLayers(CPackEncodeContext* ctx, json_object* room, uint32_t slot, CPackChunk* c) {
  std::vector<json_object*> layers;
  if (!PackJson_Array(ctx, room, "layers", &layers)) return false;
  int64_t offset = -1;
  if (!PackJson_I64(ctx, room, "layers_offset", -1, &offset)) return false;
  // -1 stands for an absent override. Any offset from 0 up is stored as given, and then no list is
  // written, even if "layers" has entries.
  if (offset >= 0) {
    c->SetU32(slot, static_cast<uint32_t>(offset));
    return true;
  }
  // Must come before the count is written, because Here() has to name the count's place. An empty
  // "layers" still gets a list, with count 0, instead of a zero offset.
  ctx->writer->AddPlaceRef(c->Index(), slot, c->Here());
  uint32_t count = 0;
  if (!PackJson_U32(ctx, room, "layers_count", static_cast<uint32_t>(layers.size()), &count)) return false;
  c->U32(count);
  const uint32_t table = c->Size();
  // Sized by the real number of layers, not by `count`: two layers with "layers_count" 5 store 5
  // but reserve two slots.
  c->Zeros(4 * layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    // Ties table slot i to the place where the next record begins, so it has to precede
    // EncodeLayer, which moves the chunk's end.
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    if (!EncodeLayer(ctx, layers[i], c)) return false;
  }
  return true;
}

// Follows the same layout back: the count at `offset`, then the table from offset + 4. Offset 0
// means no list.
void PackRoom_DumpLayers(const CRoomDumpView& v, uint32_t offset) {
  uint32_t n = 0;
  if (offset == 0) {
    Pack_Append(v.out, "      layers (none)\n");
    return;
  }
  if (!v.f.U32(offset, &n)) {
    Pack_Append(v.out, "      layers (bad offset %u)\n", offset);
    return;
  }
  Pack_Append(v.out, "      layers %u\n", n);
  for (uint32_t i = 0; i < n && i < 64; ++i) {
    uint32_t at = 0;
    // The count is not checked against the file, so each table entry is read with its own check,
    // and the first one that fails ends the loop.
    if (!v.f.U32(offset + 4ull + 4ull * i, &at)) {
      Pack_Append(v.out, "        %u (past the file)\n", i);
      break;
    }
    DumpLayer(v, i, at);
  }
}
