/*
 * One static record holds the draw state, apart from the depth, which lives in g_CurrentDrawDepth.
 * Each setter of the colour or alpha keeps alphaByte equal to the top byte of the colour word, so
 * a new setter must update both. Quad corner colours do not read the current colour: the caller
 * passes a colour and alpha, and gets a pointer into the record.
 */
#include "Files/Graphics/Graphics_DrawState.h"

#include <cmath>

#include "Files/Object/CInstance.h"

namespace {
constexpr uint32_t kCornerMask = 0x10001u;

struct DrawState {
  uint32_t colour = 0xFF000000u;
  uint32_t alphaByte = 255;
  uint32_t defaultColour = 0xFFFFFFFFu;
  bool cornerIds = false;
  // White is by far the commonest quad colour: its records are rebuilt only
  // when the alpha changes.
  GRCornerColours white = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  // These must equal what FillIds makes of opaque white, since a first request at alpha 1 returns
  // them without a rebuild.
  GRCornerColours whiteIds = {{0xFFFFFFFFu & ~kCornerMask, (0xFFFFFFFFu & ~kCornerMask) | 1u,
                               (0xFFFFFFFFu & ~kCornerMask) | 0x10000u, 0xFFFFFFFFu}};
  double whiteAlpha = 1.0;
  GRCornerColours shared = {};
  bool swfAntialias = false;
  float swfAntialiasLevel = 1.0f;
};
DrawState s_draw;

// The range is checked before the cast because converting a double that does not fit the integer
// type is undefined. 0.5 gives 127.
uint32_t AlphaByte(double alpha) {
  double v = alpha * 255.0;
  if (!(v >= 0.0)) return 0;  // negative or NaN
  if (v >= 256.0) return 255;
  return static_cast<uint32_t>(v);
}

void FillIds(GRCornerColours* out, uint32_t word) {
  // Both mark bits are cleared first, or the colour's own low bits would read as marks. 0xFF030201
  // becomes 0xFF020200, and corner 1 then gets 0xFF020201.
  uint32_t base = word & ~kCornerMask;
  for (int i = 0; i < 4; ++i) out->c[i] = base | GR_CornerIdBits(i);
}
}  // namespace

// The argument's top byte is ignored, so the alpha set earlier stays in force.
void Draw_SetColour(uint32_t colour) { s_draw.colour = (colour & 0xFFFFFFu) | (s_draw.alphaByte << 24); }

void Draw_SetAlpha(double alpha) {
  double a = alpha;
  if (!(a >= 0.0)) a = 0.0;
  if (a > 1.0) a = 1.0;
  s_draw.alphaByte = static_cast<uint32_t>(a * 255.0);
  s_draw.colour = (s_draw.colour & 0xFFFFFFu) | (s_draw.alphaByte << 24);
}

uint32_t Draw_GetColour() { return s_draw.colour; }
// The value comes back in steps of 1/255: after setting 0.5 it is 127/255, about 0.498.
float Draw_GetAlpha() { return static_cast<float>(s_draw.alphaByte) / 255.0f; }

void Draw_SetDefaultColour(uint32_t word) {
  s_draw.defaultColour = word;
  s_draw.colour = word;
  s_draw.alphaByte = word >> 24;
}

uint32_t Draw_GetDefaultColour() { return s_draw.defaultColour; }

void Draw_SetColourWord(uint32_t word) {
  s_draw.colour = word;
  s_draw.alphaByte = word >> 24;
}

void Draw_SetSWFAntialias(bool on) { s_draw.swfAntialias = on; }
bool Draw_GetSWFAntialias() { return s_draw.swfAntialias; }

void Draw_SetSWFAntialiasLevel(float level) {
  // NaN, not above 0, stores 0.
  s_draw.swfAntialiasLevel = level > 0.0f ? (level < 1.0f ? level : 1.0f) : 0.0f;
}
float Draw_GetSWFAntialiasLevel() { return s_draw.swfAntialiasLevel; }

void Draw_ResetState() {
  // The cached white records and whiteAlpha go back together, so they still agree.
  s_draw = DrawState{};
  g_CurrentDrawDepth = 0.0f;
}

uint32_t GR_ColourWithAlpha(uint32_t colour, double alpha) { return (colour & 0xFFFFFFu) | (AlphaByte(alpha) << 24); }

const GRCornerColours* GR_MakeCornerColours(uint32_t colour, double alpha) {
  if ((colour & 0xFFFFFFu) == 0xFFFFFFu) {
    // The tolerance is far below one alpha step (1/255). whiteAlpha moves only on a rebuild, so
    // small changes add up until they pass it.
    if (std::fabs(alpha - s_draw.whiteAlpha) > 0.0001) {
      s_draw.whiteAlpha = alpha;
      uint32_t c = GR_ColourWithAlpha(colour, alpha);
      // Both white records are rebuilt whatever the switch says, so turning corner ids on or off
      // needs no rebuild.
      for (uint32_t& w : s_draw.white.c) w = c;
      FillIds(&s_draw.whiteIds, c);
    }
    return s_draw.cornerIds ? &s_draw.whiteIds : &s_draw.white;
  }
  uint32_t c = GR_ColourWithAlpha(colour, alpha);
  if (s_draw.cornerIds) {
    FillIds(&s_draw.shared, c);
  } else {
    for (uint32_t& w : s_draw.shared.c) w = c;
  }
  return &s_draw.shared;
}

void GR_SetCornerIds(bool on) { s_draw.cornerIds = on; }
bool GR_GetCornerIds() { return s_draw.cornerIds; }

void Draw_SetDepth(float z) {
  if (z < -16000.0f) z = -16000.0f;
  if (z > 16000.0f) z = 16000.0f;
  g_CurrentDrawDepth = z;
}

// Kept where the instance code reads it: the depth of an object that is not
// an instance is the depth being drawn at.
float Draw_GetDepth() { return g_CurrentDrawDepth; }
