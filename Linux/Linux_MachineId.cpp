/*
 * Reads a short identifying line through a replaceable source, by default two files tried in
 * order.
 */
#include "Linux/Linux_MachineId.h"

#include <cstdio>

namespace {
LinuxMachineIdSource s_machineIdSource = nullptr;

bool ReadFirstLine(const char* path, char* out, size_t capacity) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // One byte is held back for the NUL, so a longer line is cut.
  size_t n = std::fread(out, 1, capacity - 1, file);
  std::fclose(file);
  out[n] = 0;
  size_t length = 0;
  while (length < n && out[length] != '\n' && out[length] != '\r' && out[length] != 0) ++length;
  out[length] = 0;
  // An empty first line counts as a failure, which makes ReadFiles try the second path.
  return length > 0;
}

bool ReadFiles(char* out, size_t capacity) {
  return ReadFirstLine("/etc/machine-id", out, capacity) || ReadFirstLine("/var/lib/dbus/machine-id", out, capacity);
}
}  // namespace

bool LinuxMachineId_Read(char* out, size_t capacity) {
  // Two is the least that holds one character and the NUL.
  if (!out || capacity < 2) return false;
  return s_machineIdSource ? s_machineIdSource(out, capacity) : ReadFiles(out, capacity);
}

LinuxMachineIdSource LinuxMachineId_SetSource(LinuxMachineIdSource source) {
  LinuxMachineIdSource old = s_machineIdSource;
  s_machineIdSource = source;
  return old;
}
