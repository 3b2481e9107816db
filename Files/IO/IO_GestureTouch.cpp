// Touch records: one per held pointer device, sampled once a step, kept one
// step after the release (marked released); and the angle arithmetic the
// two-finger gestures share.
#include <cmath>

#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_GestureClasses.h"
#include "Files/IO/IO_Mouse.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Tables.h"
#include "Files/OS/OS_Queries.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;
// Numbers are not reused while the program runs up the counter, so a new press on the same device
// is not taken for the touch a gesture was following.
int32_t s_touchCounter = 0;

int32_t RingNext(int32_t i) { return (i + 1) % TOUCH_RING; }
// Adding TOUCH_RING - 1 steps back without a negative remainder: index 0 gives the last slot.
int32_t RingPrevious(int32_t i) { return (i + TOUCH_RING - 1) % TOUCH_RING; }

// Each axis is divided by its own density, so lengths and angles hold even where the two differ.
TouchSample SampleOf(int32_t device, int64_t now) {
  const int32_t x = IO_GetMouseRawX(device), y = IO_GetMouseRawY(device);
  return {now, x, y, static_cast<float>(x / OS_GetDPIX()), static_cast<float>(y / OS_GetDPIY())};
}

bool HasRecord(int32_t device) {
  for (const TouchRecord* r : Gesture_Touches())
    if (r->device == device) return true;
  return false;
}

}  // namespace

// When write catches up with read the oldest sample is dropped, so at most TOUCH_RING - 1 are
// held.
void TouchRecord::Add(const TouchSample& sample) {
  ring[write] = sample;
  write = RingNext(write);
  if (write == read) read = RingNext(read);
}

const TouchSample* TouchRecord::Latest() const { return Empty() ? nullptr : &ring[RingPrevious(write)]; }

// The sample must point into this record's ring, as its index comes from pointer subtraction. Null
// marks the oldest one.
const TouchSample* TouchRecord::Before(const TouchSample* sample) const {
  const int32_t at = static_cast<int32_t>(sample - ring);
  return at == read ? nullptr : &ring[RingPrevious(at)];
}

void Gesture_UpdateTouches(int64_t now) {
  std::vector<TouchRecord*>& touches = Gesture_Touches();
  std::vector<TouchRecord*> kept;
  for (TouchRecord* r : touches) {
    // Marked in the step before, so the gestures have had one step to see the release. They keep
    // ids and look records up, so deleting leaves them no dangling pointer.
    if (r->released) {
      delete r;
      continue;
    }
    if (IO_ButtonDown(IO_BUTTON_LEFT, r->device)) {
      r->Add(SampleOf(r->device, now));
    } else {
      r->released = true;
      r->releaseTime = now;
    }
    kept.push_back(r);
  }
  touches.swap(kept);
  for (int32_t d = 0; d < IO_DEVICES; ++d) {
    if (!IO_ButtonDown(IO_BUTTON_LEFT, d) || HasRecord(d)) continue;
    auto* r = new TouchRecord;
    r->device = d;
    r->id = s_touchCounter++;
    // Kept apart from the ring, which overwrites old samples, so movement since the press stays
    // measurable.
    r->first = SampleOf(d, now);
    r->Add(r->first);
    touches.push_back(r);
  }
}

float Gesture_Angle(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  // Measured from the +y axis towards +x: (0,1) gives 0, (1,0) a quarter turn, (-1,0) three
  // quarters. The clamp keeps a rounded quotient inside the range of acos.
  const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, y / length)));
  return x >= 0.0f ? a : kTwoPi - a;
}

// Takes the shorter way round: from 350 to 10 degrees is -340, which becomes 20. One correction is
// enough for angles within a single turn.
float Gesture_Wrap(float difference) {
  if (difference > kPi) return difference - kTwoPi;
  if (difference < -kPi) return difference + kTwoPi;
  return difference;
}
