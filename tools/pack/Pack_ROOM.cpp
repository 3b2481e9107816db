// The room chunk: u32 count, the file offsets of that many room records
// (a null room is offset 0). A record: name, caption, width, height, speed,
// persistent, colour, show colour, creation code id, u16 flags, s16 format
// level, the offsets of the background, view, instance and tile lists,
// physics (enabled, four unread words, gravity x and y, scale), then with
// level 2 and up the layer list and with level 3 and up the sequence list
// ("sequence_list": sequence ids, a count and the ids; "sequence_list_count"
// written instead of its length). A list is a count and its entries' offsets: backgrounds
// ten words, views fourteen, instances and tiles 48 bytes, layers their
// records (Pack_ROOM_Layers.cpp).
//
// A room's "<list>_count" replaces the count written for a list and
// "<list>_offset" the list's offset (both to make malformed files).
#include <json-c/json.h>

#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_ROOM.h"

namespace {

// The order of a field table is the order of the words in the file. PackRoom_WriteFields and
// CRoomDumpView::Fields both walk it, so moving, adding or removing a row changes the written
// format and the dump together.
const CField kBackground[] = {{"visible", FIELD_I32, 0}, {"foreground", FIELD_I32, 0}, {"index", FIELD_I32, -1},
                              {"x", FIELD_I32, 0},       {"y", FIELD_I32, 0},          {"htiled", FIELD_I32, 1},
                              {"vtiled", FIELD_I32, 1},  {"hspeed", FIELD_I32, 0},     {"vspeed", FIELD_I32, 0},
                              {"stretch", FIELD_I32, 0}};
const CField kView[] = {{"visible", FIELD_I32, 0},     {"x", FIELD_I32, 0},           {"y", FIELD_I32, 0},
                        {"width", FIELD_I32, 640},     {"height", FIELD_I32, 480},    {"port_x", FIELD_I32, 0},
                        {"port_y", FIELD_I32, 0},      {"port_width", FIELD_I32, 640}, {"port_height", FIELD_I32, 480},
                        {"border_x", FIELD_I32, 32},   {"border_y", FIELD_I32, 32},   {"speed_x", FIELD_I32, -1},
                        {"speed_y", FIELD_I32, -1},    {"object", FIELD_I32, -1}};
// Twelve fields of 4 bytes make the 48-byte entry. The colour default is 0xFFFFFFFF, which a
// double holds exactly and an int32 could not.
const CField kInstance[] = {{"x", FIELD_I32, 0},          {"y", FIELD_I32, 0},
                            {"object", FIELD_I32, 0},     {"id", FIELD_I32, 100001},
                            {"code", FIELD_I32, -1},      {"xscale", FIELD_F32, 1},
                            {"yscale", FIELD_F32, 1},     {"image_speed", FIELD_F32, 1},
                            {"image_index", FIELD_I32, 0}, {"colour", FIELD_COLOUR, 4294967295.0},
                            {"angle", FIELD_F32, 0},      {"pre_code", FIELD_I32, -1}};
const CField kTile[] = {{"x", FIELD_I32, 0},      {"y", FIELD_I32, 0},      {"background", FIELD_I32, 0},
                        {"left", FIELD_I32, 0},   {"top", FIELD_I32, 0},    {"width", FIELD_I32, 16},
                        {"height", FIELD_I32, 16}, {"depth", FIELD_I32, 0}, {"id", FIELD_I32, 10000001},
                        {"xscale", FIELD_F32, 1}, {"yscale", FIELD_F32, 1}, {"colour", FIELD_COLOUR, 4294967295.0}};

// Writes the fixed part of the record first, with zero words where offsets belong, then the lists
// those words point to. The dump reads the fixed part at set distances from the record's start, so
// no list data may come before its last word.
bool EncodeRoom(CPackEncodeContext* ctx, json_object* r, CPackChunk* c) {
  // The record's start within the chunk. The slots below are counted from it: nine words take 0x00
  // to 0x23, flags and level share 0x24 to 0x27, and the list offsets begin at 0x28.
  const uint32_t at = c->Size();
  if (!PackJson_TextRef(ctx, r, "name", c) || !PackJson_TextRef(ctx, r, "caption", c)) return false;
  // The creation code's -1 is passed as a uint32_t and so becomes 0xFFFFFFFF, which the dump
  // prints as -1 again.
  if (!PackJson_PutU32(ctx, r, "width", 640, c) || !PackJson_PutU32(ctx, r, "height", 480, c) ||
      !PackJson_PutU32(ctx, r, "speed", 30, c) || !PackJson_PutU32(ctx, r, "persistent", 0, c) ||
      !PackJson_PutU32(ctx, r, "colour", 0xC0C0C0, c) || !PackJson_PutU32(ctx, r, "show_colour", 1, c) ||
      !PackJson_PutU32(ctx, r, "creation_code", -1, c))
    return false;
  uint32_t flags = 0;
  int32_t level = 1;
  if (!PackJson_U32(ctx, r, "flags", 0, &flags) || !PackJson_I32(ctx, r, "level", 1, &level)) return false;
  // The two halves have different ranges: flags is unsigned, level is signed. The check comes
  // before the casts below, which would otherwise cut a larger value down without notice.
  if (flags > 0xFFFF || level < -32768 || level > 32767) return Pack_Fail(ctx, "\"flags\" and \"level\" are 16 bits");
  c->U16(static_cast<uint16_t>(flags));
  c->U16(static_cast<uint16_t>(level));
  std::vector<CPendingList> lists;
  // At this point the chunk ends at at + 0x28, so the slots handed over do not exist yet. The
  // Zeros(16) below creates all four, and they are filled only when PackRoom_WriteList runs.
  if (!PackRoom_Gather(ctx, r, "backgrounds", kBackground, at + 0x28, &lists) ||
      !PackRoom_Gather(ctx, r, "views", kView, at + 0x2C, &lists) ||
      !PackRoom_Gather(ctx, r, "instances", kInstance, at + 0x30, &lists) || !PackRoom_Gather(ctx, r, "tiles", kTile, at + 0x34, &lists))
    return false;
  c->Zeros(16);
  if (!PackJson_PutU32(ctx, r, "physics", 0, c)) return false;
  // The four unread words, 0x3C to 0x4B, which put gravity_x at 0x4C.
  c->Zeros(16);
  if (!PackJson_PutF32(ctx, r, "gravity_x", 0, c) || !PackJson_PutF32(ctx, r, "gravity_y", 0, c) ||
      !PackJson_PutF32(ctx, r, "scale", 0.1, c))
    return false;
  // The slot positions are taken before the words are written. At level 3 the layer slot is at
  // 0x58 and the sequence slot at 0x5C of the record; at level 1 neither word exists and the
  // record ends at 0x58. The later steps test the same levels, so the two variables are used only
  // when their words are there.
  const uint32_t layers = c->Size();
  if (level >= 2) c->U32(0);
  const uint32_t sequences = c->Size();
  if (level >= 3) c->U32(0);
  for (const CPendingList& list : lists)
    if (!PackRoom_WriteList(ctx, r, list, c)) return false;
  if (level >= 2 && !PackRoom_EncodeLayers(ctx, r, layers, c)) return false;
  if (level >= 3) {
    std::vector<json_object*> ids;
    uint32_t count = 0;
    if (!PackJson_Array(ctx, r, "sequence_list", &ids) ||
        !PackJson_U32(ctx, r, "sequence_list_count", static_cast<uint32_t>(ids.size()), &count))
      return false;
    // The reference is added before the count is written, so that it points at the count and not
    // at the first id.
    ctx->writer->AddPlaceRef(c->Index(), sequences, c->Here());
    c->U32(count);
    for (json_object* id : ids) {
      if (!json_object_is_type(id, json_type_int)) return Pack_Fail(ctx, "\"sequence_list\" lists sequence ids");
      c->I32(static_cast<int32_t>(json_object_get_int64(id)));
    }
  }
  return true;
}

bool EncodeROOM(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> rooms;
  if (!PackJson_Array(ctx, d, "rooms", &rooms)) return false;
  c->U32(static_cast<uint32_t>(rooms.size()));
  const uint32_t table = c->Size();
  // Every room starts with offset 0. A null room is skipped below and keeps it, which the dump
  // shows as "(none)", and the rooms after it keep their index.
  c->Zeros(4 * rooms.size());
  for (size_t i = 0; i < rooms.size(); ++i) {
    json_object* r = rooms[i];
    if (!r || json_object_is_type(r, json_type_null)) continue;
    if (!json_object_is_type(r, json_type_object)) return Pack_Fail(ctx, "a room is an object or null");
    // Here() must be taken before EncodeRoom appends anything, since it has to name the record's
    // first byte.
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    if (!EncodeRoom(ctx, r, c)) return false;
  }
  return true;
}

}  // namespace

