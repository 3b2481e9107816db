// The save area's files, reached from the save area's own folder one name at
// a time and never through a symbolic link. The save area itself (the folder
// GetSavePrePend names) is taken by its real folder, so a save area reached
// through a link works; below it a link at any part of a path, the last one
// included, makes the path unusable, as though it named nothing there. The
// platform's file operations (Linux_Files.h, Linux_Paths.h) send every path
// that lies below the save area, in the prefix's text or in its real path,
// through here and keep their own ways for every other path.
//
// The first time a run reaches a save area it removes the runner's
// temporary files that a write killed before its rename left behind, in
// every folder down to 32 levels below the save area: the files
// SaveArea_CreateTemporary made whose writer no longer holds its lock. Those
// of a writer that still runs stay, whatever process id it has and in
// whichever namespace; so do the game's own files, whatever their names.
#pragma once

#include <sys/types.h>

#include <string>

// The folder that holds a save-area path's last part, open, and that part
// ("." for the save area itself). The folder is closed with the spot.
struct CSaveAreaSpot {
  int folder = -1;
  std::string name;
  CSaveAreaSpot() = default;
  CSaveAreaSpot(const CSaveAreaSpot&) = delete;
  CSaveAreaSpot& operator=(const CSaveAreaSpot&) = delete;
  ~CSaveAreaSpot();
};

enum class ESaveAreaPlace {
  Outside,      // not the save area nor below it: the caller's own way
  Unreachable,  // below the save area, but a folder on the way is missing or no folder, or a link
  Inside,       // the spot holds its folder and last part
};

// Where the path lies (relative paths against the current folder; "." and
// ".." folded as text). With makeFolders the missing folders on the way are
// made, the save area itself with its parents.
ESaveAreaPlace SaveArea_Find(const char* path, bool makeFolders, CSaveAreaSpot* spot);

// The path's status: below the save area without following a link (a link
// there counts as missing), elsewhere through links. False when missing.
bool SaveArea_Stat(const char* path, struct stat* status);
// open(2) of the path: below the save area from the spot, with O_NOFOLLOW
// (a link is refused); elsewhere as it is, except that a path in the game's
// folder is refused (ENOENT) when what was opened lies outside the folder's
// real place. O_CLOEXEC always; -1 on failure.
int SaveArea_Open(const char* path, int flags, mode_t mode);
// The game's folder as the read resolver names it and its real path ("" when
// the folder is its own real path): the folder that SaveArea_Open and
// SaveArea_Stat keep the links of from leading out.
void SaveArea_SetGameFolder(const std::string& folder, const std::string& real);
// Whether a write of the whole file can land at the path: below the save
// area, no link or non-folder at a part on the way (missing folders will be
// made) and no link or folder at the last part; elsewhere always.
bool SaveArea_Writable(const char* path);

// A new temporary file in the folder for a write of a whole file, open for
// writing and locked for as long as it stays open; its name in *name, short
// whatever the file's name (".qz\PID-N.tmp": the backslash keeps it apart from
// every name a script can give), or -1. The writer keeps it open until it
// renamed or removed it.
int SaveArea_CreateTemporary(int folder, std::string* name);
