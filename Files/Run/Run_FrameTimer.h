// The frame timer: the speed source of the version-2 behaviour. It keeps
// the game's target frames per second and the game time accumulated frame
// by frame; with a target each frame counts exactly one frame period, so
// the game time does not drift with the wall clock.
#pragma once

#include <cstdint>

class FrameTimer {
 public:
  // The target when above 0; else 1,000,000 / the last frame duration when
  // that is above 0; else 30.
  static double GetFPS();
  // Accumulated time 0, the target, the time stamp now (0 without a
  // target), the last duration 0, the hold flag cleared.
  static void SetFPS(double fps);
  // SetFPS with the current target.
  static void Reset();
  // One frame: with a target the time stamp advances by one frame period
  // (truncated toward zero), else to now; the accumulated time grows by the
  // step unless held.
  static void Update();
  // Whether a target above 0 is set.
  static bool HasRate() { return s_target > 0.0; }
  // While held, the accumulated time does not grow.
  static void SetHold(bool hold) { s_hold = hold; }
  static bool GetHold() { return s_hold; }
  static int64_t GetAccumulated() { return s_accumulated; }
  static int64_t GetLastTime() { return s_lastTime; }
  static int64_t GetLastDuration() { return s_lastDuration; }

 private:
  static int64_t s_accumulated;
  static int64_t s_lastTime;
  static bool s_hold;
  static double s_target;
  static int64_t s_lastDuration;
};
