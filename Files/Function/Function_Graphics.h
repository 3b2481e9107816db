// The graphics builtin family: its registration routine, which joins the
// rows of every graphics builtin file, and the routines its builtins (and
// builtins of other files) share to build array results.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "Files/Code/Code_ResultArrays.h"
#include "Files/Function/Table/Function_Table.h"

struct RValue;
class RefDynamicArrayOfRValue;

// The draw state, colour, display, window, shape, primitive, sprite and
// surface drawing, surface, texture, screenshot, text and sprite
// information builtins.
void InitGraphicsFunctions();

// The two tileset builtins, whose bodies live with the texture builtins but
// which the layer builtins' registration enters.
CBuiltinGroup GraphicsBuiltins_Tilesets();

// Direct entries of the colour channel builtins for compiled code.
int32_t colour_get_red_direct(int32_t colour);
int32_t colour_get_green_direct(int32_t colour);
int32_t colour_get_blue_direct(int32_t colour);

// The array results (Graphics_SetResultArray ...): Files/Code/Code_ResultArrays.h.
