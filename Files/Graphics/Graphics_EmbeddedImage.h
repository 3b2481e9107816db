// Embedded images: the EMBI chunk's named texture-page entries (the
// particle shapes look theirs up by name), and the blob of images built
// into the program (RAW or PNG images: the particle shape pictures, the
// default font page, the splash picture).
#pragma once

#include <cstddef>
#include <cstdint>

struct TPageEntry;
struct TextureD3D;

struct EmbeddedImage {
  const char* name;   // inside the loaded file
  TPageEntry* entry;  // inside the loaded file; null when the file has none
};

// The EMBI reader: u32 version (must be 1), u32 count, then count pairs of
// file offsets {name, texture-page entry}. False for another version; an
// entry that does not lie inside the file also refuses the file.
bool EmbeddedImage_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// The first entry whose name equals the text, or with substring one whose
// name contains it; null for a null name.
EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);
int32_t EmbeddedImage_Count();
void EmbeddedImage_FreeAll();

// The blob: u32 image count, then per image u32 size and u32 offset from
// the blob's start. Records it and where its last image ends.
void EmbeddedImage_Init(const uint8_t* blob, size_t blobSize);
// Blob image index's bytes and their count; null past the images and for
// an empty one.
const uint8_t* EmbeddedImage_GetData(int32_t index, size_t* size);
// A texture over blob image index (scaled); null past the images.
TextureD3D* EmbeddedImage_CreateTexture(int32_t index);
// True for an address inside the blob's images.
bool EmbeddedImage_Contains(const void* address);
