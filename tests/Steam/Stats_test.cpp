// Achievements and statistics: refused until the user's values arrive for
// this game, one store per step after writes, retried while refused.
#include <gtest/gtest.h>

#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// A fragment without its outer braces, so that a test can join more keys to it with a comma. The
// fake client refuses names not listed here, such as "unknown".
constexpr const char* kValues =
    "\"achievements\": {\"A\": false, \"B\": true}, \"stats_int\": {\"kills\": 7}, \"stats_float\": {\"speed\": 2.5}";

TEST_F(SteamTest, BeforeTheValuesArriveEveryStatisticsBuiltinAnswersZeroAndCallsNothing) {
  Start(std::string("{") + kValues + ", \"steps\": [[{\"callback\": 1101, \"game_id\": 999, \"result\": 1}]]}");
  Step();  // another game's values
  // The layer has seen a receipt by now, but for game 999 while this game is 480. Emptying the log
  // here lets the exact comparison below show that none of the five builtins reached the client:
  // the one line left comes from the second step.
  ClearLog();
  EXPECT_EQ(Call("steam_stats_ready", {}).Real(), 0);
  EXPECT_EQ(Call("steam_set_achievement", {"A"}).Real(), 0);
  EXPECT_EQ(Call("steam_get_stat_int", {"kills"}).Real(), 0);
  EXPECT_EQ(Call("steam_set_stat_float", {"speed", 1.0}).Real(), 0);
  EXPECT_TRUE(Call("steam_reset_all_stats", {}).IsUndefined());
  Step();
  EXPECT_EQ(CallLog(), "SteamAPI_RunCallbacks()\n");
  EXPECT_EQ(Console().Text().find("Received stats"), std::string::npos);
}

TEST_F(SteamTest, AFailedReceiptOnlyLogsItsCode) {
  // No game_id is given, so the receipt counts as this game's, and the result code alone keeps the
  // statistics unready.
  Start("{\"steps\": [[{\"callback\": 1101, \"result\": 2}]]}");
  Step();
  EXPECT_NE(Console().Text().find("RequestStats - failed: 2\n"), std::string::npos);
  EXPECT_EQ(Call("steam_stats_ready", {}).Real(), 0);
}

TEST_F(SteamTest, WritesInOneStepLeadToOneStore) {
  StartReady(kValues);
  EXPECT_NE(Console().Text().find("Received stats and achievements from Steam\n"), std::string::npos);
  EXPECT_EQ(Call("steam_stats_ready", {}).Real(), 1);
  Console().Clear();
  ClearLog();
  EXPECT_EQ(Call("steam_set_achievement", {"A"}).Real(), 1);
  EXPECT_EQ(Call("steam_set_achievement", {"B"}).Real(), 1);
  EXPECT_EQ(Call("steam_set_achievement", {"unknown"}).Real(), 0);
  // One step is enough for the store; the two after it show that a store the client accepted is
  // not repeated.
  Steps(3);
  EXPECT_EQ(CountOf(Console().Text(), "StoreStats called\n"), 1u);
  EXPECT_EQ(CountOf(CallLog(), "StoreStats()"), 1u);
}

TEST_F(SteamTest, ARefusedStoreIsTriedAgainOnTheNextStep) {
  StartReady(std::string(kValues) + ", \"store_refusals\": 2");
  Call("steam_set_stat_int", {"kills", 3});
  // Two refusals and one success make three calls. The fourth step would add another if the layer
  // went on after the success.
  Steps(4);
  EXPECT_EQ(CountOf(CallLog(), "StoreStats()"), 3u);
}

TEST_F(SteamTest, ReadsAndWritesPassTheirValuesAsTheClientTakesThem) {
  StartReady(kValues);
  ClearLog();
  // 2.9 must arrive as 2, cut and not rounded. 0.1 has no exact float, so the log shows
  // 0.100000001, while 3 and 0.25 are exact.
  EXPECT_EQ(Call("steam_set_stat_int", {"kills", 2.9}).Real(), 1);
  EXPECT_EQ(Call("steam_set_stat_float", {"speed", 0.1}).Real(), 1);
  EXPECT_EQ(Call("steam_set_stat_avg_rate", {"speed", 3.0, 0.25}).Real(), 1);
  // The fake's setters leave the script as it is, so the reads still give 7 and 2.5 after the
  // writes above.
  EXPECT_EQ(Call("steam_get_stat_int", {"kills"}).Real(), 7);
  EXPECT_EQ(Call("steam_get_stat_float", {"speed"}).Real(), 2.5);
  EXPECT_EQ(Call("steam_get_stat_avg_rate", {"speed"}).Real(), 2.5);
  EXPECT_EQ(Call("steam_get_stat_float", {"unknown"}).Real(), 0);
  EXPECT_EQ(Call("steam_get_achievement", {"A"}).Real(), 0);
  EXPECT_EQ(Call("steam_get_achievement", {"B"}).Real(), 1);
  EXPECT_EQ(Call("steam_clear_achievement", {"B"}).Real(), 1);
  EXPECT_TRUE(Call("steam_reset_all_stats", {}).IsUndefined());
  EXPECT_TRUE(Call("steam_reset_all_stats_achievements", {}).IsUndefined());
  const std::string log = CallLog();
  for (const char* line : {"SetStat(kills, int 2)", "SetStat(speed, float 0.100000001)",
                           "UpdateAvgRateStat(speed, 3, 0.25)", "ResetAllStats(0)", "ResetAllStats(1)"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

struct StoredCase {
  const char* step;
  const char* line;  // null: nothing logged
};

class SteamStored : public SteamTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SteamStored, StoreResultsLogByCodeForThisGameOnly) {
  // This body repeats the "steps" key that StartReady writes first, and json-c keeps the later
  // one. StartReady's own step thus takes the plain 1101 receipt, and the step below takes the
  // case's callback.
  StartReady(std::string("\"app_id\": 480, \"steps\": [[{\"callback\": 1101}], [") + GetParam().step + "]]");
  Console().Clear();
  Step();
  if (GetParam().line) EXPECT_EQ(Console().Text(), GetParam().line);
  else EXPECT_EQ(Console().Text(), "");
}

// Rows without a game_id belong to app 480; 7 and 481 are other games and must log nothing.
INSTANTIATE_TEST_SUITE_P(
    Codes, SteamStored,
    ::testing::Values(StoredCase{"{\"callback\": 1102, \"result\": 1}", "StoreStats - success\n"},
                      StoredCase{"{\"callback\": 1102, \"result\": 8}", "StoreStats - some failed to validate\n"},
                      StoredCase{"{\"callback\": 1102, \"result\": 5}", "Error storing stats\n"},
                      StoredCase{"{\"callback\": 1102, \"game_id\": 7, \"result\": 1}", nullptr},
                      StoredCase{"{\"callback\": 1103}", "achievement store SUCCESS\n"},
                      StoredCase{"{\"callback\": 1103, \"game_id\": 481}", nullptr}));

}  // namespace
}  // namespace steam_test
