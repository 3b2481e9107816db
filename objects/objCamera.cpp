// objCamera: the game's one camera, persistent from start-up. In the level
// room it eases view 0 towards the player with a tenth of a look-ahead to
// the pointer, kept within 10 pixels of the room's edges, on whole pixels
// (the fraction goes to the post-process pass); it turns the run's side
// effects into its effect flags each frame and drifts the blind spot,
// drawn as a black disc over the view. The masks, the post-process pass
// and the cursor are objCamera_Draw.cpp.
#include "objects/objCamera.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_SideEffects.h"

QZ_INHERITED_EVENT(vrs_Object_objCamera_PreCreate_0)
QZ_EVENT(vrs_Object_objCamera_Create_0);
QZ_EVENT(vrs_Object_objCamera_Step_0);
QZ_EVENT(vrs_Object_objCamera_Step_2);
QZ_EVENT(vrs_Object_objCamera_Other_4);
QZ_EVENT(vrs_Object_objCamera_Draw_73);
QZ_EVENT(vrs_Object_objCamera_CleanUp_0);
QZ_FUNCTION(fn_shader_get_sampler_index, "shader_get_sampler_index");
QZ_FUNCTION(fn_camera_get_view_width, "camera_get_view_width");
QZ_FUNCTION(fn_camera_get_view_height, "camera_get_view_height");
QZ_FUNCTION(fn_camera_set_view_pos, "camera_set_view_pos");
QZ_FUNCTION(fn_frac, "frac");
QZ_FUNCTION(fn_application_surface_draw_enable, "application_surface_draw_enable");
QZ_VARIABLE(var_active, "active");
QZ_VARIABLE(var_camX, "camX");
QZ_VARIABLE(var_camY, "camY");
QZ_VARIABLE(var_blindspot, "blindspot");
QZ_VARIABLE(var_blindSpotX, "blindSpotX");
QZ_VARIABLE(var_blindSpotY, "blindSpotY");
QZ_VARIABLE(var_blindSpotSpeedX, "blindSpotSpeedX");
QZ_VARIABLE(var_blindSpotSpeedY, "blindSpotSpeedY");

namespace {

constexpr double kEase = 0.1;       // of the way to the target, and of the way to the pointer
constexpr double kEdgeSlack = 10;   // the view may stand this far beyond the room's edges
constexpr double kSpotRight = 240;  // the blind spot's bounds, in view pixels
constexpr double kSpotBottom = 135;
constexpr double kSpotRadius = 20;

// The blind spot's drift on one axis: a bounce at either bound (a value
// within the math epsilon of it stays).
void Drift(CGameFrame& g, const VariableNameRecord& position, const VariableNameRecord& speed, double bound) {
  if (Game_Less(g.Get(position), Game_Real(0))) {
    g.Set(position, 0);
    g.Set(speed, -Game_ToReal(g.Get(speed)));
  }
  if (Game_Greater(g.Get(position), Game_Real(bound))) {
    g.Set(position, bound);
    g.Set(speed, -Game_ToReal(g.Get(speed)));
  }
}

}  // namespace

void vrs_Object_objCamera_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_active, false);
  g.Line(5);
  for (const VariableNameRecord* v : {&var_camX, &var_camY, &var_camFracX, &var_camFracY}) g.Set(*v, 0);
  g.Line(10);
  for (const VariableNameRecord* v :
       {&var_u_texelSize, &var_u_blackAndWhite, &var_u_nearSight, &var_u_mouseSight, &var_u_tunnelVision})
    g.Set(*v, g.Call(fn_shader_get_uniform, shPostProcess, v->name));
  g.Line(15);
  g.Set(var_u_nearSightMaskSampler, g.Call(fn_shader_get_sampler_index, shPostProcess, "u_nearSightMaskSampler"));
  g.Line(17);
  for (const VariableNameRecord* v :
       {&var_blackAndWhite, &var_nearSight, &var_mouseSight, &var_tunnelVision, &var_blindspot})
    g.Set(*v, false);
  g.Line(23);
  g.Set(var_tunnelVisionMaskSurface, -1);
  g.Set(var_nearSightMaskSurface, -1);
  g.Line(26);
  for (const VariableNameRecord* v : {&var_blindSpotX, &var_blindSpotY, &var_blindSpotSpeedX, &var_blindSpotSpeedY})
    g.Set(*v, 0);
}

