// First form of the object base: variables live in the variable map only.
// The collector's operations and the member setters grow here.
#include "Files/Object/QZObjectBase.h"

#include "Files/Code/RValue.h"
#include "Platform/MemoryManager/MemoryManager.h"

QZObjectBase::QZObjectBase(uint32_t slotCount, uint32_t defaultSlotKind)
    : m_slotCount(slotCount), m_slotCapacity(slotCount), m_defaultSlotKind(defaultSlotKind) {}

QZObjectBase::~QZObjectBase() {
  if (m_variableMap) {
    int32_t it = 0;
    while (auto* e = m_variableMap->NextEntry(&it, nullptr)) {
      RValue_Release(e->value);
      RValueCell_Recycle(e->value, nullptr);
    }
    delete m_variableMap;
  }
}

RValue* QZObjectBase::GetSlotRef(int id) { return GetOwnSlotRef(id); }

RValue* QZObjectBase::GetOwnSlotRef(int id) {
  if (!m_variableMap) m_variableMap = new CVariableMap(8);
  if (auto* e = m_variableMap->Find(id)) return e->value;
  auto* cell = static_cast<RValue*>(RValueCell_Alloc());
  cell->bits = 0;
  cell->flags = 0;
  cell->kind = m_defaultSlotKind;
  m_variableMap->Insert(id, cell);
  return cell;
}

bool QZObjectBase::Mark(uint32_t*, int) { return false; }
bool QZObjectBase::MarkThisOnly(uint32_t*, int) { return false; }
void QZObjectBase::MarkChildren(uint32_t*, int) {}
void QZObjectBase::Free(bool) {}
void QZObjectBase::FreeDeferred(bool, GCDeferralRecord*) {}
void QZObjectBase::PreFree() {}
void QZObjectBase::GetDisposeMethod(RValue* result) { *result = RValue_MakeUnset(); }

// Names get ids with the variable-name table; until then no member is found.
RValue* Struct_FindMember(QZObjectBase*, const char*) { return nullptr; }
