// The platform's constants: operating systems, devices, browsers,
// achievement and leaderboard codes, asset types, data-structure types and
// virtual-keyboard kinds.
#pragma once

struct CPlatformConstantDef {
  const char* name;
  double value;
};

// In registration order. It names the operating systems a second time;
// being later in the table, these hide the built-in ones.
extern const CPlatformConstantDef g_PlatformConstants[];
extern const int g_PlatformConstantCount;

// Appends the platform constants to the constant table.
void OS_AddConstants();
// Installed at start-up (Runner_InstallHooks): the platform's constants for the
// code's constant table (Code_Constant_SetPlatformHook).
void KivoConstants_InstallHooks();
