// The camera and view builtins: argument errors, missing cameras, the
// defaults of made cameras, matrices set and read by scripts, and the view
// builtins over the room's views.
#include <cmath>

#include "Cameras/CameraFixture.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"

namespace {

using CameraBuiltinTest = CameraTest;

// Each row breaks one rule of a call, either the argument count or the kind or length of a value,
// and expects the exact text. The wording is not uniform: most messages put "() -" after the
// builtin's name, while the script setters put "::".
TEST_F(CameraBuiltinTest, ArgumentErrorsNameTheBuiltin) {
  // A live camera is needed so that the arguments cause the refusal. With an id that names no
  // camera, camera_set_view_mat gives -1 without looking at its array.
  const std::string c = Id(CameraManager_Create());
  const struct {
    std::string call, error;
  } cases[] = {
      {"camera_create(1)", "camera_create() - doesn't take any arguments"},
      {"camera_create_view(0, 0, 10)", "camera_create_view() - must have at least 4 arguments"},
      {"camera_apply()", "camera_apply() - wrong number of arguments"},
      {"camera_destroy(" + c + ", 1)", "camera_destroy() - wrong number of arguments"},
      {"camera_get_active(1)", "camera_get_active() - wrong number of arguments"},
      {"camera_set_view_pos(" + c + ", 1)", "camera_set_view_pos() - wrong number of arguments"},
      {"camera_set_view_angle(" + c + ")", "camera_set_view_angle() - wrong number of arguments"},
      {"camera_get_view_x()", "camera_get_view_x() - wrong number of arguments"},
      {"camera_get_begin_script(" + c + ", 2)", "camera_get_begin_script() - wrong number of arguments"},
      {"camera_set_view_mat(" + c + ", 5)", "camera_set_view_mat() - array invalid (has it been created properly?)"},
      {"camera_set_view_mat(" + c + ", [1, 2])", "camera_set_view_mat() - must be 16 entries in array"},
      {"camera_set_proj_mat(" + c + ", 'm')", "camera_set_proj_mat() - array invalid (has it been created properly?)"},
      {"camera_set_proj_mat(" + c + ", [1])", "camera_set_proj_mat() - array invalid (has it been created properly?)"},
      {"camera_set_update_script(" + c + ", 'go')", "camera_set_update_script :: invalid script reference"},
  };
  for (const auto& t : cases) EXPECT_EQ(Error(t.call), t.error) << t.call;
  // The one camera is the one made above, so the refused camera_destroy left it in place as well.
  EXPECT_EQ(CameraManager_Count(), 1) << "no camera was made by the refused calls";
}

TEST_F(CameraBuiltinTest, AnInvalidScriptIsReportedAndStoredAllTheSame) {
  CViewCamera* camera = CameraManager_Create();
  EXPECT_EQ(Error("camera_set_begin_script(" + Id(camera) + ", 'go')"),
            "camera_set_begin_script :: invalid script reference");
  // The value was stored although the call raised an error, so code that reads beginScript must
  // expect kinds other than a number or a method.
  EXPECT_EQ(RValue_Kind(&camera->beginScript), static_cast<uint32_t>(RVK_STRING));
  const CollectedErrors errors;
  // Real gives NaN for a result that is neither a real nor a bool, so NaN here shows that the
  // string came back.
  EXPECT_TRUE(std::isnan(Real("camera_get_begin_script(" + Id(camera) + ")"))) << "the text comes back";
  // This test does not call LoadScripts, yet the setter answers -1 without an error and 3 reads
  // back below.
  EXPECT_EQ(Real("camera_set_begin_script(" + Id(camera) + ", 3)"), -1);
  EXPECT_EQ(Real("camera_get_begin_script(" + Id(camera) + ")"), 3);
  EXPECT_EQ(Real("camera_get_end_script(" + Id(camera) + ")"), -1) << "the default";
}

TEST_F(CameraBuiltinTest, AnIdWithoutACameraGivesMinusOneAndChangesNothing) {
  // These builtins take one argument, so they can share a call with just the id; the setters below
  // need two values more to get past their argument count check.
  for (const char* getter :
       {"camera_get_view_x", "camera_get_view_y", "camera_get_view_width", "camera_get_view_height",
        "camera_get_view_speed_x", "camera_get_view_speed_y", "camera_get_view_border_x", "camera_get_view_border_y",
        "camera_get_view_angle", "camera_get_view_target", "camera_get_update_script", "camera_get_begin_script",
        "camera_get_end_script", "camera_get_view_mat", "camera_get_proj_mat", "camera_destroy", "camera_apply",
        "camera_set_default"})
    EXPECT_EQ(Real(std::string(getter) + "(42)"), -1) << getter;
  for (const char* setter : {"camera_set_view_pos", "camera_set_view_size", "camera_set_view_speed",
                             "camera_set_view_border"})
    EXPECT_EQ(Real(std::string(setter) + "(42, 1, 2)"), -1) << setter;
  EXPECT_EQ(Real("camera_set_view_mat(42, [1])"), -1) << "no camera: the array is not looked at";
  EXPECT_EQ(Real("camera_get_active()"), -1);
  EXPECT_EQ(Real("camera_get_default()"), -1);
  EXPECT_EQ(CameraManager_Count(), 0);
}

// The three cameras show what each way of making one fills in. Without the optional arguments
// camera_create_view leaves the speeds at -1, which the follow tests show to be no limit, while
// camera_create leaves them at 0, which never moves. Both have target -1.
TEST_F(CameraBuiltinTest, MadeCamerasAndTheirDefaults) {
  const double plain = Real("camera_create()");
  const double view = Real("camera_create_view(10, 20, 200, 100)");
  const double full = Real("camera_create_view(10, 20, 200, 100, 30, 100007, 4, 5, 6, 7)");
  const struct {
    const char* getter;
    double plain, view, full;
  } cases[] = {
      {"camera_get_view_x", 0, 10, 10},          {"camera_get_view_width", 0, 200, 200},
      {"camera_get_view_speed_x", 0, -1, 4},     {"camera_get_view_speed_y", 0, -1, 5},
      {"camera_get_view_border_x", 0, 0, 6},     {"camera_get_view_border_y", 0, 0, 7},
      {"camera_get_view_angle", 0, 0, 30},       {"camera_get_view_target", -1, -1, 100007},
  };
  for (const auto& c : cases) {
    for (auto [id, expected] : {std::pair{plain, c.plain}, std::pair{view, c.view}, std::pair{full, c.full}})
      EXPECT_EQ(Real(std::string(c.getter) + "(" + std::to_string(int(id)) + ")"), expected) << c.getter << " " << id;
  }
  // The view matrix looks at the centre of (10, 20, 200, 100).
  ScopedRValue matrix;
  ASSERT_EQ(Call("camera_get_view_mat", {RValue_MakeReal(view)}, matrix.value()), "");
  ASSERT_EQ(RValue_Kind(matrix.value()), static_cast<uint32_t>(RVK_ARRAY));
  // The centre is 10 + 200 / 2 = 110 across and 20 + 100 / 2 = 70 down. The matrix moves that
  // point to the origin, so entries 12 and 13 hold the negated values.
  EXPECT_FLOAT_EQ(static_cast<float>(Array_GetItem(matrix->arr, 12)->real), -110.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(Array_GetItem(matrix->arr, 13)->real), -70.0f);
  EXPECT_EQ(Real("camera_get_active()"), -1);
  // This camera exists and the answer is still -1, so the result of camera_apply does not tell
  // whether the id was found.
  EXPECT_EQ(Real("camera_apply(" + std::to_string(int(view)) + ")"), -1);
}

TEST_F(CameraBuiltinTest, AFreshProjectionReadsAsTheIdentityWithItsYNegated) {
  CViewCamera* camera = CameraManager_Create();
  ScopedRValue matrix;
  ASSERT_EQ(Call("camera_get_proj_mat", {RValue_MakeReal(camera->id)}, matrix.value()), "");
  ASSERT_EQ(Array_GetLength(matrix->arr), 16);
  for (int i = 0; i < 16; ++i) {
    // The diagonal of a 4 by 4 matrix lies at 0, 5, 10 and 15, the multiples of 5. Entry 5 is the
    // Y scale, the one expected as -1.
    const double expected = i == 5 ? -1 : (i % 5 == 0 ? 1 : 0);
    EXPECT_EQ(Array_GetItem(matrix->arr, i)->real, expected) << i;
    // Negating a zero gives -0.0, which compares equal to 0, so the check above cannot notice it
    // and the sign bit is tested on its own.
    EXPECT_FALSE(std::signbit(Array_GetItem(matrix->arr, i)->real) && expected == 0) << "no negative zero at " << i;
  }
  float stored[16];
  // The negation belongs to what the script reads. The stored matrix still has 1 at entry 5, so
  // reading it repeatedly does not flip it back and forth.
  Camera_GetProjMatrix(camera, stored);
  EXPECT_EQ(stored[5], 1.0f) << "the camera keeps its own projection";
}

// A rotation set by a script clears the axis-aligned flag; moving the view
// afterwards marks it dirty, and the next read rebuilds it orthographically.
TEST_F(CameraBuiltinTest, ScriptMatricesAndTheRebuildAfterAMove) {
  CViewCamera* camera = CameraManager_Create();
  const std::string c = Id(camera);
  ASSERT_EQ(Error("camera_set_view_size(" + c + ", 100, 50)"), "");
  EXPECT_TRUE(camera->dirty);
  float turned[16];
  // A rotation puts a value other than zero at entry 1, where an orthographic projection has 0, so
  // that entry tells the two apart below.
  Matrix_BuildRotationZ(turned, 30);
  RefDynamicArrayOfRValue* array = Array_Create();
  Array_SetLength(array, 16);
  for (int i = 0; i < 16; ++i) *Array_GetItem(array, i) = RValue_MakeReal(turned[i]);
  ScopedRValue value;
  RValue_SetArray(value.value(), array);
  ScopedRValue result;
  // The size set above is still pending, so the setter must rebuild before it stores. In the other
  // order the next rebuild would overwrite the script's projection. The view's centre is 0 + 100 /
  // 2, hence -50 in view[12].
  ASSERT_EQ(Call("camera_set_proj_mat", {RValue_MakeReal(camera->id), *value.value()}, result.value()), "");
  EXPECT_FALSE(camera->dirty) << "the matrices were rebuilt before the one given replaced the projection";
  EXPECT_FALSE(camera->axisAligned);
  EXPECT_EQ(camera->projection[1], turned[1]);
  EXPECT_EQ(camera->view[12], -50.0f) << "the rebuild looked at the view's centre";

  ASSERT_EQ(Error("camera_set_view_pos(" + c + ", 10, 20)"), "");
  EXPECT_TRUE(camera->dirty);
  EXPECT_EQ(camera->view[12], -50.0f) << "nothing is rebuilt until the matrices are used";
  ScopedRValue view;
  // Reading the view matrix triggers the pending rebuild. The centre is now 10 + 50 = 60 across
  // and 20 + 25 = 45 down, and the projection is rebuilt along with the view.
  ASSERT_EQ(Call("camera_get_view_mat", {RValue_MakeReal(camera->id)}, view.value()), "");
  EXPECT_FALSE(camera->dirty);
  EXPECT_EQ(Array_GetItem(view->arr, 12)->real, -60.0);
  EXPECT_EQ(Array_GetItem(view->arr, 13)->real, -45.0);
  EXPECT_EQ(camera->projection[1], 0.0f) << "rebuilt orthographically: the script's projection is gone";
  EXPECT_TRUE(camera->axisAligned);
  // The angle is already 0, so the setter marks the camera dirty even when the value does not
  // change.
  ASSERT_EQ(Error("camera_set_view_angle(" + c + ", 0)"), "");
  EXPECT_TRUE(camera->dirty);
}

TEST_F(CameraBuiltinTest, TheDefaultAndTheActiveCamera) {
  // The default id is a global, so the switch puts the old value back when the test ends.
  ScopedSwitch defaultCameraId(g_DefaultCameraId);
  CViewCamera* a = CameraManager_Create();
  CViewCamera* b = CameraManager_Create();
  defaultCameraId.Set(a->id);
  EXPECT_EQ(Real("camera_get_default()"), a->id);
  EXPECT_EQ(Real("camera_set_default(77)"), -1);
  EXPECT_EQ(g_DefaultCameraId, a->id) << "a missing camera is not made the default";
  Real("camera_set_default(" + Id(b) + ")");
  EXPECT_EQ(g_DefaultCameraId, b->id);
  CameraManager_SetActive(b->id);
  EXPECT_EQ(Real("camera_get_active()"), b->id);
  // Camera b is both the active and the default camera at this point, so one destroy checks both
  // getters.
  Real("camera_destroy(" + Id(b) + ")");
  EXPECT_EQ(Real("camera_get_active()"), -1);
  EXPECT_EQ(Real("camera_get_default()"), -1) << "the default id names no camera now";
}

TEST_F(CameraBuiltinTest, FollowSettingsAndTarget) {
  CViewCamera* camera = CameraManager_Create();
  const std::string c = Id(camera);
  Real("camera_set_view_speed(" + c + ", 2.5, -1)");
  Real("camera_set_view_border(" + c + ", 8, 9)");
  // The target is kept as a whole number, so 100003.2 becomes 100003.
  Real("camera_set_view_target(" + c + ", 100003.2)");
  EXPECT_EQ(camera->speedX, 2.5f);
  EXPECT_EQ(camera->speedY, -1.0f);
  EXPECT_EQ(camera->borderY, 9.0f);
  EXPECT_EQ(camera->target, 100003);
  EXPECT_FALSE(camera->dirty) << "speeds, borders and targets leave the matrices";
}

// The view builtins read and write the room's views through the built-in
// variables; a view outside 0..7 is view 0, and missing arguments neither
// crash nor store.
TEST_F(CameraBuiltinTest, ViewBuiltinsGoThroughTheViewVariables) {
  EXPECT_EQ(Error("view_set_camera(1, 7.6)"), "");
  EXPECT_EQ(room->views[1].camera, 8) << "rounded by the variable's setter";
  EXPECT_EQ(Real("view_get_camera(1)"), 8);
  // Views 9 and -3 both fall back to view 0, so the value written through one is read through the
  // other.
  Real("view_set_xport(9, 33)");
  EXPECT_EQ(room->views[0].portX, 33);
  EXPECT_EQ(Real("view_get_xport(-3)"), 33);
  Real("view_set_visible(2, 1)");
  Real("view_set_surface_id(2, 5)");
  Real("view_set_hport(2, 120.4)");
  EXPECT_EQ(Real("view_get_visible(2)"), 1);
  EXPECT_EQ(Real("view_get_surface_id(2)"), 5);
  EXPECT_EQ(Real("view_get_hport(2)"), 120);
  EXPECT_EQ(Real("view_get_camera()"), room->views[0].camera) << "no index reads view 0";
  // The width is saved first because the call below leaves out its value, and a missing value must
  // not be stored as 0.
  const int32_t width = room->views[3].portWidth;
  Real("view_set_wport(3)");
  EXPECT_EQ(room->views[3].portWidth, width) << "no value stores nothing";
}

// Arguments are read in order: with two of the wrong kind, the error names
// the first.
TEST_F(CameraBuiltinTest, BuiltinsNameTheFirstOfTwoWrongArguments) {
  // View 0 is watched because an index outside the range lands there, so a store that went ahead
  // despite the error would most likely show in it.
  const int32_t portX = room->views[0].portX;
  const struct {
    std::string call, error;
  } cases[] = {
      {"view_set_xport('a', 'b')", "view_set_xport argument 1 incorrect type (string) expecting a Number (QZGI32)"},
      {"view_set_camera('a', 'b')", "view_set_camera argument 1 incorrect type (string) expecting a Number (QZGI32)"},
  };
  for (const auto& t : cases) EXPECT_EQ(Error(t.call), t.error) << t.call;
  EXPECT_EQ(room->views[0].portX, portX) << "nothing was stored";
}

}  // namespace
