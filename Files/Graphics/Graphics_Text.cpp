/*
 * Lays out text line by line and passes the drawing of each line to the current font. The font and
 * alignments set beforehand are shared state that later draws read. A draw picks the font, splits
 * the text into lines, shifts the block for the vertical alignment and then places each line by
 * its own width. The plain and the transformed draws each have one shared template, and the public
 * functions supply the font call to make. Measuring uses the same font choice and splitting, so it
 * agrees on the lines.
 */
#include "Files/Graphics/Graphics_Text.h"

#include <cmath>

#include "Files/Base/Draw/Common.h"
#include "Files/Base/TStringList.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_DefaultData.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Support_Constants.h"

namespace {
// The timing bar that plain and transformed text open while they draw.
constexpr uint32_t kTextBarColour = 0xFFFF00u;

// Font -1 stands for the default font. An alignment of 0 leaves the text at the given point, 1
// moves it back by half its size and 2 by its full size.
struct CTextState {
  int32_t font = -1;
  int32_t halign = 0;
  int32_t valign = 0;
};
CTextState s_text;
CFontCV* s_defaultFont = nullptr;
bool s_defaultFontOnOverlayTexture = false;  // the legacy font draws from the overlay's texture

// One line's x offset for the horizontal alignment.
int32_t AlignOffset(int32_t lineWidth) {
  // Whole-number halving keeps plain text on whole pixel offsets: a width of 15 gives -7, where
  // the scaled version below gives -7.5 at scale 1.
  if (s_text.halign == 1) return -(lineWidth / 2);
  if (s_text.halign == 2) return -lineWidth;
  return 0;
}

float AlignOffsetScaled(int32_t lineWidth, float xscale) {
  if (s_text.halign == 1) return -(static_cast<float>(lineWidth) * xscale * 0.5f);
  if (s_text.halign == 2) return -(static_cast<float>(lineWidth) * xscale);
  return 0.0f;
}

// Any negative separation asks for the font's line height; 0 is taken as given and puts the lines
// on top of each other.
int32_t Separation(const CFontCV* font, int32_t separation) {
  return separation < 0 ? font->GetLineHeight() : separation;
}

// The vertical move of the first line for n lines of the separation.
float VerticalShift(int32_t separation, int32_t lines) {
  // Multiplied in 64 bits so that a large separation and many lines cannot overflow. Three lines
  // of 20 move up by 30 when centred and by 60 when bottom aligned.
  const int64_t total = static_cast<int64_t>(separation) * lines;
  if (s_text.valign == 1) return static_cast<float>(-(total / 2));
  if (s_text.valign == 2) return static_cast<float>(-total);
  return 0.0f;
}

// Where a transformed text's first line starts, and the step to the next.
struct CLineWalk {
  float x, y, stepX, stepY, c, s;
};
CLineWalk TransformedWalk(float x, float y, int32_t separation, int32_t lines, float yscale, float angle) {
  const float a = angle * kPiF / 180.0f;
  CLineWalk w{x, y, 0, 0, std::cos(a), std::sin(a)};
  // The step is the downward direction turned by the angle. At 0 degrees it is (0, separation *
  // yscale); at 90 degrees it points right, so lines that were stacked downward follow each other
  // to the right.
  w.stepX = w.s * yscale * static_cast<float>(separation);
  w.stepY = w.c * yscale * static_cast<float>(separation);
  const float back = s_text.valign == 1 ? static_cast<float>(lines) / 2.0f
                                        : (s_text.valign == 2 ? static_cast<float>(lines) : 0.0f);
  // Moves back along the turned step rather than straight up. Three centred lines with a step of
  // (0, 20) start 1.5 steps back, 30 higher.
  w.x -= w.stepX * back;
  w.y -= w.stepY * back;
  return w;
}
}  // namespace

