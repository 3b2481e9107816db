// The groups of rows of the asset builtin files (Function_Resource_*.cpp),
// which InitResourceFunctions joins in registration order, the registration
// routines of the path and time-line builtins, which it calls in their
// place among the groups (the effect builtins' is Function_Resource_Effect),
// and what the files' builtins share.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Table/Function_Table.h"

class CSprite;
struct TextureD3D;

CBuiltinGroup ResourceBuiltins_Sprites();      // sprite queries and settings
CBuiltinGroup ResourceBuiltins_SpriteFiles();  // sprites from files and surfaces, copies, saving
CBuiltinGroup ResourceBuiltins_SpritePages();  // sprite textures paged in and out
CBuiltinGroup ResourceBuiltins_SpriteSpeed();  // playback speeds (newer game data)
CBuiltinGroup ResourceBuiltins_NineSlice();    // nine-slice settings
CBuiltinGroup ResourceBuiltins_Textures();     // textures and texture groups (newer game data)
CBuiltinGroup ResourceBuiltins_Fonts();        // fonts
CBuiltinGroup ResourceBuiltins_Scripts();      // scripts, and builtins called by index
CBuiltinGroup ResourceBuiltins_Objects();      // object definitions
CBuiltinGroup ResourceBuiltins_Rooms();        // rooms, their views and cameras
CBuiltinGroup ResourceBuiltins_AssetLookup();  // assets by name
CBuiltinGroup ResourceBuiltins_Sequences();    // sequences and animation curves (newer game data)
CBuiltinGroup ResourceBuiltins_Tags();         // asset tags

// path_exists ... path_shift.
void InitPathFunctions();
// timeline_exists ... timeline_max_moment.
void InitTimeLineFunctions();

// What the table operations on one asset do first: the result 0, and the
// error for an asset that does not exist (false then).
inline bool Resource_Require(RValue& result, bool exists, const char* missing) {
  RValue_SetReal(&result, 0);
  if (!exists) RuntimeError_Show("%s", missing);
  return exists;
}

// The sprite of the argument, or null.
CSprite* Resource_SpriteArg(const RValue* args, int i);
// A flag argument: its integer above 0.
bool Resource_FlagArg(const RValue* args, int i);
// The sprite of the first argument, or null after the debug-console line
// "Sprite id <n> not found".
CSprite* Resource_SpriteOrLine(const RValue* args);
// The device texture of a texture id, or null.
TextureD3D* Resource_DeviceTexture(int32_t textureId);
// What the paging builtins do to each device texture.
using ResourcePageOperation = void (*)(TextureD3D* texture);
