// The game's asset tables (assets/*.txt) read the plain way, for the tests
// that hold what the data builder made against the rows: words split on
// white space, blank lines and '#' lines skipped, the first row naming the
// columns. Deliberately not the builder's own reader.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CTestTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;

  const std::string& Get(size_t row, const std::string& column) const {
    static const std::string kNone;
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c] == column) return rows.at(row).at(c);
    ADD_FAILURE() << "no column " << column;
    return kNone;
  }
  // The value of a key/value table's key (header.txt).
  const std::string& Value(const std::string& key) const {
    static const std::string kNone;
    for (const auto& row : rows)
      if (row.at(0) == key) return row.at(1);
    ADD_FAILURE() << "no key " << key;
    return kNone;
  }
  // The row whose column holds the value; -1 when none does.
  int Find(const std::string& column, const std::string& value) const {
    for (size_t r = 0; r < rows.size(); ++r)
      if (Get(r, column) == value) return static_cast<int>(r);
    return -1;
  }
};

inline CTestTable Test_ReadTable(const std::string& path) {
  CTestTable table;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (row.empty() || row[0][0] == '#') continue;
    if (table.columns.empty()) table.columns = row;
    else table.rows.push_back(row);
  }
  return table;
}

// "240x135" as two numbers.
inline std::pair<int, int> Test_Size(const std::string& text) {
  const size_t x = text.find('x');
  return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
}
