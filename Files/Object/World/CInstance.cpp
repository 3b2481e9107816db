// The instance record: construction, the collector's operations, the
// runner-wide pending lists, alarms and destruction.
#include "Files/Object/CInstance.h"


#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Variable.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_State.h"
#include "Files/Object/CInstance_Properties.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Platform/MemoryManager/MemoryManager.h"


namespace {
QZObjectBase* g_InstancePrototype = nullptr;

// Made on first construction; the root container keeps it for the run.
QZObjectBase* SharedPrototype() {
  if (!g_InstancePrototype) {
    g_InstancePrototype = Code_NewFunctionObject();
    g_InstancePrototype->m_className = "[[Instance]]";
  }
  return g_InstancePrototype;
}
}  // namespace

void Instance_ResetPrototype() { g_InstancePrototype = nullptr; }

CInstance::CInstance(float px, float py, int32_t instanceId, int32_t objectIndex, bool joinLists)
    : QZObjectBase(uint32_t(g_InstanceVariableNames.count > 0 ? g_InstanceVariableNames.count : 0), RVK_UNSET),
      eventStamp(g_EventPassCounter) {
  collisionLink.Reset();
  dirtyLink.Reset();
  withLink.Reset();
  for (int32_t& a : alarm) a = -1;
  BindObject(objectIndex, joinLists);
  x = xstart = xprevious = px;
  y = ystart = yprevious = py;
  id = instanceId;
  GCObjectTable_Add(this);
  Instance_AddBuiltinProperties(this);
  m_objectKind = OBJECT_KIND_INSTANCE;
  m_prototype = SharedPrototype();
}

// Order matters: the box leaves the index before the object's lists, and
// again after the skeleton goes, since freeing it may re-file the box.
// An instance the collector frees was unlinked on the main thread first
// (PreFree) and left its table entry; the collector's worker may run this,
// so neither the runner's lists nor the table are touched again.
CInstance::~CInstance() {
  if (!m_unlinked) {
    InstanceList_Remove(&g_ActivationQueue, this);
    InstanceList_Remove(&g_ObjectChangeList, this);
    InstanceList_Remove(&g_DepthChangedInstances, this);
  }
  physicsObject = nullptr;
  delete pathRec;
  pathRec = nullptr;
  if (!m_unlinked) {
    RTree_RemoveInstance(this);
    Object_UnlinkInstance(this);
  }
  SkeletonInstance_Release(skeleton);
  skeleton = nullptr;
  sequenceInstance = nullptr;
  if (m_unlinked) return;  // the collector has already released the table entry
  GCObjectTable_Remove(this);
  RTree_RemoveInstance(this);
}

void CInstance::LeaveRunnerLists() {
  InstanceList_Remove(&g_ActivationQueue, this);
  InstanceList_Remove(&g_ObjectChangeList, this);
  InstanceList_Remove(&g_DepthChangedInstances, this);
}

void CInstance::UnlinkFromLists() {
  LeaveRunnerLists();
  RTree_RemoveInstance(this);
  Object_UnlinkInstance(this);
}

bool CInstance::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  GC_AddToMarkQueue(sequenceInstance, false);
  return true;
}

// Freeing at once does not call PreFree for kinds that delete themselves,
// so the weak references are cleared here before the contents go.
void CInstance::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

// The sweep has already run PreFree on the main thread.
void CInstance::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  QZObjectBase::FreeDeferred(keepMap, record);
  delete this;
}

void CInstance::PreFree() {
  DestroyPhysicsObject();
  QZObjectBase::PreFree();
  UnlinkFromLists();
  m_unlinked = true;
}

void CInstance::SetAlarm(int n, int32_t value) {
  if (n >= 0 && n < kInstanceAlarmCount) alarm[n] = value;
}

int32_t CInstance::GetAlarm(int n) const { return n >= 0 && n < kInstanceAlarmCount ? alarm[n] : -1; }

InstancePath* CInstance::Path() {
  if (!pathRec) pathRec = new InstancePath();
  return pathRec;
}

void CInstance::SetTimelineIndex(int32_t index) { Path()->timelineIndex = index; }
