// The registration of the game builtins, and the ones whose bodies are the
// instance and room commands.
#include "Files/Function/Function_Game.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Runner/Runner_State.h"

namespace {

// An instance function's answer: the instance itself in script-object mode,
// else its id; `missing` when there is none.
void ResultInstance(RValue& result, CInstance* instance, double missing) {
  if (!instance) return RValue_SetReal(&result, missing);
  if (!g_ScriptObjectMode) return RValue_SetReal(&result, instance->id);
  RValue_Release(&result);
  result.obj = instance;
  result.flags = 0;
  result.kind = RVK_OBJECT;
}

// A position or region coordinate: read as a number, narrowed to the float the commands take.
float Coordinate(const RValue* args, int i) { return float(Arg_GetReal(args, i)); }

QZ_BUILTIN(F_instance_create_depth) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Coordinate);
  const int32_t depth = Arg_GetInt32(args, 2);
  const int32_t object = Arg_GetInt32(args, 3);
  CInstance* made = Command_InstanceCreateDepth(object, x, y, depth, nullptr);
  ResultInstance(result, made, -1);
}

QZ_BUILTIN(F_instance_create_layer) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Coordinate);
  const bool byName = RValue_Kind(&args[2]) == RVK_STRING;
  const char* layerName = byName ? Arg_GetString(args, 2) : nullptr;
  const int32_t layerId = byName ? -1 : Arg_GetInt32(args, 2);
  const int32_t object = Arg_GetInt32(args, 3);
  CInstance* made = byName ? Command_InstanceCreateLayerName(object, x, y, layerName, nullptr)
                           : Command_InstanceCreateLayer(object, x, y, layerId, nullptr);
  ResultInstance(result, made, -4);
}

QZ_BUILTIN(F_instance_copy) { RValue_SetReal(&result, Command_InstanceCopy(self, Arg_GetBool(args, 0))); }

QZ_BUILTIN(F_instance_change) {
  const int32_t object = Arg_GetInt32(args, 0);
  const bool performEvents = Arg_GetBool(args, 1);
  Instance_ChangeSelf(self, object, performEvents);
}

QZ_BUILTIN(F_instance_destroy) { Instance_DestroyTarget(self, other, argc, args); }

QZ_BUILTIN(F_position_change) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Coordinate);
  const int32_t object = Arg_GetInt32(args, 2);
  const bool performEvents = Arg_GetBool(args, 3);
  Command_PositionChange(x, y, object, performEvents);
}

QZ_BUILTIN(F_position_destroy) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Coordinate);
  Command_PositionDestroy(x, y);
}

QZ_BUILTIN(F_instance_deactivate_all) { Instance_DeactivateAll(self, Arg_GetBool(args, 0)); }

QZ_BUILTIN(F_instance_deactivate_object) { Instance_DeactivateObject(self, other, Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_instance_deactivate_region) {
  const auto [left, top, width, height] = Arg_GetRun<4>(args, 0, Coordinate);
  const auto [inside, notMe] = Arg_GetRun<2>(args, 4, Arg_GetBool);
  Instance_DeactivateRegion(self, left, top, width, height, inside, notMe);
}

QZ_BUILTIN(F_instance_activate_all) { Instance_ActivateAll(); }

QZ_BUILTIN(F_instance_activate_object) { Instance_ActivateObject(self, other, Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_instance_activate_region) {
  const auto [left, top, width, height] = Arg_GetRun<4>(args, 0, Coordinate);
  const bool inside = Arg_GetBool(args, 4);
  Instance_ActivateRegion(left, top, width, height, inside);
}

QZ_BUILTIN(F_room_goto) { Command_RoomGoto(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_room_goto_previous) { Command_RoomGotoPrevious(); }
QZ_BUILTIN(F_room_goto_next) { Command_RoomGotoNext(); }
QZ_BUILTIN(F_room_restart) { Command_RoomRestart(); }
QZ_BUILTIN(F_game_end) { Game_EndWithCode(argc, args); }
QZ_BUILTIN(F_game_restart) { Command_GameRestart(); }

QZ_BUILTIN(F_room_previous) {
  const int32_t room = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, Room_Exists(room) ? Room_GetPrevious(room) : -1);
}

QZ_BUILTIN(F_room_next) {
  const int32_t room = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, Room_Exists(room) ? Room_GetNext(room) : -1);
}

constexpr BuiltinCondition A = BUILTIN_ALWAYS;
#define LATER F_NotYetAvailable

}  // namespace

