// What the builder reads besides assets/: the code table and the secrets.
#include <fstream>
#include <sstream>

#include "tools/gamedata/GameData.h"

namespace {
// Strips both ends, the '\r' of a CRLF line included; text of blanks alone gives an empty string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}
}  // namespace

bool GameData_ReadCodeTable(const std::string& path, std::vector<CGameCodeEntry>* code, std::string* error) {
  code->clear();
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    CGameCodeEntry entry;
    std::string mark, extra;
    // Extraction skips whitespace, so a blank line yields no name and is passed over rather than
    // reported.
    if (!(words >> entry.name)) continue;
    if (words >> mark) {
      // The second extraction is there to fail: "name constructor more" is refused because a third
      // word could be read.
      if (mark != "constructor" || words >> extra) {
        *error = path + ":" + std::to_string(number) + ": an entry is a name, then \"constructor\" or nothing";
        return false;
      }
      entry.constructor = true;
    }
    code->push_back(entry);
  }
  return true;
}

// Appends to the list without clearing it, so values from several files can be gathered. The names
// are dropped and just the values kept.
bool GameData_ReadSecrets(const std::string& path, std::vector<std::string>* secrets, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    // The first '=' splits the line, so "A = b=c" gives the value "b=c". A '#' after the start of
    // the line belongs to the value.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
      *error = path + ":" + std::to_string(number) + ": a setting is NAME = VALUE";
      return false;
    }
    const std::string value = Trimmed(text.substr(equals + 1));
    if (!value.empty()) secrets->push_back(value);
  }
  return true;
}
