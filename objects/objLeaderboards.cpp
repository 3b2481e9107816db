// objLeaderboards: the scores the jam service lists, as rank, name and
// score columns, empty until its answer comes. It leads back to the menu
// (TAB) before any run was started, and into a new run (SPACE) after one.
// A name is drawn as string() writes it with its line breaks made blanks,
// so a name of any kind neither raises an error nor shifts the rows.
#include <algorithm>
#include <string>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objLeaderboards_PreCreate_0)
QZ_EVENT(vrs_Object_objLeaderboards_Create_0);
QZ_EVENT(vrs_Object_objLeaderboards_Step_0);
QZ_EVENT(vrs_Object_objLeaderboards_Draw_64);
QZ_SCRIPT(vrs_Script_anon_vrs_Object_objLeaderboards_Create_0_90115_vrs_Object_objLeaderboards_Create_0);
QZ_FUNCTION(fn_QjGetScores, "vrs_Script_QjGetScores");
QZ_VARIABLE(var_topScores, "topScores");
QZ_VARIABLE(var_scr, "scr");

namespace {

constexpr int kKeyTab = 9, kKeySpace = 32;
constexpr double kText = 15987199, kScale = 0.5, kWidestName = 198;
constexpr double kRanksX = 100, kNamesX = 107, kRowsY = 30;

// A name on one line: string() of it, CR and LF made blanks.
std::string OneLine(CGameFrame& g, const RValue& name) {
  std::string text = Game_Text(g.Call(fn_string, name));
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

void DrawText(CGameFrame& g, double x, double y, const std::string& text) {
  g.Call(fn_draw_text_transformed, x, y, text.c_str(), kScale, kScale, 0);
}

}  // namespace

void vrs_Object_objLeaderboards_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLeaderboards_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_topScores, g.Array());
  g.Call(fn_QjGetScores,
         g.Method(vrs_Script_anon_vrs_Object_objLeaderboards_Create_0_90115_vrs_Object_objLeaderboards_Create_0,
                  g.Self()));
}

// The scores' callback: the list replaced as a whole.
RValue* vrs_Script_anon_vrs_Object_objLeaderboards_Create_0_90115_vrs_Object_objLeaderboards_Create_0(
    QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_anon_vrs_Object_objLeaderboards_Create_0_90115_vrs_Object_objLeaderboards_Create_0", self,
               other, result, argc, args);
  g.Line(5);
  g.Set(var_topScores, g.Arg(0));
  return g.Return();
}

void vrs_Object_objLeaderboards_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLeaderboards_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(Game_Global(var_atLeastOneRunStarted))) {
    if (g.Test(fn_keyboard_check_pressed, kKeySpace)) g.Call(fn_StartNewRun);
  } else if (g.Test(fn_keyboard_check_pressed, kKeyTab)) {
    g.Call(fn_room_goto, rmMainMenu);
  }
}

void vrs_Object_objLeaderboards_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLeaderboards_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  const double w = g.Real(fn_display_get_gui_width), h = g.Real(fn_display_get_gui_height);
  g.Line(4);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_colour, kText);
  g.Call(fn_draw_set_font, fntText);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 0);
  g.Call(fn_draw_sprite, sprLeaderboardsBg, 0, 0, 0);
  DrawText(g, 100, 20, "LEADERBOARDS");
  g.Line(12);
  CLocal scores = g.Get(var_topScores);
  const int32_t count = static_cast<int32_t>(g.Real(fn_array_length, scores));
  std::string ranks, names, values;
  double widest = 0;
  for (int32_t i = 0; i < count; ++i) {
    CLocal entry = Game_Item(scores, i);
    ranks += Game_Text(g.Call(fn_string, i + 1)) + ".\n";
    const std::string name = OneLine(g, Game_GetOf(entry, var_name));
    names += name + "\n";
    widest = std::max(widest, g.Real(fn_string_width, name.c_str()));
    values += Game_Text(g.Call(fn_string, Game_GetOf(entry, var_scr))) + "\n";
  }
  widest = std::min(widest, kWidestName);
  g.Line(30);
  DrawText(g, kRanksX, kRowsY, ranks);
  DrawText(g, kNamesX, kRowsY, names);
  DrawText(g, kNamesX + widest * kScale + 5, kRowsY, values);
  g.Line(36);
  g.Call(fn_draw_set_halign, 1);
  g.Call(fn_draw_set_valign, 1);
  DrawText(g, g.Real(fn_round, w / 2), h - 30,
           Game_True(Game_Global(var_atLeastOneRunStarted)) ? "Press SPACE to try again." : "Press TAB to go back.");
}
