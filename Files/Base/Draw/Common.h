// The debug overlay and the screen-space drawing over a finished frame that
// the overlay, the on-screen keys and the audio views share. What the
// overlay reads (its flag word, the timing bars) is Files/Base/Common_TimingBars.h.
#pragma once

#include <cstdint>

#include "Files/Base/Common_TimingBars.h"

// Between these two, drawing is in window pixels over the whole window;
// EndDraw puts back the matrices, the viewport and the render states that
// BeginDraw found. They pair, and do not nest.
void Overlay_BeginDraw();
void Overlay_EndDraw();

// The overlay's text (the debug font) and shapes, inside BeginDraw and
// EndDraw. Colours are the vertex words (alpha on top, red low).
// The height of one overlay line: 14 at start, the debug font's height + 2
// once Overlay_Init ran.
float Overlay_LineHeight();
// The text at the four diagonal neighbours in the outline colour, then at
// (x, y) in the text colour; the format is printf's. Answers the width + 2.
float Overlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// An untextured rectangle at depth 0 (a strip of four vertices).
void Overlay_FillRect(float x, float y, float width, float height, uint32_t colour);
// The sum of the debug font's advances of the text's first count characters.
float Overlay_TextWidth(const char* text, int32_t count);

// Text in the debug font, appended to the batch at depth 0.7 (a tab moves
// to the next multiple of 64; spaces and codes above 136 draw nothing);
// answers the width drawn.
float Overlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                       int32_t maxCharacters);
void Overlay_Print(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Centred in the width: x = (width + 1 - text width) / 2.
void Overlay_PrintCentered(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// At graphics start-up: the bars' scale over the window's width, the font
// texture, the line height.
void Overlay_Init();
// The debug font's 256 x 128 texture, made when first needed and again
// after the texture table went.
int32_t DebugOverlay_FontTexture();
// The texture table went (shutdown): the next use makes it again.
void DebugOverlay_ForgetFontTexture();
// Called while the device is released; the overlay holds nothing of the
// device's own that needs letting go there.
void Common_DeviceShutdownHook();

// The views the flag word selects, over the frame that was just drawn: the
// fps line and timing bars, the panel and its menu (opened by tapping the
// sequences below on a 10 x 10 grid of the window), the audio views. Closes
// the frame's markers either way.
void DebugOverlay_Draw();

// Tap sequences: per entry column (byte 0), row (byte 1) and tolerance
// (byte 2). The panel's: the four corners clockwise from the top left, then
// the centre, the top centre and the centre again. The menu's: down the
// left edge's three thirds, across the bottom's three thirds, then the
// top right and the centre.
inline constexpr int OVERLAY_PANEL_TAPS = 7;
inline constexpr int OVERLAY_MENU_TAPS = 8;
extern const uint32_t g_OverlayPanelTaps[OVERLAY_PANEL_TAPS];
extern const uint32_t g_OverlayMenuTaps[OVERLAY_MENU_TAPS];
// Feeds a release at window pixel (x, y) of a window w x h to the
// detector; true when it completes the sequence (the counter, shared by
// both sequences, returns to 0). A release fed to the other sequence than
// the last one starts that sequence from its first entry.
bool Overlay_FeedTap(const uint32_t* sequence, int count, int32_t x, int32_t y, int32_t w, int32_t h);
void Overlay_ResetTaps();
