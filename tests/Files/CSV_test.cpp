// CSV files into grids: rows, quoted fields, and agreement with Python's
// csv module.
#include <sstream>
#include <string>
#include <vector>

#include "Files/FilesTestUtil.h"

namespace files_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class CSVTest : public FilesTest {
 protected:
  // The grid's cells row by row; cells no field reached read "<0>".
  static Rows Cells(double grid) {
    Rows rows;
    const int w = int(Call("ds_grid_width", {grid}).Real()), h = int(Call("ds_grid_height", {grid}).Real());
    for (int y = 0; y < h; ++y) {
      rows.emplace_back();
      for (int x = 0; x < w; ++x) {
        Result cell = Call("ds_grid_get", {grid, x, y});
        rows.back().push_back(RValue_Kind(cell.get()) == RVK_STRING ? cell.Text() : "<" + std::to_string(int(cell.Real())) + ">");
      }
    }
    return rows;
  }
  Rows Load(const std::string& text) {
    Write(Game("in.csv"), text);
    const double grid = Call("load_csv", {"in.csv"}).Real();
    return grid < 0 ? Rows{} : Cells(grid);
  }
  // The rows Python's csv reader gives for the game folder's file name,
  // after the script lines make (python3 with csv, random and sys at hand).
  Rows PythonRows(const std::string& make, const std::string& name) {
    Write(Root("rows.py"), "import csv, random, sys\n" + make +
                               "with open(sys.argv[1], newline='') as f:\n"
                               "    for row in csv.reader(f):\n"
                               "        print('\\x1f'.join(row))\n");
    const std::string printed = tool_test::RunTool("python3 '" + Root("rows.py") + "' '" + Game(name) + "'");
    Rows rows;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
      rows.emplace_back();
      std::string field;
      for (char c : line + '\x1f') {
        if (c != '\x1f') {
          field += c;
          continue;
        }
        rows.back().push_back(field);
        field.clear();
      }
    }
    return rows;
  }
};

TEST_F(CSVTest, LinesAndFields) {
  const struct {
    const char* text;
    Rows rows;
  } kCases[] = {
      {"a,b\r\nc,d,e\r\n", {{"a", "b"}, {"c", "d"}}},                   // the third field is dropped
      {"1,\"x,y\",3\n4", {{"1", "x,y", "3"}, {"4", "<0>", "<0>"}}},      // a short row keeps the initial cells
      {"\"say \"\"hi\"\"\",2\r", {{"say \"hi\"", "2"}}},
      {"a\n\n\r\n\nb", {{"a"}, {"b"}}},                                  // blank lines add no rows
      {"12,3.5", {{"12", "3.5"}}},                                        // numbers stay texts
      {"\"\",x", {{"", "x"}}},
      {"ab\"c,\"d\"e\",f,a\"\"b", {{"ab\"c", "d\"e", "f", "a\"\"b"}}},  // other quotes are kept
  };
  for (const auto& c : kCases) EXPECT_EQ(Load(c.text), c.rows) << c.text;
}

TEST_F(CSVTest, MissingEmptyAndWrongArguments) {
  EXPECT_EQ(Call("load_csv", {"none.csv"}).Real(), -1);
  Write(Game("empty.csv"), "");
  EXPECT_EQ(Call("load_csv", {"empty.csv"}).Real(), -1);
  Write(Game("blank.csv"), "\r\n\n");
  EXPECT_EQ(Call("load_csv", {"blank.csv"}).Real(), -1);
  EXPECT_EQ(ErrorOf("load_csv", {3}), "load_csv - parameter should be a filename");
  // A grid past the data-structure limit is refused.
  std::string wide(1 << 24, ',');
  Write(Game("wide.csv"), wide + "\nx");
  EXPECT_EQ(Call("load_csv", {"wide.csv"}).Real(), -1);
}

TEST_F(CSVTest, TheSaveAreasCopyWins) {
  Write(Game("s.csv"), "game");
  Write(Save("s.csv"), "save");
  EXPECT_EQ(Load("ignored"), (Rows{{"ignored"}}));
  EXPECT_EQ(Cells(Call("load_csv", {"s.csv"}).Real()), (Rows{{"save"}}));
}

// Quotes inside fields that do not begin with one, and quoted fields that
// close properly, read as Python's csv module reads them.
TEST_F(CSVTest, QuotesInPlainFieldsMatchPythonsReader) {
  SKIP_WITHOUT_TOOL("python3");
  const std::string text = "ab\"c,x,y\na\"\"b,\"q\"\"r\",z\n\"s,t\",u\"v\",\"\"\n";
  Write(Game("quotes.csv"), text);
  const Rows rows = PythonRows("", "quotes.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"ab\"c", "x", "y"}));
  EXPECT_EQ(Load(text), rows);
}

TEST_F(CSVTest, GridsMatchPythonsReaderOfPythonsFiles) {
  SKIP_WITHOUT_TOOL("python3");
  const Rows rows = PythonRows(
      "r = random.Random(7)\n"
      "alphabet = 'ab ,\"x1.;'\n"
      "with open(sys.argv[1], 'w', newline='') as f:\n"
      "    w = csv.writer(f)\n"
      "    for _ in range(200):\n"
      "        w.writerow([''.join(r.choice(alphabet) for _ in range(r.randrange(6))) for _ in range(5)])\n",
      "py.csv");
  // Rows made only of empty fields are lines of commas, never empty lines.
  ASSERT_EQ(rows.size(), 200u);
  const double grid = Call("load_csv", {"py.csv"}).Real();
  ASSERT_GE(grid, 0);
  EXPECT_EQ(Cells(grid), rows);
}

}  // namespace
}  // namespace files_test
