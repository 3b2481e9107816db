// The asset tables' text form: '#' starts a comment line, the first other
// line names the columns, every further line is a row of as many fields,
// separated by spaces. "-" is an empty field. A table keeps each row's
// line number for the errors that name it.
#pragma once

#include <map>
#include <string>
#include <vector>

class CGameTable {
 public:
  struct Row {
    int line = 0;
    std::vector<std::string> fields;
  };

  // False with "<path>: reason" in *error when the file cannot be read or
  // a row has the wrong number of fields.
  bool Read(const std::string& path, std::string* error);

  const std::string& Path() const { return m_path; }
  const std::vector<Row>& Rows() const { return m_rows; }
  // The column's position, or -1.
  int Column(const std::string& name) const;
  // The field of a row in the named column ("" when the table lacks it).
  const std::string& Field(const Row& row, const std::string& column) const;
  // "<path>:<line>: " for a row's errors.
  std::string Where(const Row& row) const;

 private:
  std::string m_path;
  std::vector<std::string> m_columns;
  std::vector<Row> m_rows;
};

// Splits "a,b,c" (or "AxB" with separator 'x') into its parts.
std::vector<std::string> GameData_Split(const std::string& text, char separator);
// Whole numbers (decimal, or hexadecimal with 0x); false when the text is not one.
bool GameData_Int(const std::string& text, long long* out);
bool GameData_Real(const std::string& text, double* out);
// "yes"/"no"; false for anything else.
bool GameData_YesNo(const std::string& text, bool* out);
// Two whole numbers separated by `separator` ("240x135", "8,12").
bool GameData_Pair(const std::string& text, char separator, int* a, int* b);
