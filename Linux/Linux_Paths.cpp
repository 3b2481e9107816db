/*
 * Answers where the game, its saves and its temporary files live, and does file and folder work.
 * The setters fill static strings that getters return as pointers, so such a pointer holds only
 * until its string is set again. Functions returning char* give the caller a block of its own
 * instead, released with MemoryManager_Free. Directory_Create, Directory_Destroy and File_Rename
 * ask SaveArea_Find first: inside the save area they work through an open folder descriptor and a
 * name, and refuse a link as the last part; elsewhere the path is taken as it is written.
 */
#include "Linux/Linux_Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Support/Support_Strings.h"
#include "Linux/Linux_SaveArea.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

std::string s_gameFile;
std::string s_gameFolder;
std::string s_savePrePend;
std::string s_saveGameName;
bool s_saveRoaming = false;
std::string s_tempFolder;
bool s_tempRead = false;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The game name as one folder name.
std::string FolderName(const std::string& name) {
  std::string folder = name;
  for (char& c : folder)
    if (c == '/' || c == '\\') c = '_';
  // Either name would lead onto or out of the base folder instead of naming one below it.
  if (folder == "." || folder == "..") folder = "_";
  return folder;
}

size_t LastSeparator(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  const char* last = slash > back ? slash : back;
  return last ? static_cast<size_t>(last - path) : std::string::npos;
}

}  // namespace

const char* GetExecutablePath() {
  static const std::string path = [] {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no NUL, so the length it returns bounds the string; a failure gives an empty
    // path.
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  }();
  return path.c_str();
}

const char* GetExecutableFolder() {
  static const std::string folder = [] {
    std::string path = GetExecutablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  }();
  return folder.c_str();
}

void SetGameFilePath(const char* path) {
  s_gameFile = path ? path : "";
  const size_t slash = s_gameFile.rfind('/');
  // "/games/a/data.bin" gives "/games/a/"; a bare file name gives "./".
  s_gameFolder = slash == std::string::npos ? "./" : s_gameFile.substr(0, slash + 1);
}

const char* GetGameFilePath() { return s_gameFile.empty() ? nullptr : s_gameFile.c_str(); }
const char* GetGameFolder() { return s_gameFolder.empty() ? "./" : s_gameFolder.c_str(); }

void SetSaveAreaGameName(const char* name) { s_saveGameName = name ? name : ""; }
void SetSaveAreaRoaming(bool roaming) { s_saveRoaming = roaming; }

const char* GetSavePrePend() {
  // The folder is worked out once and kept, so a later game name or roaming setting changes
  // nothing until SetSavePrePend clears it with null or "".
  if (!s_savePrePend.empty() || s_saveGameName.empty()) return s_savePrePend.c_str();
  std::string base;
  const char* data = std::getenv(s_saveRoaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Only absolute values count; a relative one falls through to HOME.
  if (data && data[0] == '/') {
    base = data;
  } else if (home && home[0] == '/') {
    base = std::string(home) + (s_saveRoaming ? "/.config" : "/.local/share");
  } else {
    // Nothing is stored, so the next call tries the environment again.
    return s_savePrePend.c_str();
  }
  // With HOME "/home/u", no XDG variable, no roaming and the name "a/b", this gives
  // "/home/u/.local/share/a_b/".
  s_savePrePend = WithSlash(base) + FolderName(s_saveGameName) + "/";
  g_DebugConsole->Output("SavePrePend = %s\n", s_savePrePend.c_str());
  return s_savePrePend.c_str();
}

void SetSavePrePend(const char* folder) { s_savePrePend = folder ? folder : ""; }

void TempDirectory_Init() {
  const char* tmp = std::getenv("TMPDIR");
  s_tempFolder = WithSlash(tmp && *tmp ? tmp : "/tmp");
  s_tempRead = true;
}

char* GetTempDirectory() {
  if (!s_tempRead) TempDirectory_Init();
  return String_Duplicate(s_tempFolder.c_str());
}

char* GetWorkingDirectory() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    // Only a buffer that is too small is worth another try; it doubles from 4096 bytes, and the
    // last attempt has 2 MiB.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return String_Duplicate("");
    buffer.resize(buffer.size() * 2);
  }
  return String_Duplicate(buffer.data());
}

