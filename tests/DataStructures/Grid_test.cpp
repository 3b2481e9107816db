// Grids: cells and their bounds lines, the add and multiply rules, resize,
// sort by a column, rectangles in any corner order, disks, one grid onto
// another (itself too), sums, means, extremes with their warnings, and
// searches.
#include <string>
#include <vector>

#include "DSTestUtil.h"
#include "Files/DS/DS_Grid.h"
#include "Files/Function/Function_DS_Grid.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace ds_test;

namespace {

// Runs the grid builtins by name and compares what they leave behind, mostly as whole grids turned
// into text by Cells, which reads the grid object itself and so does not lean on the accessors
// under test. Tests that check printed lines put a Capture in place before the call that should
// print. The switch between checking and silent accessors is global, and the base fixture sets it
// back to checking around each test, so a test may leave it off. Messages that name "Grid 0" need
// the test's grid to be the first one made in it.
class GridTest : public DSTest {
 protected:
  // The grid's cells row by row as text: numbers as integers, texts quoted.
  std::string Cells(double id) {
    // The id must be that of a live grid, as the pointer is used without a test for null.
    CDS_Grid* g = g_DSGrids.Get(int32_t(id));
    std::string out;
    for (int32_t y = 0; y < g->m_height; ++y) {
      for (int32_t x = 0; x < g->m_width; ++x) {
        const RValue* c = g->Cell(x, y);
        // Cells that are not strings print their real field cut to an integer, so 2.5 would show
        // as 2 and an int32 cell would not show its value. Use Cells on grids of whole reals and
        // texts.
        if (RValue_Kind(c) == RVK_STRING)
          out += std::string("'") + RValue_GetCString(c) + "'";
        else
          out += std::to_string(int64_t(c->real));
        out += x + 1 < g->m_width ? " " : "";
      }
      out += "\n";
    }
    return out;
  }
};

TEST_F(GridTest, NewCellsAreZeroAndReadsOutsidePrintTheBoundsLine) {
  double id = Call("ds_grid_create", {3, 2}).Real();
  EXPECT_EQ(Cells(id), "0 0 0\n0 0 0\n");
  Capture output(Capture::OUTPUT);
  // Column 3 is one past the last of a grid 3 wide, the nearest position that must be refused.
  EXPECT_TRUE(Call("ds_grid_get", {id, 3, 0}).IsUndefined());
  EXPECT_EQ(output.Text(), "Grid 0, index out of bounds reading [3,0] - size is [3,2]\n");
  output.Clear();
  Call("ds_grid_set", {id, -1, 1, 5});
  Call("ds_grid_add", {id, 0, 2, 5});
  EXPECT_EQ(output.Text(),
            "Grid 0, index out of bounds writing [-1,1] - size is [3,2]\n"
            "Grid 0, index out of bounds writing [0,2] - size is [3,2]\n");
  // An unchecked write to [-1,1] would land at -1 + 1 * 3 = 2, the cell [2,0], so the whole grid
  // is compared and not just the target.
  EXPECT_EQ(Cells(id), "0 0 0\n0 0 0\n");
}

TEST_F(GridTest, WithoutChecksTheAccessorsStaySilentAndInside) {
  double id = Call("ds_grid_create", {2, 2}).Real();
  DSGrid_SelectAccessors(false);
  Capture output(Capture::OUTPUT);
  EXPECT_TRUE(Call("ds_grid_get", {id, 5, 5}).IsUndefined());
  // Column 2 of a grid 2 wide would be cell [0,1] if only the offset were computed; the later
  // comparison shows that it stays 0.
  Call("ds_grid_set", {id, 2, 0, 9});
  Call("ds_grid_set", {id, 1, 1, 9});
  EXPECT_EQ(ErrorOf("ds_grid_get", {7, 0, 0}), "") << "a bad id is passed over";
  // Starting from unset tells the two outcomes apart: a missing grid leaves the result untouched,
  // while a position outside a live grid sets it to undefined.
  RValue out = RValue_MakeUnset();
  DSGrid_GetFast(&out, 7, 0, 0);
  EXPECT_EQ(out.kind, RVK_UNSET);
  EXPECT_EQ(output.Text(), "");
  EXPECT_EQ(Cells(id), "0 0\n0 9\n");
  // DSGrid_GetFast follows the same switch, so the very kind of read that was silent above prints
  // its line from here on.
  DSGrid_SelectAccessors(true);
  DSGrid_GetFast(&out, int32_t(id), -1, 0);
  EXPECT_EQ(out.kind, RVK_UNDEFINED);
  EXPECT_EQ(output.Text(), "Grid 0, index out of bounds reading [-1,0] - size is [2,2]\n");
}

TEST_F(GridTest, AddConcatenatesTextsAndOtherwiseSumsOrReplaces) {
  double id = Call("ds_grid_create", {4, 1}).Real();
  // Each column tries one pair of kinds: "a" and "b" join, "a" and 5 become 5, 2 and "x" become
  // "x", and 2 and 3 sum to 5.
  Call("ds_grid_set", {id, 0, 0, "a"});
  Call("ds_grid_add", {id, 0, 0, "b"});
  Call("ds_grid_set", {id, 1, 0, "a"});
  Call("ds_grid_add", {id, 1, 0, 5});
  Call("ds_grid_set", {id, 2, 0, 2});
  Call("ds_grid_add", {id, 2, 0, "x"});
  Call("ds_grid_set", {id, 3, 0, 2});
  Call("ds_grid_add", {id, 3, 0, 3});
  // Multiplying by a text leaves the number alone, unlike adding one, which replaces it.
  Call("ds_grid_multiply", {id, 3, 0, "x"});
  EXPECT_EQ(Cells(id), "'ab' 5 'x' 5\n");
  Call("ds_grid_multiply", {id, 3, 0, 4});
  EXPECT_EQ(Call("ds_grid_get", {id, 3, 0}).Real(), 20);
  // The post form answers the value it replaces, 20, and stores 1; the pre form on the next line
  // answers the 2 it has just stored.
  EXPECT_EQ(Call("ds_grid_set_post", {id, 3, 0, 1}).Real(), 20);
  EXPECT_EQ(Call("ds_grid_set_pre", {id, 3, 0, 2}).Real(), 2);
}

TEST_F(GridTest, ConcatenationIsCutTo1023Bytes) {
  double id = Call("ds_grid_create", {1, 1}).Real();
  std::string half(600, 'q');
  Call("ds_grid_set", {id, 0, 0, half.c_str()});
  // The joined text would be 1200 bytes, so the last 177 are dropped without an error.
  Call("ds_grid_add", {id, 0, 0, half.c_str()});
  EXPECT_EQ(Call("ds_grid_get", {id, 0, 0}).Text().size(), 1023u);
}

TEST_F(GridTest, ResizeKeepsTheOverlapAndSortMovesWholeRows) {
  double id = Call("ds_grid_create", {4, 4}).Real();
  // Each text spells its own column and row, "10" for [1,0], so a cell that ends up in the wrong
  // place is recognised by its value.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) Call("ds_grid_set", {id, x, y, std::to_string(x * 10 + y).c_str()});
  Call("ds_grid_resize", {id, 2, 2});
  EXPECT_EQ(Cells(id), "'0' '10'\n'1' '11'\n");
  Call("ds_grid_resize", {id, 2, 3});
  // The new row shows 0 without quotes: it holds the real 0, not a text such as the '0' in the
  // first row.
  EXPECT_EQ(Cells(id), "'0' '10'\n'1' '11'\n0 0\n");
  // A last argument of 0 sorts downwards. Only column 1 is compared, but '1' has to travel with
  // '11' and '0' with '10'.
  Call("ds_grid_sort", {id, 1, 0});
  EXPECT_EQ(Cells(id), "'1' '11'\n'0' '10'\n0 0\n");
  // This asks for ascending order, which would turn the rows round if the missing column were not
  // refused.
  Call("ds_grid_sort", {id, 2, 1});
  EXPECT_EQ(Cells(id), "'1' '11'\n'0' '10'\n0 0\n") << "a column outside the grid sorts nothing";
}

// A grid grown or cut a row at a time keeps its cells in place: the block
// moves a few dozen times over thousands of rows, strings stay whole, rows
// cut and added again read as the real 0, and a block far larger than the
// grid is given back.
TEST_F(GridTest, RowsAddedOrCutOneAtATimeKeepTheCellsInPlace) {
  double id = Call("ds_grid_create", {7, 1}).Real();
  // Fetched once and used after every resize below, so the test also needs a resize to keep the
  // same CDS_Grid object and replace only its cells.
  CDS_Grid* g = g_DSGrids.Get(int32_t(id));
  int moves = 0;
  const RValue* block = g->m_cells;
  for (int h = 1; h <= 3000; ++h) {
    Call("ds_grid_resize", {id, 7, h});
    // Every third row gets a text so that blocks holding strings are moved too. Column h % 7 of
    // row h - 1 is the only cell written in its row.
    if (h % 3 == 0)
      Call("ds_grid_set", {id, h % 7, h - 1, std::to_string(h).c_str()});
    else
      Call("ds_grid_set", {id, h % 7, h - 1, h});
    if (g->m_cells != block) ++moves;
    block = g->m_cells;
  }
  // Growing 7 cells to 21000 by half each time takes about 20 moves, while a new block for each
  // row could take thousands.
  EXPECT_LE(moves, 40);
  for (int h = 1; h <= 3000; h += 101) {
    const Result cell = Call("ds_grid_get", {id, h % 7, h - 1});
    if (h % 3 == 0)
      EXPECT_EQ(cell.Text(), std::to_string(h)) << h;
    else
      EXPECT_EQ(cell.Real(), h) << h;
    // The neighbouring column was never written, so anything but 0 here is old memory showing
    // through a grown block.
    EXPECT_EQ(Call("ds_grid_get", {id, (h + 1) % 7, h - 1}).Real(), 0) << h;
  }
  Call("ds_grid_resize", {id, 7, 2990});
  Call("ds_grid_resize", {id, 7, 3000});
  // Row 2994 held the number 2995 in column 6 before the cut, so a block that merely hid the cut
  // rows would give it back.
  EXPECT_EQ(Call("ds_grid_get", {id, 2995 % 7, 2994}).Real(), 0) << "a row cut and added again is new";
  // The sum converts numeric texts as well, so a leftover "2991" would show here just as a
  // leftover number would.
  EXPECT_EQ(Call("ds_grid_get_sum", {id, 0, 2990, 6, 2999}).Real(), 0);
  Call("ds_grid_resize", {id, 7, 10});
  // Ten rows of 7 are 70 cells, which allows a block of at most 70 + 35 + 16 = 121 values after
  // one that held 21000.
  EXPECT_LE(MemoryManager_BlockSize(g->m_cells), int64_t(sizeof(RValue)) * (70 + 70 / 2 + 16));
  EXPECT_EQ(Call("ds_grid_get", {id, 1, 0}).Real(), 1);
  EXPECT_EQ(Call("ds_grid_get", {id, 3, 2}).Text(), "3");
  // A new width changes where each row begins, so cells cannot stay in place: [3,2] goes from
  // offset 2 * 7 + 3 = 17 to 2 * 5 + 3 = 13.
  Call("ds_grid_resize", {id, 5, 10});
  EXPECT_EQ(Call("ds_grid_get", {id, 1, 0}).Real(), 1) << "a new width still keeps the overlap";
  EXPECT_EQ(Call("ds_grid_get", {id, 3, 2}).Text(), "3");
}

TEST_F(GridTest, SizesBelowOneHaveNoCellsAndHugeSizesAreRefused) {
  double id = Call("ds_grid_create", {0, 5}).Real();
  EXPECT_EQ(Call("ds_grid_width", {id}).Real(), 0);
  EXPECT_EQ(Call("ds_grid_height", {id}).Real(), 5);
  // The width is 0 while the height is still 5, so clipping has to leave nothing to visit even
  // though the rows exist.
  Call("ds_grid_set_region", {id, 0, 0, 9, 9, 1});
  Call("ds_grid_shuffle", {id});
  EXPECT_EQ(Call("ds_grid_get_sum", {id, 0, 0, 9, 9}).Real(), 0);
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so the limit must be tested on a wider
  // product. The 25000000 cells of the next case fit in 32 bits and are simply too many.
  EXPECT_EQ(ErrorOf("ds_grid_create", {65536, 65536}), "Grid of 65536 x 65536 cells is too large");
  EXPECT_EQ(ErrorOf("ds_grid_resize", {id, 5000, 5000}), "Grid of 5000 x 5000 cells is too large");
  EXPECT_EQ(Call("ds_grid_width", {id}).Real(), 0);
}

TEST_F(GridTest, RectanglesTakeAnyTwoCornersAndClip) {
  double id = Call("ds_grid_create", {4, 4}).Real();
  // The corners are put in order first, giving columns -2 to 5 and rows 1 to 5, and then clipped
  // to columns 0 to 3 and rows 1 to 3.
  Call("ds_grid_set_region", {id, 5, 5, -2, 1, 1});
  EXPECT_EQ(Cells(id), "0 0 0 0\n1 1 1 1\n1 1 1 1\n1 1 1 1\n");
  Call("ds_grid_add_region", {id, 1, 0, 1, 3, 2});
  // The row is multiplied after the column was added to, so the cell where they cross is (1 + 2) *
  // 5 = 15.
  Call("ds_grid_multiply_region", {id, 0, 3, 3, 3, 5});
  EXPECT_EQ(Cells(id), "0 2 0 0\n1 3 1 1\n1 3 1 1\n5 15 5 5\n");
}

TEST_F(GridTest, DisksHoldTheCellsWithinTheRadius) {
  double id = Call("ds_grid_create", {3, 3}).Real();
  // A cell at exactly the radius belongs to the disk; the corners lie about 1.41 away and stay
  // out.
  Call("ds_grid_set_disk", {id, 1, 1, 1, 1});
  EXPECT_EQ(Cells(id), "0 1 0\n1 1 1\n0 1 0\n");
  // With radius 1.5 the diagonal neighbour at 1.41 is now inside, but [2,0] and [0,2], at distance
  // 2, are not.
  Call("ds_grid_add_disk", {id, 0, 0, 1.5, 10});
  EXPECT_EQ(Cells(id), "10 11 0\n11 11 1\n0 1 0\n");
  Call("ds_grid_multiply_disk", {id, 2.0, 2.0, 0.0, 7});
  EXPECT_EQ(Call("ds_grid_get", {id, 2, 2}).Real(), 0);
}

TEST_F(GridTest, GridOntoItselfReadsEveryCellBeforeItIsOverwritten) {
  double id = Call("ds_grid_create", {4, 2}).Real();
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) Call("ds_grid_set", {id, x, y, x + 1 + 10 * y});
  // Columns move one to the right and the last is clipped. Copying left to right without care
  // would spread the 1 over the whole row.
  Call("ds_grid_set_grid_region", {id, id, 0, 0, 3, 1, 1, 0});
  EXPECT_EQ(Cells(id), "1 1 2 3\n11 11 12 13\n");
  // The opposite shift, where copying right to left would spread the 3 instead. Both directions
  // are needed, since one fixed order passes only one of them.
  Call("ds_grid_set_grid_region", {id, id, 1, 0, 3, 1, 0, 0});
  EXPECT_EQ(Cells(id), "1 2 3 3\n11 12 13 13\n");

