// The engine constants after start-up, against the list of names and
// values the binding was written from: every name at its position with its
// value to the bit; the runner's five from its own variables; pi and the
// build date as python3 reads the same decimals.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Builtins/ToolRunner.h"
#include "Files/Code/Array.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_EngineNames.h"

namespace {
using ApiConstantsTest = TessletTest;

// Name and value in the order of the names text: "NAME VALUE", "NAME
// \"TEXT\"", "NAME (from the runner)" or "A to B in order: NAME, NAME ..."
// (the values A, A + 1 ... B); an indented line goes on with the one above.
constexpr std::string_view kConstantList = R"(
undefined (from the runner)
pointer_invalid (from the runner)
pointer_null (from the runner)
0 to 3 in order: path_action_stop, path_action_restart, path_action_continue, path_action_reverse
pi 3.14159265358979
NaN (from the runner)
infinity (from the runner)
CV_build_date 44578.0060282935
CV_version "1.0.0.0"
CV_runtime_version "1.6.2.118"
timezone_local 0
timezone_utc 1
gamespeed_fps 0
gamespeed_microseconds 1
ev_create 0
ev_destroy 1
ev_step 3
ev_alarm 2
ev_keyboard 5
ev_mouse 6
ev_collision 4
ev_other 7
ev_draw 8
ev_draw_begin 72
ev_draw_end 73
ev_draw_pre 76
ev_draw_post 77
ev_keypress 9
ev_keyrelease 10
ev_trigger 11
0 to 11 in order: ev_left_button, ev_right_button, ev_middle_button, ev_no_button, ev_left_press,
  ev_right_press, ev_middle_press, ev_left_release, ev_right_release, ev_middle_release, ev_mouse_enter,
  ev_mouse_leave
ev_mouse_wheel_up 60
ev_mouse_wheel_down 61
50 to 58 in order: ev_global_left_button, ev_global_right_button, ev_global_middle_button, ev_global_left_press,
  ev_global_right_press, ev_global_middle_press, ev_global_left_release, ev_global_right_release,
  ev_global_middle_release
16 to 19 in order: ev_joystick1_left, ev_joystick1_right, ev_joystick1_up, ev_joystick1_down
21 to 28 in order: ev_joystick1_button1, ev_joystick1_button2, ev_joystick1_button3, ev_joystick1_button4,
  ev_joystick1_button5, ev_joystick1_button6, ev_joystick1_button7, ev_joystick1_button8
31 to 34 in order: ev_joystick2_left, ev_joystick2_right, ev_joystick2_up, ev_joystick2_down
36 to 43 in order: ev_joystick2_button1, ev_joystick2_button2, ev_joystick2_button3, ev_joystick2_button4,
  ev_joystick2_button5, ev_joystick2_button6, ev_joystick2_button7, ev_joystick2_button8
0 to 25 in order: ev_outside, ev_boundary, ev_game_start, ev_game_end, ev_room_start, ev_room_end,
  ev_no_more_lives, ev_animation_end, ev_end_of_path, ev_no_more_health, ev_user0, ev_user1, ev_user2, ev_user3,
  ev_user4, ev_user5, ev_user6, ev_user7, ev_user8, ev_user9, ev_user10, ev_user11, ev_user12, ev_user13,
  ev_user14, ev_user15
40 to 47 in order: ev_outside_view0, ev_outside_view1, ev_outside_view2, ev_outside_view3, ev_outside_view4,
  ev_outside_view5, ev_outside_view6, ev_outside_view7
50 to 63 in order: ev_boundary_view0, ev_boundary_view1, ev_boundary_view2, ev_boundary_view3,
  ev_boundary_view4, ev_boundary_view5, ev_boundary_view6, ev_boundary_view7, ev_animation_update,
  ev_animation_event, ev_web_image_load, ev_web_sound_load, ev_web_async, ev_dialog_async
66 to 76 in order: ev_web_iap, ev_web_cloud, ev_web_networking, ev_web_steam, ev_social, ev_push_notification,
  ev_async_save_load, ev_audio_recording, ev_audio_playback, ev_system_event, ev_broadcast_message
ev_step_normal 0
ev_step_begin 1
ev_step_end 2
ev_gui 64
ev_gui_begin 74
ev_gui_end 75
ev_cleanup 12
ev_gesture 13
0 to 12 in order: ev_gesture_tap, ev_gesture_double_tap, ev_gesture_drag_start, ev_gesture_dragging,
  ev_gesture_drag_end, ev_gesture_flick, ev_gesture_pinch_start, ev_gesture_pinch_in, ev_gesture_pinch_out,
  ev_gesture_pinch_end, ev_gesture_rotate_start, ev_gesture_rotating, ev_gesture_rotate_end
64 to 76 in order: ev_global_gesture_tap, ev_global_gesture_double_tap, ev_global_gesture_drag_start,
  ev_global_gesture_dragging, ev_global_gesture_drag_end, ev_global_gesture_flick,
  ev_global_gesture_pinch_start, ev_global_gesture_pinch_in, ev_global_gesture_pinch_out,
  ev_global_gesture_pinch_end, ev_global_gesture_rotate_start, ev_global_gesture_rotating,
  ev_global_gesture_rotate_end
vk_nokey 0
vk_anykey 1
vk_enter 13
vk_return 13
vk_shift 16
vk_control 17
vk_alt 18
vk_escape 27
vk_space 32
vk_backspace 8
vk_tab 9
vk_pause 19
vk_printscreen 44
vk_left 37
vk_right 39
vk_up 38
vk_down 40
vk_home 36
vk_end 35
vk_delete 46
vk_insert 45
vk_pageup 33
vk_pagedown 34
112 to 123 in order: vk_f1, vk_f2, vk_f3, vk_f4, vk_f5, vk_f6, vk_f7, vk_f8, vk_f9, vk_f10, vk_f11, vk_f12
96 to 105 in order: vk_numpad0, vk_numpad1, vk_numpad2, vk_numpad3, vk_numpad4, vk_numpad5, vk_numpad6,
  vk_numpad7, vk_numpad8, vk_numpad9
vk_divide 111
vk_multiply 106
vk_subtract 109
vk_add 107
vk_decimal 110
vk_lshift 160
vk_lcontrol 162
vk_lalt 164
vk_rshift 161
vk_rcontrol 163
vk_ralt 165
-1 to 5 in order: mb_any, mb_none, mb_left, mb_right, mb_middle, mb_side1, mb_side2
bboxmode_automatic 0
bboxmode_fullimage 1
bboxmode_manual 2
0 to 3 in order: bboxkind_precise, bboxkind_rectangular, bboxkind_ellipse, bboxkind_diamond
c_aqua 16776960
c_black 0
c_blue 16711680
c_dkgray 4210752
c_dkgrey 4210752
c_fuchsia 16711935
c_gray 8421504
c_grey 8421504
c_green 32768
c_lime 65280
c_ltgray 12632256
c_ltgrey 12632256
c_maroon 128
c_navy 8388608
c_olive 32896
c_purple 8388736
c_red 255
c_silver 12632256
c_teal 8421376
c_white 16777215
c_yellow 65535
c_orange 4235519
fa_left 0
fa_center 1
fa_right 2
fa_top 0
fa_middle 1
fa_bottom 2
1 to 6 in order: pr_pointlist, pr_linelist, pr_linestrip, pr_trianglelist, pr_trianglestrip, pr_trianglefan
0 to 3 in order: bm_normal, bm_add, bm_max, bm_subtract
1 to 4 in order: bm_zero, bm_one, bm_src_colour, bm_inv_src_colour
3 to 10 in order: bm_src_color, bm_inv_src_color, bm_src_alpha, bm_inv_src_alpha, bm_dest_alpha,
  bm_inv_dest_alpha, bm_dest_colour, bm_inv_dest_colour
bm_dest_color 9
bm_inv_dest_color 10
bm_src_alpha_sat 11
tf_point 0
tf_linear 1
tf_anisotropic 2
mip_off 0
mip_on 1
mip_markedonly 2
0 to 6 in order: audio_falloff_none, audio_falloff_inverse_distance, audio_falloff_inverse_distance_clamped,
  audio_falloff_linear_distance, audio_falloff_linear_distance_clamped, audio_falloff_exponent_distance,
  audio_falloff_exponent_distance_clamped
audio_mono 0
audio_stereo 1
audio_3d 2
cr_default 0
cr_none -1
cr_arrow -2
cr_cross -3
cr_beam -4
cr_size_nesw -6
cr_size_ns -7
cr_size_nwse -8
cr_size_we -9
cr_uparrow -10
cr_hourglass -11
cr_drag -12
cr_appstart -19
cr_handpoint -21
cr_size_all -22
spritespeed_framespersecond 0
spritespeed_framespergameframe 1
asset_object 0
asset_unknown -1
asset_sprite 1
asset_sound 2
asset_room 3
5 to 12 in order: asset_path, asset_script, asset_font, asset_timeline, asset_tiles, asset_shader,
  asset_sequence, asset_animationcurve
fa_readonly 1
fa_hidden 2
fa_sysfile 4
fa_volumeid 8
fa_directory 16
fa_archive 32
1 to 6 in order: ds_type_map, ds_type_list, ds_type_stack, ds_type_queue, ds_type_grid, ds_type_priority
0 to 11 in order: ef_explosion, ef_ring, ef_ellipse, ef_firework, ef_smoke, ef_smokeup, ef_star, ef_spark,
  ef_flare, ef_cloud, ef_rain, ef_snow
0 to 13 in order: pt_shape_pixel, pt_shape_disk, pt_shape_square, pt_shape_line, pt_shape_star, pt_shape_circle,
  pt_shape_ring, pt_shape_sphere, pt_shape_flare, pt_shape_spark, pt_shape_explosion, pt_shape_cloud,
  pt_shape_smoke, pt_shape_snow
ps_distr_linear 0
ps_distr_gaussian 1
ps_distr_invgaussian 2
0 to 3 in order: ps_shape_rectangle, ps_shape_ellipse, ps_shape_diamond, ps_shape_line
matrix_view 0
matrix_projection 1
matrix_world 2
os_windows 0
os_macosx 1
os_ios 3
os_android 4
os_linux 6
os_unknown -1
os_winphone 7
os_win8native 9
os_psvita 12
os_ps4 14
os_xboxone 15
os_ps3 16
os_uwp 18
20 to 23 in order: os_tvos, os_switch, os_ps5, os_xboxseriesxs
-1 to 6 in order: browser_not_a_browser, browser_unknown, browser_ie, browser_firefox, browser_chrome,
  browser_safari, browser_safari_mobile, browser_opera
browser_tizen 9
browser_edge 11
browser_windows_store 8
browser_ie_mobile 10
-1 to 6 in order: device_ios_unknown, device_ios_iphone, device_ios_iphone_retina, device_ios_ipad,
  device_ios_ipad_retina, device_ios_iphone5, device_ios_iphone6, device_ios_iphone6plus
device_emulator 256
device_tablet 2
display_landscape 0
display_landscape_flipped 2
display_portrait 1
display_portrait_flipped 3
tm_sleep 0
tm_countvsyncs 1
of_challenge_win 0
of_challenge_lose 1
of_challenge_tie 2
1 to 8 in order: cmpfunc_never, cmpfunc_less, cmpfunc_equal, cmpfunc_lessequal, cmpfunc_greater,
  cmpfunc_notequal, cmpfunc_greaterequal, cmpfunc_always
cull_noculling 0
cull_clockwise 1
cull_counterclockwise 2
lighttype_dir 0
lighttype_point 1
0 to 24 in order: phy_joint_anchor_1_x, phy_joint_anchor_1_y, phy_joint_anchor_2_x, phy_joint_anchor_2_y,
  phy_joint_reaction_force_x, phy_joint_reaction_force_y, phy_joint_reaction_torque, phy_joint_motor_speed,
  phy_joint_angle, phy_joint_motor_torque, phy_joint_max_motor_torque, phy_joint_translation, phy_joint_speed,
  phy_joint_motor_force, phy_joint_max_motor_force, phy_joint_length_1, phy_joint_length_2,
  phy_joint_damping_ratio, phy_joint_frequency, phy_joint_lower_angle_limit, phy_joint_upper_angle_limit,
  phy_joint_angle_limits, phy_joint_max_length, phy_joint_max_torque, phy_joint_max_force
phy_debug_render_aabb 8
phy_debug_render_collision_pairs 64
phy_debug_render_coms 4
phy_debug_render_core_shapes 32
phy_debug_render_joints 2
phy_debug_render_obb 16
phy_debug_render_shapes 1
phy_particle_flag_water 0
phy_particle_flag_zombie 2
phy_particle_flag_wall 4
phy_particle_flag_spring 8
phy_particle_flag_elastic 16
phy_particle_flag_viscous 32
phy_particle_flag_powder 64
phy_particle_flag_tensile 128
phy_particle_flag_colourmixing 256
phy_particle_group_flag_solid 1
phy_particle_group_flag_rigid 2
phy_particle_data_flag_typeflags 1
phy_particle_data_flag_position 2
phy_particle_data_flag_velocity 4
phy_particle_data_flag_colour 8
phy_particle_data_flag_category 16
network_socket_tcp 0
network_socket_udp 1
network_socket_ws 6
network_socket_bluetooth 2
1 to 4 in order: network_type_connect, network_type_disconnect, network_type_data,
  network_type_non_blocking_connect
0 to 4 in order: network_config_connect_timeout, network_config_use_non_blocking_socket,
  network_config_enable_reliable_udp, network_config_disable_reliable_udp, network_config_avoid_time_wait
0 to 4 in order: buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer
1 to 6 in order: buffer_u8, buffer_s8, buffer_u16, buffer_s16, buffer_u32, buffer_s32
buffer_u64 12
7 to 10 in order: buffer_f16, buffer_f32, buffer_f64, buffer_bool
buffer_text 13
buffer_string 11
buffer_seek_start 0
buffer_seek_relative 1
buffer_seek_end 2
32769 to 32798 in order: gp_face1, gp_face2, gp_face3, gp_face4, gp_shoulderl, gp_shoulderr, gp_shoulderlb,
  gp_shoulderrb, gp_select, gp_start, gp_stickl, gp_stickr, gp_padu, gp_padd, gp_padl, gp_padr, gp_axislh,
  gp_axislv, gp_axisrh, gp_axisrv, gp_axis_acceleration_x, gp_axis_acceleration_y, gp_axis_acceleration_z,
  gp_axis_angular_velocity_x, gp_axis_angular_velocity_y, gp_axis_angular_velocity_z, gp_axis_orientation_x,
  gp_axis_orientation_y, gp_axis_orientation_z, gp_axis_orientation_w
0 to 5 in order: ov_friends, ov_community, ov_players, ov_settings, ov_gamegroup, ov_achievements
lb_sort_none 0
lb_sort_ascending 1
lb_sort_descending 2
0 to 3 in order: lb_disp_none, lb_disp_numeric, lb_disp_time_sec, lb_disp_time_ms
ugc_result_success 1
ugc_filetype_community 0
ugc_filetype_microtrans 1
ugc_visibility_public 0
ugc_visibility_friends_only 1
ugc_visibility_private 2
0 to 11 in order: ugc_query_RankedByVote, ugc_query_RankedByPublicationDate,
  ugc_query_AcceptedForGameRankedByAcceptanceDate, ugc_query_RankedByTrend,
  ugc_query_FavoritedByFriendsRankedByPublicationDate, ugc_query_CreatedByFriendsRankedByPublicationDate,
  ugc_query_RankedByNumTimesReported, ugc_query_CreatedByFollowedUsersRankedByPublicationDate,
  ugc_query_NotYetRated, ugc_query_RankedByTotalVotesAsc, ugc_query_RankedByVotesUp,
  ugc_query_RankedByTextSearch
0 to 6 in order: ugc_sortorder_CreationOrderDesc, ugc_sortorder_CreationOrderAsc, ugc_sortorder_TitleAsc,
  ugc_sortorder_LastUpdatedDesc, ugc_sortorder_SubscriptionDateDesc, ugc_sortorder_VoteScoreDesc,
  ugc_sortorder_ForModeration
0 to 8 in order: ugc_list_Published, ugc_list_VotedOn, ugc_list_VotedUp, ugc_list_VotedDown,
  ugc_list_WillVoteLater, ugc_list_Favorited, ugc_list_Subscribed, ugc_list_UsedOrPlayed, ugc_list_Followed
0 to 11 in order: ugc_match_Items, ugc_match_Items_Mtx, ugc_match_Items_ReadyToUse, ugc_match_Collections,
  ugc_match_Artwork, ugc_match_Videos, ugc_match_Screenshots, ugc_match_AllGuides, ugc_match_WebGuides,
  ugc_match_IntegratedGuides, ugc_match_UsableInGame, ugc_match_ControllerBindings
1 to 9 in order: vertex_usage_position, vertex_usage_colour, vertex_usage_normal, vertex_usage_texcoord,
  vertex_usage_blendweight, vertex_usage_blendindices, vertex_usage_psize, vertex_usage_tangent,
  vertex_usage_binormal
vertex_usage_fog 12
vertex_usage_depth 13
vertex_usage_sample 14
1 to 6 in order: vertex_type_float1, vertex_type_float2, vertex_type_float3, vertex_type_float4,
  vertex_type_colour, vertex_type_ubyte4
0 to 8 in order: layerelementtype_undefined, layerelementtype_background, layerelementtype_instance,
  layerelementtype_oldtilemap, layerelementtype_sprite, layerelementtype_tilemap,
  layerelementtype_particlesystem, layerelementtype_tile, layerelementtype_sequence
tile_rotate 1073741824
tile_flip 536870912
tile_mirror 268435456
tile_index_mask 524287
0 to 6 in order: kbv_type_default, kbv_type_ascii, kbv_type_url, kbv_type_email, kbv_type_numbers,
  kbv_type_phone, kbv_type_phone_name
0 to 11 in order: kbv_returnkey_default, kbv_returnkey_go, kbv_returnkey_google, kbv_returnkey_join,
  kbv_returnkey_next, kbv_returnkey_route, kbv_returnkey_search, kbv_returnkey_send, kbv_returnkey_yahoo,
  kbv_returnkey_done, kbv_returnkey_continue, kbv_returnkey_emergency
0 to 3 in order: kbv_autocapitalize_none, kbv_autocapitalize_words, kbv_autocapitalize_sentences,
  kbv_autocapitalize_characters
os_permission_denied_dont_request -1
os_permission_denied 0
os_permission_granted 1
0 to 4 in order: nineslice_left, nineslice_top, nineslice_right, nineslice_bottom, nineslice_centre
nineslice_center 4
0 to 4 in order: nineslice_stretch, nineslice_repeat, nineslice_mirror, nineslice_blank, nineslice_hide
1 to 4 in order: seqtracktype_graphic, seqtracktype_audio, seqtracktype_real, seqtracktype_color
4 to 16 in order: seqtracktype_colour, seqtracktype_bool, seqtracktype_string, seqtracktype_sequence,
  seqtracktype_clipmask, seqtracktype_clipmask_mask, seqtracktype_clipmask_subject, seqtracktype_group,
  seqtracktype_empty, seqtracktype_spriteframes, seqtracktype_instance, seqtracktype_message,
  seqtracktype_moment
seqplay_oneshot 0
seqplay_loop 1
seqplay_pingpong 2
seqdir_right 1
seqdir_left -1
seqinterpolation_assign 0
seqinterpolation_lerp 1
seqaudiokey_loop 0
seqaudiokey_oneshot 1
animcurvetype_linear 0
animcurvetype_catmullrom 1)";

