/*
 * Reads the asset tables and turns their text fields into values. CGameTable::Read fills the
 * columns and rows, Field finds a row's text by column name, and the GameData_ functions parse
 * such text, returning false rather than reporting an error themselves. Where supplies the file
 * and line for a caller's message.
 */
#include "tools/gamedata/GameData_Table.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
}  // namespace

bool CGameTable::Read(const std::string& path, std::string* error) {
  m_path = path;
  m_columns.clear();
  m_rows.clear();
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Counting '\r' as blank lets empty lines with Windows line ends be skipped as well.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> words = Words(line);
    // The first line that counts names the columns. A file with only comments reads successfully,
    // with no columns and no rows.
    if (m_columns.empty()) {
      m_columns = std::move(words);
      continue;
    }
    // Field indexes a row by column position without a check of its own and relies on this one.
    if (words.size() != m_columns.size()) {
      *error = path + ":" + std::to_string(number) + ": " + std::to_string(words.size()) + " fields where the table has " +
               std::to_string(m_columns.size()) + " columns";
      return false;
    }
    m_rows.push_back(Row{number, std::move(words)});
  }
  return true;
}

int CGameTable::Column(const std::string& name) const {
  for (size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& CGameTable::Field(const Row& row, const std::string& column) const {
  // Static because the function returns a reference, which has to outlive the call.
  static const std::string kNone;
  const int at = Column(column);
  return at < 0 ? kNone : row.fields[static_cast<size_t>(at)];
}

std::string CGameTable::Where(const Row& row) const { return m_path + ":" + std::to_string(row.line) + ": "; }

// Empty parts are kept: "a,,b" gives three parts, "8," gives "8" and "", and an empty text gives
// one empty part.
std::vector<std::string> GameData_Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

bool GameData_Int(const std::string& text, long long* out) {
  if (text.empty()) return false;
  // strtoll sets errno when a number is out of range but does not reset it on success, so an old
  // value would look like a failure.
  errno = 0;
  char* end = nullptr;
  // The base is chosen here because strtoll's own detection would read "010" as octal 8; this way
  // it is 10.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  *out = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
  return errno == 0 && end && *end == '\0';
}

bool GameData_Real(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

bool GameData_YesNo(const std::string& text, bool* out) {
  if (text != "yes" && text != "no") return false;
  *out = text == "yes";
  return true;
}

bool GameData_Pair(const std::string& text, char separator, int* a, int* b) {
  const std::vector<std::string> parts = GameData_Split(text, separator);
  long long x = 0, y = 0;
  // The outputs are written only when both halves parse. With 'x' as separator a hexadecimal half
  // cannot be used, since its own 'x' splits the text too.
  if (parts.size() != 2 || !GameData_Int(parts[0], &x) || !GameData_Int(parts[1], &y)) return false;
  *a = static_cast<int>(x);
  *b = static_cast<int>(y);
  return true;
}
