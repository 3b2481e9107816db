// The registration of the sprite and surface drawing builtins: the sprite
// file's rows, then the surface file's.
#include "Files/Function/Function_Graphics_Draw.h"

#include "Files/Code/Array.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Graphics_DrawArgs.h"

namespace {
constexpr BuiltinGroupSource kDrawGroups[] = {DrawBuiltins_Sprites, DrawBuiltins_Surfaces};
}  // namespace

void InitDrawFunctions() { Function_AddGroups(kDrawGroups); }
