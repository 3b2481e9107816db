// The graphics builtin family: its registration routine, which joins the
// rows of every graphics builtin file, and the routines its builtins (and
// builtins of other files) share to build array results.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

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

// The result becomes a new array of the reals, in order.
void Graphics_SetResultArray(RValue& result, std::span<const double> values);
void Graphics_SetResultArray(RValue& result, std::initializer_list<double> values);

// One element of a mixed array: the text as a new string when it is not
// null, else the real.
struct GraphicsMixedItem {
  double real;
  const char* text;
};
void Graphics_SetResultMixedArray(RValue& result, std::span<const GraphicsMixedItem> items);

// Appends a copy of the value to the holder's array; nothing when the
// holder is not an array value.
void Graphics_ArrayAppend(RValue* holder, const RValue* value);
void Graphics_ArrayPushValue(RefDynamicArrayOfRValue* array, const RValue* value);
// The copy step of the appends: the destination (storage holding no value)
// takes the value and its share of what it refers to, through the write
// barrier against the top of the temporary-root stack.
void Graphics_RetainValue(RValue* destination, const RValue* value);
