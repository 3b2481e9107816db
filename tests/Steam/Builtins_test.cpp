// The 81 Steam builtins: names, argument counts and order, and what each
// answers while Steam is not initialised (no argument read, nothing called).
#include <gtest/gtest.h>

#include "Files/Code/Array.h"
#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// Holds the table of Steam builtins to a second, hand-written list, then calls the builtins while
// Steam is not initialised. Each row of kRows pairs a name and argument count with an Idle tag,
// which stands for the answer due in that state. One test walks the real table and kRows side by
// side by index; another calls the rows by name and uses the tag to pick its checks. The
// activation builtin that converts its argument first is left out of that loop and has a test of
// its own at the end.
enum Idle { MINUS_ONE, ZERO, EMPTY, INT64_MINUS_ONE, UNDEFINED, SELF };

// The count serves twice: it is compared with the table's argumentCount, and it sets how many
// arguments the idle call passes.
struct BuiltinRow {
  const char* name;
  int count;
  Idle idle;
};

// Order matters here, because the table test matches rows by position. A builtin inserted in the
// middle of the real table needs its row at the same index, or the rows after it fail too.
const BuiltinRow kRows[] = {
    {"steam_activate_overlay", 1, MINUS_ONE}, {"steam_is_overlay_enabled", 0, MINUS_ONE},
    {"steam_is_overlay_activated", 0, MINUS_ONE}, {"steam_get_persona_name", 0, EMPTY},
    {"steam_initialised", 0, SELF}, {"steam_is_cloud_enabled_for_app", 0, MINUS_ONE},
    {"steam_is_cloud_enabled_for_account", 0, MINUS_ONE}, {"steam_file_persisted", 1, MINUS_ONE},
    {"steam_get_quota_total", 0, MINUS_ONE}, {"steam_get_quota_free", 0, MINUS_ONE},
    {"steam_file_write", 3, MINUS_ONE}, {"steam_file_write_file", 2, MINUS_ONE}, {"steam_file_read", 1, EMPTY},
    {"steam_file_delete", 1, MINUS_ONE}, {"steam_file_exists", 1, MINUS_ONE}, {"steam_file_size", 1, MINUS_ONE},
    {"steam_file_share", 1, MINUS_ONE}, {"steam_is_screenshot_requested", 0, MINUS_ONE},
    {"steam_send_screenshot", 3, MINUS_ONE}, {"steam_is_user_logged_on", 0, MINUS_ONE},
    {"steam_get_user_steam_id", 0, INT64_MINUS_ONE}, {"steam_current_game_language", 1, EMPTY},
    {"steam_available_languages", 1, EMPTY}, {"steam_activate_overlay_browser", 1, ZERO},
    {"steam_activate_overlay_user", 2, ZERO}, {"steam_activate_overlay_store", 1, ZERO},
    {"steam_get_user_persona_name", 1, ZERO}, {"steam_set_achievement", 1, MINUS_ONE},
    {"steam_get_achievement", 1, MINUS_ONE}, {"steam_clear_achievement", 1, MINUS_ONE},
    {"steam_set_stat_int", 2, MINUS_ONE}, {"steam_set_stat_float", 2, MINUS_ONE},
    {"steam_set_stat_avg_rate", 3, MINUS_ONE}, {"steam_get_stat_int", 1, MINUS_ONE},
    {"steam_get_stat_float", 1, MINUS_ONE}, {"steam_get_stat_avg_rate", 1, MINUS_ONE},
    {"steam_reset_all_stats", 0, UNDEFINED}, {"steam_reset_all_stats_achievements", 0, UNDEFINED},
    {"steam_stats_ready", 0, MINUS_ONE}, {"steam_create_leaderboard", 3, MINUS_ONE},
    {"steam_upload_score", 2, MINUS_ONE}, {"steam_download_scores_around_user", 3, MINUS_ONE},
    {"steam_download_scores", 3, MINUS_ONE}, {"steam_download_friends_scores", 1, MINUS_ONE},
    {"steam_upload_score_buffer", 3, MINUS_ONE}, {"steam_upload_score_ext", 3, MINUS_ONE},
    {"steam_upload_score_buffer_ext", 4, MINUS_ONE}, {"steam_get_app_id", 0, MINUS_ONE},
    {"steam_get_user_account_id", 0, MINUS_ONE}, {"steam_ugc_download", 2, MINUS_ONE},
    {"steam_ugc_create_item", 2, MINUS_ONE}, {"steam_ugc_start_item_update", 2, UNDEFINED},
    {"steam_ugc_set_item_title", 2, MINUS_ONE}, {"steam_ugc_set_item_description", 2, MINUS_ONE},
    {"steam_ugc_set_item_visibility", 2, MINUS_ONE}, {"steam_ugc_set_item_tags", 2, MINUS_ONE},
    {"steam_ugc_set_item_content", 2, MINUS_ONE}, {"steam_ugc_set_item_preview", 2, MINUS_ONE},
    {"steam_ugc_submit_item_update", 2, MINUS_ONE}, {"steam_ugc_get_item_update_progress", 2, MINUS_ONE},
    {"steam_ugc_subscribe_item", 1, MINUS_ONE}, {"steam_ugc_unsubscribe_item", 1, MINUS_ONE},
    {"steam_ugc_num_subscribed_items", 0, MINUS_ONE}, {"steam_ugc_get_subscribed_items", 1, MINUS_ONE},
    {"steam_ugc_get_item_install_info", 2, MINUS_ONE}, {"steam_ugc_get_item_update_info", 2, MINUS_ONE},
    {"steam_ugc_request_item_details", 2, MINUS_ONE}, {"steam_ugc_create_query_user", 4, INT64_MINUS_ONE},
    {"steam_ugc_create_query_user_ex", 7, INT64_MINUS_ONE}, {"steam_ugc_create_query_all", 3, INT64_MINUS_ONE},
    {"steam_ugc_create_query_all_ex", 5, INT64_MINUS_ONE}, {"steam_ugc_query_set_cloud_filename_filter", 2, MINUS_ONE},
    {"steam_ugc_query_set_match_any_tag", 2, MINUS_ONE}, {"steam_ugc_query_set_search_text", 2, MINUS_ONE},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, MINUS_ONE}, {"steam_ugc_query_add_required_tag", 2, MINUS_ONE},
    {"steam_ugc_query_add_excluded_tag", 2, MINUS_ONE},
    {"steam_ugc_query_set_return_long_description", 2, MINUS_ONE},
    {"steam_ugc_query_set_return_total_only", 2, MINUS_ONE},
    {"steam_ugc_query_set_allow_cached_response", 2, MINUS_ONE}, {"steam_ugc_send_query", 1, MINUS_ONE},
};

