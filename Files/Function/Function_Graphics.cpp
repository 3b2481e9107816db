// The graphics family's registration: the text file's rows, the sprite and
// surface drawing rows, then every other graphics builtin file's, each
// "colour" row beside its "color" twin.
#include "Files/Function/Function_Graphics.h"

#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Function/Function_Graphics_Text.h"

namespace {
constexpr BuiltinGroupSource kGroups[] = {
    GraphicsBuiltins_DrawState, GraphicsBuiltins_Colours,  GraphicsBuiltins_Display,
    GraphicsBuiltins_Window,    GraphicsBuiltins_Shapes,   GraphicsBuiltins_Surfaces,
    GraphicsBuiltins_Textures,  GraphicsBuiltins_SpriteInfo, GraphicsBuiltins_Skeleton,
};
}  // namespace

void InitGraphicsFunctions() {
  InitGraphicsTextFunctions();
  InitDrawFunctions();
  Function_AddGroups(kGroups);
}
