// The array builtins and the array entry points of compiled code. They
// change the array that was passed (and so every holder of it): they work
// on the record directly, or with the owner stamp switched to the array's
// own while they write through the slot operations.
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Math_Groups.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Support/Support_Sort.h"

namespace {
// The value a reference points at, else the value itself. Only pointers
// made as element references are followed: any other pointer value is
// just a number to these builtins.
RValue* Deref(RValue* v) {
  // One level only: a reference to another reference comes back as a pointer value. A reference
  // with a null target is returned as it is, so callers then see something that is not an array.
  if (RValue_Kind(v) == RVK_PTR && (v->flags & RVF_REFERENCE) && v->ptr) return static_cast<RValue*>(v->ptr);
  return v;
}

bool IsArray(const RValue* v) { return RValue_Kind(v) == RVK_ARRAY; }
// The array kind alone is not enough to touch m_length or m_items, because arr may still be null.
// Callers test the two conditions apart where they need different messages.
bool HasRecord(const RValue* v) { return IsArray(v) && v->arr; }
int32_t LengthOf(const RValue* v) { return HasRecord(v) ? v->arr->m_length : 0; }

// The owner stamp switched to the array's own while this lives.
class COwnerSwitch {
 public:
  // The previous owner is saved before the stamp is changed, and a null record leaves g_ArrayOwner
  // as it was. Since the destructor restores the saved value, early returns are covered, and
  // nested switches unwind in reverse order.
  explicit COwnerSwitch(RefDynamicArrayOfRValue* a) : m_saved(g_ArrayOwner) {
    if (a) g_ArrayOwner = Array_StampOwner(a);
  }
  ~COwnerSwitch() { g_ArrayOwner = m_saved; }
  COwnerSwitch(const COwnerSwitch&) = delete;
  COwnerSwitch& operator=(const COwnerSwitch&) = delete;

