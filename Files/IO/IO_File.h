// Files in the save area and at the read location, as the buffers and the
// data structures reach them. First form of the file services: the save
// area is the save-area prefix (GetSavePrePend); the read location is the
// game's folder unless a read folder is set.
//
// A name is taken relative to its area ('\' counts as '/'); an absolute
// name, or one with a ".." part, would leave the area and is refused.
#pragma once

#include <cstdint>
#include <cstdio>

// The save area folder, ending in '/'.
const char* File_SaveAreaFolder();
// Sets the read location (null or "" returns to the game's folder).
void File_SetReadFolder(const char* folder);

// The name mapped into its area, written into out (capacity bytes, cut);
// false and an empty text for a refused name.
bool File_ResolveSavePath(char* out, int capacity, const char* name);
bool File_ResolveReadPath(char* out, int capacity, const char* name);

bool File_ExistsInSaveArea(const char* name);
bool File_ExistsAtReadPath(const char* name);
// The whole file in a new memory-manager block (one NUL byte beyond its
// end), or null; *size receives its length.
uint8_t* File_LoadFromSaveArea(const char* name, int64_t* size);
uint8_t* File_LoadFromReadPath(const char* name, int64_t* size);
// Writes the bytes to the named file of the save area, creating missing folders.
bool File_SaveToSaveArea(const char* name, const void* bytes, int64_t size);
// Creates the folders of a path up to its last '/' or '\'; nothing without one.
void File_CreateFolderFor(const char* path);

// Thin file access for readers that walk a file themselves.
std::FILE* LoadSave_fopen(const char* path, const char* mode);
int64_t LoadSave_fread(void* destination, int64_t elementSize, int64_t count, std::FILE* file);
// Elements written.
int64_t LoadSave_fwrite(const void* source, int64_t elementSize, int64_t count, std::FILE* file);
// origin 0: from the start; 2: from the end. Answers the new position.
int64_t LoadSave_fseek(std::FILE* file, int64_t offset, int origin);
int64_t LoadSave_ftell(std::FILE* file);
void LoadSave_fclose(std::FILE* file);
