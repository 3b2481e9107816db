// The texture-page list (TPAG) and the texture chunk (TXTR) as the loader
// reads them: each texture entry becomes a texture of the texture table over
// its image in the file (decoded on first bind), its mip-level count that
// texture's requested count, every texture-page entry's page index the id of
// the texture at that position, and the texture groups' page numbers the
// pages' ids. Both readers take (payload, payload length, file image, file
// length), as every chunk reader does.
#pragma once

#include <cstddef>
#include <cstdint>

bool Texture_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
bool TexturePages_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

// The textures the texture chunk made: one texture id per entry (-1 for an
// entry whose image is neither RAW nor PNG).
int32_t Texture_GetCount();
int32_t Texture_GetId(int32_t entry);
// The scale value of entry i (0 when none): the page's mip-level count.
uint32_t Texture_GetScale(int32_t entry);

// Forgets the chunks' entries (a restart, tests); the textures stay the
// texture table's.
void Textures_Reset();
