// The Math object. First form: its value members; the functions come with
// the math library.
#pragma once

void JS_InitMath();
