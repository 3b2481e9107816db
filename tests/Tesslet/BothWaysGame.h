// Programs that exist both ways: as interpreted source and as compiled
// game code written on the runner's compiled-code interface (Code_Guard.h),
// each printing through show_debug_message. The with-loop program reads
// the objects "obj_box" of a room that holds instances whose "hp" is set.
#pragma once

#include <cstddef>

#include "Files/Code/Compiled/Code_Compiled.h"

struct CBothWaysProgram {
  const char* name;
  const char* source;           // the program as interpreted source
  CompiledScriptFunction main;  // the same program compiled: its top-level code
  const char* output;           // what both print
};

extern const CBothWaysProgram g_BothWaysPrograms[];
extern const size_t g_BothWaysProgramCount;

// The object index "obj_box" names in the compiled programs.
extern int g_BothWaysBoxObject;
