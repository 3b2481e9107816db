#include "Linux/Linux_Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

uint32_t AttributesOf(const struct stat& s, const char* name) {
  uint32_t bits = 0;
  if ((s.st_mode & 0222) == 0) bits |= FILE_ATTR_READONLY;
  if (name[0] == '.') bits |= FILE_ATTR_HIDDEN;
  if (S_ISDIR(s.st_mode)) bits |= FILE_ATTR_FOLDER;
  if (S_ISREG(s.st_mode)) bits |= FILE_ATTR_FILE;
  return bits;
}

const char* NamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A name beside the path that no other writer of this process uses.
std::string TemporaryNameFor(const char* path) {
  static std::atomic<uint32_t> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(getpid()), counter.fetch_add(1));
  return std::string(path) + suffix;
}

}  // namespace

int64_t File_RegularSize(const char* path) {
  struct stat s;
  if (!path || stat(path, &s) != 0 || !S_ISREG(s.st_mode)) return -1;
  return static_cast<int64_t>(s.st_size);
}

bool File_WriteReplace(const char* path, const void* bytes, size_t size) {
  if (!path || !*path || (size > 0 && !bytes)) return false;
  const std::string temporary = TemporaryNameFor(path);
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(bytes), size);
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), path) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool File_Delete(const char* path) {
  struct stat s;
  if (!path || lstat(path, &s) != 0 || S_ISDIR(s.st_mode)) return false;
  return unlink(path) == 0;
}

std::vector<DirectoryEntry> Directory_List(const char* folder) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = folder && *folder ? opendir(folder) : nullptr;
  if (!dir) return entries;
  const std::string base = std::string(folder) + (folder[std::strlen(folder) - 1] == '/' ? "" : "/");
  while (struct dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat s;
    if (stat((base + entry->d_name).c_str(), &s) != 0) continue;  // a dangling link names nothing
    entries.push_back({entry->d_name, AttributesOf(s, entry->d_name)});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

uint32_t File_GetAttributes(const char* path) {
  struct stat s;
  if (!path || stat(path, &s) != 0) return 0;
  return AttributesOf(s, NamePart(path));
}
