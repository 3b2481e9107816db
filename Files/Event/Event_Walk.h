// The walk every dispatcher shares: one dispatch stamp per pass, the
// objects listed for an event, and each object's eligible instances.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Event/Event_Dispatch.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"

// Taking a pass increments the stamp; instances made after that (their
// creation stamp is newer) get no event from the pass.
class CDispatchPass {
 public:
  CDispatchPass() : m_before(g_EventPassCounter++) {}
  bool Eligible(const CInstance* instance) const { return instance->IsActive() && instance->eventStamp <= m_before; }
  // The stamp the pass read: instances made after the pass before it carry
  // this one.
  int64_t Stamp() const { return m_before; }

 private:
  int64_t m_before;
};

// f(instance) for every eligible instance of every object listed for the
// event. The list is copied (an event may rebuild the lists) and the next
// node is taken before each event.
template <typename F>
void Dispatch_ForEach(const CDispatchPass& pass, int32_t type, int32_t subtype, F&& f) {
  const int32_t* listed = ObjectLists_GetObjects(type, subtype);
  const std::vector<int32_t> objects(listed, listed + ObjectLists_GetCount(type, subtype));
  for (int32_t index : objects) {
    CObjectDef* def = Object_Get(index);
    for (CObjectDefNode* node = def ? def->ownInstances.head : nullptr; node;) {
      CObjectDefNode* next = node->next;
      CInstance* instance = node->instance;
      if (pass.Eligible(instance)) f(instance);
      node = next;
    }
  }
}
