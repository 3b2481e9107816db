// Texture-page entries and the texture handles scripts hold.
//
// A texture-page entry (the TPAG chunk's 22-byte record, used in place in
// the loaded game data file) is a rectangle on a texture page plus the crop
// of the image cut out of it: the target offset and size place the stored
// rectangle inside the full, uncropped image. Every entry the runner knows
// is listed in one table, so that it can be named by its index.
//
// A texture handle (what sprite_get_texture, font_get_texture,
// surface_get_texture and tileset_get_texture give scripts) is never an
// address: it is -1 (no texture), a texture id, or TEXTURE_HANDLE_PAGE
// plus the index of a texture-page entry in that table. Every builtin that
// takes a handle resolves it with TextureHandle_Resolve, which checks each
// form against its own table.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct TPageEntry {
  int16_t sourceX, sourceY, sourceWidth, sourceHeight;  // the rectangle on the page
  int16_t targetX, targetY, targetWidth, targetHeight;  // where it sits in the full image
  int16_t fullWidth, fullHeight;                        // the whole uncropped image
  int16_t texturePage;  // in the file the TXTR page number, after loading its texture id
};
#pragma pack(pop)
static_assert(sizeof(TPageEntry) == 22, "the file record is 22 bytes");

// The table of known entries: the TPAG chunk's in its order, then any
// made while the game runs. Entries are not owned.
int32_t TPage_Register(TPageEntry* entry);
TPageEntry* TPage_Get(int32_t index);
// The entry's index, -1 when it is not registered.
int32_t TPage_IndexOf(const TPageEntry* entry);
// Before an entry made at run time is freed: its index then names no entry
// (handles to it resolve as invalid) and is not given to another.
void TPage_Forget(const TPageEntry* entry);
int32_t TPage_Count();
void TPage_Clear();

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
