#include "extensions/interpreter/support/Support_Root.h"

#include "Files/GC/GC.h"
#include "extensions/interpreter/support/Support_Value.h"

CTessRoot::CTessRoot() : QZObjectBase(0, RVK_UNSET) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_CONTAINER;
  m_className = "TessletRoot";
  GC_AddExtraRoot(this);
  TessValue_SetHolder(this);
}

bool CTessRoot::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  if (m_attached) TessValue_MarkAll();
  return true;
}

void CTessRoot::Detach() {
  if (!m_attached) return;
  m_attached = false;
  GC_RemoveExtraRoot(this);
  if (TessValue_GetHolder() == this) TessValue_SetHolder(nullptr);
}

void CTessRoot::Free(bool keepMap) {
  Detach();
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void CTessRoot::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  Detach();
  FreeContents(this, keepMap, record);
  delete this;
}
