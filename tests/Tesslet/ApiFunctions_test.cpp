// The engine function binding after start-up, over the whole builtin table
// of a game of newer data: every line of the signature list bound to its
// builtin (and "Function missing: NAME" for exactly the names the runner
// lacks), the list's marks as registry entries, the counts of the rows
// whose argument lists are optional, open or bracketed, the open form of
// every other builtin; and, on a small table, names at two indexes and the
// table's end.
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/api/Api_BooleanArguments.h"
#include "extensions/interpreter/api/Api_FunctionList.h"
#include "extensions/interpreter/core/Core_Functions.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
// The lines whose entries carry the instance mark and "#".
const std::set<std::string> kInstanceMarked = {
    "motion_set", "motion_add", "place_free", "place_empty", "place_meeting", "place_snapped", "move_random",
    "move_snap", "move_towards_point", "move_contact_solid", "move_contact_all", "move_outside_solid",
    "move_outside_all", "move_bounce_solid", "move_bounce_all", "move_wrap", "distance_to_point",
    "distance_to_object", "position_empty", "position_meeting", "path_start", "path_end", "mp_linear_step",
    "mp_potential_step", "mp_linear_step_object", "mp_potential_step_object", "mp_potential_settings",
    "mp_linear_path", "mp_potential_path", "mp_linear_path_object", "mp_potential_path_object",
    "mp_grid_add_instances", "mp_grid_path", "collision_point", "collision_rectangle", "collision_circle",
    "collision_ellipse", "collision_line", "instance_position_list", "instance_place_list", "instance_nearest",
    "instance_furthest", "instance_place", "instance_copy", "instance_change", "instance_destroy",
    "position_destroy", "position_change", "instance_deactivate_all", "instance_deactivate_object",
    "instance_deactivate_region", "instance_activate_all", "instance_activate_object",
    "instance_activate_region", "event_perform", "event_user", "event_perform_object", "event_inherited",
    "alarm_get", "alarm_set", "draw_self", "draw_sprite", "draw_sprite_pos", "draw_sprite_ext",
    "draw_sprite_stretched", "draw_sprite_stretched_ext", "draw_sprite_tiled", "draw_sprite_tiled_ext",
    "draw_sprite_part", "draw_sprite_part_ext", "draw_sprite_general", "physics_fixture_bind",
    "physics_fixture_bind_ext", "physics_apply_force", "physics_apply_impulse", "physics_apply_angular_impulse",
    "physics_apply_local_force", "physics_apply_local_impulse", "physics_apply_torque",
    "physics_mass_properties", "physics_draw_debug", "physics_test_overlap", "physics_set_friction",
    "physics_set_density", "physics_set_restitution", "physics_get_friction", "physics_get_density",
    "physics_get_restitution", "skeleton_animation_set", "skeleton_animation_get", "skeleton_animation_mix",
    "skeleton_animation_set_ext", "skeleton_animation_get_ext", "skeleton_animation_get_duration",
    "skeleton_animation_get_frames", "skeleton_animation_clear", "skeleton_skin_set", "skeleton_skin_get",
    "skeleton_attachment_set", "skeleton_attachment_get", "skeleton_attachment_create",
    "skeleton_attachment_create_colour", "skeleton_attachment_create_color", "skeleton_collision_draw_set",
    "skeleton_bone_data_get", "skeleton_bone_data_set", "skeleton_bone_state_get", "skeleton_bone_state_set",
    "skeleton_slot_colour_set", "skeleton_slot_color_set", "skeleton_slot_colour_get",
    "skeleton_slot_color_get", "skeleton_slot_alpha_get", "skeleton_find_slot", "skeleton_get_minmax",
    "skeleton_get_num_bounds", "skeleton_get_bounds", "skeleton_animation_get_frame",
    "skeleton_animation_set_frame", "draw_skeleton", "draw_skeleton_time", "draw_skeleton_instance",
    "draw_skeleton_collision", "draw_enable_skeleton_blendmodes", "draw_get_enable_skeleton_blendmodes",
    "skeleton_animation_list", "skeleton_skin_list", "skeleton_bone_list", "skeleton_slot_list",
    "skeleton_slot_data", "skeleton_slot_data_instance"};
