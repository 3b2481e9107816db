// Fuzz builds only (QZ_TESSLET_STEP_BUDGET): a bound on the instructions
// all threads together may run, so that a random program that loops for
// ever ends. A thread that meets the spent budget stops in error at once,
// past every handler of its scopes.
#pragma once

#ifdef QZ_TESSLET_STEP_BUDGET
#include <cstdint>

// Instructions still allowed; a negative count sets no bound (the start).
void vm_step_budget_set(int64_t steps);
// Takes one instruction; false once none is left.
bool vm_step_budget_take();
bool vm_step_budget_spent();
// Whether n more instructions are allowed (taking none).
bool vm_step_budget_allows(int64_t n);
#endif
