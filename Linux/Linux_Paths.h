// The platform's files and paths: the program's own path, the game's
// folder, the save area, the temporary and working folders, folder creation
// and removal, existence tests, renaming, the parts of a file name, reading
// a whole file, and the unflattening of packaged file names. Texts are
// UTF-8; owned results are memory-manager blocks the caller frees.
#pragma once

#include <cstddef>
#include <cstdint>

// The program's own path (/proc/self/exe), cached; "" when it cannot be read.
const char* GetExecutablePath();
// The folder of the program, ending in '/'.
const char* GetExecutableFolder();

// The game file path, set by the start-up (null clears it); the game's
// folder (the path up to its last '/', then '/'; "./" for a bare name) is
// computed from it.
void SetGameFilePath(const char* path);
const char* GetGameFilePath();
const char* GetGameFolder();

// The save-area prefix: "$XDG_DATA_HOME/<game name>/" (else
// "$HOME/.local/share/<game name>/"), or for a game whose saves roam
// "$XDG_CONFIG_HOME/<game name>/" (else "$HOME/.config/<game name>/"),
// computed on the first call that has a game name and kept; logged as
// "SavePrePend = %s\n" on the debug console.
// The game name comes from the game file: it is used as one folder name,
// with '/' and '\' replaced by '_', and "", "." and ".." never used. The
// empty text until there is a name and a home.
const char* GetSavePrePend();
void SetSavePrePend(const char* folder);
// The game name the save area is named after (null: none).
void SetSaveAreaGameName(const char* name);
// Whether the save area lies with the user's roaming settings (the game's
// info flag 0x2000); set with the name, before the prefix is first asked for.
void SetSaveAreaRoaming(bool roaming);

// $TMPDIR, else "/tmp", ending in '/'; TempDirectory_Init reads it again.
void TempDirectory_Init();
// An owned copy of the temporary folder.
char* GetTempDirectory();
// An owned copy of the working folder.
char* GetWorkingDirectory();
// Makes the folder the working folder; false when it cannot.
bool SetWorkingDirectory(const char* path);

bool DirectoryExists(const char* path);
// A regular file (not a folder or a device).
bool FileExists(const char* path);
// Creates the folder and every missing parent; true when it exists after.
bool Directory_Create(const char* path);
// Removes the folder and everything in it, symbolic links themselves
// rather than what they point at; files without write permission too.
// Stops at the first failure.
void Directory_Destroy(const char* path);
// 0 on success.
int32_t File_Rename(const char* from, const char* to);

// Owned texts: the drive part (always empty here); the extension from the
// last '.' of the name, dot included ("" when none); the name after the last
// '/' or '\'.
char* Filename_Drive(const char* path);
char* Filename_Ext(const char* path);
char* Filename_Name(const char* path);

// The whole file in a memory-manager block (with one NUL byte beyond the
// end), or null; *size gets its length.
uint8_t* File_ReadWhole(const char* path, size_t* size);
// The absolute form of a path (an owned copy; the path itself when the
// working folder cannot be read).
char* File_MakeAbsolute(const char* path);

// Packaged files carry their folders in their names, '@' for each
// separator: "sprites@hero.png" becomes "sprites/hero.png". Every regular
// file of the folder whose name holds '@' is moved to that path, creating
// the folders. A name whose parts would be "", "." or "..", or whose target
// exists already, is left where it is. Answers the number of files moved.
int Files_Unflatten(const char* folder);
