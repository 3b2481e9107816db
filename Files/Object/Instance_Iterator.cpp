// First form: yields nothing.
#include "Files/Object/Instance_Iterator.h"

// Stores the target and the flag but ignores both objects; Next returns null whatever was passed.
void InstanceIterator::Init(int32_t target, QZObjectBase*, QZObjectBase*, bool includeDeactivated) {
  m_target = target;
  m_includeDeactivated = includeDeactivated;
  m_state = 99;
}
QZObjectBase* InstanceIterator::Next() { return nullptr; }
void InstanceIterator::Advance() {}
