// The options chunk. The current layout starts with a negative marker and
// the layout version 2, then the option bits as a u64, the scale, the
// window colour, two option values, a text, a flag and the option
// constants. The older layout keeps one word per option at fixed offsets.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

// Older layout: the word offset of each option bit (-1: no word).
constexpr int kOldBitOffset[26] = {0,   4,   8,   12,  16,  24,  28,  -1,  52,  60,  64,  68,  72,
                                   76,  80,  88,  92,  108, 116, -1,  124, 128, 132, 136, -1,  -1};
// Byte offsets in the payload for the words that are not option bits. They fall in gaps of
// kOldBitOffset (20 lies between bits 4 and 5), and the constants start right after the word of
// bit 23 at 136.
constexpr uint32_t kOldScale = 20, kOldColour = 32, kOldValueA = 56, kOldValueB = 84, kOldText = 104, kOldFlag = 112,
                   kOldConstants = 140;

// "bits" is a list of bit numbers or one number holding them.
bool ReadBits(CPackEncodeContext* ctx, json_object* d, uint64_t* bits) {
  json_object* member = PackJson_Member(d, "bits");
  if (member && json_object_is_type(member, json_type_array)) {
    *bits = 0;
    for (size_t i = 0, n = json_object_array_length(member); i < n; ++i) {
      json_object* b = json_object_array_get_idx(member, i);
      // The range check keeps the shift below defined, since shifting a 64-bit value by 64 or
      // more, or by a negative amount, is not. A list [0, 3] gives 9; a repeated number changes
      // nothing.
      if (!json_object_is_type(b, json_type_int) || json_object_get_int(b) < 0 || json_object_get_int(b) > 63)
        return Pack_Fail(ctx, "\"bits\" lists bit numbers 0 to 63");
      *bits |= 1ull << json_object_get_int(b);
    }
    return true;
  }
  return PackJson_U64(ctx, d, "bits", 0, bits);
}

// A count, then a name and a value reference per constant, so 8 bytes each. Both layouts end with
// this block, and DumpConstants steps through it by that size.
bool Constants(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> list;
  if (!PackJson_Array(ctx, d, "constants", &list)) return false;
  c->U32(static_cast<uint32_t>(list.size()));
  for (json_object* k : list)
    if (!PackJson_TextRef(ctx, k, "name", c) || !PackJson_TextRef(ctx, k, "value", c)) return false;
  return true;
}

// The members both layouts take from the description, read once before the layout is chosen so
// that they share the same defaults. Only EncodeCurrent uses marker and layoutVersion.
struct Values {
  uint64_t bits;
  int32_t scale, valueA, valueB, flag, marker;
  uint32_t colour, layoutVersion;
};

bool ReadValues(CPackEncodeContext* ctx, json_object* d, Values* v) {
  return ReadBits(ctx, d, &v->bits) && PackJson_I32(ctx, d, "scale", 100, &v->scale) &&
         PackJson_U32(ctx, d, "window_colour", 0xffffff, &v->colour) && PackJson_I32(ctx, d, "value_a", 0, &v->valueA) &&
         PackJson_I32(ctx, d, "value_b", 0, &v->valueB) && PackJson_I32(ctx, d, "flag", 0, &v->flag) &&
         PackJson_I32(ctx, d, "marker", -1, &v->marker) && PackJson_U32(ctx, d, "layout_version", 2, &v->layoutVersion);
}

bool EncodeCurrent(CPackEncodeContext* ctx, json_object* d, CPackChunk* c, const Values& v) {
  // DumpOPTN tells the layouts apart by the sign of the first word. In the older layout that word
  // is option bit 0, written as 0 or 1, so a marker of 0 or more would be taken for it.
  if (v.marker >= 0) return Pack_Fail(ctx, "the current layout's \"marker\" is negative");
  c->I32(v.marker);
  c->U32(v.layoutVersion);
  c->U64(v.bits);
  c->I32(v.scale);
  c->U32(v.colour);
  // These zeros fill bytes 24 to 35 and put value_a at 36. The 8 further down fill 44 to 51, which
  // puts the text at 52, the flag at 56 and the constants at 60, where the dump looks for them.
  c->Zeros(12);
  c->I32(v.valueA);
  c->I32(v.valueB);
  c->Zeros(8);
  if (!PackJson_TextRef(ctx, d, "text", c)) return false;
  c->I32(v.flag);
  return Constants(ctx, d, c);
}

