#include "Files/Function/Function_Resource.h"

#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Font/Font_Main.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"

const char* Asset_GetTagName(int32_t index, int32_t type) {
  switch (type) {
    case ASSET_OBJECT: return Object_Exists(index) ? Object_GetName(index) : nullptr;
    case ASSET_SPRITE: return Sprite_Exists(index) ? Sprite_GetName(index) : nullptr;
    case ASSET_ROOM: return Room_Exists(index) ? Room_GetName(index) : nullptr;
    case ASSET_BACKGROUND:
    case ASSET_TILES: return Background_Exists(index) ? Background_GetName(index) : nullptr;
    case ASSET_PATH: return Path_Exists(index) ? Path_GetName(index) : nullptr;
    case ASSET_SCRIPT: return Script_Exists(index) ? Script_GetName(index) : nullptr;
    case ASSET_FONT: return Font_Exists(index) ? Font_GetName(index) : nullptr;
    case ASSET_TIMELINE: return TimeLine_Exists(index) ? TimeLine_GetName(index) : nullptr;
    case ASSET_SHADER: return Shader_Exists(index) ? Shader_GetName(index) : nullptr;
    default: return nullptr;
  }
}

QZ_BUILTIN(F_tileset_get_name) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("tileset_get_name() - wrong number of arguments");
    return;
  }
  RValue_SetString(&result, Background_GetName(Arg_GetInt32(args, 0)));
}
