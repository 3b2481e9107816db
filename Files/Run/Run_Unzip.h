// Zip archives unpacked into the save area (the body of zip_unzip).
#pragma once

#include <cstdint>

// What one archive may unpack to, judged on its central directory before
// anything is written: at most entries entries, the entries it would write
// together at most totalBytes by their declared sizes, and, once they pass
// UNZIP_RATIO_FLOOR, at most ratio times the archive's own size (a small
// archive may expand by any ratio). options.ini's [Limits] UnzipEntries,
// UnzipMegabytes and UnzipRatio set them.
inline constexpr int64_t UNZIP_RATIO_FLOOR = int64_t(64) << 20;
struct UnzipLimits {
  int64_t totalBytes = int64_t(4) << 30;
  int64_t ratio = 100;
  int64_t entries = 10000;
};
void Run_SetUnzipLimits(const UnzipLimits& limits);
UnzipLimits Run_GetUnzipLimits();

// Unpacks every entry of the archive at archivePath into the folder
// destination (a save-area path) and answers the archive's entry count; 0
// with "Unable to open %s for decompression\n" when it does not open, and
// 0 with an "UNZIP: refusing" line, writing nothing, when its entries pass
// the limits. Entries of size 0 (folders among them) are not written. An
// entry that cannot be written is skipped with "UNZIP: Failed to write
// compressed file entry :o" and still counted, and so is one whose name
// would leave the destination (absolute, a ".." part, a backslash or a
// drive), whose path passes 1,023 characters, that declares more than
// 1 GiB, whose bytes pass its declared size or fail its checksum. Each
// entry is streamed to a temporary file beside its path in blocks, and
// takes its name only once it was read whole; the entries are put in place
// in batches, each flushed to the disk once before its renames.
int32_t Command_UnzipFile(const char* archivePath, const char* destination);
