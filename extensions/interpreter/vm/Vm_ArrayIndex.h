// Element access of the array handlers and the ensure-array handlers: an
// index is converted as an integer for a read and as a real truncated
// toward zero for a write, and the runner's element read and writes raise
// their own errors. An index whose integer lies outside 32 bits is out of
// range (the runner's smallest index), never another element.
#pragma once

#include <cstdint>

#include "extensions/interpreter/support/Support_Value.h"

int32_t vm_group_array_read_index(const RValue& x);
int32_t vm_group_array_write_index(const RValue& x);
// Element i of the array value (a copy; references shared); raises
// "trying to index variable that is not an array" or "index out of bounds
// request %d maximum size is %d".
CTessValue vm_group_array_read(const RValue& array, int32_t i);
// In place, growing the array; Array_Set's errors.
void vm_group_array_write(const RValue& array, int32_t i, const RValue& value);
