// INI text: named sections of key/value texts, parsed from a file or a text
// and written back on demand. It serves the script's INI builtins and the
// runner's options.ini. Names compare byte for byte, case-sensitively.
//
// Sections, and the keys of a section, are kept newest first: a parsed or
// created one goes to the head of its list and lookups walk from the head,
// so among equal names the one parsed (or created) last is found. Saving
// walks from the head too, so every load and save reverses the order.
//
// Reading: a UTF-8 byte-order mark is skipped; everything before the first
// "[" is ignored; blanks are space, tab, CR and LF, and "#" or ";" starts a
// comment to the end of its line. A key runs to the next "=" less trailing
// blanks; a key whose "=" ends its line is dropped. A value in double or
// single quotes runs to the same quote or the line's end; an unquoted value
// to CR, LF, ";" or "#", less trailing spaces and tabs. A "[" without its
// "]" ends the text.
//
// Saving writes "[name]" CR LF, then name="value" CR LF per key, nothing
// else; a value is written up to its first double quote, CR or LF, which is
// what a reload keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile {
 public:
  struct Key {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;  // oldest first: the head of the list is the back
  };

  // The INI of a file name: its text comes from the save area when a copy
  // is there, else from the read location (now, or at the first Parse when
  // loadNow is false); then it is parsed. A file found nowhere is empty.
  IniFile(const char* fileName, bool loadNow);
  // An INI without a file, parsed from the text (null counts as "").
  static IniFile FromText(const char* text);

  // Parses a copy of the text (an INI without a file).
  void ParseText(const char* text);
  // Loads the text when none is held; false when it cannot be loaded.
  bool Parse();

  const Section* FindSection(const char* section) const;
  const Key* FindKey(const char* section, const char* key) const;
  // The value text, or the fallback when the section or key is absent.
  const char* ReadString(const char* section, const char* key, const char* fallback) const;
  // The value's leading decimal integer (optional sign; 0 without digits),
  // or the fallback when the section or key is absent.
  int32_t ReadInt(const char* section, const char* key, int32_t fallback) const;

  // Sets the value (a missing value stores ""), creating the section and
  // key when missing. The section "SYSTEM_COMMAND" stores nothing: its key
  // "INI_FILE_FLUSH" with the value "NOW" saves the file at once. False for
  // a missing name, and for names the text could not carry back: a section
  // with CR, LF or "]", a key with CR, LF or "=" or beginning with "[", "#"
  // or ";".
  bool WriteString(const char* section, const char* key, const char* value);
  // Remove the first key (section) of that name; true when one was found.
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);

  // The whole INI as text; when it changed since it was last written and it
  // has a file name, also writes the file to the save area.
  std::string Save();

  bool Dirty() const { return m_dirty; }
  const std::string& FileName() const { return m_fileName; }
  bool HasFileName() const { return m_hasFileName; }
  const std::vector<Section>& Sections() const { return m_sections; }  // oldest first

 private:
  IniFile() = default;
  bool LoadText();
  void ParseHeld();
  Section* FindSectionMutable(const char* section);

  std::string m_fileName;
  bool m_hasFileName = false;
  bool m_textHeld = false;
  std::string m_text;  // held while parsing
  std::vector<Section> m_sections;  // oldest first: the head of the list is the back
  int32_t m_lines = 0;
  bool m_dirty = false;
};