 private:
  int64_t m_saved;
};

// The slot operations report a bad index through the global g_ArrayIndexError and not by a return
// value. It must be cleared before each group of accesses, or an earlier failure would be taken
// for this one's.
void ClearIndexError() { g_ArrayIndexError.set = 0; }
bool IndexFailed() { return g_ArrayIndexError.set != 0; }
void ReportIndex(const char* name) {
  RuntimeError_Show("%s :: variable Index [%d] out of range [%d]", name, g_ArrayIndexError.index,
                    g_ArrayIndexError.length);
}

bool IsImmutable(const RefDynamicArrayOfRValue* a) { return (a->m_arrayFlags & ARRAY_FLAG_IMMUTABLE) != 0; }

// Element i of an array value read through the slot operations; a negative
// index (the slot read's "no index" among them) is out of range.
void ReadElement(RValue* out, RValue* a, QZObjectBase* self, int32_t i, bool asReference) {
  // A negative index never reaches the slot read. The output becomes 0 and the error record is
  // filled here by hand, so a caller finds this failure with IndexFailed just as it finds one from
  // the slot operations.
  if (i < 0) {
    g_ArrayIndexError = {1, i, 0, LengthOf(a), -1};
    RValue_SetReal(out, 0);
    return;
  }
  Variable_GetSlotValue(out, a, self, i, asReference, asReference);
}

// array_set and its pre and post forms: checks, then the in-place store.
enum SetForm { SET_PLAIN, SET_PRE, SET_POST };
template <SetForm form>
void Set1D(RValue& result, QZObjectBase* self, int argc, RValue* args, const char* name) {
  RValue* raw = Arg_OptValue(argc, args, 0);
  RValue* a = Deref(raw);
  if (argc != 3 || !HasRecord(a)) {
    if (IsArray(raw))
      RuntimeError_Show("%s :: takes 3 arguments", name);
    else
      RuntimeError_Show("%s :: argument 0 is not an array", name);
    return;
  }
  // Reached only with exactly three arguments and a real record, so args[1] and args[2] can be
  // read directly.
  int32_t i = Arg_GetInt32(args, 1);
  RValue* v = &args[2];
  ClearIndexError();
  // The post form answers with the old value, which has to be read before the store replaces it.
  // When that read fails, the function returns before Array_SetElement, so a failed post form
  // leaves the array alone.
  if (form == SET_POST) {
    ReadElement(&result, a, self, i, false);
    if (IndexFailed()) {
      ReportIndex(name);
      return;
    }
  }
  Array_SetElement(a, v, self, i);
  if (IndexFailed()) {
    ReportIndex(name);
    return;
  }
  // The pre form answers with the value just stored, and only after the store has succeeded. The
  // plain form leaves result untouched.
  if (form == SET_PRE) RValue_Assign(&result, v);
}

struct C2DNames {
  const char* takes;      // "... :: takes 4 arguments"
  const char* notArray;   // "... :: argument 0 is not an array"
  const char* notInner;   // "... :: first referenced entry is not an array"
  const char* index;      // the name in the index message
};

// The inner array of a 2-D access: element i read with the owner switched
// to a's stamp (as a growing reference for the setters).
RValue* Inner2D(RValue* a, QZObjectBase* self, int32_t i, bool forWrite, RValue* scratch) {
  // The switch covers just the read of the outer element and ends on return. The pointer returned
  // may be scratch itself, when the element was copied, or the slot in the outer array, when a
  // reference was asked for. The caller must therefore keep scratch alive as long as it uses the
  // inner array.
  COwnerSwitch owner(a->arr);
  ReadElement(scratch, a, self, i, forWrite);
  return Deref(scratch);
}

// Shared by the three 2-D setters and by Array_Set2D. It resolves the outer array, fetches row i
// as a reference so that the store reaches the row held in the outer array, then stores v at
// column j. The texts in n let each caller report under its own name.
template <SetForm form>
void Set2D(RValue& result, QZObjectBase* self, RValue* raw, int32_t i, int32_t j, RValue* v, const C2DNames& n) {
  RValue* a = Deref(raw);
  if (!HasRecord(a)) {
    RuntimeError_ShowText(n.notArray);
    return;
  }
  // Cleared once for both levels: the check near the end reports a failure of the outer read, of
  // the post form's inner read or of the store, whichever was recorded.
  ClearIndexError();
  // Declared outside the branches because inner may point into it until the last access.
  ScopedRValue element;
  RValue* inner = Inner2D(a, self, i, true, element.value());
  if (!HasRecord(inner)) {
    RuntimeError_ShowText(n.notInner);
  } else {
    if (form == SET_POST) ReadElement(&result, inner, self, j, false);
    // As in Set1D, a post form whose read failed must not go on to store.
    if (form != SET_POST || !IndexFailed()) Array_SetElement(inner, v, self, j);
  }
  if (IndexFailed()) {
    ReportIndex(n.index);
    return;
  }
  if (form == SET_PRE) RValue_Assign(&result, v);
}

template <SetForm form>
void Set2DBuiltin(RValue& result, QZObjectBase* self, int argc, RValue* args, const C2DNames& n) {
  // The count is tested first, since the lines below read args[0] to args[3] without further
  // checks.
  if (argc != 4) {
    RuntimeError_ShowText(n.takes);
    return;
  }
  // Arguments 1 and 2 become i and j; argument 0 is handed on unresolved, as Set2D follows a
  // reference itself.
  const auto [i, j] = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  Set2D<form>(result, self, &args[0], i, j, &args[3], n);
}

// The texts are written out in full because the spelling varies within one set: "array_set_2d" in
// some messages, "array_set_2D" in another. A single name could not produce them all.
const C2DNames kSet2D = {"array_set_2d :: takes 4 arguments", "array_set_2d :: argument 0 is not an array",
                         "array_set_2D :: first referenced entry is not an array", "array_set_2d"};
const C2DNames kSet2DPre = {"array_set_2d_pre :: takes 4 arguments", "array_set_2d_pre :: argument 0 is not an array",
                            "array_set_2D_pre :: first referenced entry is not an array", "array_set_2d_pre"};
const C2DNames kSet2DPost = {"array_set_2d_post :: takes 4 arguments",
                             "array_set_2d_post :: argument 0 is not an array",
                             "array_set_2D_post :: first referenced entry is not an array", "array_set_2d_post"};

// A null record counts as length 0, so a null array and an empty one compare equal and
// CompareArrays never reads m_items of a null record.
int32_t RecordLength(const RefDynamicArrayOfRValue* a) { return a ? a->m_length : 0; }

// Element-wise equality, depth first: the comparison value of the first
// pair of elements that differ (a nested pair of arrays by its lengths,
// then its elements). A pair already being compared further up counts as
// equal, so arrays that hold themselves compare without end. The pairs on
// the way down are a list on the heap, not calls: any depth compares.
int CompareArrays(RefDynamicArrayOfRValue* a, RefDynamicArrayOfRValue* b) {
  struct Pair {
    RefDynamicArrayOfRValue *a, *b;
    int32_t length, next;
  };
  // Each entry is a pair of arrays with the position of the next elements to compare. For
  // [1,[2,3]] and [1,[2,4]] the lengths match and 1 equals 1, the nested pair is pushed, 2 equals
  // 2, and then 3 against 4 gives a non-zero value that ends the search at once.
  std::vector<Pair> path;
  std::set<std::pair<const void*, const void*>> open;
  // Lengths are subtracted as b minus a: lengths 2 and 3 give 1. The element comparison further
  // down passes y before x to keep the same direction.
  int value = RecordLength(b) - RecordLength(a);
  if (value != 0) return value;
  path.push_back({a, b, RecordLength(a), 0});
  open.emplace(a, b);
  while (!path.empty()) {
    Pair& p = path.back();
    if (p.next >= p.length) {
      // The pair leaves the set when it is finished, so only pairs still on the path are skipped.
      // The same two arrays met again elsewhere are compared again.
      open.erase({p.a, p.b});
      path.pop_back();
      continue;
    }
    RValue* x = &p.a->m_items[p.next];
    RValue* y = &p.b->m_items[p.next];
    // Advanced before anything is pushed: push_back may move the path's storage and leave p
    // dangling. After a push, p is not used again until the loop fetches it anew.
    ++p.next;
    if (x->kind == RVK_ARRAY && y->kind == RVK_ARRAY) {
      value = RecordLength(y->arr) - RecordLength(x->arr);
      // emplace reports false when this pair is already open, and then nothing is pushed. That is
      // what stops an array that contains itself from being entered forever.
      if (value == 0 && open.emplace(x->arr, y->arr).second) path.push_back({x->arr, y->arr, RecordLength(x->arr), 0});
    } else {
      value = RValue_Compare(y, x, g_MathEpsilon, false);
    }
    if (value != 0) return value;
  }
  return 0;
}

// Copies of the elements that a sort compares and finally puts in order.
class CElementCopies {
 public:
  // The vector gets its full size here and is never resized, so the pointers handed out by At stay
  // valid while the object lives.
  explicit CElementCopies(RefDynamicArrayOfRValue* a) : m_values(size_t(a->m_length)) {
    for (int32_t i = 0; i < a->m_length; ++i) {
      m_values[size_t(i)] = RValue_MakeUnset();
      RValue_CopyConstruct(&m_values[size_t(i)], &a->m_items[i]);
    }
  }
  // Each copy made by the constructor is released once. Copying the object is forbidden because
  // two holders would release the same values twice.
  ~CElementCopies() {
    for (RValue& v : m_values) RValue_Release(&v);
  }
  CElementCopies(const CElementCopies&) = delete;
  CElementCopies& operator=(const CElementCopies&) = delete;
  RValue* At(int32_t i) { return &m_values[size_t(i)]; }

