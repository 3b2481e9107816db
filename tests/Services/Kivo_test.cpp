// The platform builtins by name, as scripts call them: every fixed-answer
// name with its registered argument count (result, console text, error),
// the other platforms' families by their prefixes, the argument checks,
// virtual keys, the mouse and GUI conversions, and the registration order
// that ends with the language builtins.
#include <cstring>
#include <map>

#include "Common/RunnerState.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Services/ServicesTest.h"

namespace {

struct CCase {
  const char* name;
  const char* args;    // literal arguments, as many as the name's count
  const char* result;  // value text, or "error: <message>"
  const char* debug;   // what the debug console got
  const char* output;  // what the output console got
};

constexpr const char* kPhone = "Windows Phone functionality not supported on this platform\n";

const CCase kFixedAnswers[] = {
    {"clickable_add", "0, 0, 0, 0, 0, 0", "undefined", "", ""},
    {"clickable_add_ext", "0, 0, 0, 0, 0, 0, 0, 0", "undefined", "", ""},
    {"clickable_change", "0, 0, 0, 0", "undefined", "", ""},
    {"clickable_change_ext", "0, 0, 0, 0, 0", "undefined", "", ""},
    {"clickable_delete", "0", "undefined", "", ""},
    {"clickable_exists", "0", "undefined", "", ""},
    {"clickable_set_style", "0, 0", "undefined", "", ""},
    {"achievement_event", "\"e\"", "0", "", "Calling F_Kivo_AchievementEvent\n"},
    {"achievement_post", "\"a\", 5", "0", "", ""},
    {"Kivo_PostAchievement", "\"a\", 5", "0", "", ""},
    {"achievement_post_score", "\"board\", 100", "0", "", ""},
    {"Kivo_PostScore", "\"board\", 100", "0", "", ""},
    {"achievement_increment", "\"a\", 1", "0", "", ""},
    {"achievement_available", "", "0", "", ""},
    {"Kivo_AchievementsAvailable", "", "0", "", ""},
    {"achievement_login_status", "", "0", "", ""},
    {"Kivo_OF_IsOnline", "", "0", "", ""},
    {"achievement_load_progress", "", "0", "", ""},
    {"achievement_get_info", "0", "0", "", ""},
    {"achievement_load_leaderboard", "0, 0, 0, 0", "0", "", ""},
    {"achievement_send_challenge", "0, 0, 0, 0, 0", "0", "", ""},
    {"achievement_login", "", "undefined", "", ""},
    {"Kivo_LoginAchievements", "", "undefined", "", ""},
    {"achievement_logout", "", "undefined", "", ""},
    {"Kivo_LogoutAchievements", "", "undefined", "", ""},
    {"achievement_reset", "", "undefined", "", ""},
    {"achievement_load_friends", "", "undefined", "", ""},
    {"achievement_get_challenges", "", "undefined", "", ""},
    {"achievement_get_pic", "0", "undefined", "", ""},
    {"achievement_show", "0, 0", "undefined", "", ""},
    {"achievement_show_achievements", "", "undefined", "", ""},
    {"achievement_show_leaderboards", "", "undefined", "", ""},
    {"achievement_show_challenge_notifications", "0, 0, 0", "undefined", "", ""},
    {"achievement_map_achievement", "0, 0", "undefined", "", ""},
    {"Kivo_OF_AddAchievement", "0, 0", "undefined", "", ""},
    {"achievement_map_leaderboard", "0, 0, 0", "undefined", "", ""},
    {"Kivo_OF_AddLeaderboard", "0, 0, 0", "undefined", "", ""},
    {"openfeint_accept_challenge", "", "", "", ""},
    {"Kivo_OF_AcceptChallenge", "", "", "", ""},
    {"openfeint_send_challenge", "0, 0, 0", "undefined", "", ""},
    {"Kivo_OF_SendChallenge", "0, 0, 0", "undefined", "", ""},
    {"openfeint_send_result", "0, 0", "undefined", "", ""},
    {"Kivo_OF_SendChallengeResult", "0, 0", "undefined", "", ""},
    {"openfeint_send_invite", "0", "undefined", "", ""},
    {"Kivo_OF_SendInvite", "0", "undefined", "", ""},
    {"openfeint_send_social", "0, 0, 0", "undefined", "", ""},
    {"Kivo_OF_SendSocial", "0, 0, 0", "undefined", "", ""},
    {"openfeint_set_url", "0", "undefined", "", ""},
    {"Kivo_OF_SetURL", "0", "undefined", "", ""},
    {"openfeint_start", "", "undefined", "", ""},
    {"Kivo_OF_StartDashboard", "", "undefined", "", ""},
    {"shop_leave_rating", "0, 0, 0, 0", "undefined", "", ""},
    {"os_powersave_enable", "0", "undefined", "", ""},
    {"os_check_permission", "0", "0", "", ""},
    {"os_request_permission", "0", "0", "", ""},
    {"os_lock_orientation", "0", "0", "", ""},
    {"device_get_tilt_x", "", "0", "", ""},
    {"Kivo_GetTiltX", "", "0", "", ""},
    {"device_get_tilt_y", "", "0", "", ""},
    {"Kivo_GetTiltY", "", "0", "", ""},
    {"device_get_tilt_z", "", "0", "", ""},
    {"Kivo_GetTiltZ", "", "0", "", ""},
    {"device_is_keypad_open", "", "0", "", ""},
    {"Kivo_IsKeypadOpen", "", "0", "", ""},
    {"Kivo_GetCPUDetails", "", "0", "", ""},
    {"Kivo_GetPlatform", "", "0", "", ""},
    {"Kivo_GetSessionKey", "", "0", "", ""},
    {"Kivo_GetDevice", "", "-1", "", ""},
    {"winphone_tile_count", "0", "undefined", kPhone, ""},
    {"winphone_tile_background_color", "0", "undefined", kPhone, ""},
    {"winphone_tile_background_colour", "0", "undefined", kPhone, ""},
    {"winphone_tile_wide_content", "0, 0", "0", kPhone, ""},
    {"winphone_tile_title", "\"t\"", "0", kPhone, ""},
    {"winphone_tile_small_background_image", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_back_content", "\"c\"", "0", kPhone, ""},
    {"winphone_tile_back_content_wide", "\"c\"", "0", kPhone, ""},
    {"winphone_tile_back_image", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_back_image_wide", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_back_title", "\"t\"", "0", kPhone, ""},
    {"winphone_tile_front_image", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_front_image_small", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_front_image_wide", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_icon_image", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_small_icon_image", "\"f\"", "0", kPhone, ""},
    {"winphone_tile_cycle_images", "\"a\", \"b\"", "0", kPhone, ""},
    {"url_get_domain", "0", "localhost", "", ""},
    {"code_is_compiled", "", "1", "", ""},
    {"extension_stubfunc_real", "", "0", "", ""},
    {"extension_stubfunc_string", "", "", "", ""},
    {"os_is_paused", "", "0", "", ""},
    {"os_get_config", "", "Default", "", ""},
    {"Kivo_GetConfig", "", "Default", "", ""},
    {"analytics_event", "\"start\"", "undefined", "", ""},
    {"analytics_event_ext", "\"start\", \"level\", 3, \"score\", 10", "undefined", "", ""},
    {"cloud_synchronise", "", "7", "", ""},
    {"cloud_string_save", "\"text\", \"description\"", "7", "", ""},
    {"display_get_dpi_x", "", "96", "", ""},
    {"display_get_dpi_y", "", "96", "", ""},
    {"device_mouse_x", "-1", "0", "", ""},
    {"Kivo_MouseY", "99", "0", "", ""},
    {"device_mouse_raw_x", "11", "0", "", ""},
    {"device_mouse_raw_y", "11", "0", "", ""},
    {"device_mouse_x_to_gui", "10", "undefined", "", ""},
    {"device_mouse_y_to_gui", "10", "undefined", "", ""},
    {"device_mouse_check_button", "10, -1", "0", "", ""},
    {"device_mouse_check_button", "10, 0", "1", "", ""},
    {"device_mouse_check_button_pressed", "10, 0", "1", "", ""},
    {"device_mouse_check_button_released", "10, -1", "0", "", ""},
    {"md5_file", "\"missing.bin\"", "", "", ""},
    {"sha1_file", "\"missing.bin\"", "", "", ""},
    // The refusals of arguments.
    {"achievement_post", "5, 5", "error: Illegal argument type", "", ""},
    {"achievement_post_score", "\"board\", \"100\"", "error: Illegal argument type", "", ""},
    {"achievement_increment", "\"a\"", "error: Illegal argument count", "", ""},
    {"analytics_event_ext", "\"start\", 3, \"level\"", "error: malformed analytics parameter must be string, number pair",
     "", ""},
    {"analytics_event_ext", "\"start\", \"level\"", "error: malformed analytics parameter must be string, number pair",
     "", ""},
    {"cloud_string_save", "\"text\", 2", "error: Illegal argument type", "", ""},
    {"cloud_string_save", "\"text\"", "error: Illegal argument count", "", ""},
    {"cloud_file_save", "\"missing.txt\", \"d\"", "0", "ERROR!!! :: Failed to open file: missing.txt\n", ""},
    {"winphone_tile_title", "5", "0", "incorrect arguments to winphone_tile_title( title )\n", ""},
    {"winphone_tile_back_image", "\"a\", \"b\"", "0", "incorrect arguments to winphone_tile_back_image( filename )\n", ""},
    {"winphone_tile_cycle_images", "\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\"",
     "error: Illegal argument count",
     "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n", ""},
    {"winphone_tile_cycle_images", "5", "error: Illegal argument count",
     "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n", ""},
    {"virtual_key_delete", "0", "error: Illegal virtual key handle", "", ""},
    {"virtual_key_show", "129", "error: Illegal virtual key handle", "", ""},
    {"url_open", "5", "error: Illegal argument type", "", ""},
};

int ArgumentCount(const char* args) {
  if (!*args) return 0;
  int n = 1;
  bool quoted = false;
  for (const char* p = args; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == ',' && !quoted) ++n;
  }
  return n;
}

