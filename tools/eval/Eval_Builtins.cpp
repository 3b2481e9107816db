// The evaluator registers every builtin family the runner registers, in
// the same order, without announcing them.
#include "Eval_Builtins.h"

#include "Files/Runner/Runner_Functions.h"

void Eval_RegisterBuiltins() {
  for (int i = 0; i < g_BuiltinFamilyCount; ++i)
    for (void (*routine)() : g_BuiltinFamilies[i].routines)
      if (routine) routine();
}
