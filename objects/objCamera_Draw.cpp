// objCamera's drawing: the two vision masks kept at the application
// surface's size (Draw), the post-process pass that puts the room's
// picture on the window through shader 0 with the effect flags, the near
// sight mask and the camera's sub-pixel remainder (Post-Draw), and the
// game's own cursor over the GUI (Draw GUI End).
#include <cmath>

#include "objects/objCamera.h"
#include "scripts/Game_Names.h"

QZ_EVENT(vrs_Object_objCamera_Draw_0);
QZ_EVENT(vrs_Object_objCamera_Draw_75);
QZ_EVENT(vrs_Object_objCamera_Draw_77);
QZ_FUNCTION(fn_camera_apply, "camera_apply");
QZ_FUNCTION(fn_surface_get_width, "surface_get_width");
QZ_FUNCTION(fn_surface_get_height, "surface_get_height");
QZ_FUNCTION(fn_surface_get_texture, "surface_get_texture");
QZ_FUNCTION(fn_draw_line_width, "draw_line_width");
QZ_FUNCTION(fn_draw_surface_part_ext, "draw_surface_part_ext");
QZ_FUNCTION(fn_shader_set_uniform_i, "shader_set_uniform_i");
QZ_FUNCTION(fn_texture_set_stage, "texture_set_stage");

namespace {

constexpr double kWhite = 16777215, kBlack = 0;
constexpr double kNormal = 0, kSubtract = 3;
constexpr double kBandReach = 300, kBandWidth = 45;
constexpr double kNearHole = 65, kMouseDisc = 40;

// The mask in this variable, made when missing. One whose size is no
// longer the application surface's (a resized window or surface) is made
// again, so that mask and picture stay one over the other.
bool MaskReady(CGameFrame& g, const VariableNameRecord& mask) {
  const CLocal app = g.Get(var_application_surface);
  const double w = g.Real(fn_surface_get_width, app), h = g.Real(fn_surface_get_height, app);
  if (g.Test(fn_surface_exists, g.Get(mask)) &&
      (g.Real(fn_surface_get_width, g.Get(mask)) != w || g.Real(fn_surface_get_height, g.Get(mask)) != h))
    g.Call(fn_surface_free, g.Get(mask));
  if (!g.Test(fn_surface_exists, g.Get(mask))) g.Set(mask, g.Call(fn_surface_create, w, h));
  return g.Test(fn_surface_exists, g.Get(mask));
}

// Tunnel vision: white but for a black, clear band through the player
// along its aim, 300 either side.
void DrawTunnelMask(CGameFrame& g, const CLocal& camera) {
  g.Call(fn_surface_set_target, g.Get(var_tunnelVisionMaskSurface));
  g.Call(fn_camera_apply, camera);
  g.Call(fn_draw_clear_alpha, kWhite, 1);
  g.Call(fn_gpu_set_blendmode, kSubtract);
  const double px = Game_ToReal(g.ObjectGet(objPlayer, var_x)), py = Game_ToReal(g.ObjectGet(objPlayer, var_y));
  const CLocal dir = g.Call(fn_point_direction, px, py, g.Get(var_mouse_x), g.Get(var_mouse_y));
  const double x1 = px + g.Real(fn_lengthdir_x, -kBandReach, dir), y1 = py + g.Real(fn_lengthdir_y, -kBandReach, dir);
  const double x2 = px + g.Real(fn_lengthdir_x, kBandReach, dir), y2 = py + g.Real(fn_lengthdir_y, kBandReach, dir);
  g.Call(fn_draw_line_width, x1, y1, x2, y2, kBandWidth);
  g.Call(fn_gpu_set_blendmode, kNormal);
  g.Call(fn_surface_reset_target);
}

// Near sight: white with a clear hole at the player; mouse sight: a white
// disc at the pointer, drawn last.
void DrawNearMask(CGameFrame& g, const CLocal& camera) {
  g.Call(fn_surface_set_target, g.Get(var_nearSightMaskSurface));
  g.Call(fn_draw_clear_alpha, kBlack, 0);
  g.Call(fn_camera_apply, camera);
  if (Game_True(g.Get(var_nearSight))) {
    g.Call(fn_draw_clear_alpha, kWhite, 1);
    g.Call(fn_gpu_set_blendmode, kSubtract);
    g.Call(fn_draw_circle_color, g.ObjectGet(objPlayer, var_x), g.ObjectGet(objPlayer, var_y), kNearHole, kWhite,
           kWhite, false);
    g.Call(fn_gpu_set_blendmode, kNormal);
  }
  if (Game_True(g.Get(var_mouseSight)))
    g.Call(fn_draw_circle_color, g.Get(var_mouse_x), g.Get(var_mouse_y), kMouseDisc, kWhite, kWhite, false);
  g.Call(fn_surface_reset_target);
}

}  // namespace

