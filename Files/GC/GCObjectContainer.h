// The collector's root container (object kind 7): the set of objects the
// runner holds outside any script object. Marking it marks the whole set.
#pragma once

#include "Files/GC/GC_Generation.h"
#include "Files/Object/QZObjectBase.h"

class GCObjectContainer : public QZObjectBase {
 public:
  GCObjectContainer();
  ~GCObjectContainer() override;  // frees the set
  bool Mark(uint32_t* bitmap, int bits) override;
  // Clears its weak references, FreeContents, then deletes itself.
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  CObjectSet* m_set;
};

// The runner's one root container, stored in the global object as
// "ObjectContainer" when the game data is loaded; a root added before that
// makes it, held as an extra root until then.
extern GCObjectContainer* g_GCRootContainer;

// The global object with that many slots, holding the root container as
// "ObjectContainer" (a new one in the oldest generation unless roots made
// one already), the global object made in the oldest generation and
// remembered there when asked. The creation generation is left at the
// oldest: the caller sets the next.
void GlobalObject_Create(uint32_t slots, bool remember);
