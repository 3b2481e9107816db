// The platform's file operations for the file builtins: sizes of regular
// files, whole-file replacement, deletion, folder listings and attribute
// bits. Paths are UTF-8 and used as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The attribute bits scripts see.
inline constexpr uint32_t FILE_ATTR_READONLY = 1;  // no write permission for anyone
inline constexpr uint32_t FILE_ATTR_HIDDEN = 2;    // a name beginning with '.'
inline constexpr uint32_t FILE_ATTR_SYSTEM = 4;    // never set here
inline constexpr uint32_t FILE_ATTR_FOLDER = 16;
inline constexpr uint32_t FILE_ATTR_FILE = 32;     // a regular file

// The size of a regular file (symbolic links followed), or -1 for anything
// else: missing, a folder, a FIFO, a device.
int64_t File_RegularSize(const char* path);
// Writes the bytes to a new file beside the path and renames it into place,
// so a failed write leaves the old file whole. The folder must exist.
bool File_WriteReplace(const char* path, const void* bytes, size_t size);
// Removes a file (not a folder); true when it was removed.
bool File_Delete(const char* path);

struct DirectoryEntry {
  std::string name;
  uint32_t attributes;  // FILE_ATTR_* bits
};
// The entries of a folder without "." and "..", sorted by name; empty when
// the folder cannot be read.
std::vector<DirectoryEntry> Directory_List(const char* folder);
// The attribute bits of a path (symbolic links followed), 0 when it is missing.
uint32_t File_GetAttributes(const char* path);
