/*
 * Fills the shared highscore table from defaults or from the saved file, and reads it by place.
 * Loading checks the header first, then replaces entries one at a time. Names are freed as they
 * are replaced, so the table stays their owner.
 */
#include "Files/Run/Run_ScoreTable.h"

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Text.h"
#include "Files/IO/IO_File.h"
#include "Files/Run/Run_Score.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr uint8_t kMagic[4] = {'H', 'I', 'S', 'C'};
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kLongestName = 256;

void SetName(HighScoreEntry& entry, char* name) {
  QZ_FREE(entry.name);
  entry.name = name;
}

// Names in the file carry no terminator, so one byte more is allocated for it.
char* CopyBytes(const uint8_t* bytes, uint32_t length) {
  auto* text = static_cast<char*>(QZ_ALLOC(length + 1));
  for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>(bytes[i]);
  text[length] = 0;
  return text;
}

bool StartsWithMagic(const uint8_t* file, int64_t size) {
  // Checked first, because the magic and the length word take up the first 8 bytes.
  if (size < kHeaderSize) return false;
  for (int i = 0; i < 4; ++i)
    if (file[i] != kMagic[i]) return false;
  return Bytes_ReadU32(file + 4) <= static_cast<uint64_t>(size);
}

// Reads the entries in place order until one does not fit in the file.
void ReadEntries(const uint8_t* file, uint64_t size) {
  uint64_t at = kHeaderSize;
  for (HighScoreEntry& entry : HighScore_Table().entries) {
    if (at + 4 > size) return;
    const uint32_t length = Bytes_ReadU32(file + at);
    if (length > kLongestName) return;
    // A length of 5 is padded to 8, so that entry takes 4 + 8 + 4 = 16 bytes.
    const uint64_t padded = (uint64_t(length) + 3) / 4 * 4;
    // Tested before anything is stored, so an entry is replaced whole or not at all.
    if (at + 4 + padded + 4 > size) return;
    SetName(entry, length ? CopyBytes(file + at + 4, length) : nullptr);
    entry.score = static_cast<int32_t>(Bytes_ReadU32(file + at + 4 + padded));
    at += 4 + padded + 4;
  }
}

const HighScoreEntry* Place(int32_t place) {
  return place >= 1 && place <= HIGHSCORE_ENTRIES ? &HighScore_Table().entries[place - 1] : nullptr;
}

}  // namespace

void HighScore_Clear() {
  for (HighScoreEntry& entry : HighScore_Table().entries) {
    SetName(entry, String_Duplicate(HIGHSCORE_DEFAULT_NAME));
    entry.score = 0;
  }
}

void HighScore_Reset() { HighScore_Clear(); }

void HighScore_Load() {
  int64_t size = 0;
  uint8_t* file = File_LoadFromSaveArea(HIGHSCORE_FILE_NAME, &size);
  if (file && StartsWithMagic(file, size)) ReadEntries(file, static_cast<uint64_t>(size));
  QZ_FREE(file);
  HighScore_Table().changed = false;
}

// The pointer still belongs to the table and is valid only until that entry's name is replaced or
// freed. It can be null for a valid place whose entry has no name.
const char* HighScore_GetName(int32_t place) {
  const HighScoreEntry* entry = Place(place);
  return entry ? entry->name : nullptr;
}

int32_t HighScore_GetValue(int32_t place) {
  const HighScoreEntry* entry = Place(place);
  return entry ? entry->score : 0;
}

bool Platform_ShowImage() { return true; }
bool Platform_ShowVideo() { return true; }
bool Platform_ShowText() { return true; }