int RegisteredCount(const char* name) {
  int index = -1, count = -2;
  if (Function_Find(name, &index)) Function_GetInfo(index, nullptr, nullptr, &count);
  return count;
}

class KivoTest : public ServicesTest {};

TEST_F(KivoTest, EveryFixedAnswerWithItsCountGivesItsResultAndText) {
  ScopedSwitch generalInfo(g_GeneralInfo);
  ScopedSwitch configNameSwitch(g_GeneralInfo.configName);
  ScopedSwitch asyncRequestId(g_AsyncRequestId, 7);
  generalInfo.Set(CGeneralInfo{});
  configNameSwitch.Set("Default");
  std::map<std::string, int> seen;
  for (const CCase& c : kFixedAnswers) {
    SCOPED_TRACE(std::string(c.name) + "(" + c.args + ")");
    // A name's first row calls it with its registered count; later rows
    // try what it refuses.
    const int count = RegisteredCount(c.name);
    if (seen[c.name]++ == 0) {
      EXPECT_TRUE(count == -1 || count == ArgumentCount(c.args)) << "registered with " << count;
    }
    EXPECT_EQ(Text(std::string(c.name) + "(" + c.args + ")"), c.result);
    EXPECT_EQ(m_debug.Take(), c.debug);
    EXPECT_EQ(m_output.Take(), c.output);
  }
  EXPECT_EQ(g_AsyncRequestId, 7) << "the cloud builtins read the request id without taking one";
}

