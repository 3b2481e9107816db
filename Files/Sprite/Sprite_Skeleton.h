// The atlas pages of a sprite's skeleton, as the texture groups count
// them. First form: the skeleton loader (and tests) register each skeleton
// sprite's page textures by sprite index.
#pragma once

#include <cstdint>

// The number of atlas pages of the sprite's skeleton; 0 without one.
int32_t Sprite_GetSkeletonAtlasPageCount(int32_t sprite);
// The texture id of one atlas page; -1 outside the pages.
int32_t Sprite_GetSkeletonAtlasPageTexture(int32_t sprite, int32_t page);
// Registers the page textures (count 0 forgets the sprite's skeleton).
void Sprite_SetSkeletonAtlasPages(int32_t sprite, const int32_t* textures, int32_t count);