  double other = Call("ds_grid_create", {2, 2}).Real();
  // Source column 1 lands on column 0 and column 2 on column 1, giving 2 and 3 in row 1; source
  // row 1 would land on row 2, outside the grid.
  Call("ds_grid_add_grid_region", {other, id, 0, 0, 3, 1, -1, 1});
  EXPECT_EQ(Cells(other), "0 0\n2 3\n") << "a negative position skips the source's first column; the clip keeps its first row";
  EXPECT_EQ(ErrorOf("ds_grid_set_grid_region", {other, 9, 0, 0, 1, 1, 0, 0}),
            "Data structure with index does not exist.");
}

TEST_F(GridTest, SumsAndMeansTakeTheirOwnKinds) {
  double id = Call("ds_grid_create", {3, 1}).Real();
  Call("ds_grid_set", {id, 0, 0, RValue_MakeInt32(4)});
  Call("ds_grid_set", {id, 1, 0, 2});
  Call("ds_grid_set", {id, 2, 0, "6"});
  EXPECT_EQ(Call("ds_grid_get_sum", {id, 0, 0, 2, 0}).Real(), 12) << "as arguments convert";
  // The disk covers all three cells, yet the int32 4 and the text "6" are passed over.
  EXPECT_EQ(Call("ds_grid_get_disk_sum", {id, 1, 0, 1}).Real(), 2) << "reals only";
  // The mean also counts only the real: 2 / 1 = 2, where including the int32 would give 3.
  EXPECT_EQ(Call("ds_grid_get_mean", {id, 0, 0, 2, 0}).Real(), 2);
  double texts = Call("ds_grid_create", {2, 1}).Real();
  Call("ds_grid_clear", {texts, "t"});
  // With no real to count the answer is 0 and not a division by zero.
  EXPECT_EQ(Call("ds_grid_get_mean", {texts, 0, 0, 1, 0}).Real(), 0);
  EXPECT_EQ(Call("ds_grid_get_disk_mean", {texts, 0, 0, 5}).Real(), 0);
}

