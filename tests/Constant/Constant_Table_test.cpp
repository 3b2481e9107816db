// The registration order of the built-in and platform constants, and what
// the start-up flags leave out.
#include <cmath>
#include <cstring>
#include <string>

#include "Common/RunnerState.h"
#include "Constant/ConstantTest.h"
#include "Files/Function/Kivo_Constants.h"

namespace {

// Pins the two source tables by position and then checks what Code_Constant_Init makes of them
// under different start-up flags. Sample rows at fixed indices catch a row that was inserted,
// dropped or moved, since that shifts the ones behind it. The walk over both tables then ties each
// registered entry to its source row, so the order is covered from the tables through to the
// filled result. Rows carry a condition, which is why the filled table can be shorter than the two
// sources together.
struct Pinned {
  const char* name;
  double value;
};

// The built-in table as registered: each row's name and value, by position.
void ExpectRow(const CConstantDef& row, const Pinned& pinned, int index) {
  EXPECT_STREQ(row.name, pinned.name) << "row " << index;
  EXPECT_EQ(row.value, pinned.value) << pinned.name;
}

}  // namespace

TEST_F(ConstantTest, BuiltinTableHoldsItsFamiliesInOrder) {
  // Ends the test on a wrong count, as the indices below run up to 572, the last row of 573, and
  // would read past a shorter table.
  ASSERT_EQ(g_BuiltinConstantCount, 573);
  const struct {
    int index;
    Pinned row;
  } cases[] = {
      {0, {"self", -1}},
      {5, {"local", -7}},
      {8, {"pi", kConstantPi}},
      {33, {"c_orange", 4235519}},
      {50, {"bm_inv_dest_colour", 10}},
      {166, {"gp_axis_orientation_w", 32798}},
      {365, {"cr_size_all", -22}},
      {431, {"os_uwp", 18}},
      {455, {"phy_joint_frequency", 18}},
      {538, {"timezone_utc", 1}},
      {539, {"network_socket_tcp", 0}},
      {551, {"network_config_avoid_time_wait", 4}},
      {572, {"buffer_seek_end", 2}},
  };
  for (const auto& c : cases) ExpectRow(g_BuiltinConstants[c.index], c.row, c.index);

  // The audio family is registered twice, the second time after the physics constants.
  int audio3d = 0;
  // Each comparison adds 1 for a match and 0 otherwise.
  for (int i = 0; i < g_BuiltinConstantCount; ++i) audio3d += std::strcmp(g_BuiltinConstants[i].name, "audio_3d") == 0;
  EXPECT_EQ(audio3d, 2);
}

TEST_F(ConstantTest, PlatformTableHoldsItsHundredAndFifteenInOrder) {
  ASSERT_EQ(g_PlatformConstantCount, 115);
  const struct {
    int index;
    Pinned row;
  } cases[] = {
      {0, {"os_unknown", -1}},
      {21, {"os_amazon", 19}},
      {29, {"os_llvm_winphone", 65543}},
      {37, {"device_tablet", 2}},
      {65, {"achievement_stat_event", 1015}},
      {85, {"asset_animationcurve", 12}},
      {98, {"kbv_type_phone_name", 6}},
      {114, {"kbv_autocapitalize_characters", 3}},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(g_PlatformConstants[c.index].name, c.row.name) << "row " << c.index;
    EXPECT_EQ(g_PlatformConstants[c.index].value, c.row.value) << c.row.name;
  }
}

TEST_F(ConstantTest, InitAppendsTheBuiltinRowsWhoseConditionHoldsThenThePlatformRows) {
  Code_Constant_Init();
  // Counts entries of the filled table, while i counts source rows. A skipped row moves only i, so
  // from there on the two differ by the number of rows left out so far.
  int at = 0;
  for (int i = 0; i < g_BuiltinConstantCount; ++i) {
    const CConstantDef& row = g_BuiltinConstants[i];
    if (row.condition == CONSTANT_V2) continue;  // the version flag is clear at start-up
    // Stops at the first mismatch: one missing row would put every later entry out of step, and
    // past the end there would be no value to read below.
    ASSERT_STREQ(Code_Constant_GetName(at), row.name) << "entry " << at;
    EXPECT_EQ(Code_Constant_GetValue(at)->real, row.value) << row.name;
    EXPECT_EQ(RValue_Kind(Code_Constant_GetValue(at)), static_cast<uint32_t>(RVK_REAL));
    ++at;
  }
  for (int i = 0; i < g_PlatformConstantCount; ++i, ++at) {
    ASSERT_STREQ(Code_Constant_GetName(at), g_PlatformConstants[i].name) << "entry " << at;
    EXPECT_EQ(Code_Constant_GetValue(at)->real, g_PlatformConstants[i].value);
  }
  EXPECT_EQ(Code_Constant_Count(), at);
  // The tables have 573 + 115 = 688 rows; 653 entries mean that 35 rows are marked CONSTANT_V2.
  EXPECT_EQ(Code_Constant_Count(), 653);
}

TEST_F(ConstantTest, StartUpFlagsDecideTheConditionalGroups) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  ScopedSwitch steamEnabled(g_SteamEnabled);
  const struct {
    bool version2;
    bool steam;
    int count;
    double gesture;  // ev_gesture, NaN when absent
    bool dllNames;
  } cases[] = {
      {false, false, 653, NAN, true},
      {true, false, 687, 13, true},
      {false, true, 651, NAN, false},
  };
  for (const auto& c : cases) {
    // The flags count while the table is being filled, so each case empties it, sets both switches
    // and only then fills it again.
    Code_Constant_Free();
    dataVersion2.Set(c.version2);
    steamEnabled.Set(c.steam);
    Code_Constant_Init();
    SCOPED_TRACE(testing::Message() << "version2 " << c.version2 << " steam " << c.steam);
    EXPECT_EQ(Code_Constant_Count(), c.count);
    // NaN is unequal even to itself, so an absent name needs its own branch.
    if (std::isnan(c.gesture)) {
      EXPECT_EQ(Code_Constant_Find("ev_gesture"), nullptr);
    } else {
      EXPECT_EQ(FindReal("ev_gesture"), c.gesture);
    }
    EXPECT_EQ(Code_Constant_Find("dll_cdecl") != nullptr, c.dllNames);
    EXPECT_EQ(Code_Constant_Find("dll_stdcall") != nullptr, c.dllNames);
    EXPECT_EQ(FindReal("os_psp"), 2) << "the platform constants name it either way";
  }
}

TEST_F(ConstantTest, PiIsTheSinglePrecisionValueWidened) {
  Code_Constant_Init();
  const RValue* pi = Code_Constant_Find("pi");
  ASSERT_NE(pi, nullptr);
  // A float has 29 fewer fraction bits than a double, so the low 29 bits are zero after widening.
  // Comparing the bits pins this exactly; the value parts from the double pi at the seventh
  // decimal.
  EXPECT_EQ(pi->bits, 0x400921FB60000000ull);
  EXPECT_EQ(pi->real, 3.1415927410125732);
  EXPECT_NE(pi->real, 3.141592653589793);
}
