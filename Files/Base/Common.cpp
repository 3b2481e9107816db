/*
 * Draws the overlay's text and rectangles in window pixels on top of the finished frame.
 * Overlay_BeginDraw saves the matrices and viewport in one static record and pushes the render
 * states, and Overlay_EndDraw puts them back, so a second begin before the end would overwrite
 * what the first one saved. Text calls also borrow the text state for their own duration.
 */
#include "Files/Base/Common.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"

uint32_t g_DebugOverlayFlags = 0;

namespace {
// The position in this list is also the row in the saved matrices, so saving and restoring must
// walk it alike.
constexpr int kSavedMatrices[] = {GR_MATRIX_WORLD, GR_MATRIX_VIEW, GR_MATRIX_PROJECTION};
constexpr int32_t kTriangleList = 4;
constexpr float kLineHeight = 14.0f;

struct COverlaySaved {
  float matrices[3][16];
  int32_t viewport[4];
};
COverlaySaved s_overlay;

// 0xAARRGGBB as the drawing code's colour (red in the low byte) and alpha.
uint32_t ToColour(uint32_t argb) { return (argb >> 16 & 0xFFu) | (argb & 0xFF00u) | (argb & 0xFFu) << 16; }
// The top byte scaled to 0 to 1: 0x80 gives 128 / 255, about 0.5.
float ToAlpha(uint32_t argb) { return static_cast<float>(argb >> 24) / 255.0f; }

// The built-in font at the top left for the overlay's text; the text state
// the game set comes back after.
class COverlayText {
 public:
  // The initialisers read the game's settings before the body changes them.
  COverlayText() : m_font(GR_Text_GetFont()), m_halign(GR_Text_GetHAlign()), m_valign(GR_Text_GetVAlign()) {
    GR_Text_SetFont(-1);
    GR_Text_SetHAlign(0);
    GR_Text_SetVAlign(0);
  }
  ~COverlayText() {
    GR_Text_SetFont(m_font);
    GR_Text_SetHAlign(m_halign);
    GR_Text_SetVAlign(m_valign);
  }
  // A copy would put the text state back a second time.
  COverlayText(const COverlayText&) = delete;
  COverlayText& operator=(const COverlayText&) = delete;

 private:
  int32_t m_font, m_halign, m_valign;
};

void DrawText(float x, float y, const char* text, uint32_t argb) {
  const uint32_t c = ToColour(argb);
  GR_Text_DrawColour(x, y, text, -1, -1, c, c, c, c, ToAlpha(argb));
}
}  // namespace

void Overlay_BeginDraw() {
  // Whatever the game has batched must go out under its own states and matrices, before they
  // change below.
  GR_Batch_Flush();
  GR_State_PushState();
  // Drawn over everything, blended: the pop puts the game's states back.
  for (uint32_t state : {GR_RS_ZTESTENABLE, GR_RS_CULLMODE, GR_RS_LIGHTING, GR_RS_FOGENABLE})
    StateManager_SetRenderState(state, 0);
  StateManager_SetRenderState(GR_RS_BLENDENABLE, 1);
  for (int i = 0; i < 3; ++i) GR_Matrix_Get(kSavedMatrices[i], s_overlay.matrices[i]);
  GR_GetViewport(s_overlay.viewport);
  int32_t width = 0, height = 0;
  GR_D3D_GetBackBufferSize(&width, &height);
  GR_SetViewport(0, 0, width, height);
  float identity[16];
  Matrix_Identity(identity);
  GR_Matrix_Set(GR_MATRIX_WORLD, identity);
  GR_SetupTargetMatrices(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

// The flush comes first so that batched overlay shapes are still drawn with the overlay's matrices
// and viewport.
void Overlay_EndDraw() {
  GR_Batch_Flush();
  for (int i = 0; i < 3; ++i) GR_Matrix_Set(kSavedMatrices[i], s_overlay.matrices[i]);
  const int32_t* v = s_overlay.viewport;
  GR_SetViewport(v[0], v[1], v[2], v[3]);
  GR_State_PopState();
}

float Overlay_LineHeight() { return kLineHeight; }

void Overlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1023 characters and its terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  COverlayText state;
  constexpr float kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // For text at (10, 10) the outline goes to (9, 10), (11, 10), (10, 9) and (10, 11); the text
  // itself follows so that it lies on top.
  for (const auto& o : kOffsets) DrawText(x + o[0], y + o[1], text, outline);
  DrawText(x, y, text, colour);
}

void Overlay_FillRect(float x, float y, float width, float height, uint32_t colour) {
  GRPlainVertex* v = Shape_AllocPlain(kTriangleList, 6);
  if (!v) return;
  // ToColour drops the alpha, so it is put back in the top byte: 0x80FF2010 becomes 0x801020FF.
  const uint32_t word = ToColour(colour) | (colour & 0xFF000000u);
  const float x1 = x + width, y1 = y + height;
  // Two triangles that share the diagonal from (x, y) to (x1, y1).
  const float corners[6][2] = {{x, y}, {x1, y}, {x1, y1}, {x1, y1}, {x, y1}, {x, y}};
  for (const auto& c : corners) *v++ = Shape_Plain(c[0], c[1], word);
}

float Overlay_TextWidth(const char* text, int32_t count) {
  // Switches to the overlay font, since the width would otherwise be that of the game's font.
  COverlayText state;
  const size_t length = std::strlen(text);
  // The count is in bytes. For "hello", 3 measures "hel", while 0, a negative count or 9 measures
  // the whole text.
  const std::string part(text, count > 0 && static_cast<size_t>(count) < length ? static_cast<size_t>(count) : length);
  return static_cast<float>(GR_Text_Width(part.c_str(), -1));
}
