// Freeing: at once on the main thread, or on the worker with the record of
// what the main thread finishes later; the per-kind recycle lists.
#include <typeinfo>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC_State.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
bool IsRecycledKind(uint32_t kind) {
  return kind == OBJECT_KIND_STRUCT || kind == OBJECT_KIND_ACCESSOR || kind == OBJECT_KIND_PROPERTY;
}

void PushFront(GCRecycleList& list, QZObjectBase* object) {
  object->m_prev = nullptr;
  object->m_next = list.head;
  if (list.head)
    list.head->m_prev = object;
  else
    list.tail = object;
  list.head = object;
}

// Puts src in front of dst and empties src.
void Splice(GCRecycleList& src, GCRecycleList& dst) {
  if (!src.head) return;
  src.tail->m_next = dst.head;
  if (dst.head)
    dst.head->m_prev = src.tail;
  else
    dst.tail = src.tail;
  dst.head = src.head;
  src = GCRecycleList{};
}

// An explicitly freed object may still sit in the mark queue.
void DropFromMarkQueue(QZObjectBase* object) {
  if (!(object->m_flags & OBJECT_FLAG_QUEUED)) return;
  for (int32_t i = g_GC.queueRead; i < g_GC.queueCount; ++i) {
    if (g_GC.queue[i].object != object) continue;
    g_GC.queue[i] = g_GC.queue[--g_GC.queueCount];
    break;
  }
  object->m_flags &= ~OBJECT_FLAG_QUEUED;
}

void ForgetLookupIds();

void CallHandler(QZObjectBase* object, RValue* handler) {
  GCRootScope keep(object);
  ScopedRValue result;
  // The handler's code may add the names: lookups during it and after it
  // find their ids afresh.
  ForgetLookupIds();
  JS_CallMethodValue(object, result.value(), handler, 0, nullptr);
  ForgetLookupIds();
}

// While the dispose pass and the sweep run, the ids of "dispose" and
// "@@Dispose@@", found by the first object that has members and kept until
// a handler runs (its code may add names) or the pass ends: a sweep of
// 10,000 structs otherwise hashes each name 10,000 times. Outside them the
// lookups go by name.
constexpr int kIdUnresolved = -2;
bool s_inSweep = false;
int s_disposeId = kIdUnresolved;
int s_disposeMethodId = kIdUnresolved;

void ForgetLookupIds() { s_disposeId = s_disposeMethodId = kIdUnresolved; }

GetOwnPropertyHook OwnPropertyHook(const QZObjectBase* object) {
  for (const QZObjectBase* o = object; o; o = o->m_prototype)
    if (o->m_getOwnProperty) return o->m_getOwnProperty;
  return JS_DefaultGetOwnProperty;
}

// JS_LookupProperty(object, out, "dispose"), the default own-property read
// done with the sweep's id.
bool LookupDispose(QZObjectBase* object, RValue* out) {
  if (!s_inSweep) return JS_LookupProperty(object, out, "dispose");
  for (QZObjectBase* o = object; o; o = o->m_prototype) {
    GetOwnPropertyHook hook = OwnPropertyHook(o);
    if (hook != JS_DefaultGetOwnProperty) {
      hook(o, out, "dispose");
    } else {
      *out = RValue_MakeUnset();
      if (o->m_variableMap) {
        if (s_disposeId == kIdUnresolved) s_disposeId = Code_Variable_GetId(o, "dispose");
        if (auto* e = o->m_variableMap->Find(s_disposeId)) *out = *e->value;
      }
    }
    if (RValue_Kind(out) != RVK_UNSET) return true;
  }
  *out = RValue_MakeUnset();
  return false;
}

// QZObjectBase::GetDisposeMethod with the pass's id: the "@@Dispose@@"
// member while the game runs.
void DisposeMethod(QZObjectBase* object, RValue* result) {
  *result = RValue_MakeUnset();
  if (!g_GameRunning || !object->m_variableMap) return;
  if (s_disposeMethodId == kIdUnresolved) s_disposeMethodId = Code_Variable_FindId("@@Dispose@@");
  if (s_disposeMethodId == VARIABLE_ID_NONE) return;
  auto* e = object->m_variableMap->Find(s_disposeMethodId);
  if (e && RValue_Kind(e->value) != RVK_UNSET) RValue_CopyConstruct(result, e->value);
}

