#include "extensions/interpreter/vm/Vm_Collect.h"

#include <algorithm>

namespace {
constexpr int kOldest = GC_GENERATION_COUNT - 1;
}  // namespace

void vm_collect_schedule(CTessState& state) {
  const int32_t live = GC_GetRegisteredCount();
  state.vrs_collect_at = live + std::max(state.vrs_collect_step, live);
  const int64_t held = MemoryManager_HeldBytes();
  state.vrs_collect_bytes_at = held + std::max(state.vrs_collect_byte_step, held - state.vrs_collect_bytes_base);
}

void vm_collect_now(CTessState& state) {
  GC_Collect(kOldest);
  vm_collect_schedule(state);
}
