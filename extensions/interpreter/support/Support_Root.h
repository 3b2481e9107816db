// The interpreter's one collector root: a rooted object (object kind 7)
// pushed with force at every collection step, whose marking marks every
// value on the held list (Support_Value.h). The interpreter's state makes it
// at start-up and detaches it at shutdown, after which the collector frees
// it like any unreachable object.
#pragma once

#include "Files/Object/QZObjectBase.h"

class CTessRoot : public QZObjectBase {
 public:
  // Registers with the collector, becomes an extra root and the held
  // values' holder.
  CTessRoot();
  bool Mark(uint32_t* bitmap, int bits) override;
  // A root freed while attached (the collector's shutdown) detaches first.
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  // Stops marking and rooting; the collector frees the object later.
  void Detach();
  bool Attached() const { return m_attached; }

 private:
  bool m_attached = true;
};
