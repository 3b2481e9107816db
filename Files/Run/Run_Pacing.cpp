/*
 * Splits a frame's spare time between waiting and cleanup. Run_PlanFrameWait turns speed and
 * elapsed time into a wait or a present interval, touching no shared state.
 * Run_ProcessDeferredFrees takes a microsecond budget and returns what is left of it.
 */
#include "Files/Run/Run_Pacing.h"

#include <algorithm>
#include <cmath>

#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Run/Run_Hooks.h"

namespace {
constexpr int64_t kMaxWait = 1000000;
constexpr int kDeletionsPerClockRead = 8;

// The whole number of refresh intervals nearest to one frame, when the
// refresh is within 0.1 of it and it is below 5; else -1.
int32_t LockedIntervals(float refreshRate, int32_t speed) {
  const float ratio = refreshRate / static_cast<float>(speed);
  const float below = std::floor(ratio);
  const float f = ratio - below;
  // At 59.94 Hz and speed 60 the ratio is 0.999, so the upper neighbour 1 is chosen; 144 Hz gives
  // 2.4, too far from 2.
  const float nearest = f <= 1.0f - f ? below : std::ceil(ratio);
  const float d = std::min(f, 1.0f - f);
  // The negated comparisons also reject NaN.
  if (!(d < 0.1f) || !(nearest < 5.0f)) return -1;
  return static_cast<int32_t>(nearest);
}
}  // namespace

CFrameWait Run_PlanFrameWait(int32_t speed, bool timing, int64_t elapsed, const CDisplayPacing& display) {
  CFrameWait plan{0, display.presentInterval, false};
  if (timing) {
    const float budget = 1000000.0f / static_cast<float>(speed);
    const float left = std::max(0.0f, budget - static_cast<float>(elapsed));
    // At speed 60 with 10000 elapsed, 6666 remain.
    plan.wait = std::min(static_cast<int64_t>(left), kMaxWait);
  }
  if (display.sleepTiming || display.vsyncFailed) return plan;
  plan.presentInterval = display.vsyncRequest ? 1 : 0;
  if (!timing) return plan;
  const int32_t intervals = LockedIntervals(display.refreshRate, speed);
  if (intervals < 0) return plan;
  plan.wait = 0;
  plan.presentInterval = std::max(plan.presentInterval, intervals);
  plan.displayPaced = true;
  return plan;
}

int64_t Run_ProcessDeferredFrees(int64_t budget) {
  const int64_t start = Run_Now();
  int deleted = 0;
  for (uint32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
    while (QZObjectBase* object = GC_TakeRecycled(kind)) {
      delete object;
      // The count runs across kinds; objects not reached stay with the collector for a later call.
      if (++deleted % kDeletionsPerClockRead == 0 && Run_Now() - start > budget) return 0;
    }
  }
  return std::max<int64_t>(0, budget - (Run_Now() - start));
}