// The families of the other platforms: each name answers its family's
// result and text with its registered count of arguments.
struct CFamily {
  const char* prefix;
  int names;
  const char* result;
  const char* debug;
};
const CFamily kFamilies[] = {
    {"ps4_", 5, "-1", ""},
    {"ps5_", 11, "-1", ""},
    {"psn_", 37, "-1", ""},  // psn_account_id_for_pad twice
    {"xboxone_", 67, "-1", ""},
    {"xboxlive_", 64, "-1", ""},
    {"matchmaking_", 21, "-1", ""},
    {"switch_", 137, "-1", ""},
    {"video_", 4, "-1", ""},
    {"vpk_", 4, "-1", ""},
    {"win8_", 33, "0", "Windows8 functionality not supported\n"},
    {"uwp_livetile_", 12, "0", "Windows UWP functionality not supported\n"},
    {"uwp_secondarytile_", 5, "0", "Windows UWP functionality not supported\n"},
    {"uwp_appbar_", 3, "0", "Windows UWP functionality not supported\n"},
    {"uwp_device_", 1, "0", "Windows UWP functionality not supported\n"},
};

// The real builtins that share a family's prefix.
bool HasOwnBody(const std::string& name) {
  return name == "vpk_input_playback" || name == "vpk_record_input_playback" || name == "vpk_save_input_playback";
}

