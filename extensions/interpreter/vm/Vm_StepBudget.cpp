/*
 * Keeps one shared count of steps: a negative count is unbounded and never lowered, and 0 is spent
 * and stays 0.
 */
#include "extensions/interpreter/vm/Vm_StepBudget.h"

#ifdef QZ_TESSLET_STEP_BUDGET
namespace {
int64_t s_steps = -1;
}  // namespace

void vm_step_budget_set(int64_t steps) { s_steps = steps; }

bool vm_step_budget_take() {
  if (s_steps < 0) return true;
  if (s_steps == 0) return false;
  --s_steps;
  return true;
}

bool vm_step_budget_spent() { return s_steps == 0; }

bool vm_step_budget_allows(int64_t n) { return s_steps < 0 || s_steps >= n; }
#endif
