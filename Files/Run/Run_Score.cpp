/*
 * Keeps the highscore table in memory and writes it out as one block. HighScore_Add shifts lower
 * entries down and sets the changed flag, which HighScore_Save needs before it encodes anything.
 * The flag is cleared only after a successful write, so a failed save can be repeated.
 */
#include "Files/Run/Run_Score.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr uint8_t kFiller = 0xF0;

HighScoreTable s_table = {};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The whole file, its length word filled in.
std::vector<uint8_t> Encode(const HighScoreTable& table) {
  std::vector<uint8_t> out = {'H', 'I', 'S', 'C'};
  // Placeholder for bytes 4 to 7, patched once the total size is known.
  PutU32(out, 0);
  for (const HighScoreEntry& e : table.entries) {
    const uint32_t length = e.name ? static_cast<uint32_t>(std::strlen(e.name)) : 0;
    PutU32(out, length);
    if (length > 0) out.insert(out.end(), e.name, e.name + length);
    // A length of 5 adds 3 filler bytes; the outer remainder makes a length of 8 add none rather
    // than 4.
    out.insert(out.end(), (4 - length % 4) % 4, kFiller);
    PutU32(out, e.name ? static_cast<uint32_t>(e.score) : 0);
  }
  const uint32_t total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  return out;
}
}  // namespace

HighScoreTable& HighScore_Table() { return s_table; }

void HighScore_Add(const char* name, int32_t score) {
  int32_t at = 0;
  while (at < HIGHSCORE_ENTRIES && s_table.entries[at].score >= score) ++at;
  if (at == HIGHSCORE_ENTRIES) return;
  s_table.lastPosition = at;
  // The last entry drops out, so its name is freed before the shift overwrites the pointer.
  QZ_FREE(s_table.entries[HIGHSCORE_ENTRIES - 1].name);
  // Runs from the bottom up so that no entry is overwritten before it is moved. Names change place
  // by pointer, without new copies.
  for (int32_t i = HIGHSCORE_ENTRIES - 1; i > at; --i) s_table.entries[i] = s_table.entries[i - 1];
  s_table.entries[at] = {String_Duplicate(name ? name : ""), score};
  s_table.changed = true;
}

void HighScore_Save() {
  if (!s_table.changed) return;
  const std::vector<uint8_t> bytes = Encode(s_table);
  if (!File_SaveToSaveArea(HIGHSCORE_FILE_NAME, bytes.data(), static_cast<int64_t>(bytes.size()))) {
    g_DebugConsole->Output("Unable to save the highscore table to %s\n", HIGHSCORE_FILE_NAME);
    return;
  }
  s_table.changed = false;
}

void HighScore_Empty() {
  for (HighScoreEntry& e : s_table.entries) {
    QZ_FREE(e.name);
    e = {nullptr, 0};
  }
  s_table.lastPosition = 0;
  s_table.changed = false;
}
