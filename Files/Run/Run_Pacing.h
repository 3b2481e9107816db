// How long a frame waits before its step, and how the display presents
// it. The frame either waits out its budget itself (and the display
// presents it at once), or, when the display's refresh is close to a whole
// multiple of the game speed, leaves the pacing to the display's vertical
// sync: one of the two waits, never both. The wait is spent deleting the
// collector's recycled objects first.
#pragma once

#include <cstdint>

// The display back end's pacing inputs, as the frame reads them.
struct CDisplayPacing {
  bool sleepTiming;      // display_set_timing_method(0)
  bool vsyncFailed;      // vertical-blank waits were found unusable
  bool vsyncRequest;
  float refreshRate;     // Hz
  int32_t presentInterval;  // the one in force
};

struct CFrameWait {
  int64_t wait;             // microseconds the frame waits itself
  int32_t presentInterval;  // for the next present
  bool displayPaced;        // the display's vertical sync paces this frame
};

// The wait of a frame at speed (frames per second, at least 1) whose
// previous frame ended elapsed microseconds ago; timing off means no wait.
// The wait is at most one second.
CFrameWait Run_PlanFrameWait(int32_t speed, bool timing, int64_t elapsed, const CDisplayPacing& display);

// Deletes recycled objects, kind by kind, until the budget (microseconds)
// is spent; the clock is read after every eighth deletion. Answers the
// budget left (0 or more).
int64_t Run_ProcessDeferredFrees(int64_t budget);
