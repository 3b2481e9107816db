/*
 * Array helpers that leave length, creation and block copying to the runtime's builtins and touch
 * single elements directly. A value that is no array counts as having length 0, which makes
 * search, join and slice finish before they read any element. Joins share one buffer whose id
 * lives in the interpreter state, so each join rewinds it and writes over the text of the one
 * before.
 */
#include "extensions/interpreter/support/Support_Array.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Math.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
constexpr int32_t kJoinBufferSize = 1024;

// array_length: undefined for a value that is no array.
CTessValue ArrayLength(const RValue& array) { return Tess_CallBuiltin("array_length", {array}); }

// The undefined length of a non-array is not of real kind and so becomes 0.
double LengthOf(const RValue& array) {
  CTessValue length = ArrayLength(array);
  return length.Kind() == RVK_REAL ? length.Get().real : 0;
}

CTessValue EmptyArray() { return CTessValue::NewArray(); }

// The shared buffer of every join, made by the first join that needs it.
IBuffer* JoinBuffer() {
  CTessValue& id = Tess().vrs_std_vrs_internal_ArrayOps_join_buf;
  if (id.IsUndefined()) id = CTessValue::Real(Buffer_Create(kJoinBufferSize, BUFFER_KIND_GROW, 1));
  return Buffer_Get(static_cast<int32_t>(id.Get().real));
}

void WriteText(int32_t id, std::string_view text) {
  CTessValue value = CTessValue::String(text);
  Buffer_WriteValue(id, BUFFER_TEXT, value.Ptr());
}
}  // namespace

CTessValue vrs_std_vrs_internal_ArrayOps_copy(const RValue& array) {
  CTessValue length = ArrayLength(array);
  RValue zero = RValue_MakeReal(0);
  // Only a length greater than zero compares as 1, so an empty array and the undefined length of a
  // non-array both take this exit.
  if (RValue_Compare(length.Ptr(), &zero, g_MathEpsilon, false) != 1) return EmptyArray();
  CTessValue copy = Tess_CallBuiltin("array_create", {length.Get()});
  Tess_CallBuiltin("array_copy", {copy.Get(), zero, array, zero, length.Get()});
  return copy;
}

double vrs_std_vrs_internal_ArrayOps_push(const RValue& array, const RValue& value) {
  double i = LengthOf(array);
  RValue target = array;  // the same array: the element is stored in place
  RValue element = value;
  // Writing at the index equal to the length extends the array by one: with 3 elements the new one
  // goes to index 3, and 3 is returned.
  Array_SetElement(&target, &element, nullptr, static_cast<int32_t>(i));
  return i;
}

double vrs_std_vrs_internal_ArrayOps_indexOf(const RValue& array, const RValue& value, std::optional<double> from) {
  double start = from.value_or(0);
  double length = LengthOf(array);
  // With length 5, a start of -2 becomes 3, while -9 becomes -4 and is then raised to 0.
  if (start < 0) {
    start += length;
    if (start < 0) start = 0;
  }
  for (; start < length; start += 1) {
    const RValue* element = Array_GetItem(array.arr, static_cast<int32_t>(start));
    if (RValue_Compare(element, &value, g_MathEpsilon, false) == 0) return start;
  }
  return -1;
}

std::string vrs_std_vrs_internal_ArrayOps_join(const RValue& array, std::string_view separator) {
  int32_t n = static_cast<int32_t>(LengthOf(array));
  if (n == 0) return std::string();
  IBuffer* buffer = JoinBuffer();
  int32_t id = static_cast<int32_t>(Tess().vrs_std_vrs_internal_ArrayOps_join_buf.Get().real);
  buffer->Seek(BUFFER_SEEK_START, 0);
  // The first element is written outside the loop so that separators fall only between elements.
  WriteText(id, vrs_std_Core_stringify(*Array_GetItem(array.arr, 0)));
  for (int32_t i = 1; i < n; ++i) {
    WriteText(id, separator);
    WriteText(id, vrs_std_Core_stringify(*Array_GetItem(array.arr, i)));
  }
  RValue zero = RValue_MakeReal(0);
  // The zero byte marks where the string read must stop; without it, a short join would run on
  // into bytes left by a longer earlier one.
  Buffer_WriteValue(id, BUFFER_U8, &zero);
  buffer->Seek(BUFFER_SEEK_START, 0);
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  buffer->Read(BUFFER_STRING, text.value());
  const char* bytes = RValue_GetCString(text.value());
  return bytes ? bytes : "";
}

CTessValue vrs_std_vrs_internal_ArrayOps_slice(const RValue& array, double start, std::optional<double> to) {
  double length = LengthOf(array);
  if (start < 0) {
    start += length;
    if (start < 0) start = 0;
  }
  // An end past the length is cut to it. With length 5, start -2 and no end, start becomes 3 and
  // count 2, giving elements 3 and 4. A negative end is not counted from the back; it makes count
  // negative and the result empty.
  double end = !to || *to > length ? length : *to;
  double count = end - start;
  if (count <= 0) return EmptyArray();
  CTessValue result = Tess_CallBuiltin("array_create", {RValue_MakeReal(count)});
  Tess_CallBuiltin("array_copy", {result.Get(), RValue_MakeReal(0), array, RValue_MakeReal(start), RValue_MakeReal(count)});
  return result;
}
