/*
 * Builds a vector block from its JSON description and prints a one-line summary of a finished
 * block. PackVector_Encode appends the header, tables, items and timeline to the chunk strictly in
 * reading order, so the block holds counts and no file offsets. The format number decides which
 * words exist, and the same tests on it appear in the encoder and in the walk behind
 * PackVector_Dump; a change of layout has to be made in both. An encoding step that fails returns
 * false and leaves what was already written in the chunk.
 */
#include "tools/pack/Pack_Vector.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_Writer.h"

namespace {

// The numbers of an array member (absent: `fallback`).
bool NumberList(CPackEncodeContext* ctx, json_object* o, const char* name, const std::vector<double>& fallback,
                std::vector<double>* out) {
  std::vector<json_object*> items;
  if (!PackJson_Array(ctx, o, name, &items)) return false;
  if (!PackJson_Member(o, name)) {
    *out = fallback;
    return true;
  }
  out->clear();
  for (json_object* i : items) {
    if (!json_object_is_type(i, json_type_int) && !json_object_is_type(i, json_type_double))
      return Pack_Fail(ctx, std::string("\"") + name + "\" lists numbers");
    out->push_back(json_object_get_double(i));
  }
  // A fallback with values also fixes the length: "matrix" must have nine numbers. An empty
  // fallback, as Mesh passes, accepts a list of any length.
  if (!fallback.empty() && out->size() != fallback.size())
    return Pack_Fail(ctx, std::string("\"") + name + "\" has the wrong number of values");
  return true;
}

// Writes no count ahead of the values, so the reader relies on the length that the fallback
// imposes.
bool Floats(CPackEncodeContext* ctx, json_object* o, const char* name, const std::vector<double>& fallback,
            CPackChunk* c) {
  std::vector<double> v;
  if (!NumberList(ctx, o, name, fallback, &v)) return false;
  for (double d : v) c->F32(static_cast<float>(d));
  return true;
}

bool WordList(CPackEncodeContext* ctx, json_object* o, const char* name, const std::vector<double>& fallback,
              CPackChunk* c) {
  std::vector<double> v;
  if (!NumberList(ctx, o, name, fallback, &v)) return false;
  // Goes through int64_t because converting a negative double straight to an unsigned type is
  // undefined. -1 becomes 0xFFFFFFFF, and 2.7 becomes 2.
  for (double d : v) c->U32(static_cast<uint32_t>(static_cast<int64_t>(d)));
  return true;
}

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The member present selects the kind of fill, tested in the order solid, gradient, bitmap; with
// both "solid" and "gradient" given, the gradient is ignored.
bool Fill(CPackEncodeContext* ctx, uint32_t format, json_object* f, CPackChunk* c) {
  uint32_t v = 0;
  int32_t i = 0;
  if (PackJson_Member(f, "solid")) {
    c->U32(1);
    if (!PackJson_U32(ctx, f, "solid", 0, &v)) return false;
    c->U32(v);
    return true;
  }
  if (PackJson_Member(f, "gradient")) {
    c->U32(2);
    if (!PackJson_U32(ctx, f, "gradient", 0, &v)) return false;
    c->U32(v);
    // This extra word makes a gradient's fixed part 11 words instead of 10: value, page and nine
    // matrix floats. WalkShape skips by the same numbers.
    if (format >= 8) {
      if (!PackJson_I32(ctx, f, "page", -1, &i)) return false;
      c->I32(i);
    }
    std::vector<json_object*> records;
    if (!Floats(ctx, f, "matrix", kIdentity, c) || !PackJson_Array(ctx, f, "records", &records)) return false;
    c->U32(static_cast<uint32_t>(records.size()));
    for (json_object* r : records) {
      if (!json_object_is_type(r, json_type_array) || json_object_array_length(r) != 2)
        return Pack_Fail(ctx, "a gradient record is [ratio, colour]");
      for (size_t k = 0; k < 2; ++k)
        c->U32(static_cast<uint32_t>(json_object_get_int64(json_object_array_get_idx(r, k))));
    }
    return true;
  }
  if (PackJson_Member(f, "bitmap")) {
    c->U32(3);
    uint32_t item = 0;
    if (!PackJson_U32(ctx, f, "bitmap", 0, &v) || !PackJson_U32(ctx, f, "item", 0, &item)) return false;
    c->U32(v);
    c->U32(item);
    return Floats(ctx, f, "matrix", kIdentity, c);
  }
  // Writes the bare type word with no body. WalkShape expects a body after types 1 to 3, so it
  // stays in step only for other types.
  if (!PackJson_U32(ctx, f, "type", 0, &v)) return false;
  c->U32(v);
  return true;
}

// Writes a header of a zero word, the fill and line indices and one count per array, then the
// arrays themselves in the same order.
bool Mesh(CPackEncodeContext* ctx, uint32_t format, json_object* m, CPackChunk* c) {
  static const char* const kArrays[9] = {"fill_vertices",       "edges",
                                         "fill_triangles",      "line_vertices",
                                         "line_triangles",      "fill_fringe_edges",
                                         "fill_fringe_offsets", "line_fringe_edges",
                                         "line_fringe_offsets"};
  // Numbers per group in each array. The counts in the header are groups, so six numbers in
  // "fill_triangles" are counted as 2.
  static const int kPer[9] = {2, 2, 3, 2, 3, 2, 2, 2, 2};
  // Formats below 5 have the first five arrays, format 5 adds two and format 6 the last two. With
  // the three leading words that gives headers of 8, 10 or 12 words.
  const int arrays = format >= 6 ? 9 : format >= 5 ? 7 : 5;
  std::vector<std::vector<double>> values(9);
  // All nine arrays are read and checked in every format, but those beyond `arrays` are not
  // written.
  for (int k = 0; k < 9; ++k) {
    if (!NumberList(ctx, m, kArrays[k], {}, &values[static_cast<size_t>(k)])) return false;
    if (values[static_cast<size_t>(k)].size() % static_cast<size_t>(kPer[k]) != 0)
      return Pack_Fail(ctx, std::string("\"") + kArrays[k] + "\" has an incomplete group");
  }
  int32_t fill = -1, line = -1;
  if (!PackJson_I32(ctx, m, "fill", -1, &fill) || !PackJson_I32(ctx, m, "line", -1, &line)) return false;
  c->U32(0);
  c->I32(fill);
  c->I32(line);
  for (int k = 0; k < arrays; ++k)
    c->U32(static_cast<uint32_t>(values[static_cast<size_t>(k)].size() / static_cast<size_t>(kPer[k])));
  for (int k = 0; k < arrays; ++k) {
    // Vertices and fringe offsets are floats, the rest integer words. Both take 4 bytes, so the
    // walk can skip them alike.
    const bool floats = k == 0 || k == 3 || k == 6 || k == 8;
    for (double d : values[static_cast<size_t>(k)])
      floats ? c->F32(static_cast<float>(d)) : c->U32(static_cast<uint32_t>(static_cast<int64_t>(d)));
  }
  return true;
}

// An absent member counts as an empty byte string, not as a failure.
bool Bytes(CPackEncodeContext* ctx, json_object* o, const char* name, std::vector<uint8_t>* out) {
  out->clear();
  return !PackJson_Member(o, name) || PackJson_Hex(ctx, o, name, out);
}

// Fills up to a multiple of 4 by the length of the bytes, not by the position in the chunk: 5
// bytes get 3 zeros. Callers write the unpadded length beforehand, and the reader rounds it up.
void Padded(const std::vector<uint8_t>& bytes, CPackChunk* c) {
  c->Raw(bytes.data(), bytes.size());
  for (size_t k = bytes.size(); k % 4 != 0; ++k) c->U8(0);
}

// The type may be a name or a number. A number other than 1 or 2 yields just the type and id
// words, which is also all that the dump reads for it.
bool Item(CPackEncodeContext* ctx, uint32_t format, json_object* item, CPackChunk* c) {
  uint32_t type = 0, id = 0;
  json_object* t = PackJson_Member(item, "type");
  if (t && json_object_is_type(t, json_type_string)) {
    const std::string name = json_object_get_string(t);
    if (name != "shape" && name != "bitmap") return Pack_Fail(ctx, "an item is a \"shape\" or a \"bitmap\"");
    type = name == "shape" ? 1 : 2;
  } else if (!PackJson_U32(ctx, item, "type", 0, &type)) {
    return false;
  }
  if (!PackJson_U32(ctx, item, "id", 0, &id)) return false;
  c->U32(type);
  c->U32(id);
  if (type == 1) {
    std::vector<json_object*> subshapes;
    if (!Floats(ctx, item, "bounds", {0, 0, 0, 0}, c) || !PackJson_Array(ctx, item, "subshapes", &subshapes))
      return false;
    c->U32(static_cast<uint32_t>(subshapes.size()));
    for (json_object* s : subshapes) {
      std::vector<json_object*> fills, lines, meshes;
      if (!PackJson_Array(ctx, s, "fills", &fills) || !PackJson_Array(ctx, s, "lines", &lines) ||
          !PackJson_Array(ctx, s, "meshes", &meshes))
        return false;
      // All three counts come before the first fill, in the order WalkShape reads them.
      for (size_t n : {fills.size(), lines.size(), meshes.size()}) c->U32(static_cast<uint32_t>(n));
      for (json_object* f : fills)
        if (!Fill(ctx, format, f, c)) return false;
      for (json_object* l : lines) c->U32(static_cast<uint32_t>(json_object_get_int64(l)));
      for (json_object* m : meshes)
        if (!Mesh(ctx, format, m, c)) return false;
    }
  } else if (type == 2) {
    for (const char* w : {"kind", "width", "height"}) {
      uint32_t v = 0;
      if (!PackJson_U32(ctx, item, w, 0, &v)) return false;
      c->U32(v);
    }
    // From format 8 on a bitmap ends with a page number and carries no image sizes or bytes.
    if (format >= 8) {
      int32_t page = 0;
      if (!PackJson_I32(ctx, item, "page", 0, &page)) return false;
      c->I32(page);
      return true;
    }
    std::vector<uint8_t> image, alpha, palette;
    if (!Bytes(ctx, item, "image", &image) || !Bytes(ctx, item, "alpha", &alpha) ||
        !Bytes(ctx, item, "palette", &palette))
      return false;
    for (size_t n : {image.size(), alpha.size(), palette.size()}) c->U32(static_cast<uint32_t>(n));
    // The three parts are joined before padding, so only the end is aligned: sizes 1, 1 and 1 take
    // 4 bytes, where padding each would take 12.
    std::vector<uint8_t> all = image;
    all.insert(all.end(), alpha.begin(), alpha.end());
    all.insert(all.end(), palette.begin(), palette.end());
    Padded(all, c);
  }
  return true;
}

// A mask's rows as runs of at most 128 pixels of one value.
bool MaskRuns(CPackEncodeContext* ctx, json_object* mask, std::vector<uint8_t>* runs) {
  // The object form gives the run bytes directly, and they are written without being checked as
  // runs.
  if (json_object_is_type(mask, json_type_object)) return PackJson_Hex(ctx, mask, "runs", runs);
  if (!json_object_is_type(mask, json_type_array)) return Pack_Fail(ctx, "a mask is a list of rows or {\"runs\"}");
  std::vector<uint8_t> pixels;
  // Rows are joined into one sequence, '1' and '#' being set pixels and any other character a
  // clear one. A run may therefore continue from one row into the next.
  for (size_t r = 0; r < json_object_array_length(mask); ++r)
    for (const char* p = json_object_get_string(json_object_array_get_idx(mask, r)); p && *p; ++p)
      pixels.push_back(*p == '1' || *p == '#' ? 1 : 0);
  for (size_t i = 0; i < pixels.size();) {
    size_t n = 1;
    while (i + n < pixels.size() && n < 128 && pixels[i + n] == pixels[i]) ++n;
    // The top bit is the pixel value and the low seven bits the length less one, hence the limit
    // of 128. Five set pixels give 0x84; 200 clear ones give 0x7F and 0x47 (128 + 72).
    runs->push_back(static_cast<uint8_t>((pixels[i] << 7) | (n - 1)));
    i += n;
  }
  return true;
}

// Each object takes 25 words (100 bytes), and one with "present" false is still written in full.
bool FrameObject(CPackEncodeContext* ctx, json_object* o, CPackChunk* c) {
  bool present = true;
  if (!PackJson_Bool(ctx, o, "present", true, &present)) return false;
  c->U32(present ? 1 : 0);
  for (const char* w : {"item", "depth", "clip"}) {
    uint32_t v = 0;
    if (!PackJson_U32(ctx, o, w, 0, &v)) return false;
    c->U32(v);
  }
  // The && chain runs left to right, which fixes the order of the values in the block.
  return WordList(ctx, o, "multiply", {256, 256, 256, 256}, c) && WordList(ctx, o, "add", {0, 0, 0, 0}, c) &&
         Floats(ctx, o, "extra", {0, 0, 0, 0}, c) && Floats(ctx, o, "matrix", kIdentity, c);
}

bool Timeline(CPackEncodeContext* ctx, json_object* t, CPackChunk* c) {
  std::vector<json_object*> frames, masks;
  uint32_t count = 0, width = 0, height = 0;
  // "frame_count" replaces only the number written; the frames that follow are still those of the
  // list.
  if (!PackJson_Array(ctx, t, "frames", &frames) || !PackJson_Array(ctx, t, "masks", &masks) ||
      !PackJson_U32(ctx, t, "frame_count", static_cast<uint32_t>(frames.size()), &count) ||
      !PackJson_U32(ctx, t, "width", 0, &width) || !PackJson_U32(ctx, t, "height", 0, &height))
    return false;
  c->U32(0);
  c->U32(count);
  if (!Floats(ctx, t, "bounds", {0, 0, 0, 0}, c)) return false;
  c->U32(static_cast<uint32_t>(masks.size()));
  c->U32(width);
  c->U32(height);
  for (json_object* f : frames) {
    std::vector<json_object*> objects;
    if (!PackJson_Array(ctx, f, "objects", &objects)) return false;
    c->U32(static_cast<uint32_t>(objects.size()));
    if (!Floats(ctx, f, "bounds", {0, 0, 0, 0}, c)) return false;
    for (json_object* o : objects)
      if (!FrameObject(ctx, o, c)) return false;
  }
  for (json_object* m : masks) {
    std::vector<uint8_t> runs;
    if (!MaskRuns(ctx, m, &runs)) return false;
    // The length without padding, so the reader can tell the runs from the zeros behind them.
    c->U32(static_cast<uint32_t>(runs.size()));
    Padded(runs, c);
  }
  return true;
}

}  // namespace

