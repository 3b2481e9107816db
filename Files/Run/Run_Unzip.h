// Unpacking a zip archive into a folder of the save area (zip_unzip).
#pragma once

#include <cstdint>

// The archive (from the save area when it is there, else from the read
// location) unpacked entry by entry into "folder/entry name" in the save
// area; answers the number of entries in the archive, 0 when it cannot be
// opened. Empty entries (folders among them) are skipped. An entry whose
// name would leave the folder (absolute, a ".." part, a backslash), whose
// path is longer than 1,023 characters, or that declares more than 1 GiB
// is not written, and is counted like the others.
int32_t Command_UnzipFile(const char* archive, const char* folder);
