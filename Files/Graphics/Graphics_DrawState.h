// The draw state every drawing routine reads: the current draw colour and
// alpha, the corner colours of textured quads (with the corner-id switch of
// shader_enable_corner_id) and the draw depth that 2-D drawing gives its
// vertices. Main thread only.
#pragma once

#include <cstdint>

// Four colour words for the corners of a quad: top-left, top-right,
// bottom-right, bottom-left.
struct GRCornerColours {
  uint32_t c[4];
};

// The draw colour word: the colour's low 24 bits with the alpha byte on top.
void Draw_SetColour(uint32_t colour);
// alpha clamped to 0..1, times 255, truncated.
void Draw_SetAlpha(double alpha);
uint32_t Draw_GetColour();
// The alpha byte over 255.
float Draw_GetAlpha();
// The whole word, alpha byte included.
void Draw_SetColourWord(uint32_t word);
// The default draw colour word (the game options set it and the current one).
void Draw_SetDefaultColour(uint32_t word);
uint32_t Draw_GetDefaultColour();
// Back to the start-up state: opaque black, alpha 1, corner ids off, depth 0.
void Draw_ResetState();

// (colour AND 0xFFFFFF) OR (alpha x 255, truncated, in 0..255) << 24.
uint32_t GR_ColourWithAlpha(uint32_t colour, double alpha);
// The corner words for one colour and alpha; while corner ids are on, the
// corner is marked in the lowest bit of red and of blue (top-left neither,
// top-right red, bottom-right blue, bottom-left both). The record is shared:
// copy the words out before the next call.
const GRCornerColours* GR_MakeCornerColours(uint32_t colour, double alpha);
// The corner marks for corner 0..3.
inline uint32_t GR_CornerIdBits(int corner) {
  static constexpr uint32_t kBits[4] = {0, 0x1, 0x10000, 0x10001};
  return kBits[corner & 3];
}
void GR_SetCornerIds(bool on);
bool GR_GetCornerIds();

// Vector-sprite antialiasing: the switch (off at start) and the level,
// clamped to 0..1 (1 at start).
void Draw_SetSWFAntialias(bool on);
bool Draw_GetSWFAntialias();
void Draw_SetSWFAntialiasLevel(float level);
float Draw_GetSWFAntialiasLevel();

// The z of 2-D vertices, clamped to -16000..16000.
void Draw_SetDepth(float z);
float Draw_GetDepth();
