// The object base: construction, allocation, slot lookups and member setters.
#include "Files/Object/QZObjectBase.h"

#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Platform/MemoryManager/MemoryManager.h"

QZObjectBase* g_GlobalObject = nullptr;

namespace {
constexpr int32_t kMapBuckets = 8;

void SetSlotKinds(RValue* slots, uint32_t count, uint32_t kind) {
  if (kind == RVK_UNDEFINED) return;
  for (uint32_t i = 0; i < count; ++i) slots[i].kind = kind;
}
}  // namespace

QZObjectBase::QZObjectBase(uint32_t slotCount, uint32_t defaultSlotKind)
    : m_slotCount(slotCount),
      m_slotCapacity(slotCount),
      m_creationStamp(GC_GetMarkStamp()),
      m_defaultSlotKind(defaultSlotKind) {}

QZObjectBase* QZObjectBase::Alloc(uint32_t slotCount, uint32_t defaultSlotKind, uint32_t objectKind, bool makeSlots) {
  QZObjectBase* object = GC_TakeRecycled(objectKind);
  if (object) {
    if (object->m_slotCapacity < slotCount) {
      object->m_slotCapacity = slotCount;
      if (makeSlots && object->m_slots)
        object->m_slots = static_cast<RValue*>(QZ_REALLOC(object->m_slots, sizeof(RValue) * slotCount));
    }
    object->m_slotCount = slotCount;
    object->m_defaultSlotKind = defaultSlotKind;
    object->m_objectKind = objectKind;
    object->m_next = object->m_prev = nullptr;
    object->m_prototype = nullptr;
    // A previous life's hooks (an Array's, an Arguments object's) would
    // read this object as that kind.
    object->m_getOwnProperty = nullptr;
    object->m_deleteProperty = nullptr;
    object->m_defineOwnProperty = nullptr;
    if (object->m_slots) SetSlotKinds(object->m_slots, slotCount, defaultSlotKind);
  } else {
    object = new QZObjectBase(slotCount, defaultSlotKind);
    object->m_objectKind = objectKind;
  }
  if (makeSlots && !object->m_slots && slotCount > 0) {
    object->m_slots = static_cast<RValue*>(QZ_ALLOC(sizeof(RValue) * slotCount));
    object->m_slotCapacity = slotCount;
    SetSlotKinds(object->m_slots, slotCount, defaultSlotKind);
  }
  GCObjectTable_Add(object);
  object->m_flags = OBJECT_FLAG_EXTENSIBLE;
  return object;
}

CVariableMap* QZObjectBase::Map() {
  if (!m_variableMap) {
    m_variableMap = new CVariableMap(kMapBuckets);
    m_reserved = nullptr;
  }
  return m_variableMap;
}

RValue* QZObjectBase::NewCell(int id) {
  auto* cell = static_cast<RValue*>(RValueCell_Alloc());
  cell->bits = 0;
  cell->flags = 0;
  cell->kind = m_defaultSlotKind;
  Map()->Insert(id, cell);
  return cell;
}

RValue* QZObjectBase::GetSlot(int id) { return m_slots ? &m_slots[id] : FindOrAllocSlot(id); }

RValue* QZObjectBase::SlotAt(int id) { return m_slots ? &m_slots[id] : FindSlot(id); }

RValue* QZObjectBase::FindSlot(int id) {
  auto* e = Map()->Find(id);
  return e ? e->value : nullptr;
}

RValue* QZObjectBase::FindOrAllocSlot(int id) {
  auto* e = Map()->Find(id);
  return e ? e->value : NewCell(id);
}

namespace {
// The prototype's own cell for id, looked for one level up only.
RValue* PrototypeCell(QZObjectBase* prototype, int id) {
  if (!prototype || !prototype->m_variableMap) return nullptr;
  auto* e = prototype->m_variableMap->Find(id);
  return e ? e->value : nullptr;
}
}  // namespace

RValue* QZObjectBase::GetSlotRef(int id) {
  if (auto* e = Map()->Find(id)) return e->value;
  if (RValue* inherited = PrototypeCell(m_prototype, id)) return inherited;
  return NewCell(id);
}

