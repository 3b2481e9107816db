// Runner state that the debug overlay reads: its flag word and the frame's
// timing bars, which the renderer and the frame loop fill. The overlay that
// draws them is Files/Base/Draw/Common.h.
#pragma once

#include <cstdint>

// Bit 0: the panel (version, game, CLOSE) is shown; bit 1 (value 2): the
// fps line and timing bars; bit 3: the panel's menu is open.
inline constexpr uint32_t DEBUG_OVERLAY_PANEL = 1;
inline constexpr uint32_t DEBUG_OVERLAY_FPS = 2;
inline constexpr uint32_t DEBUG_OVERLAY_MENU = 8;
// The audio view (the mixer's sources) and the stream view (one sync group).
inline constexpr uint32_t DEBUG_OVERLAY_AUDIO = 0x10;
inline constexpr uint32_t DEBUG_OVERLAY_STREAMS = 0x20;
extern uint32_t g_DebugOverlayFlags;

// One section of the frame: its start and end (microseconds), its colour
// in the vertex layout (alpha on top) and its name.
struct CTimingMarker {
  int64_t start, end;
  uint32_t colour;
  const char* name;
};
inline constexpr int TIMING_MARKER_MAX = 1024;
inline constexpr int TIMING_COUNTER_COUNT = 13;
// Cleared at frame begin; the renderer counts texture switches in 0 and
// vertex-batch flushes in 1.
extern int32_t g_TimingCounters[TIMING_COUNTER_COUNT];
// The microseconds the bars' window width stands for (one fifteenth of a second).
inline constexpr float TIMING_BAR_SCALE = 66666.664f;

// The renderer's frame begin: markers and counters cleared, the frame's
// start stamped and "Total" (0xFF000080) opened.
void TimingBars_BeginFrame();
// Opens a marker stamped now (beginning the frame first when none has
// begun). Past 1,024 markers a push is ignored; its pop closes the marker
// below it.
void TimingBars_Push(uint32_t colour, const char* name);
// Closes the innermost open marker; nothing when none is open.
void TimingBars_Pop();
bool TimingBars_FrameBegun();
void TimingBars_EndFrame();  // the frame-begun switch cleared
int32_t TimingBars_Count();
const CTimingMarker* TimingBars_Get(int32_t i);
int64_t TimingBars_FrameStart();
// The clock the markers read (null: the runner's microsecond clock).
void TimingBars_SetClock(int64_t (*now)());
// Scoped push and pop.
class CTimingBar {
 public:
  CTimingBar(uint32_t colour, const char* name) { TimingBars_Push(colour, name); }
  ~CTimingBar() { TimingBars_Pop(); }
  CTimingBar(const CTimingBar&) = delete;
  CTimingBar& operator=(const CTimingBar&) = delete;
};