std::string CallText(const std::string& name, int count) {
  std::string call = name + "(";
  for (int i = 0; i < (count < 0 ? 1 : count); ++i) call += i ? ", 0" : "0";
  return call + ")";
}

TEST_F(KivoTest, OtherPlatformsNamesAnswerTheirFamilysFixedResult) {
  InitWin8Functions();
  std::map<std::string, int> found;
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    const BuiltinFunctionRecord& r = g_BuiltinFunctions.records[i];
    const std::string name = r.name;
    for (const CFamily& f : kFamilies) {
      if (name.rfind(f.prefix, 0) != 0 || HasOwnBody(name)) continue;
      SCOPED_TRACE(name);
      ++found[f.prefix];
      EXPECT_EQ(Text(CallText(name, r.argumentCount)), f.result);
      EXPECT_EQ(m_debug.Take(), f.debug);
    }
  }
  for (const CFamily& f : kFamilies) EXPECT_EQ(found[f.prefix], f.names) << f.prefix;
  EXPECT_EQ(Text("uwp_was_terminated()"), "-1") << "the uwp names of the console family are stubs";
  EXPECT_EQ(RegisteredCount("switch_controller_get_default_joycon_assignment"), 0);
}

TEST_F(KivoTest, PushNotificationsSayTheyAreNotSupported) {
  TextCapture trace(Console_SetTrace);
  InitPushFunctions();
  EXPECT_EQ(trace.Take(), "InitPushFunctions...");
  EXPECT_EQ(Text("push_local_notification(0, 0, 0, 0)"), "0");
  EXPECT_EQ(m_debug.Take(), "Push notification functionality not supported on this platform\n");
  for (const char* call : {"push_get_first_local_notification(0)", "push_get_next_local_notification(0)",
                           "push_cancel_local_notification(0)", "push_get_application_badge_number()",
                           "push_set_application_badge_number(0)"}) {
    EXPECT_EQ(Text(call), "-1") << call;
    EXPECT_EQ(m_debug.Take(), "") << call;
  }
}

// The registration ends with the language builtins, so that compiled
// code's new, literals and statics bind.
TEST_F(KivoTest, TheRegistrationEndsWithTheLanguageBuiltins) {
  const int first = g_BuiltinFunctions.count - g_JSLanguageBuiltinCount;
  ASSERT_EQ(first, g_KivoFunctionCount);
  for (int i = 0; i < g_JSLanguageBuiltinCount; ++i)
    EXPECT_STREQ(g_BuiltinFunctions.records[first + i].name, g_JSLanguageBuiltins[i].name);
  EXPECT_EQ(Text("array_length(@@NewVRSArray@@(4, 5, 6))"), "error: unknown builtin array_length")
      << "only the platform family is registered here";
  EXPECT_EQ(Text("@@NewVRSArray@@(4, 5, 6)"), "[ 4,5,6 ]");
}

