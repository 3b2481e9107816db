// Turns a target (-1 self, -2 other, -3 all, -4 noone, -5 the global object,
// an object index below 100000: it and its descendants, an instance id)
// into its candidate instances. An object index also yields the instances
// changed into exactly that object this step and those waiting for
// activation, so one instance may come twice. Callers skip destroyed and
// deactivated ones themselves:
//   InstanceIterator it;
//   it.Init(target, self, other, false);
//   while (QZObjectBase* i = it.Next()) { it.Advance(); ... use i ... }
#pragma once

#include <cstdint>

class QZObjectBase;
class CInstance;
struct CObjectDef;
struct CObjectDefNode;

class InstanceIterator {
 public:
  void Init(int32_t target, QZObjectBase* self, QZObjectBase* other, bool includeDeactivated);
  // The current candidate, or null when finished.
  QZObjectBase* Next();
  // Steps past the current candidate.
  void Advance();

 private:
  CObjectDefNode* m_familyNode = nullptr;
  CInstance* m_roomInstance = nullptr;
  CInstance* m_deactivated = nullptr;
  CObjectDef* m_object = nullptr;
  QZObjectBase* m_single = nullptr;
  int32_t m_target = -4;
  int32_t m_state = 99;
  int32_t m_position = 0;
  bool m_includeDeactivated = false;
};
