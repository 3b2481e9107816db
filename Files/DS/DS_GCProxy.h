// The collector's view of a data structure: a rooted script object (object
// kind 7) that marks every value its structure holds, so arrays, structs and
// accessors stored in a structure stay alive exactly while it holds them.
// A structure makes its proxy with the first such value it stores; clearing
// or destroying the structure detaches the proxy (kind -1, unrooted), and
// the collector frees it later. The proxy never owns its structure.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

class DS_GCProxy : public QZObjectBase {
 public:
  // Registers with the collector and adds itself to the root container.
  DS_GCProxy(int32_t kind, void* structure);
  // Base marking; when newly marked, every value of the attached structure.
  bool Mark(uint32_t* bitmap, int bits) override;
  // An attached proxy freed anyway (the collector's shutdown) makes its
  // structure forget it first.
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  int32_t m_kind;      // DSKind, or -1 once detached
  void* m_structure;   // null once detached
};

// The kinds that reference collected objects and need a proxy.
inline bool DS_NeedsProxy(const RValue* value) {
  uint32_t kind = RValue_Kind(value);
  return kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR;
}

// Makes *proxy when it is null.
void DSProxy_Ensure(DS_GCProxy** proxy, int32_t kind, void* structure);
// Makes *proxy when the value needs one.
inline void DSProxy_EnsureFor(DS_GCProxy** proxy, int32_t kind, void* structure, const RValue* value) {
  if (!*proxy && DS_NeedsProxy(value)) DSProxy_Ensure(proxy, kind, structure);
}
// Detaches *proxy (if any) and forgets it.
void DSProxy_Detach(DS_GCProxy** proxy);

// Stores a copy of value into cell (releasing what the cell held), with
// the proxy as the holder the write barrier sees. A value that no barrier
// sees (no array or struct) is a plain assignment, kept inline.
void DS_StoreReachingValue(RValue* cell, const RValue* value, DS_GCProxy* proxy);
inline bool DS_ReachesTheBarrier(const RValue* value) {
  uint32_t kind = RValue_Kind(value);
  return kind == RVK_OBJECT || kind == RVK_ARRAY;
}
inline void DS_StoreValue(RValue* cell, const RValue* value, DS_GCProxy* proxy) {
  if (DS_ReachesTheBarrier(value))
    DS_StoreReachingValue(cell, value, proxy);
  else
    RValue_Assign(cell, value);
}
// The same into storage that holds no value yet.
void DS_ConstructReachingValue(RValue* cell, const RValue* value, DS_GCProxy* proxy);
inline void DS_ConstructValue(RValue* cell, const RValue* value, DS_GCProxy* proxy) {
  if (DS_ReachesTheBarrier(value))
    DS_ConstructReachingValue(cell, value, proxy);
  else
    RValue_CopyConstruct(cell, value);
}

// A copy handed back to a script: the top byte of the kind word cleared.
inline void DS_CopyOut(RValue* out, const RValue* stored) {
  RValue_Assign(out, stored);
  out->kind &= RVK_KIND_MASK;
}
