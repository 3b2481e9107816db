// Weak references (object kind 6): point at a target without keeping it.
// The target lists its weak references and clears them when it goes.
#pragma once

#include "Files/Object/QZObjectBase.h"

class CWeakRef : public QZObjectBase {
 public:
  CWeakRef();
  // Leaves the target's list when it still has one.
  ~CWeakRef() override;
  void Free(bool keepMap) override;  // PreFree, FreeContents, then deletes itself
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;  // FreeContents, then deletes itself
  // Leaves the target's list, then clears its own weak references.
  void PreFree() override;
  // Leaves the old target's list; the caller registers it with the new
  // target (QZObjectBase::AddWeakRef).
  void SetTarget(QZObjectBase* target);

  QZObjectBase* m_target = nullptr;  // null once cleared

 private:
  void LeaveTarget();
};

// The getter behind "ref": the target as an object value, or undefined once
// it is cleared; an array index raises a run-time error.
RValue* CWeakRef_GetRef(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args);
