// The Array prototype: JS_InitArray and the members that work through
// named properties.
#include <algorithm>
#include <cstdio>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMembers.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// The "%u" name of an index.
struct IndexName {
  // The index is cut to 32 bits, so 4294967296 would be written as "0"; callers keep indexes under
  // the length limit. The longest text, "4294967295", is ten digits and fits the buffer with its
  // terminator.
  explicit IndexName(uint64_t index) { std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(index)); }
  char text[16];
};

// The receiver of a named member; throws the TypeError "NoMessage" without one.
bool NamedReceiver(QZObjectBase* self) {
  // A false answer means the error has been thrown already, so members just return and leave their
  // result as it was.
  if (self) return true;
  JS_ThrowTypeError("NoMessage");
  return false;
}

// Reads "length" through the property lookup, so it works on an object that is no Array. The
// members call it once and work with that number, even if script run by a later get or put changes
// the object meanwhile.
uint32_t NamedLength(QZObjectBase* object) {
  ScopedRValue length;
  JS_GetProperty(object, length.value(), "length");
  return Arg_GetUInt32(length.value(), 0);
}

// The temporary name lives until the end of the full expression, so its text stays valid for the
// whole lookup.
void NamedGet(QZObjectBase* object, uint64_t index, RValue* out) { JS_GetProperty(object, out, IndexName(index).text); }

// A removed element as a result: an absent one is undefined.
void SetElementResult(RValue& result, const RValue* element) {
  if (RValue_Kind(element) == RVK_UNSET)
    RValue_SetUndefined(&result);
  else
    RValue_Assign(&result, element);
}

bool NamedPresent(QZObjectBase* object, uint64_t index) {
  RValue found;
  return JS_LookupProperty(object, &found, IndexName(index).text);
}

void NamedPut(QZObjectBase* object, uint64_t index, const RValue* value) {
  JS_PutProperty(object, value, IndexName(index).text, false);
}

void NamedDelete(QZObjectBase* object, uint64_t index) {
  RValue answer = RValue_MakeUnset();
  JS_DefaultDeleteProperty(object, &answer, IndexName(index).text, true);
}

// The length travels as a real, which holds every 32-bit length exactly. On an Array the put
// reaches the setter of the shared accessor and so resizes the store; on another object it writes
// a property.
void NamedPutLength(QZObjectBase* object, double length) {
  RValue value = RValue_MakeReal(length);
  JS_PutProperty(object, &value, "length", false);
}

// Moves element from to to (through [[Get]] and [[Put]]), or deletes to
// when from is absent.
void NamedMove(QZObjectBase* object, uint64_t from, uint64_t to) {
  // Deleting the target carries a gap along with the elements around it. Otherwise the target
  // would keep the old value that the move was meant to replace.
  if (!NamedPresent(object, from)) return NamedDelete(object, to);
  ScopedRValue value;
  NamedGet(object, from, value.value());
  NamedPut(object, to, value.value());
}

// A start or end argument of slice and splice against len.
int64_t RelativeIndex(int32_t value, uint32_t len) {
  // The sum is made in 64 bits because len may not fit a signed 32-bit integer. With len 5, -2
  // gives 3, -9 gives 0 and 9 gives 5, so the answer lies in 0 .. len.
  if (value < 0) return std::max<int64_t>(int64_t(len) + value, 0);
  return std::min<int64_t>(value, len);
}

// False when the text would pass the longest string (the error is raised).
bool AppendText(TextBuffer* text, const RValue* value) {
  // A value without text adds nothing and counts as success; only a failed append stops the
  // caller.
  const char* t = RValue_GetCString(value);
  return !t || TextBuffer_Append(text, t);
}

// The text of join and toLocaleString: each element's text, nothing for
// undefined and null, and an absent element suppresses the separator after it.
// element turns a present element into its text; false ends the member, as
// a text past the longest string does.
template <typename ElementText>
bool JoinElements(QZObjectBase* object, const RValue* separator, TextBuffer* text, ElementText element) {
  const uint32_t len = NamedLength(object);
  bool previousAbsent = false;
  for (uint32_t k = 0; k < len; ++k) {
    // With "," the elements 1, undefined, 2 give "1,,2", but 1, an absent element, 2 give "1,2":
    // the separator before the gap is written and the one after it is not.
    if (k > 0 && !previousAbsent && !AppendText(text, separator)) return false;
    ScopedRValue value;
    NamedGet(object, k, value.value());
    const uint32_t kind = RValue_Kind(value.value());
    previousAbsent = kind == RVK_UNSET;
    if (kind == RVK_UNSET || kind == RVK_UNDEFINED || kind == RVK_NULL) continue;
    if (!element(value.value(), text)) return false;
  }
  return true;
}