const std::set<std::string> kCompileTime = {
    "is_real", "is_string", "is_array", "is_undefined", "is_int32", "is_int64", "is_ptr", "is_vec3", "is_vec4",
    "is_matrix", "is_bool", "typeof", "instanceof", "abs", "round", "floor", "ceil", "sign", "frac", "sqrt",
    "sqr", "exp", "ln", "log2", "log10", "sin", "cos", "tan", "arcsin", "arccos", "arctan", "arctan2", "dsin",
    "dcos", "dtan", "darcsin", "darccos", "darctan", "darctan2", "degtorad", "radtodeg", "power", "logn",
    "mean", "median", "clamp", "lerp", "dot_product", "dot_product_3d", "dot_product_normalised",
    "dot_product_3d_normalised", "dot_product_normalized", "dot_product_3d_normalized", "angle_difference",
    "point_distance_3d", "point_distance", "point_direction", "lengthdir_x", "lengthdir_y", "real", "string",
    "int64", "string_format", "chr", "ansi_char", "ord", "string_length", "string_byte_length", "string_pos",
    "string_pos_ext", "string_last_pos", "string_last_pos_ext", "string_copy", "string_char_at",
    "string_ord_at", "string_byte_at", "string_set_byte_at", "string_delete", "string_insert", "string_lower",
    "string_upper", "string_repeat", "string_letters", "string_digits", "string_lettersdigits",
    "string_replace", "string_replace_all", "string_count", "string_hash_to_newline", "merge_colour",
    "make_colour_rgb", "make_colour_hsv", "colour_get_red", "colour_get_green", "colour_get_blue",
    "colour_get_hue", "colour_get_saturation", "colour_get_value", "merge_color", "make_color_rgb",
    "make_color_hsv", "color_get_red", "color_get_green", "color_get_blue", "color_get_hue",
    "color_get_saturation", "color_get_value"};