// One constant as the list gives it. kind decides which other member counts: real for Real, text
// for Text, and neither for Runner, whose value is read while the test runs. The braces in
// ExpectedConstants fill the members by position, so their order matters.
struct CExpected {
  std::string name;
  enum { Real, Text, Runner } kind;
  double real = 0;
  std::string text;
};

// Turns the list into logical entries. A line that starts with a space is joined to the entry
// before it, with one space in place of its indent, so a range spread over several lines becomes a
// single string that can be split at its commas.
std::vector<std::string> Entries(std::string_view list) {
  std::vector<std::string> entries;
  // The braces matter: with round brackets this line would declare a function taking a string
  // named list. The view is copied into a string because the stream is built from one.
  std::istringstream lines{std::string(list)};
  for (std::string line; std::getline(lines, line);) {
    // The raw string opens with a line break, so the first line read is empty. Kept as an entry it
    // would have no name or value, and cutting its value out in ExpectedConstants would throw,
    // since substr may not start past the end.
    if (line.empty()) continue;
    // back() needs an entry to add to, so the list must not open with an indented line. For a line
    // of spaces alone, substr would get npos and throw.
    if (line[0] == ' ') entries.back() += " " + line.substr(line.find_first_not_of(' '));
    else entries.push_back(line);
  }
  return entries;
}

