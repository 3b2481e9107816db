// The script value: 16 bytes holding any value a script can hold.
//
// Layout: an 8-byte payload, a 32-bit flags word (property attributes) and a
// 32-bit kind word. The kind is the low 24 bits of the kind word; the upper 8
// bits only ever carry the data structures' nested-list and nested-map marks,
// and every copy carries the whole word.
//
// Strings, arrays and objects are references: copying shares them, and
// overwriting or releasing a value releases what it held.
#pragma once

#include <cstdint>

struct RefCountedString;
class RefDynamicArrayOfRValue;
class QZObjectBase;

enum RValueKind : uint32_t {
  RVK_REAL = 0,
  RVK_STRING = 1,
  RVK_ARRAY = 2,
  RVK_PTR = 3,
  RVK_VEC3 = 4,
  RVK_UNDEFINED = 5,
  RVK_OBJECT = 6,
  RVK_INT32 = 7,
  RVK_VEC4 = 8,
  RVK_VEC44 = 9,
  RVK_INT64 = 10,
  RVK_ACCESSOR = 11,
  RVK_NULL = 12,
  RVK_BOOL = 13,
  RVK_ITERATOR = 14,
  RVK_UNSET = 0x00ffffff,
};

inline constexpr uint32_t RVK_KIND_MASK = 0x00ffffff;
inline constexpr uint32_t RVK_MARK_LIST = 0x40000000;
inline constexpr uint32_t RVK_MARK_MAP = 0x80000000;

// Bit (kind & 31) set for the reference kinds: string, array, object.
inline constexpr uint32_t RValueKindMask_Ref = 0x46;

enum RValueFlags : uint32_t {
  RVF_ENUMERABLE = 1,
  RVF_CONFIGURABLE = 2,
  RVF_WRITABLE = 4,
  RVF_OWNED = 8,  // on a pointer value: the value owns the pointee
  RVF_REFERENCE = 16,  // on a pointer value: it points at a script value (an element reference)
};
// An ordinary data member of a struct.
inline constexpr uint32_t RVF_PLAIN_MEMBER = RVF_ENUMERABLE | RVF_CONFIGURABLE | RVF_WRITABLE;

// What an owned pointer value points at: deleted through this destructor
// when the value is released.
class IRValueOwned {
 public:
  virtual ~IRValueOwned() = default;
};

struct RValue {
  union {
    double real;
    int32_t i32;  // low 4 bytes; the high 4 are not part of an int32 value
    int64_t i64;
    void* ptr;
    RefCountedString* str;
    RefDynamicArrayOfRValue* arr;
    QZObjectBase* obj;
    uint64_t bits;
  };
  uint32_t flags;
  uint32_t kind;
};
static_assert(sizeof(RValue) == 16, "the script value is 16 bytes");

// The one constant undefined value; missing arguments point here.
extern const RValue g_UndefinedValue;

inline uint32_t RValue_Kind(const RValue* v) { return v->kind & RVK_KIND_MASK; }
inline bool RValue_IsString(const RValue* v) { return RValue_Kind(v) == RVK_STRING; }
inline bool RValue_IsIntegerKind(uint32_t kind) { return kind == RVK_INT32 || kind == RVK_INT64; }
inline bool RValue_IsNumberKind(uint32_t kind) { return kind == RVK_REAL || RValue_IsIntegerKind(kind); }
inline bool RValue_IsRefKind(uint32_t kindWord) { return (RValueKindMask_Ref >> (kindWord & 31)) & 1; }
inline bool RValue_IsRef(const RValue* v) { return RValue_IsRefKind(v->kind); }

