#include "Files/Javascript/JS_RegExp.h"

// The RegExp constructor and prototype come with the pattern library.
void JS_InitRegExp() {}
