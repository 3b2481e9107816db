/*
 * Builds result arrays by sizing a new array, filling it by index and storing it in the result
 * last. Appends grow an array by one and copy the value into the new place.
 */
#include "Files/Code/Code_ResultArrays.h"

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"

namespace {
// A new array of n elements, each read as 0 until written.
RefDynamicArrayOfRValue* NewArray(size_t n) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, static_cast<int32_t>(n));
  return array;
}

void SetResult(RValue& result, RefDynamicArrayOfRValue* array) {
  // Gives up the result's old value before the array goes in.
  RValue_SetUndefined(&result);
  RValue_SetArray(&result, array);
}
}  // namespace

void Graphics_SetResultArray(RValue& result, std::span<const double> values) {
  RefDynamicArrayOfRValue* array = NewArray(values.size());
  for (size_t i = 0; i < values.size(); ++i) *Array_GetItem(array, static_cast<int32_t>(i)) = RValue_MakeReal(values[i]);
  SetResult(result, array);
}

void Graphics_SetResultArray(RValue& result, std::initializer_list<double> values) {
  // The list's storage lasts through this call, so a view is enough.
  Graphics_SetResultArray(result, std::span<const double>(values.begin(), values.size()));
}

void Graphics_SetResultMixedArray(RValue& result, std::span<const GraphicsMixedItem> items) {
  RefDynamicArrayOfRValue* array = NewArray(items.size());
  // Strings are made while the array is only held here.
  GCRootScope held(array);
  for (size_t i = 0; i < items.size(); ++i) {
    RValue* item = Array_GetItem(array, static_cast<int32_t>(i));
    if (items[i].text) {
      // Making a string may allocate, hence the root scope around the loop.
      RValue_SetString(item, items[i].text);
    } else {
      *item = RValue_MakeReal(items[i].real);
    }
  }
  SetResult(result, array);
}

void Graphics_RetainValue(RValue* destination, const RValue* value) { RValue_CopyConstruct(destination, value); }

void Graphics_ArrayPushValue(RefDynamicArrayOfRValue* array, const RValue* value) {
  if (!array) return;
  const int32_t at = Array_GetLength(array);
  if (at >= ARRAY_MAX_LENGTH) return;
  Array_SetLength(array, at + 1);
  // Confirms that the array really grew before the new element is touched.
  if (Array_GetLength(array) != at + 1) return;
  // Keeps the array rooted while the value is copied in.
  GCRootScope held(array);
  Graphics_RetainValue(Array_GetItem(array, at), value);
}

void Graphics_ArrayAppend(RValue* holder, const RValue* value) {
  // A holder of array kind with a null array is ignored too.
  if (holder && RValue_Kind(holder) == RVK_ARRAY && holder->arr) Graphics_ArrayPushValue(holder->arr, value);
}
