// The two legacy joysticks as mouse-event subtypes: directions past the
// axis thresholds and buttons 1 to 8, read only while some object has a
// joystick subtype.
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_State.h"
#include "Files/IO/IO_Handle.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Linux/Linux_Input.h"

namespace {

constexpr uint32_t kProbeNext = 0x10000;
constexpr uint32_t kLow = 20000, kHigh = 44000;
constexpr int32_t kJoystickButtons = 8;

struct CJoystickSubtypes {
  int32_t left, right, up, down, firstButton;  // firstButton + k for button k
};
constexpr CJoystickSubtypes kSubtypes[2] = {{16, 17, 18, 19, 20}, {31, 32, 33, 34, 35}};

struct CJoystickState {
  uint32_t presence = kProbeNext;  // bits 0 and 1: joysticks 1 and 2 answer
  bool useComputed = false;
  bool inUse = false;
};
CJoystickState s_joysticks;

bool AnyListed(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s)
    if (ObjectLists_GetCount(EV_MOUSE, s) > 0) return true;
  return false;
}

// Computed once for the run.
bool InUse() {
  if (!s_joysticks.useComputed) {
    s_joysticks.useComputed = true;
    s_joysticks.inUse = AnyListed(16, 19) || AnyListed(21, 28) || AnyListed(31, 34) || AnyListed(36, 43);
  }
  return s_joysticks.inUse;
}

void Probe() {
  IInputPlatform* platform = InputPlatform_Get();
  for (int32_t id = 0; id < 2; ++id) {
    const uint32_t bit = 1u << id;
    if (platform->ProbeJoystick(id)) {
      s_joysticks.presence |= bit;
    } else {
      s_joysticks.presence &= ~bit;
    }
  }
}

void Raise(int32_t id, const CJoystickReading& r) {
  const CJoystickSubtypes& s = kSubtypes[id];
  if (r.x < kLow) HandleMouseEventSubtype(s.left);
  if (r.x > kHigh) HandleMouseEventSubtype(s.right);
  if (r.y < kLow) HandleMouseEventSubtype(s.up);
  if (r.y > kHigh) HandleMouseEventSubtype(s.down);
  for (int32_t k = 1; k <= kJoystickButtons; ++k)
    if (r.buttons & (1u << (k - 1))) HandleMouseEventSubtype(s.firstButton + k);
}

}  // namespace

void HandleJoystick() {
  if (g_CommandLine.noDirectInput || !InUse()) return;
  if (s_joysticks.presence & kProbeNext) {
    s_joysticks.presence &= ~kProbeNext;
    Probe();
  }
  IInputPlatform* platform = InputPlatform_Get();
  for (int32_t id = 0; id < 2; ++id) {
    CJoystickReading reading{};
    if ((s_joysticks.presence & (1u << id)) && platform->ReadJoystick(id, &reading)) Raise(id, reading);
  }
}

// A device change can come before the game's objects exist, so the use is
// left for the first step to compute.
void Joystick_Enumerate() {
  if (s_joysticks.useComputed && s_joysticks.inUse) Probe();
}

void IO_ResetHandlers() { s_joysticks = CJoystickState{}; }
