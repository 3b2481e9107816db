// objRecipeHud's Draw GUI: the recipe paper eased toward the middle (open)
// or the right edge (closed), its rows of needed ingredients with blinking
// complete counts, the start prompt or the corner mark, and the score
// counter with what is still to come.
#include <cmath>
#include <string>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

// Redraws the panel from back to front: paper, heading, ingredient rows, then prompt or mark, and
// the score last. The paper's eased position is kept in the instance between draws and is the
// origin for everything but the score, so drawing also advances the slide. Font and alignment are
// shared drawing state, so they are set before the text that relies on them.
QZ_EVENT(vrs_Object_objRecipeHud_Draw_64);
QZ_FUNCTION(fn_object_get_sprite, "object_get_sprite");
QZ_FUNCTION(fn_GetIngredientName, "vrs_Script_GetIngredientName");

namespace {

// Colours are packed with blue in the high byte: 61 * 65536 + 23 * 256 + 18 = 4003602.
constexpr double kInk = 4003602;     // (18, 23, 61)
constexpr double kLight = 15987199;  // (255, 241, 243)
constexpr double kGreen = 10223500;  // (140, 255, 155)
constexpr double kWhite = 16777215;

// Where the rows go, open and closed.
struct CRowLayout {
  // The first pair is measured from the paper's position, the count pair from the row's own point.
  // Closed, the first count lands at 14 - 6 = 8 across and 18 + 9 = 27 down.
  double firstX, firstY, countX, countY, gap;
};
constexpr CRowLayout kOpen = {24, 35, 9, 0, 13};
constexpr CRowLayout kClosed = {14, 18, -6, 9, 18};

template <typename T>
void Text(CGameFrame& g, double x, double y, const T& text) {
  g.Call(fn_draw_text_color, x, y, text, kInk, kInk, kInk, kInk, 1);
}

double Now() { return Game_ToReal(Game_Global(var_current_time)); }

// One ingredient's row at the cursor, if the recipe needs it (or, in the
// level-end room, if some are held); answers whether it drew.
bool DrawRow(CGameFrame& g, const RValue& type, double x, double y, const CRowLayout& layout) {
  g.Line(30);
  const CLocal icon = g.Call(fn_object_get_sprite, type);
  const double needed = Game_ToReal(g.CallMember(g.ObjectGet(objRun, var_recipe), var_GetNumIngredients, type));
  const double have = Game_ToReal(g.CallMember(g.ObjectGet(objRun, var_inventory), var_GetNumIngredients, type));
  g.Line(35);
  const bool asked = Game_Greater(Game_Real(needed), Game_Real(0));
  // A type that is held but not asked for shows a bare "3" instead of "3/5". Its needed amount is
  // not above 0, so it also passes the complete test below and blinks.
  if (!asked && !(Game_Equal(Game_Global(var_room), Game_Real(rmLevelEnd)) && Game_Greater(Game_Real(have), Game_Real(0)))) return false;
  g.Line(38);
  g.Call(fn_draw_sprite, icon, 0, x, y);
  std::string count = Game_Text(g.Call(fn_string, have));
  if (asked) count += "/" + Game_Text(g.Call(fn_string, needed));
  g.Line(42);
  g.Call(fn_draw_set_font, fntCount);
  const bool complete = Game_GreaterEqual(Game_Real(have), Game_Real(needed));
  const double colour = complete && Game_Less(Game_Real(std::fmod(Now(), 500)), Game_Real(250)) ? kGreen : kLight;
  g.Call(fn_DrawTextOutline, x + layout.countX, y + layout.countY, count.c_str(), colour, kInk, 1);
  g.Line(46);
  g.Call(fn_draw_set_font, fntText);
  // Drawn when closed too, but once the paper has settled there the name starts at guiWidth - 25 +
  // 14 + 30, past the right edge.
  Text(g, x + 30, y + 2, g.Call(fn_GetIngredientName, type));
  return true;
}

}  // namespace