 private:
  std::vector<RValue> m_values;
};

// The sort's comparison: a script function's answer below 0 puts x first.
bool CallsBefore(QZObjectBase* self, const RValue* function, RValue* x, RValue* y) {
  // The function runs with self in both instance roles and receives x and y as its two arguments.
  // Its answer is converted to an int32 before the test, so the test sees a whole number.
  ScopedRValue answer;
  RValue* pair[2] = {x, y};
  Method_Call(self, self, answer.value(), 2, function, pair);
  return RValue_ToInt32(answer.value()) < 0;
}

// Opens the builtins that take an array as argument 0: the array, or null
// after the message.
RefDynamicArrayOfRValue* ArrayArgument(int argc, RValue* args, const char* message) {
  // References are not followed here. An array value without a record gives null with no message,
  // so callers simply return when they get null.
  RValue* a = Arg_OptValue(argc, args, 0);
  if (!HasRecord(a)) {
    if (!IsArray(a)) RuntimeError_ShowText(message);
    return nullptr;
  }
  return a->arr;
}

// The parameter is 64-bit so that callers can pass sums such as a length plus a number of new
// elements without overflow before the test. Only the upper limit is checked.
bool SizeFits(int64_t n) {
  if (n <= ARRAY_MAX_LENGTH) return true;
  RuntimeError_Show("array size %lld is too large", static_cast<long long>(n));
  return false;
}
}  // namespace

// --- compiled-code entry points ---

