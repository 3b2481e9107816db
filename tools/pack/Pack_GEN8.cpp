// The general-information chunk. The fields a version byte V has: the
// room order starts at +36 (V <= 7), +100 (V 8, 9), +104 (V 10), +112
// (V 11), +120 (V 12), +124 (V 13) or +128 (V >= 14); every field that
// ends before it is written. From V 14 on, ten words and the game speed
// follow the room order.
#include <json-c/json.h>

#include <cstring>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

// Gives the byte offset of the room count within the chunk. EncodeGEN8 and DumpGEN8 both compare
// this offset, not the version, to decide which optional fields exist, so a new field needs a
// change here and in both of them.
uint32_t RoomOrderAt(int version) {
  if (version <= 7) return 36;
  if (version <= 9) return 100;
  if (version == 10) return 104;
  if (version == 11) return 112;
  if (version == 12) return 120;
  if (version == 13) return 124;
  return 128;
}

// Writes the guid from the chunk's current size up to end, so the caller must already have written
// the 24 bytes before it. With end 40 all 16 bytes go out; with end 36 (version 7 or lower) only
// the first 12 do. An absent guid becomes zeros.
bool EncodeGuid(CPackEncodeContext* ctx, json_object* d, CPackChunk* c, uint32_t end) {
  std::vector<uint8_t> guid;
  if (!PackJson_Hex(ctx, d, "guid", &guid)) return false;
  if (!guid.empty() && guid.size() != 16) return Pack_Fail(ctx, "\"guid\" is 16 bytes (32 hexadecimal digits)");
  guid.resize(16, 0);
  c->Raw(guid.data(), end - c->Size());
  return true;
}

// Appends the fields strictly in file order, because DumpGEN8 reads them back at fixed offsets;
// moving one call shifts everything after it. The layout follows the JSON "version", not
// ctx->formatVersion.
bool EncodeGEN8(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  uint32_t version = 0, debugOff = 0;
  if (!PackJson_U32(ctx, d, "version", 15, &version) || !PackJson_U32(ctx, d, "debug_off", 0, &debugOff)) return false;
  // PackJson_U32 lets small negatives through as large values, so -1 arrives as 4294967295 and is
  // refused here too.
  if (version > 255 || debugOff > 255) return Pack_Fail(ctx, "\"version\" and \"debug_off\" are bytes");
  const uint32_t roomsAt = RoomOrderAt(static_cast<int>(version));
  c->U8(static_cast<uint8_t>(debugOff));
  c->U8(static_cast<uint8_t>(version));
  // Completes the first word, which puts file_name at +4.
  c->U16(0);
  if (!PackJson_TextRef(ctx, d, "file_name", c) || !PackJson_TextRef(ctx, d, "config", c)) return false;
  if (!PackJson_PutU32(ctx, d, "last_instance_id", 100000, c) || !PackJson_PutU32(ctx, d, "last_tile_id", 10000000, c))
    return false;
  if (!PackJson_PutU32(ctx, d, "game_id", 0, c)) return false;
  if (!EncodeGuid(ctx, d, c, roomsAt < 40 ? roomsAt : 40)) return false;
  if (roomsAt >= 100) {
    if (!PackJson_TextRef(ctx, d, "name", c)) return false;
    if (!PackJson_PutU32(ctx, d, "major", 2, c) || !PackJson_PutU32(ctx, d, "minor", 0, c) ||
        !PackJson_PutU32(ctx, d, "release", 0, c) || !PackJson_PutU32(ctx, d, "build", 0, c))
      return false;
    if (!PackJson_PutU32(ctx, d, "width", 1024, c) || !PackJson_PutU32(ctx, d, "height", 768, c) ||
        !PackJson_PutU32(ctx, d, "info_flags", 0, c))
      return false;
    // Fills +72 up to +100, where display_name or, for versions 8 and 9, the room count comes
    // next.
    c->Zeros(28);
  }
  if (roomsAt >= 104 && !PackJson_TextRef(ctx, d, "display_name", c)) return false;
  uint64_t wide = 0;
  if (roomsAt >= 112) {
    if (!PackJson_U64(ctx, d, "reserved_104", 0, &wide)) return false;
    c->U64(wide);
  }
  if (roomsAt >= 120) {
    if (!PackJson_U64(ctx, d, "function_mask", UINT64_MAX, &wide)) return false;
    c->U64(wide);
  }
  if (roomsAt >= 124 && !PackJson_PutU32(ctx, d, "steam_app_id", 0, c)) return false;
  if (roomsAt >= 128 && !PackJson_PutU32(ctx, d, "debugger_port", 0, c)) return false;
  std::vector<json_object*> rooms;
  if (!PackJson_Array(ctx, d, "rooms", &rooms)) return false;
  c->U32(static_cast<uint32_t>(rooms.size()));
  for (json_object* r : rooms) {
    // A JSON null in the list is a null pointer and fails this test as well.
    if (!json_object_is_type(r, json_type_int)) return Pack_Fail(ctx, "\"rooms\" lists room indices");
    c->U32(static_cast<uint32_t>(json_object_get_int64(r)));
  }
  if (version >= 14) {
    c->Zeros(40);
    double fps = 0;
    if (!PackJson_F64(ctx, d, "fps", 60.0, &fps)) return false;
    c->F32(static_cast<float>(fps));
  }
  return true;
}

