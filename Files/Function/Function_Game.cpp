// The registration of the game builtins, and the ones whose bodies are the
// instance and room commands.
#include "Files/Function/Function_Game.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Game_Builtins.h"
#include "Files/Function/Function_Game_Common.h"
#include "Files/Function/Function_MemoryGuard.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Commands.h"

namespace {

// Turns script calls about instances, rooms and the game into calls of the engine's commands, and
// lists these builtins together with those for collision, motion, path planning and geometry that
// have their bodies elsewhere. Each body here reads its arguments by position, converts them and
// passes them on, often in another order than the script gave them. Two bodies with external
// linkage, Instance_ChangeSelf and Instance_DestroyTarget, do the work for their builtins and can
// be called from other files as well. InitGameFunctions registers the table.
QZ_BUILTIN(F_instance_create_depth) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t depth = Arg_GetInt32(args, 2);
  const int32_t object = Arg_GetInt32(args, 3);
  CInstance* made = Command_InstanceCreateDepth(object, x, y, depth, nullptr);
  GameBuiltin_SetInstance(result, made, -1);
}

// The third argument picks the layer either by name or by id, and its type decides which command
// runs.
QZ_BUILTIN(F_instance_create_layer) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const bool byName = RValue_Kind(&args[2]) == RVK_STRING;
  // Only the conversion that fits the argument's type is run. The other variable gets a filler,
  // nullptr or -1, which never reaches a command because the call below branches on the same
  // byName.
  const char* layerName = byName ? Arg_GetString(args, 2) : nullptr;
  const int32_t layerId = byName ? -1 : Arg_GetInt32(args, 2);
  const int32_t object = Arg_GetInt32(args, 3);
  CInstance* made = byName ? Command_InstanceCreateLayerName(object, x, y, layerName, nullptr)
                           : Command_InstanceCreateLayer(object, x, y, layerId, nullptr);
  // The last value passed here is -4, while the depth form passes -1. Keep them apart if the two
  // bodies are ever merged.
  GameBuiltin_SetInstance(result, made, -4);
}

// The command's return value goes straight back to the script as a number.
QZ_BUILTIN(F_instance_copy) { RValue_SetReal(&result, Command_InstanceCopy(self, Arg_GetBool(args, 0))); }

// Works on self; the script names only the new object and whether events are performed.
QZ_BUILTIN(F_instance_change) {
  const int32_t object = Arg_GetInt32(args, 0);
  const bool performEvents = Arg_GetBool(args, 1);
  Instance_ChangeSelf(self, object, performEvents);
}

// Passes argc and args on unconverted, because the meaning of the call depends on how many
// arguments there are.
QZ_BUILTIN(F_instance_destroy) { Instance_DestroyTarget(self, other, argc, args); }

QZ_BUILTIN(F_position_change) {
  // Takes arguments 0 and 1 in one run, both through GameBuiltin_Coordinate, so the object starts
  // at index 2.
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t object = Arg_GetInt32(args, 2);
  const bool performEvents = Arg_GetBool(args, 3);
  Command_PositionChange(x, y, object, performEvents);
}

QZ_BUILTIN(F_position_destroy) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  Command_PositionDestroy(x, y);
}

QZ_BUILTIN(F_instance_deactivate_all) { Instance_DeactivateAll(self, Arg_GetBool(args, 0)); }

QZ_BUILTIN(F_instance_deactivate_object) { Instance_DeactivateObject(self, other, Arg_GetInt32(args, 0)); }

// The first four arguments are coordinates and the last two flags, so the second run starts at
// index 4. The names are bound by position; swapping two of them would swap the values without a
// compile error.
QZ_BUILTIN(F_instance_deactivate_region) {
  const auto [left, top, width, height] = Arg_GetRun<4>(args, 0, GameBuiltin_Coordinate);
  const auto [inside, notMe] = Arg_GetRun<2>(args, 4, Arg_GetBool);
  Instance_DeactivateRegion(self, left, top, width, height, inside, notMe);
}

QZ_BUILTIN(F_instance_activate_all) { Instance_ActivateAll(); }

QZ_BUILTIN(F_instance_activate_object) { Instance_ActivateObject(self, other, Arg_GetInt32(args, 0)); }

// Takes one flag fewer than the deactivating form and does not pass self, as there is no notMe
// choice here.
QZ_BUILTIN(F_instance_activate_region) {
  const auto [left, top, width, height] = Arg_GetRun<4>(args, 0, GameBuiltin_Coordinate);
  const bool inside = Arg_GetBool(args, 4);
  Instance_ActivateRegion(left, top, width, height, inside);
}