// Expands the entries to one record per name, in list order, since the test compares by position.
// A range gives several records: 0 to 3 in order with its four path actions yields 0, 1, 2 and 3.
// The other forms give one record.
std::vector<CExpected> ExpectedConstants() {
  std::vector<CExpected> out;
  for (const std::string& entry : Entries(kConstantList)) {
    // colon is the position of the space before the word in. The searched text is 11 characters
    // long, and the 11 added below skips it, so both must change together.
    if (size_t colon = entry.find(" in order: "); colon != std::string::npos) {
      // strtod stops at the first character that cannot belong to a number, so 32769 to 32798
      // reads as 32769. The upper end is not read; the last value follows from how many names
      // there are. With seven names from -1, mb_any gets -1, mb_none 0 and mb_side2 5.
      double value = std::strtod(entry.c_str(), nullptr);
      std::istringstream names(entry.substr(colon + 11));
      // std::ws drops the blank after the previous comma, so names come out without spaces. After
      // the last name the next read takes nothing, fails and ends the loop. value++ hands out the
      // old value, so the first name gets the lower end. These whole numbers are exact in a
      // double, so counting up adds no rounding error.
      for (std::string name; std::getline(names >> std::ws, name, ',');)
        out.push_back({name, CExpected::Real, value++, ""});
      continue;
    }
    // The name ends at the first space and the rest is the value, which may itself hold spaces, as
    // in the runner's marker. An entry without a value would throw at the second substr, because
    // that would start past the end.
    const std::string name = entry.substr(0, entry.find(' '));
    const std::string value = entry.substr(name.size() + 1);
    if (value == "(from the runner)") out.push_back({name, CExpected::Runner, 0, ""});
    else if (value.front() == '"') out.push_back({name, CExpected::Text, 0, value.substr(1, value.size() - 2)});
    else out.push_back({name, CExpected::Real, std::strtod(value.c_str(), nullptr), ""});
  }
  return out;
}

