// Where the platform keeps a user's data, and the machine's identifier.
//
// The data home is $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share. The machine identifier is the first line of
// /etc/machine-id (else /var/lib/dbus/machine-id); tests may install
// their own source.
#pragma once

#include <cstddef>
#include <string>

// The data home without a trailing '/', or "" when neither variable helps.
std::string LinuxUserData_DataHome();
// Creates the folder and every missing parent; true when it exists after.
bool LinuxUserData_MakeFolders(const std::string& folder);

// Writes the identifier (NUL-terminated, cut to capacity - 1) and answers
// true, or false when none can be read.
bool LinuxUserData_MachineId(char* out, size_t capacity);

using LinuxMachineIdSource = bool (*)(char* out, size_t capacity);
// Replaces the identifier's source (null restores the files); returns the
// previous one (null for the files).
LinuxMachineIdSource LinuxUserData_SetMachineIdSource(LinuxMachineIdSource source);
