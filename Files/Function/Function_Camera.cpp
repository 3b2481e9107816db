// The camera and view builtins. Every camera builtin starts from the result
// -1, checks its argument count and looks its camera up by id; an id without
// a camera leaves the result as it is.
#include "Files/Function/Function_Camera.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

namespace {

bool CountIs(int argc, int count, const char* name) {
  if (argc == count) return true;
  RuntimeError_Show("%s() - wrong number of arguments", name);
  return false;
}

// The camera the first argument names, after the count check; null when
// the count is wrong or no camera has the id.
CViewCamera* CameraArg(RValue& result, int argc, RValue* args, int count, const char* name) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, count, name)) return nullptr;
  return CameraManager_GetCamera(Arg_GetInt32(args, 0));
}

void SetArray(RValue& result, const float m[16]) {
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, 16);
  for (int i = 0; i < 16; ++i) *Array_GetItem(array, i) = RValue_MakeReal(static_cast<double>(m[i]));
  RValue_Release(&result);
  RValue_SetArray(&result, array);
}

// The 16 reals of an array argument; false (reported) when the argument is
// not an array or has another length.
bool ReadMatrix(RValue* value, float out[16], const char* name, const char* sizeMessage) {
  if (RValue_Kind(value) != RVK_ARRAY || !value->arr) {
    RuntimeError_Show("%s() - array invalid (has it been created properly?)", name);
    return false;
  }
  if (Array_GetLength(value->arr) != 16) {
    RuntimeError_Show("%s() - %s", name, sizeMessage);
    return false;
  }
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(RValue_ToReal(Array_GetItem(value->arr, i)));
  return true;
}

QZ_BUILTIN(F_camera_create) {
  RValue_SetReal(&result, -1);
  if (argc != 0) {
    RuntimeError_Show("camera_create() - doesn't take any arguments");
    return;
  }
  RValue_SetReal(&result, CameraManager_Create()->id);
}

QZ_BUILTIN(F_camera_create_view) {
  RValue_SetReal(&result, -1);
  if (argc < 4) {
    RuntimeError_Show("camera_create_view() - must have at least 4 arguments");
    return;
  }
  const float x = static_cast<float>(Arg_GetReal(args, 0)), y = static_cast<float>(Arg_GetReal(args, 1));
  const float width = static_cast<float>(Arg_GetReal(args, 2)), height = static_cast<float>(Arg_GetReal(args, 3));
  const float angle = static_cast<float>(Arg_OptReal(argc, args, 4, 0));
  const int32_t target = Arg_OptInt32(argc, args, 5, -1);
  const float speedX = static_cast<float>(Arg_OptReal(argc, args, 6, -1));
  const float speedY = static_cast<float>(Arg_OptReal(argc, args, 7, -1));
  const float borderX = static_cast<float>(Arg_OptReal(argc, args, 8, 0));
  const float borderY = static_cast<float>(Arg_OptReal(argc, args, 9, 0));
  CViewCamera* camera = CameraManager_Create();
  camera->viewX = x, camera->viewY = y, camera->viewWidth = width, camera->viewHeight = height;
  camera->angle = angle;
  camera->target = target;
  camera->speedX = speedX, camera->speedY = speedY;
  camera->borderX = borderX, camera->borderY = borderY;
  Camera_RebuildMatrices(camera);
  RValue_SetReal(&result, camera->id);
}

QZ_BUILTIN(F_camera_destroy) {
  if (CViewCamera* camera = CameraArg(result, argc, args, 1, "camera_destroy")) CameraManager_Destroy(camera->id);
}

QZ_BUILTIN(F_camera_apply) { Camera_Apply(CameraArg(result, argc, args, 1, "camera_apply")); }

QZ_BUILTIN(F_camera_get_active) {
  RValue_SetReal(&result, -1);
  if (CountIs(argc, 0, "camera_get_active")) RValue_SetReal(&result, Camera_GetId(CameraManager_GetActiveCamera()));
}

QZ_BUILTIN(F_camera_get_default) {
  RValue_SetReal(&result, -1);
  if (CountIs(argc, 0, "camera_get_default"))
    RValue_SetReal(&result, Camera_GetId(CameraManager_GetCamera(g_DefaultCameraId)));
}

QZ_BUILTIN(F_camera_set_default) {
  if (CViewCamera* camera = CameraArg(result, argc, args, 1, "camera_set_default")) g_DefaultCameraId = camera->id;
}