// Splits the binding's names text at line breaks, so element k is the constant at position k.
// Blank lines are not skipped here, unlike in Entries: one in the middle would count as a name and
// shift those after it.
std::vector<std::string> ConstantNames() {
  std::vector<std::string> names;
  std::istringstream lines{std::string(tess_api_constants_text)};
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

// Looks a constant up by name in the interpreter's value table. A missing name gives
// g_UndefinedValue instead of a null dereference, so the kind checks report a plain mismatch. For
// the constant undefined that could hide its absence, so the first test also asks vrs_const_map
// about the name.
const RValue& Constant(const std::string& name) {
  const CTessValue* value = Tess().vrs_const_val.Find(name);
  return value ? value->Get() : g_UndefinedValue;
}

// Gives the stored double as its 64 bits. Comparing these is stricter than == on doubles: 0.0 and
// -0.0 differ, and a NaN matches another only when sign and payload agree, whereas == calls any
// NaN unequal even to itself.
uint64_t Bits(const RValue& value) { return std::bit_cast<uint64_t>(value.real); }

// Writes a double as 16 hex digits, highest first and padded with zeros: 1.0 gives
// 3ff0000000000000. That is the byte order the script's >d format expects, and no bit is lost. The
// cast is there because %llx wants unsigned long long, while uint64_t is unsigned long on some
// platforms.
std::string Hex(double d) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(d)));
  return text;
}
}  // namespace

