// Texture groups (the TGIN chunk): named lists of texture pages, sprites,
// skeleton sprites, fonts and tile sets that the texture builtins flush,
// prefetch and query as a whole. A group's textures are its page numbers
// (texture ids once the pages are made) followed by the atlas pages of its
// skeleton sprites.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextureD3D;

struct TextureGroup {
  const char* name;  // inside the loaded file
  int32_t textureCount;
  int32_t spriteCount;
  int32_t skeletonCount;
  int32_t fontCount;
  int32_t tilesetCount;
  int32_t* textures;  // owned
  // The asset lists' values inside the file (u32 each; see TextureGroup_ListValue).
  const uint8_t* sprites;
  const uint8_t* skeletons;
  const uint8_t* fonts;
  const uint8_t* tilesets;
  // How many of the textures came from the page list (the rest are the
  // skeletons' pages, texture ids already).
  int32_t pageCount;
};

// The TGIN reader: u32 version (0 or 1), u32 count, count file offsets of
// 24-byte group records {name, then the lists of pages, sprites, skeleton
// sprites, fonts and tile sets}, each list a u32 count and its u32 values.
// False for a later version; a record that does not lie inside the file
// also refuses the file.
bool TextureGroup_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Replaces each group's page numbers below pageCount by those pages' ids.
void TextureGroup_ResolvePages(const int32_t* pageIds, int32_t pageCount);
int32_t TextureGroup_Count();
TextureGroup* TextureGroup_Get(int32_t index);
// The first group whose name equals the text byte for byte.
TextureGroup* TextureGroup_FindByName(const char* name);
// The first group whose textures hold the id.
TextureGroup* TextureGroup_FindByTexture(int32_t textureId);
int32_t TextureGroup_ListValue(const uint8_t* list, int32_t index);
void TextureGroup_FreeAll();

// The texture log lines on the output console: level 0 (the start) writes
// none, 1 those of textures that belong to a group, 2 or more also those of
// textures that belong to none.
void TextureGroup_SetDebugLevel(int32_t level);
int32_t TextureGroup_GetDebugLevel();
// After a texture's device objects were released, or made; nothing for a
// texture outside the texture table.
void TextureGroup_LogFlush(const TextureD3D* texture);
void TextureGroup_LogUnpack(const TextureD3D* texture);
