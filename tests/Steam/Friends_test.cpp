// The overlay, screenshots, and the user's and application's facts.
#include <gtest/gtest.h>

#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

struct OverlayCase {
  int index;
  double result;
  const char* dialog;  // null: nothing opened
};

class SteamOverlay : public SteamTest, public ::testing::WithParamInterface<OverlayCase> {};

// The indices sit on both sides of the limits: 0, 4 and 5 open a dialog, while -1 and 6 answer 0
// and must not reach the client at all.
TEST_P(SteamOverlay, OnlyTheSixDialogsOpen) {
  StartReady("");
  // Start-up leaves its own calls in the log. Clearing them lets the whole log be compared with
  // the one call expected here.
  ClearLog();
  EXPECT_EQ(Call("steam_activate_overlay", {GetParam().index}).Real(), GetParam().result);
  if (GetParam().dialog) EXPECT_EQ(CallLog(), std::string("ActivateGameOverlay(") + GetParam().dialog + ")\n");
  else EXPECT_EQ(CallLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Indices, SteamOverlay,
                         ::testing::Values(OverlayCase{0, 1, "Friends"}, OverlayCase{4, 1, "OfficialGameGroup"},
                                           OverlayCase{5, 1, "Achievements"}, OverlayCase{6, 0, nullptr},
                                           OverlayCase{-1, 0, nullptr}));

// The store id -1 reaches the client as 4294967295, because it is passed on as an unsigned 32-bit
// number. The user id given as the real 12.0 arrives as the integer 12.
TEST_F(SteamTest, OverlayCallsPassTheirArguments) {
  StartReady("");
  ClearLog();
  EXPECT_EQ(Call("steam_activate_overlay_browser", {"https://example.org/"}).Real(), 1);
  EXPECT_EQ(Call("steam_activate_overlay_store", {-1}).Real(), 1);
  EXPECT_EQ(Call("steam_activate_overlay_user", {"steamid", 12.0}).Real(), 1);
  EXPECT_EQ(CallLog(),
            "ActivateGameOverlayToWebPage(https://example.org/)\nActivateGameOverlayToStore(4294967295, 0)\n"
            "ActivateGameOverlayToUser(steamid, 12)\n");
  EXPECT_EQ(Call("steam_is_overlay_enabled", {}).Real(), 1);
}

TEST_F(SteamTest, TheOverlayFlagFollowsTheClient) {
  // The checks count on StartReady using up the first list, the one with 1101. Each Step below
  // then delivers one of the two 331 callbacks, first active, then inactive.
  StartReady("\"steps\": [[{\"callback\": 1101}], [{\"callback\": 331, \"active\": 1}], [{\"callback\": 331, \"active\": 0}]]");
  EXPECT_EQ(Call("steam_is_overlay_activated", {}).Real(), 0);
  Step();
  EXPECT_EQ(Call("steam_is_overlay_activated", {}).Real(), 1);
  Step();
  EXPECT_EQ(Call("steam_is_overlay_activated", {}).Real(), 0);
  EXPECT_NE(Console().Text().find("Steam overlay now active\nSteam overlay now inactive\n"), std::string::npos);
}

// Two requests in the same step give one positive answer, and that answer clears the flag, so the
// second poll gives 0. A game has to act on the first 1 it reads.
TEST_F(SteamTest, ScreenshotRequestsMergeUntilPolled) {
  StartReady("\"steps\": [[{\"callback\": 1101}], [{\"callback\": 2302}, {\"callback\": 2302}]]");
  EXPECT_EQ(Call("steam_is_screenshot_requested", {}).Real(), 0);
  Step();
  EXPECT_EQ(Call("steam_is_screenshot_requested", {}).Real(), 1);
  EXPECT_EQ(Call("steam_is_screenshot_requested", {}).Real(), 0);
}

// The file exists only in the save area, so the client must receive that full path, with null for
// the thumbnail. A name found in neither place gives -1 and a line with the name as the game wrote
// it.
TEST_F(SteamTest, AScreenshotFileIsLookedForInTheSaveAreaThenBesideTheGame) {
  StartReady("");
  Write(Save("shot.png"), "png");
  ClearLog();
  EXPECT_EQ(Call("steam_send_screenshot", {"shot.png", 64, 32}).Real(), 77);
  EXPECT_EQ(CallLog(), "AddScreenshotToLibrary(" + Save("shot.png") + ", null, 64, 32)\n");
  Console().Clear();
  EXPECT_EQ(Call("steam_send_screenshot", {"none.png", 64, 32}).Real(), -1);
  EXPECT_EQ(Console().Text(), "steam_send_screenshot: failed to find file none.png\n");
}

TEST_F(SteamTest, TheAccountIdIsTheLowHalfOfTheSteamId) {
  // 19 * 4294967296 + 1 = 81604378625, so the low 32 bits hold 1, which is the expected account
  // id, and the high half holds 19.
  StartReady("\"steam_id\": 81604378625");  // 19 << 32 | 1
  EXPECT_EQ(Call("steam_get_user_account_id", {}).Real(), 1);
  Result id = Call("steam_get_user_steam_id", {});
  // The kind is checked as well as the value: a real would round ids above 2 to the 53rd power, so
  // the id has to stay a 64-bit integer.
  EXPECT_EQ(id.Kind(), uint32_t(RVK_INT64));
  EXPECT_EQ(id->i64, 81604378625LL);
  EXPECT_EQ(Call("steam_is_user_logged_on", {}).Real(), 1);
  EXPECT_EQ(Call("steam_get_app_id", {}).Real(), 480);
}

// Every request gets an id of its own at once, even the one for user 7, whose name is pending.
// Only the names already known, for 5 and 6, lead to events, and the id in each event ties it to
// the call that asked.
TEST_F(SteamTest, KnownPersonaNamesArriveAsEventsWithTheirOwnIds) {
  StartReady("\"persona\": \"Me\", \"friends\": {\"5\": \"Five\", \"6\": \"Six\"}, \"pending_users\": [7]");
  EXPECT_EQ(Call("steam_get_persona_name", {}).Text(), "Me");
  const double a = Call("steam_get_user_persona_name", {5.0}).Real();
  const double b = Call("steam_get_user_persona_name", {6.0}).Real();
  const double c = Call("steam_get_user_persona_name", {7.0}).Real();  // still being fetched: no event
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // The events are read only after this call, which hands the queued ones to the game.
  HandleAsyncEvents();
  const auto names = EventsOf("user_persona_name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].keys, Sorted({"event_type", "id", "persona_name", "steamid"}));
  EXPECT_EQ(names[0]["id"], std::to_string(int(a)));
  EXPECT_EQ(names[0]["persona_name"], "Five");
  EXPECT_EQ(names[0]["steamid"], "i:5");
  EXPECT_EQ(names[1]["id"], std::to_string(int(b)));
  EXPECT_EQ(Events()[0].number, 69);
}

// The list is passed through as one text in the client's order, neither sorted nor split.
TEST_F(SteamTest, LanguagesComeAsTheClientGivesThem) {
  StartReady("\"language\": \"german\", \"languages\": \"german,english,french\"");
  EXPECT_EQ(Call("steam_current_game_language", {0}).Text(), "german");
  EXPECT_EQ(Call("steam_available_languages", {0}).Text(), "german,english,french");
}

TEST_F(SteamTest, AMissingFriendsInterfaceGivesUnknownAndRefusesTheOverlay) {
  // Start-up asks for the interfaces in a fixed order and stops at the first missing one. Friends
  // comes second, after user, so friends and all that follow it are empty here.
  StartReady("\"missing_interfaces\": [\"SteamFriends015\"]");
  EXPECT_EQ(Call("steam_get_persona_name", {}).Text(), "Unknown");
  EXPECT_EQ(Call("steam_activate_overlay", {1}).Real(), 0);
  EXPECT_EQ(Call("steam_is_overlay_enabled", {}).Real(), 0);  // utils came after friends: empty too
  // The others that would call through the missing interface answer 0 and call nothing.
  ClearLog();
  EXPECT_EQ(Call("steam_activate_overlay_browser", {"https://example.org/"}).Real(), 0);
  EXPECT_EQ(Call("steam_activate_overlay_store", {480}).Real(), 0);
  EXPECT_EQ(Call("steam_activate_overlay_user", {"steamid", 12.0}).Real(), 0);
  EXPECT_EQ(Call("steam_get_user_persona_name", {12.0}).Real(), 0);
  // A 0 could also be the client's own answer; the empty log shows that none of the four calls
  // reached it.
  EXPECT_EQ(CallLog(), "");
}

}  // namespace
}  // namespace steam_test
