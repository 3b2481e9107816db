#include "Files/Code/RValue.h"

#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"

// Constant-initialised, so it is valid before any static constructor runs.
const RValue g_UndefinedValue = {{0.0}, 0, RVK_UNDEFINED};

void RValue_Free(RValue* v) {
  switch (RValue_Kind(v)) {
    case RVK_STRING:
      if (v->str) RefCountedString_Release(v->str);
      v->str = nullptr;
      break;
    case RVK_ARRAY:
      if (v->arr) {
        Array_DecRef(v->arr);
        Array_StampOwner(v->arr);
      }
      break;
    case RVK_PTR:
      if ((v->flags & RVF_OWNED) && v->ptr) delete static_cast<IRValueOwned*>(v->ptr);
      break;
    default:
      break;
  }
}

void RValue_PostCopy(RValue* dst, const RValue* src) {
  switch (RValue_Kind(src)) {
    case RVK_STRING:
      dst->str = src->str;
      if (dst->str) RefCountedString_AddRef(dst->str);
      break;
    case RVK_OBJECT:
      dst->obj = src->obj;
      if (dst->obj) GC_WriteBarrier(GC_TopRoot(), dst->obj);
      break;
    case RVK_ARRAY:
      dst->arr = src->arr;
      if (dst->arr) {
        Array_IncRef(dst->arr);
        Array_StampOwner(dst->arr);
        GC_WriteBarrier(GC_TopRoot(), dst->arr);
      }
      break;
    default:
      break;
  }
}

RValue* RValue_AssignCounted(RValue* dst, const RValue* src) {
  if (dst == src) return dst;
  // Read the source first, and take its reference before releasing dst: the
  // source may lie inside what the release frees, or be a borrowed copy of
  // the very value being overwritten.
  RValue saved;
  std::memcpy(&saved, src, sizeof saved);
  if (RValue_IsRefKind(saved.kind)) RValue_PostCopy(&saved, src);
  RValue_Release(dst);
  std::memcpy(dst, &saved, sizeof saved);
  return dst;
}

void RValue_CopyOver(RValue* dst, const RValue* src) { RValue_Assign(dst, src); }

RValue* RValue_CopyConstruct(RValue* dst, const RValue* src) {
  std::memset(dst, 0, sizeof *dst);
  dst->kind = src->kind;
  dst->flags = src->flags;
  if (RValue_IsRefKind(src->kind))
    RValue_PostCopy(dst, src);
  else
    dst->bits = src->bits;
  return dst;
}
