// The sprite chunk: u32 count, the file offsets of that many entries (a
// null sprite is offset 0). An entry: name, width, height, bbox left,
// right, bottom, top, transparent, smooth, preload, bbox mode, collision
// kind, origin x, origin y, then the frame count word: a plain entry's
// frame count, or -1 for an extended entry, which goes on with the
// extension version and the kind and, when the major version is 2 or
// more, the playback speed (f32), its type and, by version, the file
// offsets of an embedded sequence (2) and of a nine-slice block (3). The
// kind's data follow:
// - bitmap frames (every plain entry): the frame count again when the
//   major version is 2 or more and the entry is extended or its word is 0,
//   the file offsets of the frames' texture-page entries, the packed mask
//   count and the masks (height rows of ceil(width / 8) bytes, bit 7 of a
//   row's first byte its leftmost pixel);
// - vector data: the format version, from version 8 a count and the file
//   offsets of texture-page entries, then the vector block (Pack_Vector.h);
// - skeleton data: version, an unread word, JSON length, atlas length
//   (both texts scrambled with the skeleton key stream);
//   version 1 or less the page's byte count, width and height, then JSON,
//   atlas and the page; later versions a page count, JSON, atlas and the
//   pages {width, height, byte count, bytes}.
// The embedded sequence (an unread word, then a sequence record as the
// sequence chunk's, Pack_Sequence.h; the chunk then starts word-aligned in
// the file) and the nine-slice block (four insets, enabled, five tile
// modes) follow the entry.
//
// Description: "sprites": [null or {"name", "width", "height", "bbox":
// [left, top, right, bottom], "transparent", "smooth", "preload",
// "bbox_mode", "collision", "origin": [x, y], "version" (makes the entry
// extended), "kind", "speed", "speed_type", "frames": [texture-page entry
// index or null], "masks": [[row text of '0'/'1' or '.'/'#'], ...],
// "sequence": {...}, "nineslice": {...}, "vector": {"version", "pages",
// "block": {...} (Pack_Vector.h) or "data" (hex bytes)}, "skeleton":
// {"version", "json" (a text, or the skeleton object itself), "atlas",
// "pages"}}]. To make malformed files: "count" (the sprites written),
// "frame_word", "frame_count", "frame_offsets" (written as given),
// "mask_count", "mask_data" (hex bytes in place of the masks),
// "sequence_offset", "nineslice_offset", the vector data's "page_count",
// and the skeleton's "json_length", "atlas_length", "page_count" and
// "page_size".
#include <json-c/json.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Animation/Skeleton_Scramble.h"
#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_Sequence.h"
#include "tools/pack/Pack_Vector.h"

