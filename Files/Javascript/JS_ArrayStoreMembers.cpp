// The Array members that read the element store directly: concat of Array
// items, unshift, indexOf, lastIndexOf and the iteration members.
#include <cstring>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMembers.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Compare.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The store of this when this is an Array; null reads as an empty store.
QZObjectBase* StoreOf(QZObjectBase* self) { return JS_IsArrayObject(self) ? JS_ArrayStore(self) : nullptr; }

// With length 0 for a null store, the loops below run no step and so do not touch the pointer.
uint32_t StoreLength(QZObjectBase* store) { return store ? store->m_slotCount : 0; }

// Appends a copy of value at the end of the store.
bool StoreAppend(QZObjectBase* store, const RValue* value) {
  return JS_ArraySetIndex(store, store->m_slotCount, value);
}

// The names of one iteration member, for its two messages.
struct IterationMember {
  // The first message belongs to the test before the loop, the second to the test made at each
  // element's call.
  const char* notCallable;
  const char* notFunction;
};

// The argument must be a string literal, since it is joined to the text before it when compiled.
// The pointers therefore stay valid for the whole run.
#define JS_ITERATION_MEMBER(name)                                                  \
  IterationMember {                                                                \
    "Could not call comparison function from Array.prototype." name,               \
        "Type error occurred in function called by Array.prototype." name          \
  }

// One element's call of the callback: (element, index, array) or, for
// reduce, (accumulator, element, index, array). Copies keep the values
// alive whatever the callback does to the array.
class CElementCall {
 public:
  // Both pointers are borrowed: the callback value must outlive this object. A null this is
  // allowed, and reduce passes one.
  CElementCall(const RValue* callback, QZObjectBase* thisArg) : m_callback(callback), m_this(thisArg) {}

  // false when the member ends: the callback is no function object (after
  // the member's TypeError) or an exception is unwinding.
  bool Call(const IterationMember& member, RValue* result, std::initializer_list<RValue> values) {
    // The cast below needs a method object, which the earlier callable test does not itself
    // establish. As the test is made per element, an array without present elements never reaches
    // it.
    if (RValue_Kind(m_callback) != RVK_OBJECT || !JS_IsMethodObject(m_callback->obj)) {
      JS_ThrowTypeError(member.notFunction);
      return false;
    }
    CArgumentValues arguments;
    // The values may be borrowed straight from the store, so they are copied before the callback
    // can run and change it.
    for (const RValue& v : values) arguments.Copy(v);
    // Also clears what an earlier use left, so a callback that gives no value answers undefined.
    RValue_SetUndefined(result);
    const int status = JS_Call(m_this, m_this, result, static_cast<CScriptRef*>(m_callback->obj), arguments.Count(),
                               arguments.Data());
    return status != JS_CALL_UNWINDING;
  }

 private:
  const RValue* m_callback;
  QZObjectBase* m_this;
};

// The callable test before the loop; throws the member's message.
bool CallbackArgument(const IterationMember& member, int argc, RValue* args) {
  if (argc > 0 && JS_IsCallable(&args[0])) return true;
  JS_ThrowTypeError(member.notCallable);
  return false;
}

QZObjectBase* ThisArgument(int argc, RValue* args) {
  // A value that is not an object is ignored and the callback runs with a null this.
  return argc > 1 && RValue_Kind(&args[1]) == RVK_OBJECT ? args[1].obj : nullptr;
}

// The element at i while it is still inside the store and present.
bool PresentElement(QZObjectBase* store, uint32_t i, RValue* element) {
  *element = JS_ArrayElement(store, i);
  // The element is a bare copy without a reference of its own, so it must be copied properly
  // before script can run. An index past a length that has since shrunk also reads as unset and is
  // skipped like a hole.
  return RValue_Kind(element) != RVK_UNSET;
}

enum class Iteration { kEvery, kSome, kForEach, kMap, kFilter };