// Three sources meet here: the list above, the binding's names text and the tables of the running
// interpreter. Position is checked between the first two, value between the first and the third,
// where the lookup goes by name.
TEST_F(ApiConstantsTest, EveryNameHoldsItsValueByPosition) {
  const std::vector<CExpected> expected = ExpectedConstants();
  const std::vector<std::string> names = ConstantNames();
  // Both size checks are fatal because the loop uses one index for both vectors; with fewer names
  // than records, names[k] would read past the end.
  ASSERT_EQ(expected.size(), size_t(TESS_API_CONSTANT_COUNT));
  ASSERT_EQ(names.size(), expected.size());
  int reals = 0;
  for (size_t k = 0; k < expected.size(); ++k) {
    const CExpected& e = expected[k];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(names[k], e.name) << "position " << k;
    EXPECT_TRUE(Tess().vrs_const_map.Has(e.name));
    const RValue& value = Constant(e.name);
    switch (e.kind) {
      case CExpected::Real:
        ++reals;
        // The kind is checked first and fatally, so the bits of a string or pointer are never
        // compared as a number.
        ASSERT_EQ(RValue_Kind(&value), static_cast<uint32_t>(RVK_REAL));
        EXPECT_EQ(Bits(value), std::bit_cast<uint64_t>(e.real));
        break;
      case CExpected::Text:
        ASSERT_EQ(RValue_Kind(&value), static_cast<uint32_t>(RVK_STRING));
        EXPECT_STREQ(RValue_GetCString(&value), e.text.c_str());
        break;
      case CExpected::Runner: {
        ScopedRValue runner;
        // Asks the runner for its own variable instead of taking a number from the list. The
        // comparison by bits below also works for NaN. runner lives to the end of this case, so
        // its value is still there for both comparisons.
        Variable_BuiltIn_Get(nullptr, Variable_BuiltIn_Find(e.name.c_str()), ARRAY_INDEX_NONE, runner.value());
        EXPECT_EQ(RValue_Kind(&value), RValue_Kind(runner.value()));
        EXPECT_EQ(Bits(value), Bits(*runner.value()));
        break;
      }
    }
  }
  // With the five from the runner and the two version texts this makes 718 names. The literal must
  // grow with the list when a number is added, and it catches an entry that was parsed as the
  // wrong kind.
  EXPECT_EQ(reals, 711);
}

