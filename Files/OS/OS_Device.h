// The machine's identifier as the runner's services see it (the device id
// scripts read and the signature of machine-bound map files).
#pragma once

#include <cstddef>

// The identifier: 32 lower-case hexadecimal digits made from the system's
// machine id with a keyed hash of this program's own, so the raw machine id
// never leaves the machine; the same on every run on one machine. Writes at
// most capacity - 1 bytes, or "NOT SUPPORTED" when the system has no id.
void OS_GetMachineGuid(char* out, size_t capacity);
// The identifier made from a machine id text (what OS_GetMachineGuid
// answers for it): 33 bytes written.
void OS_MachineGuidOf(const char* machineId, char out[33]);
// Installed at start-up (Runner_InstallHooks): the machine's id for the secure
// saves (DSMap_SetMachineIdHook).
void OSDevice_InstallHooks();
