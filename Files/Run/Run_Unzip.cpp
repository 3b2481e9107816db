#include "Files/Run/Run_Unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Linux/Linux_Files.h"
#include "Linux/Linux_SaveArea.h"
#include "Linux/Linux_ZipCalls.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr size_t kMaxEntryPath = 1023;
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(1) << 30;
constexpr size_t kBlockSize = 64 * 1024;
// Entries a batch puts in place together: each holds two descriptors until
// then.
constexpr size_t kBatchEntries = 256;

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

// The entry count and the declared sizes of the entries that would be
// written, against the limits; false, with the console line, when they pass
// one.
bool WithinLimits(zip_t* archive, int64_t size, const char* archivePath, const char* destination) {
  const UnzipLimits limits = s_limits;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count > limits.entries) {
    g_DebugConsole->Output("UNZIP: refusing %s: it holds %lld entries, past the limit of %lld\n", archivePath,
                           static_cast<long long>(count), static_cast<long long>(limits.entries));
    return false;
  }
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (StatEntry(archive, zip_uint64_t(i), &stat) && Writable(destination, stat)) total += stat.size;
  }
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

// Entries read whole into their temporary files, put in place together:
// one flush to the disk for the batch, then the renames.
class CUnpackBatch {
 public:
  CUnpackBatch() = default;
  CUnpackBatch(const CUnpackBatch&) = delete;
  CUnpackBatch& operator=(const CUnpackBatch&) = delete;
  ~CUnpackBatch() { Commit(); }

  bool Empty() const { return m_files.empty(); }
  bool Full() const { return m_files.size() >= kBatchEntries; }
  void Add(std::unique_ptr<CFileReplacement> file, const std::string& path) {
    m_files.push_back(std::move(file));
    m_paths.insert(path);
  }
  // Whether a folder on the path is a file of the batch: one entry at a
  // time, that entry would find the file there.
  bool HoldsAFolderOf(const std::string& path) const {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
      if (m_paths.count(path.substr(0, slash))) return true;
    return false;
  }
  void Commit() {
    if (m_files.empty()) return;
    std::vector<CFileReplacement*> files;
    for (const auto& file : m_files) files.push_back(file.get());
    std::unique_ptr<bool[]> committed(new bool[files.size()]);
    File_CommitAll(files.data(), files.size(), committed.get());
    for (size_t i = 0; i < files.size(); ++i)
      if (!committed[i]) ReportFailedWrite();
    m_files.clear();
    m_paths.clear();
  }

 private:
  std::vector<std::unique_ptr<CFileReplacement>> m_files;
  std::unordered_set<std::string> m_paths;
};

// Reads the entry into a temporary file beside its path and adds it to the
// batch; a damaged entry leaves nothing, and an older file of its name
// stays as it was.
void UnpackEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const char* destination,
                 uint8_t* block, CUnpackBatch* batch) {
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
  if (batch->HoldsAFolderOf(path)) batch->Commit();
  File_CreateFolderFor(path);
  auto out = std::make_unique<CFileReplacement>(path);
  if (!out->IsOpen() && !batch->Empty()) {  // the batch may hold every descriptor this process may open
    batch->Commit();
    out = std::make_unique<CFileReplacement>(path);
  }
  const bool ok = out->IsOpen() && CopyEntry(entry, stat.size, out.get(), block);
  zip_fclose(entry);
  if (!ok) {
    ReportFailedWrite();
    return;
  }
  batch->Add(std::move(out), path);
  if (batch->Full()) batch->Commit();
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
    const char* reason = LinuxZip_LoadError();
    g_DebugConsole->Output("Unable to open %s for decompression%s%s\n", archivePath ? archivePath : "",
                           *reason ? ": " : "", reason);
    return 0;
  }
  if (!destination) destination = "";
  if (!WithinLimits(archive, size, archivePath, destination)) {
    zip_discard(archive);
    return 0;
  }
  auto* block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(kBlockSize));
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  {
    CUnpackBatch batch;
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t stat;
      if (!StatEntry(archive, zip_uint64_t(i), &stat)) {
        ReportFailedWrite();
        continue;
      }
      if (stat.size > 0) UnpackEntry(archive, zip_uint64_t(i), stat, destination, block, &batch);
    }
  }
  QZ_FREE(block);
  zip_discard(archive);
  return count > INT32_MAX ? INT32_MAX : int32_t(count < 0 ? 0 : count);
}
