// The garbage collector's interface: the temporary-root stack (objects under
// construction, and the holder that value copies report to), the write
// barrier, the root container and registration of new objects.
#pragma once

class QZObjectBase;

QZObjectBase* GC_PushRoot(QZObjectBase* object);
// Pops n entries (never below empty); returns the new count.
int GC_PopRoots(int n);
// The top of the temporary-root stack, or null when it is empty.
QZObjectBase* GC_TopRoot();
// Informs the collector that stored was written into holder.
void GC_WriteBarrier(QZObjectBase* holder, QZObjectBase* stored);

// Registers a newly made object: a table index, the creation generation and
// the current stamp, and its generation's index range widened to hold it.
void GCObjectTable_Add(QZObjectBase* object);

// Objects held by the runner outside any script object.
void GC_AddRoot(QZObjectBase* object);
void GC_RemoveRoot(QZObjectBase* object);

// Queues a value's array, object or accessor for marking; returns the kind.
unsigned GC_MarkRValue(const struct RValue* value);

// Pushes an object for one scope.
class GCRootScope {
 public:
  explicit GCRootScope(QZObjectBase* object) { GC_PushRoot(object); }
  ~GCRootScope() { GC_PopRoots(1); }
  GCRootScope(const GCRootScope&) = delete;
  GCRootScope& operator=(const GCRootScope&) = delete;
};