TEST_F(KivoTest, VirtualKeysAreHandedOutByHandleAndFreedAgain) {
  EXPECT_EQ(Text("virtual_key_add(10, 20, 30, 40, 65)"), "1");
  EXPECT_EQ(Text("Kivo_AddVirtualKey(0, 0, 5, 5, 66)"), "2");
  const VirtualKey* key = IO_GetVirtualKey(0);
  EXPECT_EQ(key->flags, IO_VIRTUAL_KEY_IN_USE) << "added, not shown";
  EXPECT_EQ(key->right, 40);
  EXPECT_EQ(key->bottom, 60);
  EXPECT_EQ(key->key, 65);
  Text("virtual_key_show(1)");
  EXPECT_EQ(key->flags, IO_VIRTUAL_KEY_IN_USE | IO_VIRTUAL_KEY_SHOWN);
  Text("virtual_key_hide(1)");
  EXPECT_EQ(key->flags, IO_VIRTUAL_KEY_IN_USE);
  Text("virtual_key_delete(1)");
  EXPECT_EQ(key->flags, 0);
  EXPECT_EQ(Text("virtual_key_add(0, 0, 1, 1, 67)"), "1") << "the freed slot is the first free one";
  for (int i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) Text("virtual_key_add(0, 0, 1, 1, 67)");
  EXPECT_EQ(Text("virtual_key_add(0, 0, 1, 1, 67)"), "-1") << "no slot left";
  EXPECT_EQ(Text("virtual_key_delete(128)"), "undefined") << "the last slot's handle";
}

TEST_F(KivoTest, MouseButtonsAnswerForTheSystemMouseOnly) {
  IO_Clear();
  IO_SyncMessageState();  // past the run's first fold
  IO_OnMouseButtonDown(IO_BUTTON_LEFT, 5, 6);
  IO_OnMouseMove(5, 6);
  IO_SyncMessageState();
  EXPECT_EQ(Text("device_mouse_check_button(0, 1)"), "1");
  EXPECT_EQ(Text("device_mouse_check_button(0, -1)"), "1");
  EXPECT_EQ(Text("device_mouse_check_button(0, 0)"), "0");
  EXPECT_EQ(Text("device_mouse_check_button(0, 2)"), "0");
  EXPECT_EQ(Text("device_mouse_check_button(0, 7)"), "0");
  EXPECT_EQ(Text("Kivo_MouseCheckButton(1, 1)"), "0") << "device 1 holds nothing";
  EXPECT_EQ(Text("device_mouse_raw_x(0)"), "5");
  EXPECT_EQ(Text("Kivo_MouseYRaw(0)"), "6");
  IO_Clear();
}

TEST_F(KivoTest, MouseToGUIGoesThroughTheWindowToGUIMatrix) {
  GUI_Reset();
  ScopedSwitch rawX(g_MouseRawX[3], 10);
  ScopedSwitch rawY(g_MouseRawY[3], 20);
  EXPECT_EQ(Text("device_mouse_x_to_gui(3)"), "10") << "the identity before any GUI pass";
  EXPECT_EQ(Text("device_mouse_y_to_gui(3)"), "20");
  float gx = 0, gy = 0;
  Display_TransformPoint(10.5f, 20.25f, &gx, &gy);
  EXPECT_FLOAT_EQ(gx, 10.5f) << "not rounded";
  EXPECT_FLOAT_EQ(gy, 20.25f);
}

