/*
 * Turns a value into text by appending to an accumulator, and names value kinds for messages.
 * RValue_AppendText is both the entry and the recursive step: it counts its nesting, then picks a
 * form by kind, and arrays call it again for each element. Structs print through their toString
 * method, which may come back the same way. The nesting count, the quote depth and the list of
 * containers being printed are file-wide state, so scope objects restore them on exit, and nested
 * conversions must end in the reverse order of their start.
 */
#include "Files/Code/ValueText.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Support/Support_Constants.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Value text is built on the script thread only.
int s_callDepth = 0;
int s_quoteDepth = 0;
const void** s_visited = nullptr;
int s_visitedCount = 0;
int s_visitedCapacity = 0;

void AppendReal(TextAccumulator* acc, double d) {
  // The largest finite double has 309 digits before the point, so with sign, point and two
  // decimals it needs 313 characters and fits.
  char text[512];
  if (std::isnan(d)) {
    Text_AppendGrow(acc, "NaN");
    return;
  }
  // Infinities and NaN are handled before the whole-number test, whose cast to a 64-bit integer is
  // defined only for values in range. After it, 3.0 gives 3 and 2.5 gives 2.50.
  if (std::isinf(d)) {
    Text_AppendGrow(acc, d < 0 ? "-inf" : "inf");
    return;
  }
  // Whole numbers that fit a 64-bit integer print without decimals.
  if (d >= -kTwoTo63 && d < kTwoTo63 && static_cast<double>(static_cast<int64_t>(d)) == d)
    std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(d));
  else
    std::snprintf(text, sizeof text, "%.2f", d);
  Text_AppendGrow(acc, text);
}

void AppendQuoted(TextAccumulator* acc, const char* text) {
  Text_AppendGrow(acc, "\"");
  Text_AppendGrow(acc, text);
  Text_AppendGrow(acc, "\"");
}

// Raises the quote depth while a container's elements print; lowered on
// every exit, also when an element raises a run-time error.
struct QuoteScope {
  QuoteScope() { ++s_quoteDepth; }
  ~QuoteScope() { --s_quoteDepth; }
};

// Keeps a container on the visited list while its contents print.
struct VisitScope {
  explicit VisitScope(const void* object) : object(object), index(RecursionGuard_Push(object)) {}
  ~VisitScope() { RecursionGuard_Pop(index, object); }
  const void* object;
  int index;
};

// Each nesting of a container (also through a toString that prints its
// members) is a call of RValue_AppendText: past the limit a container is
// left out as one met again is, which bounds the stack whatever the depth.
bool TooDeep() { return s_callDepth > VALUE_TEXT_MAX_DEPTH; }

void AppendArray(TextAccumulator* acc, RefDynamicArrayOfRValue* array) {
  QuoteScope quoted;
  // A null array gets the warning too. The test must come before the array is put on the visited
  // list, or it would find itself there.
  if (!array || TooDeep() || RecursionGuard_Contains(array)) {
    AppendQuoted(acc, "Warning: recursive array found");
  } else {
    VisitScope visit(array);
    Text_AppendGrow(acc, "[ ");
    if (array->m_items) {
      // The stop test runs before each element, so one that fills the text or leaves a suppressed
      // error pending ends the loop. The closing bracket is still appended after that.
      for (int32_t i = 0; i < array->m_length && !ValueText_Stopped(acc); ++i) {
        if (i > 0) Text_AppendGrow(acc, ",");
        ScopedRValue element;
        Array_ReadElement(array, i, element.value());
        RValue_AppendText(acc, element.value());
      }
    }
    Text_AppendGrow(acc, " ]");
  }
}

void AppendStruct(TextAccumulator* acc, QZObjectBase* object) {
  QuoteScope quoted;
  if (TooDeep() || RecursionGuard_Contains(object)) {
    AppendQuoted(acc, "Warning: recursive struct found");
  } else if (!ValueText_Stopped(acc)) {
    VisitScope visit(object);
    RValue member;  // a borrowed copy: holds no reference
    // There is no default text for a struct: without a callable toString, or when it returns
    // something other than a string, nothing is appended.
    if (JS_LookupProperty(object, &member, "toString") && JS_IsCallable(&member)) {
      ScopedRValue result;
      JS_CallMethodValue(object, result.value(), &member, 0, nullptr);
      if (result->kind == RVK_STRING && result->str && result->str->text) Text_AppendGrow(acc, result->str->text);
    }
  }
}

