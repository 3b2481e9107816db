/*
 * Raises the keyboard and mouse events of a step for the instances that have them. HandleKeyboard
 * and HandleMouse read the input state and hand each subtype to a dispatch pass, which performs it
 * for all its instances or just for those under the pointer. The mouse passes of a step share one
 * pointer position, read after the gestures have run. Entering and leaving is told from
 * mouseState, which each instance carries from one step to the next, so it must be updated before
 * those two events are performed.
 */
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/IO/IO_Handle.h"

#include <algorithm>

#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Event/Event_Walk.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/IO/IO_Query.h"
#include "Files/IO/IO_Tables.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

constexpr int32_t kFirstKeyEvent = 8;
constexpr int32_t kNoKey = 0, kAnyKey = 1;
constexpr int32_t kMouseButtonsWithEvents = 3;

// Mouse subtypes.
constexpr int32_t kNoButton = 3;
constexpr int32_t kButtonPressedAny = 12, kButtonReleasedAny = 13;
// Buttons count from 1, so these give 50 to 52 for held, 53 to 55 for pressed and 56 to 58 for
// released, without overlap.
constexpr int32_t kGlobalHeld = 49, kGlobalPressed = 52, kGlobalReleased = 55;  // + button
constexpr int32_t kEnter = 10, kLeave = 11;
constexpr int32_t kWheelUp = 60, kWheelDown = 61;

// Mouse-over state: bits 0-1 the state now (1 over, 2 not), bits 2-3 the
// change of the last update.
constexpr uint16_t kOver = 1, kNotOver = 2, kBecameOver = 4, kBecameNotOver = 8;

struct CPointer {
  float x, y;
};

CPointer PointerInRoom() {
  return {static_cast<float>(Window_ViewMouseX(0)), static_cast<float>(Window_ViewMouseY(0))};
}

void PerformForAll(int32_t type, int32_t subtype) {
  const CDispatchPass pass;
  Dispatch_ForEach(pass, type, subtype, [&](CInstance* i) { PerformEvent_Catch(i, i, type, subtype); });
}

bool Over(CInstance* instance, CPointer p) { return instance->CollisionPoint(p.x, p.y, 1); }

// The hit test is made when an instance's turn comes, so an event that moves a later instance can
// change whether that one is hit.
void PerformUnderPointer(int32_t subtype, CPointer p) {
  const CDispatchPass pass;
  Dispatch_ForEach(pass, EV_MOUSE, subtype, [&](CInstance* i) {
    if (Over(i, p)) PerformEvent_Catch(i, i, EV_MOUSE, subtype);
  });
}

void HeldPass(CPointer p) {
  bool any = false;
  for (int32_t b = 1; b <= kMouseButtonsWithEvents; ++b) {
    // A button pressed and let go within one step is no longer down; testing pressed as well still
    // gives it one held event.
    if (!IO_ButtonDown(b, 0) && !IO_ButtonPressed(b, 0)) continue;
    any = true;
    // Buttons 1 to 3 become subtypes 0 to 2; the subtype after them, 3, is the one for no button.
    PerformUnderPointer(b - 1, p);
    HandleMouseEventSubtype(kGlobalHeld + b);
  }
  if (!any) PerformUnderPointer(kNoButton, p);
}

void PressedPass(CPointer p) {
  for (int32_t b = 1; b <= kMouseButtonsWithEvents; ++b) {
    if (!IO_ButtonPressed(b, 0)) continue;
    // Gives subtypes 4 to 6, and the + 6 in ReleasedPass gives 7 to 9.
    PerformUnderPointer(b + 3, p);
    // Inside the loop, so two buttons pressed in the same step raise this event twice.
    HandleMouseEventSubtype(kButtonPressedAny);
    HandleMouseEventSubtype(kGlobalPressed + b);
  }
}

void ReleasedPass(CPointer p) {
  for (int32_t b = 1; b <= kMouseButtonsWithEvents; ++b) {
    if (!IO_ButtonReleased(b, 0)) continue;
    PerformUnderPointer(b + 6, p);
    HandleMouseEventSubtype(kButtonReleasedAny);
    HandleMouseEventSubtype(kGlobalReleased + b);
  }
}

bool Listed(int32_t subtype, int32_t object) {
  const int32_t* first = ObjectLists_GetObjects(EV_MOUSE, subtype);
  const int32_t* last = first + ObjectLists_GetCount(EV_MOUSE, subtype);
  // The binary search needs the object list in ascending order.
  return std::binary_search(first, last, object);
}

