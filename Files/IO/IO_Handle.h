// The keyboard, mouse and joystick events of a step, from the step tables
// (and the two legacy joysticks, read here): each performer walks only the
// objects listed for its event and subtype, each object's instances in
// order, skipping deactivated and destroyed instances and those made
// during the pass. The game step calls HandleKeyboard, HandleJoystick and
// HandleMouse in this order, after the alarms.
#pragma once

#include <cstdint>

void HandleKeyboard();
void HandleJoystick();
// Only instances under the pointer get the instance subtypes; enter and
// leave follow each instance's mouse-over state.
void HandleMouse();

// One subtype of the keyboard (5), mouse (6), key-press (9) and
// key-release (10) events for every instance that has it.
void HandleKeyboardEventSubtype(int32_t subtype);
void HandleMouseEventSubtype(int32_t subtype);
void HandleKeyPressEventSubtype(int32_t subtype);
void HandleKeyReleaseEventSubtype(int32_t subtype);
// A mouse subtype for the instances whose shape holds the pointer's room
// position (precise).
void HandleMouseInstanceEvent(int32_t subtype);
// Updates the mouse-over states, then the enter (10) and leave (11) events.
void HandleMouseEnterLeave();

// On a device change: the joysticks probed again when their events are in
// use.
void Joystick_Enumerate();
// Back to the run's start: joysticks unprobed, their use not yet computed.
void IO_ResetHandlers();