// Writes one 4-byte word per field whatever its kind. The dump relies on this when it looks for
// field k at 4 * k.
bool PackRoom_WriteFields(CPackEncodeContext* ctx, json_object* e, const CField* fields, size_t count, CPackChunk* c) {
  for (size_t k = 0; k < count; ++k) {
    const CField& f = fields[k];
    if (f.kind == FIELD_TEXT) {
      if (!PackJson_TextRef(ctx, e, f.name, c)) return false;
    } else if (f.kind == FIELD_F32) {
      double v = 0;
      if (!PackJson_F64(ctx, e, f.name, f.fallback, &v)) return false;
      c->F32(static_cast<float>(v));
    } else {
      uint32_t v = 0;
      // The default goes through int64_t because converting a negative double straight to an
      // unsigned type is undefined. So -1.0 becomes -1 and then 0xFFFFFFFF, and 4294967295.0 gives
      // the same word.
      if (!PackJson_U32(ctx, e, f.name, static_cast<uint32_t>(static_cast<int64_t>(f.fallback)), &v)) return false;
      c->U32(v);
    }
  }
  return true;
}

// Writes the count, a table of offsets and then the entries, and points the list's slot at the
// count. The slot must already exist in the chunk.
bool PackRoom_WriteList(CPackEncodeContext* ctx, json_object* owner, const CPendingList& list, CPackChunk* c) {
  const std::string name = list.name;
  int64_t offset = -1;
  if (!PackJson_I64(ctx, owner, (name + "_offset").c_str(), -1, &offset)) return false;
  // A given offset goes into the slot as it stands, and the list itself is not written: its
  // entries are not checked and its "_count" is not read. The default -1 selects the normal path.
  if (offset >= 0) {
    c->SetU32(list.slot, static_cast<uint32_t>(offset));
    return true;
  }
  ctx->writer->AddPlaceRef(c->Index(), list.slot, c->Here());
  uint32_t count = 0;
  if (!PackJson_U32(ctx, owner, (name + "_count").c_str(), static_cast<uint32_t>(list.entries.size()), &count))
    return false;
  c->U32(count);
  const uint32_t table = c->Size();
  // The table is sized by the real entries and not by the written count. Two entries with a
  // "_count" of 5 give the word 5, two offsets and two records.
  c->Zeros(4 * list.entries.size());
  for (size_t i = 0; i < list.entries.size(); ++i) {
    json_object* e = list.entries[i];
    if (!json_object_is_type(e, json_type_object)) return Pack_Fail(ctx, "\"" + name + "\" lists objects");
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    if (!PackRoom_WriteFields(ctx, e, list.fields, list.fieldCount, c)) return false;
  }
  return true;
}

