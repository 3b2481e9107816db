#include "Files/DS/DS_GCProxy.h"

#include "Files/GC/GC.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Stack.h"

namespace {
// The proxy field of the structure a proxy serves.
DS_GCProxy** ProxyFieldOf(int32_t kind, void* structure) {
  switch (kind) {
    case DS_KIND_MAP: return &static_cast<CDS_Map*>(structure)->m_proxy;
    case DS_KIND_LIST: return &static_cast<CDS_List*>(structure)->m_proxy;
    case DS_KIND_STACK: return &static_cast<CDS_Stack*>(structure)->m_proxy;
    case DS_KIND_QUEUE: return &static_cast<CDS_Queue*>(structure)->m_proxy;
    case DS_KIND_GRID: return &static_cast<CDS_Grid*>(structure)->m_proxy;
    case DS_KIND_PRIORITY: return &static_cast<CDS_Priority*>(structure)->m_proxy;
    default: return nullptr;
  }
}

void MarkStructure(int32_t kind, const void* structure) {
  switch (kind) {
    case DS_KIND_MAP: static_cast<const CDS_Map*>(structure)->MarkValues(); break;
    case DS_KIND_LIST: static_cast<const CDS_List*>(structure)->MarkValues(); break;
    case DS_KIND_STACK: static_cast<const CDS_Stack*>(structure)->MarkValues(); break;
    case DS_KIND_QUEUE: static_cast<const CDS_Queue*>(structure)->MarkValues(); break;
    case DS_KIND_GRID: static_cast<const CDS_Grid*>(structure)->MarkValues(); break;
    case DS_KIND_PRIORITY: static_cast<const CDS_Priority*>(structure)->MarkValues(); break;
    default: break;
  }
}

// A proxy that goes while still attached leaves its structure without one.
void ForgetIfAttached(DS_GCProxy* proxy) {
  if (proxy->m_kind == DS_KIND_DETACHED || !proxy->m_structure) return;
  DS_GCProxy** field = ProxyFieldOf(proxy->m_kind, proxy->m_structure);
  if (field && *field == proxy) *field = nullptr;
  proxy->m_kind = DS_KIND_DETACHED;
  proxy->m_structure = nullptr;
}
}  // namespace

DS_GCProxy::DS_GCProxy(int32_t kind, void* structure)
    : QZObjectBase(0, RVK_UNSET), m_kind(kind), m_structure(structure) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_CONTAINER;
  m_className = "DS_GCProxy";
  GC_AddRoot(this);
}

bool DS_GCProxy::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  if (m_kind != DS_KIND_DETACHED && m_structure) MarkStructure(m_kind, m_structure);
  return true;
}

void DS_GCProxy::Free(bool keepMap) {
  ForgetIfAttached(this);
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void DS_GCProxy::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  ForgetIfAttached(this);
  FreeContents(this, keepMap, record);
  delete this;
}

void DSProxy_Ensure(DS_GCProxy** proxy, int32_t kind, void* structure) {
  if (!*proxy) *proxy = new DS_GCProxy(kind, structure);
}

void DSProxy_Detach(DS_GCProxy** proxy) {
  DS_GCProxy* p = *proxy;
  if (!p) return;
  p->m_kind = DS_KIND_DETACHED;
  p->m_structure = nullptr;
  GC_RemoveRoot(p);
  *proxy = nullptr;
}

// Only copies of collected objects tell the write barrier their holder.
// Other values never touch the collector's root stack, which is the main
// thread's: threads that build event maps store texts and numbers only
// (DS_StoreValue in the header keeps them off these two).

void DS_StoreReachingValue(RValue* cell, const RValue* value, DS_GCProxy* proxy) {
  GCRootScope holder(proxy);
  RValue_Assign(cell, value);
}

void DS_ConstructReachingValue(RValue* cell, const RValue* value, DS_GCProxy* proxy) {
  GCRootScope holder(proxy);
  RValue_CopyConstruct(cell, value);
}