// Lines as the list stores them, with the counts their registration gives.
struct CQuotedRow {
  const char* line;
  double least;
  double most;
};
const CQuotedRow kQuotedRows[] = {
    {"array_create=(size:number, ?value:any):array", 1, 2},
    {"array_push=(array,val,...)", 2, 81},
    {"array_insert=(array,index,val,...)", 3, 81},
    {"mean=(...:number)#:number", 0, 81},
    {"median=(...:any)#:any", 0, 81},
    {"instance_destroy=:(?what:any, ?performevent:bool)", 0, 2},
    {"debug_get_callstack=([maxdepth],...):", 1, 81},
    {"gif_open=(width:int, height:int, ?color:int):int", 2, 3},
    {"gif_add_surface=(gif:int, surf, delay:number, ?xoffset:number, ?yoffset:number, ?quant:number):int", 3, 6},
    {"ds_stack_push=(id,value,...)", 2, 81},
    {"ds_stack_read=(:index,:string,?legacy):", 0, 3},
    {"ds_queue_enqueue=(id,value,...)", 2, 81},
    {"ds_queue_read=(:index,:string,?legacy):", 0, 3},
    {"ds_list_add=(:id,...:any)", 1, 81},
    {"ds_list_read=(:id,:string,?legacy:bool):", 2, 3},
    {"ds_map_values_to_array=(id,?$1,...)", 2, 81},
    {"ds_map_keys_to_array=(id,?$1,...)", 2, 81},
    {"ds_map_read=(:index,:string,?legacy:bool):", 2, 3},
    {"ds_priority_read=(:index,:string,?legacy):", 0, 3},
    {"ds_grid_read=(:index,:string,?legacy):", 0, 3},
    {"matrix_stack_push=(...)", 0, 81},
    {"display_set_gui_maximise=(xscale,yscale,xoffset,yoffset,...)£", 4, 81},
    {"display_set_gui_maximize=(xscale,yscale,xoffset,yoffset,...)$", 4, 81},
    {"gpu_set_fog=(data_or_enable,?color,?start,?end)", 0, 4},
    {"gpu_set_colorwriteenable=(red_or_array,?$1,?$1,?$1,...)$", 4, 81},
    {"gpu_set_colourwriteenable=(red_or_arry,?$1,?$1,?$1,...)£", 4, 81},
    {"os_is_network_connected=(attempt_connection,...):", 1, 81},
    {"shader_set_uniform_i=(uniform_id,val,....)", 2, 81},
    {"shader_set_uniform_f=(uniform_id,val,....)", 2, 81},
    {"layer_create=(depth:number, ?name:string):", 1, 2},
    {"layer_tile_exists=(layer_id,tile_element_id,...):", 2, 81},
    {"camera_create_view=(room_x, room_y, width, height, ?angle, ?object, ?x_speed, ?y_speed, ?x_border, ?y_border):", 0, 10},
    {"asset_get_tags=(asset_name_or_id,[asset_type]):", 2, 2},
    {"asset_add_tags=(asset_name_or_id,tags,?asset_type):", 0, 3},
    {"asset_remove_tags=(asset_name_or_id,tags,?asset_type):", 0, 3},
    {"asset_has_tags=(asset_name_or_id,tags,?asset_type):", 0, 3},
    {"asset_has_any_tag=(asset_name_or_id,tags,?asset_type):", 0, 3},
    {"asset_clear_tags=(asset_name_or_id,?asset_type):", 0, 2},
    {"weak_ref_any_alive=(array,[index],[length])", 3, 3},    {"is_real=(val)#:bool", 1, 1},
    {"place_free=:(x:number, y:number):bool", 2, 2},
    {"skeleton_animation_set=:(anim_name)!", 1, 1},
    {"draw_text_colour=(x,y,string,c1,c2,c3,c4,alpha)\xC2\xA3", 8, 8},
    {"draw_text_color=(x,y,string,c1,c2,c3,c4,alpha)$", 8, 8},
};

struct CListLine {
  std::string name;
  std::string line;
  std::string tail;  // after the first ")"
};

std::vector<CListLine> ListLines() {
  std::vector<CListLine> lines;
  std::istringstream text{std::string(tess_api_functions_text)};
  for (std::string line; std::getline(text, line);) {
    const size_t close = line.find(')');
    lines.push_back({line.substr(0, line.find('=')), line, close == std::string::npos ? "" : line.substr(close + 1)});
  }
  return lines;
}

// The signature a line registers: its name in front of the first "(".
std::string SignatureOf(const CListLine& l) {
  std::string rest = l.line.substr(l.name.size() + 1);
  return rest.insert(rest.find('('), l.name);
}

// The last index of each name in the runner's table.
std::map<std::string, int> LastIndexes() {
  std::map<std::string, int> last;
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) last[g_BuiltinFunctions.records[i].name] = i;
  return last;
}

BuiltinFunction Callee(const std::string& name) {
  const CTessValue* f = vrs_func_callable(name);
  if (!f || f->Kind() != RVK_OBJECT) return nullptr;
  return static_cast<CScriptRef*>(f->Get().obj)->m_nativeFunction;
}

template <typename T>
T At(const lyre_ds_string_map<T>& map, const std::string& name, T missing) {
  const T* value = map.Find(name);
  return value ? *value : missing;
}

