// The texture builtins: whether a texture or a whole texture group is
// resident on the device, paging them in and out ahead of need, the members
// of a texture group, and the level of the texture log lines. A group is
// named without regard to letter case; a texture is a texture id or a
// texture handle, whose entry stands for its page.
#include <strings.h>

#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/TexturesM.h"

namespace {

TextureGroup* FindGroup(const char* name) {
  if (!name) return nullptr;
  for (int32_t i = 0; i < TextureGroup_Count(); ++i) {
    TextureGroup* group = TextureGroup_Get(i);
    if (group && group->name && strcasecmp(group->name, name) == 0) return group;
  }
  return nullptr;
}

// The group a string argument names, or null after the builtin's line.
TextureGroup* GroupArg(const RValue* args, const char* builtin) {
  const char* name = Arg_GetString(args, 0);
  TextureGroup* group = FindGroup(name);
  if (!group) g_DebugConsole->Output("%s(): Texture group %s not found\n", builtin, name);
  return group;
}

// The device texture of a texture id or handle argument, or null.
TextureD3D* TextureArg(const RValue* args) {
  const TextureHandleTarget target = TextureHandle_Resolve(static_cast<int64_t>(Arg_GetNumberOrPointer(args, 0)));
  if (target.kind != TEXTURE_HANDLE_TEXTURE && target.kind != TEXTURE_HANDLE_ENTRY) return nullptr;
  return Resource_DeviceTexture(target.textureId);
}

bool Resident(const TextureD3D* texture) { return texture && (texture->flags & TEX_FLAG_HAS_OBJECTS) != 0; }

// A group without pages is ready.
bool GroupResident(const TextureGroup* group) {
  for (int32_t i = 0; i < group->textureCount; ++i)
    if (!Resident(Resource_DeviceTexture(group->textures[i]))) return false;
  return true;
}

QZ_BUILTIN(F_texture_is_ready) {
  RValue_SetReal(&result, 0);
  bool ready;
  if (RValue_IsString(&args[0])) {
    const TextureGroup* group = GroupArg(args, "texture_is_ready");
    ready = group && GroupResident(group);
  } else {
    ready = Resident(TextureArg(args));
  }
  RValue_SetReal(&result, ready ? 1 : 0);
}

void PageTextures(const RValue* args, const char* builtin, ResourcePageOperation operation) {
  if (!RValue_IsString(&args[0])) {
    if (TextureD3D* texture = TextureArg(args)) operation(texture);
    return;
  }
  const TextureGroup* group = GroupArg(args, builtin);
  for (int32_t i = 0; group && i < group->textureCount; ++i)
    if (TextureD3D* texture = Resource_DeviceTexture(group->textures[i])) operation(texture);
}

QZ_BUILTIN(F_texture_prefetch) {
  RValue_SetReal(&result, -1);
  PageTextures(args, "texture_prefetch", TextureD3D_Prefetch);
}

// Unlike sprite_flush, the pending batch is not drawn first.
QZ_BUILTIN(F_texture_flush) {
  RValue_SetReal(&result, -1);
  PageTextures(args, "texture_flush", TextureD3D_Flush);
}

// The values of one of a group's lists.
using GroupList = std::vector<double> (*)(const TextureGroup* group);

std::vector<double> Textures(const TextureGroup* group) {
  return std::vector<double>(group->textures, group->textures + group->textureCount);
}

template <const uint8_t* TextureGroup::*List, int32_t TextureGroup::*Count>
std::vector<double> AssetList(const TextureGroup* group) {
  std::vector<double> values;
  for (int32_t i = 0; i < group->*Count; ++i) values.push_back(TextureGroup_ListValue(group->*List, i));
  return values;
}

// A name that is no group gives an empty array.
template <GroupList List>
void ListGroup(RValue& result, int argc, const RValue* args, const char* builtin) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("%s() - needs the name of the texture group", builtin);
    return;
  }
  const TextureGroup* group = FindGroup(Arg_GetString(args, 0));
  Graphics_SetResultArray(result, group ? List(group) : std::vector<double>{});
}

QZ_BUILTIN(F_texturegroup_get_textures) { ListGroup<Textures>(result, argc, args, "texturegroup_get_textures"); }
QZ_BUILTIN(F_texturegroup_get_sprites) {
  ListGroup<AssetList<&TextureGroup::sprites, &TextureGroup::spriteCount>>(result, argc, args,
                                                                            "texturegroup_get_sprites");
}
QZ_BUILTIN(F_texturegroup_get_fonts) {
  ListGroup<AssetList<&TextureGroup::fonts, &TextureGroup::fontCount>>(result, argc, args, "texturegroup_get_fonts");
}
QZ_BUILTIN(F_texturegroup_get_tilesets) {
  ListGroup<AssetList<&TextureGroup::tilesets, &TextureGroup::tilesetCount>>(result, argc, args,
                                                                              "texturegroup_get_tilesets");
}

QZ_BUILTIN(F_texture_debug_messages) {
  RValue_SetReal(&result, -1);
  TextureGroup_SetDebugLevel(Arg_GetInt32(args, 0));
}

const CBuiltinDef kTextures[] = {
    {"texture_is_ready", F_texture_is_ready, 1, BUILTIN_NEWER_DATA},
    {"texture_prefetch", F_texture_prefetch, 1, BUILTIN_NEWER_DATA},
    {"texture_flush", F_texture_flush, 1, BUILTIN_NEWER_DATA},
    {"texturegroup_get_textures", F_texturegroup_get_textures, 1, BUILTIN_NEWER_DATA},
    {"texturegroup_get_sprites", F_texturegroup_get_sprites, 1, BUILTIN_NEWER_DATA},
    {"texturegroup_get_fonts", F_texturegroup_get_fonts, 1, BUILTIN_NEWER_DATA},
    {"texturegroup_get_tilesets", F_texturegroup_get_tilesets, 1, BUILTIN_NEWER_DATA},
    {"texture_debug_messages", F_texture_debug_messages, 1, BUILTIN_NEWER_DATA},
};

}  // namespace

TextureD3D* Resource_DeviceTexture(int32_t textureId) {
  const TextureEntry* entry = GR_Texture_GetEntry(textureId);
  return entry ? entry->texture : nullptr;
}

CBuiltinGroup ResourceBuiltins_Textures() { return Function_MakeGroup(kTextures); }
