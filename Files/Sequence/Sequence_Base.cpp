/*
 * Enters objects in the collector's table and keeps the counter that dates their changes.
 * MarkChanged writes the counter to the object and moves it on; ChangedSince first lets the object
 * pull newer stamps from its children, then compares. A change deep in a tree thus shows at the
 * top only when someone asks.
 */
#include "Files/Sequence/Sequence_Base.h"

#include <algorithm>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_State.h"

int32_t g_ChangeCounter = 1;

CSequenceBaseClass::CSequenceBaseClass() : QZObjectBase(0, RVK_UNSET) {
  GCObjectTable_Add(this);
  changeStamp = refreshStamp = g_ChangeCounter++;
  m_objectKind = 0;
}

CSequenceBaseClass::~CSequenceBaseClass() {
  if (m_tableIndex < 0) return;
  GC_RemoveFromGenerations(this);
  GCObjectTable_Remove(this);
}

void CSequenceBaseClass::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void CSequenceBaseClass::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}

bool CSequenceBaseClass::ChangedSince(int32_t stamp) {
  if (refreshStamp < g_ChangeCounter) {
    CollectChildChanges();
    refreshStamp = g_ChangeCounter;
  }
  return stamp < changeStamp;
}

int32_t CSequenceBaseClass::MarkChanged() {
  // With the counter at 7 the object is stamped 7 and the counter becomes 8, so ChangedSince(6) is
  // true and ChangedSince(7) false until the next change.
  changeStamp = g_ChangeCounter;
  return ++g_ChangeCounter;
}

void CSequenceBaseClass::TakeChildChange(CSequenceBaseClass* child, int32_t entry) {
  if (child && child->ChangedSince(entry)) changeStamp = std::max(changeStamp, child->changeStamp);
}

int32_t Sequence_ObjectKindOf(const QZObjectBase* object) {
  return object ? static_cast<int32_t>(object->m_objectKind) : -1;
}

CSequenceKeepAlive::CSequenceKeepAlive(QZObjectBase* object) : m_object(object) { GC_AddExtraRoot(object); }
CSequenceKeepAlive::~CSequenceKeepAlive() { GC_RemoveExtraRoot(m_object); }
