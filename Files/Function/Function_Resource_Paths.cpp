// The path builtins: fronts over the path table and the path records.
// Coordinates, speeds, angles and scales are read as floats, point indices
// and settings as 32-bit integers. A missing path does nothing, or gives
// the result each getter names.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Path/Path_Main.h"

namespace {

// Takes the path a script names by index, looks its record up afresh in each call and forwards to
// it. Queries of one record go through PathNumber, which turns a missing path into a fallback
// number. Edits of one record go through EditPath, which drops the edit and leaves the builtin's
// result alone. The arguments of an edit are read before the lookup and captured by value in a
// small lambda, so the helpers need to know nothing of the operation. Builtins that make, copy,
// join or delete whole paths bypass both helpers, and those that name an existing path raise a
// runtime error when they fail.
float PathFloat(const RValue* args, int i) { return float(Arg_GetFloat(args, i)); }

// Null when the index names no path, which the callers must test. The position i is a parameter
// because path_append looks up two paths, in arguments 0 and 1.
CMotionPath* PathArg(const RValue* args, int i) { return Path_Get(Arg_GetInt32(args, i)); }

// A number of the path, or `missing` without one.
template <typename Read>
void PathNumber(RValue& result, const RValue* args, double missing, Read read) {
  // The reader runs only when there is a record, so the lambdas passed in use their pointer
  // untested. Converting to double here lets integer and float getters share this one helper.
  const CMotionPath* path = PathArg(args, 0);
  RValue_SetReal(&result, path ? double(read(path)) : missing);
}

// A field of control point n.
template <float CPathPoint::*Field>
QZ_BUILTIN(F_PointField) {
  // The point number is not range-checked here; GetPoint receives it as the script gave it. A
  // missing path answers -1, which a point lying at x = -1 answers as well, so scripts that must
  // know the difference need path_exists.
  const int32_t n = Arg_GetInt32(args, 1);
  PathNumber(result, args, -1, [n](const CMotionPath* p) { return p->GetPoint(n).*Field; });
}

// A component of the position at fraction t.
template <int kComponent>
QZ_BUILTIN(F_PositionComponent) {
  const float t = PathFloat(args, 1);
  PathNumber(result, args, -1, [t](const CMotionPath* p) {
    // GetPosition fills all three values at once and the template argument picks one: 0 is x, 1 is
    // y and 2 is the speed, as the table below pairs them. So path_get_speed at t = 0.5 works out
    // the whole position and returns xyz[2].
    float xyz[3];
    p->GetPosition(t, &xyz[0], &xyz[1], &xyz[2]);
    return xyz[kComponent];
  });
}

// An edit of an existing path.
template <typename Edit>
void EditPath(const RValue* args, Edit edit) {
  // Nothing is written to the result, with or without a path, so an edit of a missing path gives
  // the script no sign.
  if (CMotionPath* path = PathArg(args, 0)) edit(path);
}

QZ_BUILTIN(F_path_exists) { RValue_SetReal(&result, Path_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_path_get_name) { RValue_SetString(&result, Path_GetName(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_path_get_length) {
  PathNumber(result, args, -1, [](const CMotionPath* p) { return p->GetLength(); });
}
QZ_BUILTIN(F_path_get_kind) {
  PathNumber(result, args, -1, [](const CMotionPath* p) { return p->GetKind(); });
}
QZ_BUILTIN(F_path_get_closed) {
  // The fallback is 0 where the other getters here use -1, so a missing path reads as one that is
  // not closed.
  PathNumber(result, args, 0, [](const CMotionPath* p) { return p->GetClosed() ? 1 : 0; });
}
QZ_BUILTIN(F_path_get_precision) {
  PathNumber(result, args, -1, [](const CMotionPath* p) { return p->GetPrecision(); });
}
QZ_BUILTIN(F_path_get_number) {
  PathNumber(result, args, -1, [](const CMotionPath* p) { return p->GetNumber(); });
}

QZ_BUILTIN(F_path_set_kind) {
  const int32_t kind = Arg_GetInt32(args, 1);
  EditPath(args, [kind](CMotionPath* p) { p->SetKind(kind); });
}
QZ_BUILTIN(F_path_set_closed) {
  const bool closed = Arg_GetBool(args, 1);
  EditPath(args, [closed](CMotionPath* p) { p->SetClosed(closed); });
}
QZ_BUILTIN(F_path_set_precision) {
  const int32_t precision = Arg_GetInt32(args, 1);
  EditPath(args, [precision](CMotionPath* p) { p->SetPrecision(precision); });
}

QZ_BUILTIN(F_path_add) { RValue_SetReal(&result, Path_Add()); }

QZ_BUILTIN(F_path_duplicate) {
  const int32_t index = Arg_GetInt32(args, 0);
  // Resource_Require sets the result to 0 before it looks at the flag, so 0 remains after the
  // error. An existing path overwrites it with what Path_Duplicate returns.
  if (Resource_Require(result, Path_Exists(index), "Trying to duplicate non-existing path."))
    RValue_SetReal(&result, Path_Duplicate(index));
}

QZ_BUILTIN(F_path_assign) {
  // Both indices go to the path table unchecked, and its false is the one sign of failure. Neither
  // outcome writes the result.
  if (!Path_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) RuntimeError_Show("Error assigning a path.");
}

QZ_BUILTIN(F_path_append) {
  // Both lookups come before either test, and the target is tested first: when both paths are
  // missing, only the message about the target is shown.
  CMotionPath* path = PathArg(args, 0);
  const CMotionPath* source = PathArg(args, 1);
  if (!path) {
    RuntimeError_Show("Appending to non-existing path.");
  } else if (!source) {
    RuntimeError_Show("Appending a non-existing path.");
  } else {
    path->Append(source);
  }
}

QZ_BUILTIN(F_path_delete) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The result is 1 or 0 from the deletion itself, or the 0 left by Resource_Require when there
  // was no such path.
  if (Resource_Require(result, Path_Exists(index), "Trying to delete non-existing path."))
    RValue_SetReal(&result, Path_Delete(index) ? 1 : 0);
}

QZ_BUILTIN(F_path_add_point) {
  const float x = PathFloat(args, 1), y = PathFloat(args, 2), speed = PathFloat(args, 3);
  EditPath(args, [=](CMotionPath* p) { p->AddPoint(x, y, speed); });
}
QZ_BUILTIN(F_path_insert_point) {
  // The point number takes argument 1, so the coordinates and the speed sit one place later than
  // in path_add_point: x is argument 2 here and argument 1 there.
  const int32_t n = Arg_GetInt32(args, 1);
  const float x = PathFloat(args, 2), y = PathFloat(args, 3), speed = PathFloat(args, 4);
  EditPath(args, [=](CMotionPath* p) { p->InsertPoint(n, x, y, speed); });
}
QZ_BUILTIN(F_path_change_point) {
  const int32_t n = Arg_GetInt32(args, 1);
  const float x = PathFloat(args, 2), y = PathFloat(args, 3), speed = PathFloat(args, 4);
  EditPath(args, [=](CMotionPath* p) { p->ChangePoint(n, x, y, speed); });
}
QZ_BUILTIN(F_path_delete_point) {
  const int32_t n = Arg_GetInt32(args, 1);
  EditPath(args, [n](CMotionPath* p) { p->DeletePoint(n); });
}
QZ_BUILTIN(F_path_clear_points) {
  EditPath(args, [](CMotionPath* p) { p->ClearPoints(); });
}
QZ_BUILTIN(F_path_reverse) {
  EditPath(args, [](CMotionPath* p) { p->Reverse(); });
}
QZ_BUILTIN(F_path_mirror) {
  EditPath(args, [](CMotionPath* p) { p->Mirror(); });
}
QZ_BUILTIN(F_path_flip) {
  EditPath(args, [](CMotionPath* p) { p->Flip(); });
}
QZ_BUILTIN(F_path_rotate) {
  const float angle = PathFloat(args, 1);
  EditPath(args, [angle](CMotionPath* p) { p->Rotate(angle); });
}
QZ_BUILTIN(F_path_rescale) {
  const float xscale = PathFloat(args, 1), yscale = PathFloat(args, 2);
  EditPath(args, [=](CMotionPath* p) { p->Rescale(xscale, yscale); });
}
QZ_BUILTIN(F_path_shift) {
  const float dx = PathFloat(args, 1), dy = PathFloat(args, 2);
  EditPath(args, [=](CMotionPath* p) { p->Shift(dx, dy); });
}

// The counts include the path index: path_change_point takes 5, for the path, the point number, x,
// y and the speed. The templated getters must keep their field or component in step with the
// script name beside them.
const CBuiltinDef kPaths[] = {
    {"path_exists", F_path_exists, 1},
    {"path_get_name", F_path_get_name, 1},
    {"path_get_length", F_path_get_length, 1},
    {"path_get_kind", F_path_get_kind, 1},
    {"path_get_closed", F_path_get_closed, 1},
    {"path_get_precision", F_path_get_precision, 1},
    {"path_get_number", F_path_get_number, 1},
    {"path_get_point_x", F_PointField<&CPathPoint::x>, 2},
    {"path_get_point_y", F_PointField<&CPathPoint::y>, 2},
    {"path_get_point_speed", F_PointField<&CPathPoint::speed>, 2},
    {"path_get_x", F_PositionComponent<0>, 2},
    {"path_get_y", F_PositionComponent<1>, 2},
    {"path_get_speed", F_PositionComponent<2>, 2},
    {"path_set_kind", F_path_set_kind, 2},
    {"path_set_closed", F_path_set_closed, 2},
    {"path_set_precision", F_path_set_precision, 2},
    {"path_add", F_path_add, 0},
    {"path_duplicate", F_path_duplicate, 1},
    {"path_assign", F_path_assign, 2},
    {"path_append", F_path_append, 2},
    {"path_delete", F_path_delete, 1},
    {"path_add_point", F_path_add_point, 4},
    {"path_insert_point", F_path_insert_point, 5},
    {"path_change_point", F_path_change_point, 5},
    {"path_delete_point", F_path_delete_point, 2},
    {"path_clear_points", F_path_clear_points, 1},
    {"path_reverse", F_path_reverse, 1},
    {"path_mirror", F_path_mirror, 1},
    {"path_flip", F_path_flip, 1},
    {"path_rotate", F_path_rotate, 2},
    {"path_rescale", F_path_rescale, 3},
    {"path_shift", F_path_shift, 3},
};

}  // namespace

void InitPathFunctions() { Function_AddTable(kPaths); }
