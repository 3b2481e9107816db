// The object base's side of the collector: marking, freeing (at once or on
// the worker), weak-reference clearing and the dispose handler.
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Deferral.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_RegExp.h"
#include "Files/Object/CWeakRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kKeptMapBuckets = 8;

// A RegExp's compiled pattern belongs to the regular-expression library.
void FreeRegex(QZObjectBase* object) {
  if (object->m_regexProgram) JS_RegExpFree(object);
}

void ReleaseSlots(RValue* slots, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) RValue_ReleaseHeld(&slots[i]);
  QZ_FREE(slots);
}

bool HandedToMainThread(const RValue* cell) {
  uint32_t kind = RValue_Kind(cell);
  return kind == RVK_STRING || kind == RVK_ARRAY;
}

void EmptyMap(CVariableMap* map, GCDeferralRecord* record) {
  int32_t it = 0;
  while (auto* e = map->NextEntry(&it, nullptr)) {
    RValue* cell = e->value;
    if (record && HandedToMainThread(cell)) {
      GC_DeferralRecord_Push(record, cell, true);
    } else {
      RValue_ReleaseHeld(cell);
      *cell = g_UndefinedValue;
      RValueCell_Recycle(cell, record ? &record->cells : nullptr);
    }
  }
  map->Clear();
}

// GC_MarkRValue with the kind tested here: most members are numbers or
// texts, and they cost no call.
void MarkIfReference(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  if ((kind == RVK_ARRAY || kind == RVK_OBJECT || kind == RVK_ACCESSOR) && v->ptr)
    GC_AddToMarkQueue(static_cast<QZObjectBase*>(v->ptr), false);
}

}  // namespace

QZObjectBase::~QZObjectBase() {
  if (m_variableMap) {
    EmptyMap(m_variableMap, nullptr);
    delete m_variableMap;
  }
  if (m_slots) ReleaseSlots(m_slots, m_slotCapacity);
  QZ_FREE(m_weakRefs);
  FreeRegex(this);
}

void QZObjectBase::FreeContents(QZObjectBase* object, bool keepMap, GCDeferralRecord* record) {
  if (object->m_slots) {
    if (record)
      GC_DeferralRecord_AddSlots(record, object->m_slots, object->m_slotCapacity);
    else
      ReleaseSlots(object->m_slots, object->m_slotCapacity);
    object->m_slots = nullptr;
    object->m_slotCapacity = 0;
    object->m_slotCount = 0;
  }
  if (CVariableMap* map = object->m_variableMap) {
    EmptyMap(map, record);
    if (!keepMap || map->Size() > kKeptMapBuckets) {
      delete map;
      object->m_variableMap = nullptr;
    }
  }
  FreeRegex(object);
  object->m_prototype = nullptr;
}

bool QZObjectBase::Mark(uint32_t* bitmap, int bits) {
  if (!GC_MarkBegin(this, bitmap, bits)) return false;
  GC_AddToMarkQueue(m_prototype, false);
  if (const CVariableMap* map = m_variableMap) {
    for (const CVariableMap::Entry *e = map->Entries(), *end = e + map->Size(); e != end; ++e)
      if (e->IsFilled()) MarkIfReference(e->value);
  }
  if (m_slots)
    for (uint32_t i = 0; i < m_slotCapacity; ++i) MarkIfReference(&m_slots[i]);
  for (uint32_t i = 0; i < m_weakRefCount; ++i) GC_AddToMarkQueue(m_weakRefs[i], false);
  return true;
}

bool QZObjectBase::MarkThisOnly(uint32_t* bitmap, int bits) { return GC_MarkStampOnly(this, bitmap, bits); }

void QZObjectBase::MarkChildren(uint32_t* bitmap, int bits) {
  auto markValue = [&](const RValue* v) {
    uint32_t kind = RValue_Kind(v);
    if ((kind == RVK_OBJECT || kind == RVK_ACCESSOR) && v->obj) v->obj->MarkThisOnly(bitmap, bits);
  };
  if (m_prototype) m_prototype->MarkThisOnly(bitmap, bits);
  if (m_variableMap) {
    int32_t it = 0;
    while (auto* e = m_variableMap->NextEntry(&it, nullptr)) markValue(e->value);
  }
  if (m_slots)
    for (uint32_t i = 0; i < m_slotCapacity; ++i) markValue(&m_slots[i]);
}

void QZObjectBase::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
}

void QZObjectBase::FreeDeferred(bool keepMap, GCDeferralRecord* record) { FreeContents(this, keepMap, record); }

void QZObjectBase::PreFree() {
  for (uint32_t i = 0; i < m_weakRefCount; ++i) static_cast<CWeakRef*>(m_weakRefs[i])->m_target = nullptr;
  QZ_FREE(m_weakRefs);
  m_weakRefs = nullptr;
  m_weakRefCount = 0;
}

void QZObjectBase::GetDisposeMethod(RValue* result) {
  *result = RValue_MakeUnset();
  if (!g_GameRunning) return;
  if (RValue* member = Struct_FindMember(this, "@@Dispose@@")) RValue_CopyConstruct(result, member);
}

void QZObjectBase::GetDisposeValue(RValue* result, QZObjectBase* object) {
  if (!g_ScriptObjectMode) {
    object->GetDisposeMethod(result);
    return;
  }
  *result = RValue_MakeUnset();
  if (object->m_objectKind != OBJECT_KIND_STRUCT || object->m_slots || (object->m_flags & OBJECT_FLAG_DISPOSED)) return;
  RValue found = RValue_MakeUnset();
  // Only object values can be callable; asking about other kinds would
  // raise a run-time error in the middle of a collection.
  if (JS_LookupProperty(object, &found, "dispose") && RValue_Kind(&found) == RVK_OBJECT && JS_IsCallable(&found))
    *result = found;  // an object value: nothing to count
}
