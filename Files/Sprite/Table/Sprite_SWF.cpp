/*
 * Holds the arithmetic and clean-up shared by vector sprites: gradient colours and their texture
 * pixels, tinting of colour words, run-length masks, the culling radius and the release of
 * textures. Colours are handled as four independent bytes, lowest first, in integer steps of
 * 1/256. Gradient pixels are made by sampling the same colour lookup once per texel.
 */
#include "Files/Sprite/Table/Sprite_SWF.h"

#include <algorithm>
#include <cmath>

#include "Files/Sprite/Table/Sprite_Class.h"

namespace {

uint32_t ColourByte(uint32_t word, int i) { return (word >> (8 * i)) & 0xFFu; }

float CornerDistance(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

uint32_t SWF_GradientColour(const CSWFFill& fill, int32_t ratio) {
  const std::vector<CSWFGradientRecord>& r = fill.records;
  if (r.empty()) return 0;
  const uint32_t at = static_cast<uint32_t>(std::clamp(ratio, 0, 255));
  if (at < r.front().ratio) return r.front().colour;
  if (at >= r.back().ratio) return r.back().colour;
  size_t k = 0;
  while (k < r.size() && r[k].ratio < at) ++k;
  // k is the first record at or above the ratio; it is 0 when the ratio equals the first record's,
  // which then gives its colour unblended.
  if (k == 0 || k == r.size()) return r[k == 0 ? 0 : k - 1].colour;
  const int64_t before = r[k - 1].ratio, span = static_cast<int64_t>(r[k].ratio) - before;
  // Records at 0 and 255 with ratio 128 give t = 32768 / 255 = 128, so a byte going from 0 to 255
  // becomes 127.
  const int64_t t = span != 0 ? ((static_cast<int64_t>(at) - before) * 256) / span : 0;
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t v = ((t * ColourByte(r[k].colour, i)) >> 8) + (((256 - t) * ColourByte(r[k - 1].colour, i)) >> 8);
    out |= (static_cast<uint32_t>(v) & 0xFFu) << (8 * i);
  }
  return out;
}

std::vector<uint32_t> SWF_GradientPixels(const CSWFFill& fill, int32_t* width, int32_t* height) {
  std::vector<uint32_t> pixels;
  *width = *height = 0;
  if (fill.gradientKind == SWF_GRADIENT_LINEAR) {
    *width = 256;
    *height = 1;
    for (int32_t i = 0; i < 256; ++i) pixels.push_back(SWF_GradientColour(fill, i));
  } else if (fill.gradientKind == SWF_GRADIENT_RADIAL) {
    *width = *height = 64;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        // The centre is texel (31, 31) and ratio 255 lies 31 texels out; column 63 and the corners
        // lie beyond it and are capped.
        const double d = std::sqrt(static_cast<double>((x - 31) * (x - 31) + (y - 31) * (y - 31)));
        pixels.push_back(SWF_GradientColour(fill, static_cast<int32_t>(std::min(d / 31.0 * 255.0, 255.0))));
      }
  }
  return pixels;
}

uint32_t SWF_ObjectColour(uint32_t colour, uint32_t tint, const int32_t multiply[4], const int32_t add[4]) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    // The shift divides by 256, so 255 under a tint of 255 gives 254.
    const int64_t tinted = (static_cast<int64_t>(ColourByte(colour, i)) * ColourByte(tint, i)) >> 8;
    const int64_t v = std::clamp<int64_t>(((tinted * multiply[i]) >> 8) + add[i], 0, 255);
    out |= static_cast<uint32_t>(v) << (8 * i);
  }
  return out;
}

void SWF_DecodeMask(const uint8_t* runs, size_t count, int32_t width, int32_t height, uint8_t* out) {
  const size_t total = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  std::fill(out, out + total, 0);
  size_t at = 0;
  for (size_t i = 0; i < count && at < total; ++i) {
    // The low seven bits hold the length less one, the top bit the value: 0x83 writes four ones,
    // 0x02 three zeros. Pixels no run reaches stay 0.
    const size_t run = std::min<size_t>((runs[i] & 0x7Fu) + 1u, total - at);
    std::fill(out + at, out + at + run, static_cast<uint8_t>(runs[i] >> 7));
    at += run;
  }
}

void SWF_FreeTextures(CSWFData* d) {
  for (CSWFItem& item : d->items) {
    if (item.texture >= 0) Sprite_ReleaseTexture(item.texture);
    // The reset to -1 lets a second call pass over textures already released.
    item.texture = -1;
    for (CSWFSubshape& s : item.subshapes)
      for (CSWFFill& f : s.fills) {
        if (f.gradientTexture >= 0) Sprite_ReleaseTexture(f.gradientTexture);
        f.gradientTexture = -1;
      }
  }
}

// Distance from the origin to the farthest corner of the bounding box, cut to an integer: corners
// at most (3, 4) away give 5.
int32_t CSprite::SWFCullRadius() const {
  float most = 0;
  for (int32_t x : {bboxLeft, bboxRight})
    for (int32_t y : {bboxTop, bboxBottom})
      most = std::max(most, CornerDistance(static_cast<float>(x - xOrigin), static_cast<float>(y - yOrigin)));
  return static_cast<int32_t>(most);
}

void CSprite::FreeSWF() {
  if (!m_swf) return;
  // The texture numbers live in the records, so they are released before the records go.
  SWF_FreeTextures(m_swf);
  delete m_swf;
  m_swf = nullptr;
}
