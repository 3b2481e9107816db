// The machine's identifier: the first line of /etc/machine-id (else
// /var/lib/dbus/machine-id). Tests may install their own source.
#pragma once

#include <cstddef>

// Writes the identifier (NUL-terminated, cut to capacity - 1) and answers
// true, or false when none can be read.
bool LinuxMachineId_Read(char* out, size_t capacity);

using LinuxMachineIdSource = bool (*)(char* out, size_t capacity);
// Replaces the identifier's source (null restores the files); returns the
// previous one (null for the files).
LinuxMachineIdSource LinuxMachineId_SetSource(LinuxMachineIdSource source);
