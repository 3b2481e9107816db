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

// The runner's one root container, made when the game data is loaded and
// stored in the global object as "ObjectContainer".
extern GCObjectContainer* g_GCRootContainer;

// The global object with that many slots, holding a new root container as
// "ObjectContainer", both made in the oldest generation; the global object
// is remembered there when asked. The creation generation is left at the
// oldest: the caller sets the next.
void GlobalObject_Create(uint32_t slots, bool remember);