RValue* Array_Get(RValue* result, RValue* arrayValue, int32_t index, bool asRef) {
  // Undefined is written first, so each early return below leaves a defined result. It also means
  // result must not be the same value as arrayValue, which is read only afterwards.
  RValue_SetUndefined(result);
  RValue* a = Deref(arrayValue);
  if (!HasRecord(a)) return result;
  RefDynamicArrayOfRValue* array = a->arr;
  if (index < 0 || index >= array->m_length) {
    RuntimeError_Show("array_get :: Index [%d] out of range [%d]", index, array->m_length);
    return result;
  }
  if (asRef) {
    // A reference lets its holder write into the array later, so the array is stamped before the
    // pointer is handed out. The pointer goes straight into m_items and is good only while that
    // storage stays where it is.
    Array_StampOwner(array);
    result->ptr = &array->m_items[index];
    result->flags = RVF_REFERENCE;
    result->kind = RVK_PTR;
  } else {
    Array_ReadElement(array, index, result);
  }
  return result;
}

void Array_Set(RValue* arrayValue, int32_t index, RValue* value) {
  RValue* a = Deref(arrayValue);
  if (!IsArray(a)) {
    RuntimeError_Show("array_set :: argument 0 is not an array");
    return;
  }
  // An array value with no record gets a different message from a value that is no array at all.
  if (!a->arr) {
    RuntimeError_Show("array_set :: takes 3 arguments");
    return;
  }
  ClearIndexError();
  // There is no calling instance, so self is null. The owner is not switched either: the store
  // runs under whatever g_ArrayOwner is current.
  Array_SetElement(a, value, nullptr, index);
  if (IndexFailed()) ReportIndex("array_set");
}

void Array_Set2D(RValue* arrayValue, int32_t i, int32_t j, RValue* value) {
  // Set2D needs somewhere to put a result, but the plain form never writes one.
  ScopedRValue ignored;
  Set2D<SET_PLAIN>(*ignored.value(), nullptr, arrayValue, i, j, value, kSet2D);
}

