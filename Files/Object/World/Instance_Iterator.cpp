// The candidates of a target, state by state: a single result; the room's
// active list; an object's family list, then the instances of exactly that
// object in the object-change and activation queues, then (when asked) the
// room's deactivated instances of the object or its descendants.
#include "Files/Object/World/Instance_Iterator.h"

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Main.h"

namespace {

// Init picks the starting state, Next returns the current candidate and falls through to later
// states as lists run out, and Advance steps past it. The single and room states have no
// successor; an object target runs from family to changed, activation and, when asked,
// deactivated. Since Next does not step, calling it twice without Advance gives the same
// candidate.
enum : int32_t {
  STATE_SINGLE = -1,
  STATE_ROOM = -2,
  STATE_FAMILY = 0,
  STATE_CHANGED = 1,
  STATE_ACTIVATION = 2,
  STATE_DEACTIVATED = 3,
  STATE_DONE = 99,
};

// The first entry at or after *position whose object index is exactly the target.
CInstance* FindInQueue(const CInstanceList& queue, int32_t target, int32_t* position) {
  // The position stays on the match, so Advance must move it on. Empty entries are skipped, and
  // the count is read afresh, so entries appended during the walk are still found.
  for (; *position < queue.count; ++*position) {
    CInstance* instance = queue.items[*position];
    if (instance && instance->object_index == target) return instance;
  }
  return nullptr;
}

}  // namespace

void InstanceIterator::Init(int32_t target, QZObjectBase* self, QZObjectBase* other, bool includeDeactivated) {
  *this = InstanceIterator{};
  m_target = target;
  m_includeDeactivated = includeDeactivated;
  // A null self or other needs no case of its own: the single state with a null candidate is
  // already finished.
  m_state = STATE_SINGLE;
  switch (target) {
    case -1: m_single = self; return;
    case -2: m_single = other; return;
    case -5: m_single = g_GlobalObject; return;
    case -3:
      m_state = STATE_ROOM;
      m_roomInstance = g_CurrentRoom ? g_CurrentRoom->active.head : nullptr;
      return;
    default: break;
  }
  if (target >= OBJECT_INDEX_LIMIT) {
    m_single = Instance_Find(target);
    return;
  }
  // Other negative targets, such as -4, have no object and finish at once.
  m_object = target >= 0 ? Object_Get(target) : nullptr;
  if (!m_object) {
    m_state = STATE_DONE;
    return;
  }
  m_familyNode = m_object->familyInstances.head;
  // With no family the walk starts in the first queue at position 0, from the reset above. Advance
  // before the first Next would then skip an entry unseen.
  m_state = m_familyNode ? STATE_FAMILY : STATE_CHANGED;
}

QZObjectBase* InstanceIterator::Next() {
  for (;;) {
    switch (m_state) {
      case STATE_SINGLE: return m_single;
      case STATE_ROOM: return m_roomInstance;
      case STATE_FAMILY:
        if (m_familyNode) return m_familyNode->instance;
        m_state = STATE_CHANGED;
        m_position = 0;
        break;
      case STATE_CHANGED:
        if (CInstance* i = FindInQueue(g_ObjectChangeList, m_target, &m_position)) return i;
        m_state = STATE_ACTIVATION;
        m_position = 0;
        break;
      case STATE_ACTIVATION:
        if (CInstance* i = FindInQueue(g_ActivationQueue, m_target, &m_position)) return i;
        // The deactivated list is entered only when asked for and when there is a room.
        m_state = m_includeDeactivated && g_CurrentRoom ? STATE_DEACTIVATED : STATE_DONE;
        m_deactivated = g_CurrentRoom ? g_CurrentRoom->deactivated.head : nullptr;
        break;
      case STATE_DEACTIVATED:
        for (; m_deactivated; m_deactivated = m_deactivated->roomNext) {
          const int32_t index = m_deactivated->object_index;
          // Unlike the queues, this list accepts descendants too.
          if (index == m_target || Object_IsDescendant(index, m_target)) return m_deactivated;
        }
        m_state = STATE_DONE;
        break;
      default: return nullptr;
    }
  }
}

void InstanceIterator::Advance() {
  switch (m_state) {
    case STATE_SINGLE: m_single = nullptr; break;
    case STATE_ROOM:
      if (m_roomInstance) m_roomInstance = m_roomInstance->roomNext;
      break;
    case STATE_FAMILY:
      if (m_familyNode) m_familyNode = m_familyNode->next;
      break;
    case STATE_CHANGED:
    // One position serves both queues, and Next zeroes it between them. After a match at 3 the
    // search resumes at 4.
    case STATE_ACTIVATION: ++m_position; break;
    case STATE_DEACTIVATED:
      if (m_deactivated) m_deactivated = m_deactivated->roomNext;
      break;
    default: break;
  }
}
