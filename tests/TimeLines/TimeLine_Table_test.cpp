// Time lines and their table: the moments in step order with their finds,
// the time-line chunk and its refusals, names and lookups, and the
// time-line builtins with their errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ChunkFile.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "TimeLines/TimeLineFixture.h"

namespace {

using Steps = std::vector<int32_t>;

// Reads the steps by position, so one vector comparison checks both their order and how many there
// are.
Steps StepsOf(const CTimeLine& t) {
  Steps steps;
  for (int32_t k = 0; k < t.GetMomentCount(); ++k) steps.push_back(t.GetMomentTime(k));
  return steps;
}

// Moments are added out of order on purpose: the table sorts them as they arrive, and a second
// moment at step 5 takes the place of the first, so four adds leave three.
TEST(TimeLineClass, MomentsKeepStepOrderAndFindsAnswerByPosition) {
  CTimeLine t;
  t.AddMoment(10, FUNCTION_INDEX_SCRIPT_BASE + 1);
  t.AddMoment(0, FUNCTION_INDEX_SCRIPT_BASE + 2);
  t.AddMoment(5, FUNCTION_INDEX_SCRIPT_BASE + 3);
  t.AddMoment(5, FUNCTION_INDEX_SCRIPT_BASE + 4);  // the same step: replaced
  EXPECT_EQ(StepsOf(t), (Steps{0, 5, 10}));
  const TimeLineCode code = t.GetMomentEvent(1);
  ASSERT_TRUE(TimeLineCode_IsScript(code));
  EXPECT_EQ(TimeLineCode_ScriptId(code), FUNCTION_INDEX_SCRIPT_BASE + 4);
  // Spells the encoding out instead of going through the helpers, which could otherwise change
  // together and still agree with each other.
  EXPECT_EQ(code, TimeLineCode(2 * (FUNCTION_INDEX_SCRIPT_BASE + 4) + 1)) << "2 x script + 1";
  // Positions off either end read as 0 rather than failing. Step 0 is also a real step, so a
  // caller has to compare with the count to tell them apart.
  EXPECT_EQ(t.GetMomentTime(3), 0);
  EXPECT_EQ(t.GetMomentEvent(-1), 0u);

  // With moments at 0, 5 and 10, position 9.99 lies between the last two: the first at or after it
  // is index 2, the last at or before it is index 1. An exact hit gives the same index both ways.
  // Past the end the forward find gives the count, 3, and before the start the backward find gives
  // -1.
  const struct {
    double position;
    int32_t atOrAfter, atOrBefore;
  } kFinds[] = {{-1, 0, -1}, {0, 0, 0}, {0.5, 1, 0}, {5, 1, 1}, {9.99, 2, 1}, {10, 2, 2}, {11, 3, 2}};
  for (const auto& f : kFinds) {
    EXPECT_EQ(t.FindIndexAtOrAfter(f.position), f.atOrAfter) << f.position;
    EXPECT_EQ(t.FindIndexAtOrBefore(f.position), f.atOrBefore) << f.position;
  }
  EXPECT_EQ(t.FindMomentIndex(5), 1);
  EXPECT_EQ(t.FindMomentIndex(6), -1);

  // The argument is a step, not a position; a step without a moment changes nothing.
  t.ClearMoment(6);
  EXPECT_EQ(t.GetMomentCount(), 3);
  t.ClearMoment(5);
  EXPECT_EQ(StepsOf(t), (Steps{0, 10}));
  t.Clear();
  EXPECT_EQ(t.GetMomentCount(), 0);
  // An empty line gives the same out-of-range answers: the count, now 0, and -1.
  EXPECT_EQ(t.FindIndexAtOrAfter(3), 0);
  EXPECT_EQ(t.FindIndexAtOrBefore(3), -1);
}

class TimeLineTableTest : public TimeLineGame {};

TEST_F(TimeLineTableTest, TheChunkFillsSlotsWithTheirMomentsAndNames) {
  EXPECT_EQ(TimeLine_Count(), 4);
  EXPECT_EQ(TimeLine_CountUsed(), 3);
  ASSERT_TRUE(TimeLine_Exists(kBack));
  EXPECT_EQ(StepsOf(*TimeLine_Get(kBack)), (Steps{4, 5, 7}));
  EXPECT_FALSE(TimeLineCode_IsScript(TimeLine_Get(kBack)->GetMomentEvent(0))) << "an event of the game data";
  EXPECT_STREQ(TimeLine_GetName(kMain), "tlMain");
  // Slot 1 is empty inside the table, while -1 and 4 lie just outside it; all three answer alike.
  for (int32_t index : {1, -1, 4}) {
    EXPECT_FALSE(TimeLine_Exists(index)) << index;
    EXPECT_STREQ(TimeLine_GetName(index), "<undefined>") << index;
  }
  EXPECT_EQ(TimeLine_FindIndexByName("tlJump"), kJump);
  EXPECT_EQ(TimeLine_FindIndexByName("tljump"), -1);

  // A new line goes at the end, although slot 1 is free, and takes its default name from its
  // index.
  EXPECT_EQ(TimeLine_Add(), 4);
  EXPECT_STREQ(TimeLine_GetName(4), "__newtimeline4");
  EXPECT_TRUE(TimeLine_Delete(kMain));
  EXPECT_FALSE(TimeLine_Delete(kMain));
  EXPECT_FALSE(TimeLine_Delete(1));
  EXPECT_STREQ(TimeLine_GetName(kMain), "<undefined>") << "the slot stays, empty";
  EXPECT_EQ(TimeLine_FindIndexByName("tlMain"), -1);
  // Deleting tlMain freed another slot, and the new line still goes after the last one, so no
  // index is handed out again.
  EXPECT_EQ(TimeLine_Add(), 5);
  EXPECT_TRUE(TimeLine_Prepare());
}

TEST_F(TimeLineTableTest, AChunkOutsideTheFileIsRefusedAndLeavesNoTable) {
  // Each count claims more than the chunk holds: five slots with one entry, 100 moments with one,
  // and the largest 32-bit value, which would wrap if multiplied by an entry size in 32 bits or
  // read as signed.
  const struct {
    const char* name;
    const char* chunk;
  } kCases[] = {
      {"more slots than offsets", R"("count": 5, "timelines": [{"name": "a"}])"},
      {"moments past the file", R"("timelines": [{"name": "a", "moment_count": 100, "moments": [{"step": 1}]}])"},
      {"a count beyond any file", R"("timelines": [{"name": "a", "moment_count": 4294967295}])"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CChunkFile file;
    EXPECT_FALSE(file.Read(R"({"tag": "TMLN", )" + std::string(c.chunk) + "}", "TMLN", TimeLine_Load));
    EXPECT_TRUE(GameFile_IsRefused());
    EXPECT_EQ(TimeLine_Count(), 0);
    // The refusal outlasts the load, so it is cleared here; otherwise the next case could pass on
    // this one's refusal.
    GameFile_ClearRefusal();
  }
}

TEST_F(TimeLineTableTest, TheBuiltinsFrontTheTableAndReportAMissingDelete) {
  // Calls a builtin by name and gives its number. A result that is not a real becomes -999, which
  // no check expects, so a wrong kind fails the comparison. An error is handed on only to a caller
  // that passes a string for it.
  auto call = [](const char* name, std::vector<RValue> args, std::string* error = nullptr) {
    ScopedRValue result;
    const std::string raised = Test_CallBuiltin(name, std::move(args), result.value());
    if (error) *error = raised;
    const uint32_t kind = RValue_Kind(result.value());
    return kind == RVK_REAL ? RValue_ToReal(result.value()) : -999.0;
  };
  const RValue back = RValue_MakeReal(kBack), none = RValue_MakeReal(1);
  EXPECT_EQ(call("timeline_exists", {back}), 1);
  EXPECT_EQ(call("timeline_exists", {none}), 0);
  EXPECT_EQ(call("timeline_size", {back}), 3);
  EXPECT_EQ(call("timeline_size", {none}), -1);
  EXPECT_EQ(call("timeline_max_moment", {back}), 7);
  EXPECT_EQ(call("timeline_max_moment", {none}), -1);

  const double made = call("timeline_add", {});
  EXPECT_EQ(made, 4);
  const RValue fresh = RValue_MakeReal(made);
  // A line without moments gives 0, the same as one whose last moment is at step 0; a missing line
  // gives -1. The size tells the first two apart.
  EXPECT_EQ(call("timeline_max_moment", {fresh}), 0) << "no moments";
  // The second call replaces the script at step 3, and the third goes in front of it, so step 3
  // ends up at position 1 with script base + 7.
  call("timeline_moment_add_script", {fresh, RValue_MakeReal(3), RValue_MakeReal(FUNCTION_INDEX_SCRIPT_BASE)});
  call("timeline_moment_add_script", {fresh, RValue_MakeReal(3), RValue_MakeReal(FUNCTION_INDEX_SCRIPT_BASE + 7)});
  call("timeline_moment_add_script", {fresh, RValue_MakeReal(1), RValue_MakeReal(FUNCTION_INDEX_SCRIPT_BASE)});
  EXPECT_EQ(StepsOf(*TimeLine_Get(4)), (Steps{1, 3}));
  EXPECT_EQ(TimeLineCode_ScriptId(TimeLine_Get(4)->GetMomentEvent(1)), FUNCTION_INDEX_SCRIPT_BASE + 7);
  call("timeline_moment_clear", {fresh, RValue_MakeReal(3)});
  call("timeline_moment_clear", {fresh, RValue_MakeReal(9)});
  EXPECT_EQ(call("timeline_size", {fresh}), 1);
  call("timeline_clear", {back});
  EXPECT_EQ(call("timeline_size", {back}), 0);

  std::string error;
  EXPECT_EQ(call("timeline_delete", {fresh}), 1);
  call("timeline_delete", {fresh}, &error);
  EXPECT_NE(error.find("Trying to delete non-existing timeline."), std::string::npos) << error;
  // This line was cleared above, so a count still at 0 shows that the deprecated call adds
  // nothing.
  call("timeline_moment_add", {back, back, back});
  EXPECT_NE(debug.text.find("timeline_moment_add :: deprecated function\n"), std::string::npos);
  EXPECT_EQ(TimeLine_Get(kBack)->GetMomentCount(), 0);
}

}  // namespace