// An empty array: no builtin reader accepts it where a text or number is due.
Arg EmptyArray() {
  // The Arg is built from v before v gives up its reference; released first, the array could be
  // gone by the time the Arg takes it.
  RValue v = RValue_MakeUnset();
  RValue_SetArray(&v, Array_Create());
  Arg arg(v);
  RValue_Release(&v);
  return arg;
}

TEST_F(SteamTest, TheTableHoldsTheNamesWithTheirCountsInOrder) {
  const CBuiltinGroup rows = Steam_BuiltinRows();
  // This has to stop the test and not just record a failure: the loop below runs to rows.count, so
  // a longer real table would index past the end of kRows.
  ASSERT_EQ(rows.count, static_cast<int>(std::size(kRows)));
  for (int i = 0; i < rows.count; ++i) {
    EXPECT_STREQ(rows.entries[i].name, kRows[i].name) << "at " << i;
    EXPECT_EQ(rows.entries[i].argumentCount, kRows[i].count) << kRows[i].name;
  }
}

TEST_F(SteamTest, EveryBuiltinGivesItsIdleResultWithoutReadingArgumentsOrCalling) {
  Start("{}", 0);
  for (const BuiltinRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // Wrapping the name in std::string makes == compare the characters; two const char pointers
    // would compare addresses.
    if (std::string(row.name) == "steam_activate_overlay") continue;  // reads its argument first, below
    std::vector<Arg> args;
    // The call gets exactly the declared number of arguments, so a wrong count cannot be the cause
    // of an error. For example, steam_ugc_create_query_user_ex receives seven empty arrays, and
    // reading one as a text or number would show up as a throw.
    for (int i = 0; i < row.count; ++i) args.push_back(EmptyArray());
    Result r;
    // A throw ends the test here, since r would hold no result for the switch to check; the trace
    // above names the row.
    ASSERT_NO_THROW(r = Call(row.name, args));
    switch (row.idle) {
      // Kind is checked along with the value, so an int64 -1 cannot pass for a real -1, nor the
      // other way round in the INT64_MINUS_ONE case.
      case MINUS_ONE: EXPECT_EQ(r.Kind(), uint32_t(RVK_REAL)); EXPECT_EQ(r.Real(), -1); break;
      case ZERO: EXPECT_EQ(r.Kind(), uint32_t(RVK_REAL)); EXPECT_EQ(r.Real(), 0); break;
      case EMPTY: EXPECT_EQ(r.Text(), ""); break;
      case INT64_MINUS_ONE: EXPECT_EQ(r.Kind(), uint32_t(RVK_INT64)); EXPECT_EQ(r->i64, -1); break;
      // Tested by exclusion: the result must not be a real, a string or an int64, the kinds the
      // other tags expect.
      case UNDEFINED: EXPECT_FALSE(r.Kind() == RVK_REAL || r.Kind() == RVK_STRING || r.Kind() == RVK_INT64); break;
      // Only the number is compared, so the kind of this answer is left open.
      case SELF: EXPECT_EQ(r.Real(), 0); break;
    }
  }
  // Checked once after the loop, so it covers the calls of the whole list together.
  EXPECT_EQ(CallLog(), "<missing>");
}

TEST_F(SteamTest, OverlayActivationConvertsItsArgumentEvenWhenNotInitialised) {
  Start("{}", 0);
  // Only the presence of an error matters here; its wording is not pinned down.
  EXPECT_NE(ErrorOf("steam_activate_overlay", {EmptyArray()}), "");
  // With a number the conversion succeeds, and the idle -1 comes back as for the other MINUS_ONE
  // rows.
  EXPECT_EQ(Call("steam_activate_overlay", {1}).Real(), -1);
  // The contrast: this one takes the same array without complaint, because it answers before
  // looking at its argument.
  EXPECT_EQ(ErrorOf("steam_activate_overlay_browser", {EmptyArray()}), "");
}

}  // namespace
}  // namespace steam_test
