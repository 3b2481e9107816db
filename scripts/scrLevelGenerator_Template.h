// The fields of a room template, by the names its constructor gives them,
// for the files that read them: the constructor, the placement and the
// layout.
#pragma once

#include "Files/Code/Code_Listing.h"

// The fields of a room template, read by its constructor and its placement.
QZ_SHARED_VARIABLE(var_stringRows, "stringRows");
QZ_SHARED_VARIABLE(var_canMirrorHorizontally, "canMirrorHorizontally");
QZ_SHARED_VARIABLE(var_canMirrorVertically, "canMirrorVertically");
QZ_SHARED_VARIABLE(var_canRotate, "canRotate");
QZ_SHARED_VARIABLE(var_width, "width");
QZ_SHARED_VARIABLE(var_height, "height");
