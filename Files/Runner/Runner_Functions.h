// Registering every builtin: the builtin families in their fixed order,
// each announced on the trace console by its progress name before its
// registration routines run.
#pragma once

inline constexpr int BUILTIN_FAMILY_ROUTINES = 4;

struct CBuiltinFamily {
  const char* progress;  // "Game..", "Math.." ...
  void (*routines[BUILTIN_FAMILY_ROUTINES])();  // null-padded; a family's files add theirs here
};

extern const CBuiltinFamily g_BuiltinFamilies[];
extern const int g_BuiltinFamilyCount;

// Prints each family's progress name and runs its routines, then "Fini\n".
void InitVRSFunctions();
// The families' routines in the same order, announcing nothing (the tools
// that register every builtin without a start-up).
void RegisterBuiltinFamilies();
// The action functions' registration step: there are none to register.
void InitActionFunctions();