// Writes ok only to report a failure, so the caller must set it to true first. On failure the text
// may already hold earlier elements; the caller then drops it.
void CallElementLocaleString(const RValue* value, TextBuffer* text, bool* ok) {
  ScopedRValue object;
  if (F_JS_ToObject(object.value(), value) != JS_STATUS_DONE || !object->obj) {
    JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
    *ok = false;
    return;
  }
  ScopedRValue member;
  JS_GetProperty(object->obj, member.value(), "toLocaleString");
  // An element whose member is not callable adds no text, and the join goes on with the next one.
  if (!JS_IsCallable(member.value())) return;
  ScopedRValue called;
  RValue_SetUndefined(called.value());
  if (JS_Call(object->obj, object->obj, called.value(), static_cast<CScriptRef*>(member->obj), 0, nullptr) ==
      JS_CALL_UNWINDING) {
    *ok = false;
    return;
  }
  if (!TextBuffer_Append(text, Arg_GetString(called.value(), 0))) *ok = false;
}

}  // namespace

void JS_ArrayToString(RValue& result, QZObjectBase* self, QZObjectBase* other, int, RValue*) {
  if (!NamedReceiver(self)) return;
  ScopedRValue join;
  // The join is looked up by name, so a "join" that script put on the object is the one called.
  // Only when that value is not callable does the plain object text serve instead.
  JS_GetProperty(self, join.value(), "join");
  if (JS_IsCallable(join.value())) {
    JS_Call(self, self, &result, static_cast<CScriptRef*>(join->obj), 0, nullptr);
    return;
  }
  JS_ObjectPrototypeToString(result, self, other, 0, nullptr);
}

void JS_ArrayToLocaleString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (!NamedReceiver(self)) return;
  ScopedRValue separator;
  RValue_SetString(separator.value(), ",");
  CScopedTextBuffer text;
  const bool done = JoinElements(self, separator.value(), text.get(), [](const RValue* value, TextBuffer* t) {
    bool ok = true;
    CallElementLocaleString(value, t, &ok);
    return ok;
  });
  // On failure the result is not written: the partial text goes away with its buffer.
  if (done) RValue_SetString(&result, text.Text());
}

void JS_ArrayJoin(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  if (!NamedReceiver(self)) return;
  ScopedRValue separator;
  if (argc < 1) {
    RValue_SetString(separator.value(), ",");
  } else if (int status = JS_ToString(separator.value(), &args[0]); status != JS_STATUS_DONE) {
    // Only a failed conversion needs an error here. With any other failing status the member
    // returns without throwing a second one.
    if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Array.join : toString on seperator caused exception");
    return;
  }
  CScopedTextBuffer text;
  const bool done = JoinElements(self, separator.value(), text.get(), [](const RValue* value, TextBuffer* t) {
    ScopedRValue piece;
    const int status = JS_ToString(piece.value(), value);
    if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Array.join : toString on element caused exception");
    if (status != JS_STATUS_DONE) return false;
    return AppendText(t, piece.value());
  });
  if (done) RValue_SetString(&result, text.Text());
}

void JS_ArrayPop(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (!NamedReceiver(self)) return;
  const uint32_t len = NamedLength(self);
  if (len == 0) {
    RValue_SetUndefined(&result);
    return;
  }
  ScopedRValue last;
  // The value is fetched before the delete, which would lose it. On another object than an Array
  // the delete is what removes the element, since a smaller "length" there need not drop anything;
  // on an Array the length write cuts the slot off.
  NamedGet(self, len - 1, last.value());
  NamedDelete(self, len - 1);
  NamedPutLength(self, len - 1);
  SetElementResult(result, last.value());
}

