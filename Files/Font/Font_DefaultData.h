// The runner's built-in fonts, generated at build time from a font file of
// the system (tools/fontgen): the embedded default font's record and the
// debug font's glyph boxes and image.
#pragma once

#include <cstddef>
#include <cstdint>

// One glyph: the eight fields of the glyph record and its pairs (two
// int16 each: preceding character, amount).
struct CBuiltinGlyph {
  int16_t ch, x, y, w, h, shift, offset, kerningCount;
  const int16_t* kerning;
};

struct CBuiltinFontRecord {
  const char* assetName;
  const char* faceName;
  int32_t size;  // points
  int32_t bold, italic;
  uint32_t rangeWord;  // first character, character set << 16, anti-aliasing level + 1 << 24
  int32_t last;
  float xScale, yScale;
  int32_t glyphCount;
  const CBuiltinGlyph* glyphs;
  const uint8_t* image;  // a PNG file: white, coverage as alpha
  size_t imageSize;
};

struct CDebugFontData {
  int32_t first, last;
  const uint8_t* boxes;  // (x, y, w, h) per character first..last
  int32_t width, height;  // of the image
  const uint8_t* image;   // a PNG file: white, coverage as alpha
  size_t imageSize;
};

extern const CBuiltinFontRecord g_DefaultFontRecord;
extern const CDebugFontData g_DebugFontData;
