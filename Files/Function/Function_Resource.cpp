// The asset family's registration, and the asset-wide lookups by name and by
// (index, type) over every asset table.
#include "Files/Function/Function_Resource.h"

#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Resource_Effect.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Files/Tags/TagManager.h"
#include "Platform/Globals/Globals.h"

namespace {

// The tables other modules install: sounds, sequences, animation curves.
CAssetNameTable s_sounds = {};
CAssetNameTable s_sequences = {};
CAssetNameTable s_curves = {};

// Gives the module's own slot for a type, so Asset_SetNameTable can write through the pointer.
// Only the three types whose tables are installed from outside have one; a null answer for any
// other type turns that call into a no-op.
CAssetNameTable* InstalledTable(int32_t type) {
  switch (type) {
    case ASSET_SOUND: return &s_sounds;
    case ASSET_SEQUENCE: return &s_sequences;
    case ASSET_ANIMATION_CURVE: return &s_curves;
    default: return nullptr;
  }
}

// A table whose find is null, as it is before installation, answers -1. Asset_FindByName takes
// that as a miss and goes on to the next table.
int32_t FindInstalled(const CAssetNameTable& table, const char* name) { return table.find ? table.find(name) : -1; }

// The members are tested before they are called, and the range before the name is asked for, so
// table.name only ever sees 0 to count - 1. With a count of 3, indexes -1 and 3 both give null
// without a call.
const char* InstalledName(const CAssetNameTable& table, int32_t index) {
  return table.name && table.count && index >= 0 && index < table.count() ? table.name(index) : nullptr;
}

// A table that has a count but no name function counts as 0, so a nonzero count here implies that
// there is a name function to call.
int SoundCount() { return s_sounds.count && s_sounds.name ? s_sounds.count() : 0; }
const char* SoundName(int index) { return InstalledName(s_sounds, index); }

// The lookups in search order; each gives an index or -1.
struct CNamedTable {
  // The type reported on a match; Asset_FindByName changes it only for backgrounds.
  int32_t type;
  // Any negative answer is a miss; 0 is a real index.
  int32_t (*find)(const char* name);
};
// These three bind a slot to the one-argument form that kSearchOrder stores. They read the slot
// when called, so a table installed later is searched without a change to kSearchOrder.
int32_t FindSound(const char* name) { return FindInstalled(s_sounds, name); }
int32_t FindSequence(const char* name) { return FindInstalled(s_sequences, name); }
int32_t FindCurve(const char* name) { return FindInstalled(s_curves, name); }
int32_t FindScript(const char* name) { return Script_FindId(name); }

// The order settles names shared between tables: if a sprite and a sound have the same name, the
// lookup gives the sprite's index with type 1. Moving a row changes what scripts get for such
// names.
const CNamedTable kSearchOrder[] = {
    {ASSET_OBJECT, Object_Find},
    {ASSET_SPRITE, Sprite_Find},
    {ASSET_SOUND, FindSound},
    {ASSET_BACKGROUND, Background_FindIndexByName},
    {ASSET_PATH, Path_Find},
    {ASSET_FONT, Font_Find},
    {ASSET_TIMELINE, TimeLine_FindIndexByName},
    {ASSET_SCRIPT, FindScript},
    {ASSET_ROOM, Room_Find},
    {ASSET_SHADER, Shader_FindByName},
    {ASSET_SEQUENCE, FindSequence},
    {ASSET_ANIMATION_CURVE, FindCurve},
};

// The constants ask for the index alone.
int AssetIndex(const char* name) {
  // Asset_FindByName writes the type through the pointer on a match, so it needs a target even
  // though the type is dropped here. The caller cannot tell object 0 from sprite 0 by the answer.
  int32_t type = ASSET_UNKNOWN;
  return Asset_FindByName(name, &type);
}

// The name of each filled slot, null for an empty one, for the "resource" object.
template <bool (*Exists)(int32_t), const char* (*Name)(int32_t)>
const char* NameIfExists(int index) {
  // Both functions are template arguments, so each instantiation is an ordinary function taking
  // one index, with no state to carry. Exists runs first, so Name is not asked about an empty
  // slot.
  return Exists(index) ? Name(index) : nullptr;
}
int ObjectCount() { return Object_GetCount(); }
int SpriteCount() { return Sprite_Count(); }
int BackgroundCount() { return Background_Count(); }
int PathCount() { return Path_Count(); }
int FontCount() { return Font_GetCount(); }
int TimeLineCount() { return TimeLine_Count(); }
int RoomCount() { return Room_Count(); }
int ShaderCount() { return Shader_Count(); }

// Sounds are not in this list, because their table comes from another module; Asset_SetNameTable
// registers their names when it arrives.
void InstallResourceNames() {
  JS_SetResourceNames(JS_RESOURCE_OBJECTS, {ObjectCount, NameIfExists<Object_Exists, Object_GetName>});
  JS_SetResourceNames(JS_RESOURCE_SPRITES, {SpriteCount, NameIfExists<Sprite_Exists, Sprite_GetName>});
  JS_SetResourceNames(JS_RESOURCE_BACKGROUNDS, {BackgroundCount, NameIfExists<Background_Exists, Background_GetName>});
  JS_SetResourceNames(JS_RESOURCE_PATHS, {PathCount, NameIfExists<Path_Exists, Path_GetName>});
  JS_SetResourceNames(JS_RESOURCE_FONTS, {FontCount, NameIfExists<Font_Exists, Font_GetName>});
  JS_SetResourceNames(JS_RESOURCE_TIMELINES, {TimeLineCount, NameIfExists<TimeLine_Exists, TimeLine_GetName>});
  JS_SetResourceNames(JS_RESOURCE_ROOMS, {RoomCount, NameIfExists<Room_Exists, Room_GetName>});
  JS_SetResourceNames(JS_RESOURCE_SHADERS, {ShaderCount, NameIfExists<Shader_Exists, Shader_GetName>});
}

// Groups 1 to 6, (paths and time lines) 9 to 15 up to the effects, (the
// effects) the tags.
constexpr BuiltinGroupSource kBeforePaths[] = {
    ResourceBuiltins_Sprites,     ResourceBuiltins_SpriteFiles, ResourceBuiltins_SpritePages,
    ResourceBuiltins_SpriteSpeed, ResourceBuiltins_NineSlice,   ResourceBuiltins_Textures,
    ResourceBuiltins_Fonts,       ResourceBuiltins_Scripts,
};
// The groups are split into three arrays because the path, time-line and effect routines register
// their own builtins in between. A new group belongs in the array that matches its place in the
// overall order.
constexpr BuiltinGroupSource kAfterTimeLines[] = {
    ResourceBuiltins_Objects,
    ResourceBuiltins_Rooms,
    ResourceBuiltins_AssetLookup,
    ResourceBuiltins_Sequences,
};
constexpr BuiltinGroupSource kAfterEffects[] = {ResourceBuiltins_Tags};

}  // namespace

