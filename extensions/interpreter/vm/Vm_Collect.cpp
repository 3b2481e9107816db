#include "extensions/interpreter/vm/Vm_Collect.h"

#include <algorithm>

namespace {
constexpr int kOldest = GC_GENERATION_COUNT - 1;
}  // namespace

void vm_collect_now(CTessState& state) {
  GC_Collect(kOldest);
  const int32_t live = GC_GetRegisteredCount();
  state.vrs_collect_at = live + std::max(state.vrs_collect_step, live);
}
