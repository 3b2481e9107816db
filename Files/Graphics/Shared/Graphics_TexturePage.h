// Texture-page entries: where each image lies on its page.
//
// A texture-page entry (the TPAG chunk's 22-byte record, used in place in
// the loaded game data file) is a rectangle on a texture page plus the crop
// of the image cut out of it: the target offset and size place the stored
// rectangle inside the full, uncropped image. Every entry the runner knows
// is listed in one table, so that it can be named by its index (the texture
// handles scripts hold name them so: Files/Graphics/Graphics_TextureHandle.h).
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
