// The debug overlay over every rendered frame: the fps line and the timing
// bars, and the hidden panel with its menu, opened by tap sequences.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Files/Base/Draw/Common.h"
#include "Files/Font/Font_DefaultData.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Query.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Sound/Audio_Debug.h"
#include "Files/Sound/Draw/Audio_DebugDraw.h"

const uint32_t g_OverlayPanelTaps[OVERLAY_PANEL_TAPS] = {0x010000, 0x010009, 0x010909, 0x010900,
                                                         0x010505, 0x010005, 0x010505};
const uint32_t g_OverlayMenuTaps[OVERLAY_MENU_TAPS] = {0x010100, 0x010400, 0x010800, 0x010801,
                                                       0x010804, 0x010808, 0x010108, 0x010505};

namespace {
constexpr int32_t kOverlayTriangles = 4;
constexpr int32_t kOverlayLines = 2;
constexpr float kTextDepth = 0.7f, kBarDepth = 0.5f, kTickDepth = 0.4f;
constexpr uint32_t kOverlayWhite = 0xFFFFFFFFu, kOverlayBlack = 0xFF000000u, kOverlayBand = 0xC0000000u;
constexpr int32_t kLastDrawnCode = 136;
constexpr float kStartLineHeight = 14.0f;
constexpr int kTextRoom = 2048;  // a formatted overlay text, NUL included

int32_t s_fontTexture = -1;
int32_t s_taps = 0;  // the one step counter of both sequences
// The sequence the counter counts towards: a count made towards the other
// one (the panel hidden while the menu's taps were under way) is no place
// in this one's table.
const uint32_t* s_tapSequence = nullptr;
float s_barScale = TIMING_BAR_SCALE;
float s_lineHeight = kStartLineHeight;

void OverlayQuad(float x0, float y0, float x1, float y1, float z, uint32_t word) {
  GRPlainVertex* v = Shape_AllocPlain(kOverlayTriangles, 6);
  if (!v) return;
  const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (const auto& c : corners) *v++ = {c[0], c[1], z, word};
}

void OverlayLine(float x, float y0, float y1, float z, uint32_t word) {
  GRPlainVertex* v = Shape_AllocPlain(kOverlayLines, 2);
  if (!v) return;
  v[0] = {x, y0, z, word};
  v[1] = {x, y1, z, word};
}

// The debug font's box (x, y, advance, height) of a character, or null.
const uint8_t* Glyph(unsigned char c) {
  const CDebugFontData& d = g_DebugFontData;
  if (c < d.first || c > d.last) return nullptr;
  return d.boxes + 4 * (c - d.first);
}

void WindowSize(int32_t* w, int32_t* h) {
  *w = *h = 0;
  GR_D3D_GetBackBufferSize(w, h);
}

// The mouse over the room's (or first view's) size, as the game sees it.
void OverlayMouse(int32_t w, int32_t h, int32_t* x, int32_t* y) {
  int32_t W = w, H = h;
  if (g_CurrentRoom) {
    const RoomView& v = g_CurrentRoom->views[0];
    if (g_CurrentRoom->viewsEnabled && v.visible) {
      W = v.portWidth;
      H = v.portHeight;
    } else {
      W = g_CurrentRoom->width;
      H = g_CurrentRoom->height;
    }
  }
  *x = w > 0 ? int32_t(int64_t(IO_GetMouseX()) * W / w) : 0;
  *y = h > 0 ? int32_t(int64_t(IO_GetMouseY()) * H / h) : 0;
}

void Interact(int32_t w, int32_t h) {
  if (!IO_ButtonReleased(1, 0)) return;
  int32_t mx = 0, my = 0;
  OverlayMouse(w, h, &mx, &my);
  uint32_t& flags = g_DebugOverlayFlags;
  if (!(flags & DEBUG_OVERLAY_PANEL)) {
    if (Overlay_FeedTap(g_OverlayPanelTaps, OVERLAY_PANEL_TAPS, mx, my, w, h)) flags |= DEBUG_OVERLAY_PANEL;
    return;
  }
  if (mx > w - 80 && mx < w - 16 && my >= 81 && my <= 95) flags &= ~(DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_MENU);
  if (flags & DEBUG_OVERLAY_MENU) {
    if (mx >= 11 && mx <= 73 && my >= 11 && my <= 25)
      flags ^= DEBUG_OVERLAY_FPS;
    else if (mx > 10 && mx < 74 && my > 30 && my < 46)
      flags ^= DEBUG_OVERLAY_AUDIO;
  } else if (Overlay_FeedTap(g_OverlayMenuTaps, OVERLAY_MENU_TAPS, mx, my, w, h)) {
    flags |= DEBUG_OVERLAY_MENU;
  }
}

void DrawBars(int32_t w) {
  const int64_t start = TimingBars_FrameStart();
  const float width = float(w);
  for (int32_t i = 0; i < TimingBars_Count(); ++i) {
    const CTimingMarker* m = TimingBars_Get(i);
    const float x0 = float(m->start - start) / s_barScale * width, x1 = float(m->end - start) / s_barScale * width;
    OverlayQuad(x0, 10, x1, 20, kBarDepth, m->colour);
  }
  for (int32_t q = 0; q <= 4; ++q) OverlayLine(float(q == 4 ? w : q * (w / 4)), 8, 20, kTickDepth, kOverlayWhite);
}

// The tallest glyph of the debug font.
float FontHeight() {
  const CDebugFontData& d = g_DebugFontData;
  int32_t height = 0;
  for (int32_t c = d.first; c <= d.last; ++c) height = std::max<int32_t>(height, d.boxes[4 * (c - d.first) + 3]);
  return float(height);
}

void DrawPanel(int32_t w) {
  const float width = float(w);
  OverlayQuad(0, 0, width, 100, kTextDepth, kOverlayBand);
  Overlay_PrintCentered(40, width, kOverlayWhite, "Kivo Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908", ' ');
  if (g_GeneralInfo.read)
    Overlay_PrintCentered(54, width, kOverlayWhite, "Game : %s v%d.%d", g_GeneralInfo.gameName ? g_GeneralInfo.gameName : "",
                          int(g_GeneralInfo.majorVersion), int(g_GeneralInfo.minorVersion));
  Overlay_Print(width - 80, 80, kOverlayWhite, "%s", "CLOSE");
  if (g_DebugOverlayFlags & DEBUG_OVERLAY_MENU) {
    Overlay_Print(10, 10, kOverlayWhite, "FPS : %s", g_DebugOverlayFlags & DEBUG_OVERLAY_FPS ? "ON" : "OFF");
    Overlay_Print(10, 30, kOverlayWhite, "AUDIO : %s", g_DebugOverlayFlags & DEBUG_OVERLAY_AUDIO ? "ON" : "OFF");
  }
}
}  // namespace

