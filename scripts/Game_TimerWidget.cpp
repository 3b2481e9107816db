/*
 * Layers four sprites, frame first, using the fraction seconds / fullSeconds for the bar's length
 * and the low-time opacities.
 */
#include "scripts/Game_TimerWidget.h"

#include <numbers>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_FUNCTION(fn_sin, "sin");

namespace {
constexpr double kWhite = 16777215;
}

void Game_DrawTimerWidget(CGameFrame& g, double guiWidth, double seconds, double fullSeconds) {
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_colour, kWhite);
  const double sx = g.Real(fn_round, guiWidth / 2 - g.Real(fn_sprite_get_width, sprTimerFrame) / 2), sy = 2;
  g.Call(fn_draw_sprite, sprTimerFrame, 0, sx, sy);
  const double r = seconds / fullSeconds;
  // With 30 of 120 seconds left, k is -0.25; the min holds it at 0 once seconds turns negative.
  const double k = g.Real(fn_min, 0, -r);
  g.Call(fn_draw_sprite_ext, sprTimerBar, 0, sx + 114, sy + 3, k, 1, 0, kWhite, 1);
  g.Call(fn_draw_sprite_ext, sprTimerBarLow, 0, sx + 114, sy + 3, k, 1, 0, kWhite, 1 - r);
  // Maps the sine to 0 to 1: 0.5 seconds gives 1, 1.5 gives 0.
  const double pulse = g.Real(fn_sin, seconds * std::numbers::pi) / 2 + 0.5;
  g.Call(fn_draw_sprite_ext, sprClockIcon, 0, sx + 8, sy + 2, 1, 1, 0, kWhite, (1 - r) * pulse);
}