void vrs_Object_objCamera_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const CLocal camera = Camera_ViewCamera(g);
  g.Line(5);
  if (Game_True(g.Get(var_tunnelVision)) && MaskReady(g, var_tunnelVisionMaskSurface) &&
      g.Test(fn_instance_exists, objPlayer))
    DrawTunnelMask(g, camera);
  g.Line(24);
  if ((Game_True(g.Get(var_nearSight)) || Game_True(g.Get(var_mouseSight))) && MaskReady(g, var_nearSightMaskSurface) &&
      g.Test(fn_instance_exists, objPlayer))
    DrawNearMask(g, camera);
}

// Draw GUI End: the cursor the player chose, under the pointer in view 0.
void vrs_Object_objCamera_Draw_75(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Draw_75", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const CLocal camera = Camera_ViewCamera(g);
  const double vx = g.Real(fn_camera_get_view_x, camera), vy = g.Real(fn_camera_get_view_y, camera);
  g.Line(6);
  if (!g.Test(fn_instance_exists, objPlayer) || !Game_True(g.ObjectGet(objPlayer, var_controlsActive))) return;
  const double sprite = std::trunc(Game_ToReal(g.ObjectGet(objPlayer, var_cursorSprite)));
  g.Call(fn_draw_sprite, sprite, 0, Game_ToReal(g.Get(var_mouse_x)) - vx, Game_ToReal(g.Get(var_mouse_y)) - vy);
}

// Post-Draw: the application surface onto the window through the
// post-process shader, shifted by the camera's fraction and scaled by the
// width ratio on both axes; the tunnel mask subtracted over it alike.
void vrs_Object_objCamera_Draw_77(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCamera_Draw_77", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const CLocal app = g.Get(var_application_surface);
  const double scale = g.Real(fn_window_get_width) / g.Real(fn_surface_get_width, app);
  g.Line(5);
  const CLocal fracX = g.Get(var_camFracX), fracY = g.Get(var_camFracY);
  const CLocal w = g.Call(fn_surface_get_width, app), h = g.Call(fn_surface_get_height, app);
  const CLocal texture = g.Call(fn_surface_get_texture, app);
  const CLocal texelW = g.Call(fn_texture_get_texel_width, texture),
               texelH = g.Call(fn_texture_get_texel_height, texture);
  g.Line(11);
  g.Call(fn_shader_set, shPostProcess);
  g.Call(fn_shader_set_uniform_f, g.Get(var_u_texelSize), texelW, texelH);
  g.Line(14);
  if ((Game_True(g.Get(var_nearSight)) || Game_True(g.Get(var_mouseSight))) &&
      g.Test(fn_surface_exists, g.Get(var_nearSightMaskSurface)))
    g.Call(fn_texture_set_stage, g.Get(var_u_nearSightMaskSampler),
           g.Call(fn_surface_get_texture, g.Get(var_nearSightMaskSurface)));
  g.Line(18);
  g.Call(fn_shader_set_uniform_i, g.Get(var_u_blackAndWhite), g.Get(var_blackAndWhite));
  g.Call(fn_shader_set_uniform_i, g.Get(var_u_nearSight), g.Get(var_nearSight));
  g.Call(fn_shader_set_uniform_i, g.Get(var_u_tunnelVision), g.Get(var_tunnelVision));
  g.Call(fn_shader_set_uniform_i, g.Get(var_u_mouseSight), g.Get(var_mouseSight));
  g.Line(23);
  g.Call(fn_draw_surface_part_ext, app, fracX, fracY, w, h, 0, 0, scale, scale, kWhite, 1);
  g.Line(25);
  if (Game_True(g.Get(var_tunnelVision)) && g.Test(fn_surface_exists, g.Get(var_tunnelVisionMaskSurface))) {
    g.Call(fn_gpu_set_blendmode, kSubtract);
    g.Call(fn_draw_surface_part_ext, g.Get(var_tunnelVisionMaskSurface), fracX, fracY, w, h, 0, 0, scale, scale, kWhite,
           1);
    g.Call(fn_gpu_set_blendmode, kNormal);
  }
  g.Line(30);
  g.Call(fn_shader_reset);
}
