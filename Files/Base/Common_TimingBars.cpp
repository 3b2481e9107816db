// Per-frame timing markers from a fixed array: no allocation per frame.
#include "Files/Base/Common_TimingBars.h"

#include "Files/Support/Timing.h"

uint32_t g_DebugOverlayFlags = 0;
int32_t g_TimingCounters[TIMING_COUNTER_COUNT] = {};

namespace {
struct CTimingFrame {
  CTimingMarker markers[TIMING_MARKER_MAX];
  int32_t count = 0;
  int32_t open[TIMING_MARKER_MAX];  // indices of the open markers
  int32_t top = 0;
  int64_t start = 0;
  bool begun = false;
};
CTimingFrame s_frame;
int64_t (*s_now)() = Timing_GetMicroseconds;
}  // namespace

void TimingBars_SetClock(int64_t (*now)()) { s_now = now ? now : Timing_GetMicroseconds; }

void TimingBars_BeginFrame() {
  s_frame.count = s_frame.top = 0;
  for (int32_t& c : g_TimingCounters) c = 0;
  s_frame.start = s_now();
  s_frame.begun = true;
  TimingBars_Push(0xFF000080u, "Total");
}

void TimingBars_Push(uint32_t colour, const char* name) {
  if (!s_frame.begun) TimingBars_BeginFrame();
  // Past the limit the push is dropped, and its pop closes the marker below.
  if (s_frame.count >= TIMING_MARKER_MAX) return;
  const int64_t now = s_now();
  s_frame.markers[s_frame.count] = {now, now, colour, name};
  s_frame.open[s_frame.top++] = s_frame.count++;
}

void TimingBars_Pop() {
  if (s_frame.top <= 0) return;
  s_frame.markers[s_frame.open[--s_frame.top]].end = s_now();
}

bool TimingBars_FrameBegun() { return s_frame.begun; }
void TimingBars_EndFrame() { s_frame.begun = false; }
int32_t TimingBars_Count() { return s_frame.count; }
const CTimingMarker* TimingBars_Get(int32_t i) { return i >= 0 && i < s_frame.count ? &s_frame.markers[i] : nullptr; }
int64_t TimingBars_FrameStart() { return s_frame.start; }