bool Overlay_FeedTap(const uint32_t* sequence, int count, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return false;
  const int32_t column = int32_t(int64_t(x) * 10 / w), row = int32_t(int64_t(y) * 10 / h);
  if (sequence != s_tapSequence || s_taps >= count) {
    s_tapSequence = sequence;
    s_taps = 0;
  }
  const uint32_t entry = sequence[s_taps];
  const int32_t c = int32_t(entry & 0xFF), r = int32_t(entry >> 8 & 0xFF), tolerance = int32_t(entry >> 16 & 0xFF);
  if (std::abs(column - c) > tolerance || std::abs(row - r) > tolerance) {
    s_taps = 0;
    return false;
  }
  if (++s_taps < count) return false;
  s_taps = 0;
  return true;
}

void Overlay_ResetTaps() {
  s_taps = 0;
  s_tapSequence = nullptr;
}

int32_t DebugOverlay_FontTexture() {
  if (s_fontTexture < 0 || !GR_Texture_Get(s_fontTexture)) {
    const CDebugFontData& d = g_DebugFontData;
    s_fontTexture = Font_CreateGlyphTexture(d.image, d.imageSize);
  }
  return s_fontTexture;
}

void DebugOverlay_ForgetFontTexture() { s_fontTexture = -1; }

void Common_DeviceShutdownHook() {}

void Overlay_Init() {
  s_barScale = TIMING_BAR_SCALE;
  if (GR_D3D_HasDevice()) DebugOverlay_FontTexture();
  s_lineHeight = FontHeight() + 2;
}

float Overlay_LineHeight() { return s_lineHeight; }

