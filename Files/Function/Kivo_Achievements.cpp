// Achievements, leaderboards, social features, clickable overlays and the
// device queries other platforms answer: this one has none of them, so
// each answers a fixed result.
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/OS/OS_Queries.h"
#include "Files/OS/OS_Services.h"

namespace {

// Writes nothing and reads no arguments, so it can stand behind rows of any argument count. The
// script receives whatever value the caller placed in result before the call.
QZ_BUILTIN(F_Kivo_Undefined) {}
// For names whose callers expect a number: they can compare or add the answer without meeting a
// missing value. Arguments are ignored, which lets rows with none and rows with five share this
// body.
QZ_BUILTIN(F_Kivo_Zero) { RValue_SetReal(&result, 0); }
// Serves the Kivo_GetDevice row alone, where the answer has to differ from the 0 that the
// neighbouring queries give.
QZ_BUILTIN(F_Kivo_MinusOne) { RValue_SetReal(&result, -1); }
// Gives the accept-challenge names a real string, so script code that joins or measures the answer
// still works on text.
QZ_BUILTIN(F_Kivo_EmptyString) { RValue_SetString(&result, ""); }

QZ_BUILTIN(F_AchievementEvent) {
  RValue_SetReal(&result, 0);
  // The call leaves a trace in the output console but has no other effect. g_OutputConsole must
  // already point at a console when a script gets here.
  g_OutputConsole->Write("Calling F_Kivo_AchievementEvent\n");
}

// achievement_post, achievement_post_score, achievement_increment: (name,
// value); nothing is posted, as achievements are never available here.
QZ_BUILTIN(F_AchievementPost) {
  // Set before the checks, so the result is already 0 on both error paths as well as on success.
  RValue_SetReal(&result, 0);
  // This test has to come before the next one, which reads args[0] and args[1]. The rows below
  // declare two arguments to match.
  if (argc != 2) return RuntimeError_Show("Illegal argument count");
  // The kinds are compared exactly and nothing is converted: ("first", 10) passes, while ("first",
  // "10") is refused because its second value is a string.
  if (RValue_Kind(&args[0]) != RVK_STRING || RValue_Kind(&args[1]) != RVK_REAL)
    return RuntimeError_Show("Illegal argument type");
}

// Asks the achievements service on each call instead of using F_Kivo_Zero, so the answer follows
// the service's state.
QZ_BUILTIN(F_AchievementAvailable) { RValue_SetReal(&result, Achievements_IsAvailable() ? 1 : 0); }

QZ_BUILTIN(F_OsLockOrientation) {
  // OS_LockOrientation takes no parameter, so the value a script passes has no bearing on the
  // call; the script gets 0 back afterwards.
  OS_LockOrientation();
  RValue_SetReal(&result, 0);
}

// Many features appear under two names, such as achievement_post and Kivo_PostAchievement. Both
// rows of a pair carry the same body and argument count, so a change to one belongs in the other
// too. The condition field is omitted and therefore zero, which is BUILTIN_ALWAYS: these names
// exist under every run switch. That lets a game written for another platform call them here and
// get a harmless fixed answer instead of an unknown function.
const CBuiltinDef kAchievementRows[] = {
    {"clickable_add", F_Kivo_Undefined, 6},
    {"clickable_add_ext", F_Kivo_Undefined, 8},
    {"clickable_change", F_Kivo_Undefined, 4},
    {"clickable_change_ext", F_Kivo_Undefined, 5},
    {"clickable_delete", F_Kivo_Undefined, 1},
    {"clickable_exists", F_Kivo_Undefined, 1},
    {"clickable_set_style", F_Kivo_Undefined, 2},
    {"achievement_event", F_AchievementEvent, 1},
    {"achievement_post", F_AchievementPost, 2},
    {"Kivo_PostAchievement", F_AchievementPost, 2},
    {"achievement_post_score", F_AchievementPost, 2},
    {"Kivo_PostScore", F_AchievementPost, 2},
    {"achievement_increment", F_AchievementPost, 2},
    {"achievement_available", F_AchievementAvailable, 0},
    {"Kivo_AchievementsAvailable", F_AchievementAvailable, 0},
    {"achievement_login_status", F_Kivo_Zero, 0},
    {"Kivo_OF_IsOnline", F_Kivo_Zero, 0},
    {"achievement_load_progress", F_Kivo_Zero, 0},
    {"achievement_get_info", F_Kivo_Zero, 1},
    {"achievement_load_leaderboard", F_Kivo_Zero, 4},
    {"achievement_send_challenge", F_Kivo_Zero, 5},
    {"achievement_login", F_Kivo_Undefined, 0},
    {"Kivo_LoginAchievements", F_Kivo_Undefined, 0},
    {"achievement_logout", F_Kivo_Undefined, 0},
    {"Kivo_LogoutAchievements", F_Kivo_Undefined, 0},
    {"achievement_reset", F_Kivo_Undefined, 0},
    {"achievement_load_friends", F_Kivo_Undefined, 0},
    {"achievement_get_challenges", F_Kivo_Undefined, 0},
    {"achievement_get_pic", F_Kivo_Undefined, 1},
    {"achievement_show", F_Kivo_Undefined, 2},
    {"achievement_show_achievements", F_Kivo_Undefined, 0},
    {"achievement_show_leaderboards", F_Kivo_Undefined, 0},
    {"achievement_show_challenge_notifications", F_Kivo_Undefined, 3},
    {"achievement_map_achievement", F_Kivo_Undefined, 2},
    {"Kivo_OF_AddAchievement", F_Kivo_Undefined, 2},
    {"achievement_map_leaderboard", F_Kivo_Undefined, 3},
    {"Kivo_OF_AddLeaderboard", F_Kivo_Undefined, 3},
    {"openfeint_accept_challenge", F_Kivo_EmptyString, 0},
    {"Kivo_OF_AcceptChallenge", F_Kivo_EmptyString, 0},
    {"openfeint_send_challenge", F_Kivo_Undefined, 3},
    {"Kivo_OF_SendChallenge", F_Kivo_Undefined, 3},
    {"openfeint_send_result", F_Kivo_Undefined, 2},
    {"Kivo_OF_SendChallengeResult", F_Kivo_Undefined, 2},
    {"openfeint_send_invite", F_Kivo_Undefined, 1},
    {"Kivo_OF_SendInvite", F_Kivo_Undefined, 1},
    {"openfeint_send_social", F_Kivo_Undefined, 3},
    {"Kivo_OF_SendSocial", F_Kivo_Undefined, 3},
    {"openfeint_set_url", F_Kivo_Undefined, 1},
    {"Kivo_OF_SetURL", F_Kivo_Undefined, 1},
    {"openfeint_start", F_Kivo_Undefined, 0},
    {"Kivo_OF_StartDashboard", F_Kivo_Undefined, 0},
    {"shop_leave_rating", F_Kivo_Undefined, 4},
    {"os_powersave_enable", F_Kivo_Undefined, 1},
    {"os_check_permission", F_Kivo_Zero, 1},
    {"os_request_permission", F_Kivo_Zero, 1},
    {"os_lock_orientation", F_OsLockOrientation, 1},
    {"device_get_tilt_x", F_Kivo_Zero, 0},
    {"Kivo_GetTiltX", F_Kivo_Zero, 0},
    {"device_get_tilt_y", F_Kivo_Zero, 0},
    {"Kivo_GetTiltY", F_Kivo_Zero, 0},
    {"device_get_tilt_z", F_Kivo_Zero, 0},
    {"Kivo_GetTiltZ", F_Kivo_Zero, 0},
    {"device_is_keypad_open", F_Kivo_Zero, 0},
    {"Kivo_IsKeypadOpen", F_Kivo_Zero, 0},
    {"Kivo_GetCPUDetails", F_Kivo_Zero, 0},
    {"Kivo_GetPlatform", F_Kivo_Zero, 0},
    {"Kivo_GetSessionKey", F_Kivo_Zero, 0},
    {"Kivo_GetDevice", F_Kivo_MinusOne, 0},
};

}  // namespace

// The rows reach the builtin table only because kGroups in Kivo_Functions.cpp lists this routine.
CBuiltinGroup KivoBuiltins_Achievements() { return Function_MakeGroup(kAchievementRows); }
