/*
 * Plays a confirmation sound, checks for leaderboards, and manages a black overlay with a hole in
 * it. Game_CreateOverlay stores the surface in self, where the draw and free functions look it up.
 */
#include "scripts/Game_Names.h"
#include "scripts/Game_Screens.h"

QZ_VARIABLE(var_initialized, "initialized");

void Game_PlayConfirmSound(CGameFrame& g) {
  g.Call(fn_SoundPlay, sndConfirm, 0.4, g.Call(fn_random_range, 0.95, 1.05));
}

bool Game_LeaderboardsAvailable(CGameFrame& g) {
  // The instance test comes first, so initialized is read only when there is an instance to read
  // it from.
  return g.Test(fn_instance_exists, objQj53) && Game_True(g.ObjectGet(objQj53, var_initialized));
}

QZ_FUNCTION(fn_draw_surface, "draw_surface");
QZ_VARIABLE(var_overlaySurface, "overlaySurface");

namespace {

constexpr double kWhite = 16777215;
constexpr double kBlendNormal = 0, kBlendSubtract = 3;  // bm_normal, bm_subtract

}  // namespace

void Game_CreateOverlay(CGameFrame& g) {
  g.Set(var_overlaySurface,
        g.Call(fn_surface_create, g.Call(fn_display_get_width), g.Call(fn_display_get_height)));
}

void Game_FreeOverlay(CGameFrame& g) {
  if (g.Test(fn_surface_exists, g.Get(var_overlaySurface))) g.Call(fn_surface_free, g.Get(var_overlaySurface));
}

void Game_DrawHoleOverlay(CGameFrame& g, double x, double y, double scale) {
  // Surfaces are volatile and can vanish between frames, so existence is tested on every draw.
  if (!g.Test(fn_surface_exists, g.Get(var_overlaySurface))) {
    Game_CreateOverlay(g);
    return;
  }
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_colour, kWhite);
  g.Call(fn_surface_set_target, g.Get(var_overlaySurface));
  g.Call(fn_draw_clear_alpha, 0, 1);
  // Subtracting lowers the surface's alpha where the sprite is opaque, which lets the picture
  // behind show through.
  g.Call(fn_gpu_set_blendmode, kBlendSubtract);
  g.Call(fn_draw_sprite_ext, sprHole, 0, x, y, scale, scale, 0, kWhite, 1);
  g.Call(fn_gpu_set_blendmode, kBlendNormal);
  // The target must be reset before the surface is drawn, or it would be drawn onto itself.
  g.Call(fn_surface_reset_target);
  g.Call(fn_draw_surface, g.Get(var_overlaySurface), 0, 0);
}