namespace {

// The numbers of an array member of `count` values; *out stays when it is absent.
bool Numbers(CPackEncodeContext* ctx, json_object* o, const char* name, size_t count, std::vector<int32_t>* out) {
  std::vector<json_object*> items;
  if (!PackJson_Array(ctx, o, name, &items)) return false;
  if (items.empty()) return true;
  if (items.size() != count) return Pack_Fail(ctx, std::string("\"") + name + "\" has the wrong number of values");
  for (size_t i = 0; i < count; ++i) {
    if (!json_object_is_type(items[i], json_type_int))
      return Pack_Fail(ctx, std::string("\"") + name + "\" lists numbers");
    (*out)[i] = static_cast<int32_t>(json_object_get_int64(items[i]));
  }
  return true;
}

// A word referring to texture-page entries: an index, or null for 0.
bool PageWords(CPackEncodeContext* ctx, json_object* o, const char* name, CPackChunk* c, uint32_t* written) {
  std::vector<json_object*> pages;
  if (!PackJson_Array(ctx, o, name, &pages)) return false;
  for (json_object* page : pages) {
    if (!page || json_object_is_type(page, json_type_null)) {
      c->U32(0);
      continue;
    }
    if (!json_object_is_type(page, json_type_int)) return Pack_Fail(ctx, "texture-page entries are indices or null");
    if (!Pack_PageEntryRef(ctx, json_object_get_int64(page), "a sprite's frame", c)) return false;
  }
  *written = static_cast<uint32_t>(pages.size());
  return true;
}

// The member listing the frames: the given offsets, else the entries.
const char* FramesMember(json_object* s) { return PackJson_Member(s, "frame_offsets") ? "frame_offsets" : "frames"; }

// The frames' entry words, as described or as given.
bool FrameWords(CPackEncodeContext* ctx, json_object* s, CPackChunk* c) {
  if (PackJson_Member(s, "frame_offsets")) {
    std::vector<json_object*> offsets;
    if (!PackJson_Array(ctx, s, "frame_offsets", &offsets)) return false;
    for (json_object* o : offsets) c->U32(static_cast<uint32_t>(json_object_get_int64(o)));
    return true;
  }
  uint32_t written = 0;
  return PageWords(ctx, s, "frames", c, &written);
}

// Packed masks from rows of pixels: '1' or '#' is solid.
bool Masks(CPackEncodeContext* ctx, json_object* s, int32_t width, int32_t height, CPackChunk* c) {
  std::vector<json_object*> masks;
  if (!PackJson_Array(ctx, s, "masks", &masks)) return false;
  uint32_t count = 0;
  if (!PackJson_U32(ctx, s, "mask_count", static_cast<uint32_t>(masks.size()), &count)) return false;
  c->U32(count);
  if (PackJson_Member(s, "mask_data")) {
    std::vector<uint8_t> bytes;
    if (!PackJson_Hex(ctx, s, "mask_data", &bytes)) return false;
    c->Raw(bytes.data(), bytes.size());
    return true;
  }
  const size_t rowBytes = width > 0 ? (static_cast<size_t>(width) + 7) / 8 : 0;
  for (json_object* mask : masks) {
    std::vector<json_object*> rows;
    if (!json_object_is_type(mask, json_type_array)) return Pack_Fail(ctx, "a mask is a list of rows");
    for (size_t i = 0; i < json_object_array_length(mask); ++i) rows.push_back(json_object_array_get_idx(mask, i));
    if (rows.size() != static_cast<size_t>(height)) return Pack_Fail(ctx, "a mask has one row per pixel row");
    for (json_object* row : rows) {
      const char* text = json_object_is_type(row, json_type_string) ? json_object_get_string(row) : nullptr;
      if (!text || std::string(text).size() != static_cast<size_t>(width))
        return Pack_Fail(ctx, "a mask row is a text of one character per pixel");
      std::vector<uint8_t> bits(rowBytes, 0);
      for (int32_t x = 0; x < width; ++x)
        if (text[x] == '1' || text[x] == '#')
          bits[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80u >> (x % 8));
      c->Raw(bits.data(), bits.size());
    }
  }
  return true;
}

bool BitmapData(CPackEncodeContext* ctx, json_object* s, bool extended, int32_t frameWord, int32_t width,
                int32_t height, CPackChunk* c) {
  if (ctx->majorVersion >= 2 && (extended || frameWord == 0)) {
    std::vector<json_object*> frames;
    if (!PackJson_Array(ctx, s, FramesMember(s), &frames)) return false;
    if (!PackJson_PutI32(ctx, s, "frame_count", static_cast<int32_t>(frames.size()), c)) return false;
  }
  return FrameWords(ctx, s, c) && Masks(ctx, s, width, height, c);
}

bool VectorData(CPackEncodeContext* ctx, json_object* v, CPackChunk* c) {
  uint32_t version = 0;
  if (!PackJson_U32(ctx, v, "version", 8, &version)) return false;
  c->U32(version);
  if (version >= 8) {
    const uint32_t countAt = c->Size();
    c->U32(0);
    uint32_t written = 0, count = 0;
    if (!PageWords(ctx, v, "pages", c, &written) || !PackJson_U32(ctx, v, "page_count", written, &count)) return false;
    c->SetU32(countAt, count);
  }
  if (json_object* block = PackJson_Member(v, "block")) return PackVector_Encode(ctx, block, c);
  std::vector<uint8_t> block;
  if (!PackJson_Hex(ctx, v, "data", &block)) return false;
  c->Raw(block.data(), block.size());
  return true;
}

bool Text(CPackEncodeContext* ctx, json_object* o, const char* name, std::string* out) {
  bool present = false;
  return PackJson_Text(ctx, o, name, out, &present);
}

// The skeleton's JSON: a text, or an object written out as its text.
bool SkeletonJson(CPackEncodeContext* ctx, json_object* k, std::string* out) {
  json_object* json = PackJson_Member(k, "json");
  if (json && json_object_is_type(json, json_type_object)) {
    *out = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
    return true;
  }
  return Text(ctx, k, "json", out);
}

bool SkeletonData(CPackEncodeContext* ctx, json_object* k, CPackChunk* c) {
  uint32_t version = 0;
  std::string json, atlas;
  std::vector<json_object*> pages;
  if (!PackJson_U32(ctx, k, "version", 2, &version) || !SkeletonJson(ctx, k, &json) ||
      !Text(ctx, k, "atlas", &atlas) || !PackJson_Array(ctx, k, "pages", &pages))
    return false;
  // Both texts are stored scrambled, as the loader expects them.
  Skeleton_Scramble(reinterpret_cast<uint8_t*>(json.data()), json.size(), false);
  Skeleton_Scramble(reinterpret_cast<uint8_t*>(atlas.data()), atlas.size(), false);
  c->U32(version);
  c->U32(0);
  if (!PackJson_PutI32(ctx, k, "json_length", static_cast<int32_t>(json.size()), c) ||
      !PackJson_PutI32(ctx, k, "atlas_length", static_cast<int32_t>(atlas.size()), c))
    return false;
  if (version <= 1) {
    std::vector<uint8_t> texture;
    if (!PackJson_Hex(ctx, k, "texture", &texture) ||
        !PackJson_PutI32(ctx, k, "page_size", static_cast<int32_t>(texture.size()), c) ||
        !PackJson_PutI32(ctx, k, "texture_width", 0, c) || !PackJson_PutI32(ctx, k, "texture_height", 0, c))
      return false;
    c->Raw(json.data(), json.size());
    c->Raw(atlas.data(), atlas.size());
    c->Raw(texture.data(), texture.size());
    return true;
  }
  if (!PackJson_PutI32(ctx, k, "page_count", static_cast<int32_t>(pages.size()), c)) return false;
  c->Raw(json.data(), json.size());
  c->Raw(atlas.data(), atlas.size());
  for (json_object* page : pages) {
    std::vector<uint8_t> bytes;
    if (!PackJson_PutI32(ctx, page, "width", 0, c) || !PackJson_PutI32(ctx, page, "height", 0, c) ||
        !PackJson_Hex(ctx, page, "data", &bytes) ||
        !PackJson_PutI32(ctx, page, "size", static_cast<int32_t>(bytes.size()), c))
      return false;
    c->Raw(bytes.data(), bytes.size());
  }
  return true;
}

// The embedded sequence: an unread word, then the whole sequence record.
bool SequenceRecord(CPackEncodeContext* ctx, json_object* q, CPackChunk* c) {
  c->U32(0);
  return PackSequence_Encode(ctx, q, c);
}

bool NineSliceBlock(CPackEncodeContext* ctx, json_object* n, CPackChunk* c) {
  for (const char* field : {"left", "top", "right", "bottom", "enabled"})
    if (!PackJson_PutI32(ctx, n, field, 0, c)) return false;
  std::vector<int32_t> modes(5, 0);
  if (!Numbers(ctx, n, "modes", 5, &modes)) return false;
  for (int32_t mode : modes) c->I32(mode);
  return true;
}

// An offset word of a record that follows the entry, or one given as is.
struct CLater {
  uint32_t at;
  json_object* record;
};

bool OffsetWord(CPackEncodeContext* ctx, json_object* s, const char* record, const char* given, CPackChunk* c,
                std::vector<CLater>* later) {
  json_object* r = PackJson_Member(s, record);
  uint32_t offset = 0;
  if (!PackJson_U32(ctx, s, given, 0, &offset)) return false;
  if (r) later->push_back(CLater{c->Size(), r});
  c->U32(r ? 0 : offset);
  return true;
}

bool EncodeSprite(CPackEncodeContext* ctx, json_object* s, CPackChunk* c) {
  int32_t width = 0, height = 0, kind = 0, version = 0;
  std::vector<int32_t> bbox(4, 0), origin(2, 0);
  if (!PackJson_I32(ctx, s, "width", 1, &width) || !PackJson_I32(ctx, s, "height", 1, &height) ||
      !PackJson_I32(ctx, s, "kind", 0, &kind) || !PackJson_I32(ctx, s, "version", 0, &version) ||
      !Numbers(ctx, s, "bbox", 4, &bbox) || !Numbers(ctx, s, "origin", 2, &origin))
    return false;
  const bool extended = PackJson_Member(s, "version") != nullptr;
  std::vector<json_object*> frames;
  if (!PackJson_Array(ctx, s, FramesMember(s), &frames)) return false;
  int32_t frameWord = 0;
  const int32_t plainWord = static_cast<int32_t>(frames.size());
  if (!PackJson_I32(ctx, s, "frame_word", extended ? -1 : plainWord, &frameWord)) return false;
  if (!PackJson_TextRef(ctx, s, "name", c)) return false;
  c->I32(width);
  c->I32(height);
  for (int32_t v : {bbox[0], bbox[2], bbox[3], bbox[1]}) c->I32(v);  // left, right, bottom, top
  for (const char* flag : {"transparent", "smooth", "preload", "bbox_mode", "collision"})
    if (!PackJson_PutI32(ctx, s, flag, 0, c)) return false;
  c->I32(origin[0]);
  c->I32(origin[1]);
  c->I32(frameWord);
  std::vector<CLater> sequences, nineSlices;
  if (extended) {
    c->I32(version);
    c->I32(kind);
    if (ctx->majorVersion >= 2) {
      if (!PackJson_PutF32(ctx, s, "speed", 30, c) || !PackJson_PutI32(ctx, s, "speed_type", 0, c)) return false;
      if (version >= 2 && !OffsetWord(ctx, s, "sequence", "sequence_offset", c, &sequences)) return false;
      if (version >= 3 && !OffsetWord(ctx, s, "nineslice", "nineslice_offset", c, &nineSlices)) return false;
    }
  }
  bool written = true;
  if (!extended || kind == 0)
    written = BitmapData(ctx, s, extended, frameWord, width, height, c);
  else if (kind == 1)
    written = VectorData(ctx, PackJson_Member(s, "vector"), c);
  else if (kind == 2)
    written = SkeletonData(ctx, PackJson_Member(s, "skeleton"), c);
  if (!written) return false;
  for (const CLater& q : sequences) {
    ctx->writer->AddPlaceRef(c->Index(), q.at, c->Here());
    if (!SequenceRecord(ctx, q.record, c)) return false;
  }
  for (const CLater& n : nineSlices) {
    ctx->writer->AddPlaceRef(c->Index(), n.at, c->Here());
    if (!NineSliceBlock(ctx, n.record, c)) return false;
  }
  return true;
}

bool EncodeSPRT(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  c->SetWordAligned();
  return Pack_EncodeEntryList(ctx, d, "sprites", "a sprite", EncodeSprite, c);
}

// The words of an entry from `at`, as many as lie inside the file.
std::vector<uint32_t> Words(const CPackFileView& f, uint64_t at, uint32_t n) {
  std::vector<uint32_t> w;
  for (uint32_t k = 0; k < n && f.Fits(at + 4 * static_cast<uint64_t>(k), 4); ++k) {
    uint32_t v = 0;
    f.U32(at + 4 * static_cast<uint64_t>(k), &v);
    w.push_back(v);
  }
  return w;
}

void DumpFrames(const CPackFileView& f, uint64_t at, bool countFirst, uint32_t word, std::string* out) {
  uint32_t count = word;
  if (countFirst && !f.U32(at, &count)) {
    Pack_Append(out, "      frames (past the file)\n");
    return;
  }
  if (countFirst) at += 4;
  if (!f.Fits(at, 4 * static_cast<uint64_t>(count) + 4)) {
    Pack_Append(out, "      %u frames (past the file)\n", count);
    return;
  }
  Pack_Append(out, "      frames %u [", count);
  for (uint32_t k = 0; k < count && k < 64; ++k) {
    uint32_t v = 0;
    f.U32(at + 4 * static_cast<uint64_t>(k), &v);
    Pack_Append(out, k ? " @%u" : "@%u", v);
  }
  uint32_t masks = 0;
  f.U32(at + 4 * static_cast<uint64_t>(count), &masks);
  Pack_Append(out, "%s] masks %u\n", count > 64 ? " ..." : "", masks);
}

// The vector data's version and entry count, then the block.
void DumpVector(const CPackFileView& f, uint64_t at, std::string* out) {
  uint32_t version = 0, pages = 0;
  if (!f.U32(at, &version)) {
    Pack_Append(out, "      vector (past the file)\n");
    return;
  }
  at += 4;
  if (version >= 8) {
    f.U32(at, &pages);
    at += 4 + 4 * static_cast<uint64_t>(pages);
  }
  Pack_Append(out, "      vector version %u pages %u\n", version, pages);
  PackVector_Dump(f, at, out);
}

void DumpSprite(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (at == 0) {
    Pack_Append(out, "    %u (none)\n", i);
    return;
  }
  const std::vector<uint32_t> w = Words(f, at, 21);
  if (w.size() < 15) {
    Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    return;
  }
  const auto s = [&](size_t k) { return static_cast<int32_t>(w[k]); };
  Pack_Append(out, "    %u @%u %s %dx%d bbox %d,%d,%d,%d transparent %u smooth %u preload %u mode %d collision %d"
              " origin %d,%d\n", i, at, f.Text(w[0]).c_str(), s(1), s(2), s(3), s(6), s(4), s(5), w[7], w[8], w[9],
              s(10), s(11), s(12), s(13));
  const bool v2 = f.majorVersion >= 2;
  if (s(14) != -1) {
    DumpFrames(f, static_cast<uint64_t>(at) + 60, v2 && s(14) == 0, w[14], out);
    return;
  }
  if (w.size() < 17) {
    Pack_Append(out, "      extended (past the file)\n");
    return;
  }
  const uint32_t fields = !v2 ? 17 : w[15] >= 3 ? 21 : w[15] >= 2 ? 20 : 19;
  Pack_Append(out, "      extended version %u kind %d", w[15], s(16));
  if (v2 && w.size() >= fields) {
    float speed = 0;
    std::memcpy(&speed, &w[17], sizeof speed);
    Pack_Append(out, " speed %g type %d", static_cast<double>(speed), s(18));
    if (fields >= 20) Pack_Append(out, " sequence @%u", w[19]);
    if (fields >= 21) Pack_Append(out, " nineslice @%u", w[20]);
  }
  Pack_Append(out, "\n");
  if (v2 && fields >= 20 && w.size() >= 20 && w[19] != 0) PackSequence_Dump(f, uint64_t(w[19]) + 4, 8, out);
  if (s(16) == 0) DumpFrames(f, static_cast<uint64_t>(at) + 4 * fields, v2, 0, out);
  if (s(16) == 1) DumpVector(f, static_cast<uint64_t>(at) + 4 * fields, out);
}

void DumpSPRT(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "sprites", 1024, true, [&](uint32_t i, uint32_t at) { DumpSprite(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_SPRT = {"SPRT", EncodeSPRT, DumpSPRT};