void AppendByKind(TextAccumulator* acc, const RValue* v) {
  char text[64];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
      AppendReal(acc, v->real);
      break;
    case RVK_STRING:
      if (!v->str || !v->str->text) break;
      // A string on its own prints bare, while inside a container it is quoted, so an array
      // holding the text a prints as [ "a" ].
      if (s_quoteDepth > 0)
        AppendQuoted(acc, v->str->text);
      else
        Text_AppendGrow(acc, v->str->text);
      break;
    case RVK_ARRAY:
      AppendArray(acc, v->arr);
      break;
    case RVK_PTR:
      if (!v->ptr) {
        Text_AppendGrow(acc, "null");
      } else {
        std::snprintf(text, sizeof text, "%p", v->ptr);
        Text_AppendGrow(acc, text);
      }
      break;
    case RVK_UNDEFINED:
      Text_AppendGrow(acc, "undefined");
      break;
    case RVK_OBJECT:
      if (!v->obj)
        Text_AppendGrow(acc, "null");
      else
        AppendStruct(acc, v->obj);
      break;
    case RVK_INT32:
      std::snprintf(text, sizeof text, "%d", v->i32);
      Text_AppendGrow(acc, text);
      break;
    case RVK_INT64:
      std::snprintf(text, sizeof text, "%" PRId64, v->i64);
      Text_AppendGrow(acc, text);
      break;
    case RVK_BOOL:
      Text_AppendGrow(acc, v->real == 0.0 ? "0" : "1");
      break;
    case RVK_UNSET:
      RuntimeError_Show("STRING argument is unset");
      break;
    default:  // vec3, vec4, vec44, accessor, null, iterator
      break;
  }
}

// Lowers the call depth on every exit, exceptions included.
struct CallDepthScope {
  CallDepthScope() {
    // Only the outermost call empties the list. A nested one must keep it, since it holds the
    // containers still being printed further up.
    if (s_callDepth++ == 0) s_visitedCount = 0;
  }
  ~CallDepthScope() { --s_callDepth; }
};
}  // namespace

void RValue_AppendText(TextAccumulator* acc, const RValue* value) {
  CallDepthScope depth;
  AppendByKind(acc, value);
}

bool ValueText_Stopped(const TextAccumulator* acc) {
  return acc->full || (g_SuppressRuntimeErrors && g_RuntimeErrorPending);
}

// Compares the addresses as integers, because ordering unrelated pointers with < is unspecified,
// and their difference might not fit an int.
int ComparePointers(const void* a, const void* b) {
  auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int RecursionGuard_Push(const void* object) {
  if (s_visitedCount == s_visitedCapacity) {
    // Capacity runs 10, 15, 22, 33 and so on; the block is kept between conversions and reused.
    int capacity = s_visitedCapacity ? s_visitedCapacity * 3 / 2 : 10;
    auto* grown = static_cast<const void**>(
        MemoryManager_Realloc(s_visited, static_cast<size_t>(capacity) * sizeof(void*), __FILE__, __LINE__));
    // The list stays as it was and the container prints unlisted. The later pop gets -1, prints
    // its message and removes nothing; the depth limit still bounds the recursion.
    if (!grown) return -1;
    s_visited = grown;
    s_visitedCapacity = capacity;
  }
  int at = 0;
  while (at < s_visitedCount && ComparePointers(s_visited[at], object) <= 0) ++at;
  // Entries from the insertion point on move up one place, which keeps the ascending order that
  // the binary search in RecursionGuard_Contains relies on.
  std::memmove(&s_visited[at + 1], &s_visited[at], static_cast<size_t>(s_visitedCount - at) * sizeof(void*));
  s_visited[at] = object;
  ++s_visitedCount;
  return at;
}

bool RecursionGuard_Contains(const void* object) {
  int lo = 0, hi = s_visitedCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = ComparePointers(s_visited[mid], object);
    if (c == 0) return true;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return false;
}

// The index holds only once all later pushes are popped. If 0x20 sits at 0 and 0x10 is pushed,
// 0x20 moves to 1; popping 0x10 brings it back to 0, where its own pop expects it.
void RecursionGuard_Pop(int index, const void* object) {
  if (index < 0 || index >= s_visitedCount || s_visited[index] != object) {
    g_DebugConsole->Output("This should not happen\n");
    return;
  }
  std::memmove(&s_visited[index], &s_visited[index + 1], static_cast<size_t>(s_visitedCount - index - 1) * sizeof(void*));
  --s_visitedCount;
}

const char* RValue_KindName(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL: return "number";
    case RVK_STRING: return "string";
    case RVK_ARRAY: return "array";
    case RVK_PTR: return "ptr";
    case RVK_VEC3: return "vec3";
    case RVK_UNDEFINED: return "undefined";
    case RVK_OBJECT:
      // A null object reference is named a struct as well, since the object kind can be read only
      // from a real object.
      return value->obj && value->obj->m_objectKind == OBJECT_KIND_SCRIPTREF ? "method" : "struct";
    case RVK_INT32: return "int32";
    case RVK_VEC4: return "vec4";
    case RVK_VEC44: return "vec44";
    case RVK_INT64: return "int64";
    case RVK_ACCESSOR: return "accessor";
    case RVK_NULL: return "null";
    case RVK_BOOL: return "bool";
    case RVK_ITERATOR: return "iterator";
    default: return "unknown";
  }
}