// Releases the payload; kind and flags are left for the caller to overwrite.
void RValue_Free(RValue* v);
// Completes a copy of a reference payload: shares it and takes dst's reference.
void RValue_PostCopy(RValue* dst, const RValue* src);
inline void RValue_CopyComplex(RValue* dst, const RValue* src) { RValue_PostCopy(dst, src); }
// dst := src, releasing what dst held. Two plain values (numbers, bools,
// undefined) are a copy of the 16 bytes, kept inline for the builtins'
// results and the data structures' cells.
RValue* RValue_AssignCounted(RValue* dst, const RValue* src);
inline RValue* RValue_Assign(RValue* dst, const RValue* src) {
  if (RValue_IsRefKind(src->kind) || RValue_IsRefKind(dst->kind)) return RValue_AssignCounted(dst, src);
  *dst = *src;
  return dst;
}
inline RValue* RValue_AssignFrom(RValue* dst, const RValue* src) { return RValue_Assign(dst, src); }
void RValue_CopyOver(RValue* dst, const RValue* src);
// Copies into storage that holds no value yet.
RValue* RValue_CopyConstruct(RValue* dst, const RValue* src);

// Release only when needed: numbers never leave the caller.
inline void RValue_Release(RValue* v) {
  if (RValue_IsRef(v)) RValue_Free(v);
}

// Releases a value that its container owns outright (an object's cells and
// slots as the object is freed): as RValue_Release, and an owned pointer's
// pointee is deleted. Copies of an owned pointer never delete it.
inline void RValue_ReleaseHeld(RValue* v) {
  if (RValue_IsRef(v) || (RValue_Kind(v) == RVK_PTR && (v->flags & RVF_OWNED))) RValue_Free(v);
}

// Overwrite helpers: release the old content, then write.
inline void RValue_SetUndefined(RValue* v) {
  RValue_Release(v);
  v->bits = 0;
  v->flags = 0;
  v->kind = RVK_UNDEFINED;
}
inline void RValue_SetReal(RValue* v, double d) {
  RValue_Release(v);
  v->real = d;
  v->flags = 0;
  v->kind = RVK_REAL;
}
inline void RValue_SetBool(RValue* v, bool b) {
  RValue_Release(v);
  v->real = b ? 1.0 : 0.0;
  v->flags = 0;
  v->kind = RVK_BOOL;
}
inline void RValue_SetInt32(RValue* v, int32_t i) {
  RValue_Release(v);
  v->bits = 0;
  v->i32 = i;
  v->flags = 0;
  v->kind = RVK_INT32;
}
inline void RValue_SetInt64(RValue* v, int64_t i) {
  RValue_Release(v);
  v->i64 = i;
  v->flags = 0;
  v->kind = RVK_INT64;
}
inline void RValue_SetObject(RValue* v, QZObjectBase* object) {
  RValue_Release(v);
  v->obj = object;
  v->flags = 0;
  v->kind = RVK_OBJECT;
}
inline void RValue_SetPointer(RValue* v, void* p, bool owned) {
  RValue_Release(v);
  v->ptr = p;
  v->flags = owned ? static_cast<uint32_t>(RVF_OWNED) : 0u;
  v->kind = RVK_PTR;
}

inline RValue RValue_MakeUnset() {
  RValue v;
  v.bits = 0;
  v.flags = 0;
  v.kind = RVK_UNSET;
  return v;
}
inline RValue RValue_MakeInt32(int32_t i) {
  RValue v;
  v.bits = 0;
  v.i32 = i;
  v.flags = 0;
  v.kind = RVK_INT32;
  return v;
}
inline RValue RValue_MakeInt64(int64_t i) {
  RValue v;
  v.i64 = i;
  v.flags = 0;
  v.kind = RVK_INT64;
  return v;
}
inline RValue RValue_MakeReal(double d) {
  RValue v;
  v.real = d;
  v.flags = 0;
  v.kind = RVK_REAL;
  return v;
}

// A value owned by one scope: starts unset, released on every exit.
class ScopedRValue {
 public:
  ScopedRValue() : m_value(RValue_MakeUnset()) {}
  ~ScopedRValue() { RValue_Release(&m_value); }
  ScopedRValue(const ScopedRValue&) = delete;
  ScopedRValue& operator=(const ScopedRValue&) = delete;
  RValue* value() { return &m_value; }
  RValue* operator->() { return &m_value; }

 private:
  RValue m_value;
};
