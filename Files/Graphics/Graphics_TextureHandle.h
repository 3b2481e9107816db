// The texture handles scripts hold.
//
// A texture handle (what sprite_get_texture, font_get_texture,
// surface_get_texture and tileset_get_texture give scripts) is never an
// address: it is -1 (no texture), a texture id, or TEXTURE_HANDLE_PAGE
// plus the index of a texture-page entry in the entries' table
// (Graphics_TexturePage.h). Every builtin that
// takes a handle resolves it with TextureHandle_Resolve, which checks each
// form against its own table.
#pragma once

#include <cstdint>

#include "Files/Graphics/Shared/Graphics_TexturePage.h"

inline constexpr int64_t TEXTURE_HANDLE_PAGE = 0x40000000;

enum TextureHandleKind : int32_t {
  TEXTURE_HANDLE_NONE = 0,     // -1: no texture
  TEXTURE_HANDLE_TEXTURE = 1,  // a texture id in use
  TEXTURE_HANDLE_ENTRY = 2,    // a registered entry whose page is a texture in use
  TEXTURE_HANDLE_FREE = 3,     // a texture id inside the table that is not in use
  TEXTURE_HANDLE_INVALID = 4,  // anything else, an entry whose page is not in use among them
};

struct TextureHandleTarget {
  TextureHandleKind kind;
  int32_t textureId;  // for TEXTURE and ENTRY, else -1
  TPageEntry* entry;  // for ENTRY (and for INVALID when the entry exists), else null
};

int64_t TextureHandle_FromTexture(int32_t textureId);
// The handle of a registered entry (registering it first when needed);
// -1 for null.
int64_t TextureHandle_FromEntry(TPageEntry* entry);
TextureHandleTarget TextureHandle_Resolve(int64_t handle);
