// Runner state that the debug overlay reads, and the screen-space drawing
// over a finished frame that the overlay and the on-screen keys share.
#pragma once

#include <cstdint>

// Bit 1 (value 2): the fps line and timing bars are shown.
inline constexpr uint32_t DEBUG_OVERLAY_FPS = 2;
extern uint32_t g_DebugOverlayFlags;

// Between these two, drawing is in window pixels over the whole window;
// EndDraw puts back the matrices, the viewport and the render states that
// BeginDraw found. They pair, and do not nest.
void Overlay_BeginDraw();
void Overlay_EndDraw();