// What the runner's own variables give, to the bit.
TEST_F(ApiConstantsTest, TheRunnersFiveAreItsVariablesValues) {
  // The test above compares these five with the runner itself and so would agree with a value
  // wrong on both sides; here they are held against fixed ones.
  EXPECT_EQ(RValue_Kind(&Constant("undefined")), static_cast<uint32_t>(RVK_UNDEFINED));
  EXPECT_EQ(RValue_Kind(&Constant("pointer_invalid")), static_cast<uint32_t>(RVK_PTR));
  EXPECT_EQ(reinterpret_cast<intptr_t>(Constant("pointer_invalid").ptr), -1);
  EXPECT_EQ(RValue_Kind(&Constant("pointer_null")), static_cast<uint32_t>(RVK_PTR));
  EXPECT_EQ(Constant("pointer_null").ptr, nullptr);
  // Sign bit, the eleven exponent bits and the top fraction bit are set: a quiet NaN with a
  // negative sign. A positive one, 0x7FF8000000000000, would fail, so the sign is part of what is
  // checked.
  EXPECT_EQ(Bits(Constant("NaN")), 0xFFF8000000000000ull);
  EXPECT_EQ(Constant("infinity").real, HUGE_VAL);
  // The step reads them when it runs.
  EXPECT_EQ(Constant("c_orange").real, 4235519);
  // The two differ by about seven steps between neighbouring doubles at this size, so replacing
  // the decimal by M_PI would be noticed.
  EXPECT_NE(Constant("pi").real, M_PI) << "the 15-digit decimal, not the nearest double to pi";
}