// The whole table as a game of newer data registers it outside Steam, and
// the start-up up to the engine API (the extension's own API, registered
// next, replaces a few of its names).
class ApiGameBuiltinsTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    Tess_Shutdown();
    Function_Free();
    m_dataVersion2.Set(true);
    m_steamEnabled.Set(false);
    InitCameraFunctions();
    RegisterBuiltinFamilies();
    CDebugCapture capture;
    for (const CStartupStep& step : Tess_StartupSteps()) {
      step.run();
      if (std::strcmp(step.name, "engine API") == 0) break;
    }
    startupOutput = capture.captured;
  }
  void TearDown() override {
    m_dataVersion2.Set(false);
    TessletTest::TearDown();
  }

  // The program's check error, "" when it passes.
  static std::string CheckError(const std::string& code) {
    vrs_program program(std::vector<vrs_source*>{vrs_source::Make("main", code)});
    if (program.h_error_text) return *program.h_error_text;
    return program.h_check() ? program.h_error_text.value_or("?") : "";
  }
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<bool> m_steamEnabled{g_SteamEnabled};
};
}  // namespace

TEST_F(ApiGameBuiltinsTest, EveryLineBindsItsBuiltinAndOnlyWhatTheRunnerLacksIsReported) {
  const std::vector<CListLine> lines = ListLines();
  ASSERT_EQ(lines.size(), size_t(TESS_API_FUNCTION_LINE_COUNT));
  EXPECT_NE(tess_api_functions_text.back(), '\n') << "no line end after the last line";
  std::string missing;
  std::set<std::string> names;
  const std::map<std::string, int> last = LastIndexes();
  int bound = 0;
  for (const CListLine& l : lines) {
    SCOPED_TRACE(l.line);
    EXPECT_TRUE(names.insert(l.name).second) << "each line names another builtin";
    const auto found = last.find(l.name);
    const int index = found == last.end() ? -1 : found->second;
    if (index < 0) {
      missing += "Function missing: " + l.name + "\n";
      EXPECT_FALSE(Tess().vrs_func_script.Has(l.name));
      continue;
    }
    ++bound;
    EXPECT_EQ(At(Tess().vrs_func_sig, l.name, std::string()), SignatureOf(l));
    const BuiltinFunction builtin = g_BuiltinFunctions.records[index].function;
    EXPECT_EQ(Callee(l.name), tess_api_boolean_argument_binding(l.name, builtin)) << "the builtin or its boolean binding";
    if (l.name == "array_sort") {
      EXPECT_NE(Callee(l.name), builtin);
    }
  }
  EXPECT_EQ(startupOutput, missing);
  EXPECT_EQ(missing, "Function missing: steam_user_owns_dlc\nFunction missing: steam_user_installed_dlc\n");
  EXPECT_EQ(bound, TESS_API_FUNCTION_LINE_COUNT - 2);
}

// Start-up makes no builtin's function value: the registry holds a
// stand-in until it is first asked for the callable, then keeps the value
// it made, which a copied name shares.
TEST_F(ApiGameBuiltinsTest, ABuiltinsFunctionValueIsMadeWhenFirstAskedFor) {
  for (const char* name : {"string_upper", "array_sort", "ds_grid_get", "place_free"}) {
    SCOPED_TRACE(name);
    const CTessValue* held = Tess().vrs_func_script.Find(name);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held->Kind(), static_cast<uint32_t>(RVK_OBJECT)) << "made at start-up";
    const CTessValue* made = vrs_func_callable(name);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->Kind(), static_cast<uint32_t>(RVK_OBJECT));
    QZObjectBase* const value = made->Get().obj;
    EXPECT_EQ(vrs_func_callable(name)->Get().obj, value) << "made once";
    EXPECT_EQ(Tess().vrs_func_script.Find(name)->Get().obj, value) << "kept in the registry";
  }
  vrs_func_copy("shouting", "string_lower");
  const CTessValue* copied = vrs_func_callable("shouting");
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->Kind(), static_cast<uint32_t>(RVK_OBJECT));
  EXPECT_EQ(vrs_func_callable("string_lower")->Get().obj, copied->Get().obj) << "both names call one value";
  EXPECT_EQ(vrs_func_callable("no_such_builtin"), nullptr);
}