void InitResourceFunctions() {
  Function_AddGroups(kBeforePaths);
  InitPathFunctions();
  InitTimeLineFunctions();
  Function_AddGroups(kAfterTimeLines);
  InitEffectFunctions();
  Function_AddGroups(kAfterEffects);
  // From here on the constants can find assets by name, through the same search order that
  // asset_get_type uses.
  Code_Constant_SetAssetLookup(AssetIndex);
  InstallResourceNames();
}

int32_t Asset_FindByName(const char* name, int32_t* type) {
  // A null name stops here, so none of the find functions is handed one.
  if (!name) return -1;
  // The first table with a match ends the search. A background found at index 3 is reported as
  // type 9 when g_DataVersion2 is set and as type 4 otherwise; the index is 3 either way.
  for (const CNamedTable& table : kSearchOrder) {
    const int32_t index = table.find(name);
    if (index < 0) continue;
    *type = table.type == ASSET_BACKGROUND && g_DataVersion2 ? ASSET_TILES : table.type;
    return index;
  }
  return -1;
}

const char* Asset_GetTagName(int32_t index, int32_t type) {
  switch (type) {
    case ASSET_OBJECT: return Object_Exists(index) ? Object_GetName(index) : nullptr;
    case ASSET_SPRITE: return Sprite_Exists(index) ? Sprite_GetName(index) : nullptr;
    case ASSET_ROOM: return Room_Exists(index) ? Room_GetName(index) : nullptr;
    case ASSET_BACKGROUND:
    // Both numbers lead to the background table, so the type that Asset_FindByName reported works
    // here under either data version.
    case ASSET_TILES: return Background_Exists(index) ? Background_GetName(index) : nullptr;
    case ASSET_PATH: return Path_Exists(index) ? Path_GetName(index) : nullptr;
    case ASSET_SCRIPT: return Script_Exists(index) ? Script_GetName(index) : nullptr;
    case ASSET_FONT: return Font_Exists(index) ? Font_GetName(index) : nullptr;
    case ASSET_TIMELINE: return TimeLine_Exists(index) ? TimeLine_GetName(index) : nullptr;
    case ASSET_SHADER: return Shader_Exists(index) ? Shader_GetName(index) : nullptr;
    // No separate existence test is needed for the installed tables: InstalledName checks the
    // range, and the table's name function gives null for an index without an asset.
    case ASSET_SEQUENCE: return InstalledName(s_sequences, index);
    case ASSET_ANIMATION_CURVE: return InstalledName(s_curves, index);
    // ASSET_SOUND ends up here as well, even when a sound table is installed, and so does
    // ASSET_UNKNOWN from a failed lookup.
    default: return nullptr;
  }
}

// The three function pointers are copied, so the caller's struct may be a temporary. A second call
// for the same type replaces the first table.
void Asset_SetNameTable(int32_t type, const CAssetNameTable& table) {
  CAssetNameTable* slot = InstalledTable(type);
  if (!slot) return;
  *slot = table;
  // SoundCount and SoundName read s_sounds each time they are called, so they follow whatever
  // table is installed at that moment.
  if (type == ASSET_SOUND) JS_SetResourceNames(JS_RESOURCE_SOUNDS, {SoundCount, SoundName});
}

QZ_BUILTIN(F_tileset_get_name) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("tileset_get_name() - wrong number of arguments");
    return;
  }
  RValue_SetString(&result, Background_GetName(Arg_GetInt32(args, 0)));
}

// The tags lie below the asset tables: they name assets through this.
void Resource_InstallHooks() {
  TagManager_SetAssetNames(&Asset_GetTagName);
}