// QZObjectBase::GetDisposeValue with the pass's ids, for the base class
// itself; other classes may answer GetDisposeMethod their own way.
void DisposeValue(QZObjectBase* object, RValue* result) {
  if (!s_inSweep || typeid(*object) != typeid(QZObjectBase)) {
    QZObjectBase::GetDisposeValue(result, object);
    return;
  }
  if (!g_ScriptObjectMode) {
    DisposeMethod(object, result);
    return;
  }
  *result = RValue_MakeUnset();
  if (object->m_objectKind != OBJECT_KIND_STRUCT || object->m_slots || (object->m_flags & OBJECT_FLAG_DISPOSED)) return;
  RValue found = RValue_MakeUnset();
  if (LookupDispose(object, &found) && RValue_Kind(&found) == RVK_OBJECT && JS_IsCallable(&found)) *result = found;
}

// The "dispose" member of a plain struct, called when callable.
bool CallStructDispose(QZObjectBase* object) {
  if (object->m_objectKind != OBJECT_KIND_STRUCT || object->m_slots || (object->m_flags & OBJECT_FLAG_DISPOSED))
    return false;
  RValue handler = RValue_MakeUnset();
  if (!LookupDispose(object, &handler) || RValue_Kind(&handler) != RVK_OBJECT || !JS_IsCallable(&handler))
    return false;
  CallHandler(object, &handler);
  object->m_flags |= OBJECT_FLAG_DISPOSED;
  return true;
}

template <typename T>
void Append(T*& items, int32_t& count, int32_t& capacity, T item) {
  if (count == capacity) {
    capacity = capacity ? capacity * 2 : 1;
    items = static_cast<T*>(QZ_REALLOC(items, sizeof(T) * size_t(capacity)));
  }
  items[count++] = item;
}
}  // namespace

void GC_BeginSweepLookups() {
  s_inSweep = true;
  ForgetLookupIds();
}

void GC_EndSweepLookups() { s_inSweep = false; }

bool GC_CallDisposeHandler(QZObjectBase* object) {
  RValue handler = RValue_MakeUnset();
  DisposeValue(object, &handler);
  if (RValue_Kind(&handler) == RVK_UNSET) return false;
  CallHandler(object, &handler);
  RValue_Release(&handler);
  object->m_flags |= OBJECT_FLAG_DISPOSED;
  return true;
}

bool GC_FreeObjectNow(QZObjectBase* object, bool keepMap) {
  bool registered = object->m_tableIndex >= 0;
  // A handler may store its object somewhere reachable: the object is then
  // only disposed, and a later collection frees it if it is still garbage.
  if (registered && CallStructDispose(object)) return false;
  if (registered) GC_RemoveFromGenerations(object);
  DropFromMarkQueue(object);
  GCObjectTable_Remove(object);
  if (object->m_objectKind == OBJECT_KIND_SCRIPTREF) {
    object->PreFree();
    delete object;
    return true;
  }
  object->m_className = nullptr;
  object->m_prototype = nullptr;
  object->m_flags = OBJECT_FLAG_EXTENSIBLE;
  if (IsRecycledKind(object->m_objectKind)) {
    object->Free(keepMap);
    PushFront(g_GC.recycle[object->m_objectKind], object);
  } else {
    object->Free(keepMap);  // the kind's own override deletes it
  }
  return true;
}

void GC_FreeObjectDeferred(QZObjectBase* object, bool keepMap, GCDeferralRecord* record) {
  uint32_t kind = object->m_objectKind;  // read first: the other kinds delete themselves
  object->FreeDeferred(keepMap, record);
  if (IsRecycledKind(kind) || kind == OBJECT_KIND_SCRIPTREF) PushFront(g_GC.pendingRecycle[kind], object);
}