// pi and the build date are the doubles nearest to their decimals, as
// python3 reads them; pi lies 3.1e-15 below python's math.pi and the date
// is 17 January 2022, 00:08:41.
TEST_F(ApiConstantsTest, PiAndTheBuildDateAreTheDoublesPythonReads) {
  SKIP_WITHOUT_TOOL("python3");
  // The two hex arguments are turned back into doubles and compared with python's own reading of
  // the decimals. The date counts days from 30 December 1899: the fraction .0060282935 of 86400
  // seconds is 520.84, rounded to 521, or 8 minutes 41 seconds. Without rounding, the output would
  // carry microseconds.
  const std::string script =
      "import datetime, math, struct, sys\n"
      "pi, date = (struct.unpack('>d', bytes.fromhex(h))[0] for h in sys.argv[1:3])\n"
      "print(pi == float('3.14159265358979'), date == float('44578.0060282935'))\n"
      "print('%.1e' % (math.pi - pi))\n"
      "print(datetime.datetime(1899, 12, 30) + datetime.timedelta(seconds=round(date * 86400)))\n";
  // Run from a file, the script keeps its quotes and brackets without any escaping for a command
  // line. file stays in scope until the tool has finished.
  tool_test::TempFile file(std::vector<uint8_t>(script.begin(), script.end()));
  const std::string out = tool_test::RunTool("python3 " + file.Path() + " " + Hex(Constant("pi").real) + " " +
                                             Hex(Constant("CV_build_date").real));
  EXPECT_EQ(out, "True True\n3.1e-15\n2022-01-17 00:08:41\n");
}
