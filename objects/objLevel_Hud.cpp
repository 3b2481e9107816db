// objLevel's Draw GUI: the level HUD. The timer widget while the level
// runs with the player in control (blinking in the hit-flash shader after
// a penalty), and once every asked ingredient is carried the message and
// the blinking prompt at the bottom centre.
#include <cmath>

#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_TimerWidget.h"

QZ_EVENT(vrs_Object_objLevel_Draw_64);
QZ_FUNCTION(fn_DrawTextOutlineTransformed, "vrs_Script_DrawTextOutlineTransformed");

namespace {

constexpr double kTextColour = 15987199;     // (255, 241, 243)
constexpr double kOutlineColour = 4003602;   // (18, 23, 61)
constexpr double kCentre = 1, kTop = 0;      // fa_center, fa_top

// Every asked type carried in full; a recipe asking nothing is complete.
bool AllCollected(CGameFrame& g) {
  bool all = true;
  for (double i = 0; i < g.Real(fn_array_length, Game_Global(var_allIngredientTypes)); ++i) {
    const CLocal type = Game_Item(Game_Global(var_allIngredientTypes), static_cast<int32_t>(i));
    const double need = Game_ToReal(g.CallMember(g.ObjectGet(objRun, var_recipe), var_GetNumIngredients, type));
    const double have = Game_ToReal(g.CallMember(g.ObjectGet(objRun, var_inventory), var_GetNumIngredients, type));
    if (need > 0 && have < need) all = false;
  }
  return all;
}

}  // namespace

void vrs_Object_objLevel_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLevel_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!Game_Equal(Game_Global(var_room), Game_Real(rmLevel))) return;
  g.Line(5);
  const double w = g.Real(fn_display_get_gui_width), h = g.Real(fn_display_get_gui_height);
  g.Line(8);
  if (Game_True(g.Get(var_started)) &&
      (!g.Test(fn_instance_exists, objPlayer) || Game_True(g.ObjectGet(objPlayer, var_controlsActive)))) {
    g.Line(10);
    g.Call(fn_ShowDebugText, g.Get(var_damageFlashTimer));
    // Two frames on, two off, starting off at 30.
    const double flashTimer = Game_ToReal(g.Get(var_damageFlashTimer));
    const bool flash = flashTimer > 0 && std::fmod(flashTimer, 4) < 2;
    g.Line(12);
    if (flash) g.Call(fn_shader_set, shFlash);
    g.Line(14);
    Game_DrawTimerWidget(g, w, Game_ToReal(g.Get(var_timerSeconds)), Game_ToReal(g.Get(var_maxTimerSeconds)));
    g.Line(27);
    if (flash) g.Call(fn_shader_reset);
  }
  g.Line(31);
  if (!g.Test(fn_instance_exists, objRun) || !AllCollected(g)) return;
  g.Line(40);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_font, fntHud);
  g.Call(fn_draw_set_halign, kCentre);
  g.Call(fn_draw_set_valign, kTop);
  g.Line(44);
  g.Call(fn_DrawTextOutlineTransformed, g.Real(fn_round, w / 2), g.Real(fn_round, h - 20), "All ingredients collected.",
         kTextColour, kOutlineColour, 1, 0.5, 0);
  g.Line(45);
  if (std::fmod(Game_ToReal(Game_Global(var_current_time)), 800) < 400)
    g.Call(fn_DrawTextOutlineTransformed, g.Real(fn_round, w / 2), g.Real(fn_round, h - 10), "Find the stairs!",
           kTextColour, kOutlineColour, 1, 0.5, 0);
}
