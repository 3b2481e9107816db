/*
 * Gives stdio-like access to files held wholly in memory. Opening loads the file into a growing
 * buffer or starts an empty one, reads and writes work on that buffer at one shared position, and
 * only closing a file opened for writing saves it. The buffer's m_usedSize is the file's length,
 * while m_size is merely the room allocated. The position may lie beyond the length, where reads
 * find nothing.
 */
#include "Files/IO/IO_LoadSave.h"

#include <cstdlib>
#include <cstring>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Text.h"
#include "Files/IO/IO_File.h"
#include "Linux/Linux_SaveArea.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Positions and lengths stay within the buffer's 32-bit range.
constexpr int64_t kMaxLength = 0x7FFFFFFE;
// The longest number text LoadSave_ReadReal looks at.
constexpr int64_t kMaxNumberText = 4096;

LoadSaveFile* NewRecord(IBuffer* buffer) {
  // The remaining fields must start at zero: LoadSave_fclose takes a zero writeBack to mean that
  // there is nothing to save.
  auto* file = static_cast<LoadSaveFile*>(QZ_ALLOC(sizeof(LoadSaveFile)));
  file->buffer = buffer;
  return file;
}

// The loaded block becomes the buffer's own; its length is what is in use.
LoadSaveFile* FromLoadedBlock(uint8_t* bytes, int64_t size) {
  auto* buffer = new Buffer_Standard(bytes, int32_t(size), BUFFER_KIND_GROW, 1, true);
  buffer->m_usedSize = int32_t(size);
  return NewRecord(buffer);
}

bool Has(const char* mode, const char* letters) { return std::strpbrk(mode, letters) != nullptr; }

int64_t Position(const LoadSaveFile* file) { return file->buffer->m_position; }
// Out-of-range targets are clamped, not refused: -5 becomes 0. The length is not a limit here.
void SetPosition(LoadSaveFile* file, int64_t position) {
  file->buffer->m_position = int32_t(position < 0 ? 0 : position > kMaxLength ? kMaxLength : position);
}
const uint8_t* Bytes(const LoadSaveFile* file) { return file->buffer->m_data; }

// Room for end bytes, growing by half again so that many small writes copy
// the file a few times only.
bool Reserve(LoadSaveFile* file, int64_t end) {
  IBuffer* buffer = file->buffer;
  if (end <= buffer->m_size) return true;
  if (end > kMaxLength) return false;
  // A full buffer of 100 bytes asked for 101 grows to 100 + 50 + 64 = 214. The sum is 64-bit so
  // that it cannot overflow near the limit. Only the room changes; the caller moves m_usedSize.
  int64_t grown = int64_t(buffer->m_size) + buffer->m_size / 2 + 64;
  if (grown < end) grown = end;
  if (grown > kMaxLength) grown = kMaxLength;
  buffer->Resize(int32_t(grown));
  return buffer->m_size >= end;
}

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

LoadSaveFile* LoadSave_fopen(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  const bool text = Has(mode, "t");
  const bool writing = Has(mode, "wa+");
  // A file that could never be written back is refused now, not at close.
  if (writing && !SaveArea_Writable(path)) return nullptr;
  LoadSaveFile* file = nullptr;
  // "w" and "w+" skip the load and so start empty. "r+" and "a" load first, and if that fails they
  // also go on with an empty file, while plain "r" returns null.
  if (Has(mode, "ra")) {
    int64_t size = 0;
    if (uint8_t* bytes = File_LoadWhole(path, &size)) {
      file = FromLoadedBlock(bytes, size);
      // Text mode steps over a UTF-8 byte order mark but keeps it in the buffer, so it still
      // counts in the length and is saved again on closing.
      if (text && size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) SetPosition(file, 3);
    }
  }
  if (writing) {
    if (!file) {
      file = NewRecord(new Buffer_Standard(0, BUFFER_KIND_GROW, 1));
    } else if (Has(mode, "a")) {
      // Append mode only sets the starting position; after a seek, writes land wherever the
      // position is, unlike with C's append mode.
      SetPosition(file, LoadSave_Length(file));
    }
    file->name = String_Duplicate(path);
    // Closing saves the file even if nothing was written to it.
    file->writeBack = 1;
  }
  if (file) file->text = text;
  return file;
}

LoadSaveFile* LoadSave_FromText(const char* text, int64_t length) {
  // A length out of range gives an empty file. The added NUL lies past the length, so reads do not
  // return it.
  if (length < 0 || length > kMaxLength) length = 0;
  auto* bytes = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(size_t(length) + 1));
  if (length > 0) std::memcpy(bytes, text, size_t(length));
  bytes[length] = 0;
  return FromLoadedBlock(bytes, length);
}

void LoadSave_fclose(LoadSaveFile* file) {
  if (!file) return;
  // Saving comes first because it needs both the name and the buffer, which are released below.
  if (file->writeBack == 1 && file->name)
    File_SaveToSaveArea(file->name, Bytes(file), LoadSave_Length(file));
  QZ_FREE(file->name);
  delete file->buffer;
  QZ_FREE(file);
}

int64_t LoadSave_Length(const LoadSaveFile* file) { return file ? file->buffer->m_usedSize : 0; }

int LoadSave_fgetc(LoadSaveFile* file) {
  if (!file) return -1;
  const int64_t at = Position(file);
  // The position advances even at the end: in a 3-byte file the fourth call returns -1 and leaves
  // the position at 4.
  SetPosition(file, at + 1);
  return at < LoadSave_Length(file) ? Bytes(file)[at] : -1;
}