void JS_ArrayPush(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  if (!NamedReceiver(self)) return;
  // One value pushed on an Array skips the named lookups and is written straight to the store. The
  // index equals the length, so no gap arises, and the count read afterwards is the new length: 3
  // elements become 4.
  if (argc == 1 && JS_IsArrayObject(self)) {
    if (QZObjectBase* store = JS_ArrayStore(self)) {
      if (!JS_ArraySetIndex(store, store->m_slotCount, &args[0])) return;
      RValue_SetReal(&result, store->m_slotCount);
      return;
    }
  }
  const uint32_t n = NamedLength(self);
  // Tested before the first put, so a push past the limit changes nothing. The sum is made as a
  // double because a 32-bit sum could wrap to a small, valid-looking length.
  if (!JS_ArrayCheckLength(double(n) + argc)) return;
  for (int i = 0; i < argc; ++i) NamedPut(self, uint64_t(n) + uint64_t(i), &args[i]);
  NamedPutLength(self, double(n) + argc);
  RValue_SetReal(&result, double(n) + argc);
}

void JS_ArrayReverse(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (!NamedReceiver(self)) return;
  const uint32_t len = NamedLength(self);
  // Each step handles one pair from the two ends. With length 5 the pairs are 0 and 4, then 1 and
  // 3; the middle element stays. Lengths 0 and 1 run no step.
  for (uint32_t lower = 0; lower != len / 2; ++lower) {
    const uint32_t upper = len - lower - 1;
    ScopedRValue lowerValue;
    ScopedRValue upperValue;
    NamedGet(self, lower, lowerValue.value());
    NamedGet(self, upper, upperValue.value());
    const bool lowerPresent = NamedPresent(self, lower);
    const bool upperPresent = NamedPresent(self, upper);
    // Both values and both presence answers are taken before this point, because the first put
    // overwrites one side. If just one side is present, its value crosses over and its old place
    // is deleted; if neither is, nothing is written.
    if (lowerPresent) {
      NamedPut(self, upper, lowerValue.value());
      if (upperPresent)
        NamedPut(self, lower, upperValue.value());
      else
        NamedDelete(self, lower);
    } else if (upperPresent) {
      NamedPut(self, lower, upperValue.value());
      NamedDelete(self, upper);
    }
  }
  JS_SetObjectResult(result, self);
}

void JS_ArrayShift(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (!NamedReceiver(self)) return;
  const uint32_t len = NamedLength(self);
  if (len == 0) {
    RValue_SetUndefined(&result);
    NamedPutLength(self, 0);
    return;
  }
  ScopedRValue first;
  NamedGet(self, 0, first.value());
  // The order must be ascending: each element moves one down into a place already read. Going the
  // other way would spread the last element over the whole array. Afterwards the last index still
  // holds a leftover, which the delete and the new length remove.
  for (uint32_t k = 1; k < len; ++k) NamedMove(self, k, k - 1);
  NamedDelete(self, len - 1);
  NamedPutLength(self, len - 1);
  SetElementResult(result, first.value());
}

void JS_ArraySlice(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  if (!NamedReceiver(self)) return;
  GCRootScope keepThis(self);
  const uint32_t len = NamedLength(self);
  // With length 5, arguments -3 and -1 give start 2 and end 4, so elements 2 and 3 land at 0 and
  // 1. A start at or past the end runs no step and gives an empty array.
  const int64_t start = RelativeIndex(argc > 0 ? Arg_GetInt32(args, 0) : 0, len);
  const int64_t end = argc > 1 ? RelativeIndex(Arg_GetInt32(args, 1), len) : len;
  ScopedRValue made;
  QZObjectBase* slice = JS_ArrayCreate(made.value(), 0);
  GCRootScope keep(slice);
  for (int64_t k = start; k < end; ++k) {
    if (!NamedPresent(self, uint64_t(k))) continue;
    ScopedRValue value;
    NamedGet(self, uint64_t(k), value.value());
    // The definition takes its flags from the value, so those that came with the fetched copy are
    // replaced first.
    value->flags = JS_FLAGS_DATA;
    JS_DefineOwnPropertyByName(slice, value.value(), IndexName(uint64_t(k - start)).text);
  }
  RValue_Assign(&result, made.value());
}

