/*
 * Implements the file builtins on POSIX calls, asking the save-area layer where a path lies before
 * choosing how to reach it. Paths inside the save area are handled through an open folder
 * descriptor and a last name, and links there are refused; outside paths go to the plain calls. A
 * replacement runs in a fixed order: open the folder, create a locked temporary, write, flush,
 * rename, close. A failure at any of these steps makes the replacement report false and leaves the
 * old file as it was.
 */
#include "Linux/Linux_Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Linux/Linux_SaveArea.h"

namespace {

// Mode 0222 covers the write bits of owner, group and others, so one of them is enough to clear
// the read-only bit. A regular file ".cfg" with mode 0444 gives 1 + 2 + 32 = 35.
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

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning.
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

// The folder of a path outside the save area, open, and its last part.
int OpenParentFolder(const char* path, std::string* name) {
  const char* slash = std::strrchr(path, '/');
  *name = slash ? slash + 1 : path;
  // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d"; without the middle case a
  // file in the root would get an empty folder name.
  const std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, size_t(slash - path));
  return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// open(2) flags of an fopen mode.
int OpenFlags(const char* mode) {
  const bool both = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      return both ? O_RDWR : O_RDONLY;
    case 'w':
      return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return -1;
  }
}

}  // namespace

int64_t File_RegularSize(const char* path) {
  struct stat s;
  if (!SaveArea_Stat(path, &s) || !S_ISREG(s.st_mode)) return -1;
  return static_cast<int64_t>(s.st_size);
}

CFileReplacement::CFileReplacement(const char* path) {
  if (!path || !*path) return;
  CSaveAreaSpot spot;
  bool inside = false;
  switch (SaveArea_Find(path, false, &spot)) {
    case ESaveAreaPlace::Unreachable:
      return;
    case ESaveAreaPlace::Inside:
      inside = true;
      m_folder = spot.folder;
      // The descriptor now belongs to this object, whose destructor closes it; the spot must not
      // keep it too.
      spot.folder = -1;
      m_name = spot.name;
      break;
    case ESaveAreaPlace::Outside:
      m_folder = OpenParentFolder(path, &m_name);
      break;
  }
  if (m_folder < 0 || m_name.empty()) return;
  // Only a file is replaced: never a folder, FIFO or device, and below the
  // save area never a link.
  struct stat s;
  // A failing fstatat, as for a file that does not exist yet, passes this test, so new files can
  // be written as well.
  if (fstatat(m_folder, m_name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(s.st_mode) &&
      (inside || !S_ISLNK(s.st_mode)))
    return;
  m_file = SaveArea_CreateTemporary(m_folder, &m_temporary);
}

// After Finish has run m_file is -1, so a committed file is not unlinked and only the folder is
// closed.
CFileReplacement::~CFileReplacement() {
  // Removed while still held, so that no clean-up takes it for a leftover.
  if (m_file >= 0) {
    unlinkat(m_folder, m_temporary.c_str(), 0);
    close(m_file);
  }
  if (m_folder >= 0) close(m_folder);
}

bool CFileReplacement::Write(const void* bytes, size_t size) {
  // The failure sticks: one bad write makes each later Write and the Commit fail, so a file with a
  // gap is never renamed into place.
  if (m_file < 0 || (size > 0 && !bytes)) m_failed = true;
  if (!m_failed) m_failed = !WriteAll(m_file, static_cast<const uint8_t*>(bytes), size);
  return !m_failed;
}

bool CFileReplacement::Commit() {
  // On the disk before the rename, so that the new name never holds less.
  return Finish(m_file >= 0 && !m_failed && fdatasync(m_file) == 0);
}

// Works once for each object, since m_file is -1 afterwards and a second call returns false.
bool CFileReplacement::Finish(bool flushed) {
  if (m_file < 0) return false;
  // Renamed while the lock is held: a clean-up never takes a temporary
  // between its last write and its rename.
  const bool ok = flushed && !m_failed && renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) == 0;
  if (!ok) unlinkat(m_folder, m_temporary.c_str(), 0);
  close(m_file);
  m_file = -1;
  return ok;
}

