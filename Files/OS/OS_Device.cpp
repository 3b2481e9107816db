#include "Files/OS/OS_Device.h"

#include <cstdio>

#include "Linux/Linux_MachineId.h"

void OS_GetMachineGuid(char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  if (!LinuxMachineId_Read(out, capacity)) std::snprintf(out, capacity, "%s", "NOT SUPPORTED");
}
