// The array results the graphics builtins and the layer effects share:
// arrays of reals or of reals and texts, and appends through the write
// barrier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

struct RValue;
class RefDynamicArrayOfRValue;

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