bool EncodeOld(CPackEncodeContext* ctx, json_object* d, CPackChunk* c, const Values& v) {
  // The whole fixed part is laid down as zeros first, because SetU32 and AddTextRef fill words
  // that already exist. Words without an option stay 0, and Constants then appends at byte 140.
  // The offsets count from the chunk's start, so nothing may be written before this.
  c->Zeros(kOldConstants);
  // Bits 7, 19, 24 and 25 have no word in this layout, and neither do bits from 26 up, so they are
  // not written.
  for (int bit = 0; bit < 26; ++bit)
    if (kOldBitOffset[bit] >= 0) c->SetU32(static_cast<uint32_t>(kOldBitOffset[bit]), (v.bits >> bit) & 1);
  c->SetU32(kOldScale, static_cast<uint32_t>(v.scale));
  c->SetU32(kOldColour, v.colour);
  c->SetU32(kOldValueA, static_cast<uint32_t>(v.valueA));
  c->SetU32(kOldValueB, static_cast<uint32_t>(v.valueB));
  c->SetU32(kOldFlag, static_cast<uint32_t>(v.flag));
  std::string text;
  bool present = false;
  if (!PackJson_Text(ctx, d, "text", &text, &present)) return false;
  if (present) ctx->writer->AddTextRef(c->Index(), kOldText, text);
  return Constants(ctx, d, c);
}

bool EncodeOPTN(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::string layout = "current";
  bool present = false;
  if (!PackJson_Text(ctx, d, "layout", &layout, &present)) return false;
  Values v{};
  if (!ReadValues(ctx, d, &v)) return false;
  if (layout == "current") return EncodeCurrent(ctx, d, c, v);
  if (layout == "old") return EncodeOld(ctx, d, c, v);
  return Pack_Fail(ctx, "\"layout\" is \"current\" or \"old\"");
}

void DumpConstants(const CPackFileView& f, const CPackChunkView& c, uint32_t at, std::string* out) {
  uint32_t count = 0;
  if (at + 4 > c.length || !f.U32(c.payload + at, &count)) {
    Pack_Append(out, "  constants (missing)\n");
    return;
  }
  Pack_Append(out, "  constants %u\n", count);
  // Pair i ends at at + 4 + 8 * (i + 1), which is at + 12 + 8 * i, so a pair is read only when it
  // lies wholly inside the chunk.
  for (uint32_t i = 0; i < count && at + 12 + 8ull * i <= c.length && i < 256; ++i) {
    uint32_t name = 0, value = 0;
    f.U32(c.payload + at + 4 + 8 * i, &name);
    f.U32(c.payload + at + 8 + 8 * i, &value);
    Pack_Append(out, "    %s = %s\n", f.Text(name).c_str(), f.Text(value).c_str());
  }
}

void DumpOPTN(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t first = 0;
  if (c.length < 4 || !f.U32(c.payload, &first)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  // Gives the word as a signed number, or -1 when it lies outside the chunk. A missing word
  // therefore prints like a stored -1, and as 0xffffffff for the colour.
  auto word = [&](uint32_t at) {
    uint32_t v = 0;
    return at + 4 <= c.length && f.U32(c.payload + at, &v) ? static_cast<int64_t>(static_cast<int32_t>(v)) : -1;
  };
  if (static_cast<int32_t>(first) < 0) {
    uint32_t lo = 0, hi = 0;
    f.U32(c.payload + 8, &lo);
    f.U32(c.payload + 12, &hi);
    Pack_Append(out, "  layout current, version %lld\n", static_cast<long long>(word(4)));
    Pack_Append(out, "  bits 0x%08x%08x  scale %lld  window_colour 0x%llx\n", hi, lo,
                static_cast<long long>(word(16)), static_cast<unsigned long long>(static_cast<uint32_t>(word(20))));
    Pack_Append(out, "  value_a %lld  value_b %lld  flag %lld\n", static_cast<long long>(word(36)),
                static_cast<long long>(word(40)), static_cast<long long>(word(56)));
    DumpConstants(f, c, 60, out);
    return;
  }
  uint32_t bits = 0;
  for (int bit = 0; bit < 26; ++bit) {
    uint32_t v = 0;
    // An offset of -1 turns into a huge number here, so the sign test must stay first in the
    // condition below.
    const uint32_t at = static_cast<uint32_t>(kOldBitOffset[bit]);
    if (kOldBitOffset[bit] >= 0 && at + 4 <= c.length && f.U32(c.payload + at, &v) && v != 0) bits |= 1u << bit;
  }
  Pack_Append(out, "  layout old\n  bits 0x%08x  scale %lld  window_colour 0x%llx\n", bits,
              static_cast<long long>(word(kOldScale)),
              static_cast<unsigned long long>(static_cast<uint32_t>(word(kOldColour))));
  DumpConstants(f, c, kOldConstants, out);
}

}  // namespace

extern const CPackCodec g_PackCodec_OPTN = {"OPTN", EncodeOPTN, DumpOPTN};