void vrs_Object_objCamera_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_active, false);
  if (!Game_Equal(Game_Global(var_room), Game_Real(rmLevel))) return;
  g.Set(var_active, true);
  g.Line(7);
  const CLocal player = g.Call(fn_instance_find, objPlayer, 0);
  if (!g.Test(fn_instance_exists, player)) return;
  g.Line(10);
  const CLocal camera = Camera_ViewCamera(g);
  const double w = g.Real(fn_camera_get_view_width, camera), h = g.Real(fn_camera_get_view_height, camera);
  g.Line(13);
  double tx = g.Real(fn_lerp, Game_GetOf(player, var_x), g.Get(var_mouse_x), kEase) - w / 2;
  double ty = g.Real(fn_lerp, Game_GetOf(player, var_y), g.Get(var_mouse_y), kEase) - h / 2;
  g.Line(16);
  tx = g.Real(fn_clamp, tx, -kEdgeSlack, Game_ToReal(g.Get(var_room_width)) - w + kEdgeSlack);
  ty = g.Real(fn_clamp, ty, -kEdgeSlack, Game_ToReal(g.Get(var_room_height)) - h + kEdgeSlack);
  g.Line(19);
  const double camX = Game_ToReal(g.Get(var_camX)), camY = Game_ToReal(g.Get(var_camY));
  g.Set(var_camX, camX + (tx - camX) * kEase);
  g.Set(var_camY, camY + (ty - camY) * kEase);
  g.Line(22);
  g.Set(var_camFracX, g.Call(fn_frac, g.Get(var_camX)));
  g.Set(var_camFracY, g.Call(fn_frac, g.Get(var_camY)));
  g.Line(25);
  g.Call(fn_camera_set_view_pos, camera, g.Call(fn_floor, g.Get(var_camX)), g.Call(fn_floor, g.Get(var_camY)));
  g.Line(27);
  if (!Game_True(g.Get(var_blindspot))) return;
  g.Set(var_blindSpotX, Game_ToReal(g.Get(var_blindSpotX)) + Game_ToReal(g.Get(var_blindSpotSpeedX)));
  g.Set(var_blindSpotY, Game_ToReal(g.Get(var_blindSpotY)) + Game_ToReal(g.Get(var_blindSpotSpeedY)));
  Drift(g, var_blindSpotX, var_blindSpotSpeedX, kSpotRight);
  Drift(g, var_blindSpotY, var_blindSpotSpeedY, kSpotBottom);
}

// End Step: the runner shows the application surface itself outside the
// level room; the flags are rebuilt from the run's side effects each frame.
void vrs_Object_objCamera_Step_2(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Step_2", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_application_surface_draw_enable, !Game_True(g.Get(var_active)));
  g.Line(5);
  for (const VariableNameRecord* v :
       {&var_blackAndWhite, &var_nearSight, &var_tunnelVision, &var_blindspot, &var_mouseSight})
    g.Set(*v, false);
  g.Line(11);
  if (!g.Test(fn_instance_exists, objRun) || !Game_Equal(Game_Global(var_room), Game_Real(rmLevel))) return;
  const double n = g.Real(fn_array_length, g.ObjectGet(objRun, var_sideEffects));
  struct CFlag {
    const VariableNameRecord& effect;
    const VariableNameRecord& flag;
  };
  // Invisibility is the player's own.
  const CFlag flags[] = {{var_SE_BlackAndWhite, var_blackAndWhite},
                         {var_SE_NearSight, var_nearSight},
                         {var_SE_TunnelVision, var_tunnelVision},
                         {var_SE_BlindSpot, var_blindspot},
                         {var_SE_MouseSight, var_mouseSight}};
  for (int32_t i = 0; i < n; ++i) {
    g.Line(13);
    for (const CFlag& f : flags)
      if (Game_Equal(Game_Item(g.ObjectGet(objRun, var_sideEffects), i), Game_Global(f.effect))) g.Set(f.flag, true);
  }
}

// Room Start: the blind spot somewhere in the view, drifting diagonally.
void vrs_Object_objCamera_Other_4(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Other_4", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_blindSpotX, g.Call(fn_irandom, kSpotRight));
  g.Set(var_blindSpotY, g.Call(fn_irandom, kSpotBottom));
  g.Line(6);
  const double speed = 1, direction = g.Real(fn_irandom, 3) * 90 + 45;
  g.Line(8);
  g.Set(var_blindSpotSpeedX, g.Call(fn_lengthdir_x, speed, direction));
  g.Set(var_blindSpotSpeedY, g.Call(fn_lengthdir_y, speed, direction));
}

// Draw End: the blind spot over the view's own drawing, where the view is.
void vrs_Object_objCamera_Draw_73(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Draw_73", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const CLocal camera = Camera_ViewCamera(g);
  const double vx = g.Real(fn_camera_get_view_x, camera), vy = g.Real(fn_camera_get_view_y, camera);
  g.Line(6);
  if (!Game_True(g.Get(var_blindspot))) return;
  g.Call(fn_draw_circle_color, g.Call(fn_round, vx + Game_ToReal(g.Get(var_blindSpotX))),
         g.Call(fn_round, vy + Game_ToReal(g.Get(var_blindSpotY))), kSpotRadius, 0, 0, false);
}

// The masks go with the camera (the Draw event never frees them).
void vrs_Object_objCamera_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_CleanUp_0", self, other);
  for (const VariableNameRecord* v : {&var_tunnelVisionMaskSurface, &var_nearSightMaskSurface})
    if (g.Test(fn_surface_exists, g.Get(*v))) g.Call(fn_surface_free, g.Get(*v));
}
