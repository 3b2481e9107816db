// Zip archives unpacked into the save area (the body of zip_unzip).
#pragma once

#include <cstdint>

// Unpacks every entry of the archive at archivePath into the folder
// destination (a save-area path) and answers the archive's entry count; 0
// with "Unable to open %s for decompression\n" when it does not open.
// Entries of size 0 (folders among them) are not written. An entry that
// cannot be written is skipped with "UNZIP: Failed to write compressed file
// entry :o" and still counted, and so is one whose name would leave the
// destination (absolute, a ".." part, a backslash or a drive), whose path
// passes 1,023 characters, or that declares more than 1 GiB.
int32_t Command_UnzipFile(const char* archivePath, const char* destination);
