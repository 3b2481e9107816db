// The game builtins of path following and motion planning: path_start and
// path_end, the step planners and the motion planning grids. Coordinates
// of the planners are reals used as floats; every grid argument is a
// 32-bit integer. A builtin that writes into a path checks the path first.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Game_Builtins.h"
#include "Files/Function/Function_Game_Common.h"
#include "Files/Motion/Draw/Motion_GridDraw.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Motion/Motion_Planner.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Path/Path_Main.h"

namespace {

// Each builtin reads its arguments by slot, turns them into floats or 32-bit integers and hands
// them to the path, planner or grid routine that does the work. The planner builtins come in pairs
// built from shared templates: the plain form plans against kAllObjects and reads its last
// argument as a flag, the object form reads that same argument as the object. Builtins that write
// a path resolve it before planning, and a failed lookup ends the call with the result untouched.
// Who is asking travels to the planners in a CQueryCaller, which Mover fills from self and other.
constexpr int32_t kAllObjects = -3;

// The path a planner writes into, or null after the error.
CMotionPath* PlanPath(const RValue* args, int i) {
  // The existence test comes before the fetch, so a bad index is reported here. A caller that gets
  // null only has to return, since the message has already been shown.
  const int32_t index = Arg_GetInt32(args, i);
  if (Path_Exists(index)) return Path_Get(index);
  RuntimeError_Show("Trying to assign to a non-existing path.");
  return nullptr;
}

void SetTruth(RValue& result, bool value) { RValue_SetReal(&result, value ? 1 : 0); }

// Script reals are doubles, so very large whole numbers lose precision here: 16777217 arrives as
// 16777216.
float PlanReal(const RValue* args, int i) { return float(Arg_GetReal(args, i)); }

// The caller whose self moves, or false (reported) when self is no instance.
bool Mover(QZObjectBase* self, QZObjectBase* other, CQueryCaller* caller) {
  *caller = GameBuiltin_Caller(self, other);
  // The caller is filled in even when the answer is false, so the return value alone says whether
  // planning may go on.
  return GameBuiltin_Self(self) != nullptr;
}

// (x, y, step, last) with the obstacles -3 and check all, or the object
// and check all 1.
template <bool (*Step)(const CQueryCaller&, float, float, float, int32_t, bool), bool kObject>
void PlannerStep(RValue& result, QZObjectBase* self, QZObjectBase* other, RValue* args) {
  // Declarators of one declaration are evaluated left to right, so the reads keep argument order.
  const float xg = PlanReal(args, 0), yg = PlanReal(args, 1), step = PlanReal(args, 2);
  // Slot 3 has two meanings. For (100, 50, 4, 7) the object form plans around object 7, while the
  // plain form plans around -3 and reads the 7 as the check-all flag.
  const int32_t object = kObject ? Arg_GetInt32(args, 3) : kAllObjects;
  // The short circuit keeps the object form from reading its object argument a second time as a
  // bool.
  const bool checkAll = kObject || Arg_GetBool(args, 3);
  CQueryCaller caller;
  // This test follows the reads, so the arguments are still read when self is no instance; the
  // result is then not written.
  if (!Mover(self, other, &caller)) return;
  SetTruth(result, Step(caller, xg, yg, step, object, checkAll));
}

// (path, x, y, step, last) for the linear path builder.
template <bool kObject>
void LinearPath(RValue& result, QZObjectBase* self, QZObjectBase* other, RValue* args) {
  // The path is resolved before anything else is read, so a missing path stops the call at once.
  CMotionPath* path = PlanPath(args, 0);
  if (!path) return;
  const float xg = PlanReal(args, 1), yg = PlanReal(args, 2), step = PlanReal(args, 3);
  // The path takes slot 0, which moves the shared last argument from slot 3 of the step builtins
  // to slot 4.
  const int32_t object = kObject ? Arg_GetInt32(args, 4) : kAllObjects;
  const bool checkAll = kObject || Arg_GetBool(args, 4);
  CQueryCaller caller;
  if (!Mover(self, other, &caller)) return;
  SetTruth(result, MPLinear_Path(caller, path, xg, yg, step, object, checkAll));
}

// (path, x, y, step, factor, last) for the potential path builder.
template <bool kObject>
void PotentialPath(RValue& result, QZObjectBase* self, QZObjectBase* other, RValue* args) {
  CMotionPath* path = PlanPath(args, 0);
  if (!path) return;
  // The extra factor in slot 4 moves the last argument on to slot 5.
  const float xg = PlanReal(args, 1), yg = PlanReal(args, 2), step = PlanReal(args, 3), factor = PlanReal(args, 4);
  const int32_t object = kObject ? Arg_GetInt32(args, 5) : kAllObjects;
  const bool checkAll = kObject || Arg_GetBool(args, 5);
  CQueryCaller caller;
  if (!Mover(self, other, &caller)) return;
  SetTruth(result, MPPotential_Path(caller, path, xg, yg, step, factor, object, checkAll));
}

}  // namespace