bool PackVector_Encode(CPackEncodeContext* ctx, json_object* block, CPackChunk* out) {
  CPackChunk* c = out;
  // The chunk may already hold other data; this marks where the block begins, so that truncation
  // can't reach what came before.
  const size_t start = out->Bytes().size();
  uint32_t format = 4, itemCount = 0, truncate = 0;
  const bool versioned = PackJson_Member(block, "format") != nullptr;
  std::vector<uint8_t> tables;
  std::vector<json_object*> items;
  if (!PackJson_U32(ctx, block, "format", 4, &format) || !Bytes(ctx, block, "tables", &tables) ||
      !PackJson_Array(ctx, block, "items", &items) ||
      !PackJson_U32(ctx, block, "item_count", static_cast<uint32_t>(items.size()), &itemCount) ||
      !PackJson_U32(ctx, block, "truncate", 0, &truncate))
    return false;
  // The top bit of the table length announces a format word. Six table bytes with "format" 8 give
  // 0x80000006, 8, the six bytes and two zeros; without "format" there is no such word and the
  // block counts as format 4.
  c->U32(static_cast<uint32_t>(tables.size()) | (versioned ? 0x80000000u : 0));
  if (versioned) c->U32(format);
  Padded(tables, c);
  c->U32(itemCount);
  for (json_object* item : items)
    if (!Item(ctx, format, item, c)) return false;
  json_object* timeline = PackJson_Member(block, "timeline");
  if (!timeline) return Pack_Fail(ctx, "a vector block has a \"timeline\"");
  if (!Timeline(ctx, timeline, c)) return false;
  std::vector<uint8_t>& bytes = out->Bytes();
  // Cuts bytes off the end to make a short block, at most the block itself: "truncate" 100 on a
  // 40-byte block removes 40. Nothing here registers a place reference, so the cut leaves none
  // pointing into removed bytes.
  bytes.resize(bytes.size() - std::min<size_t>(truncate, bytes.size() - start));
  return true;
}