void File_CommitAll(CFileReplacement* const* files, size_t count, bool* committed) {
  // A single file needs only its own data flushed, not its whole file system.
  if (count == 1) {
    committed[0] = files[0]->Commit();
    return;
  }
  // One flush for each file system the files are on, before any rename.
  std::vector<std::pair<dev_t, bool>> flushed;
  // Index into flushed for each file, or -1 for one that cannot be committed. Files on devices A,
  // B, A give 0, 1, 0 and two syncfs calls; a -1 reaches Finish as unflushed, which removes the
  // temporary.
  std::vector<int> device(count, -1);
  for (size_t i = 0; i < count; ++i) {
    const CFileReplacement& file = *files[i];
    struct stat s;
    if (file.m_file < 0 || file.m_failed || fstat(file.m_file, &s) != 0) continue;
    size_t at = 0;
    while (at < flushed.size() && flushed[at].first != s.st_dev) ++at;
    if (at == flushed.size()) flushed.emplace_back(s.st_dev, syncfs(file.m_file) == 0);
    device[i] = int(at);
  }
  for (size_t i = 0; i < count; ++i) committed[i] = files[i]->Finish(device[i] >= 0 && flushed[size_t(device[i])].second);
}

bool File_WriteReplace(const char* path, const void* bytes, size_t size) {
  // Tested before the replacement is constructed, so that bad arguments create no temporary file.
  if (size > 0 && !bytes) return false;
  CFileReplacement file(path);
  return file.IsOpen() && file.Write(bytes, size) && file.Commit();
}

bool File_Delete(const char* path) {
  if (!path || !*path) return false;
  CSaveAreaSpot spot;
  switch (SaveArea_Find(path, false, &spot)) {
    case ESaveAreaPlace::Outside: {
      struct stat s;
      // lstat and unlink both act on a link itself, so its target stays.
      return lstat(path, &s) == 0 && !S_ISDIR(s.st_mode) && unlink(path) == 0;
    }
    case ESaveAreaPlace::Unreachable:
      return false;
    case ESaveAreaPlace::Inside:
      break;
  }
  struct stat s;
  if (fstatat(spot.folder, spot.name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(s.st_mode) || S_ISLNK(s.st_mode)) return false;
  return unlinkat(spot.folder, spot.name.c_str(), 0) == 0;
}

std::FILE* File_OpenStream(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  const int flags = OpenFlags(mode);
  if (flags < 0) return nullptr;
  const int fd = SaveArea_Open(path, flags, 0666);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, mode);
  // fdopen takes over the descriptor only when it succeeds.
  if (!stream) close(fd);
  return stream;
}

std::vector<DirectoryEntry> Directory_List(const char* folder) {
  std::vector<DirectoryEntry> entries;
  if (!folder || !*folder) return entries;
  CSaveAreaSpot spot;
  int fd = -1;
  const ESaveAreaPlace place = SaveArea_Find(folder, false, &spot);
  if (place == ESaveAreaPlace::Inside)
    fd = openat(spot.folder, spot.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  else if (place == ESaveAreaPlace::Outside)
    fd = SaveArea_Open(folder, O_RDONLY | O_DIRECTORY, 0);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) close(fd);
    return entries;
  }
  // Inside the save area a link is seen as a link and skipped below; outside, its target is
  // examined instead.
  const int follow = place == ESaveAreaPlace::Inside ? AT_SYMLINK_NOFOLLOW : 0;
  while (struct dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat s;
    if (fstatat(dirfd(dir), entry->d_name, &s, follow) != 0) continue;  // a dangling link names nothing
    if (S_ISLNK(s.st_mode)) continue;
    entries.push_back({entry->d_name, AttributesOf(s, entry->d_name)});
  }
  closedir(dir);
  // readdir gives no fixed order. Names compare by bytes, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

uint32_t File_GetAttributes(const char* path) {
  struct stat s;
  if (!SaveArea_Stat(path, &s)) return 0;
  return AttributesOf(s, NamePart(path));
}