void UpdateOne(CInstance* instance, CPointer p) {
  const uint16_t now = Over(instance, p) ? kOver : kNotOver;
  // A change sets both upper bits: from over (1) to not over (2) gives 3 * 4 + 2 = 14, while no
  // change from over gives just 1. The state bit in the caller's mask then tells entering (5) from
  // leaving (10).
  instance->mouseState = static_cast<uint16_t>(((instance->mouseState & 3) ^ now) * 4 + now);
}

// Each instance once: the objects with a leave event and no enter event
// follow those with an enter event. Only instances older than the stamp
// the update reads are taken: one made by the pass just before it (its
// stamp the one read) waits for the next step's update.
void UpdateMouseOver(CPointer p) {
  const CDispatchPass pass;
  const auto update = [&](CInstance* i) {
    if (i->eventStamp < pass.Stamp()) UpdateOne(i, p);
  };
  Dispatch_ForEach(pass, EV_MOUSE, kEnter, update);
  Dispatch_ForEach(pass, EV_MOUSE, kLeave, [&](CInstance* i) {
    // A second update in the same step would compare the new state with itself and wipe out the
    // change, losing the enter or leave event.
    if (!Listed(kEnter, i->object_index)) update(i);
  });
}

void PerformChanged(int32_t subtype, uint16_t mask) {
  const CDispatchPass pass;
  Dispatch_ForEach(pass, EV_MOUSE, subtype, [&](CInstance* i) {
    if ((i->mouseState & mask) == mask) PerformEvent_Catch(i, i, EV_MOUSE, subtype);
  });
}

void EnterLeave(CPointer p) {
  // All states are settled before the first event runs, so an enter event that moves an instance
  // does not alter who gets the leave event in this step.
  UpdateMouseOver(p);
  PerformChanged(kEnter, kBecameOver | kOver);
  PerformChanged(kLeave, kBecameNotOver | kNotOver);
}

}  // namespace

void HandleKeyboardEventSubtype(int32_t subtype) { PerformForAll(EV_KEYBOARD, subtype); }
void HandleMouseEventSubtype(int32_t subtype) { PerformForAll(EV_MOUSE, subtype); }
void HandleKeyPressEventSubtype(int32_t subtype) { PerformForAll(EV_KEYPRESS, subtype); }
void HandleKeyReleaseEventSubtype(int32_t subtype) { PerformForAll(EV_KEYRELEASE, subtype); }
void HandleMouseInstanceEvent(int32_t subtype) { PerformUnderPointer(subtype, PointerInRoom()); }
void HandleMouseEnterLeave() { EnterLeave(PointerInRoom()); }

// Exactly one of the subtypes 0 (no key) and 1 (any key) of each of the
// three events runs every step; keys 0 to 7 raise nothing.
void HandleKeyboard() {
  const CIOForcedAnyKey& forced = g_IO.forced;
  // A forced press also counts as held, as a real key press does in the loop below.
  bool anyHeld = forced.held || forced.pressed;
  bool anyPressed = forced.pressed != 0;
  bool anyReleased = forced.released != 0;
  for (int32_t key = kFirstKeyEvent; key < IO_KEYS; ++key) {
    const bool pressed = IO_KeyPressed(key);
    // A key pressed and released within one step still raises held, pressed and released, in that
    // order.
    if (IO_KeyDown(key) || pressed) {
      HandleKeyboardEventSubtype(key);
      anyHeld = true;
      if (pressed) {
        HandleKeyPressEventSubtype(key);
        anyPressed = true;
      }
    }
    if (IO_KeyReleased(key)) {
      HandleKeyReleaseEventSubtype(key);
      anyReleased = true;
    }
  }
  // These come last because the flags are complete only after the loop over the keys.
  HandleKeyboardEventSubtype(anyHeld ? kAnyKey : kNoKey);
  HandleKeyPressEventSubtype(anyPressed ? kAnyKey : kNoKey);
  HandleKeyReleaseEventSubtype(anyReleased ? kAnyKey : kNoKey);
}

// Older game data raises the held subtypes before the pressed ones.
void HandleMouse() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_HandleMouse);
  Gesture_Step();
  // Read once, so events that move a view during the passes do not shift the pointer for the
  // passes after them.
  const CPointer p = PointerInRoom();
  if (!g_DataVersion2) HeldPass(p);
  PressedPass(p);
  if (g_DataVersion2) HeldPass(p);
  ReleasedPass(p);
  EnterLeave(p);
  // Wheel events go to all instances with the event, wherever the pointer is.
  if (IO_WheelUp(0)) HandleMouseEventSubtype(kWheelUp);
  if (IO_WheelDown(0)) HandleMouseEventSubtype(kWheelDown);
}