QZ_BUILTIN(F_path_start) {
  const int32_t path = Arg_GetInt32(args, 0);
  const float speed = PlanReal(args, 1);
  const int32_t endAction = Arg_GetInt32(args, 2);
  const bool absolute = Arg_GetBool(args, 3);
  // The script's absolute flag is passed inverted: true here becomes false for StartPath, the
  // opposite of what F_path_end passes in that position.
  if (CInstance* i = GameBuiltin_Self(self)) i->StartPath(path, speed, 1, 0, !absolute, endAction);
}

QZ_BUILTIN(F_path_end) {
  // Ending goes through StartPath as well, with path index -1 and speed 0.
  if (CInstance* i = GameBuiltin_Self(self)) i->StartPath(-1, 0, 1, 0, true, 0);
}

// The first template argument picks the planner and the second the meaning of slot 3, so a change
// in PlannerStep reaches all four step builtins.
QZ_BUILTIN(F_mp_linear_step) { PlannerStep<MPLinear_Step, false>(result, self, other, args); }
QZ_BUILTIN(F_mp_linear_step_object) { PlannerStep<MPLinear_Step, true>(result, self, other, args); }
QZ_BUILTIN(F_mp_potential_step) { PlannerStep<MPPotential_Step, false>(result, self, other, args); }
QZ_BUILTIN(F_mp_potential_step_object) { PlannerStep<MPPotential_Step, true>(result, self, other, args); }
QZ_BUILTIN(F_mp_linear_path) { LinearPath<false>(result, self, other, args); }
QZ_BUILTIN(F_mp_linear_path_object) { LinearPath<true>(result, self, other, args); }
QZ_BUILTIN(F_mp_potential_path) { PotentialPath<false>(result, self, other, args); }
QZ_BUILTIN(F_mp_potential_path_object) { PotentialPath<true>(result, self, other, args); }

QZ_BUILTIN(F_mp_potential_settings) {
  MPPotential_Settings(PlanReal(args, 0), PlanReal(args, 1), PlanReal(args, 2), Arg_GetBool(args, 3));
}

// --- grids ---

QZ_BUILTIN(F_mp_grid_create) {
  // The six integers are taken from slots 0 to 5 in argument order, and the script gets the value
  // of MPGrid_Create back as a real.
  const auto [left, top, columns, rows, width, height] = Arg_GetRun<6>(args, 0, Arg_GetInt32);
  RValue_SetReal(&result, MPGrid_Create(left, top, columns, rows, width, height));
}

QZ_BUILTIN(F_mp_grid_destroy) { MPGrid_Destroy(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_mp_grid_clear_all) { MPGrid_ClearAll(Arg_GetInt32(args, 0)); }

QZ_BUILTIN(F_mp_grid_clear_cell) {
  const auto [id, h, v] = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  MPGrid_ClearCell(id, h, v);
}

QZ_BUILTIN(F_mp_grid_add_cell) {
  const auto [id, h, v] = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  MPGrid_AddCell(id, h, v);
}

QZ_BUILTIN(F_mp_grid_get_cell) {
  const auto [id, h, v] = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  RValue_SetReal(&result, MPGrid_GetCell(id, h, v));
}

QZ_BUILTIN(F_mp_grid_clear_rectangle) {
  const auto [id, x1, y1, x2, y2] = Arg_GetRun<5>(args, 0, Arg_GetInt32);
  MPGrid_ClearRectangle(id, x1, y1, x2, y2);
}

QZ_BUILTIN(F_mp_grid_add_rectangle) {
  const auto [id, x1, y1, x2, y2] = Arg_GetRun<5>(args, 0, Arg_GetInt32);
  MPGrid_AddRectangle(id, x1, y1, x2, y2);
}

QZ_BUILTIN(F_mp_grid_add_instances) {
  const int32_t id = Arg_GetInt32(args, 0), target = Arg_GetInt32(args, 1);
  const bool precise = Arg_GetBool(args, 2);
  // An unknown grid ends the call before the instance walk starts, and without a message.
  if (!MPGrid_Get(id)) return;
  InstanceIterator it;
  it.Init(target, self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    // The iterator moves on before the candidate is used, so the rest of the loop body no longer
    // depends on its position.
    it.Advance();
    CInstance* i = GameBuiltin_Instance(candidate);
    // Candidates that are no instance, or are not active, are passed over and the walk goes on.
    if (i && i->IsActive()) MPGrid_AddInstance(id, i, precise);
  }
}

QZ_BUILTIN(F_mp_grid_path) {
  const int32_t id = Arg_GetInt32(args, 0);
  CMotionPath* path = PlanPath(args, 1);
  if (!path) return;
  // The path in slot 1 is settled first; the start is then in slots 2 and 3, the goal in 4 and 5,
  // and the flag in 6.
  const auto [xs, ys, xg, yg] = Arg_GetRun<4>(args, 2, Arg_GetInt32);
  SetTruth(result, MPGrid_Path(id, path, xs, ys, xg, yg, Arg_GetBool(args, 6)));
}

QZ_BUILTIN(F_mp_grid_draw) { MPGrid_Draw(Arg_GetInt32(args, 0)); }

// Registered with one argument; the ds_grid is the second.
QZ_BUILTIN(F_mp_grid_to_ds_grid) { MPGrid_ToDSGrid(Arg_GetInt32(args, 0), Arg_OptInt32(argc, args, 1, -1)); }