namespace {

// Walks a block as the loader reads it, counting what it holds.
struct CWalk {
  const CPackFileView& f;
  uint64_t at;
  // Once false it stays false, so callers can read several words and test it afterwards.
  bool ok = true;
  // Answers 0 after a failed read, so a count that could not be read starts no loop.
  uint32_t Word() {
    uint32_t v = 0;
    ok = ok && f.U32(at, &v);
    at += 4;
    return ok ? v : 0;
  }
  // Counts in words, not bytes. The 64-bit argument lets callers multiply a 32-bit count by a
  // group size without overflow.
  void Skip(uint64_t words) {
    ok = ok && f.Fits(at, words * 4);
    at += words * 4;
  }
};

void WalkShape(CWalk& w, uint32_t format) {
  w.Skip(4);
  // Testing `ok` in each loop ends the walk at the first read past the file, however large a
  // damaged count is.
  for (uint32_t s = 0, n = w.Word(); w.ok && s < n; ++s) {
    const uint32_t fills = w.Word(), lines = w.Word(), meshes = w.Word();
    for (uint32_t k = 0; w.ok && k < fills; ++k) {
      const uint32_t type = w.Word();
      if (type == 1) w.Skip(1);
      if (type == 2) {
        w.Skip(format >= 8 ? 11 : 10);
        w.Skip(2 * static_cast<uint64_t>(w.Word()));
      }
      if (type == 3) w.Skip(11);
    }
    w.Skip(lines);
    for (uint32_t k = 0; w.ok && k < meshes; ++k) {
      uint32_t m[12] = {};
      const int words = format >= 6 ? 12 : format >= 5 ? 10 : 8;
      // Counts that the format lacks stay 0 from the initializer, so the skip loop below passes
      // over their arrays.
      for (int i = 0; i < words; ++i) m[i] = w.Word();
      // Lines up with the header words: the first three are not counts, and the rest repeat kPer
      // from Mesh.
      const int per[12] = {0, 0, 0, 2, 2, 3, 2, 3, 2, 2, 2, 2};
      for (int i = 3; i < 12; ++i) w.Skip(static_cast<uint64_t>(m[i]) * per[i]);
    }
  }
}

}  // namespace

