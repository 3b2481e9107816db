// The font chunk: u32 count, the file offsets of that many entries (a null
// font is offset 0). An entry: asset name, face name, size (below format
// version 17 an i32, from 17 a float), bold, italic, the range word (first
// character, character set << 16, anti-aliasing level + 1 << 24), last
// character, the file offset of its texture-page entry, x scale, y scale,
// from version 17 the ascender offset, then the glyph count and the file
// offsets of the glyph records, which follow the entry in the same chunk:
// u16 character, i16 x, y, w, h, shift, offset, i16 pair count, then the
// pairs (i16 preceding character, i16 amount).
//
// The texture-page entry is "page": I, the I-th entry of the file's
// texture-page chunk, or "page_offset": N, a file offset written as given.
// Glyphs are written in the order listed (the reader expects ascending
// characters). To make malformed files: "count" replaces the number of
// fonts, "glyph_count" a font's glyph count, "glyph_offset" (in a glyph)
// the file offset written for it, "kerning_count" a glyph's pair count.
#include <json-c/json.h>

#include <bit>
#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

constexpr int kFloatSizeVersion = 17;

bool I16(CPackEncodeContext* ctx, json_object* o, const char* name, int32_t fallback, CPackChunk* c) {
  int32_t v = 0;
  if (!PackJson_I32(ctx, o, name, fallback, &v)) return false;
  if (v < INT16_MIN || v > UINT16_MAX) return Pack_Fail(ctx, std::string("glyph \"") + name + "\" is a 16-bit value");
  c->U16(static_cast<uint16_t>(v));
  return true;
}

bool EncodeGlyph(CPackEncodeContext* ctx, json_object* g, CPackChunk* c) {
  if (!json_object_is_type(g, json_type_object)) return Pack_Fail(ctx, "a glyph is an object");
  for (const char* field : {"char", "x", "y", "w", "h", "shift", "offset"})
    if (!I16(ctx, g, field, 0, c)) return false;
  std::vector<json_object*> pairs;
  if (!PackJson_Array(ctx, g, "kerning", &pairs)) return false;
  if (!I16(ctx, g, "kerning_count", static_cast<int32_t>(pairs.size()), c)) return false;
  for (json_object* p : pairs) {
    if (!json_object_is_type(p, json_type_array) || json_object_array_length(p) != 2)
      return Pack_Fail(ctx, "a kerning pair is [preceding character, amount]");
    for (size_t k = 0; k < 2; ++k) {
      json_object* v = json_object_array_get_idx(p, k);
      if (!json_object_is_type(v, json_type_int)) return Pack_Fail(ctx, "a kerning pair holds numbers");
      c->U16(static_cast<uint16_t>(json_object_get_int(v)));
    }
  }
  return true;
}

bool EncodeHeader(CPackEncodeContext* ctx, json_object* f, CPackChunk* c) {
  if (!PackJson_TextRef(ctx, f, "name", c) || !PackJson_TextRef(ctx, f, "face", c)) return false;
  double size = 12;
  if (!PackJson_F64(ctx, f, "size", 12, &size)) return false;
  if (ctx->formatVersion >= kFloatSizeVersion) {
    c->F32(static_cast<float>(size));
  } else {
    c->I32(static_cast<int32_t>(size));
  }
  uint32_t bold = 0, italic = 0, first = 32, charset = 0, last = 127;
  int32_t antiAlias = -1;
  if (!PackJson_U32(ctx, f, "bold", 0, &bold) || !PackJson_U32(ctx, f, "italic", 0, &italic) ||
      !PackJson_U32(ctx, f, "first", 32, &first) || !PackJson_U32(ctx, f, "charset", 0, &charset) ||
      !PackJson_I32(ctx, f, "antialias", -1, &antiAlias) || !PackJson_U32(ctx, f, "last", 127, &last))
    return false;
  if (first > 0xFFFF || charset > 0xFF || antiAlias > 254)
    return Pack_Fail(ctx, "\"first\" is 16 bits, \"charset\" 8 and \"antialias\" below 255");
  c->U32(bold);
  c->U32(italic);
  c->U32(first | charset << 16 | static_cast<uint32_t>(antiAlias + 1) << 24);
  c->U32(last);
  if (!Pack_PageWord(ctx, f, "a font's \"page\"", c)) return false;
  double xscale = 1, yscale = 1;
  if (!PackJson_F64(ctx, f, "xscale", 1, &xscale) || !PackJson_F64(ctx, f, "yscale", 1, &yscale)) return false;
  c->F32(static_cast<float>(xscale));
  c->F32(static_cast<float>(yscale));
  if (ctx->formatVersion >= kFloatSizeVersion) {
    int32_t ascender = 0;
    if (!PackJson_I32(ctx, f, "ascender", 0, &ascender)) return false;
    c->I32(ascender);
  }
  return true;
}