QZObjectBase* GC_TakeRecycled(uint32_t kind) {
  if (kind >= OBJECT_KIND_COUNT) return nullptr;
  GCRecycleList& list = g_GC.recycle[kind];
  QZObjectBase* object = list.head;
  if (!object) return nullptr;
  list.head = object->m_next;
  if (list.head)
    list.head->m_prev = nullptr;
  else
    list.tail = nullptr;
  object->m_next = object->m_prev = nullptr;
  return object;
}

void GC_DeferralRecord_Push(GCDeferralRecord* record, RValue* cell, bool recycle) {
  int32_t valueCapacity = record->valueCapacity;
  Append(record->values, record->valueCount, record->valueCapacity, cell);
  int32_t count = record->valueCount - 1;
  if (record->valueCapacity != valueCapacity)
    record->recycle = static_cast<uint8_t*>(QZ_REALLOC(record->recycle, size_t(record->valueCapacity)));
  record->recycle[count] = recycle ? 1 : 0;
}

void GC_DeferralRecord_AddArray(GCDeferralRecord* record, RefDynamicArrayOfRValue* array) {
  Append(record->arrays, record->arrayCount, record->arrayCapacity, array);
}

void GC_DeferralRecord_AddSlots(GCDeferralRecord* record, RValue* slots, uint32_t count) {
  int32_t capacity = record->slotArrayCapacity;
  Append(record->slotArrays, record->slotArrayCount, record->slotArrayCapacity, slots);
  if (record->slotArrayCapacity != capacity)
    record->slotCounts =
        static_cast<uint32_t*>(QZ_REALLOC(record->slotCounts, sizeof(uint32_t) * size_t(record->slotArrayCapacity)));
  record->slotCounts[record->slotArrayCount - 1] = count;
}

namespace {
void ReleaseHandedValue(RValue* cell) {
  switch (RValue_Kind(cell)) {
    case RVK_STRING:
      if (cell->str) RefCountedString_Release(cell->str);
      break;
    case RVK_ARRAY:
      if (cell->arr) Array_DecRef(cell->arr);
      break;
    default:
      g_DebugConsole->Output("Invalid rval found in decref list\n");
      break;
  }
  *cell = RValue_MakeUnset();
}
}  // namespace

void GC_FlushDeferredFrees() {
  for (uint32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) Splice(g_GC.pendingRecycle[kind], g_GC.recycle[kind]);
  GCDeferralRecord& r = g_GCWorker.record;
  for (int32_t i = r.valueCount - 1; i >= 0; --i) {
    ReleaseHandedValue(r.values[i]);
    if (r.recycle[i]) RValueCell_Recycle(r.values[i], nullptr);
  }
  for (int32_t i = r.slotArrayCount - 1; i >= 0; --i) {
    for (uint32_t s = 0; s < r.slotCounts[i]; ++s) RValue_ReleaseHeld(&r.slotArrays[i][s]);
    QZ_FREE(r.slotArrays[i]);
  }
  for (int32_t i = r.arrayCount - 1; i >= 0; --i) {
    if (r.arrays[i])
      delete r.arrays[i];
    else
      g_DebugConsole->Output("NULL array found in free list\n");
  }
  RValueCell_SpliceDeferred(&r.cells);
  r.cells = RValueCellDeferral{};
  r.valueCount = r.arrayCount = r.slotArrayCount = 0;
  g_GCWorker.freeList.count = 0;
  g_GCWorker.postedLength = 0;
}

void GC_RunPendingDispose() {
  GCObjectList& queue = g_GC.pendingDispose;
  for (int32_t i = 0; i < queue.count; ++i) {
    QZObjectBase* object = queue.items[i];
    RValue handler = RValue_MakeUnset();
    if (JS_LookupProperty(object, &handler, "dispose") && RValue_Kind(&handler) == RVK_OBJECT)
      CallHandler(object, &handler);
    object->m_flags |= OBJECT_FLAG_DISPOSED;
  }
  queue.count = 0;
}

void GC_DeleteRecycledObjects() {
  for (uint32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
    while (QZObjectBase* object = GC_TakeRecycled(kind)) delete object;
  }
}

void GC_RemoveFromGenerations(QZObjectBase* object) {
  for (int g = 0; g <= object->m_generation && g < GC_GENERATION_COUNT; ++g) GC_GetGeneration(g)->Forget(object);
}