TEST_F(ApiGameBuiltinsTest, TheListsMarksAreTheRegistrysEntries) {
  int instance = 0, compileTime = 0, bang = 0, pound = 0, dollar = 0;
  std::set<std::string> british, american;
  for (const CListLine& l : ListLines()) {
    SCOPED_TRACE(l.line);
    const bool marked = l.line[l.name.size() + 1] == ':';
    instance += marked;
    EXPECT_EQ(marked, kInstanceMarked.count(l.name) == 1);
    const bool hash = l.tail.find('#') != std::string::npos;
    compileTime += hash;
    EXPECT_EQ(hash, kCompileTime.count(l.name) == 1);
    bang += l.tail.find('!') != std::string::npos;
    if (l.tail.find("\xC2\xA3") != std::string::npos) {
      ++pound;
      std::string twin = l.name;
      for (auto [from, to] : {std::pair{"colour", "color"}, {"normalised", "normalized"}, {"maximise", "maximize"}})
        for (size_t at; (at = twin.find(from)) != std::string::npos;) twin.replace(at, std::strlen(from), to);
      british.insert(twin);
    }
    if (l.tail.find('$') != std::string::npos) {
      ++dollar;
      american.insert(l.name);
    }
    if (!Tess().vrs_func_script.Has(l.name)) continue;
    EXPECT_EQ(At(Tess().vrs_inst_data, l.name, 0.0), marked ? 1 : 0);
    EXPECT_EQ(At(Tess().vrs_func_eval, l.name, false), hash);
  }
  EXPECT_EQ(instance, 131);
  EXPECT_EQ(compileTime, 107);
  EXPECT_EQ(bang, 69);
  EXPECT_EQ(pound, 35);
  EXPECT_EQ(dollar, 35);
  EXPECT_EQ(british, american) << "each British line has its American twin";
}

// Square brackets make no entry optional; a "?" without a type makes no
// entry optional either, only the count open.
TEST_F(ApiGameBuiltinsTest, TheQuotedRowsGiveTheirCounts) {
  const std::string text(tess_api_functions_text);
  for (const CQuotedRow& row : kQuotedRows) {
    SCOPED_TRACE(row.line);
    const std::string line = row.line;
    EXPECT_NE(("\n" + text + "\n").find("\n" + line + "\n"), std::string::npos) << "stored as it stands";
    const std::string name = line.substr(0, line.find('='));
    EXPECT_EQ(At(Tess().vrs_func_arg0, name, -1.0), row.least);
    EXPECT_EQ(At(Tess().vrs_func_arg1, name, -1.0), row.most);
  }
  EXPECT_EQ(*Tess().vrs_func_sig.Find("is_real"), "is_real(val)#:bool");
  EXPECT_TRUE(*Tess().vrs_func_eval.Find("is_real"));
  EXPECT_EQ(*Tess().vrs_func_sig.Find("place_free"), ":place_free(x:number, y:number):bool");
  EXPECT_EQ(*Tess().vrs_inst_data.Find("place_free"), 1);
  EXPECT_EQ(CheckError("asset_get_tags(1);"), "main[L1,c1] `asset_get_tags` takes 2 arguments, got 1");
  EXPECT_EQ(CheckError("weak_ref_any_alive([]);"), "main[L1,c1] `weak_ref_any_alive` takes 3 arguments, got 1");
  EXPECT_EQ(CheckError("camera_create_view(); asset_get_tags(1, 2);"), "");
  EXPECT_EQ(CheckError("fps = 1;"), "main[L1,c1] `fps` is read-only");
  EXPECT_EQ(CheckError("score = 1; view_xport[2] = 3;"), "");
}

