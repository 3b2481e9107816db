/*
 * Keeps the stack of temporary roots and supplies do-nothing versions of the barrier,
 * registration, root and deferral calls. Only the stack holds state.
 */
#include "Files/GC/GC.h"

#include "Files/Code/RValue.h"
#include "Files/GC/GC_Deferral.h"

#include <cstddef>
#include <vector>

namespace {
std::vector<QZObjectBase*>& RootStack() {
  // Built on first use, so a push during static initialisation elsewhere finds it ready.
  static std::vector<QZObjectBase*> stack;
  return stack;
}
}  // namespace

QZObjectBase* GC_PushRoot(QZObjectBase* object) {
  RootStack().push_back(object);
  return object;
}

int GC_PopRoots(int n) {
  auto& stack = RootStack();
  const auto count = static_cast<long long>(stack.size());
  // Clamped at both ends: with 5 entries, n = 2 keeps 3, n = 9 keeps 0, and n = -1 keeps all 5.
  const long long keep = n <= 0 ? count : (n >= count ? 0 : count - n);
  stack.resize(static_cast<std::size_t>(keep));
  return static_cast<int>(keep);
}

QZObjectBase* GC_TopRoot() {
  auto& stack = RootStack();
  return stack.empty() ? nullptr : stack.back();
}

// Nothing to tell while collection is not running.
void GC_WriteBarrier(QZObjectBase*, QZObjectBase*) {}

// Registration, roots and marking arrive with the collector proper.
void GCObjectTable_Add(QZObjectBase*) {}
void GC_AddRoot(QZObjectBase*) {}
void GC_RemoveRoot(QZObjectBase*) {}
// Drops the top eight bits of kind and queues nothing.
unsigned GC_MarkRValue(const RValue* value) { return value->kind & 0x00ffffffu; }

void GC_DeferralRecord_Push(GCDeferralRecord*, RValue*, bool) {}
void GC_DeferralRecord_AddArray(GCDeferralRecord*, RefDynamicArrayOfRValue*) {}