// A failed read is not reported to the caller, so the range has to be checked first, as List and
// DumpRoom do with Fits.
int32_t CRoomDumpView::I32(uint64_t at) const {
  uint32_t v = 0;
  f.U32(at, &v);
  return static_cast<int32_t>(v);
}

float CRoomDumpView::F32(uint64_t at) const { return f.F32(at); }

void CRoomDumpView::Fields(uint64_t entry, const CField* fields, size_t count) const {
  for (size_t k = 0; k < count; ++k) {
    const uint64_t at = entry + 4ull * k;
    if (fields[k].kind == FIELD_F32)
      Pack_Append(out, " %s %g", fields[k].name, static_cast<double>(F32(at)));
    else if (fields[k].kind == FIELD_COLOUR)
      Pack_Append(out, " %s 0x%08x", fields[k].name, static_cast<uint32_t>(I32(at)));
    else if (fields[k].kind == FIELD_TEXT)
      Pack_Append(out, " %s %s", fields[k].name, f.Text(static_cast<uint32_t>(I32(at))).c_str());
    else
      Pack_Append(out, " %s %d", fields[k].name, I32(at));
  }
}

// Prints a list from its file offset, the reverse of PackRoom_WriteList. Offset 0 means no list,
// which differs from a list whose count is 0.
void CRoomDumpView::List(const char* indent, const char* label, uint32_t offset, const CField* fields,
                         size_t count) const {
  uint32_t n = 0;
  if (offset == 0) {
    Pack_Append(out, "%s%s (none)\n", indent, label);
    return;
  }
  if (!f.U32(offset, &n)) {
    Pack_Append(out, "%s%s (bad offset %u)\n", indent, label, offset);
    return;
  }
  Pack_Append(out, "%s%s %u\n", indent, label, n);
  // The count comes from the file and may be far too large, so at most 64 entries are printed; the
  // line above still shows the full count.
  for (uint32_t i = 0; i < n && i < 64; ++i) {
    uint32_t entry = 0;
    // The whole entry is checked here because Fields reads its words without checks. A bad entry
    // gets its own line and the loop goes on, so it does not hide the entries after it.
    if (!f.U32(offset + 4ull + 4ull * i, &entry) || !f.Fits(entry, 4 * count)) {
      Pack_Append(out, "%s  %u (bad offset %u)\n", indent, i, entry);
      continue;
    }
    Pack_Append(out, "%s  %u", indent, i);
    Fields(entry, fields, count);
    Pack_Append(out, "\n");
  }
}

