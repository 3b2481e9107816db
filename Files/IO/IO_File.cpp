#include "Files/IO/IO_File.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "Files/Runner/Runner_Paths.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
std::string s_readFolder;
std::string s_saveFolder;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The name as a relative path inside an area, or false when it would leave it.
bool RelativeName(const char* name, std::string* out) {
  if (!name || !*name) return false;
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path[0] == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  *out = path;
  return true;
}

bool Resolve(const std::string& folder, char* out, int capacity, const char* name) {
  std::string relative;
  bool ok = RelativeName(name, &relative);
  std::string path = ok ? folder + relative : "";
  if (out && capacity > 0) std::snprintf(out, size_t(capacity), "%s", path.c_str());
  return ok && (!out || int64_t(path.size()) < capacity);
}

std::string PathIn(const std::string& folder, const char* name) {
  std::string relative;
  return RelativeName(name, &relative) ? folder + relative : "";
}

bool IsFile(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

uint8_t* LoadWhole(const std::string& path, int64_t* size) {
  if (size) *size = 0;
  if (!IsFile(path)) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  std::fseek(file, 0, SEEK_END);
  long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (length < 0) {
    std::fclose(file);
    return nullptr;
  }
  auto* bytes = static_cast<uint8_t*>(QZ_ALLOC(size_t(length) + 1));
  size_t read = std::fread(bytes, 1, size_t(length), file);
  std::fclose(file);
  if (size) *size = int64_t(read);
  return bytes;
}
}  // namespace

const char* File_SaveAreaFolder() {
  const char* prefix = GetSavePrePend();
  s_saveFolder = WithSlash(prefix ? prefix : "");
  return s_saveFolder.c_str();
}

namespace {
std::string ReadFolder() { return s_readFolder.empty() ? WithSlash(GetGameFolder()) : s_readFolder; }
}  // namespace

void File_SetReadFolder(const char* folder) { s_readFolder = WithSlash(folder ? folder : ""); }

bool File_ResolveSavePath(char* out, int capacity, const char* name) {
  return Resolve(File_SaveAreaFolder(), out, capacity, name);
}

bool File_ResolveReadPath(char* out, int capacity, const char* name) { return Resolve(ReadFolder(), out, capacity, name); }

bool File_ExistsInSaveArea(const char* name) { return IsFile(PathIn(File_SaveAreaFolder(), name)); }

bool File_ExistsAtReadPath(const char* name) { return IsFile(PathIn(ReadFolder(), name)); }

uint8_t* File_LoadFromSaveArea(const char* name, int64_t* size) {
  return LoadWhole(PathIn(File_SaveAreaFolder(), name), size);
}

uint8_t* File_LoadFromReadPath(const char* name, int64_t* size) { return LoadWhole(PathIn(ReadFolder(), name), size); }

bool File_SaveToSaveArea(const char* name, const void* bytes, int64_t size) {
  std::string path = PathIn(File_SaveAreaFolder(), name);
  if (path.empty() || size < 0 || (size > 0 && !bytes)) return false;
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !Directory_Create(path.substr(0, slash).c_str())) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = size == 0 || std::fwrite(bytes, 1, size_t(size), file) == size_t(size);
  return std::fclose(file) == 0 && written;
}

void File_CreateFolderFor(const char* path) {
  if (!path) return;
  std::string folder(path);
  size_t last = folder.find_last_of("/\\");
  if (last == std::string::npos || last == 0) return;
  Directory_Create(folder.substr(0, last).c_str());
}

std::FILE* LoadSave_fopen(const char* path, const char* mode) {
  return path && *path && mode ? std::fopen(path, mode) : nullptr;
}

int64_t LoadSave_fread(void* destination, int64_t elementSize, int64_t count, std::FILE* file) {
  if (!file || !destination || elementSize <= 0 || count <= 0) return 0;
  return int64_t(std::fread(destination, size_t(elementSize), size_t(count), file));
}

int64_t LoadSave_fwrite(const void* source, int64_t elementSize, int64_t count, std::FILE* file) {
  if (!file || !source || elementSize <= 0 || count <= 0) return 0;
  return int64_t(std::fwrite(source, size_t(elementSize), size_t(count), file));
}

int64_t LoadSave_fseek(std::FILE* file, int64_t offset, int origin) {
  if (!file) return -1;
  std::fseek(file, long(offset), origin == 2 ? SEEK_END : SEEK_SET);
  return std::ftell(file);
}

int64_t LoadSave_ftell(std::FILE* file) { return file ? std::ftell(file) : -1; }

void LoadSave_fclose(std::FILE* file) {
  if (file) std::fclose(file);
}