TEST_F(ApiGameBuiltinsTest, EveryOtherBuiltinTakesTheOpenFormAndInternalOnesNone) {
  std::set<std::string> listed;
  for (const CListLine& l : ListLines()) listed.insert(l.name);
  int open = 0, internal = 0;
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    const std::string name = g_BuiltinFunctions.records[i].name;
    if (name[0] == '@' || name[0] == '$') {
      ++internal;
      EXPECT_FALSE(Tess().vrs_func_script.Has(name)) << name;
      continue;
    }
    if (listed.count(name)) continue;
    SCOPED_TRACE(name);
    ++open;
    EXPECT_EQ(At(Tess().vrs_func_sig, name, std::string()), ":::" + name + "(...):");
    EXPECT_EQ(At(Tess().vrs_inst_data, name, 0.0), 3);
    EXPECT_EQ(At(Tess().vrs_func_arg0, name, -1.0), 0);
    EXPECT_EQ(At(Tess().vrs_func_arg1, name, -1.0), 81);
    EXPECT_EQ(Callee(name), g_BuiltinFunctions.records[i].function);
  }
  EXPECT_GT(internal, 0);
  EXPECT_GT(open, 0);
  EXPECT_EQ(CheckError("choose(1, 2, 3); max(); other.max(1);"), "");

  // The pragma: any arguments, nothing happens.
  EXPECT_EQ(*Tess().vrs_func_sig.Find("vrs_pragma"), "vrs_pragma(setting, ...)");
  EXPECT_EQ(*Tess().vrs_func_arg0.Find("vrs_pragma"), 1);
  EXPECT_EQ(*Tess().vrs_func_arg1.Find("vrs_pragma"), 81);
  RValue setting = Str("x").Get();
  RValue* args[] = {&setting};
  ScopedRValue result;
  RValue_SetReal(result.value(), 1);
  Method_Call(nullptr, nullptr, result.value(), 1, Tess().vrs_func_script.Find("vrs_pragma")->Ptr(), args);
  EXPECT_EQ(RValue_Kind(result.value()), static_cast<uint32_t>(RVK_UNDEFINED));
}

namespace {
QZ_BUILTIN(F_TestEarlier) { RValue_SetReal(&result, 1); }
QZ_BUILTIN(F_TestLater) { RValue_SetReal(&result, 2); }

using ApiSmallTableTest = TessletTest;
}  // namespace

// A name at two indexes binds the later one; when a line names it, the
// open form of the earlier one replaces the line's binding. The names past
// one that begins with "<" are not the runner's.
TEST_F(ApiSmallTableTest, NamesAtTwoIndexesAndTheTablesEnd) {
  Tess_Shutdown();
  Function_Add("is_real", F_TestLater, 1, 0);  // the family's is_real comes first
  Function_Add("zz_twice", F_TestEarlier, -1, 0);
  Function_Add("zz_twice", F_TestLater, -1, 0);
  Function_Add("gc_get_target_frame_time", F_TestLater, 0, 0);
  Function_Add("@@zz_internal@@", F_TestLater, 0, 0);
  Function_Add("<zz_end>", F_TestLater, 0, 0);
  Function_Add("zz_past_the_end", F_TestLater, 0, 0);
  StartInterpreter();
  CTessState& state = Tess();
  EXPECT_EQ(*state.vrs_func_sig.Find("is_real"), ":::is_real(...):");
  int familys = -1;
  ASSERT_TRUE(Function_Find("is_real", &familys));
  EXPECT_EQ(Callee("is_real"), g_BuiltinFunctions.records[familys].function);
  EXPECT_EQ(*state.vrs_func_sig.Find("zz_twice"), ":::zz_twice(...):");
  EXPECT_EQ(Callee("zz_twice"), F_TestLater);
  EXPECT_EQ(*state.vrs_func_sig.Find("gc_get_target_frame_time"), "gc_get_target_frame_time()")
      << "a line near the end, after hundreds of missing ones";
  EXPECT_FALSE(state.vrs_func_script.Has("@@zz_internal@@"));
  EXPECT_FALSE(state.vrs_func_script.Has("zz_past_the_end"));

  // Every line whose builtin this table lacks is reported once, in order.
  std::string missing;
  for (const CListLine& l : ListLines())
    if (!Function_Find(l.name.c_str(), &familys)) missing += "Function missing: " + l.name + "\n";
  EXPECT_EQ(startupOutput, missing);
}