QZ_BUILTIN(F_room_goto) { Command_RoomGoto(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_room_goto_previous) { Command_RoomGotoPrevious(); }
QZ_BUILTIN(F_room_goto_next) { Command_RoomGotoNext(); }
QZ_BUILTIN(F_room_restart) { Command_RoomRestart(); }
// Hands over argc as well as args, since the table allows this call a varying number of arguments.
QZ_BUILTIN(F_game_end) { Game_EndWithCode(argc, args); }
QZ_BUILTIN(F_game_restart) { Command_GameRestart(); }

QZ_BUILTIN(F_room_previous) {
  const int32_t room = Arg_GetInt32(args, 0);
  // The room is tested before its neighbour is looked up, so a number that names no room answers
  // -1 and never reaches Room_GetPrevious.
  RValue_SetReal(&result, Room_Exists(room) ? Room_GetPrevious(room) : -1);
}

QZ_BUILTIN(F_room_next) {
  const int32_t room = Arg_GetInt32(args, 0);
  // The same guard as in F_room_previous, with -1 for a room that does not exist.
  RValue_SetReal(&result, Room_Exists(room) ? Room_GetNext(room) : -1);
}

// Each row gives the script name, the function and the argument count, with -1 for the two calls
// that take a varying number, instance_destroy and game_end. The bodies index args without looking
// at argc, so a count must cover the highest index its function reads: instance_deactivate_region
// reads up to args[5] and is listed with 6. mp_grid_create is the one row wrapped in
// Memory_GuardedReal, with -1 as its second parameter.
const CBuiltinDef kGame[] = {
    // instances
    {"instance_create_depth", F_instance_create_depth, 4},
    {"instance_create_layer", F_instance_create_layer, 4},
    {"instance_copy", F_instance_copy, 1},
    {"instance_change", F_instance_change, 2},
    {"instance_destroy", F_instance_destroy, -1},
    {"position_change", F_position_change, 4},
    {"position_destroy", F_position_destroy, 2},
    {"instance_exists", F_instance_exists, 1},
    {"instance_find", F_instance_find, 2},
    {"instance_number", F_instance_number, 1},
    {"instance_nearest", F_instance_nearest, 3},
    {"instance_furthest", F_instance_furthest, 3},
    {"instance_position", F_instance_position, 3},
    {"instance_position_list", F_instance_position_list, 4},
    {"instance_place", F_instance_place, 3},
    {"instance_place_list", F_instance_place_list, 5},
    {"instance_id_get", F_instance_id_get, 1},
    {"instance_deactivate_all", F_instance_deactivate_all, 1},
    {"instance_deactivate_object", F_instance_deactivate_object, 1},
    {"instance_deactivate_region", F_instance_deactivate_region, 6},
    {"instance_activate_all", F_instance_activate_all, 0},
    {"instance_activate_object", F_instance_activate_object, 1},
    {"instance_activate_region", F_instance_activate_region, 5},
    // collisions
    {"collision_point", F_collision_point, 5},
    {"collision_point_list", F_collision_point_list, 7},
    {"collision_rectangle", F_collision_rectangle, 7},
    {"collision_rectangle_list", F_collision_rectangle_list, 9},
    {"collision_circle", F_collision_circle, 6},
    {"collision_circle_list", F_collision_circle_list, 8},
    {"collision_ellipse", F_collision_ellipse, 7},
    {"collision_ellipse_list", F_collision_ellipse_list, 9},
    {"collision_line", F_collision_line, 7},
    {"collision_line_list", F_collision_line_list, 9},
    {"place_free", F_place_free, 2},
    {"place_empty", F_place_empty, 2},
    {"place_meeting", F_place_meeting, 3},
    {"place_snapped", F_place_snapped, 2},
    {"position_empty", F_position_empty, 2},
    {"position_meeting", F_position_meeting, 3},
    // motion
    {"move_random", F_move_random, 2},
    {"move_snap", F_move_snap, 2},
    {"move_towards_point", F_move_towards_point, 3},
    {"move_contact_solid", F_move_contact_solid, 2},
    {"move_contact_all", F_move_contact_all, 2},
    {"move_outside_solid", F_move_outside_solid, 2},
    {"move_outside_all", F_move_outside_all, 2},
    {"move_bounce_solid", F_move_bounce_solid, 1},
    {"move_bounce_all", F_move_bounce_all, 1},
    {"move_wrap", F_move_wrap, 3},
    {"motion_set", F_motion_set, 2},
    {"motion_add", F_motion_add, 2},
    {"distance_to_point", F_distance_to_point, 2},
    {"distance_to_object", F_distance_to_object, 1},
    {"path_start", F_path_start, 4},
    {"path_end", F_path_end, 0},
    // motion planning
    {"mp_linear_step", F_mp_linear_step, 4},
    {"mp_linear_path", F_mp_linear_path, 5},
    {"mp_linear_step_object", F_mp_linear_step_object, 4},
    {"mp_linear_path_object", F_mp_linear_path_object, 5},
    {"mp_potential_settings", F_mp_potential_settings, 4},
    {"mp_potential_step", F_mp_potential_step, 4},
    {"mp_potential_path", F_mp_potential_path, 6},
    {"mp_potential_step_object", F_mp_potential_step_object, 4},
    {"mp_potential_path_object", F_mp_potential_path_object, 6},
    {"mp_grid_create", Memory_GuardedReal<F_mp_grid_create, -1>, 6},
    {"mp_grid_destroy", F_mp_grid_destroy, 1},
    {"mp_grid_clear_all", F_mp_grid_clear_all, 1},
    {"mp_grid_clear_cell", F_mp_grid_clear_cell, 3},
    {"mp_grid_clear_rectangle", F_mp_grid_clear_rectangle, 5},
    {"mp_grid_add_cell", F_mp_grid_add_cell, 3},
    {"mp_grid_get_cell", F_mp_grid_get_cell, 3},
    {"mp_grid_add_rectangle", F_mp_grid_add_rectangle, 5},
    {"mp_grid_add_instances", F_mp_grid_add_instances, 3},
    {"mp_grid_path", F_mp_grid_path, 7},
    {"mp_grid_draw", F_mp_grid_draw, 1},
    {"mp_grid_to_ds_grid", F_mp_grid_to_ds_grid, 1},
    // rooms and the game
    {"room_goto", F_room_goto, 1},
    {"room_goto_previous", F_room_goto_previous, 0},
    {"room_goto_next", F_room_goto_next, 0},
    {"room_previous", F_room_previous, 1},
    {"room_next", F_room_next, 1},
    {"room_restart", F_room_restart, 0},
    {"game_end", F_game_end, -1},
    {"game_restart", F_game_restart, 0},
    {"game_load", F_game_load, 1},
    {"game_save", F_game_save, 1},
    {"game_save_buffer", F_game_save_buffer, 1},
    {"game_load_buffer", F_game_load_buffer, 1},
    {"transition_define", F_transition_define, 2},
    {"transition_exists", F_transition_exists, 1},
    {"sleep", F_sleep, 1},
    {"scheduler_resolution_set", F_scheduler_resolution_set, 1},
    {"scheduler_resolution_get", F_scheduler_resolution_get, 0},
    // geometry
    {"point_in_rectangle", F_point_in_rectangle, 6},
    {"point_in_triangle", F_point_in_triangle, 8},
    {"point_in_circle", F_point_in_circle, 5},
    {"rectangle_in_rectangle", F_rectangle_in_rectangle, 8},
    {"rectangle_in_triangle", F_rectangle_in_triangle, 10},
    {"rectangle_in_circle", F_rectangle_in_circle, 7},
};
}  // namespace

// The table is local to this file, so its builtins are registered only once this has been called.
void InitGameFunctions() { Function_AddTable(kGame); }

// Lies outside the unnamed namespace so that other files can change an instance by the same route
// as the builtin.
void Instance_ChangeSelf(QZObjectBase* self, int32_t object, bool performEvents) {
  Command_InstanceChange(self, object, performEvents);
}

// () self with its destroy event; (target); (target, perform destroy event).
void Instance_DestroyTarget(QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  // Without arguments the call is about self alone and other is not used. Returning here also
  // keeps args[0] from being read when there is none.
  if (argc == 0) return Command_InstanceDestroy(self);
  const int32_t target = Arg_GetInt32(args, 0);
  // A missing second argument counts as true: (target) performs the destroy event, and (target,
  // false) leaves it out.
  const bool performEvent = Arg_OptBool(argc, args, 1, true);
  // Both self and other go along with the target number, unlike in the call without arguments,
  // which passes self only.
  Instance_Destroy(self, other, target, performEvent);
}
