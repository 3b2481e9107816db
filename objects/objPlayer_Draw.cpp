// objPlayer's look and sound of its own: a footstep at the end of every
// walk cycle, pitched up and down in turn; the body at whole pixels raised
// by the height, the arm behind it while it points upwards and in front
// otherwise, all flashing in pairs of frames while invincible.
#include <cmath>

#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objPlayer_Other_7);
QZ_EVENT(vrs_Object_objPlayer_Draw_0);
QZ_FUNCTION(fn_floor, "floor");
QZ_FUNCTION(fn_abs, "abs");
QZ_FUNCTION(fn_angle_difference, "angle_difference");
QZ_FUNCTION(fn_random_range, "random_range");
QZ_FUNCTION(fn_draw_sprite_ext, "draw_sprite_ext");
QZ_FUNCTION(fn_shader_set, "shader_set");
QZ_FUNCTION(fn_shader_reset, "shader_reset");
QZ_FUNCTION(fn_SoundPlay, "vrs_Script_SoundPlay");
QZ_FUNCTION(fn_ArrayContains, "vrs_Script_ArrayContains");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_y, "y");
QZ_BUILTIN_VARIABLE(var_sprite_index, "sprite_index");
QZ_BUILTIN_VARIABLE(var_image_index, "image_index");
QZ_BUILTIN_VARIABLE(var_image_xscale, "image_xscale");
QZ_BUILTIN_VARIABLE(var_image_yscale, "image_yscale");
QZ_BUILTIN_VARIABLE(var_image_angle, "image_angle");
QZ_BUILTIN_VARIABLE(var_image_blend, "image_blend");
QZ_BUILTIN_VARIABLE(var_image_alpha, "image_alpha");
QZ_VARIABLE(var_z, "z");
QZ_VARIABLE(var_walkSprites, "walkSprites");
QZ_VARIABLE(var_footstepPhase, "footstepPhase");
QZ_VARIABLE(var_controlsActive, "controlsActive");
QZ_VARIABLE(var_invincibilityTimer, "invincibilityTimer");
QZ_VARIABLE(var_armSprite, "armSprite");
QZ_VARIABLE(var_armX, "armX");
QZ_VARIABLE(var_armY, "armY");
QZ_VARIABLE(var_armDir, "armDir");

namespace {

constexpr double kFootstepShift = 0.15;
constexpr double kUp = 90;
constexpr double kWhite = 16777215;
constexpr double kFlashPeriod = 4;
constexpr double kFlashFrames = 2;

void DrawArm(CGameFrame& g) {
  g.Call(fn_draw_sprite_ext, g.Get(var_armSprite), 0, g.Get(var_armX), g.Get(var_armY), 1, 1, g.Get(var_armDir),
         kWhite, g.Get(var_image_alpha));
}

}  // namespace

void vrs_Object_objPlayer_Other_7(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Other_7", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!g.Test(fn_ArrayContains, g.Get(var_walkSprites), g.Get(var_sprite_index))) return;
  g.Line(5);
  const double phase = Game_ToReal(g.Get(var_footstepPhase));
  g.Call(fn_SoundPlay, sndFootstep, 0.5, g.Real(fn_random_range, 0.9, 1.1) + phase * kFootstepShift);
  g.Set(var_footstepPhase, phase * -1);
}

void vrs_Object_objPlayer_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Draw_0", self, other);
  g.Line(1);
  const bool armBehind = Game_Less(g.Call(fn_abs, g.Call(fn_angle_difference, g.Get(var_armDir), kUp)), Game_Real(90));
  const CLocal timer = g.Get(var_invincibilityTimer);
  const bool flash = Game_Greater(timer, Game_Real(0)) &&
                     Game_Less(Game_Real(std::fmod(Game_ToReal(timer), kFlashPeriod)), Game_Real(kFlashFrames));
  const bool armShown = Game_True(g.Get(var_controlsActive));
  g.Line(4);
  if (flash) g.Call(fn_shader_set, shFlash);
  if (armShown && armBehind) DrawArm(g);
  g.Line(7);
  g.Call(fn_draw_sprite_ext, g.Get(var_sprite_index), g.Get(var_image_index), g.Call(fn_floor, g.Get(var_x)),
         g.Call(fn_floor, Game_ToReal(g.Get(var_y)) + Game_ToReal(g.Get(var_z))), g.Get(var_image_xscale),
         g.Get(var_image_yscale), g.Get(var_image_angle), g.Get(var_image_blend), g.Get(var_image_alpha));
  g.Line(9);
  if (armShown && !armBehind) DrawArm(g);
  if (flash) g.Call(fn_shader_reset);
}
