#include "extensions/interpreter/api/Api_Constants.h"

#include <iterator>
#include <string>
#include <string_view>

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "extensions/interpreter/core/Core_EngineNames.h"
#include "extensions/interpreter/core/Core_Variables.h"

namespace {
enum class EConstantSource : unsigned char { Runner, Text, Real };

// One value of the list: a real, a text, or whatever the runner's
// read-only variable of the constant's own name holds when the step runs.
struct CConstantValue {
  constexpr CConstantValue(double d) : source(EConstantSource::Real), real(d) {}  // NOLINT: the list is of reals
  constexpr CConstantValue(EConstantSource s, const char* t) : source(s), text(t) {}
  EConstantSource source;
  double real = 0;
  const char* text = nullptr;
};

constexpr CConstantValue kFromRunner{EConstantSource::Runner, nullptr};
constexpr CConstantValue ConstText(const char* text) { return {EConstantSource::Text, text}; }

// In the order of tess_api_constants_text; each comment names the first and
// the last constant of the run below it.
constexpr CConstantValue kConstantValues[] = {
    // undefined
    kFromRunner,
    // pointer_invalid .. pointer_null
    kFromRunner, kFromRunner,
    // path_action_stop .. path_action_reverse
    0, 1, 2, 3,
    // pi .. infinity
    3.14159265358979, kFromRunner, kFromRunner,
    // CV_build_date .. CV_runtime_version
    44578.0060282935, ConstText("1.0.0.0"), ConstText("1.6.2.118"),
    // timezone_local .. timezone_utc
    0, 1,
    // gamespeed_fps .. gamespeed_microseconds
    0, 1,
    // ev_create .. ev_global_gesture_rotate_end
    0, 1, 3, 2, 5, 6, 4, 7, 8, 72, 73, 76, 77, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 60, 61, 50, 51,
    52, 53, 54, 55, 56, 57, 58, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 36, 37, 38, 39,
    40, 41, 42, 43, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    40, 41, 42, 43, 44, 45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 66, 67, 68, 69, 70,
    71, 72, 73, 74, 75, 76, 0, 1, 2, 64, 74, 75, 12, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 64, 65, 66, 67,
    68, 69, 70, 71, 72, 73, 74, 75, 76,
    // vk_nokey .. vk_ralt
    0, 1, 13, 13, 16, 17, 18, 27, 32, 8, 9, 19, 44, 37, 39, 38, 40, 36, 35, 46, 45, 33, 34, 112, 113, 114, 115,
    116, 117, 118, 119, 120, 121, 122, 123, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 111, 106, 109, 107, 110,
    160, 162, 164, 161, 163, 165,
    // mb_any .. mb_side2
    -1, 0, 1, 2, 3, 4, 5,
    // bboxmode_automatic .. bboxmode_manual
    0, 1, 2,
    // bboxkind_precise .. bboxkind_diamond
    0, 1, 2, 3,
    // c_aqua .. c_orange
    16776960, 0, 16711680, 4210752, 4210752, 16711935, 8421504, 8421504, 32768, 65280, 12632256, 12632256, 128,
    8388608, 32896, 8388736, 255, 12632256, 8421376, 16777215, 65535, 4235519,
    // fa_left .. fa_bottom
    0, 1, 2, 0, 1, 2,
    // pr_pointlist .. pr_trianglefan
    1, 2, 3, 4, 5, 6,
    // bm_normal .. bm_src_alpha_sat
    0, 1, 2, 3, 1, 2, 3, 4, 3, 4, 5, 6, 7, 8, 9, 10, 9, 10, 11,
    // tf_point .. tf_anisotropic
    0, 1, 2,
    // mip_off .. mip_markedonly
    0, 1, 2,
    // audio_falloff_none .. audio_3d
    0, 1, 2, 3, 4, 5, 6, 0, 1, 2,
    // cr_default .. cr_size_all
    0, -1, -2, -3, -4, -6, -7, -8, -9, -10, -11, -12, -19, -21, -22,
    // spritespeed_framespersecond .. spritespeed_framespergameframe
    0, 1,
    // asset_object .. asset_animationcurve
    0, -1, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12,
    // fa_readonly .. fa_archive
    1, 2, 4, 8, 16, 32,
    // ds_type_map .. ds_type_priority
    1, 2, 3, 4, 5, 6,
    // ef_explosion .. ef_snow
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // pt_shape_pixel .. pt_shape_snow
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
    // ps_distr_linear .. ps_shape_line
    0, 1, 2, 0, 1, 2, 3,
    // matrix_view .. matrix_world
    0, 1, 2,
    // os_windows .. os_xboxseriesxs
    0, 1, 3, 4, 6, -1, 7, 9, 12, 14, 15, 16, 18, 20, 21, 22, 23,
    // browser_not_a_browser .. browser_ie_mobile
    -1, 0, 1, 2, 3, 4, 5, 6, 9, 11, 8, 10,
    // device_ios_unknown .. device_tablet
    -1, 0, 1, 2, 3, 4, 5, 6, 256, 2,
    // display_landscape .. display_portrait_flipped
    0, 2, 1, 3,
    // tm_sleep .. tm_countvsyncs
    0, 1,
    // of_challenge_win .. of_challenge_tie
    0, 1, 2,
    // cmpfunc_never .. cmpfunc_always
    1, 2, 3, 4, 5, 6, 7, 8,
    // cull_noculling .. cull_counterclockwise
    0, 1, 2,
    // lighttype_dir .. lighttype_point
    0, 1,
    // phy_joint_anchor_1_x .. phy_particle_data_flag_category
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 8, 64, 4, 32, 2, 16,
    1, 0, 2, 4, 8, 16, 32, 64, 128, 256, 1, 2, 1, 2, 4, 8, 16,
    // network_socket_tcp .. network_config_avoid_time_wait
    0, 1, 6, 2, 1, 2, 3, 4, 0, 1, 2, 3, 4,
    // buffer_fixed .. buffer_seek_end
    0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 12, 7, 8, 9, 10, 13, 11, 0, 1, 2,
    // gp_face1 .. gp_axis_orientation_w
    32769, 32770, 32771, 32772, 32773, 32774, 32775, 32776, 32777, 32778, 32779, 32780, 32781, 32782, 32783,
    32784, 32785, 32786, 32787, 32788, 32789, 32790, 32791, 32792, 32793, 32794, 32795, 32796, 32797, 32798,
    // ov_friends .. ov_achievements
    0, 1, 2, 3, 4, 5,
    // lb_sort_none .. lb_disp_time_ms
    0, 1, 2, 0, 1, 2, 3,
    // ugc_result_success .. ugc_match_ControllerBindings
    1, 0, 1, 0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1,
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // vertex_usage_position .. vertex_type_ubyte4
    1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 1, 2, 3, 4, 5, 6,
    // layerelementtype_undefined .. layerelementtype_sequence
    0, 1, 2, 3, 4, 5, 6, 7, 8,
    // tile_rotate .. tile_index_mask
    1073741824, 536870912, 268435456, 524287,
    // kbv_type_default .. kbv_autocapitalize_characters
    0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3,
    // os_permission_denied_dont_request .. os_permission_granted
    -1, 0, 1,
    // nineslice_left .. nineslice_hide
    0, 1, 2, 3, 4, 4, 0, 1, 2, 3, 4,
    // seqtracktype_graphic .. seqtracktype_moment
    1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    // seqplay_oneshot .. seqplay_pingpong
    0, 1, 2,
    // seqdir_right .. seqdir_left
    1, -1,
    // seqinterpolation_assign .. seqinterpolation_lerp
    0, 1,
    // seqaudiokey_loop .. seqaudiokey_oneshot
    0, 1,
    // animcurvetype_linear .. animcurvetype_catmullrom
    0, 1,
};
static_assert(std::size(kConstantValues) == TESS_API_CONSTANT_COUNT);

CTessValue RunnerValue(const std::string& name) {
  ScopedRValue value;
  Variable_BuiltIn_Get(nullptr, Variable_BuiltIn_Find(name.c_str()), ARRAY_INDEX_NONE, value.value());
  CTessValue out;
  out.Adopt(value.value());
  return out;
}

CTessValue ConstantValue(const CConstantValue& entry, const std::string& name) {
  switch (entry.source) {
    case EConstantSource::Runner: return RunnerValue(name);
    case EConstantSource::Text: return CTessValue::String(entry.text);
    case EConstantSource::Real: break;
  }
  return CTessValue::Real(entry.real);
}
}  // namespace

void tess_preinit_init_consts() {
  std::string_view text = tess_api_constants_text;
  for (const CConstantValue& entry : kConstantValues) {
    const size_t end = text.find('\n');
    const std::string name(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    vrs_const_add(name, ConstantValue(entry, name).Get());
  }
}