const CBuiltinDef g_GameFunctions[] = {
    // instances
    {"instance_create_depth", F_instance_create_depth, 4, A},
    {"instance_create_layer", F_instance_create_layer, 4, A},
    {"instance_copy", F_instance_copy, 1, A},
    {"instance_change", F_instance_change, 2, A},
    {"instance_destroy", F_instance_destroy, -1, A},
    {"position_change", F_position_change, 4, A},
    {"position_destroy", F_position_destroy, 2, A},
    {"instance_exists", LATER, 1, A},
    {"instance_find", LATER, 2, A},
    {"instance_number", LATER, 1, A},
    {"instance_nearest", LATER, 3, A},
    {"instance_furthest", LATER, 3, A},
    {"instance_position", LATER, 3, A},
    {"instance_position_list", LATER, 4, A},
    {"instance_place", LATER, 3, A},
    {"instance_place_list", LATER, 5, A},
    {"instance_id_get", LATER, 1, A},
    {"instance_deactivate_all", F_instance_deactivate_all, 1, A},
    {"instance_deactivate_object", F_instance_deactivate_object, 1, A},
    {"instance_deactivate_region", F_instance_deactivate_region, 6, A},
    {"instance_activate_all", F_instance_activate_all, 0, A},
    {"instance_activate_object", F_instance_activate_object, 1, A},
    {"instance_activate_region", F_instance_activate_region, 5, A},
    // collisions
    {"collision_point", LATER, 5, A},
    {"collision_point_list", LATER, 7, A},
    {"collision_rectangle", LATER, 7, A},
    {"collision_rectangle_list", LATER, 9, A},
    {"collision_circle", LATER, 6, A},
    {"collision_circle_list", LATER, 8, A},
    {"collision_ellipse", LATER, 7, A},
    {"collision_ellipse_list", LATER, 9, A},
    {"collision_line", LATER, 7, A},
    {"collision_line_list", LATER, 9, A},
    {"place_free", LATER, 2, A},
    {"place_empty", LATER, 2, A},
    {"place_meeting", LATER, 3, A},
    {"place_snapped", LATER, 2, A},
    {"position_empty", LATER, 2, A},
    {"position_meeting", LATER, 3, A},
    // motion
    {"move_random", LATER, 2, A},
    {"move_snap", LATER, 2, A},
    {"move_towards_point", LATER, 3, A},
    {"move_contact_solid", LATER, 2, A},
    {"move_contact_all", LATER, 2, A},
    {"move_outside_solid", LATER, 2, A},
    {"move_outside_all", LATER, 2, A},
    {"move_bounce_solid", LATER, 1, A},
    {"move_bounce_all", LATER, 1, A},
    {"move_wrap", LATER, 3, A},
    {"motion_set", LATER, 2, A},
    {"motion_add", LATER, 2, A},
    {"distance_to_point", LATER, 2, A},
    {"distance_to_object", LATER, 1, A},
    {"path_start", LATER, 4, A},
    {"path_end", LATER, 0, A},
    // motion planning
    {"mp_linear_step", LATER, 4, A},
    {"mp_linear_path", LATER, 5, A},
    {"mp_linear_step_object", LATER, 4, A},
    {"mp_linear_path_object", LATER, 5, A},
    {"mp_potential_settings", LATER, 4, A},
    {"mp_potential_step", LATER, 4, A},
    {"mp_potential_path", LATER, 6, A},
    {"mp_potential_step_object", LATER, 4, A},
    {"mp_potential_path_object", LATER, 6, A},
    {"mp_grid_create", LATER, 6, A},
    {"mp_grid_destroy", LATER, 1, A},
    {"mp_grid_clear_all", LATER, 1, A},
    {"mp_grid_clear_cell", LATER, 3, A},
    {"mp_grid_clear_rectangle", LATER, 5, A},
    {"mp_grid_add_cell", LATER, 3, A},
    {"mp_grid_get_cell", LATER, 3, A},
    {"mp_grid_add_rectangle", LATER, 5, A},
    {"mp_grid_add_instances", LATER, 3, A},
    {"mp_grid_path", LATER, 7, A},
    {"mp_grid_draw", LATER, 1, A},
    {"mp_grid_to_ds_grid", LATER, 1, A},
    // rooms and the game
    {"room_goto", F_room_goto, 1, A},
    {"room_goto_previous", F_room_goto_previous, 0, A},
    {"room_goto_next", F_room_goto_next, 0, A},
    {"room_previous", F_room_previous, 1, A},
    {"room_next", F_room_next, 1, A},
    {"room_restart", F_room_restart, 0, A},
    {"game_end", F_game_end, -1, A},
    {"game_restart", F_game_restart, 0, A},
    {"game_load", LATER, 1, A},
    {"game_save", LATER, 1, A},
    {"game_save_buffer", LATER, 1, A},
    {"game_load_buffer", LATER, 1, A},
    {"transition_define", LATER, 2, A},
    {"transition_exists", LATER, 1, A},
    {"sleep", LATER, 1, A},
    {"scheduler_resolution_set", LATER, 1, A},
    {"scheduler_resolution_get", LATER, 0, A},
    // geometry
    {"point_in_rectangle", LATER, 6, A},
    {"point_in_triangle", LATER, 8, A},
    {"point_in_circle", LATER, 5, A},
    {"rectangle_in_rectangle", LATER, 8, A},
    {"rectangle_in_triangle", LATER, 10, A},
    {"rectangle_in_circle", LATER, 7, A},
};
const int g_GameFunctionCount = sizeof g_GameFunctions / sizeof g_GameFunctions[0];

void InitGameFunctions() { Function_AddTable(g_GameFunctions, g_GameFunctionCount); }

void Instance_ChangeSelf(QZObjectBase* self, int32_t object, bool performEvents) {
  Command_InstanceChange(self, object, performEvents);
}

// () self with its destroy event; (target); (target, perform destroy event).
void Instance_DestroyTarget(QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc == 0) return Command_InstanceDestroy(self);
  const int32_t target = Arg_GetInt32(args, 0);
  const bool performEvent = Arg_OptBool(argc, args, 1, true);
  Instance_Destroy(self, other, target, performEvent);
}
