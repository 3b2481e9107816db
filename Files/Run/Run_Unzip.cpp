#include "Files/Run/Run_Unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Linux/Linux_Files.h"
#include "Linux/Linux_SaveArea.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr size_t kMaxEntryPath = 1023;
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(1) << 30;
constexpr size_t kBlockSize = 64 * 1024;

UnzipLimits s_limits;

// A name that stays under the destination folder.
bool StaysInside(const char* name) {
  if (!name[0] || name[0] == '/' || std::strchr(name, '\\')) return false;
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':') return false;
  for (const char* part = name; part;) {
    const char* slash = std::strchr(part, '/');
    const size_t length = slash ? size_t(slash - part) : std::strlen(part);
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    part = slash ? slash + 1 : nullptr;
  }
  return true;
}

bool StatEntry(zip_t* archive, zip_uint64_t index, zip_stat_t* stat) {
  zip_stat_init(stat);
  return zip_stat_index(archive, index, 0, stat) == 0 && (stat->valid & ZIP_STAT_NAME) &&
         (stat->valid & ZIP_STAT_SIZE);
}

std::string EntryPath(const char* destination, const zip_stat_t& stat) {
  return std::string(destination) + "/" + stat.name;
}

// Whether the entry is one to write: a size, a name that stays inside, a
// path and a size within bounds.
bool Writable(const char* destination, const zip_stat_t& stat) {
  return stat.size > 0 && StaysInside(stat.name) && EntryPath(destination, stat).size() <= kMaxEntryPath &&
         stat.size <= kMaxEntrySize;
}

// The declared sizes of the entries that would be written, against the
// limits; false, with the console line, when they pass one.
bool WithinLimits(zip_t* archive, int64_t size, const char* archivePath, const char* destination) {
  uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (StatEntry(archive, zip_uint64_t(i), &stat) && Writable(destination, stat)) total += stat.size;
  }
  const UnzipLimits limits = s_limits;
  if (total > uint64_t(limits.totalBytes)) {
    g_DebugConsole->Output("UNZIP: refusing %s: its entries unpack to %llu bytes, past the limit of %lld\n",
                           archivePath, static_cast<unsigned long long>(total),
                           static_cast<long long>(limits.totalBytes));
    return false;
  }
  const bool steep = size > 0 && static_cast<unsigned __int128>(total) >
                                     static_cast<unsigned __int128>(size) * static_cast<uint64_t>(limits.ratio);
  if (total > uint64_t(UNZIP_RATIO_FLOOR) && steep) {
    g_DebugConsole->Output("UNZIP: refusing %s: its entries unpack to %llu bytes, %llu times its size, past the "
                           "limit of %lld times\n",
                           archivePath, static_cast<unsigned long long>(total),
                           static_cast<unsigned long long>(total / uint64_t(size)),
                           static_cast<long long>(limits.ratio));
    return false;
  }
  return true;
}

void ReportFailedWrite() { g_DebugConsole->Write("UNZIP: Failed to write compressed file entry :o"); }

// Streams the entry's bytes into the file; false when it fails its
// checksum, reads short, or passes its declared size (stopped there).
bool CopyEntry(zip_file_t* entry, zip_uint64_t size, CFileReplacement* out, uint8_t* block) {
  zip_uint64_t done = 0;
  for (;;) {
    // The checksum is compared when the read reaches the entry's end.
    const zip_int64_t n = zip_fread(entry, block, kBlockSize);
    if (n < 0) return false;
    if (n == 0) break;
    if (done + zip_uint64_t(n) > size) return false;
    if (!out->Write(block, size_t(n))) return false;
    done += zip_uint64_t(n);
  }
  if (done < size) std::printf("read underflow detected\n");
  return done == size;
}

// Writes the entry under the destination; a damaged entry leaves nothing,
// and an older file of its name stays as it was.
void UnpackEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const char* destination,
                 uint8_t* block) {
  if (!Writable(destination, stat)) {
    ReportFailedWrite();
    return;
  }
  // Opened by its index: opening by name ignoring case could read another entry.
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) {
    ReportFailedWrite();
    return;
  }
  // The path is held to the save area's rules, as every save-area write is.
  char path[FILE_PATH_CAPACITY];
  if (!File_ResolveSavePath(path, sizeof path, EntryPath(destination, stat).c_str())) {
    zip_fclose(entry);
    ReportFailedWrite();
    return;
  }
  File_CreateFolderFor(path);
  CFileReplacement out(path);
  const bool ok = out.IsOpen() && CopyEntry(entry, stat.size, &out, block) && out.Commit();
  zip_fclose(entry);
  if (!ok) ReportFailedWrite();
}

}  // namespace

void Run_SetUnzipLimits(const UnzipLimits& limits) { s_limits = limits; }
UnzipLimits Run_GetUnzipLimits() { return s_limits; }

int32_t Command_UnzipFile(const char* archivePath, const char* destination) {
  int error = 0;
  // Opened here, so that an archive in the save area is not read through a link.
  const int fd = archivePath && *archivePath ? SaveArea_Open(archivePath, O_RDONLY, 0) : -1;
  struct stat status;
  const int64_t size = fd >= 0 && fstat(fd, &status) == 0 ? int64_t(status.st_size) : -1;
  zip_t* archive = fd >= 0 ? zip_fdopen(fd, ZIP_RDONLY, &error) : nullptr;
  if (!archive && fd >= 0) close(fd);
  if (!archive) {
    g_DebugConsole->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
    return 0;
  }
  if (!destination) destination = "";
  if (!WithinLimits(archive, size, archivePath, destination)) {
    zip_discard(archive);
    return 0;
  }
  auto* block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(kBlockSize));
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (!StatEntry(archive, zip_uint64_t(i), &stat)) {
      ReportFailedWrite();
      continue;
    }
    if (stat.size > 0) UnpackEntry(archive, zip_uint64_t(i), stat, destination, block);
  }
  QZ_FREE(block);
  zip_discard(archive);
  return count > INT32_MAX ? INT32_MAX : int32_t(count < 0 ? 0 : count);
}