// --- builtins ---
namespace {

QZ_BUILTIN(F_array_length) {
  // For anything but an array with a record, result keeps the value it had on entry, whereas
  // array_height_2d writes 0 in that case.
  RValue* a = Arg_OptValue(argc, args, 0);
  if (HasRecord(a)) RValue_SetReal(&result, a->arr->m_length);
}

QZ_BUILTIN(F_array_height_2d) { RValue_SetReal(&result, LengthOf(Arg_OptValue(argc, args, 0))); }

QZ_BUILTIN(F_array_length_2d) {
  RValue* a = Arg_OptValue(argc, args, 0);
  int32_t i = Arg_OptInt32(argc, args, 1);
  double length = 0;
  // The index is checked here, so a bad one gives 0 and no message. For [[1,2],5], index 0 gives
  // 2, while index 1 gives 0 because 5 is not an array.
  if (HasRecord(a) && i >= 0 && i < a->arr->m_length) length = LengthOf(&a->arr->m_items[i]);
  RValue_SetReal(&result, length);
}

QZ_BUILTIN(F_array_get) {
  // Resolved here so that the two messages below judge the target and not the reference. Array_Get
  // resolves again, which changes nothing for a value that is already an array.
  RValue* a = Deref(Arg_OptValue(argc, args, 0));
  if (!IsArray(a)) {
    RuntimeError_Show("array_get :: argument 0 is not an array %d(%08x)", RValue_Kind(a), RValue_Kind(a));
    return;
  }
  if (!a->arr) {
    RuntimeError_Show("array_get :: takes 2 arguments");
    return;
  }
  int32_t i = Arg_OptInt32(argc, args, 1);
  // The row declares two arguments; a third, when passed, asks for a reference to the element in
  // place of its value.
  bool asRef = Arg_OptBool(argc, args, 2, false);
  Array_Get(&result, a, i, asRef);
}

QZ_BUILTIN(F_array_set) { Set1D<SET_PLAIN>(result, self, argc, args, "array_set"); }
QZ_BUILTIN(F_array_set_pre) { Set1D<SET_PRE>(result, self, argc, args, "array_set_pre"); }
QZ_BUILTIN(F_array_set_post) { Set1D<SET_POST>(result, self, argc, args, "array_set_post"); }

QZ_BUILTIN(F_array_get_2D) {
  RValue* a = Deref(Arg_OptValue(argc, args, 0));
  if (!HasRecord(a)) {
    RuntimeError_Show(IsArray(a) ? "array_get_2D :: takes 3 arguments" : "array_get_2D :: argument 0 is not an array");
    return;
  }
  if (argc != 3) {
    RuntimeError_Show("array_get_2D :: takes 3 arguments");
    return;
  }
  ClearIndexError();
  // The row is read as a value here, not as a reference as in the setters, so inner may be this
  // local and must not outlive it.
  ScopedRValue element;
  RValue* inner = Inner2D(a, self, Arg_GetInt32(args, 1), false, element.value());
  if (!HasRecord(inner))
    RuntimeError_Show("array_get_2D :: first referenced entry is not an array");
  else
    ReadElement(&result, inner, self, Arg_GetInt32(args, 2), false);
  // One test serves both reads, because the error was cleared only once, before the first.
  if (IndexFailed()) ReportIndex("array_get_2d");
}

QZ_BUILTIN(F_array_set_2D) { Set2DBuiltin<SET_PLAIN>(result, self, argc, args, kSet2D); }
QZ_BUILTIN(F_array_set_2D_pre) { Set2DBuiltin<SET_PRE>(result, self, argc, args, kSet2DPre); }
QZ_BUILTIN(F_array_set_2D_post) { Set2DBuiltin<SET_POST>(result, self, argc, args, kSet2DPost); }

QZ_BUILTIN(F_array_create) {
  int32_t n = Arg_OptInt32(argc, args, 0);
  // Tested before the array is made, so a refused size leaves result unset, while a zero or
  // negative size still gives an empty array.
  if (n > 0 && !SizeFits(n)) return;
  RefDynamicArrayOfRValue* a = Array_Create();
  // The new array belongs to the owner that is current at the call.
  a->m_owner = g_ArrayOwner;
  RValue_SetArray(&result, a);
  if (n <= 0) return;
  Array_SetLength(a, n);
  if (argc > 1) {
    // Keeps the array rooted for the collector while its elements are filled in.
    GCRootScope holder(a);
    // A length that could not be allocated (reported) leaves the array empty.
    for (int32_t i = 0; i < a->m_length; ++i) RValue_CopyConstruct(&a->m_items[i], &args[1]);
  }
}

QZ_BUILTIN(F_array_copy) {
  if (argc != 5) {
    RuntimeError_Show("array_copy :: takes 5 arguments");
    return;
  }
  if (!IsArray(&args[0])) {
    RuntimeError_Show("array_copy :: argument 0 is not an array");
    return;
  }
  if (!IsArray(&args[2])) {
    RuntimeError_Show("array_copy :: argument 2 is not an array");
    return;
  }
  // Held in 64 bits so that the sums and differences of indexes below cannot overflow.
  int64_t destIndex = Arg_GetInt32(args, 1), srcIndex = Arg_GetInt32(args, 3), count = Arg_GetInt32(args, 4);
  RValue* dest = &args[0];
  RValue* src = &args[2];
  // Only the source elements that exist are copied, last to first.
  int64_t first = srcIndex < 0 ? -srcIndex : 0;
  // The count is cut to what the source has left: with 5 elements, srcIndex 3 and count 4, last is
  // 2. A negative srcIndex skips the start instead: with srcIndex -2 and count 4, first is 2 and
  // last is 4, so source 0 and 1 go to destIndex + 2 and destIndex + 3.
  int64_t last = count < LengthOf(src) - srcIndex ? count : LengthOf(src) - srcIndex;
  if (last > first && !SizeFits(destIndex + last)) return;
  for (int64_t k = last - 1; k >= first; --k) {
    RValue* from = Array_ItemPtr(src, static_cast<int32_t>(srcIndex + k));
    if (from) Array_SetElement(dest, from, self, static_cast<int32_t>(destIndex + k));
  }
}

QZ_BUILTIN(F_array_resize) {
  RValue* a = Arg_OptValue(argc, args, 0);
  if (!IsArray(a) || !a->arr) {
    RuntimeError_Show("array_resize :: argument 0 is not an array");
    return;
  }
  // The flag has to be tested here, before Array_SetLength is asked to change the record.
  if (IsImmutable(a->arr)) {
    RuntimeError_Show("Unable to resize an immutable array");
    return;
  }
  int32_t n = Arg_OptInt32(argc, args, 1);
  if (n != a->arr->m_length && SizeFits(n)) Array_SetLength(a->arr, n);
}

QZ_BUILTIN(F_array_push) {
  RefDynamicArrayOfRValue* a = ArrayArgument(argc, args, "array_push :: argument 0 is not an array");
  if (!a || argc < 2 || !SizeFits(int64_t(a->m_length) + argc - 1)) return;
  // The stores go through args[0] while the loop reads a->m_length. Switching to the array's own
  // stamp keeps both on the same record.
  COwnerSwitch owner(a);
  // The length is read again for every value, so each store lands just past the previous one: two
  // values pushed on 3 elements go to indexes 3 and 4.
  for (int i = 1; i < argc; ++i) Array_SetElement(&args[0], &args[i], self, a->m_length);
}

QZ_BUILTIN(F_array_pop) {
  RefDynamicArrayOfRValue* a = ArrayArgument(argc, args, "array_pop :: argument 0 is not an array");
  if (!a || a->m_length <= 0) return;
  // The last element is copied to result before the array shrinks and gives up its slot. An empty
  // array leaves result untouched.
  RValue_Assign(&result, &a->m_items[a->m_length - 1]);
  Array_SetLength(a, a->m_length - 1);
}

QZ_BUILTIN(F_array_insert) {
  if (argc < 2) return;
  int32_t i = Arg_GetInt32(args, 1);
  if (i < 0) {
    RuntimeError_Show("array_insert :: base index cannot be negative");
    return;
  }
  RefDynamicArrayOfRValue* a = ArrayArgument(argc, args, "array_insert :: argument 0 is not an array");
  if (!a) return;
  if (IsImmutable(a)) {
    RuntimeError_Show("Unable to resize an immutable array");
    return;
  }
  int k = argc - 2;
  if (k == 0) return;
  int32_t old = a->m_length;
  // Inserting past the end also fills the gap: with 3 elements and two values, index 1 gives
  // length 5, and index 5 gives length 7 with the values at 5 and 6.
  int64_t grown = (i > old ? int64_t(i) : int64_t(old)) + k;
  if (!SizeFits(grown)) return;
  Array_SetLength(a, static_cast<int32_t>(grown));
  if (a->m_length != grown) return;  // the room could not be had (reported)
  if (i < old) {
    // The tail moves up as raw bytes, without a change to what the values hold. The opened slots
    // still contain the old bits, so they are zeroed; otherwise the stores below would treat
    // values that now live further up as their own old contents.
    std::memmove(static_cast<void*>(&a->m_items[i + k]), &a->m_items[i], size_t(old - i) * sizeof(RValue));
    std::memset(static_cast<void*>(&a->m_items[i]), 0, size_t(k) * sizeof(RValue));
  }
  COwnerSwitch owner(a);
  for (int v = k - 1; v >= 0; --v) Array_SetElement(&args[0], &args[2 + v], self, i + v);
}

QZ_BUILTIN(F_array_delete) {
  int32_t i = Arg_OptInt32(argc, args, 1), n = Arg_OptInt32(argc, args, 2);
  if (i < 0) {
    RuntimeError_Show("array_delete :: base index cannot be negative");
    return;
  }
  if (n < 0) {
    RuntimeError_Show("array_delete :: count delete cannot be negative");
    return;
  }
  RefDynamicArrayOfRValue* a = ArrayArgument(argc, args, "array_delete :: argument 0 is not an array");
  if (!a) return;
  if (IsImmutable(a)) {
    RuntimeError_Show("Unable to resize an immutable array");
    return;
  }
  // An index equal to the length is accepted; the clamp below then makes the count 0 and nothing
  // happens.
  if (i > a->m_length) {
    RuntimeError_Show("array_delete :: index is not within the array bounds");
    return;
  }
  // Written as a subtraction so that i + n cannot overflow for a huge count. With 5 elements,
  // index 3 and count 10, n becomes 2.
  if (n > a->m_length - i) n = a->m_length - i;
  if (n == 0) return;
  // The order matters: release the deleted values, close the gap with raw bytes, zero the last n
  // slots, then shorten. With 5 elements, index 1 and count 2, slots 1 and 2 are released, 3 and 4
  // move down, and 3 and 4 are zeroed so that shortening does not release the moved values through
  // their old places.
  for (int32_t e = i; e < i + n; ++e) RValue_Release(&a->m_items[e]);
  int32_t tail = a->m_length - i - n;
  std::memmove(static_cast<void*>(&a->m_items[i]), &a->m_items[i + n], size_t(tail) * sizeof(RValue));
  std::memset(static_cast<void*>(&a->m_items[a->m_length - n]), 0, size_t(n) * sizeof(RValue));
  Array_SetLength(a, a->m_length - n);
}

QZ_BUILTIN(F_array_sort) {
  RefDynamicArrayOfRValue* a = ArrayArgument(argc, args, "array_sort :: argument 0 is not an array");
  if (!a) return;
  if (IsImmutable(a)) {
    RuntimeError_Show("Unable to resize an immutable array");
    return;
  }
  const RValue* order = Arg_OptValue(argc, args, 1);
  int32_t n = a->m_length;
  // Comparisons work on copies, so a script function that changes the array cannot alter the
  // values being sorted.
  CElementCopies copies(a);
  std::vector<int32_t> sorted;
  uint32_t kind = RValue_Kind(order);
  // A number is taken as a function to call and not as a direction. Any other value that is not
  // callable is read as a bool: true sorts ascending, false descending.
  if (RValue_IsNumberKind(kind) || (kind == RVK_OBJECT && JS_IsCallable(order))) {
    sorted = Sort_Order(n, [&](int32_t x, int32_t y) { return CallsBefore(self, order, copies.At(x), copies.At(y)); });
  } else {
    int sign = RValue_ToBool(order) ? 1 : -1;
    sorted = Sort_Order(n, [&](int32_t x, int32_t y) {
      return sign * RValue_Compare(copies.At(x), copies.At(y), g_MathEpsilon, false) < 0;
    });
  }
  // A comparison may have changed the array: only an array of the same
  // length takes the order.
  if (a->m_length != n) return;
  GCRootScope holder(a);
  // sorted[i] is the old position of the element that belongs at i: copies 30, 10, 20 with order
  // 1, 2, 0 write back 10, 20, 30. Reading from the copies means no value is lost when its slot is
  // overwritten.
  for (int32_t i = 0; i < n; ++i) RValue_Assign(&a->m_items[i], copies.At(sorted[size_t(i)]));
}

QZ_BUILTIN(F_array_equals) {
  // Set first, so a call that fails one of the checks below answers false.
  RValue_SetBool(&result, false);
  if (argc != 2) {
    RuntimeError_Show("array_equals :: takes 2 arguments");
    return;
  }
  if (!IsArray(&args[0])) {
    RuntimeError_Show("array_equals :: argument 0 is not an array");
    return;
  }
  if (!IsArray(&args[1])) {
    RuntimeError_Show("array_equals :: argument 1 is not an array");
    return;
  }
  RValue_SetBool(&result, CompareArrays(args[0].arr, args[1].arr) == 0);
}

QZ_BUILTIN(F_array_set_owner) {
  // A plain assignment with no restore: the new owner stays in force until something else changes
  // it.
  if (argc > 0) g_ArrayOwner = Arg_GetInt64(args, 0);
}

// A count of -1 is used where the number of arguments varies. array_length and array_length_1d
// share one body.
const CBuiltinDef kArrays[] = {
    {"array_length", F_array_length, 1},
    {"array_length_1d", F_array_length, 1},
    {"array_height_2d", F_array_height_2d, 1},
    {"array_length_2d", F_array_length_2d, 2},
    {"array_get", F_array_get, 2},
    {"array_set", F_array_set, 3},
    {"array_set_pre", F_array_set_pre, 3},
    {"array_set_post", F_array_set_post, 3},
    {"array_get_2D", F_array_get_2D, 3},
    {"array_set_2D", F_array_set_2D, 4},
    {"array_set_2D_pre", F_array_set_2D_pre, 4},
    {"array_set_2D_post", F_array_set_2D_post, 4},
    {"array_create", F_array_create, -1},
    {"array_copy", F_array_copy, 5},
    {"array_resize", F_array_resize, 2},
    {"array_push", F_array_push, -1},
    {"array_pop", F_array_pop, 1},
    {"array_insert", F_array_insert, -1},
    {"array_delete", F_array_delete, 3},
    {"array_equals", F_array_equals, 2},
    {"array_sort", F_array_sort, 2},
    {"@@array_set_owner@@", F_array_set_owner, 1},
};
}  // namespace

CBuiltinGroup MathBuiltins_Arrays() { return Function_MakeGroup(kArrays); }