// The terminating 0 counts as a space. The no-break spaces 0xA0 and 0x2007 are left out on purpose
// of the ranges, while the zero-width characters 0x200B to 0x200D are in.
bool Text_IsSpace(uint32_t ch) {
  return ch == 0 || (ch >= 9 && ch <= 13) || ch == 32 || ch == 0x85 || ch == 0x1680 || ch == 0x180E ||
         (ch >= 0x2000 && ch <= 0x2006) || (ch >= 0x2008 && ch <= 0x200D) || ch == 0x2028 || ch == 0x2029 ||
         ch == 0x205F || ch == 0x3000;
}

// Builds the font once and does nothing on later calls, until GR_Text_Reset drops it.
void GR_Text_EnsureDefaultFont() {
  if (s_defaultFont) return;
  if (g_DataVersion2) {
    s_defaultFont = new CFontCV(g_DefaultFontRecord);
    return;
  }
  // The legacy glyphs are the debug overlay's: one texture serves both.
  const CDebugFontData& d = g_DebugFontData;
  s_defaultFont = new CFontCV(d.boxes, d.first, d.last, DebugOverlay_FontTexture());
  s_defaultFontOnOverlayTexture = true;
}

CFontCV* GR_Text_ChooseFont() {
  // Looked up afresh on each call, so if the selected font has gone the default takes over while
  // s_text.font keeps the old id.
  if (CFontCV* font = Font_Get(s_text.font)) return font;
  GR_Text_EnsureDefaultFont();
  return s_defaultFont;
}

// An id that does not exist selects the default font, and GR_Text_GetFont then returns -1 rather
// than the id asked for.
void GR_Text_SetFont(int32_t font) {
  if (Font_Exists(font)) {
    s_text.font = font;
    return;
  }
  GR_Text_EnsureDefaultFont();
  s_text.font = -1;
}

int32_t GR_Text_GetFont() { return s_text.font; }

// Any value other than 1 or 2 is stored as 0, so the offset code need not handle others.
void GR_Text_SetHAlign(int32_t align) { s_text.halign = align == 1 || align == 2 ? align : 0; }
void GR_Text_SetVAlign(int32_t align) { s_text.valign = align == 1 || align == 2 ? align : 0; }
int32_t GR_Text_GetHAlign() { return s_text.halign; }
int32_t GR_Text_GetVAlign() { return s_text.valign; }

void Draw_SetFont(int32_t font) { GR_Text_SetFont(font); }
void Draw_SetHAlign(int32_t align) { GR_Text_SetHAlign(align); }
void Draw_SetVAlign(int32_t align) { GR_Text_SetVAlign(align); }

namespace {
// The lines of the text in the chosen font, each handed to
// drawLine(font, x, y, line) at its aligned place; empty lines are skipped.
template <typename DrawLine>
void DrawLines(float x, float y, const char* text, int32_t separation, int32_t width, DrawLine drawLine) {
  CFontCV* font = GR_Text_ChooseFont();
  TStringList lines;
  GR_Text_SplitLines(text, width, &lines);
  const int32_t sep = Separation(font, separation);
  // The count includes empty lines, so they take up height in the alignment too.
  y += VerticalShift(sep, lines.Count());
  int32_t i = 0;
  for (const TStringList::Node* n = lines.First(); n; n = n->next, ++i) {
    // The loop header still advances i, so an empty line leaves its gap.
    if (!n->text[0]) continue;
    const float lineY = y + static_cast<float>(static_cast<int64_t>(i) * sep);
    drawLine(font, x + static_cast<float>(AlignOffset(font->GetTextWidth(n->text))), lineY, n->text);
  }
}

// The same, scaled and turned: each line's place moves along the turned
// axes and drawLine gets the font's scales times the given ones.
template <typename DrawLine>
void DrawLinesTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle, DrawLine drawLine) {
  CFontCV* font = GR_Text_ChooseFont();
  TStringList lines;
  GR_Text_SplitLines(text, width, &lines);
  CLineWalk w = TransformedWalk(x, y, Separation(font, separation), lines.Count(), yscale, angle);
  // The position advances in the loop header, so that the continue for an empty line does not skip
  // the step.
  for (const TStringList::Node* n = lines.First(); n; n = n->next, w.x += w.stepX, w.y += w.stepY) {
    if (!n->text[0]) continue;
    const float h = AlignOffsetScaled(font->GetTextWidth(n->text), xscale);
    drawLine(font, w.x + h * w.c, w.y - h * w.s, n->text, xscale * font->GetXScale(), yscale * font->GetYScale());
  }
}
}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width) {
  // The bar lasts until the function returns, so it covers both layout and drawing.
  const CTimingBar bar(kTextBarColour, "Text");
  DrawLines(x, y, text, separation, width, [](CFontCV* font, float lx, float ly, const uint32_t* line) {
    font->DrawText(lx, ly, line, Draw_GetColour(), Draw_GetAlpha());
  });
}

