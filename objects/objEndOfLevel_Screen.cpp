// objEndOfLevel's Draw GUI: the level-end screen. The title with the level
// just cleared, the side effects the missing units caused (ending at 80 %
// of the height, so each new line pushes the earlier ones up), the footer
// once the tally is over, and the timer widget showing the time the next
// level starts with.
#include <string>

#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_TimerWidget.h"

QZ_EVENT(vrs_Object_objEndOfLevel_Draw_64);

namespace {

constexpr double kPaper = 15987199;        // (255, 241, 243)
constexpr double kPaperOutline = 6827068;  // (60, 44, 104)
constexpr double kRed = 5925375;           // (255, 105, 90)
constexpr double kRedOutline = 3940159;    // (63, 31, 60)
constexpr double kTop = 0, kCentre = 1, kBottom = 2;  // fa_top, fa_center, fa_bottom

}  // namespace

void vrs_Object_objEndOfLevel_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndOfLevel_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  double w = g.Real(fn_display_get_gui_width), h = g.Real(fn_display_get_gui_height);
  g.Line(5);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_font, fntSmall);
  g.Call(fn_draw_set_valign, kTop);
  g.Call(fn_draw_set_halign, kCentre);
  g.Line(10);
  const std::string title =
      "LEVEL " + Game_Text(g.Call(fn_string, g.ObjectGet(objRun, var_level))) + " CLEARED! \nTime to brew the cure!";
  g.Call(fn_DrawTextOutline, g.Real(fn_round, w / 2), g.Real(fn_round, h / 10), title.c_str(), kPaper, kPaperOutline,
         1);
  g.Line(12);
  g.Call(fn_draw_set_valign, kBottom);
  g.Call(fn_DrawTextOutline, g.Real(fn_round, w / 2), g.Real(fn_round, h / 1.25), g.Get(var_negativeEffectsString), kRed,
         kRedOutline, 1);
  g.Line(15);
  if (Game_True(g.Get(var_animationFinished)))
    g.Call(fn_DrawTextOutline, g.Real(fn_round, w / 2), g.Real(fn_round, h / 1.05),
           "You survive, for now.\nPress SPACE to go to the next level.", kPaper, kPaperOutline, 1);
  g.Line(19);
  w = g.Real(fn_display_get_gui_width);
  h = g.Real(fn_display_get_gui_height);
  Game_DrawTimerWidget(g, w, Game_ToReal(g.Get(var_visibleRemainingTime)), Game_ToReal(Game_Global(var_maxLevelTime)));
}