void vrs_Object_objRecipeHud_Draw_64(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRecipeHud_Draw_64", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const double room = Game_ToReal(Game_Global(var_room));
  // The rows read the recipe and inventory of objRun, so it has to exist before they are drawn.
  // Leaving here also freezes the paper's slide.
  if (!g.Test(fn_instance_exists, objRun) || room == rmLeaderboards || room == rmGameOver) return;
  g.Line(6);
  const double guiWidth = g.Real(fn_display_get_gui_width), guiHeight = g.Real(fn_display_get_gui_height);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_colour, kWhite);
  g.Line(10);
  const double paperWidth = g.Real(fn_sprite_get_width, sprRecipePaper);
  const double paperHeight = g.Real(fn_sprite_get_height, sprRecipePaper);
  const bool opened = Game_True(g.Get(var_opened));
  g.Line(13);
  const double targetX = opened ? g.Real(fn_round, guiWidth / 2 - paperWidth / 2) : g.Real(fn_round, guiWidth - 25);
  const double targetY = g.Real(fn_round, guiHeight / 2 - paperHeight / 2);
  g.Line(16);
  const double oldX = Game_ToReal(g.Get(var_paperX)), oldY = Game_ToReal(g.Get(var_paperY));
  // Half of the remaining gap per draw: from 0 toward 100 it goes 50, 75, 87.5. The stored
  // position stays fractional; the heading and the prompt round it for themselves.
  const double x = oldX + (targetX - oldX) * 0.5, y = oldY + (targetY - oldY) * 0.5;
  g.Set(var_paperX, x);
  g.Set(var_paperY, y);
  g.Line(20);
  g.Call(fn_draw_sprite_ext, sprRecipePaper, 0, x, y, 1, 1, 0, kWhite, 1);
  g.Line(22);
  g.Call(fn_draw_set_font, fntText);
  g.Call(fn_draw_set_halign, 1);
  g.Call(fn_draw_set_valign, 0);
  Text(g, g.Real(fn_round, x + paperWidth / 2), g.Real(fn_round, y + 10), "Find these ingredients:");
  g.Line(26);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 1);
  const CRowLayout& layout = opened ? kOpen : kClosed;
  // Moves down only after a row that was drawn, so skipped types leave no hole: open, the first
  // two drawn rows sit at y + 35 and y + 48, whatever lies between them in the type list.
  double rowY = y + layout.firstY;
  for (int32_t i = 0; i < g.Real(fn_array_length, Game_Global(var_allIngredientTypes)); ++i)
    if (DrawRow(g, Game_Item(Game_Global(var_allIngredientTypes), i), x + layout.firstX, rowY, layout))
      rowY += layout.gap;
  g.Line(50);
  if (Game_True(g.ObjectGet(objLevel, var_started))) {
    g.Call(fn_draw_sprite, sprRecipeCorner, 0, x + 5, y + 8);
  } else {
    g.Line(53);
    g.Call(fn_draw_set_halign, 1);
    g.Call(fn_draw_set_valign, 2);
    if (Game_Less(Game_Real(std::fmod(Now(), 800)), Game_Real(400)))
      Text(g, g.Real(fn_round, x + paperWidth / 2), g.Real(fn_round, y + paperHeight - 5), "Press SPACE to begin!");
  }
  g.Line(58);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 0);
  g.Call(fn_draw_set_font, fntCount);
  const CLocal shown = g.Get(var_visibleScore), score = g.Get(var_score);
  std::string text = Game_Text(g.Call(fn_string, shown));
  // With 120 shown and 150 scored the text is "120 +30"; the suffix goes once the shown score has
  // caught up.
  if (Game_Greater(score, shown))
    text += " +" + Game_Text(g.Call(fn_string, Game_ToReal(score) - Game_ToReal(shown)));
  g.Call(fn_DrawTextOutline, 4, 4, text.c_str(), kLight, kInk, 1);
}
