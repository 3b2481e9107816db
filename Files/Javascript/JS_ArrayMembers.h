// The members of the Array prototype, as JS_InitArray registers them.
//
// The named members (toString, toLocaleString, join, pop, push, reverse,
// shift, slice, splice) work through named properties ("%u" names, "length"
// through [[Get]]) and so on any object; the store members (concat of
// Array items, sort, unshift, indexOf, lastIndexOf and the iteration
// members) read the element store of this directly, and treat a receiver
// without one as empty.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

#define JS_ARRAY_MEMBER(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args)

JS_ARRAY_MEMBER(JS_ArrayToString);
JS_ARRAY_MEMBER(JS_ArrayToLocaleString);
JS_ARRAY_MEMBER(JS_ArrayConcat);
JS_ARRAY_MEMBER(JS_ArrayJoin);
JS_ARRAY_MEMBER(JS_ArrayPop);
JS_ARRAY_MEMBER(JS_ArrayPush);
JS_ARRAY_MEMBER(JS_ArrayReverse);
JS_ARRAY_MEMBER(JS_ArrayShift);
JS_ARRAY_MEMBER(JS_ArraySlice);
JS_ARRAY_MEMBER(JS_ArraySort);
JS_ARRAY_MEMBER(JS_ArraySplice);
JS_ARRAY_MEMBER(JS_ArrayUnshift);
JS_ARRAY_MEMBER(JS_ArrayIndexOf);
JS_ARRAY_MEMBER(JS_ArrayLastIndexOf);
JS_ARRAY_MEMBER(JS_ArrayEvery);
JS_ARRAY_MEMBER(JS_ArraySome);
JS_ARRAY_MEMBER(JS_ArrayForEach);
JS_ARRAY_MEMBER(JS_ArrayMap);
JS_ARRAY_MEMBER(JS_ArrayFilter);
JS_ARRAY_MEMBER(JS_ArrayReduce);
JS_ARRAY_MEMBER(JS_ArrayReduceRight);

#undef JS_ARRAY_MEMBER

// The answers of the sort's comparisons and of the sort itself: an
// exception came from the comparison function, or a conversion failed (or
// the comparison value is no function object).
inline constexpr int JS_SORT_EXCEPTION = -4;
inline constexpr int JS_SORT_NOT_CONVERTIBLE = -5;

// A comparison: -1, 0 or 1, or one of the error codes. x is the element,
// y the pivot.
using JSSortCompare = int (*)(const RValue* comparison, const RValue* x, const RValue* y);
int JS_ArraySortCompareDefault(const RValue* comparison, const RValue* x, const RValue* y);
int JS_ArraySortCompareFunction(const RValue* comparison, const RValue* x, const RValue* y);
// Sorts the store's slots lo .. hi in place (pivot the middle element moved
// to lo, elements below it to its left, equal ones right of it); the ranges
// still to sort are kept on a heap stack in the order recursion would take
// them. Answers 0 or the first error code.
int JS_ArrayQuickSort(QZObjectBase* store, int64_t lo, int64_t hi, const RValue* comparison, JSSortCompare compare);
