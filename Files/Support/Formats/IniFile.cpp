/*
 * Parses INI text into sections of keys, answers lookups, applies changes in memory and writes the
 * text back. The text is first held in m_text; ParseHeld then runs an IniReader over it, which
 * copies the names and values out, and releases it. New entries are appended to their vectors,
 * while lookups, deletions and saving walk from the back. Changes set m_dirty, without which Save
 * writes no file.
 */
#include "Files/Support/Formats/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The comment characters count as blanks here because ReadKey trims a name's end with this test:
// "speed ;=5" gives the name "speed".
bool IsNameBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';'; }

// One pass over a text; the position and the line ends it crossed.
struct IniReader {
  // A reference, not a copy: the text must stay unchanged while the reader is in use.
  const std::string& text;
  size_t at = 0;
  int32_t lines = 0;

  size_t size() const { return text.size(); }

  // Spaces, tabs, CRs and LFs, and comments from "#" or ";" to the next line.
  void SkipBlanks() {
    while (at < size()) {
      const char c = text[at];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++at;
      } else if (c == '\n') {
        ++at;
        ++lines;
      } else if (c == '#' || c == ';') {
        const size_t lf = text.find('\n', at);
        at = lf == std::string::npos ? size() : lf + 1;
        // Counted even when the text ends inside the comment. ReadKey relies on this to notice a
        // comment straight after an "=".
        ++lines;
      } else {
        return;
      }
    }
  }

  enum class Header { Read, None, Unclosed };
  Header ReadSection(std::string* name) {
    SkipBlanks();
    const size_t open = text.find('[', at);
    if (open == std::string::npos) {
      at = size();
      return Header::None;
    }
    const size_t close = text.find(']', open + 1);
    // The position stays put; ParseHeld takes every result but Read as the end of the text.
    if (close == std::string::npos) return Header::Unclosed;
    name->assign(text, open + 1, close - open - 1);
    at = close + 1;
    return Header::Read;
  }

  enum class KeyRead { Read, Dropped, None, End };
  KeyRead ReadKey(IniFile::Key* key) {
    SkipBlanks();
    if (at >= size() || text[at] == '[') return KeyRead::None;
    const size_t equals = text.find('=', at);
    if (equals == std::string::npos) return KeyRead::End;
    size_t nameEnd = equals;
    while (nameEnd > at && IsNameBlank(text[nameEnd - 1])) --nameEnd;
    key->name.assign(text, at, nameEnd - at);
    at = equals + 1;
    // SkipBlanks may run over line ends, so a changed count shows that no value stood on this
    // line. In "a=", LF, "b=2" the key a is dropped and reading goes on at b. An "a=" that ends
    // the text crosses no line end and is kept, with an empty value.
    const int32_t before = lines;
    SkipBlanks();
    if (lines != before) return KeyRead::Dropped;  // the "=" ended its line
    key->value.clear();
    if (at < size()) ReadValue(&key->value);
    return KeyRead::Read;
  }

  void ReadValue(std::string* value) {
    const char first = text[at];
    if (first == '"' || first == '\'') {
      const char quote[] = {first, '\r', '\n', '\0'};
      const size_t start = at + 1;
      // The count of 3 limits the search to the opening quote, CR and LF, so ";", "#" and the
      // other kind of quote are kept as part of the value.
      size_t end = text.find_first_of(quote, start, 3);
      if (end == std::string::npos) end = size();
      value->assign(text, start, end - start);
      // The rest of the line after the closing quote is ignored.
      const size_t lineEnd = text.find_first_of("\r\n", end);
      at = lineEnd == std::string::npos ? size() : lineEnd;
      return;
    }
    size_t end = text.find_first_of("\r\n;#", at);
    if (end == std::string::npos) end = size();
    size_t trimmed = end;
    while (trimmed > at && (text[trimmed - 1] == ' ' || text[trimmed - 1] == '\t')) --trimmed;
    value->assign(text, at, trimmed - at);
    // Stopping on the ";" or "#" itself leaves the comment to the next SkipBlanks. "x = 1 2 ; n"
    // gives "1 2".
    at = end;
  }
};

// A saved value ends at its first line end, which would otherwise start
// keys or sections the script never wrote; a quote inside it stays, and a
// reload stops there.
std::string SavedValue(const std::string& value) { return value.substr(0, value.find_first_of("\r\n")); }

bool SectionNameFits(const char* name) { return !std::strpbrk(name, "\r\n]"); }
bool KeyNameFits(const char* name) {
  return !std::strpbrk(name, "\r\n=") && name[0] != '[' && name[0] != '#' && name[0] != ';';
}

}  // namespace

IniFile::IniFile(const char* fileName, bool loadNow) {
  m_fileName = fileName ? fileName : "";
  // Kept apart from the name so that Save can tell a null file name and then only returns the
  // text.
  m_hasFileName = fileName != nullptr;
  if (loadNow) LoadText();
  // Runs either way and loads the text itself when none is held, so the file is read before the
  // constructor returns even with loadNow false.
  Parse();
}

// The save area's copy when there is one, else the read location's.
bool IniFile::LoadText() {
  const char* name = m_fileName.c_str();
  int64_t size = 0;
  uint8_t* bytes = File_ExistsInSaveArea(name) ? File_LoadFromSaveArea(name, &size) : File_LoadFromReadPath(name, &size);
  if (!bytes) return false;
  // m_text takes its own copy, so the loaded block can be freed here.
  m_text.assign(reinterpret_cast<const char*>(bytes), size_t(size));
  m_textHeld = true;
  MemoryManager_Free(bytes);
  return true;
}