int64_t LoadSave_fputs(LoadSaveFile* file, const char* text) {
  if (!file || !text || !*text) return 0;
  std::string converted;
  for (const char* c = text; *c; ++c) {
    // A line feed gets a carriage return unless one is already before it in this text: "a\nb" is
    // written as 4 bytes, and that is the count returned. Testing c == text first avoids reading
    // before the start of the text.
    if (*c == '\n' && (c == text || c[-1] != '\r')) converted += '\r';
    converted += *c;
  }
  return LoadSave_fwrite(converted.data(), 1, int64_t(converted.size()), file);
}

int64_t LoadSave_fread(void* destination, int64_t elementSize, int64_t count, LoadSaveFile* file) {
  // Dividing the limit by the element size keeps the product below from overflowing.
  if (!file || !destination || elementSize <= 0 || count <= 0 || count > kMaxLength / elementSize) return 0;
  const int64_t at = Position(file);
  const int64_t left = LoadSave_Length(file) - at;
  int64_t n = elementSize * count;
  if (left <= 0) return 0;
  // The result counts bytes, not elements, and a partial element is copied too: 3 elements of 4
  // bytes with 10 bytes left return 10.
  if (n > left) n = left;
  std::memcpy(destination, Bytes(file) + at, size_t(n));
  SetPosition(file, at + n);
  return n;
}

int64_t LoadSave_fwrite(const void* source, int64_t elementSize, int64_t count, LoadSaveFile* file) {
  if (!file || !source || elementSize <= 0 || count <= 0 || count > kMaxLength / elementSize) return 0;
  const int64_t n = elementSize * count;
  const int64_t at = Position(file);
  if (!Reserve(file, at + n)) return 0;
  IBuffer* buffer = file->buffer;
  // m_data is fetched after Reserve, since growing may move the block.
  std::memcpy(buffer->m_data + at, source, size_t(n));
  SetPosition(file, at + n);
  // Overwriting inside the file keeps its length: 4 bytes written at 2 in a 10-byte file leave it
  // at 10, while at 8 they make it 12.
  if (at + n > buffer->m_usedSize) buffer->m_usedSize = int32_t(at + n);
  return n;
}

// Returns the new position after clamping, not C's zero for success. An unknown origin moves
// nothing.
int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin) {
  if (!file) return -1;
  switch (origin) {
    case 0: SetPosition(file, offset); break;
    case 1: SetPosition(file, Position(file) + offset); break;
    case 2: SetPosition(file, LoadSave_Length(file) + offset); break;
    default: break;
  }
  return Position(file);
}

int64_t LoadSave_ftell(const LoadSaveFile* file) { return file ? Position(file) : -1; }

// True as soon as the position reaches the length, without a failed read first as in C. A null
// file counts as ended, so loops that run until the end stop.
bool LoadSave_feof(const LoadSaveFile* file) { return !file || Position(file) >= LoadSave_Length(file); }

bool LoadSave_IsEndOfLine(const LoadSaveFile* file) {
  if (LoadSave_feof(file)) return true;
  const uint8_t c = Bytes(file)[Position(file)];
  return c == '\r' || c == '\n';
}

// Returns the bytes of the number alone, without the space skipped before it. For "  12.5abc" it
// skips 2, strtod takes 4 of "12.5abc", the result is 4 and the position ends at 6.
int64_t LoadSave_ReadReal(LoadSaveFile* file, double* out) {
  *out = 0.0;
  if (!file) return 0;
  const int64_t length = LoadSave_Length(file);
  const uint8_t* bytes = Bytes(file);
  int64_t at = Position(file);
  while (at < length && IsSpace(bytes[at])) ++at;
  // Set before parsing, so the skipped space, line ends included, stays consumed even when no
  // number follows.
  SetPosition(file, at);
  // strtod reads a NUL-terminated copy: the number ends at the file's end.
  int64_t end = at;
  while (end < length && end - at < kMaxNumberText && !IsSpace(bytes[end]) && bytes[end] != 0) ++end;
  const std::string number(reinterpret_cast<const char*>(bytes) + at, size_t(end - at));
  char* stop = nullptr;
  const double value = std::strtod(number.c_str(), &stop);
  const int64_t taken = stop - number.c_str();
  if (taken <= 0) return 0;
  *out = value;
  SetPosition(file, at + taken);
  return taken;
}

// Appends the rest of the line to out and stops in front of the line end, so another call there
// adds nothing until something moves past it. Bytes of 0xFF are dropped: a, 0xFF, b gives "ab".
void LoadSave_ReadString(LoadSaveFile* file, std::string* out) {
  if (!file) return;
  const int64_t length = LoadSave_Length(file);
  const uint8_t* bytes = Bytes(file);
  int64_t at = Position(file);
  int64_t end = at;
  while (end < length && bytes[end] != '\n' && bytes[end] != '\r') ++end;
  for (int64_t i = at; i < end;) {
    const void* found = std::memchr(bytes + i, 0xFF, size_t(end - i));
    const int64_t stop = found ? static_cast<const uint8_t*>(found) - bytes : end;
    out->append(reinterpret_cast<const char*>(bytes) + i, size_t(stop - i));
    i = stop + 1;
  }
  if (at < length) SetPosition(file, end);
}

// Appends up to and including the line feed, so a blank line adds "\n" while the end of the file
// adds nothing. A lone carriage return does not end the line here, though it stops
// LoadSave_ReadString. A last line without a line feed runs to the end.
void LoadSave_ReadLine(LoadSaveFile* file, std::string* out) {
  if (!file) return;
  const int64_t length = LoadSave_Length(file);
  const int64_t at = Position(file);
  if (at >= length) return;
  const void* lf = std::memchr(Bytes(file) + at, '\n', size_t(length - at));
  const int64_t end = lf ? static_cast<const uint8_t*>(lf) - Bytes(file) + 1 : length;
  out->append(reinterpret_cast<const char*>(Bytes(file)) + at, size_t(end - at));
  SetPosition(file, end);
}
