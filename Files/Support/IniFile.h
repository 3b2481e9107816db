// INI files as the runner reads them: "[section]" lines and "key=value"
// lines, names compared exactly (case-sensitive). First form: reading only,
// for options.ini; the file builtins grow it.
#pragma once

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
    std::vector<Key> keys;
  };

  // Reads the file (a missing or unreadable one gives no sections).
  IniFile(const char* path, bool flag);
  // From text, for tests and in-memory files.
  static IniFile FromText(const std::string& text);

  bool Loaded() const { return m_loaded; }
  const Section* FindSection(const char* name) const;
  const Key* FindKey(const char* section, const char* key) const;
  // The value text, or the fallback when the section or key is absent.
  const char* ReadString(const char* section, const char* key, const char* fallback) const;

 private:
  IniFile() = default;
  void Parse(const std::string& text);

  bool m_loaded = false;
  std::vector<Section> m_sections;
};
