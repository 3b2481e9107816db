#include "Files/Run/Run_Unzip.h"

#include <zip.h>

#include <cstdio>
#include <cstring>

#include "Files/Debug/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr size_t kMaxPath = 1023;
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t{1} << 30;
constexpr char kWriteFailed[] = "UNZIP: Failed to write compressed file entry :o\n";

// A name that stays inside the folder it is unpacked into.
bool StaysInside(const char* name) {
  if (!*name || name[0] == '/' || std::strchr(name, '\\')) return false;
  for (const char* part = name; part;) {
    const char* slash = std::strchr(part, '/');
    const size_t length = slash ? size_t(slash - part) : std::strlen(part);
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    part = slash ? slash + 1 : nullptr;
  }
  return true;
}

// The archive's place: the save area first, then the read location.
bool ResolveArchive(const char* archive, char* path, int capacity) {
  if (File_ExistsInSaveArea(archive)) return File_ResolveSavePath(path, capacity, archive);
  return File_ExistsAtReadPath(archive) && File_ResolveReadPath(path, capacity, archive);
}

// Reads the entry whole (never past its block) and writes what it read.
bool UnpackEntry(zip_t* zip, const zip_stat_t& stat, const char* target) {
  zip_file_t* file = zip_fopen(zip, stat.name, ZIP_FL_NOCASE);
  if (!file) return false;
  auto* block = static_cast<uint8_t*>(QZ_ALLOC(size_t(stat.size)));
  zip_uint64_t total = 0;
  while (total < stat.size) {
    const zip_int64_t got = zip_fread(file, block + total, stat.size - total);
    if (got <= 0) break;
    total += zip_uint64_t(got);
  }
  zip_fclose(file);
  if (total < stat.size) {
    std::fputs("read underflow detected\n", stdout);
    std::fflush(stdout);
  }
  const bool written = File_SaveToSaveArea(target, block, int64_t(total));
  QZ_FREE(block);
  return written;
}

}  // namespace

int32_t Command_UnzipFile(const char* archive, const char* folder) {
  char path[1024];
  zip_t* zip = nullptr;
  if (archive && ResolveArchive(archive, path, sizeof path)) zip = zip_open(path, ZIP_RDONLY, nullptr);
  if (!zip) {
    g_DebugConsole->Output("Unable to open %s for decompression\n", archive ? archive : "");
    return 0;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE))
      continue;
    if (stat.size == 0) continue;
    char target[kMaxPath + 2];
    const int length = std::snprintf(target, sizeof target, "%s/%s", folder ? folder : "", stat.name);
    const bool acceptable = StaysInside(stat.name) && length > 0 && size_t(length) <= kMaxPath &&
                            stat.size <= kMaxEntryBytes;
    if (!acceptable || !UnpackEntry(zip, stat, target)) g_DebugConsole->Output("%s", kWriteFailed);
  }
  zip_close(zip);
  return int32_t(count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : count);
}