void GR_Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1,
                        uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  DrawLines(x, y, text, separation, width, [&](CFontCV* font, float lx, float ly, const uint32_t* line) {
    font->DrawTextColour(lx, ly, line, c1, c2, c3, c4, alpha);
  });
}

void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                             float yscale, float angle) {
  const CTimingBar bar(kTextBarColour, "Text");
  DrawLinesTransformed(x, y, text, separation, width, xscale, yscale, angle,
                       [&](CFontCV* font, float lx, float ly, const uint32_t* line, float sx, float sy) {
                         font->DrawTextTransformed(lx, ly, line, sx, sy, angle, Draw_GetColour(), Draw_GetAlpha());
                       });
}

void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width,
                                   float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                   uint32_t c4, float alpha) {
  DrawLinesTransformed(x, y, text, separation, width, xscale, yscale, angle,
                       [&](CFontCV* font, float lx, float ly, const uint32_t* line, float sx, float sy) {
                         font->DrawTextTransformedColour(lx, ly, line, sx, sy, angle, c1, c2, c3, c4, alpha);
                       });
}

// Gives the widest line in unscaled font units, or 0 when there are no lines.
int32_t GR_Text_Width(const char* text, int32_t width) {
  CFontCV* font = GR_Text_ChooseFont();
  TStringList lines;
  GR_Text_SplitLines(text, width, &lines);
  int32_t widest = 0;
  for (const TStringList::Node* n = lines.First(); n; n = n->next) {
    const int32_t w = font->GetTextWidth(n->text);
    if (w > widest) widest = w;
  }
  return widest;
}

int32_t GR_Text_Height(const char* text, int32_t separation, int32_t width) {
  CFontCV* font = GR_Text_ChooseFont();
  TStringList lines;
  GR_Text_SplitLines(text, width, &lines);
  if (lines.Count() == 0) return 0;
  const int64_t height =
      font->GetLineHeight() + static_cast<int64_t>(Separation(font, separation)) * (lines.Count() - 1);
  // Clamps to the 32-bit range instead of letting the cast wrap.
  return static_cast<int32_t>(height > INT32_MAX ? INT32_MAX : (height < INT32_MIN ? INT32_MIN : height));
}

// Also resets the shared drawing alpha and colour, which shapes and other drawing use as well.
void GR_Text_ResetState() {
  s_text = CTextState{};
  Draw_SetAlpha(1.0);
  Draw_SetColour(Draw_GetDefaultColour());
}

void GR_Text_Reset() {
  // The overlay keeps its texture: the default font only forgets it.
  if (s_defaultFont && s_defaultFontOnOverlayTexture) s_defaultFont->ForgetTexture();
  // Cleared after the test above has used it, so that a default font built later starts with the
  // right flag.
  s_defaultFontOnOverlayTexture = false;
  delete s_defaultFont;
  s_defaultFont = nullptr;
  GR_Text_ResetState();
}