TEST_F(KivoTest, GUISizeAndMaximiseReplaceEachOther) {
  ScopedSwitch generalInfo(g_GeneralInfo);
  ScopedSwitch windowWidthSwitch(g_GeneralInfo.windowWidth);
  ScopedSwitch windowHeightSwitch(g_GeneralInfo.windowHeight);
  GUI_Reset();
  generalInfo.Set(CGeneralInfo{});
  windowWidthSwitch.Set(640);
  windowHeightSwitch.Set(360);
  EXPECT_EQ(Text("display_get_gui_width()"), "640") << "the game's size until one is set";
  EXPECT_EQ(Text("display_set_gui_size(320, 180)"), "0");
  EXPECT_EQ(Text("display_get_gui_width()"), "320");
  EXPECT_EQ(Text("display_get_gui_height()"), "180");
  EXPECT_FALSE(GUI_IsMaximised());
  Text("display_set_gui_maximize(2, 3)");
  EXPECT_TRUE(GUI_IsMaximised());
  EXPECT_EQ(Text("display_get_gui_width()"), "640") << "maximising forgets the size";
  Text("display_set_gui_size(100, 100)");
  EXPECT_FALSE(GUI_IsMaximised());
  GUI_Reset();
}

TEST_F(KivoTest, ApplicationSurfaceSwitchesAndPosition) {
  EXPECT_EQ(Text("application_surface_enable(0)"), "undefined");
  EXPECT_EQ(Text("application_surface_is_enabled()"), "0");
  Text("application_surface_enable(0.6)");
  EXPECT_EQ(Text("application_surface_is_enabled()"), "1");
  Text("application_surface_draw_enable(0.4)");
  EXPECT_FALSE(AppSurface_GetAutoDraw());
  Text("application_surface_draw_enable(1)");
  EXPECT_TRUE(AppSurface_GetAutoDraw());
  int32_t l = 0, t = 0, r = 0, b = 0;
  Window_GetDrawRect(&l, &t, &r, &b);
  const std::string expected = "[ " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r - l) +
                               "," + std::to_string(b - t) + " ]";
  EXPECT_EQ(Text("application_get_position()"), expected);
}

TEST_F(KivoTest, InputRecorderRefusesWhatItsStateForbids) {
  Text("vpk_save_input_playback(\"none.rec\")");
  EXPECT_EQ(m_debug.Take(), "Unable to find RecordBuffer, can't save recording\n");
  Text("vpk_record_input_playback(4)");
  Text("vpk_record_input_playback(4)");
  EXPECT_EQ(m_debug.Take(), "Input already recording, can't record\n");
  Text("vpk_save_input_playback(\"run.rec\")");
  EXPECT_TRUE(Exists("run.rec"));
  Text("vpk_save_input_playback(\"run.rec\")");
  EXPECT_EQ(m_debug.Take(), "Unable to find RecordBuffer, can't save recording\n") << "saving twice";
  Text("vpk_input_playback(\"run.rec\")");
  EXPECT_EQ(m_debug.Take(), "Found input playback of 0 frames \n");
  EXPECT_TRUE(IO_IsPlayingBack());
  Text("vpk_record_input_playback(4)");
  EXPECT_EQ(m_debug.Take(), "Input already playing back, can't record\n");
  Text("vpk_input_playback(\"missing.rec\")");
  EXPECT_EQ(m_debug.Take(), "Unable to load file unable to playback input missing.rec\nInput already playing back\n");
}

TEST_F(KivoTest, AnotherRecordingVersionIsRefusedWithBothNumbers) {
  Python(
      "import struct, zlib\n"
      "open('old.rec', 'wb').write(zlib.compress(struct.pack('<' + 'I' * 22, 20816, *([0] * 21)) + b'\\x04\\x00'))\n");
  Text("vpk_input_playback(\"old.rec\")");
  EXPECT_EQ(m_debug.Take(), "Version mismatch in input playback 20816 to 20817 \n");
}

}  // namespace
