/*
 * Checks the language chunk once, then answers lookups straight from its bytes. Language_Load
 * keeps a pointer into the loaded file, so the file must stay in memory until Language_Free. The
 * getters turn an entry or language number into a word offset and return null when it is out of
 * range.
 */
#include "Files/Runner/Runner_Language.h"

#include "Files/Runner/Core/Runner_GameFile.h"

namespace {
const uint8_t* s_payload = nullptr;  // the chunk, once its texts were checked
uint32_t s_languages = 0;
uint32_t s_entries = 0;
int32_t s_current = -1;

const char* WordText(uint64_t at) {
  const char* text = nullptr;
  // No real length is needed here: Language_Load has checked each word the getters can reach.
  CPayload p{s_payload, UINT32_MAX};
  p.Text(static_cast<uint32_t>(at), &text);
  return text;
}
}  // namespace

int32_t Language_GetCount() { return static_cast<int32_t>(s_languages); }
int32_t Language_GetEntryCount() { return static_cast<int32_t>(s_entries); }
int32_t Language_GetCurrent() { return s_current; }

const char* Language_GetKey(int32_t entry) {
  if (entry < 0 || static_cast<uint32_t>(entry) >= s_entries) return nullptr;
  return WordText(12 + 4ull * static_cast<uint32_t>(entry));
}

namespace {
// After the 12-byte header come the keys, then one block per language: name, region and a text for
// each entry. With 3 entries, language 1 starts at 12 + 12 + 20 = 44.
uint64_t BlockAt(int32_t language) { return 12 + 4ull * s_entries + 4ull * (2 + s_entries) * static_cast<uint32_t>(language); }
bool IsLanguage(int32_t language) { return language >= 0 && static_cast<uint32_t>(language) < s_languages; }
}  // namespace

const char* Language_GetName(int32_t language) { return IsLanguage(language) ? WordText(BlockAt(language)) : nullptr; }
const char* Language_GetRegion(int32_t language) { return IsLanguage(language) ? WordText(BlockAt(language) + 4) : nullptr; }

const char* Language_GetText(int32_t language, int32_t entry) {
  if (!IsLanguage(language) || entry < 0 || static_cast<uint32_t>(entry) >= s_entries) return nullptr;
  return WordText(BlockAt(language) + 8 + 4ull * static_cast<uint32_t>(entry));
}

bool Language_Load(const uint8_t* payload, size_t length, uint8_t*, size_t) {
  Language_Free();
  const CPayload p{payload, length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length)};
  uint32_t languages = 0, entries = 0;
  if (!p.U32(4, &languages) || !p.U32(8, &entries)) {
    GameFile_Refuse("the language chunk is too short");
    return false;
  }
  // Counts below 1, read as signed, are accepted as no languages, and the current one stays -1.
  if (static_cast<int32_t>(languages) < 1 || static_cast<int32_t>(entries) < 1) return true;
  const uint64_t words = entries + static_cast<uint64_t>(languages) * (2 + entries);
  // Reading the word at 8 has proved at least 12 bytes, so the subtraction cannot wrap.
  if (words > (p.length - 12) / 4) {
    GameFile_Refuse("the language tables run past the language chunk");
    return false;
  }
  for (uint64_t i = 0; i < words; ++i) {
    const char* text = nullptr;
    if (!p.Text(static_cast<uint32_t>(12 + 4 * i), &text)) {
      GameFile_Refuse("a language text lies outside the file");
      return false;
    }
  }
  // Stored only after every text has passed, so a refused chunk leaves the tables empty.
  s_payload = payload;
  s_languages = languages;
  s_entries = entries;
  s_current = 0;
  return true;
}

void Language_Free() {
  s_payload = nullptr;
  s_languages = s_entries = 0;
  s_current = -1;
}
