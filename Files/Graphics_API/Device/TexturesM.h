// Device textures and render targets. A TextureD3D is the runner's record of
// one texture: size and pixel kind, where its pixels come from (pixel
// memory the runner owns, or nothing for a render target) and the device
// objects made from it. The objects are made on first use (bound for
// drawing, used as a target, read back) and can be released at any time;
// they are made again from the kept source. Also the render-target stack,
// the binding of textures to the eight stages and the two built-in
// textures: the 16 x 16 white one that stands in for no texture and the
// frame target every frame is drawn into. An encoded source is a "RAW "
// image (16-byte header: "RAW ", u32 width, u32 height, u32 format; format 1
// is 16-bit B5G6R5, any other 32-bit RGBA) or a PNG file; a PNG page is
// decoded only when its device objects are made.
#pragma once

#include <cstdint>

#include "Linux/Linux_GPUDevice.h"

// Texture flags.
inline constexpr uint32_t TEX_FLAG_NO_SCALE = 0x02;
inline constexpr uint32_t TEX_FLAG_MIPS_WANTED = 0x10;
inline constexpr uint32_t TEX_FLAG_HAS_OBJECTS = 0x80;
inline constexpr uint32_t TEX_FLAG_KEEP = 0x100;
inline constexpr uint32_t TEX_FLAG_DEPTH = 0x200;
// The encoded source belongs to someone else (a page of the game data
// file, an image of the blob): freeing the texture leaves it alone.
inline constexpr uint32_t TEX_FLAG_SOURCE_KEPT = 0x1000;

// Creation flags of TextureD3D_Create.
inline constexpr uint32_t TEX_CREATE_EXACT = 0x2;
inline constexpr uint32_t TEX_CREATE_DEPTH = 0x4;
inline constexpr uint32_t TEX_CREATE_MIPS = 0x20;
inline constexpr uint32_t TEX_CREATE_KEEP = 0x40;

// Device-record flags.
inline constexpr uint32_t TEXREC_UNRESOLVED = 1;
inline constexpr uint32_t TEXREC_MULTISAMPLED = 2;
inline constexpr uint32_t TEXREC_MIPS_ALLOWED = 4;
inline constexpr uint32_t TEXREC_MIPS_BUILT = 8;

inline constexpr int32_t TEX_KIND_RGBA8 = 6;
inline constexpr int32_t TEX_KIND_R16F = 9;
inline constexpr int32_t TEX_KIND_R32F = 10;
inline constexpr int32_t TEX_KIND_B5G6R5 = 11;

// The device format of a kind (GPU_FORMAT_UNKNOWN for kinds no device here
// takes) and the bytes a pixel of it has in an upload (0: never uploaded).
uint32_t TextureD3D_FormatOfKind(uint32_t kind);
int32_t TextureD3D_UploadBytes(uint32_t kind);

struct TextureDeviceRecord {
  GPUTextureDesc desc;
  GPUHandle texture;       // sampled (and drawn to without multisampling)
  GPUHandle multisampled;  // drawn to when multisampled, else 0
  GPUHandle depth;         // depth-stencil target, else 0
  uint32_t flags;
};

struct TextureD3D {
  uint32_t kind;
  int32_t width, height;
  int32_t mipCount;     // requested levels beyond the first; 0 = no limit
  int32_t owningEntry;  // texture id, -1 when none
  uint32_t flags;
  TextureDeviceRecord* device;
  uint8_t* pixels;  // width x height x 4 (+16 spare), or null
  const uint8_t* encoded;
  uint32_t encodedSize;
  TextureD3D* next;
};

TextureD3D* TextureD3D_GetList();
void GR_D3D_SetMaxTextureSize();
int32_t GR_D3D_GetMaxTextureSize();
int32_t TextureD3D_PowerOfTwo(int32_t size);
TextureD3D* TextureD3D_Create(int32_t width, int32_t height, int32_t mipCount, uint32_t flags, uint32_t kind);
struct TextureInfo {
  int32_t width, height, bitsPerPixel;
  uint32_t kind;
};
TextureD3D* TextureD3D_CreateFromPixels(const void* pixels, int32_t width, int32_t height, TextureInfo* info);
// A record over an encoded image: "RAW " (its size and kind from the header)
// or PNG (its size from the header alone; 1 x 1 of kind 0 when that cannot
// be read). The texture owns the data unless it lies in the loaded game
// data file or the embedded-image blob. Without scaled the texture is
// exempt from the global texture scale. Null for null data, any other
// data, or a "RAW " image whose pixels are not all there.
TextureD3D* TextureD3D_CreateFromImage(const void* data, uint32_t size, TextureInfo* info, int32_t ignored,
                                       bool scaled);
bool TextureD3D_FillPixels(TextureD3D* texture, int32_t ignored, int32_t width, int32_t height, const void* pixels);
bool TextureD3D_Update(TextureD3D* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// The pixel memory the texture keeps (null when none) and its row pitch in
// bytes: 4 a pixel for kinds 6, 7, 8 and 10, 2 for 9 and 11, else 1.
uint8_t* TextureD3D_GetPixelBuffer(TextureD3D* texture, int32_t* pitch);
// Makes sure the device objects exist and fit the mip kind (-1: any); with
// resolve, a multisampled target is resolved for sampling.
void TextureD3D_Prepare(TextureD3D* texture, bool resolve, int32_t mipKind);
// Makes the device objects now, with the mip kind stage 0 asks for.
void TextureD3D_Prefetch(TextureD3D* texture);
// Hooks kept for the texture builtins; they change nothing.
void TextureD3D_Preload(TextureD3D* texture);
void TextureD3D_SetPriority(TextureD3D* texture, int32_t priority);
void TextureD3D_Flush(TextureD3D* texture);
void TextureD3D_Release(TextureD3D* texture);
void TextureD3D_Free(TextureD3D* texture);
void TextureD3D_Set(uint32_t stage, TextureD3D* texture);
void TextureD3D_SetStage(uint32_t stage, TextureD3D* texture, bool force);
// The texture recorded as bound to a stage.
TextureD3D* TextureD3D_GetStage(uint32_t stage);
void GR_Texture_ResetStages();
TextureD3D* TextureD3D_CreateWhite();
void TextureD3D_InitBuiltins();
void TextureD3D_ResizeFrameTarget();
void TextureD3D_FreeBuiltins();
TextureD3D* TextureD3D_GetWhite();
TextureD3D* TextureD3D_GetFrameTarget();
// Forgets every device object without releasing it (the device is gone).
void TextureD3D_ForgetAll();

// The render-target stack: levels 0..8 of four colour slots and a depth slot.
inline constexpr int GR_TARGET_LEVELS = 9;
bool GR_Target_Push();
bool GR_Target_Pop();
bool GR_Target_Set(int32_t slot, TextureD3D* texture);
void GR_Target_Forget(TextureD3D* texture);
void GR_Target_Apply();
int32_t GR_Target_GetLevel();
TextureD3D* GR_Target_Get(int32_t level, int32_t slot);
TextureD3D* GR_Target_GetDepth(int32_t level);
