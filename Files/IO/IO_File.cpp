// Whole-file operations over the two resolvers.
#include "Files/IO/IO_File.h"

#include <cinttypes>
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Linux/Linux_Files.h"
#include "Linux/Linux_SaveArea.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// An empty string stands for a name the resolver refused. File_ExistsUTF8 and File_LoadWhole take
// it as a missing file, so their callers need no test of their own.
std::string ReadPath(const char* name) {
  char path[FILE_PATH_CAPACITY];
  return File_ResolveReadPath(path, sizeof path, name) ? std::string(path) : std::string();
}

std::string SavePath(const char* name) {
  char path[FILE_PATH_CAPACITY];
  return File_ResolveSavePath(path, sizeof path, name) ? std::string(path) : std::string();
}

// For writing: unlike SavePath, this also refuses a name that ends in a folder separator.
std::string SaveFilePath(const char* name) {
  char path[FILE_PATH_CAPACITY];
  return File_ResolveSaveFilePath(path, sizeof path, name) ? std::string(path) : std::string();
}
}  // namespace

// A size of 0 counts as existing; only a negative one means there is no regular file.
bool File_ExistsUTF8(const char* path) { return path && *path && File_RegularSize(path) >= 0; }

bool File_ExistsAtReadPath(const char* name) { return File_ExistsUTF8(ReadPath(name).c_str()); }

bool File_ExistsInSaveArea(const char* name) { return File_ExistsUTF8(SavePath(name).c_str()); }

uint8_t* File_LoadWhole(const char* path, int64_t* size) {
  // Measured before reading, so that an oversized file is refused without being brought into
  // memory.
  const int64_t length = path && *path ? File_RegularSize(path) : -1;
  if (length < 0) return nullptr;
  if (length > FILE_LOAD_MAX) {
    g_DebugConsole->Output("File %s is too large to load (%" PRId64 " bytes)\n", path, length);
    return nullptr;
  }
  size_t read = 0;
  uint8_t* bytes = File_ReadWhole(path, &read);
  if (!bytes) return nullptr;
  if (read > size_t(FILE_LOAD_MAX)) {  // it grew past the limit since it was measured
    g_DebugConsole->Output("File %s is too large to load (%zu bytes)\n", path, read);
    MemoryManager_Free(bytes);
    return nullptr;
  }
  // Stored only on success, so the caller's value survives a failure.
  if (size) *size = int64_t(read);
  return bytes;
}

uint8_t* File_LoadFromReadPath(const char* name, int64_t* size) { return File_LoadWhole(ReadPath(name).c_str(), size); }

uint8_t* File_LoadFromSaveArea(const char* name, int64_t* size) { return File_LoadWhole(SavePath(name).c_str(), size); }

bool File_SaveToSaveArea(const char* name, const void* bytes, int64_t size) {
  // Null bytes are accepted with size 0, which saves an empty file.
  if (size < 0 || (size > 0 && !bytes)) return false;
  const std::string path = SaveFilePath(name);
  if (path.empty()) return false;
  // The result is not looked at here: a folder that could not be made shows up as the failed write
  // below, which reports it.
  File_CreateFolderFor(path.c_str());
  if (File_WriteReplace(path.c_str(), bytes, size_t(size))) return true;
  g_DebugConsole->Output("Failed to save file %s\n", path.c_str());
  return false;
}

// False does not promise that a save will work; it also covers an empty name and one the sandbox
// refuses.
bool File_SaveNameRefused(const char* name) {
  if (!name || !*name) return false;
  char path[FILE_PATH_CAPACITY];
  if (File_ResolveSavePath(path, sizeof path, name)) return !SaveArea_Writable(path);
  // Not resolved (the resolver said why): only an overlong part is the name's own fault.
  const std::string text(name);
  // Both separators end a part, as in the resolver. For "a/" followed by 300 letters the parts are
  // 1 and 300 bytes long, and the second exceeds 255, so the answer is true.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("/\\", start);
    if (end == std::string::npos) end = text.size();
    if (end - start > FILE_NAME_MAX) return true;
    start = end + 1;
  }
  return false;
}

bool File_DeleteInSaveArea(const char* name) {
  const std::string path = SavePath(name);
  return !path.empty() && File_Delete(path.c_str());
}

void File_CreateFolderFor(const char* path) {
  if (!path) return;
  const std::string folder(path);
  size_t last = folder.rfind('\\');
  if (last == std::string::npos) last = folder.rfind('/');
  // A separator at position 0 leaves only the root, which needs no creating. "saves/slot1/a.txt"
  // is cut at 11 and gives "saves/slot1".
  if (last == std::string::npos || last == 0) return;
  Directory_Create(folder.substr(0, last).c_str());
}

bool File_MakeSaveArea() {
  const char* folder = GetSavePrePend();
  // Without a save area there is nothing to make, and that counts as success.
  return !folder || !*folder || Directory_Create(folder);
}

std::FILE* File_OpenUTF8(const char* path, const char* mode) { return File_OpenStream(path, mode); }

int Gamepad_LoadMappingFile(const char* name) {
  int64_t size = 0;
  uint8_t* text = nullptr;
  // The save area's file takes precedence over the game's own. The choice rests on existence
  // alone: if the save-area file is there but cannot be loaded, the result is 0 and the read
  // location is not tried.
  if (File_ExistsInSaveArea(name))
    text = File_LoadFromSaveArea(name, &size);
  else if (File_ExistsAtReadPath(name))
    text = File_LoadFromReadPath(name, &size);
  if (!text) return 0;
  const int count = Gamepad_ParseMappings(reinterpret_cast<const char*>(text), size);
  MemoryManager_Free(text);
  return count;
}
