// The Steam builtins' registration: Steam starts first, then the 81 names
// in their order. While Steam is not initialised a builtin reads none of its
// arguments, calls nothing and answers its kind's idle result.
#include "Files/Steam/Steam_Functions.h"

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Steam/Steam_Builtins.h"
#include "Files/Steam/Steam_Main.h"

namespace {

// Builds the table of Steam script functions and puts nearly all of them behind one shared gate. A
// row's function pointer is usually an instance of Steam_Guarded, which tests Steam on each call
// and then either runs the real body or hands its idle kind to SetIdleResult. The guarded bodies
// can therefore take Steam as started, though a single interface may still be null.
// InitSteamFunctions starts Steam and registers the table, while Steam_BuiltinRows gives out the
// same rows without starting anything. No state is kept here; the gate asks Steam_IsInitialised
// afresh.
void SetIdleResult(RValue& result, SteamIdleResult kind) {
  // There is no default case: a new SteamIdleResult value needs its own line here, or the result
  // stays as the caller left it.
  switch (kind) {
    case STEAM_IDLE_MINUS_ONE: return RValue_SetReal(&result, -1);
    // The rows of this kind have bodies that also answer 0 when the friends interface is missing,
    // so a script sees one failure value.
    case STEAM_IDLE_ZERO: return RValue_SetReal(&result, 0);
    // For rows that answer text, so that a script can go on treating the value as a string.
    case STEAM_IDLE_EMPTY_STRING: return RValue_SetString(&result, "");
    // An integer and not a real, to match rows such as steam_get_user_steam_id, whose body sets a
    // 64-bit integer in both its outcomes.
    case STEAM_IDLE_INT64_MINUS_ONE: return RValue_SetInt64(&result, -1);
    // Writes nothing, so the script gets whatever the caller put in result beforehand.
    case STEAM_IDLE_UNDEFINED: return;
  }
}

// Body and Idle are compile-time arguments, so each pair becomes a plain function with the builtin
// signature, whose address the table can hold. The wrapped steam_get_app_id, for example, sets the
// real -1 while Steam is down and otherwise lets F_steam_get_app_id set the result. An Idle that
// does not suit its row still compiles and shows only when Steam is absent.
template <BuiltinFunction Body, SteamIdleResult Idle>
QZ_BUILTIN(Steam_Guarded) {
  // Tested per call and not at registration, so a row follows Steam's state at that moment. Bodies
  // such as F_steam_activate_overlay_browser convert their arguments first thing, which is why the
  // test cannot be left to them.
  if (!Steam_IsInitialised()) return SetIdleResult(result, Idle);
  // The arguments pass through untouched, so a body sees what it would if registered directly, and
  // whatever it sets in result stands.
  Body(result, self, other, argc, args);
}

// Registered without the guard, since it reports the very state the guard tests: it has to answer
// 0 where the guard would give its idle value.
QZ_BUILTIN(F_steam_initialised) { RValue_SetReal(&result, Steam_IsInitialised() ? 1 : 0); }

// Each row gives the script name, the function to call and the argument count. Two rows bypass the
// guard: steam_activate_overlay, which makes the test itself, and steam_initialised. A new row
// needs Steam_Guarded with an idle kind that suits its body's result type, unless its body tests
// for Steam as those two do. The order is the registration order that Steam_BuiltinRows promises,
// so an inserted row shifts those after it.
const CBuiltinDef kSteamRows[] = {
    {"steam_activate_overlay", F_steam_activate_overlay, 1},  // converts its argument first
    {"steam_is_overlay_enabled", Steam_Guarded<F_steam_is_overlay_enabled, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_is_overlay_activated", Steam_Guarded<F_steam_is_overlay_activated, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_get_persona_name", Steam_Guarded<F_steam_get_persona_name, STEAM_IDLE_EMPTY_STRING>, 0},
    {"steam_initialised", F_steam_initialised, 0},
    {"steam_is_cloud_enabled_for_app", Steam_Guarded<F_steam_is_cloud_enabled_for_app, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_is_cloud_enabled_for_account", Steam_Guarded<F_steam_is_cloud_enabled_for_account, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_file_persisted", Steam_Guarded<F_steam_file_persisted, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_get_quota_total", Steam_Guarded<F_steam_get_quota_total, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_get_quota_free", Steam_Guarded<F_steam_get_quota_free, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_file_write", Steam_Guarded<F_steam_file_write, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_file_write_file", Steam_Guarded<F_steam_file_write_file, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_file_read", Steam_Guarded<F_steam_file_read, STEAM_IDLE_EMPTY_STRING>, 1},
    {"steam_file_delete", Steam_Guarded<F_steam_file_delete, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_file_exists", Steam_Guarded<F_steam_file_exists, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_file_size", Steam_Guarded<F_steam_file_size, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_file_share", Steam_Guarded<F_steam_file_share, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_is_screenshot_requested", Steam_Guarded<F_steam_is_screenshot_requested, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_send_screenshot", Steam_Guarded<F_steam_send_screenshot, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_is_user_logged_on", Steam_Guarded<F_steam_is_user_logged_on, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_get_user_steam_id", Steam_Guarded<F_steam_get_user_steam_id, STEAM_IDLE_INT64_MINUS_ONE>, 0},
    {"steam_current_game_language", Steam_Guarded<F_steam_current_game_language, STEAM_IDLE_EMPTY_STRING>, 1},
    {"steam_available_languages", Steam_Guarded<F_steam_available_languages, STEAM_IDLE_EMPTY_STRING>, 1},
    {"steam_activate_overlay_browser", Steam_Guarded<F_steam_activate_overlay_browser, STEAM_IDLE_ZERO>, 1},
    {"steam_activate_overlay_user", Steam_Guarded<F_steam_activate_overlay_user, STEAM_IDLE_ZERO>, 2},
    {"steam_activate_overlay_store", Steam_Guarded<F_steam_activate_overlay_store, STEAM_IDLE_ZERO>, 1},
    {"steam_get_user_persona_name", Steam_Guarded<F_steam_get_user_persona_name, STEAM_IDLE_ZERO>, 1},
    {"steam_set_achievement", Steam_Guarded<F_steam_set_achievement, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_get_achievement", Steam_Guarded<F_steam_get_achievement, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_clear_achievement", Steam_Guarded<F_steam_clear_achievement, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_set_stat_int", Steam_Guarded<F_steam_set_stat_int, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_set_stat_float", Steam_Guarded<F_steam_set_stat_float, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_set_stat_avg_rate", Steam_Guarded<F_steam_set_stat_avg_rate, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_get_stat_int", Steam_Guarded<F_steam_get_stat_int, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_get_stat_float", Steam_Guarded<F_steam_get_stat_float, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_get_stat_avg_rate", Steam_Guarded<F_steam_get_stat_avg_rate, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_reset_all_stats", Steam_Guarded<F_steam_reset_all_stats, STEAM_IDLE_UNDEFINED>, 0},
    {"steam_reset_all_stats_achievements", Steam_Guarded<F_steam_reset_all_stats_achievements, STEAM_IDLE_UNDEFINED>, 0},
    {"steam_stats_ready", Steam_Guarded<F_steam_stats_ready, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_create_leaderboard", Steam_Guarded<F_steam_create_leaderboard, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_upload_score", Steam_Guarded<F_steam_upload_score, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_download_scores_around_user", Steam_Guarded<F_steam_download_scores_around_user, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_download_scores", Steam_Guarded<F_steam_download_scores, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_download_friends_scores", Steam_Guarded<F_steam_download_friends_scores, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_upload_score_buffer", Steam_Guarded<F_steam_upload_score_buffer, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_upload_score_ext", Steam_Guarded<F_steam_upload_score_ext, STEAM_IDLE_MINUS_ONE>, 3},
    {"steam_upload_score_buffer_ext", Steam_Guarded<F_steam_upload_score_buffer_ext, STEAM_IDLE_MINUS_ONE>, 4},
    {"steam_get_app_id", Steam_Guarded<F_steam_get_app_id, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_get_user_account_id", Steam_Guarded<F_steam_get_user_account_id, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_ugc_download", Steam_Guarded<F_steam_ugc_download, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_create_item", Steam_Guarded<F_steam_ugc_create_item, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_start_item_update", Steam_Guarded<F_steam_ugc_start_item_update, STEAM_IDLE_UNDEFINED>, 2},
    {"steam_ugc_set_item_title", Steam_Guarded<F_steam_ugc_set_item_title, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_set_item_description", Steam_Guarded<F_steam_ugc_set_item_description, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_set_item_visibility", Steam_Guarded<F_steam_ugc_set_item_visibility, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_set_item_tags", Steam_Guarded<F_steam_ugc_set_item_tags, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_set_item_content", Steam_Guarded<F_steam_ugc_set_item_content, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_set_item_preview", Steam_Guarded<F_steam_ugc_set_item_preview, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_submit_item_update", Steam_Guarded<F_steam_ugc_submit_item_update, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_get_item_update_progress", Steam_Guarded<F_steam_ugc_get_item_update_progress, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_subscribe_item", Steam_Guarded<F_steam_ugc_subscribe_item, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_ugc_unsubscribe_item", Steam_Guarded<F_steam_ugc_unsubscribe_item, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_ugc_num_subscribed_items", Steam_Guarded<F_steam_ugc_num_subscribed_items, STEAM_IDLE_MINUS_ONE>, 0},
    {"steam_ugc_get_subscribed_items", Steam_Guarded<F_steam_ugc_get_subscribed_items, STEAM_IDLE_MINUS_ONE>, 1},
    {"steam_ugc_get_item_install_info", Steam_Guarded<F_steam_ugc_get_item_install_info, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_get_item_update_info", Steam_Guarded<F_steam_ugc_get_item_update_info, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_request_item_details", Steam_Guarded<F_steam_ugc_request_item_details, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_create_query_user", Steam_Guarded<F_steam_ugc_create_query_user, STEAM_IDLE_INT64_MINUS_ONE>, 4},
    {"steam_ugc_create_query_user_ex", Steam_Guarded<F_steam_ugc_create_query_user_ex, STEAM_IDLE_INT64_MINUS_ONE>, 7},
    {"steam_ugc_create_query_all", Steam_Guarded<F_steam_ugc_create_query_all, STEAM_IDLE_INT64_MINUS_ONE>, 3},
    {"steam_ugc_create_query_all_ex", Steam_Guarded<F_steam_ugc_create_query_all_ex, STEAM_IDLE_INT64_MINUS_ONE>, 5},
    {"steam_ugc_query_set_cloud_filename_filter", Steam_Guarded<F_steam_ugc_query_set_cloud_filename_filter, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_set_match_any_tag", Steam_Guarded<F_steam_ugc_query_set_match_any_tag, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_set_search_text", Steam_Guarded<F_steam_ugc_query_set_search_text, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_set_ranked_by_trend_days", Steam_Guarded<F_steam_ugc_query_set_ranked_by_trend_days, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_add_required_tag", Steam_Guarded<F_steam_ugc_query_add_required_tag, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_add_excluded_tag", Steam_Guarded<F_steam_ugc_query_add_excluded_tag, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_set_return_long_description", Steam_Guarded<F_steam_ugc_query_set_return_long_description, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_set_return_total_only", Steam_Guarded<F_steam_ugc_query_set_return_total_only, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_query_set_allow_cached_response", Steam_Guarded<F_steam_ugc_query_set_allow_cached_response, STEAM_IDLE_MINUS_ONE>, 2},
    {"steam_ugc_send_query", Steam_Guarded<F_steam_ugc_send_query, STEAM_IDLE_MINUS_ONE>, 1},
};

}  // namespace

// Gives out the very array that InitSteamFunctions registers, so a check on it sees the real rows.
// Steam is not started, and kSteamRows has static storage, so it outlives the call.
CBuiltinGroup Steam_BuiltinRows() { return Function_MakeGroup(kSteamRows); }

void InitSteamFunctions() {
  // No result is checked: if Steam does not start, the names are registered all the same and
  // scripts that use them get the idle answers.
  Steam_Init();
  // Coming after Steam_Init, the names cannot be called through this table before Steam has had
  // its chance to start.
  Function_AddTable(kSteamRows);
}
