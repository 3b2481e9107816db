// The per-device mouse queries of the input module. First form: device 0's
// held buttons come from the window's events; the pressed and released
// edges of a step, and devices other than 0, read as nothing until the
// input module keeps their tables.
#pragma once

#include <cstdint>

struct RValue;

// Button -1: any of buttons 1 to 5; 0: none of them; 1 to 5: that button;
// any other button 0. A device above 9 has no button held. The result is a
// real 0 or 1.
void IO_MouseCheckButton(RValue& result, int32_t button, int32_t device);
void IO_MouseCheckButtonPressed(RValue& result, int32_t button, int32_t device);
void IO_MouseCheckButtonReleased(RValue& result, int32_t button, int32_t device);

// The raw window position a device last reported; 0 beyond device 10.
int32_t IO_GetMouseRawX(int32_t device);
int32_t IO_GetMouseRawY(int32_t device);
