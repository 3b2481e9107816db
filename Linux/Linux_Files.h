// The platform's file operations for the file builtins: sizes of regular
// files, whole-file replacement, deletion, streams, folder listings and
// attribute bits. Paths are UTF-8; a path below the save area is reached
// without following links (Linux_SaveArea.h), any other is used as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The attribute bits scripts see.
inline constexpr uint32_t FILE_ATTR_READONLY = 1;  // no write permission for anyone
inline constexpr uint32_t FILE_ATTR_HIDDEN = 2;    // a name beginning with '.'
inline constexpr uint32_t FILE_ATTR_SYSTEM = 4;    // never set here
inline constexpr uint32_t FILE_ATTR_FOLDER = 16;
inline constexpr uint32_t FILE_ATTR_FILE = 32;     // a regular file

// The size of a regular file, or -1 for anything else: missing, a folder, a
// FIFO, a device, a link below the save area (elsewhere links are followed).
int64_t File_RegularSize(const char* path);

// A whole file written beside its place and put there in one step: the
// bytes go to a temporary file of the runner's in the same folder
// (SaveArea_CreateTemporary), held open and locked until Commit has flushed
// it to the disk and renamed it over the file. Destroyed without a Commit,
// or after a failed one, it removes the temporary file, and the old file
// stays whole. A folder, FIFO
// or device at the file's place refuses the write, and so does a link below
// the save area (elsewhere the link itself is replaced). The folder must
// exist.
class CFileReplacement {
 public:
  explicit CFileReplacement(const char* path);
  ~CFileReplacement();
  CFileReplacement(const CFileReplacement&) = delete;
  CFileReplacement& operator=(const CFileReplacement&) = delete;

  bool IsOpen() const { return m_file >= 0; }
  // False once any write has failed.
  bool Write(const void* bytes, size_t size);
  bool Commit();

 private:
  friend void File_CommitAll(CFileReplacement* const* files, size_t count, bool* committed);
  // The rename once flushed, then the close; the temporary goes when either fails.
  bool Finish(bool flushed);

  int m_folder = -1;
  int m_file = -1;
  bool m_failed = false;
  std::string m_name, m_temporary;
};
// Commits many replacements at once, cheaper than one by one for many small
// files: one flush to the disk for each file system they lie on, then each
// renamed over its file; committed[i] tells whether files[i] was. None is
// renamed unflushed, so an old file is only ever replaced by a whole one.
void File_CommitAll(CFileReplacement* const* files, size_t count, bool* committed);
// The bytes as the whole file at the path, through a CFileReplacement.
bool File_WriteReplace(const char* path, const void* bytes, size_t size);
// Removes a file (not a folder; below the save area not a link); true when
// it was removed.
bool File_Delete(const char* path);
// A stdio stream on the path with fopen's modes ("rb", "w", "a+" ...), or
// null. Writing goes straight to the file: whole files are written through
// CFileReplacement.
std::FILE* File_OpenStream(const char* path, const char* mode);

struct DirectoryEntry {
  std::string name;
  uint32_t attributes;  // FILE_ATTR_* bits
};
// The entries of a folder without "." and "..", sorted by name; empty when
// the folder cannot be read. In the save area and below it links are not
// listed; elsewhere an entry carries what its link names.
std::vector<DirectoryEntry> Directory_List(const char* folder);
// The attribute bits of a path, 0 when it is missing (a link below the save
// area is missing; elsewhere links are followed).
uint32_t File_GetAttributes(const char* path);
