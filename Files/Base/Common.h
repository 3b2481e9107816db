// Runner state that the debug overlay reads, and the screen-space drawing
// over a finished frame that the overlay and the on-screen keys share.
#pragma once

#include <cstdint>

// Bit 1 (value 2): the fps line and timing bars are shown.
inline constexpr uint32_t DEBUG_OVERLAY_FPS = 2;
// The audio view (the mixer's sources) and the stream view (one sync group).
inline constexpr uint32_t DEBUG_OVERLAY_AUDIO = 0x10;
inline constexpr uint32_t DEBUG_OVERLAY_STREAMS = 0x20;
extern uint32_t g_DebugOverlayFlags;

// Between these two, drawing is in window pixels over the whole window;
// EndDraw puts back the matrices, the viewport and the render states that
// BeginDraw found. They pair, and do not nest.
void Overlay_BeginDraw();
void Overlay_EndDraw();

// The overlay's text (the built-in font) and shapes, inside BeginDraw and
// EndDraw. Colours are 0xAARRGGBB.
// The height of one overlay line (14 at start).
float Overlay_LineHeight();
// The text four times one pixel off in the outline colour, then once in
// the text colour; the format is printf's.
void Overlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void Overlay_FillRect(float x, float y, float width, float height, uint32_t colour);
// The width of the text's first count characters in the overlay font.
float Overlay_TextWidth(const char* text, int32_t count);

// The views the flag word selects, over the frame that was just drawn.
void DebugOverlay_Draw();