namespace {

// --- the dump ---

void DumpRoom(const CRoomDumpView& v, uint32_t i, uint32_t at) {
  const CPackFileView& f = v.f;
  std::string* out = v.out;
  uint32_t name = 0, caption = 0;
  uint16_t flags = 0, level = 0;
  // 0x58 bytes is the fixed part that a record of any level has, up to the end of scale at 0x54.
  // Once it fits, the reads below need no checks of their own.
  if (!f.Fits(at, 0x58) || !f.U32(at, &name) || !f.U32(at + 4ull, &caption) || !f.U16(at + 0x24ull, &flags) ||
      !f.U16(at + 0x26ull, &level)) {
    Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    return;
  }
  Pack_Append(out, "    %u %s caption %s size %dx%d speed %d persistent %d colour 0x%06x show_colour %d code %d\n", i,
              f.Text(name).c_str(), f.Text(caption).c_str(), v.I32(at + 8ull), v.I32(at + 12ull), v.I32(at + 16ull),
              v.I32(at + 20ull), static_cast<unsigned>(v.I32(at + 24ull)), v.I32(at + 28ull), v.I32(at + 32ull));
  Pack_Append(out, "      flags 0x%x level %d physics %d gravity %g,%g scale %g\n", flags, static_cast<int16_t>(level),
              v.I32(at + 0x38ull), static_cast<double>(v.F32(at + 0x4Cull)), static_cast<double>(v.F32(at + 0x50ull)),
              static_cast<double>(v.F32(at + 0x54ull)));
  v.List("      ", "backgrounds", static_cast<uint32_t>(v.I32(at + 0x28ull)), kBackground, std::size(kBackground));
  v.List("      ", "views", static_cast<uint32_t>(v.I32(at + 0x2Cull)), kView, std::size(kView));
  v.List("      ", "instances", static_cast<uint32_t>(v.I32(at + 0x30ull)), kInstance, std::size(kInstance));
  v.List("      ", "tiles", static_cast<uint32_t>(v.I32(at + 0x34ull)), kTile, std::size(kTile));
  // The level is compared as a signed number: 0xFFFF is -1 and has no layer list, while unsigned
  // it would pass as 65535. The layer word at 0x58 lies past the range checked above, so it needs
  // its own check up to 0x5C.
  if (static_cast<int16_t>(level) >= 2 && f.Fits(at, 0x5C))
    PackRoom_DumpLayers(v, static_cast<uint32_t>(v.I32(at + 0x58ull)));
  if (static_cast<int16_t>(level) >= 3 && f.Fits(at, 0x60)) {
    const uint32_t list = static_cast<uint32_t>(v.I32(at + 0x5Cull));
    Pack_Append(out, "      sequences @%u", list);
    uint32_t n = 0;
    if (list != 0 && f.U32(list, &n) && n > 0) {
      Pack_Append(out, ":");
      for (uint32_t i = 0; i < n && i < 256; ++i) {
        uint32_t id = 0;
        // The ids lie one after another, so once one is outside the file the rest are too.
        if (!f.U32(uint64_t(list) + 4 + 4ull * i, &id)) break;
        Pack_Append(out, " %d", static_cast<int32_t>(id));
      }
    }
    Pack_Append(out, "\n");
  }
}

void DumpROOM(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  const CRoomDumpView view{f, out};
  Pack_DumpCountedWords(f, c, out, "rooms", 1024, true, [&](uint32_t index, uint32_t word) {
    if (word == 0)
      Pack_Append(out, "    %u (none)\n", index);
    else
      DumpRoom(view, index, word);
  });
}

}  // namespace

// A const at namespace scope is local to its source file by default; extern makes this one visible
// to the others.
extern const CPackCodec g_PackCodec_ROOM = {"ROOM", EncodeROOM, DumpROOM};
