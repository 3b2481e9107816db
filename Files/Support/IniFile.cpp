/*
 * Parses INI text once into a list of sections, each with its keys in file order, and answers
 * lookups by linear search. The constructor and FromText both go through Parse, and ReadString
 * reaches a value through FindKey and FindSection. Repeated names are kept, but a lookup stops at
 * the first match, so keys under a second section of the same name are not found.
 */
#include "Files/Support/IniFile.h"

#include <cstdint>

#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

std::string Trim(const std::string& text) {
  // Control characters count as blanks too. The unsigned cast keeps bytes of 0x80 and above, as in
  // UTF-8 text, from comparing as negative and being cut.
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace

IniFile::IniFile(const char* path, bool) {
  size_t size = 0;
  uint8_t* data = File_ReadWhole(path, &size);
  if (!data) return;
  Parse(std::string(reinterpret_cast<const char*>(data), size));
  MemoryManager_Free(data);
  m_loaded = true;
}

IniFile IniFile::FromText(const std::string& text) {
  IniFile file;
  file.Parse(text);
  file.m_loaded = true;
  return file;
}

// Lines starting with ';' or '#' are comments; a value may be quoted.
void IniFile::Parse(const std::string& text) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    // The last line may lack a line end; at then becomes size + 1, which ends the loop. CR LF
    // yields an empty line between the two, which is skipped.
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) continue;
      m_sections.push_back({Trim(line.substr(1, close - 1)), {}});
      continue;
    }
    size_t equals = line.find('=');
    // A key before the first section has nowhere to go and is dropped.
    if (equals == std::string::npos || m_sections.empty()) continue;
    std::string value = Trim(line.substr(equals + 1));
    // Quotes come off after trimming, so blanks inside them survive: a value written as " a "
    // keeps both spaces. A lone quote is left as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    m_sections.back().keys.push_back({Trim(line.substr(0, equals)), value});
  }
}

const IniFile::Section* IniFile::FindSection(const char* name) const {
  for (const Section& s : m_sections)
    if (s.name == name) return &s;
  return nullptr;
}

const IniFile::Key* IniFile::FindKey(const char* section, const char* key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  for (const Key& k : s->keys)
    if (k.name == key) return &k;
  return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* fallback) const {
  const Key* k = FindKey(section, key);
  // The pointer belongs to this object's string and lasts no longer than it. A key with an empty
  // value gives "", not the fallback.
  return k ? k->value.c_str() : fallback;
}