bool SetWorkingDirectory(const char* path) { return path && *path && chdir(path) == 0; }

bool DirectoryExists(const char* path) {
  struct stat s;
  return SaveArea_Stat(path, &s) && S_ISDIR(s.st_mode);
}

bool FileExists(const char* path) {
  struct stat s;
  return SaveArea_Stat(path, &s) && S_ISREG(s.st_mode);
}

namespace {

bool MakeFolders(const std::string& folder) {
  if (folder == "/" || DirectoryExists(folder.c_str())) return true;
  const size_t slash = folder.rfind('/');
  // Parents come first: "/a/b/c" makes "/a", then "/a/b". A slash at index 0 ends the recursion at
  // the root.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  // mkdir also fails when another process made the folder meanwhile, so its existence decides.
  return mkdir(folder.c_str(), 0777) == 0 || DirectoryExists(folder.c_str());
}

// The folder that holds the path's last part, open, and that part: below
// the save area reached without links, elsewhere as the path names it.
bool FindParent(const char* path, CSaveAreaSpot* spot, bool* inside = nullptr) {
  const ESaveAreaPlace place = SaveArea_Find(path, false, spot);
  if (inside) *inside = place == ESaveAreaPlace::Inside;
  switch (place) {
    case ESaveAreaPlace::Inside:
      return true;
    case ESaveAreaPlace::Unreachable:
      return false;
    case ESaveAreaPlace::Outside:
      break;
  }
  std::string text = path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const size_t slash = text.rfind('/');
  spot->name = slash == std::string::npos ? text : text.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
  // O_PATH is enough for the *at calls and needs no read permission on the folder. For "/" the
  // name is empty and the result false.
  spot->folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return spot->folder >= 0 && !spot->name.empty();
}

// Removes everything in an open folder, links themselves and never what
// they name; false at the first entry that stays.
bool EmptyFolder(int folder) {
  // Entries of a folder without write permission cannot be removed.
  fchmod(folder, 0700);
  // closedir closes the descriptor it was given, and folder is still needed for the removals
  // below, so the listing gets a copy.
  const int listing = dup(folder);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (!dir) {
    if (listing >= 0) close(listing);
    return false;
  }
  // Names are gathered first, because removing entries during readdir can make it unclear which
  // ones are still returned.
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) {
    struct stat s;
    // The entry itself is examined, so a link to a folder takes the unlink branch and its target
    // keeps its contents.
    if (fstatat(folder, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(s.st_mode)) {
      // O_NOFOLLOW refuses an entry that became a link after the check above.
      const int sub = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) return false;
      const bool emptied = EmptyFolder(sub);
      close(sub);
      if (!emptied || unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) return false;
    } else if (unlinkat(folder, name.c_str(), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool Directory_Create(const char* path) {
  if (!path || !*path) return false;
  std::string folder = path;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  CSaveAreaSpot spot;
  switch (SaveArea_Find(folder.c_str(), true, &spot)) {
    case ESaveAreaPlace::Outside:
      return MakeFolders(folder);
    case ESaveAreaPlace::Unreachable:
      return false;
    case ESaveAreaPlace::Inside:
      break;
  }
  // An existing entry is accepted for now; the check below rejects it if it is a file or a link.
  if (mkdirat(spot.folder, spot.name.c_str(), 0777) != 0 && errno != EEXIST) return false;
  struct stat s;
  return fstatat(spot.folder, spot.name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode);
}

void Directory_Destroy(const char* path) {
  if (!path || !*path) return;
  CSaveAreaSpot parent;
  if (!FindParent(path, &parent)) return;
  // The folder itself is never a link: a link is neither emptied nor changed.
  const int folder = openat(parent.folder, parent.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  const bool emptied = EmptyFolder(folder);
  close(folder);
  // After a failure the folder stays with whatever was not yet removed, and the caller is not
  // told.
  if (emptied) unlinkat(parent.folder, parent.name.c_str(), AT_REMOVEDIR);
}

int32_t File_Rename(const char* from, const char* to) {
  if (!from || !to || !*from || !*to) return -1;
  CSaveAreaSpot source, target;
  bool sourceInside = false, targetInside = false;
  if (!FindParent(from, &source, &sourceInside) || !FindParent(to, &target, &targetInside)) return -1;
  // Below the save area neither end may be a link.
  struct stat s;
  // renameat would move the link itself, so it is looked for first. A missing source passes here
  // and fails at renameat.
  if (sourceInside && fstatat(source.folder, source.name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(s.st_mode))
    return -1;
  if (targetInside && fstatat(target.folder, target.name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(s.st_mode))
    return -1;
  return renameat(source.folder, source.name.c_str(), target.folder, target.name.c_str()) == 0 ? 0 : -1;
}

char* Filename_Drive(const char*) { return String_Duplicate(""); }

char* Filename_Name(const char* path) {
  if (!path) return String_Duplicate("");
  const size_t last = LastSeparator(path);
  return String_Duplicate(last == std::string::npos ? path : path + last + 1);
}

char* Filename_Ext(const char* path) {
  if (!path) return String_Duplicate("");
  const size_t last = LastSeparator(path);
  const char* name = last == std::string::npos ? path : path + last + 1;
  // Only the last part is searched, so "/v1.2/readme" gives "", while "a.tar.gz" gives ".gz".
  const char* dot = std::strrchr(name, '.');
  return String_Duplicate(dot ? dot : "");
}

uint8_t* File_ReadWhole(const char* path, size_t* size) {
  *size = 0;
  if (!path) return nullptr;
  // Non-blocking: opening a FIFO or a device must not wait for a writer.
  const int fd = SaveArea_Open(path, O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  struct stat s;
  // Checking the open descriptor ensures that the file tested is the one read.
  if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    close(fd);
    return nullptr;
  }
  const size_t length = static_cast<size_t>(s.st_size);
  // The extra byte holds a closing NUL that size leaves out, so text can be used as a C string; an
  // empty file still gives a block.
  auto* block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(length + 1));
  size_t done = 0;
  while (done < length) {
    const ssize_t n = read(fd, block + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // The file shrank or a read failed; a partial result is never returned.
  if (done != length) {
    MemoryManager_Free(block);
    return nullptr;
  }
  block[length] = 0;
  *size = length;
  return block;
}

char* File_MakeAbsolute(const char* path) {
  if (!path) return String_Duplicate("");
  if (path[0] == '/') return String_Duplicate(path);
  char* folder = GetWorkingDirectory();
  // When the working folder is unknown the path comes back still relative.
  std::string absolute = folder[0] ? WithSlash(folder) + path : std::string(path);
  MemoryManager_Free(folder);
  return String_Duplicate(absolute.c_str());
}

namespace {

// The '@'-separated parts of a name, or false when one is "", "." or "..".
bool SplitPackagedName(const std::string& name, std::vector<std::string>* parts) {
  size_t start = 0;
  while (true) {
    const size_t at = name.find('@', start);
    const std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
    // An empty or dot part would name no folder below the one before it, so "a@@b" and "a@..@b"
    // are refused whole.
    if (part.empty() || part == "." || part == "..") return false;
    parts->push_back(part);
    if (at == std::string::npos) return true;
    start = at + 1;
  }
}

}  // namespace

int Files_Unflatten(const char* folder) {
  if (!folder || !*folder) return 0;
  const std::string base = WithSlash(folder);
  DIR* dir = opendir(base.c_str());
  if (!dir) return 0;
  // Collected before any move, since the moves add folders to the directory being listed.
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir))
    if (std::strchr(entry->d_name, '@') && entry->d_name[0] != '.') names.push_back(entry->d_name);
  closedir(dir);
  int moved = 0;
  for (const std::string& name : names) {
    struct stat s;
    const std::string from = base + name;
    // Only regular files the user may change; hidden ones stay.
    if (lstat(from.c_str(), &s) != 0 || !S_ISREG(s.st_mode) || access(from.c_str(), W_OK) != 0) continue;
    std::vector<std::string> parts;
    if (!SplitPackagedName(name, &parts)) continue;
    std::string target = base;
    bool folders = true;
    for (size_t i = 0; folders && i + 1 < parts.size(); ++i) {
      target += parts[i];
      folders = Directory_Create(target.c_str());
      target += '/';
    }
    target += parts.back();
    // Never over an existing file or folder.
    if (folders && renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) ++moved;
  }
  return moved;
}