// The five iteration members over one loop.
void Iterate(Iteration kind, const IterationMember& member, RValue& result, QZObjectBase* self, int argc,
             RValue* args) {
  // Comes before the result is touched, so a bad callback throws even on an empty array.
  if (!CallbackArgument(member, argc, args)) return;
  QZObjectBase* store = StoreOf(self);
  const uint32_t len = StoreLength(store);
  ScopedRValue made;
  QZObjectBase* built = nullptr;
  if (kind == Iteration::kMap || kind == Iteration::kFilter) {
    // map reserves all its slots and takes the full length at once, so each answer goes to its
    // element's own index and skipped indexes stay unset. filter starts empty and grows by
    // appending.
    built = JS_ArrayCreate(made.value(), kind == Iteration::kMap ? len : 0);
    if (kind == Iteration::kMap) JS_ArrayStore(built)->m_slotCount = len;  // holes stay holes
    RValue_Assign(&result, made.value());
  } else if (kind == Iteration::kEvery || kind == Iteration::kSome) {
    // An empty array settles the answer here: true for every, false for some.
    RValue_SetBool(&result, len == 0 ? kind == Iteration::kEvery : kind == Iteration::kSome);
    if (len == 0) return;
    // This value stands only if an exception ends the loop; a normal end or an early decision
    // overwrites it.
    RValue_SetBool(&result, kind == Iteration::kSome);
  } else {
    RValue_SetUndefined(&result);
  }
  GCRootScope keepThis(self);
  GCRootScope keepBuilt(built);
  CElementCall call(&args[0], ThisArgument(argc, args));
  const RValue array = JS_ObjectValue(self);
  // The length is the one read at the start, so elements the callback appends are not visited.
  for (uint32_t i = 0; i < len; ++i) {
    RValue borrowed;
    if (!PresentElement(store, i, &borrowed)) continue;
    // The call makes its own copies, but filter stores the element after the call returns, so this
    // one must last until then.
    ScopedRValue element;  // the callback may drop it from the array
    RValue_Assign(element.value(), &borrowed);
    ScopedRValue answer;
    if (!call.Call(member, answer.value(), {*element.value(), RValue_MakeReal(i), array})) return;
    const bool truth = JS_ToBoolean(answer.value());
    if (kind == Iteration::kEvery && !truth) return RValue_SetBool(&result, false);
    if (kind == Iteration::kSome && truth) return RValue_SetBool(&result, true);
    if (kind == Iteration::kMap) {
      JS_ArraySetIndex(JS_ArrayStore(built), i, answer.value());
    } else if (kind == Iteration::kFilter && truth) {
      // filter keeps the element and not the answer, and closes up: if only the element at 2
      // passes, it lands at 0.
      StoreAppend(JS_ArrayStore(built), element.value());
    }
  }
  if (kind == Iteration::kEvery) RValue_SetBool(&result, true);
  if (kind == Iteration::kSome) RValue_SetBool(&result, false);
}

// reduce and reduceRight: step +1 or -1.
void Reduce(int step, const IterationMember& member, RValue& result, QZObjectBase* self, int argc, RValue* args) {
  if (!CallbackArgument(member, argc, args)) return;
  QZObjectBase* store = StoreOf(self);
  const int64_t len = StoreLength(store);
  ScopedRValue accumulator;
  // Signed 64-bit, so that going down can pass 0 to -1 and end the loop, and so that an empty
  // array starts reduceRight at -1.
  int64_t i = step > 0 ? 0 : len - 1;
  if (argc > 1) {
    RValue_Assign(accumulator.value(), &args[1]);
  } else {
    // Without a start value the end element seeds the accumulator and the loop begins one further.
    // For 1, 2, 3, reduce starts with 1 and calls for 2 and 3; reduceRight starts with 3 and calls
    // for 2 and 1.
    RValue first = JS_ArrayElement(store, uint32_t(step > 0 ? 0 : len - 1));
    if (len > 0) RValue_Assign(accumulator.value(), &first);
    i += step;
  }
  GCRootScope keepThis(self);
  CElementCall call(&args[0], nullptr);
  const RValue array = JS_ObjectValue(self);
  for (; i >= 0 && i < len; i += step) {
    RValue element;
    if (!PresentElement(store, uint32_t(i), &element)) continue;
    ScopedRValue answer;
    if (!call.Call(member, answer.value(), {*accumulator.value(), element, RValue_MakeReal(double(i)), array})) {
      // After an exception the result holds the accumulator of the last call that completed, or
      // the seed.
      RValue_Assign(&result, accumulator.value());
      return;
    }
    // Replaced only after the call, since the call's arguments were copied from the old
    // accumulator.
    RValue_Assign(accumulator.value(), answer.value());
  }
  if (RValue_Kind(accumulator.value()) == RVK_UNSET)
    RValue_SetUndefined(&result);
  else
    RValue_Assign(&result, accumulator.value());
}

}  // namespace

void JS_ArrayConcat(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue made;
  QZObjectBase* joined = JS_ArrayCreate(made.value(), 0);
  QZObjectBase* store = JS_ArrayStore(joined);
  GCRootScope keep(joined);
  GCRootScope keepThis(self);
  const RValue first = JS_ObjectValue(self);
  // Index -1 stands for this, so the receiver goes through the same steps as the arguments and
  // comes first.
  for (int i = -1; i < argc; ++i) {
    const RValue* item = i < 0 ? &first : &args[i];
    if (RValue_Kind(item) == RVK_OBJECT && JS_IsArrayObject(item->obj)) {
      QZObjectBase* from = JS_ArrayStore(item->obj);
      // Only one level is opened: an array inside an item is appended as a single element. The
      // source is never the store being filled, because that one was just created, so the loop
      // cannot chase its own appends.
      for (uint32_t k = 0; k < StoreLength(from); ++k) {
        RValue element;
        if (PresentElement(from, k, &element) && !StoreAppend(store, &element)) return;
      }
      continue;
    }
    ScopedRValue text;
    const int status = JS_ToString(text.value(), item);
    if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Array.concat : toString on element caused exception");
    if (status != JS_STATUS_DONE) return;
    if (!StoreAppend(store, text.value())) return;
  }
  // Written only here, so a failure on the way leaves the result as it was and the partial array
  // is dropped.
  RValue_Assign(&result, made.value());
}