bool EncodeFont(CPackEncodeContext* ctx, json_object* f, CPackChunk* c) {
  if (!EncodeHeader(ctx, f, c)) return false;
  std::vector<json_object*> glyphs;
  if (!PackJson_Array(ctx, f, "glyphs", &glyphs)) return false;
  uint32_t written = 0;
  if (!PackJson_U32(ctx, f, "glyph_count", static_cast<uint32_t>(glyphs.size()), &written)) return false;
  c->U32(written);
  const uint32_t table = c->Size();
  c->Zeros(4 * glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const uint32_t slot = table + 4 * static_cast<uint32_t>(i);
    if (PackJson_Member(glyphs[i], "glyph_offset")) {
      uint32_t offset = 0;
      if (!PackJson_U32(ctx, glyphs[i], "glyph_offset", 0, &offset)) return false;
      c->SetU32(slot, offset);
    } else {
      ctx->writer->AddPlaceRef(c->Index(), slot, c->Here());
    }
    if (!EncodeGlyph(ctx, glyphs[i], c)) return false;
  }
  return true;
}

bool EncodeFONT(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "fonts", "a font", EncodeFont, c);
}

int16_t I16At(const CPackFileView& f, uint64_t at) {
  uint16_t v = 0;
  f.U16(at, &v);
  return static_cast<int16_t>(v);
}

void DumpGlyph(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (!f.Fits(at, 16)) {
    Pack_Append(out, "        %u (bad offset %u)\n", i, at);
    return;
  }
  uint16_t ch = 0;
  f.U16(at, &ch);
  const int16_t pairs = I16At(f, at + 14);
  Pack_Append(out, "        %u @%u char %u x %d y %d w %d h %d shift %d offset %d pairs %d", i, at, ch,
              I16At(f, at + 2), I16At(f, at + 4), I16At(f, at + 6), I16At(f, at + 8), I16At(f, at + 10),
              I16At(f, at + 12), pairs);
  if (pairs < 0 || !f.Fits(static_cast<uint64_t>(at) + 16, 4 * static_cast<uint64_t>(pairs))) {
    Pack_Append(out, " (past the file)\n");
    return;
  }
  for (int16_t k = 0; k < pairs && k < 16; ++k)
    Pack_Append(out, " [%d %d]", I16At(f, at + 16 + 4 * k), I16At(f, at + 18 + 4 * k));
  Pack_Append(out, pairs > 16 ? " ...\n" : "\n");
}

void DumpFont(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  const bool newer = f.formatVersion >= kFloatSizeVersion;
  const uint32_t header = newer ? 48 : 44;
  if (at == 0) {
    Pack_Append(out, "    %u (none)\n", i);
    return;
  }
  if (!f.Fits(at, header)) {
    Pack_Append(out, "    %u (bad offset %u)\n", i, at);
    return;
  }
  uint32_t w[12] = {};
  for (uint32_t k = 0; k < header / 4; ++k) f.U32(static_cast<uint64_t>(at) + 4 * k, &w[k]);
  const double size = newer ? std::bit_cast<float>(w[2]) : static_cast<double>(static_cast<int32_t>(w[2]));
  Pack_Append(out, "    %u @%u %s face %s size %g bold %u italic %u first %u charset %u aa byte %u last %u page @%u\n",
              i, at, f.Text(w[0]).c_str(), f.Text(w[1]).c_str(), size, w[3], w[4], w[5] & 0xFFFF, (w[5] >> 16) & 0xFF,
              w[5] >> 24, w[6], w[7]);
  Pack_Append(out, "      scale %g,%g ascender %d\n", std::bit_cast<float>(w[8]), std::bit_cast<float>(w[9]),
              newer ? static_cast<int32_t>(w[10]) : 0);
  const uint32_t count = w[header / 4 - 1];
  if (!f.Fits(static_cast<uint64_t>(at) + header, 4 * static_cast<uint64_t>(count))) {
    Pack_Append(out, "      glyphs %u (past the file)\n", count);
    return;
  }
  Pack_Append(out, "      glyphs %u\n", count);
  for (uint32_t g = 0; g < count && g < 256; ++g) {
    uint32_t glyphAt = 0;
    f.U32(static_cast<uint64_t>(at) + header + 4 * g, &glyphAt);
    DumpGlyph(f, g, glyphAt, out);
  }
}

void DumpFONT(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "fonts", 1024, true, [&](uint32_t i, uint32_t at) { DumpFont(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_FONT = {"FONT", EncodeFONT, DumpFONT};
