#include "Linux/Linux_SaveArea.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

using Parts = std::vector<std::string>;

// A temporary name carries a backslash, which no part of a name a script
// gives can hold: the resolvers read it as a folder separator. On a file
// system that takes no backslash in a name the plain prefix serves, and
// such files are never taken for leftovers.
constexpr const char* kTemporaryPrefix = ".qz\\";
constexpr const char* kPlainTemporaryPrefix = ".qz-";
constexpr const char* kTemporarySuffix = ".tmp";
// Folders deeper than this below the save area are not searched for
// leftover temporary files.
constexpr int kCleanDepth = 32;

// The parts of the path made absolute against the current folder, "." and
// ".." folded as text (a ".." at the root stays there).
Parts SplitPath(const char* path) {
  std::string text = path;
  if (text.empty() || text[0] != '/') {
    char* current = GetWorkingDirectory();
    text = std::string(current) + "/" + text;
    MemoryManager_Free(current);
  }
  Parts parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::string JoinParts(const Parts& parts) {
  std::string text;
  for (const std::string& part : parts) text += "/" + part;
  return text.empty() ? "/" : text;
}

// The save area as the prefix names it and as its real path (empty while
// the folder does not exist). The real path is kept once found.
struct Roots {
  Parts given, real;
};

std::mutex s_rootLock;
std::string s_realOf;  // the absolute prefix whose real path s_real is
Parts s_real;

bool FindRoots(Roots* roots) {
  const char* prefix = GetSavePrePend();
  if (!prefix || !*prefix) return false;
  roots->given = SplitPath(prefix);
  if (roots->given.empty()) return false;  // never the whole file system
  const std::string absolute = JoinParts(roots->given);
  std::lock_guard<std::mutex> hold(s_rootLock);
  if (s_realOf != absolute) {
    char* resolved = realpath(absolute.c_str(), nullptr);
    if (!resolved) return true;
    s_realOf = absolute;
    s_real = SplitPath(resolved);
    std::free(resolved);
  }
  roots->real = s_real;
  return true;
}

// How many of the path's parts name the save area: 0 when the path lies
// neither at it nor below it.
size_t RootLength(const Parts& path, const Parts& root) {
  if (root.empty() || path.size() < root.size()) return 0;
  for (size_t i = 0; i < root.size(); ++i)
    if (path[i] != root[i]) return 0;
  return root.size();
}

bool MakeFolderTree(const Parts& parts) {
  std::string folder;
  for (const std::string& part : parts) {
    folder += "/" + part;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A name SaveArea_TemporaryName gives with its mark: the prefix, digits,
// '-', digits and the suffix.
bool IsMarkedTemporary(const char* name) {
  const size_t prefix = std::strlen(kTemporaryPrefix), suffix = std::strlen(kTemporarySuffix);
  const size_t length = std::strlen(name);
  if (length <= prefix + suffix || std::strncmp(name, kTemporaryPrefix, prefix) != 0 ||
      std::strcmp(name + length - suffix, kTemporarySuffix) != 0)
    return false;
  const std::string middle(name + prefix, length - prefix - suffix);
  const size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size()) return false;
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
  return true;
}

// Removes a temporary file whose writer is gone: its writer holds a lock on
// it from its making to its rename, and the system drops the lock when the
// writer ends, however it ends and whichever process id it has anywhere. A
// lock this cannot take (held, or a file system without locks) keeps the
// file.
void RemoveIfLeftOver(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened, named;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_SH | LOCK_NB) == 0 &&
      fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino)
    unlinkat(folder, name, 0);
  close(fd);
}

void RemoveLeftOvers(int folder, int depth) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  for (const std::string& name : names) {
    struct stat s;
    if (fstatat(dirfd(dir), name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(s.st_mode) && depth < kCleanDepth) {
      const int sub = openat(dirfd(dir), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        RemoveLeftOvers(sub, depth + 1);
        close(sub);
      }
    } else if (S_ISREG(s.st_mode) && IsMarkedTemporary(name.c_str())) {
      RemoveIfLeftOver(dirfd(dir), name.c_str());
    }
  }
  closedir(dir);
}

// Once a run for each save area. Other threads reaching it meanwhile wait
// for the search.
std::mutex s_cleanLock;
std::set<std::string> s_cleaned;

void CleanOnce(const std::string& name, int root) {
  std::lock_guard<std::mutex> hold(s_cleanLock);
  if (!s_cleaned.insert(name).second) return;
  RemoveLeftOvers(root, 0);
}

enum class Step { Open, Missing, Blocked };

// A folder below another, without following a link; made when missing and
// asked for.
Step OpenFolderAt(int parent, const std::string& name, bool make, int* folder) {
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(parent, name.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT && make && (mkdirat(parent, name.c_str(), 0777) == 0 || errno == EEXIST))
    fd = openat(parent, name.c_str(), kFlags);
  if (fd < 0) return errno == ENOENT ? Step::Missing : Step::Blocked;
  struct stat s;
  if (fstat(fd, &s) != 0 || !S_ISDIR(s.st_mode)) {
    close(fd);
    return Step::Blocked;
  }
  *folder = fd;
  return Step::Open;
}

enum class Walked { Outside, Missing, Blocked, Inside };