TEST_F(GridTest, ExtremesWarnAboutMixedKindsWhileChecksAreOn) {
  double id = Call("ds_grid_create", {3, 1}).Real();
  Call("ds_grid_set", {id, 0, 0, 1});
  Call("ds_grid_set", {id, 1, 0, "a"});
  Call("ds_grid_set", {id, 2, 0, 3});
  Capture output(Capture::OUTPUT);
  Call("ds_grid_get_max", {id, 0, 0, 2, 0});
  EXPECT_EQ(output.Text(), "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
  output.Clear();
  Call("ds_grid_get_disk_min", {id, 1, 0, 1});
  EXPECT_EQ(output.Text(), "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
  output.Clear();
  DSGrid_SelectAccessors(false);
  Call("ds_grid_get_min", {id, 0, 0, 2, 0});
  EXPECT_EQ(output.Text(), "");

  double numbers = Call("ds_grid_create", {3, 1}).Real();
  Call("ds_grid_set", {numbers, 0, 0, 5});
  Call("ds_grid_set", {numbers, 1, 0, 9});
  Call("ds_grid_set", {numbers, 2, 0, -2});
  EXPECT_EQ(Call("ds_grid_get_max", {numbers, 0, 0, 2, 0}).Real(), 9);
  // The checks are still off here, and the corners are given right to left, which must not matter.
  EXPECT_EQ(Call("ds_grid_get_min", {numbers, 2, 0, 0, 0}).Real(), -2);
  EXPECT_EQ(Call("ds_grid_get_disk_max", {numbers, 0, 0, 1}).Real(), 9);
  // No cell lies in the rectangle, so there is no number to answer.
  EXPECT_TRUE(Call("ds_grid_get_max", {numbers, 5, 5, 6, 6}).IsUndefined());
}

TEST_F(GridTest, SearchesStopAtTheFirstMatchColumnByColumn) {
  double id = Call("ds_grid_create", {4, 6}).Real();
  Call("ds_grid_set", {id, 2, 5, "k"});
  Call("ds_grid_set", {id, 3, 1, "k"});
  EXPECT_EQ(Call("ds_grid_value_exists", {id, 0, 0, 3, 5, "k"}).Real(), 1);
  // The match at [2,5] wins over [3,1] because column 2 is searched to its end first; going row by
  // row would find [3,1].
  EXPECT_EQ(Call("ds_grid_value_x", {id, 0, 0, 3, 5, "k"}).Real(), 2);
  EXPECT_EQ(Call("ds_grid_value_y", {id, 0, 0, 3, 5, "k"}).Real(), 5);
  EXPECT_EQ(Call("ds_grid_value_x", {id, 0, 0, 1, 5, "k"}).Real(), -1);
  EXPECT_EQ(Call("ds_grid_value_disk_x", {id, 2, 5, 0.5, "k"}).Real(), 2);
  EXPECT_EQ(Call("ds_grid_value_disk_y", {id, 2, 5, 0.5, "k"}).Real(), 5);
  EXPECT_EQ(Call("ds_grid_value_disk_exists", {id, 0, 0, 1, "k"}).Real(), 0);
}

TEST_F(GridTest, CopyAndDestroy) {
  double a = Call("ds_grid_create", {2, 1}).Real();
  Call("ds_grid_set", {a, 1, 0, "v"});
  double b = Call("ds_grid_create", {5, 5}).Real();
  Call("ds_grid_copy", {b, a});
  EXPECT_EQ(Cells(b), "0 'v'\n");
  Call("ds_grid_destroy", {a});
  // A second destroy of a grid raises, whereas a list's second destroy is passed over.
  EXPECT_EQ(ErrorOf("ds_grid_destroy", {a}), "Data structure with index does not exist.");
  // While this object lives, errors are collected instead of ending the call, which lets the
  // fallback answer for a dead id be seen.
  CollectedErrors quiet;
  EXPECT_EQ(Call("ds_grid_width", {a}).Real(), 0);
}

}  // namespace

namespace {

// Arguments are read in order: with two of the wrong kind, the error names
// the first, whatever order the compiler evaluates a call's parameters in.
TEST_F(GridTest, BuiltinsNameTheFirstOfTwoWrongArguments) {
  const double id = Call("ds_grid_create", {4, 4}).Real();
  // Positions count from 0 as in the argument vector, while the message counts from 1: first = 1
  // is reported as "argument 2".
  const struct {
    const char* name;
    int argc;
    int first, second;
    const char* expecting;
  } kCases[] = {
      {"ds_grid_set_region", 6, 1, 4, "Number (QZGI32)"},
      {"ds_grid_add_disk", 5, 1, 3, "Number (QZGR)"},
      {"ds_grid_multiply_grid_region", 8, 2, 7, "Number (QZGI32)"},
      {"ds_grid_get_sum", 5, 2, 3, "Number (QZGI32)"},
      {"ds_grid_get_max", 5, 1, 4, "Number (QZGI32)"},
      {"ds_grid_get_disk_mean", 4, 1, 3, "Number (QZGR)"},
      {"ds_grid_get_disk_min", 4, 2, 3, "Number (QZGR)"},
      {"ds_grid_value_exists", 6, 1, 2, "Number (QZGI32)"},
      {"ds_grid_value_disk_x", 5, 1, 3, "Number (QZGR)"},
      {"ds_grid_sort", 3, 1, 2, "Number (QZGI32)"},
  };
  for (const auto& c : kCases) {
    // Built anew for each case, because Call releases the texts of the arguments it is given and
    // the copies left in this vector must not be used again.
    std::vector<Arg> args(size_t(c.argc), Arg(0));
    args[0] = args[1] = Arg(id);  // the grid, and the source grid of the grid-region forms
    args[size_t(c.first)] = Arg("wide");
    args[size_t(c.second)] = Arg("wide");
    EXPECT_EQ(ErrorOf(c.name, args), std::string(c.name) + " argument " + std::to_string(c.first + 1) +
                                         " incorrect type (string) expecting a " + c.expecting)
        << c.name << " " << c.first << ", " << c.second;
  }
  EXPECT_EQ(Cells(id), "0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n") << "no cell was written";
}

}  // namespace