RValue* QZObjectBase::GetOwnSlotRef(int id) {
  if (auto* e = Map()->Find(id)) return e->value;
  RValue* inherited = PrototypeCell(m_prototype, id);
  RValue* cell = NewCell(id);
  if (inherited) {
    GCRootScope holder(this);
    RValue_CopyConstruct(cell, inherited);
  }
  return cell;
}

// By name, an id past the end of a flat slot array lives in the map: the
// names of the global-variable table are the only ones below the slot count.
RValue* QZObjectBase::FindOrAllocSlotByName(const char* name) {
  int id = Code_Variable_GetId(this, name);
  if (m_slots && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slots[id];
  return FindOrAllocSlot(id);
}

RValue* QZObjectBase::FindSlotByName(const char* name) {
  int id = Code_Variable_FindId(name);
  if (id == VARIABLE_ID_NONE) return nullptr;
  if (m_slots && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slots[id];
  return FindOrAllocSlot(id);
}

bool QZObjectBase::HasMember(const char* name) {
  if (!m_variableMap) return false;
  int id = Code_Variable_FindId(name);
  if (id == VARIABLE_ID_NONE) return false;
  auto* e = m_variableMap->Find(id);
  return e && RValue_Kind(e->value) != RVK_UNSET;
}

RValue* QZObjectBase::SetterCell(const char* name) {
  if (!IsExtensible()) return nullptr;
  RValue* cell = FindOrAllocSlotByName(name);
  RValue_Release(cell);
  return cell;
}

void QZObjectBase::AddString(const char* name, const char* text, uint32_t flags) {
  if (!IsExtensible()) return;
  RValue* cell = FindOrAllocSlotByName(name);
  RValue fresh;  // made before the release: the text may be the old value's
  RValue_CreateString(&fresh, text);
  fresh.flags = flags;
  RValue_Release(cell);
  *cell = fresh;
}

void QZObjectBase::AddRValue(const char* name, const RValue* value, uint32_t flags) {
  if (!IsExtensible()) return;
  RValue* cell = FindOrAllocSlotByName(name);
  GCRootScope holder(this);
  RValue_Assign(cell, value);  // takes the new reference before releasing the old
  cell->flags = flags;
}

void QZObjectBase::AddInt(const char* name, int value, uint32_t flags) { AddReal(name, double(value), flags); }

void QZObjectBase::AddReal(const char* name, double value, uint32_t flags) {
  if (RValue* cell = SetterCell(name)) {
    cell->real = value;
    cell->kind = RVK_REAL;
    cell->flags = flags;
  }
}

void QZObjectBase::AddObject(const char* name, QZObjectBase* object, uint32_t flags) {
  if (RValue* cell = SetterCell(name)) {
    cell->obj = object;
    cell->kind = RVK_OBJECT;
    cell->flags = flags;
    GC_WriteBarrier(this, object);
  }
}

void QZObjectBase::AddPtr(const char* name, void* pointer, uint32_t flags) {
  if (RValue* cell = SetterCell(name)) {
    cell->ptr = pointer;
    cell->kind = RVK_PTR;
    cell->flags = flags;
  }
}

void QZObjectBase::AddInt64(const char* name, int64_t value, uint32_t flags) {
  if (RValue* cell = SetterCell(name)) {
    cell->i64 = value;
    cell->kind = RVK_INT64;
    cell->flags = flags;
  }
}

void QZObjectBase::AddBool(const char* name, int value, uint32_t flags) {
  if (RValue* cell = SetterCell(name)) {
    cell->real = double(static_cast<uint8_t>(value));
    cell->kind = RVK_BOOL;
    cell->flags = flags;
  }
}

void QZObjectBase::AddWeakRef(QZObjectBase* weakRef) {
  m_weakRefs = static_cast<QZObjectBase**>(QZ_REALLOC(m_weakRefs, sizeof(QZObjectBase*) * (m_weakRefCount + 1)));
  m_weakRefs[m_weakRefCount++] = weakRef;
}

void QZObjectBase::CopyVariablesFrom(QZObjectBase* source) {
  if (!source->m_variableMap) return;
  GCRootScope holder(this);
  int32_t it = 0;
  int32_t id = 0;
  while (auto* e = source->m_variableMap->NextEntry(&it, &id)) RValue_Assign(FindOrAllocSlot(id), e->value);
}