QZ_BUILTIN(F_camera_set_view_mat) {
  CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_view_mat");
  float m[16];
  if (!camera || !ReadMatrix(&args[1], m, "camera_set_view_mat", "must be 16 entries in array")) return;
  if (camera->dirty) Camera_RebuildMatrices(camera);
  Camera_SetViewMatrix(camera, m);
}

QZ_BUILTIN(F_camera_set_proj_mat) {
  CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_proj_mat");
  float m[16];
  if (!camera || !ReadMatrix(&args[1], m, "camera_set_proj_mat", "array invalid (has it been created properly?)"))
    return;
  if (camera->dirty) Camera_RebuildMatrices(camera);
  Camera_SetProjMatrix(camera, m);
}

QZ_BUILTIN(F_camera_set_update_script) {
  if (CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_update_script"))
    Camera_SetUpdateScript(camera, &args[1]);
}
QZ_BUILTIN(F_camera_set_begin_script) {
  if (CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_begin_script"))
    Camera_SetBeginScript(camera, &args[1]);
}
QZ_BUILTIN(F_camera_set_end_script) {
  if (CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_end_script"))
    Camera_SetEndScript(camera, &args[1]);
}

// Two floats from the arguments after the camera; dirty marks the matrices
// for a rebuild from the view rectangle.
#define QZ_CAMERA_SET_PAIR(name, first, second, markDirty)         \
  QZ_BUILTIN(F_##name) {                                           \
    CViewCamera* camera = CameraArg(result, argc, args, 3, #name); \
    if (!camera) return;                                           \
    camera->first = static_cast<float>(Arg_GetReal(args, 1));      \
    camera->second = static_cast<float>(Arg_GetReal(args, 2));     \
    if (markDirty) camera->dirty = true;                           \
  }

QZ_CAMERA_SET_PAIR(camera_set_view_pos, viewX, viewY, true)
QZ_CAMERA_SET_PAIR(camera_set_view_size, viewWidth, viewHeight, true)
QZ_CAMERA_SET_PAIR(camera_set_view_speed, speedX, speedY, false)
QZ_CAMERA_SET_PAIR(camera_set_view_border, borderX, borderY, false)

QZ_BUILTIN(F_camera_set_view_angle) {
  CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_view_angle");
  if (!camera) return;
  camera->angle = static_cast<float>(Arg_GetReal(args, 1));
  camera->dirty = true;
}

QZ_BUILTIN(F_camera_set_view_target) {
  if (CViewCamera* camera = CameraArg(result, argc, args, 2, "camera_set_view_target"))
    camera->target = Arg_GetInt32(args, 1);
}

QZ_BUILTIN(F_camera_get_view_mat) {
  CViewCamera* camera = CameraArg(result, argc, args, 1, "camera_get_view_mat");
  if (!camera) return;
  if (camera->dirty) Camera_RebuildMatrices(camera);
  SetArray(result, camera->view);
}

QZ_BUILTIN(F_camera_get_proj_mat) {
  CViewCamera* camera = CameraArg(result, argc, args, 1, "camera_get_proj_mat");
  if (!camera) return;
  if (camera->dirty) Camera_RebuildMatrices(camera);
  float m[16];
  Camera_FlippedProjection(camera, m);
  SetArray(result, m);
}

#define QZ_CAMERA_GET_SCRIPT(name, field)                                                                      \
  QZ_BUILTIN(F_##name) {                                                                                       \
    if (CViewCamera* camera = CameraArg(result, argc, args, 1, #name)) RValue_Assign(&result, &camera->field); \
  }

QZ_CAMERA_GET_SCRIPT(camera_get_update_script, updateScript)
QZ_CAMERA_GET_SCRIPT(camera_get_begin_script, beginScript)
QZ_CAMERA_GET_SCRIPT(camera_get_end_script, endScript)

#define QZ_CAMERA_GET(name, field)                                     \
  QZ_BUILTIN(F_##name) {                                               \
    if (CViewCamera* camera = CameraArg(result, argc, args, 1, #name)) \
      RValue_SetReal(&result, static_cast<double>(camera->field));     \
  }

QZ_CAMERA_GET(camera_get_view_x, viewX)
QZ_CAMERA_GET(camera_get_view_y, viewY)
QZ_CAMERA_GET(camera_get_view_width, viewWidth)
QZ_CAMERA_GET(camera_get_view_height, viewHeight)
QZ_CAMERA_GET(camera_get_view_speed_x, speedX)
QZ_CAMERA_GET(camera_get_view_speed_y, speedY)
QZ_CAMERA_GET(camera_get_view_border_x, borderX)
QZ_CAMERA_GET(camera_get_view_border_y, borderY)
QZ_CAMERA_GET(camera_get_view_angle, angle)
QZ_CAMERA_GET(camera_get_view_target, target)

// The view builtins go through the built-in view variables with the caller
// as self; they take no count check, and arguments a call does not pass
// read view 0 and store nothing.
CInstance* Caller(QZObjectBase* self) {
  return self && self->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

#define QZ_VIEW_BUILTINS(lower, Upper)                                                                   \
  QZ_BUILTIN(F_view_get_##lower) { GV_View##Upper(Caller(self), Arg_OptInt32(argc, args, 0), &result); } \
  QZ_BUILTIN(F_view_set_##lower) {                                                                       \
    if (argc < 2) return;                                                                                \
    const int32_t view = Arg_GetInt32(args, 0);                                                          \
    RValue value = RValue_MakeReal(Arg_GetReal(args, 1));                                                \
    SV_View##Upper(Caller(self), view, &value);                                                          \
  }

QZ_VIEW_BUILTINS(camera, Camera)
QZ_VIEW_BUILTINS(visible, Visible)
QZ_VIEW_BUILTINS(xport, XPort)
QZ_VIEW_BUILTINS(yport, YPort)
QZ_VIEW_BUILTINS(wport, WPort)
QZ_VIEW_BUILTINS(hport, HPort)
QZ_VIEW_BUILTINS(surface_id, SurfaceId)

const CBuiltinDef kCamera[] = {
    {"camera_create", F_camera_create, 0},
    {"camera_create_view", F_camera_create_view, 4},
    {"camera_destroy", F_camera_destroy, 1},
    {"camera_apply", F_camera_apply, 1},
    {"camera_get_active", F_camera_get_active, 0},
    {"camera_get_default", F_camera_get_default, 0},
    {"camera_set_default", F_camera_set_default, 1},
    {"camera_set_view_mat", F_camera_set_view_mat, 2},
    {"camera_set_proj_mat", F_camera_set_proj_mat, 2},
    {"camera_set_update_script", F_camera_set_update_script, 2},
    {"camera_set_begin_script", F_camera_set_begin_script, 2},
    {"camera_set_end_script", F_camera_set_end_script, 2},
    {"camera_set_view_pos", F_camera_set_view_pos, 3},
    {"camera_set_view_size", F_camera_set_view_size, 3},
    {"camera_set_view_speed", F_camera_set_view_speed, 3},
    {"camera_set_view_border", F_camera_set_view_border, 3},
    {"camera_set_view_angle", F_camera_set_view_angle, 2},
    {"camera_set_view_target", F_camera_set_view_target, 2},
    {"camera_get_view_mat", F_camera_get_view_mat, 1},
    {"camera_get_proj_mat", F_camera_get_proj_mat, 1},
    {"camera_get_update_script", F_camera_get_update_script, 1},
    {"camera_get_begin_script", F_camera_get_begin_script, 1},
    {"camera_get_end_script", F_camera_get_end_script, 1},
    {"camera_get_view_x", F_camera_get_view_x, 1},
    {"camera_get_view_y", F_camera_get_view_y, 1},
    {"camera_get_view_width", F_camera_get_view_width, 1},
    {"camera_get_view_height", F_camera_get_view_height, 1},
    {"camera_get_view_speed_x", F_camera_get_view_speed_x, 1},
    {"camera_get_view_speed_y", F_camera_get_view_speed_y, 1},
    {"camera_get_view_border_x", F_camera_get_view_border_x, 1},
    {"camera_get_view_border_y", F_camera_get_view_border_y, 1},
    {"camera_get_view_angle", F_camera_get_view_angle, 1},
    {"camera_get_view_target", F_camera_get_view_target, 1},
    {"view_get_camera", F_view_get_camera, 1},
    {"view_get_visible", F_view_get_visible, 1},
    {"view_get_xport", F_view_get_xport, 1},
    {"view_get_yport", F_view_get_yport, 1},
    {"view_get_wport", F_view_get_wport, 1},
    {"view_get_hport", F_view_get_hport, 1},
    {"view_get_surface_id", F_view_get_surface_id, 1},
    {"view_set_camera", F_view_set_camera, 2},
    {"view_set_visible", F_view_set_visible, 2},
    {"view_set_xport", F_view_set_xport, 2},
    {"view_set_yport", F_view_set_yport, 2},
    {"view_set_wport", F_view_set_wport, 2},
    {"view_set_hport", F_view_set_hport, 2},
    {"view_set_surface_id", F_view_set_surface_id, 2},
};
}  // namespace

void InitCameraFunctions() { Function_AddTable(kCamera); }
