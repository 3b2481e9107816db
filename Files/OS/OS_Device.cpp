#include "Files/OS/OS_Device.h"

#include <cstdio>

#include "Linux/Linux_UserData.h"

void OS_GetMachineGuid(char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  if (!LinuxUserData_MachineId(out, capacity)) std::snprintf(out, capacity, "%s", "NOT SUPPORTED");
}
