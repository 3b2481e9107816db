// objRecipeHud: the one display of the recipe and the run's score for the
// whole game. The paper opens and closes with Tab once the level has
// started; the shown score lags the real one, counting up by 10 a step
// with a tick after a 90-step pause that each new high score restarts.
#include <cmath>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objRecipeHud_PreCreate_0)
QZ_EVENT(vrs_Object_objRecipeHud_Create_0);
QZ_EVENT(vrs_Object_objRecipeHud_Step_0);
QZ_INHERITED_EVENT(vrs_Object_objRecipeHud_Draw_0)
QZ_VARIABLE(var_scorePrevious, "scorePrevious");
QZ_VARIABLE(var_scoreDelay, "scoreDelay");

namespace {
constexpr double kPause = 90;
constexpr double kTab = 9;
}  // namespace

void vrs_Object_objRecipeHud_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRecipeHud_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_opened, false);
  g.Set(var_paperX, 0);
  g.Set(var_paperY, 0);
  g.Line(7);
  g.Set(var_scorePrevious, g.Get(var_score));
  g.Set(var_visibleScore, g.Get(var_score));
  g.Set(var_scoreDelay, 0);
}

void vrs_Object_objRecipeHud_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRecipeHud_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(g.ObjectGet(objLevel, var_started)) && g.Test(fn_keyboard_check_pressed, kTab))
    g.Set(var_opened, Game_True(g.Get(var_opened)) ? 0 : 1);
  g.Line(7);
  const CLocal score = g.Get(var_score);
  if (Game_Greater(g.Get(var_visibleScore), score)) g.Set(var_visibleScore, score);
  g.Line(10);
  if (Game_Greater(score, g.Get(var_scorePrevious))) {
    g.Set(var_scorePrevious, score);
    g.Set(var_scoreDelay, kPause);
  }
  g.Line(15);
  const double delay = Game_ToReal(g.Get(var_scoreDelay));
  if (Game_Greater(g.Get(var_scoreDelay), Game_Real(0))) {
    g.Set(var_scoreDelay, delay - 1);
    return;
  }
  g.Line(19);
  if (!Game_Less(g.Get(var_visibleScore), score)) return;
  const double shown = Game_ToReal(g.Get(var_visibleScore)) + 10;
  g.Set(var_visibleScore, shown);
  g.Line(21);
  // Ticks on every third increment: 10, 40, 70, ... above a multiple of 30.
  if (Game_Equal(Game_Real(std::fmod(shown / 10, 3) - 1), Game_Real(0)))
    g.Call(fn_SoundPlay, sndScoreTick, 0.1, 1, Game_Undefined(), Game_Undefined());
}