Walked Walk(const char* path, bool make, CSaveAreaSpot* spot) {
  if (!path || !*path) return Walked::Outside;
  Roots roots;
  if (!FindRoots(&roots)) return Walked::Outside;
  const Parts parts = SplitPath(path);
  size_t at = RootLength(parts, roots.given);
  if (at == 0) at = RootLength(parts, roots.real);
  if (at == 0) return Walked::Outside;
  // The save area itself follows links: that is where it really is.
  const std::string root = JoinParts(roots.given);
  int folder = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 && errno == ENOENT && make && MakeFolderTree(roots.given))
    folder = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno == ENOENT ? Walked::Missing : Walked::Blocked;
  CleanOnce(root, folder);
  for (; at + 1 < parts.size(); ++at) {
    int next = -1;
    const Step step = OpenFolderAt(folder, parts[at], make, &next);
    close(folder);
    if (step != Step::Open) return step == Step::Missing ? Walked::Missing : Walked::Blocked;
    folder = next;
  }
  if (spot->folder >= 0) close(spot->folder);
  spot->folder = folder;
  spot->name = at < parts.size() ? parts[at] : ".";
  return Walked::Inside;
}

}  // namespace

CSaveAreaSpot::~CSaveAreaSpot() {
  if (folder >= 0) close(folder);
}

namespace {

std::mutex s_gameLock;
Parts s_game, s_gameReal;

// Whether a path names something in the game's folder and, if so, the parts
// of the folder's real place.
bool InGameFolder(const char* path, Parts* real) {
  const Parts parts = SplitPath(path);
  std::lock_guard<std::mutex> hold(s_gameLock);
  if (s_game.empty()) return false;
  if (RootLength(parts, s_game) == 0 && RootLength(parts, s_gameReal) == 0) return false;
  *real = s_gameReal.empty() ? s_game : s_gameReal;
  return true;
}

// The resolver judged the path's links before the open; a folder swapped
// for a link between the two would lead the open out. So the opened
// descriptor itself is judged: where it really lies must be in the game's
// folder, or it is refused as missing.
int JudgedOpen(const char* path, int flags, mode_t mode) {
  const int fd = open(path, flags | O_CLOEXEC, mode);
  Parts real;
  if (fd < 0 || !InGameFolder(path, &real)) return fd;
  char link[64], opened[PATH_MAX + 1];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, opened, PATH_MAX);
  if (n > 0 && opened[0] == '/') {
    opened[n] = '\0';
    const Parts at = SplitPath(opened);
    if (RootLength(at, real) > 0) return fd;
  }
  close(fd);
  errno = ENOENT;
  return -1;
}

}  // namespace

void SaveArea_SetGameFolder(const std::string& folder, const std::string& real) {
  Parts given = folder.empty() ? Parts() : SplitPath(folder.c_str());
  Parts resolved = real.empty() ? Parts() : SplitPath(real.c_str());
  std::lock_guard<std::mutex> hold(s_gameLock);
  s_game.swap(given);
  s_gameReal.swap(resolved);
}

ESaveAreaPlace SaveArea_Find(const char* path, bool makeFolders, CSaveAreaSpot* spot) {
  switch (Walk(path, makeFolders, spot)) {
    case Walked::Outside:
      return ESaveAreaPlace::Outside;
    case Walked::Inside:
      return ESaveAreaPlace::Inside;
    case Walked::Missing:
    case Walked::Blocked:
      break;
  }
  return ESaveAreaPlace::Unreachable;
}

bool SaveArea_Stat(const char* path, struct stat* status) {
  if (!path || !*path) return false;
  CSaveAreaSpot spot;
  switch (SaveArea_Find(path, false, &spot)) {
    case ESaveAreaPlace::Outside: {
      const int fd = JudgedOpen(path, O_PATH, 0);
      const bool found = fd >= 0 && fstat(fd, status) == 0;
      if (fd >= 0) close(fd);
      return found;
    }
    case ESaveAreaPlace::Unreachable:
      return false;
    case ESaveAreaPlace::Inside:
      break;
  }
  return fstatat(spot.folder, spot.name.c_str(), status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(status->st_mode);
}

int SaveArea_Open(const char* path, int flags, mode_t mode) {
  if (!path || !*path) return -1;
  CSaveAreaSpot spot;
  switch (SaveArea_Find(path, false, &spot)) {
    case ESaveAreaPlace::Outside:
      return JudgedOpen(path, flags, mode);
    case ESaveAreaPlace::Unreachable:
      return -1;
    case ESaveAreaPlace::Inside:
      break;
  }
  return openat(spot.folder, spot.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool SaveArea_Writable(const char* path) {
  if (!path || !*path) return false;
  CSaveAreaSpot spot;
  switch (Walk(path, false, &spot)) {
    case Walked::Outside:
    case Walked::Missing:
      return true;
    case Walked::Blocked:
      return false;
    case Walked::Inside:
      break;
  }
  struct stat s;
  if (fstatat(spot.folder, spot.name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(s.st_mode);
}

namespace {

std::string TemporaryName(bool marked) {
  static std::atomic<uint32_t> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, "%s%d-%u%s", marked ? kTemporaryPrefix : kPlainTemporaryPrefix, int(getpid()),
                counter.fetch_add(1), kTemporarySuffix);
  return name;
}

// Locks a temporary just made for its writer. False when a clean-up took the
// file before the lock (it is removed, or is about to be); a file system
// without locks keeps its temporaries unlocked, and no clean-up removes them.
bool LockForWriter(int folder, const std::string& name, int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  struct stat made, named;
  return fstat(fd, &made) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == made.st_dev && named.st_ino == made.st_ino;
}

}  // namespace

int SaveArea_CreateTemporary(int folder, std::string* name) {
  bool marked = true;
  for (int attempt = 0; attempt < 8; ++attempt) {
    *name = TemporaryName(marked);
    const int fd = openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EINVAL && marked) {
      marked = false;
      continue;
    }
    // Taken: left by an earlier run of the same id, or used by a process of
    // the same id in another namespace.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    if (LockForWriter(folder, *name, fd)) return fd;
    close(fd);
  }
  return -1;
}
