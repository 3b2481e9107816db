// The groups of rows of the graphics builtin files (Function_Graphics_*.cpp),
// which InitGraphicsFunctions joins in registration order.
#pragma once

#include <cstdint>

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup GraphicsBuiltins_DrawState();   // draw colour and alpha, drawing switches
CBuiltinGroup GraphicsBuiltins_Colours();     // colour arithmetic
CBuiltinGroup GraphicsBuiltins_Display();     // display queries and settings
CBuiltinGroup GraphicsBuiltins_Window();      // the window
CBuiltinGroup GraphicsBuiltins_Shapes();      // clears, shapes, paths, free primitives, pixels
CBuiltinGroup GraphicsBuiltins_Surfaces();    // surfaces and screenshots
CBuiltinGroup GraphicsBuiltins_Textures();    // texture queries
CBuiltinGroup GraphicsBuiltins_SpriteInfo();  // sprite textures, coordinates and descriptions
CBuiltinGroup GraphicsBuiltins_Skeleton();    // skeleton animation, bones, slots, drawing

struct RValue;
struct TPageEntry;

// The texture coordinates of an entry on its page and its trim, as an array
// of 8 reals: the rectangle's left, top, right and bottom over the page's
// device texture size (in floats), the crop offset, and the stored part of
// the full image across and down (in doubles); [0, 0, 1, 1, 0, 0, 1, 1]
// for no entry or an entry whose page is not in use.
void Graphics_SetEntryUVs(RValue& result, const TPageEntry* entry);
// What scripts hold for a texture handle: a pointer value carrying it.
void Graphics_SetHandleResult(RValue& result, int64_t handle);
