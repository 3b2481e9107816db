// File locations and whole-file access. Every file the runner or a script
// names is a UTF-8 text mapped to a real path by one of two resolvers before
// anything touches the disk:
// - the read location, the game's folder G, where the game's own files lie;
// - the save area S, the per-user folder named after the game, where
//   everything the game writes goes.
//
// A name ('\' read as '/') is made absolute against the current folder C,
// asked afresh at every call, and cleared of "." and ".." steps by text
// (no link is followed). A path inside C or inside the working directory W
// (the game file's folder as the game started) is re-rooted into G for
// reading and into S for writing; a path already inside G (reading) or S
// (writing) keeps its place. Any other path is refused unless an allow list
// holds it or the game switched the sandbox off (options bit 28). Folders
// compare by whole components: "/g/game2/f" is not inside "/g/game". G and
// S also count by their real paths, so either may be reached through a
// link.
//
// Below the save area no symbolic link is followed: every operation there
// walks from the save area's own folder one part at a time, and a link at
// any part, the last one included, fails like a file that is not there
// (Linux/Linux_SaveArea.h). The read location keeps the links that lead
// elsewhere inside the game's folder; a path there that a link leads out of
// the folder is refused like one outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Files/Support/StringList.h"

// Resolved paths in most of the runner, and in the file builtins.
inline constexpr int FILE_PATH_CAPACITY = 2048;
inline constexpr int FILE_BUILTIN_PATH_CAPACITY = 1024;
// The largest file read whole; a bigger one fails like a missing file.
inline constexpr int64_t FILE_LOAD_MAX = 0x7FFFFFFF;
// The longest part of a path (a folder or file name) the system takes.
inline constexpr size_t FILE_NAME_MAX = 255;

// Paths opened up outside the two areas: prefix nodes allow every path that
// begins with their text, whole-name nodes the one path they hold.
extern StringList g_ReadAllowList;
extern StringList g_SaveAllowList;
// Opens a path up (a prefix node, or a whole-name node) unless an entry of
// that kind already covers it, under the lock the resolvers' walks take.
void File_AllowPath(StringList* list, const char* path, bool prefix);

// The read location in place of the game's folder (null or "" returns to
// the game's folder), for tools and tests.
void File_SetReadFolder(const char* folder);
// Fixes the game's folder and the working directory against the current
// folder; called once after the game file and options.ini were read.
void File_InitLocations();
// Unfixes them when the game is unloaded: the next game's options.ini,
// read before its own locations are fixed, is found beside that game.
void File_ForgetLocations();

// The name's path at the read location or in the save area, written into
// out (capacity bytes). False with out empty for a missing or empty name, a
// refused path, a name that resolves to a folder itself ("."), a path
// that would not fit (a path is never cut) and a path with a part longer
// than FILE_NAME_MAX bytes. A refused save path prints
// "Error! not allowing file operation with filename '%s'.\n", an overlong
// one its own line; a re-rooted path that an allow list also holds prints
// the redirection warning.
bool File_ResolveReadPath(char* out, int capacity, const char* name);
bool File_ResolveSavePath(char* out, int capacity, const char* name);
// The same for a folder that is only looked at: a name of the location's
// own folder (".", "a/..") gives that folder (the game's folder, the save
// area). Nothing that writes or removes takes this form.
bool File_ResolveReadFolder(char* out, int capacity, const char* name);
bool File_ResolveSaveFolder(char* out, int capacity, const char* name);
// Whether the name can name a file: false for one that ends in a folder
// separator ("dir/"), with "Error! no file name after the last folder
// separator in '%s'.\n" (its full path, the separator kept).
bool File_CheckFileName(const char* name);
// The save-area path of a file to write: File_ResolveSavePath of a name
// File_CheckFileName takes.
bool File_ResolveSaveFilePath(char* out, int capacity, const char* name);

// Regular files only: a folder, FIFO or device is not a file here.
bool File_ExistsUTF8(const char* path);
bool File_ExistsAtReadPath(const char* name);
bool File_ExistsInSaveArea(const char* name);
// The whole file in a new memory-manager block with one NUL byte beyond its
// end, or null (*size untouched then). A file above FILE_LOAD_MAX bytes
// fails with a console line.
uint8_t* File_LoadWhole(const char* path, int64_t* size);
uint8_t* File_LoadFromReadPath(const char* name, int64_t* size);
uint8_t* File_LoadFromSaveArea(const char* name, int64_t* size);
// Writes the bytes to the name's save-area path, creating missing folders;
// the old file is replaced only once the new one is on the disk whole. A
// failure keeps the old file and prints a console line.
bool File_SaveToSaveArea(const char* name, const void* bytes, int64_t size);
// Whether a save under the name is bound to fail for the name alone: a part
// longer than FILE_NAME_MAX bytes, or a link (or a file for a folder)
// standing in its save-area path. A name the sandbox refuses is not
// answered here.
bool File_SaveNameRefused(const char* name);
// Deletes the file at the name's save-area path.
bool File_DeleteInSaveArea(const char* name);
// Creates the folders of a path up to its last '/' or '\'; nothing without one.
void File_CreateFolderFor(const char* path);
// Makes the save area's folder, and any missing folder above it, when it is
// not there (a first run): every save-area path the resolver gives has it,
// whoever then writes there. True when it exists after, or when there is no
// save area yet (no game name).
bool File_MakeSaveArea();
// A buffered stream on the path, or null (through no link below the save
// area). Written streams go straight to the file; whole files are saved
// with File_SaveToSaveArea or a CFileReplacement (Linux/Linux_Files.h).
std::FILE* File_OpenUTF8(const char* path, const char* mode);

// The gamepad mappings of a database text in the save area, else at the
// read location: the count the input layer parsed, 0 when it is in neither.
int Gamepad_LoadMappingFile(const char* name);
