// Array "sort": the in-place quicksort and its two comparisons.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMembers.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

int Sign(int64_t n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

// A value's text for the default order; a status of the conversion.
int SortText(const RValue* value, RValue* text) {
  const int status = JS_ToString(text, value);
  if (status == JS_STATUS_UNWINDING) return JS_SORT_EXCEPTION;
  if (status != JS_STATUS_DONE || !RValue_GetCString(text)) return JS_SORT_NOT_CONVERTIBLE;
  return 0;
}

// The comparison function's answer as a number; kinds without one count as
// equal rather than having their payload read as a real.
double AnswerNumber(const RValue* answer) {
  switch (RValue_Kind(answer)) {
    case RVK_REAL:
    case RVK_BOOL:
      return answer->real;
    case RVK_INT32:
      return answer->i32;
    case RVK_INT64:
      return double(answer->i64);
    default:
      return 0;
  }
}

// Truncated toward zero to a 32-bit integer (modulo 2^32).
int32_t TruncatedInt32(double d) {
  if (!std::isfinite(d)) return 0;
  const double t = std::fmod(std::trunc(d), 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(t)));
}

}  // namespace

int JS_ArraySortCompareDefault(const RValue*, const RValue* x, const RValue* y) {
  if (RValue_Kind(x) == RVK_UNDEFINED) return 1;
  if (RValue_Kind(y) == RVK_UNDEFINED) return -1;
  ScopedRValue a;
  ScopedRValue b;
  if (int status = SortText(x, a.value())) return status;
  if (int status = SortText(y, b.value())) return status;
  return Sign(std::strcmp(RValue_GetCString(a.value()), RValue_GetCString(b.value())));
}

int JS_ArraySortCompareFunction(const RValue* comparison, const RValue* x, const RValue* y) {
  if (RValue_Kind(comparison) != RVK_OBJECT || !JS_IsMethodObject(comparison->obj)) return JS_SORT_NOT_CONVERTIBLE;
  // The two values as the call's own copies, released however it ends.
  struct Arguments {
    Arguments(const RValue* a, const RValue* b) {
      RValue_CopyConstruct(&v[0], a);
      RValue_CopyConstruct(&v[1], b);
    }
    ~Arguments() {
      RValue_Release(&v[0]);
      RValue_Release(&v[1]);
    }
    RValue v[2];
  } arguments(x, y);
  ScopedRValue answer;
  RValue_SetUndefined(answer.value());
  const int status = JS_Call(nullptr, nullptr, answer.value(), static_cast<CScriptRef*>(comparison->obj), 2, arguments.v);
  if (status == JS_CALL_UNWINDING) return JS_SORT_EXCEPTION;
  return Sign(TruncatedInt32(AnswerNumber(answer.value())));
}

namespace {

// The quicksort over positions lo .. hi: the middle element is swapped to
// lo as the pivot, the elements that compare below it follow it, then it
// moves between the two parts; the ranges still to sort are kept on a heap
// stack, the left one taken first as recursion would. inRange(high) tells
// whether the range is still inside the items (a comparison function may
// shorten the array).
template <typename Swap, typename Compare, typename InRange>
int SortRanges(int64_t lo, int64_t hi, Swap swap, Compare compare, InRange inRange) {
  std::vector<std::pair<int64_t, int64_t>> pending;
  pending.emplace_back(lo, hi);
  while (!pending.empty()) {
    auto [low, high] = pending.back();
    pending.pop_back();
    if (low >= high || !inRange(high)) continue;
    swap(low, (low + high) / 2);
    int64_t last = low;
    for (int64_t j = low + 1; j <= high && inRange(high); ++j) {
      const int r = compare(j, low);
      if (r == JS_SORT_EXCEPTION || r == JS_SORT_NOT_CONVERTIBLE) return r;
      if (r < 0 && inRange(high)) swap(++last, j);
    }
    if (!inRange(high)) continue;
    swap(low, last);
    pending.emplace_back(last + 1, high);
    pending.emplace_back(low, last - 1);
  }
  return 0;
}

// Whether the default order can use each element's text made once: the
// conversion of a primitive has no effects and always gives the same text.
bool AllPrimitive(QZObjectBase* store) {
  for (uint32_t i = 0; i < store->m_slotCount; ++i)
    if (!JS_IsPrimitive(&store->m_slots[i])) return false;
  return true;
}

// The default order over texts made once, with the comparisons and the
// moves the general sort would make.
void SortByTexts(QZObjectBase* store) {
  struct Keyed {
    RValue value;  // moved out of the store and back, references and all
    std::string text;
  };
  const uint32_t n = store->m_slotCount;
  std::vector<Keyed> items(n);
  for (uint32_t i = 0; i < n; ++i) {
    items[i].value = store->m_slots[i];
    ScopedRValue text;
    JS_ToString(text.value(), &store->m_slots[i]);
    items[i].text = RValue_GetCString(text.value());
  }
  SortRanges(
      0, int64_t(n) - 1, [&](int64_t a, int64_t b) { std::swap(items[size_t(a)], items[size_t(b)]); },
      [&](int64_t x, int64_t y) {
        if (RValue_Kind(&items[size_t(x)].value) == RVK_UNDEFINED) return 1;
        if (RValue_Kind(&items[size_t(y)].value) == RVK_UNDEFINED) return -1;
        return Sign(std::strcmp(items[size_t(x)].text.c_str(), items[size_t(y)].text.c_str()));
      },
      [](int64_t) { return true; });
  for (uint32_t i = 0; i < n; ++i) store->m_slots[i] = items[i].value;
}

}  // namespace

int JS_ArrayQuickSort(QZObjectBase* store, int64_t lo, int64_t hi, const RValue* comparison, JSSortCompare compare) {
  return SortRanges(
      lo, hi, [store](int64_t a, int64_t b) { std::swap(store->m_slots[a], store->m_slots[b]); },
      [&](int64_t j, int64_t low) {
        // Copies: the comparison may release the slots' values.
        ScopedRValue x;
        ScopedRValue pivot;
        RValue_Assign(x.value(), &store->m_slots[j]);
        RValue_Assign(pivot.value(), &store->m_slots[low]);
        return compare(comparison, x.value(), pivot.value());
      },
      [store](int64_t high) { return high < int64_t(store->m_slotCount); });
}

void JS_ArraySort(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  JSSortCompare compare = JS_ArraySortCompareDefault;
  if (argc > 0) {
    if (!JS_IsCallable(&args[0])) {
      JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
      return;
    }
    compare = JS_ArraySortCompareFunction;
  }
  QZObjectBase* store = JS_IsArrayObject(self) ? JS_ArrayStore(self) : nullptr;
  GCRootScope keepThis(self);
  if (store && argc == 0 && AllPrimitive(store)) {
    SortByTexts(store);
    return JS_SetObjectResult(result, self);
  }
  const int status =
      store ? JS_ArrayQuickSort(store, 0, int64_t(store->m_slotCount) - 1, argc > 0 ? &args[0] : nullptr, compare) : 0;
  if (status == JS_SORT_EXCEPTION) return;
  if (status == JS_SORT_NOT_CONVERTIBLE) {
    JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
    return;
  }
  JS_SetObjectResult(result, self);
}
