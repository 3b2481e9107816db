// The game builtins whose bodies live in the family's other files
// (Function_Game_*.cpp); Function_Game lists them in registration order.
#pragma once

#include "Files/Function/Table/Function_Table.h"

// --- instances (Function_Game_Instance) ---
QZ_BUILTIN(F_instance_exists);
// Walks the target's distinct active instances and stops at the nth, counting from 0; a negative n
// finds nothing.
QZ_BUILTIN(F_instance_find);
// Object indexes are counted from the family list plus the pending queues, while other targets
// except self and other go through the instance iterator.
QZ_BUILTIN(F_instance_number);
QZ_BUILTIN(F_instance_nearest);
// Shares its search with F_instance_nearest, and on equal distances both keep the instance met
// first.
QZ_BUILTIN(F_instance_furthest);
QZ_BUILTIN(F_instance_position);
QZ_BUILTIN(F_instance_position_list);
// Needs self to be an instance, unlike F_instance_position, which runs without one.
QZ_BUILTIN(F_instance_place);
QZ_BUILTIN(F_instance_place_list);
// Takes an index into the current room's active list and gives -4 when there is no current room.
QZ_BUILTIN(F_instance_id_get);

// --- collisions (Function_Game_Collision) ---
QZ_BUILTIN(F_collision_point);
QZ_BUILTIN(F_collision_point_list);
QZ_BUILTIN(F_collision_rectangle);
QZ_BUILTIN(F_collision_rectangle_list);
QZ_BUILTIN(F_collision_circle);
QZ_BUILTIN(F_collision_circle_list);
QZ_BUILTIN(F_collision_ellipse);
QZ_BUILTIN(F_collision_ellipse_list);
QZ_BUILTIN(F_collision_line);
QZ_BUILTIN(F_collision_line_list);
QZ_BUILTIN(F_place_free);
QZ_BUILTIN(F_place_empty);
QZ_BUILTIN(F_place_meeting);
QZ_BUILTIN(F_place_snapped);
// True when a query over every instance (-3) returns none at the point; self need not be an
// instance.
QZ_BUILTIN(F_position_empty);
QZ_BUILTIN(F_position_meeting);

// --- motion (Function_Game_Motion) ---
QZ_BUILTIN(F_move_random);
QZ_BUILTIN(F_move_snap);
QZ_BUILTIN(F_move_towards_point);
QZ_BUILTIN(F_move_contact_solid);
QZ_BUILTIN(F_move_contact_all);
QZ_BUILTIN(F_move_outside_solid);
QZ_BUILTIN(F_move_outside_all);
QZ_BUILTIN(F_move_bounce_solid);
QZ_BUILTIN(F_move_bounce_all);
// Moves self by one room size plus twice the margin, at most once per axis and call.
QZ_BUILTIN(F_move_wrap);
QZ_BUILTIN(F_motion_set);
QZ_BUILTIN(F_motion_add);
QZ_BUILTIN(F_distance_to_point);
// Gives 1000000 when the target has no other active instance.
QZ_BUILTIN(F_distance_to_object);

// --- paths and motion planning (Function_Game_Planning) ---
QZ_BUILTIN(F_path_start);
QZ_BUILTIN(F_path_end);
QZ_BUILTIN(F_mp_linear_step);
QZ_BUILTIN(F_mp_linear_path);
QZ_BUILTIN(F_mp_linear_step_object);
QZ_BUILTIN(F_mp_linear_path_object);
QZ_BUILTIN(F_mp_potential_settings);
QZ_BUILTIN(F_mp_potential_step);
QZ_BUILTIN(F_mp_potential_path);
QZ_BUILTIN(F_mp_potential_step_object);
QZ_BUILTIN(F_mp_potential_path_object);
QZ_BUILTIN(F_mp_grid_create);
QZ_BUILTIN(F_mp_grid_destroy);
QZ_BUILTIN(F_mp_grid_clear_all);
QZ_BUILTIN(F_mp_grid_clear_cell);
QZ_BUILTIN(F_mp_grid_clear_rectangle);
QZ_BUILTIN(F_mp_grid_add_cell);
QZ_BUILTIN(F_mp_grid_get_cell);
QZ_BUILTIN(F_mp_grid_add_rectangle);
QZ_BUILTIN(F_mp_grid_add_instances);
QZ_BUILTIN(F_mp_grid_path);
QZ_BUILTIN(F_mp_grid_draw);
QZ_BUILTIN(F_mp_grid_to_ds_grid);

// --- rooms and the game (Function_Game_Room) ---
QZ_BUILTIN(F_game_load);
QZ_BUILTIN(F_game_save);
QZ_BUILTIN(F_game_save_buffer);
QZ_BUILTIN(F_game_load_buffer);
QZ_BUILTIN(F_transition_define);
QZ_BUILTIN(F_transition_exists);
QZ_BUILTIN(F_sleep);
QZ_BUILTIN(F_scheduler_resolution_set);
QZ_BUILTIN(F_scheduler_resolution_get);

// --- geometry (Function_Game_Geometry) ---
QZ_BUILTIN(F_point_in_rectangle);
QZ_BUILTIN(F_point_in_triangle);
QZ_BUILTIN(F_point_in_circle);
// Answers 0, 1 or 2 rather than a bool, so a script that tests it for truth accepts partial
// overlap as well as containment.
QZ_BUILTIN(F_rectangle_in_rectangle);
QZ_BUILTIN(F_rectangle_in_triangle);
QZ_BUILTIN(F_rectangle_in_circle);
