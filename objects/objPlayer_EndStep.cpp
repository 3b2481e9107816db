// objPlayer's end step: out of any solid a pixel at a time, the beam told
// where it runs, the fade under the run's invisibility (the carried
// ingredients share it), the invincibility counted down, and the death once
// the level's time is out.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_SideEffects.h"

QZ_EVENT(vrs_Object_objPlayer_Step_2);

namespace {

constexpr int kMostPushOuts = 10;
constexpr double kMovingSpeed = 0.1;
constexpr double kFadeOutShare = 0.5;
constexpr double kFadeInShare = 0.1;
constexpr double kAnimationDrop = 5;


// One pixel at a time away from the overlapped solid's origin.
void PushOutOfSolids(CGameFrame& g) {
  for (int i = 0; i < kMostPushOuts; ++i) {
    const CLocal solid = g.Call(fn_instance_place, g.Get(var_x), g.Get(var_y), objSolidEntity);
    if (!g.Test(fn_instance_exists, solid)) return;
    const CLocal direction =
        g.Call(fn_point_direction, Game_GetOf(solid, var_x), Game_GetOf(solid, var_y), g.Get(var_x), g.Get(var_y));
    g.Set(var_x, g.GetReal(var_x) + g.Real(fn_lengthdir_x, 1, direction));
    g.Set(var_y, g.GetReal(var_y) + g.Real(fn_lengthdir_y, 1, direction));
  }
}

void HandOverToBeam(CGameFrame& g) {
  const CLocal beam = g.Get(var_beam), held = g.Get(var_beamedEntity);
  Game_SetOf(beam, var_startX, g.Get(var_armX));
  Game_SetOf(beam, var_startY, g.Get(var_armY));
  if (g.Test(fn_instance_exists, held)) {
    Game_SetOf(beam, var_beaming, true);
    Game_SetOf(beam, var_endX, Game_GetOf(held, var_x));
    Game_SetOf(beam, var_endY, Game_GetOf(held, var_y));
  } else {
    Game_SetOf(beam, var_beaming, false);
  }
}

bool Invisible(CGameFrame& g) {
  if (!g.Test(fn_instance_exists, objRun)) return false;
  const CLocal run = g.Call(fn_instance_find, objRun, 0);
  if (!Game_True(g.CallMember(run, var_HasSideEffect, Game_Global(var_SE_Invisibility)))) return false;
  return Game_Greater(g.Call(fn_abs, g.Get(var_xSpeed)), Game_Real(kMovingSpeed)) ||
         Game_Greater(g.Call(fn_abs, g.Get(var_ySpeed)), Game_Real(kMovingSpeed));
}

// Fades out fast while invisible and moving, back in slowly otherwise; the
// collected ingredients take the player's opacity, the rest are opaque.
void Fade(CGameFrame& g) {
  const double alpha = g.GetReal(var_image_alpha);
  if (Invisible(g))
    g.Set(var_image_alpha, alpha + (0 - alpha) * kFadeOutShare);
  else
    g.Set(var_image_alpha, alpha + (1 - alpha) * kFadeInShare);
  const CLocal own = g.Get(var_image_alpha);
  for (CWith with(g, objIngredientParent); with.Pass();)
    g.Set(var_image_alpha, Game_True(g.Get(var_collected)) ? own : Game_Real(1));
}

// The corpse in the player's place between two one-shot animations, all
// sound stopped for the death sound. The beam is switched off: nothing
// writes to it once the player is gone, and a beam left on would restart
// its loop after the stop and go on drawing to the last held point.
void Die(CGameFrame& g) {
  g.Call(fn_instance_destroy);
  const CLocal x = g.Get(var_x), y = g.Get(var_y);
  const double depth = g.GetReal(var_depth);
  g.Call(fn_instance_create_depth, x, y, depth, objMerekCorpse);
  const double below = Game_ToReal(y) + kAnimationDrop;
  g.Call(fn_FxStaticAnimation, x, below, depth + 1, sprFxBack);
  g.Call(fn_FxStaticAnimation, x, below, depth - 1, sprFxFront);
  Game_SetOf(g.Get(var_beam), var_beaming, false);
  g.Call(fn_audio_stop_all);
  const CLocal undefined = Game_Undefined();
  g.Call(fn_SoundPlay, sndDeath, 3, undefined, undefined, undefined);
}

}  // namespace

void vrs_Object_objPlayer_Step_2(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Step_2", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  PushOutOfSolids(g);
  g.Line(12);
  HandOverToBeam(g);
  g.Line(22);
  Fade(g);
  g.Line(34);
  g.Set(var_invincibilityTimer, g.GetReal(var_invincibilityTimer) - 1);
  g.Set(var_invincibilityTimer, g.Call(fn_max, 0, g.Get(var_invincibilityTimer)));
  g.Line(36);
  g.Call(fn_ShowDebugText, g.Get(var_invincibilityTimer));
  g.Line(38);
  if (Game_LessEqual(g.Get(var_invincibilityTimer), Game_Real(0)) &&
      Game_LessEqual(g.ObjectGet(objLevel, var_timerSeconds), Game_Real(0)))
    Die(g);
}
