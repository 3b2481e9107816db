// Buffers saved to and loaded from files of the save area and the read
// location.
#include <cstring>

#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The comparison is case-sensitive and looks only at the prefix.
bool IsWebAddress(const char* name) {
  return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}
}  // namespace

// An empty range is still passed on with a count of 0, and the result is that of the file call.
bool IBuffer::Save(const char* fileName, int32_t offset, int32_t size) {
  if (!fileName) return false;
  BufferRange r = Buffer_UsedRange(this, offset, size);
  return File_SaveToSaveArea(fileName, r.count > 0 ? m_data + r.offset : m_data, r.count > 0 ? r.count : 0);
}

// The save area is asked first, so a file there hides one of the same name at the read location.
// An empty file counts as loaded and changes nothing.
bool IBuffer::Load(const char* fileName, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset) {
  if (!fileName || IsWebAddress(fileName)) return false;
  int64_t length = 0;
  uint8_t* file = nullptr;
  if (File_ExistsInSaveArea(fileName))
    file = File_LoadFromSaveArea(fileName, &length);
  else if (File_ExistsAtReadPath(fileName))
    file = File_LoadFromReadPath(fileName, &length);
  if (!file) return false;
  if (length > 0) {
    // An offset past the end is pulled back to the last byte: with length 10 and sourceOffset 12,
    // s is 9 and n is cut to 1.
    int64_t s = sourceOffset < 0 ? 0 : (sourceOffset >= length ? length - 1 : sourceOffset);
    int64_t n = sourceSize < 0 ? length : sourceSize;
    if (n > length - s) n = length - s;
    int64_t d = destinationOffset > 0 ? destinationOffset : 0;
    if (m_kind == BUFFER_KIND_GROW) {
      if (d + n > m_size && d + n <= INT32_MAX) Resize(int32_t(d + n));
      // Checked again because Resize may have failed or been skipped; the block is written only if
      // the whole piece fits.
      if (d + n <= m_size) {
        std::memcpy(m_data + d, file + s, size_t(n));
        RaiseUsedSize(d + n);
      }
    } else if (m_size > 0) {
      // The file's bytes continue at the start of a wrap buffer; other kinds
      // take what fits.
      bool wrap = m_kind == BUFFER_KIND_WRAP;
      IBuffer_CopyIn(this, file, length, s, n, destinationOffset, false, wrap, wrap);
    }
  }
  QZ_FREE(file);
  // True means the file was read, even if none of its bytes found room in the buffer.
  return true;
}
