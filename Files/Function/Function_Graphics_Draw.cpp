// The registration of the sprite and surface drawing builtins.
#include "Files/Function/Function_Graphics_Draw.h"

#include "Files/Function/Function_Graphics_DrawArgs.h"

namespace {
constexpr BuiltinCondition A = BUILTIN_ALWAYS;
}  // namespace

const CBuiltinDef g_DrawFunctions[] = {
    {"draw_self", F_draw_self, 0, A},
    {"draw_sprite", F_draw_sprite, 4, A},
    {"draw_sprite_pos", F_draw_sprite_pos, 11, A},
    {"draw_sprite_ext", F_draw_sprite_ext, 9, A},
    {"draw_sprite_stretched", F_draw_sprite_stretched, 6, A},
    {"draw_sprite_stretched_ext", F_draw_sprite_stretched_ext, 8, A},
    {"draw_sprite_part", F_draw_sprite_part, 8, A},
    {"draw_sprite_part_ext", F_draw_sprite_part_ext, 12, A},
    {"draw_sprite_general", F_draw_sprite_general, 16, A},
    {"draw_sprite_tiled", F_draw_sprite_tiled, 4, A},
    {"draw_sprite_tiled_ext", F_draw_sprite_tiled_ext, 8, A},
    {"draw_surface", F_draw_surface, 3, A},
    {"draw_surface_ext", F_draw_surface_ext, 8, A},
    {"draw_surface_stretched", F_draw_surface_stretched, 5, A},
    {"draw_surface_stretched_ext", F_draw_surface_stretched_ext, 7, A},
    {"draw_surface_part", F_draw_surface_part, 7, A},
    {"draw_surface_part_ext", F_draw_surface_part_ext, 11, A},
    {"draw_surface_general", F_draw_surface_general, 15, A},
    {"draw_surface_tiled", F_draw_surface_tiled, 3, A},
    {"draw_surface_tiled_ext", F_draw_surface_tiled_ext, 7, A},
};
const int g_DrawFunctionCount = static_cast<int>(sizeof g_DrawFunctions / sizeof g_DrawFunctions[0]);

void InitDrawFunctions() { Function_AddTable(g_DrawFunctions, g_DrawFunctionCount); }
