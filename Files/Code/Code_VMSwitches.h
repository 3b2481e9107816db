// The bytecode machine's switches that debug commands set.
#pragma once

enum VMBadRefPolicy { VM_BADREFS_CRASH = 0, VM_BADREFS_IGNORE = 1 };

struct VMSwitches {
  bool trace;
  int badRefPolicy;  // VMBadRefPolicy
  bool debugOutput;
  bool breakOnError;  // set once, never cleared
};

extern VMSwitches g_VMSwitches;
