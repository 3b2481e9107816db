#include "Files/Run/Run_FrameTimer.h"

#include "Files/Run/Run_Hooks.h"

int64_t FrameTimer::s_accumulated = 0;
int64_t FrameTimer::s_lastTime = 0;
bool FrameTimer::s_hold = false;
double FrameTimer::s_target = 0.0;
int64_t FrameTimer::s_lastDuration = 0;

namespace {
// A target from script code may be tiny: a period of more than 11 days a
// frame is held there, so the stamps stay far inside 64 bits.
constexpr double kMaxPeriod = 1e12;

int64_t FramePeriod(double fps) {
  const double period = 1000000.0 / fps;
  return static_cast<int64_t>(period < kMaxPeriod ? period : kMaxPeriod);
}
}  // namespace

double FrameTimer::GetFPS() {
  if (s_target > 0.0) return s_target;
  if (s_lastDuration > 0) return 1000000.0 / static_cast<double>(s_lastDuration);
  return 30.0;
}

void FrameTimer::SetFPS(double fps) {
  s_accumulated = 0;
  s_target = fps;
  s_lastTime = fps > 0.0 ? Run_Now() : 0;
  s_lastDuration = 0;
  s_hold = false;
}

void FrameTimer::Reset() { SetFPS(s_target); }

void FrameTimer::Update() {
  const int64_t next = s_target > 0.0 ? s_lastTime + FramePeriod(s_target) : Run_Now();
  s_lastDuration = next - s_lastTime;
  if (!s_hold) s_accumulated += s_lastDuration;
  s_lastTime = next;
}