float Overlay_TextWidth(const char* text, int32_t count) {
  float width = 0;
  for (int32_t i = 0; text[i] && i < count; ++i)
    if (const uint8_t* g = Glyph(static_cast<unsigned char>(text[i]))) width += g[2];
  return width;
}

float Overlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                       int32_t maxCharacters) {
  const CDebugFontData& d = g_DebugFontData;
  TextureD3D* texture = GR_Texture_Get(DebugOverlay_FontTexture());
  const float left = std::trunc(x);
  float cx = left;
  const float cy = std::trunc(y), tw = float(d.width > 0 ? d.width : 256), th = float(d.height > 0 ? d.height : 128);
  for (int32_t i = 0; text[i] && i < maxCharacters; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      cx = std::ceil(cx / 64.0f) * 64.0f;
      continue;
    }
    const uint8_t* g = Glyph(c);
    if (!g) continue;
    const float advance = float(g[2]) * xScale, height = float(g[3]) * yScale;
    if (c != ' ' && c <= kLastDrawnCode && texture) {
      auto* v = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(kOverlayTriangles, texture, 24, 6));
      if (v) {
        const float u0 = float(g[0]) / tw, v0 = float(g[1]) / th;
        const float u1 = float(g[0] + g[2]) / tw, v1 = float(g[1] + g[3]) / th;
        const float corners[6][4] = {{cx, cy, u0, v0},
                                     {cx + advance, cy, u1, v0},
                                     {cx + advance, cy + height, u1, v1},
                                     {cx + advance, cy + height, u1, v1},
                                     {cx, cy + height, u0, v1},
                                     {cx, cy, u0, v0}};
        for (const auto& k : corners) *v++ = {k[2], k[3], colour, k[0], k[1], kTextDepth};
      }
    }
    cx += advance;
  }
  return cx - left;
}

void Overlay_Print(float x, float y, uint32_t colour, const char* format, ...) {
  char text[kTextRoom];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Overlay_DrawText(x, y, 1, 1, colour, text, int32_t(sizeof text));
}

void Overlay_PrintCentered(float y, float width, uint32_t colour, const char* format, ...) {
  char text[kTextRoom];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const float textWidth = Overlay_TextWidth(text, int32_t(sizeof text));
  Overlay_DrawText((width + 1 - textWidth) * 0.5f, y, 1, 1, colour, text, int32_t(sizeof text));
}

float Overlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  char text[kTextRoom];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  constexpr float kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& o : kOffsets) Overlay_DrawText(x + o[0], y + o[1], 1, 1, outline, text, int32_t(sizeof text));
  return Overlay_DrawText(x, y, 1, 1, colour, text, int32_t(sizeof text)) + 2;
}

void DebugOverlay_Draw() {
  if (!TimingBars_FrameBegun()) TimingBars_BeginFrame();
  TimingBars_Pop();  // normally "Total"
  const CTimingMarker* total = TimingBars_Get(0);
  const int64_t d = total ? total->end - total->start : 0;
  // A frame of no measurable length shows 0 fps.
  const float fps = d > 0 ? 1000000.0f / float(d) : 0.0f;
  const uint32_t drawn = DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_FPS | DEBUG_OVERLAY_AUDIO | DEBUG_OVERLAY_STREAMS;
  if (GR_D3D_HasDevice()) {
    int32_t w = 0, h = 0;
    WindowSize(&w, &h);
    Interact(w, h);
    if (g_DebugOverlayFlags & drawn) {
      Overlay_BeginDraw();
      if (g_DebugOverlayFlags & DEBUG_OVERLAY_FPS) {
        // A game the debugger holds has no frames to time.
        if (!Debug_IsPaused()) DrawBars(w);
        Overlay_PrintOutlined(0, 0, kOverlayBlack, kOverlayWhite, "%dfps\t\t(%d)(%d)", int(fps), g_TimingCounters[0],
                              g_TimingCounters[1]);
      }
      if (g_DebugOverlayFlags & DEBUG_OVERLAY_PANEL) DrawPanel(w);
      if (g_DebugOverlayFlags & DEBUG_OVERLAY_AUDIO) Audio_DrawDebug();
      if (g_DebugOverlayFlags & DEBUG_OVERLAY_STREAMS) Audio_DrawStreamDebug();
      Overlay_EndDraw();
    }
  }
  TimingBars_EndFrame();
}
