#include "Files/Run/Run_Unzip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Linux/Linux_SaveArea.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr size_t kMaxEntryPath = 1023;
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(1) << 30;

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

void ReportFailedWrite() { g_DebugConsole->Write("UNZIP: Failed to write compressed file entry :o"); }

// Reads the entry whole and writes it under the destination.
void UnpackEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const char* destination) {
  const std::string path = std::string(destination) + "/" + stat.name;
  if (!StaysInside(stat.name) || path.size() > kMaxEntryPath || stat.size > kMaxEntrySize) {
    ReportFailedWrite();
    return;
  }
  // Opened by its index: opening by name ignoring case could read another entry.
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) {
    ReportFailedWrite();
    return;
  }
  auto* block = static_cast<uint8_t*>(QZ_ALLOC(size_t(stat.size)));
  zip_uint64_t done = 0;
  while (done < stat.size) {
    const zip_int64_t n = zip_fread(entry, block + done, stat.size - done);
    if (n <= 0) break;
    done += zip_uint64_t(n);
  }
  // The checksum is compared when the read reaches the entry's end.
  uint8_t past = 0;
  const bool whole = done == stat.size && zip_fread(entry, &past, 1) == 0;
  zip_fclose(entry);
  // A damaged entry is not written: its block holds only what was read.
  if (!whole) {
    std::printf("read underflow detected\n");
    ReportFailedWrite();
  } else if (!File_SaveToSaveArea(path.c_str(), block, int64_t(stat.size))) {
    ReportFailedWrite();
  }
  QZ_FREE(block);
}

}  // namespace

int32_t Command_UnzipFile(const char* archivePath, const char* destination) {
  int error = 0;
  // Opened here, so that an archive in the save area is not read through a link.
  const int fd = archivePath && *archivePath ? SaveArea_Open(archivePath, O_RDONLY, 0) : -1;
  zip_t* archive = fd >= 0 ? zip_fdopen(fd, ZIP_RDONLY, &error) : nullptr;
  if (!archive && fd >= 0) close(fd);
  if (!archive) {
    g_DebugConsole->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
    return 0;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool known = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_NAME) &&
                       (stat.valid & ZIP_STAT_SIZE);
    if (!known) {
      ReportFailedWrite();
      continue;
    }
    if (stat.size > 0) UnpackEntry(archive, zip_uint64_t(i), stat, destination ? destination : "");
  }
  zip_discard(archive);
  return count > INT32_MAX ? INT32_MAX : int32_t(count < 0 ? 0 : count);
}