IniFile IniFile::FromText(const char* text) {
  IniFile ini;
  ini.ParseText(text);
  return ini;
}

void IniFile::ParseText(const char* text) {
  m_text = text ? text : "";
  m_textHeld = true;
  ParseHeld();
}

bool IniFile::Parse() {
  if (!m_textHeld && !LoadText()) return false;
  ParseHeld();
  return true;
}

// Appends to m_sections without clearing it: sections of a further parse count as newer than those
// already there.
void IniFile::ParseHeld() {
  IniReader reader{m_text};
  // The third byte is read directly, hence the size test. Reading starts at 3 only when all three
  // bytes of the mark match, else at 0.
  if (m_text.size() > 2 && m_text.compare(0, 2, "\xEF\xBB") == 0) reader.at = m_text[2] == '\xBF' ? 3 : 0;
  Section section;
  if (reader.ReadSection(&section.name) == IniReader::Header::Read) {
    m_sections.push_back(std::move(section));
    bool reading = true;
    // Each round moves the position on or ends the loop: Read and Dropped have passed an "=", None
    // passes a "]" or stops.
    while (reading && reader.at < reader.size()) {
      Key key;
      switch (reader.ReadKey(&key)) {
        case IniReader::KeyRead::Read:
          m_sections.back().keys.push_back(std::move(key));
          break;
        case IniReader::KeyRead::Dropped:
          break;
        case IniReader::KeyRead::End:
          reading = false;
          break;
        case IniReader::KeyRead::None: {
          Section next;
          reading = reader.at < reader.size() && reader.ReadSection(&next.name) == IniReader::Header::Read;
          if (reading) m_sections.push_back(std::move(next));
          break;
        }
      }
    }
  }
  m_lines = reader.lines;
  // Names and values are copies by now, so the text can go. With m_textHeld false, another Parse
  // loads the file again.
  m_text.clear();
  m_text.shrink_to_fit();
  m_textHeld = false;
}

const IniFile::Section* IniFile::FindSection(const char* section) const {
  if (!section) return nullptr;
  // Sections of equal name are not merged. After "[a] x=1" and a later "[a] y=2", looking up x in
  // a finds nothing, because only the later section is searched.
  for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s)
    if (s->name == section) return &*s;
  return nullptr;
}

IniFile::Section* IniFile::FindSectionMutable(const char* section) {
  return const_cast<Section*>(FindSection(section));
}

const IniFile::Key* IniFile::FindKey(const char* section, const char* key) const {
  const Section* s = FindSection(section);
  if (!s || !key) return nullptr;
  for (auto k = s->keys.rbegin(); k != s->keys.rend(); ++k)
    if (k->name == key) return &*k;
  return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* fallback) const {
  const Key* k = FindKey(section, key);
  // The pointer leads into the stored key, so it holds only until that value changes or keys or
  // sections are added or removed.
  return k ? k->value.c_str() : fallback;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t fallback) const {
  const Key* k = FindKey(section, key);
  if (!k) return fallback;
  errno = 0;
  // strtoll stops at the first character that does not fit and holds huge numbers to its own
  // range, so the clamp below sees the right sign: "12abc" gives 12, "3000000000" gives
  // 2147483647.
  const long long v = std::strtoll(k->value.c_str(), nullptr, 10);
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
  if (!section || !key) return false;
  if (std::strcmp(section, "SYSTEM_COMMAND") == 0) {
    // Save writes the file only when dirty, so this makes the flush happen even if nothing else
    // has changed.
    m_dirty = true;
    if (std::strcmp(key, "INI_FILE_FLUSH") == 0 && value && std::strcmp(value, "NOW") == 0) Save();
    return true;
  }
  if (!SectionNameFits(section) || !KeyNameFits(key)) return false;
  m_dirty = true;
  if (const Key* found = FindKey(section, key)) {
    const_cast<Key*>(found)->value = value ? value : "";
    return true;
  }
  Section* s = FindSectionMutable(section);
  if (!s) {
    m_sections.push_back({section, {}});
    // Taken after push_back, which may move the sections to new storage.
    s = &m_sections.back();
  }
  s->keys.push_back({key, value ? value : ""});
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  Section* s = FindSectionMutable(section);
  if (!s || !key) return false;
  // Counts down to remove the newest match; an older key of the same name is then the one lookups
  // find.
  for (size_t i = s->keys.size(); i-- > 0;) {
    if (s->keys[i].name != key) continue;
    s->keys.erase(s->keys.begin() + ptrdiff_t(i));
    m_dirty = true;
    return true;
  }
  return false;
}

bool IniFile::DeleteSection(const char* section) {
  if (!section) return false;
  for (size_t i = m_sections.size(); i-- > 0;) {
    if (m_sections[i].name != section) continue;
    m_sections.erase(m_sections.begin() + ptrdiff_t(i));
    m_dirty = true;
    return true;
  }
  return false;
}

std::string IniFile::Save() {
  std::string text;
  for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s) {
    text += "[" + s->name + "]\r\n";
    for (auto k = s->keys.rbegin(); k != s->keys.rend(); ++k) text += k->name + "=\"" + SavedValue(k->value) + "\"\r\n";
  }
  // The text is built and returned in every case; only the file write depends on a change and a
  // file name.
  if (m_dirty && m_hasFileName) {
    File_SaveToSaveArea(m_fileName.c_str(), text.data(), int64_t(text.size()));
    m_dirty = false;
  }
  return text;
}