void JS_ArrayUnshift(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  QZObjectBase* store = StoreOf(self);
  const uint32_t n = StoreLength(store);
  const int count = argc > 0 ? argc : 0;
  // Tested before any allocation or change, so a failed unshift leaves the array whole.
  if (!JS_ArrayCheckLength(double(n) + count)) return;
  RValue_SetReal(&result, double(n) + count);
  if (count == 0 || !store) return;
  GCRootScope holder(store);
  const uint32_t total = n + uint32_t(count);
  // Exactly total slots; the elements move up whole, their references with them.
  auto* slots = static_cast<RValue*>(QZ_ALLOC_NOZERO(sizeof(RValue) * total));
  // With 3 elements and 2 arguments, slots 0 .. 2 land at 2 .. 4 and leave 0 and 1 for the
  // arguments. The bytes carry the references along, so the old slots must not be released.
  if (n > 0) std::memcpy(slots + count, store->m_slots, sizeof(RValue) * n);
  // Only the slots past the old length are released, as they did not move. The bound is 0 when
  // there is no slot array.
  for (uint32_t i = n; i < (store->m_slots ? store->m_slotCapacity : 0); ++i) RValue_Release(&store->m_slots[i]);
  QZ_FREE(store->m_slots);
  store->m_slots = slots;
  // Capacity equals length, so no room is left over and the next append has to grow the store.
  store->m_slotCapacity = total;
  store->m_slotCount = total;
  for (int i = 0; i < count; ++i) {
    // These slots are raw memory, so the value is constructed in place; an assignment would first
    // release whatever bytes lie there.
    RValue_CopyConstruct(&slots[i], &args[i]);
    slots[i].flags = JS_FLAGS_MEMBER;
  }
}

void JS_ArrayIndexOf(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  // Set first, so that a receiver without a store, an empty array and a failed search all answer
  // -1.
  RValue_SetReal(&result, -1);
  QZObjectBase* store = StoreOf(self);
  const uint32_t len = StoreLength(store);
  if (len == 0) return;
  const RValue* search = Arg_OptValue(argc, args, 0);
  const auto from = static_cast<uint32_t>(argc > 1 ? Arg_GetInt32(args, 1) : 0);
  // The length is read again at each step, so the slot array is not read past its current end.
  for (uint32_t k = from; k < StoreLength(store); ++k)
    if (JS_StrictEquals(&store->m_slots[k], search)) return RValue_SetReal(&result, k);
}

void JS_ArrayLastIndexOf(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  QZObjectBase* store = StoreOf(self);
  const uint32_t len = StoreLength(store);
  if (len == 0) return;
  const RValue* search = Arg_OptValue(argc, args, 0);
  int64_t from = argc > 1 ? Arg_GetInt32(args, 1) : int64_t(len) - 1;
  // A start past the end means the last element: with length 4, a start of 10 becomes 3.
  if (from >= int64_t(len)) from = int64_t(len) - 1;
  // The signed counter lets the loop end after index 0; an unsigned one would wrap and go on.
  for (int64_t k = from; k >= 0; --k)
    if (JS_StrictEquals(&store->m_slots[k], search)) return RValue_SetReal(&result, double(k));
}

void JS_ArrayEvery(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Iterate(Iteration::kEvery, JS_ITERATION_MEMBER("every"), result, self, argc, args);
}
void JS_ArraySome(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Iterate(Iteration::kSome, JS_ITERATION_MEMBER("some"), result, self, argc, args);
}
void JS_ArrayForEach(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Iterate(Iteration::kForEach, JS_ITERATION_MEMBER("forEach"), result, self, argc, args);
}
void JS_ArrayMap(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Iterate(Iteration::kMap, JS_ITERATION_MEMBER("map"), result, self, argc, args);
}
void JS_ArrayFilter(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Iterate(Iteration::kFilter, JS_ITERATION_MEMBER("filter"), result, self, argc, args);
}
void JS_ArrayReduce(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Reduce(1, JS_ITERATION_MEMBER("reduce"), result, self, argc, args);
}
// Only the direction differs from reduce; the callback still gets each element's real index, from
// the high end down.
void JS_ArrayReduceRight(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  Reduce(-1, JS_ITERATION_MEMBER("reduceRight"), result, self, argc, args);
}
