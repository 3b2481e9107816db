// The path builtins as scripts call them: what a missing path answers, the
// errors of the table operations, and edits reaching the path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Path/Path_Main.h"

namespace {

// Registers the path functions before each test and frees paths and registrations after it, so the
// first path a test adds has index 0.
class PathBuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitPathFunctions(); }
  void TearDown() override {
    Path_FreeAll();
    Function_Free();
  }

  // The result's value text, or the error raised.
  static std::string Call(const char* name, std::vector<double> numbers) {
    std::vector<RValue> args;
    for (double n : numbers) args.push_back(RValue_MakeReal(n));
    ScopedRValue result;
    const std::string error = Test_CallBuiltin(name, std::move(args), result.value());
    // The prefix keeps a raised error apart from a value in the returned text, so one string
    // comparison covers both outcomes.
    if (!error.empty()) return "error: " + error;
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), result.value());
    return text.text();
  }
};

TEST_F(PathBuiltinsTest, AMissingPathAnswersWithoutAnError) {
  // No path has been added, so index 0 is missing throughout. Yes-or-no questions answer 0,
  // numeric getters -1, and the edits leave the result undefined.
  const struct {
    const char* name;
    std::vector<double> args;
    const char* answer;
  } kCases[] = {
      {"path_exists", {0}, "0"},          {"path_get_name", {0}, "<undefined>"}, {"path_get_length", {0}, "-1"},
      {"path_get_kind", {0}, "-1"},       {"path_get_closed", {0}, "0"},         {"path_get_precision", {0}, "-1"},
      {"path_get_number", {0}, "-1"},     {"path_get_point_x", {0, 0}, "-1"},    {"path_get_point_y", {0, 0}, "-1"},
      {"path_get_point_speed", {0, 0}, "-1"}, {"path_get_x", {0, 0.5}, "-1"},   {"path_get_y", {0, 0.5}, "-1"},
      {"path_get_speed", {0, 0.5}, "-1"}, {"path_add_point", {0, 1, 2, 3}, "undefined"},
      {"path_shift", {0, 1, 2}, "undefined"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Call(c.name, c.args), c.answer) << c.name;
}

TEST_F(PathBuiltinsTest, TableOperationsReportWhatIsMissing) {
  const struct {
    const char* name;
    std::vector<double> args;
    const char* error;
  } kCases[] = {
      {"path_duplicate", {4}, "Trying to duplicate non-existing path."},
      {"path_delete", {4}, "Trying to delete non-existing path."},
      {"path_assign", {0, 4}, "Error assigning a path."},
      {"path_append", {4, 0}, "Appending to non-existing path."},
      {"path_append", {0, 4}, "Appending a non-existing path."},
      {"path_assign", {0, 0}, "ERROR: Can not assign a path to itself!"},
  };
  // Path 0 exists and path 4 does not. The two append cases swap them, which tells a missing
  // target from a missing source.
  ASSERT_EQ(Call("path_add", {}), "0");
  for (const auto& c : kCases) {
    // The expected message is searched for inside the answer, because Call puts its own prefix
    // before it.
    const std::string answer = Call(c.name, c.args);
    EXPECT_NE(answer.find(c.error), std::string::npos) << c.name << ": " << answer;
  }
  EXPECT_EQ(Path_Get(0)->GetNumber(), 0) << "the failed append changed nothing";
}

TEST_F(PathBuiltinsTest, EditsReachThePathAndGettersReadIt) {
  ASSERT_EQ(Call("path_add", {}), "0");
  // A new path is closed. Left so, the way back to the first point would count too and the length
  // below would be 200.
  Call("path_set_closed", {0, 0});
  Call("path_add_point", {0, 0, 0, 100});
  Call("path_add_point", {0, 100, 0, 50});
  // The new point lies on the line between the other two, so the length stays 100. At a quarter of
  // it x is 25, halfway between the points with speeds 100 and 75, which gives 87.5, written with
  // two decimals.
  Call("path_insert_point", {0, 1, 50, 0, 75});
  EXPECT_EQ(Call("path_get_number", {0}), "3");
  EXPECT_EQ(Call("path_get_point_speed", {0, 1}), "75");
  EXPECT_EQ(Call("path_get_point_x", {0, 7}), "0") << "the shared point outside the list";
  EXPECT_EQ(Call("path_get_point_speed", {0, -1}), "1");
  EXPECT_EQ(Call("path_get_length", {0}), "100");
  EXPECT_EQ(Call("path_get_x", {0, 0.25}), "25");
  EXPECT_EQ(Call("path_get_speed", {0, 0.25}), "87.50");

  Call("path_set_kind", {0, 1});
  // The precision is held to at most 8, so 20 is stored as 8.
  Call("path_set_precision", {0, 20});
  EXPECT_EQ(Call("path_get_kind", {0}), "1");
  EXPECT_EQ(Call("path_get_precision", {0}), "8");
  EXPECT_EQ(Call("path_get_closed", {0}), "0");

  Call("path_set_kind", {0, 0});
  // The turn is about the centre (50, 0), which carries the first point from x 0 to x 100.
  Call("path_rotate", {0, 180});
  EXPECT_NEAR(Path_Get(0)->GetPoint(0).x, 100, 1e-4);
  // The x values are now 100, 50, 0. Reversing gives 0, 50, 100 and mirroring about 50 gives 100,
  // 50, 0 again. Doubling about the centre gives 150, 50, -50, and the shift 100, 0, -100, so
  // point 2 ends at -100.
  Call("path_reverse", {0});
  Call("path_mirror", {0});
  Call("path_flip", {0});
  Call("path_rescale", {0, 2, 2});
  Call("path_shift", {0, -50, 0});
  EXPECT_NEAR(Path_Get(0)->GetPoint(2).x, -100, 1e-4);
  Call("path_change_point", {0, 2, 1, 2, 3});
  // Removing point 0 moves the others down by one, so the point just changed to (1, 2) is read at
  // index 1.
  Call("path_delete_point", {0, 0});
  EXPECT_EQ(Call("path_get_point_y", {0, 1}), "2");

  // Appending a path to itself appends one copy of its points.
  Call("path_append", {0, 0});
  EXPECT_EQ(Call("path_get_number", {0}), "4");
  EXPECT_EQ(Call("path_duplicate", {0}), "1");
  EXPECT_EQ(Call("path_get_name", {1}), "__newpath1");
  // Clearing the original leaves the four points of the duplicate alone, since it holds its own.
  Call("path_clear_points", {0});
  EXPECT_EQ(Call("path_get_number", {0}), "0");
  EXPECT_EQ(Call("path_get_number", {1}), "4");
  EXPECT_EQ(Call("path_delete", {1}), "1");
  EXPECT_EQ(Call("path_exists", {1}), "0");
}

}  // namespace