void JS_ArraySplice(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  if (!NamedReceiver(self)) return;
  GCRootScope keepThis(self);
  const uint32_t len = NamedLength(self);
  const int64_t start = RelativeIndex(argc > 0 ? Arg_GetInt32(args, 0) : 0, len);
  // Without a count everything from start goes; without arguments nothing.
  int64_t deleteCount = argc > 1 ? Arg_GetInt32(args, 1) : argc == 1 ? int64_t(len) : 0;
  // Keeps the count within what follows start: with length 5 and start 3, a count of 9 becomes 2
  // and a negative one 0. The moves below rely on start + deleteCount not passing len.
  deleteCount = std::min<int64_t>(std::max<int64_t>(deleteCount, 0), int64_t(len) - start);
  const int64_t itemCount = argc > 2 ? argc - 2 : 0;
  // Must come before the first move, so that a splice past the limit leaves the object untouched.
  if (!JS_ArrayCheckLength(double(len) - double(deleteCount) + double(itemCount))) return;
  ScopedRValue made;
  QZObjectBase* removed = JS_ArrayCreate(made.value(), 0);
  GCRootScope keep(removed);
  // The removed elements are copied out first, because the moves and puts below overwrite their
  // places.
  for (int64_t k = 0; k < deleteCount; ++k) {
    if (!NamedPresent(self, uint64_t(start + k))) continue;
    ScopedRValue value;
    NamedGet(self, uint64_t(start + k), value.value());
    value->flags = JS_FLAGS_DATA;
    JS_DefineOwnPropertyByName(removed, value.value(), IndexName(uint64_t(k)).text);
  }
  // The tail moves down in ascending order, then the surplus is deleted from the end. With length
  // 5, start 1, three removed and one item, element 4 moves to 2, and indexes 4 and 3 are deleted.
  // Equal counts need no move at all.
  if (itemCount < deleteCount) {
    for (int64_t k = start; k < int64_t(len) - deleteCount; ++k)
      NamedMove(self, uint64_t(k + deleteCount), uint64_t(k + itemCount));
    for (int64_t k = len; k > int64_t(len) - deleteCount + itemCount; --k) NamedDelete(self, uint64_t(k - 1));
  } else if (itemCount > deleteCount) {
    // Growing moves the tail from its end, or an element would be overwritten before it was read.
    // With length 4, start 1, none removed and two items, 3 goes to 5, 2 to 4 and 1 to 3, which
    // frees 1 and 2 for the items.
    for (int64_t k = int64_t(len) - deleteCount; k > start; --k)
      NamedMove(self, uint64_t(k + deleteCount - 1), uint64_t(k + itemCount - 1));
  }
  for (int64_t i = 0; i < itemCount; ++i) NamedPut(self, uint64_t(start + i), &args[2 + i]);
  NamedPutLength(self, double(len) - double(deleteCount) + double(itemCount));
  RValue_Assign(&result, made.value());
}

void JS_InitArray() {
  // The Object prototype must exist by now, as it becomes the parent of this one.
  QZObjectBase* prototype = JS_NewRootedObject("[[Array]]", g_ObjectPrototype);
  g_ArrayPrototype = prototype;
  static const JSMember kMembers[] = {
      {"toString", JS_ArrayToString, 0},  {"toLocaleString", JS_ArrayToLocaleString, 0},
      {"concat", JS_ArrayConcat, 1},      {"join", JS_ArrayJoin, 0},
      {"pop", JS_ArrayPop, 0},            {"push", JS_ArrayPush, 1},
      {"reverse", JS_ArrayReverse, 0},    {"shift", JS_ArrayShift, 0},
      {"slice", JS_ArraySlice, 2},        {"sort", JS_ArraySort, 1},
      {"splice", JS_ArraySplice, 2},      {"unshift", JS_ArrayUnshift, 1},
      {"indexOf", JS_ArrayIndexOf, 1},    {"lastIndexOf", JS_ArrayLastIndexOf, 1},
      {"every", JS_ArrayEvery, 1},        {"some", JS_ArraySome, 1},
      {"forEach", JS_ArrayForEach, 1},    {"map", JS_ArrayMap, 1},
      {"filter", JS_ArrayFilter, 1},      {"reduce", JS_ArrayReduce, 1},
      {"reduceRight", JS_ArrayReduceRight, 1},
  };
  JS_AddMethods(prototype, kMembers, JS_FLAGS_MEMBER);
  // The same function is given for both uses, so calling Array and constructing it run the same
  // code.
  CScriptRef* constructor = JS_NewConstructor(JS_ArrayConstruct, JS_ArrayConstruct, 0, prototype, 0);
  // Keeps the constructor alive while "isArray" is added; until it is set as the global below,
  // nothing else here is seen to hold it.
  GCRootScope holder(constructor);
  JS_AddMethod(constructor, "isArray", JS_ArrayIsArray, 1, 0);
  JS_SetGlobalObject("Array", constructor, 0);
}
