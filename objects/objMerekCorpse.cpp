// objMerekCorpse: a level lost to the clock closes to black around the
// corpse: a hole in a display-sized overlay, full for 50 steps, then
// shrinking by 3 % a step with the closing sound kept up, and when it is
// all but gone the game moves on to the game-over room.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_Screens.h"

QZ_INHERITED_EVENT(vrs_Object_objMerekCorpse_PreCreate_0)
QZ_EVENT(vrs_Object_objMerekCorpse_Create_0);
QZ_EVENT(vrs_Object_objMerekCorpse_Step_0);
QZ_EVENT(vrs_Object_objMerekCorpse_Draw_75);
QZ_EVENT(vrs_Object_objMerekCorpse_CleanUp_0);
QZ_FUNCTION(fn_view_get_camera, "view_get_camera");

namespace {

constexpr double kWaitSteps = 50, kStartScale = 20, kShrink = 0.03, kGoneScale = 0.01;

}  // namespace

void vrs_Object_objMerekCorpse_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMerekCorpse_Create_0", self, other);
  g.Line(1);
  g.Set(var_depth, -Game_ToReal(g.Get(var_y)));
  g.Set(var_timer, 0);
  Game_CreateOverlay(g);
  g.Set(var_scale, kStartScale);
}

void vrs_Object_objMerekCorpse_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMerekCorpse_Step_0", self, other);
  g.Line(1);
  g.Set(var_timer, Game_ToReal(g.Get(var_timer)) + 1);
  if (Game_ToReal(g.Get(var_timer)) > kWaitSteps) {
    g.Line(3);
    if (!g.Test(fn_audio_is_playing, sndClosing)) g.Call(fn_SoundPlay, sndClosing, 5, 1, 1, false);
    g.Set(var_scale, g.Call(fn_lerp, g.Get(var_scale), 0, kShrink));
  }
  g.Line(7);
  if (Game_Less(g.Get(var_scale), Game_Real(kGoneScale))) g.Call(fn_room_goto, rmGameOver);
}

// The hole sits at the corpse's place in the view.
void vrs_Object_objMerekCorpse_Draw_75(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMerekCorpse_Draw_75", self, other);
  g.Line(1);
  CLocal camera = g.Call(fn_view_get_camera, 0);  // view_camera[0]
  const double x = Game_ToReal(g.Get(var_x)) - g.Real(fn_camera_get_view_x, camera);
  const double y = Game_ToReal(g.Get(var_y)) - g.Real(fn_camera_get_view_y, camera);
  Game_DrawHoleOverlay(g, x, y, Game_ToReal(g.Get(var_scale)));
}

void vrs_Object_objMerekCorpse_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMerekCorpse_CleanUp_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  Game_FreeOverlay(g);
}