void DumpGEN8(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  // Returns text rather than a number so that a field beyond the end of a short chunk prints as
  // "(missing)". The test is against the chunk's length, which keeps bytes that follow the chunk
  // from being shown as its fields.
  auto word = [&](uint32_t at) {
    uint32_t v = 0;
    return at + 4 <= c.length && f.U32(c.payload + at, &v) ? std::to_string(v) : std::string("(missing)");
  };
  auto text = [&](uint32_t at) {
    uint32_t v = 0;
    return at + 4 <= c.length && f.U32(c.payload + at, &v) ? f.Text(v) : std::string("(missing)");
  };
  // The two leading bytes are read straight from f.data below, without the checked U32 accessor,
  // so this test has to come first.
  if (c.length < 2) {
    Pack_Append(out, "  (too short for a version byte)\n");
    return;
  }
  const int version = f.data[c.payload + 1];
  const uint32_t roomsAt = RoomOrderAt(version);
  Pack_Append(out, "  debug_off %u  version %d\n", f.data[c.payload], version);
  Pack_Append(out, "  file_name %s  config %s\n", text(4).c_str(), text(8).c_str());
  Pack_Append(out, "  last_instance_id %s  last_tile_id %s  game_id %s\n", word(12).c_str(), word(16).c_str(),
              word(20).c_str());
  if (roomsAt >= 100) {
    Pack_Append(out, "  name %s  major %s  minor %s  release %s  build %s\n", text(40).c_str(), word(44).c_str(),
                word(48).c_str(), word(52).c_str(), word(56).c_str());
    Pack_Append(out, "  width %s  height %s  info_flags %s\n", word(60).c_str(), word(64).c_str(), word(68).c_str());
  }
  if (roomsAt >= 104) Pack_Append(out, "  display_name %s\n", text(100).c_str());
  if (roomsAt >= 124) Pack_Append(out, "  steam_app_id %s\n", word(120).c_str());
  if (roomsAt >= 128) Pack_Append(out, "  debugger_port %s\n", word(124).c_str());
  uint32_t count = 0;
  if (roomsAt + 4 > c.length || !f.U32(c.payload + roomsAt, &count)) {
    Pack_Append(out, "  rooms (missing)\n");
    return;
  }
  Pack_Append(out, "  rooms %u:", count);
  uint32_t shown = 0;
  // Entry number shown ends at roomsAt + 8 + 4 * shown: with the count at +128, the first entry
  // needs a chunk of at least 136 bytes. The list stops at 64 entries, or earlier where the chunk
  // ends if count claims more than it holds.
  for (; shown < count && roomsAt + 8 + 4ull * shown <= c.length && shown < 64; ++shown)
    Pack_Append(out, " %s", word(roomsAt + 4 + 4 * shown).c_str());
  Pack_Append(out, shown < count ? " ...\n" : "\n");
  // Uses the full count, not the number shown, in 64-bit arithmetic, so a huge count cannot wrap
  // round to an offset inside the chunk. Two rooms at version 14 give 128 + 4 + 8 + 40 = 180.
  const uint64_t fpsAt = roomsAt + 4 + 4ull * count + 40;
  uint32_t bits = 0;
  if (version >= 14 && fpsAt + 4 <= c.length && f.U32(c.payload + fpsAt, &bits)) {
    float fps;
    std::memcpy(&fps, &bits, 4);
    Pack_Append(out, "  fps %g\n", static_cast<double>(fps));
  }
}

}  // namespace

// Older files name the chunk "GEN7" or "GENL"; the layout is the same.
extern const CPackCodec g_PackCodec_GEN8 = {"GEN8", EncodeGEN8, DumpGEN8};
extern const CPackCodec g_PackCodec_GEN7 = {"GEN7", EncodeGEN8, DumpGEN8};
extern const CPackCodec g_PackCodec_GENL = {"GENL", EncodeGEN8, DumpGEN8};
