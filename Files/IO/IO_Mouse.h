// The per-device mouse button checks over the step tables, and the raw
// pointer positions.
#pragma once

#include <cstdint>

struct RValue;

// The result is first set to 0, then to the real 0 or 1. Button -1: any of
// buttons 1 to 5 of the device; 0: none of them; 1 to 5: that button; any
// other button 0. A device above 9 holds no button, so -1 gives false and 0
// gives true.
void IO_MouseCheckButton(RValue& result, int32_t button, int32_t device);
void IO_MouseCheckButtonPressed(RValue& result, int32_t button, int32_t device);
void IO_MouseCheckButtonReleased(RValue& result, int32_t button, int32_t device);

// The raw window position of pointer device 0 to 10; 0 for any other.
int32_t IO_GetMouseRawX(int32_t device);
int32_t IO_GetMouseRawY(int32_t device);
