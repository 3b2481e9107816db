// The interpreter's start-up, in its fixed order: the type records with
// the kind-name lists; the proc-result singletons; the global state (the
// tokenizer's switches, the empty registries, the thread statuses and the
// other globals); then the start-up routines of the other parts (type
// checks, with pools, the script check, the dialect, the call and construct
// tables, the operator table, the dispatch table) and last the registration
// of the engine API and of the extension's own API.
#pragma once

#include <span>

// Runs every step on a new state; an earlier state is shut down first.
void vrs_GlobalScript_Tesslet();

// The steps in order, for tests that look between them.
struct CStartupStep {
  const char* name;
  void (*run)();
};
std::span<const CStartupStep> Tess_StartupSteps();
