// Device textures and render targets. A TextureD3D is the runner's record of
// one texture: size and pixel kind, where its pixels come from (pixel
// memory the runner owns, or nothing for a render target) and the device
// objects made from it. The objects are made on first use (bound for
// drawing, used as a target, read back) and can be released at any time;
// they are made again from the kept source. Also the render-target stack,
// the binding of textures to the eight stages and the two built-in
// textures: the 16 x 16 white one that stands in for no texture and the
// frame target every frame is drawn into. First form: 32-bit RGBA pixel
// textures and render targets; encoded sources come with the image loader.
#pragma once

#include <cstdint>

#include "Linux/Linux_GPUDevice.h"

// Texture flags.
inline constexpr uint32_t TEX_FLAG_NO_SCALE = 0x02;
inline constexpr uint32_t TEX_FLAG_MIPS_WANTED = 0x10;
inline constexpr uint32_t TEX_FLAG_HAS_OBJECTS = 0x80;
inline constexpr uint32_t TEX_FLAG_KEEP = 0x100;
inline constexpr uint32_t TEX_FLAG_DEPTH = 0x200;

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
bool TextureD3D_FillPixels(TextureD3D* texture, int32_t ignored, int32_t width, int32_t height, const void* pixels);
bool TextureD3D_Update(TextureD3D* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Makes sure the device objects exist and fit the mip kind (-1: any); with
// resolve, a multisampled target is resolved for sampling.
void TextureD3D_Prepare(TextureD3D* texture, bool resolve, int32_t mipKind);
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