void PackVector_Dump(const CPackFileView& f, uint64_t at, std::string* out) {
  CWalk w{f, at};
  const uint32_t t = w.Word();
  const uint32_t format = (t & 0x80000000u) ? w.Word() : 4;
  // Rounds the byte length up to whole words, matching Padded: 6 bytes skip 2 words.
  w.Skip(((t & 0x7FFFFFFFu) + 3) / 4);
  uint32_t shapes = 0, bitmaps = 0;
  const uint32_t items = w.Word();
  for (uint32_t i = 0; w.ok && i < items; ++i) {
    const uint32_t type = w.Word();
    w.Skip(1);
    if (type == 1) ++shapes, WalkShape(w, format);
    if (type == 2) {
      ++bitmaps;
      w.Skip(3);
      if (format >= 8) {
        w.Skip(1);
      } else {
        // C++ leaves the order of these three calls open, but the sum is the same in any order.
        // The cast makes the addition 64-bit.
        const uint64_t bytes = static_cast<uint64_t>(w.Word()) + w.Word() + w.Word();
        w.Skip((bytes + 3) / 4);
      }
    }
  }
  w.Skip(1);
  const uint32_t frames = w.Word();
  w.Skip(4);
  // The walk stops at the timeline's header. Frames and masks are reported from their counts, and
  // their contents are not looked at.
  const uint32_t masks = w.Word(), width = w.Word(), height = w.Word();
  // After a failure the numbers may be the zeros that Word answers, so only the format and item
  // count are printed.
  if (!w.ok) {
    Pack_Append(out, "      vector block format %u: %u items (past the file)\n", format, items);
    return;
  }
  Pack_Append(out,
              "      vector block format %u tables %u: %u items (%u shapes, %u bitmaps), %u frames, %u masks %ux%u\n",
              format, t & 0x7FFFFFFFu, items, shapes, bitmaps, frames, masks, width, height);
}
