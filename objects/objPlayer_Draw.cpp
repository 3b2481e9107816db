// objPlayer's look and sound of its own: a footstep at the end of every
// walk cycle, pitched up and down in turn; the body at whole pixels raised
// by the height, the arm behind it while it points upwards and in front
// otherwise, all flashing in pairs of frames while invincible.
#include <cmath>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_EVENT(vrs_Object_objPlayer_Other_7);
QZ_EVENT(vrs_Object_objPlayer_Draw_0);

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
