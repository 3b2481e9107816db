// Runner state that the debug overlay reads. First form: the flags only.
#pragma once

#include <cstdint>

// Bit 1 (value 2): the fps line and timing bars are shown.
inline constexpr uint32_t DEBUG_OVERLAY_FPS = 2;
extern uint32_t g_DebugOverlayFlags;
