// The texture and tileset builtins: sizes and coordinates of what a texture
// handle names, preloading, priorities and the global texture scale. A
// handle is resolved against the texture and entry tables; one that names
// neither answers as a bare texture would.
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/TexturesM.h"

// Answers eight numbers: left, top, right and bottom as fractions of the page, the entry's targetX
// and targetY in pixels, then the shares of the full width and height that the source covers.
// Graphics_SetResultArray gets all eight in the fallback too, so scripts can index the array the
// same way in both cases.
void Graphics_SetEntryUVs(RValue& result, const TPageEntry* entry) {
  // The null test comes first, so a null entry is not read, and the page is fetched only once its
  // number is known to exist.
  const TextureD3D* page = entry && GR_Texture_Exists(entry->texturePage) ? GR_Texture_Get(entry->texturePage) : nullptr;
  if (!page || page->width <= 0 || page->height <= 0) {
    Graphics_SetResultArray(result, {0, 0, 1, 1, 0, 0, 1, 1});
    return;
  }
  const float w = static_cast<float>(page->width), h = static_cast<float>(page->height);
  // An entry 48 wide cut from a full width of 64 gives 0.75. A full size of zero or less gives 1,
  // which avoids the division.
  const double across = entry->fullWidth > 0 ? double(entry->sourceWidth) / double(entry->fullWidth) : 1.0;
  const double down = entry->fullHeight > 0 ? double(entry->sourceHeight) / double(entry->fullHeight) : 1.0;
  Graphics_SetResultArray(result, {static_cast<float>(entry->sourceX) / w, static_cast<float>(entry->sourceY) / h,
                                   static_cast<float>(entry->sourceX + entry->targetWidth) / w,
                                   static_cast<float>(entry->sourceY + entry->targetHeight) / h,
                                   static_cast<double>(entry->targetX), static_cast<double>(entry->targetY), across,
                                   down});
}

// The handle travels in the pointer's bits and must not be dereferenced; HandleArg turns it back
// into a number when a script passes it in.
void Graphics_SetHandleResult(RValue& result, int64_t handle) {
  RValue_SetPointer(&result, reinterpret_cast<void*>(static_cast<intptr_t>(handle)), false);
}

namespace {
// Takes a plain number as well as a pointer value, so a handle works in either form.
TextureHandleTarget HandleArg(const RValue* args, int i) {
  return TextureHandle_Resolve(static_cast<int64_t>(Arg_GetNumberOrPointer(args, i)));
}

// A texture in use answers its own part of the device texture; anything
// else (texture-page entries among them) the whole of it.
QZ_BUILTIN(F_texture_get_width) {
  const TextureHandleTarget t = HandleArg(args, 0);
  RValue_SetReal(&result, t.kind == TEXTURE_HANDLE_TEXTURE ? GR_Texture_GetUVWidth(t.textureId) : 1.0f);
}
QZ_BUILTIN(F_texture_get_height) {
  const TextureHandleTarget t = HandleArg(args, 0);
  RValue_SetReal(&result, t.kind == TEXTURE_HANDLE_TEXTURE ? GR_Texture_GetUVHeight(t.textureId) : 1.0f);
}
QZ_BUILTIN(F_texture_get_uvs) {
  const TextureHandleTarget t = HandleArg(args, 0);
  // A bare texture has no entry, so null is passed and the whole-page answer comes back.
  Graphics_SetEntryUVs(result, t.kind == TEXTURE_HANDLE_ENTRY ? t.entry : nullptr);
}
QZ_BUILTIN(F_texture_preload) {
  const TextureHandleTarget t = HandleArg(args, 0);
  // Entry handles and unresolved ones are ignored without an error.
  if (t.kind == TEXTURE_HANDLE_TEXTURE) GR_Texture_Preload(t.textureId);
}
QZ_BUILTIN(F_texture_set_priority) {
  const TextureHandleTarget t = HandleArg(args, 0);
  const int32_t priority = Arg_GetInt32(args, 1);
  if (t.kind == TEXTURE_HANDLE_TEXTURE) GR_Texture_SetPriority(t.textureId, priority);
}
QZ_BUILTIN(F_texture_global_scale) {
  const int32_t scale = Arg_GetInt32(args, 0);
  // A power of two has a single bit set, so 8 & 7 is 0 and passes, while 6 & 5 is 4 and is
  // refused. Zero would pass the bit test, so it is caught by the first comparison, which also
  // keeps the subtraction away from negative numbers. A refused scale leaves the current one in
  // place.
  if (scale <= 0 || (scale & (scale - 1)) != 0) {
    RuntimeError_Show("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    return;
  }
  Texture_SetGlobalScale(scale);
}

// The tileset twin of ExistingFont: it reports an unknown index and gives null, which both callers
// check.
const CBackground* TilesetArg(const RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (Background_Exists(index)) return Background_Get(index);
  RuntimeError_Show("Trying to get texture from non-existing background.");
  return nullptr;
}
QZ_BUILTIN(F_tileset_get_texture) {
  if (const CBackground* tileset = TilesetArg(args)) Graphics_SetHandleResult(result, tileset->GetTextureHandle());
}
QZ_BUILTIN(F_tileset_get_uvs) {
  const CBackground* tileset = TilesetArg(args);
  if (!tileset) return;
  const TextureHandleTarget t = TextureHandle_Resolve(tileset->GetTextureHandle());
  Graphics_SetEntryUVs(result, t.kind == TEXTURE_HANDLE_ENTRY ? t.entry : nullptr);
}

const CBuiltinDef kTextures[] = {
    {"texture_get_width", F_texture_get_width, 1},
    {"texture_get_height", F_texture_get_height, 1},
    {"texture_get_uvs", F_texture_get_uvs, 1},
    {"texture_preload", F_texture_preload, 1},
    {"texture_set_priority", F_texture_set_priority, 2},
    {"texture_global_scale", F_texture_global_scale, 1},
};
const CBuiltinDef kTilesets[] = {
    {"tileset_get_texture", F_tileset_get_texture, 1},
    {"tileset_get_uvs", F_tileset_get_uvs, 1},
};
}  // namespace

// The groups are only built here; registering them is up to the caller.
CBuiltinGroup GraphicsBuiltins_Textures() { return Function_MakeGroup(kTextures); }
CBuiltinGroup GraphicsBuiltins_Tilesets() { return Function_MakeGroup(kTilesets); }
