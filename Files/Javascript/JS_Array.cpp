#include "Files/Javascript/JS_Array.h"

// The Array constructor and prototype come with Array objects.
void JS_InitArray() {}
