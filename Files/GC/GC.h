// The garbage collector's interface to value code: the temporary-root stack
// (objects under construction, and the holder that value copies report to)
// and the write barrier. Collection itself grows here.
#pragma once

class QZObjectBase;

QZObjectBase* GC_PushRoot(QZObjectBase* object);
// Pops n entries (never below empty); returns the new count.
int GC_PopRoots(int n);
// The top of the temporary-root stack, or null when it is empty.
QZObjectBase* GC_TopRoot();
// Informs the collector that stored was written into holder.
void GC_WriteBarrier(QZObjectBase* holder, QZObjectBase* stored);

// Pushes an object for one scope.
class GCRootScope {
 public:
  explicit GCRootScope(QZObjectBase* object) { GC_PushRoot(object); }
  ~GCRootScope() { GC_PopRoots(1); }
  GCRootScope(const GCRootScope&) = delete;
  GCRootScope& operator=(const GCRootScope&) = delete;
};
