// The Math object: its value members and its functions (each converting
// its arguments with the object runtime's number conversion).
#pragma once

void JS_InitMath();
