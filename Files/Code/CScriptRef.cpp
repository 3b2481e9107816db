#include "Files/Code/CScriptRef.h"

#include "Files/GC/GC.h"

CScriptRef::CScriptRef(uint32_t slotCount, uint32_t defaultSlotKind) : QZObjectBase(slotCount, defaultSlotKind) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_SCRIPTREF;
}

CScriptRef::~CScriptRef() {
  RValue_Release(&m_tag);
  RValue_Release(&m_boundSelf);
  RValue_Release(&m_scope);
}

bool CScriptRef::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  GC_MarkRValue(&m_tag);
  GC_MarkRValue(&m_boundSelf);
  GC_MarkRValue(&m_scope);
  GC_AddToMarkQueue(m_staticObject, false);
  return true;
}
