/*
 * Keeps a list of texture records whose source, raw pixels or an encoded image, stays in memory,
 * and makes their device objects late, when TextureD3D_Prepare finds none that suit. Objects can
 * therefore be released or forgotten and built again from the source, though what was drawn into a
 * render target is lost with them. Prepared textures are bound to eight stages, where an empty
 * stage shows the white texture, or to a stack of render-target levels. Stages and targets check
 * each other so that a texture is not sampled while it is drawn to, and TextureD3D_Free clears
 * both before it deletes a record.
 */
#include "Files/Graphics_API/Device/TexturesM.h"

#include <cstdio>
#include <cstring>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kLargestSide = 16384;
constexpr uint32_t kRawHeaderSize = 16;

TextureD3D* s_list = nullptr;
int32_t s_maxSide = 2048;
TextureD3D* s_white = nullptr;
TextureD3D* s_frameTarget = nullptr;
TextureD3D* s_stages[8] = {};
int32_t s_stageBinds = 0;

struct TargetLevel {
  TextureD3D* colour[4];
  TextureD3D* depth;
};
TargetLevel s_levels[GR_TARGET_LEVELS] = {};
int32_t s_level = 0;

// A target is recognised by having no source at all, so clearing the pixels of an ordinary texture
// would make SetupD3DTexture treat it as a render target.
bool IsRenderTarget(const TextureD3D* t) { return !t->pixels && !t->encoded; }

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsRaw(const uint8_t* data, uint32_t size) {
  return data && size >= kRawHeaderSize && std::memcmp(data, "RAW ", 4) == 0;
}

bool IsPNG(const uint8_t* data, uint32_t size) {
  return data && size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

// Where the pixels of a texture come from when its objects are made.
struct PixelSource {
  const uint8_t* pixels;
  int32_t width, height;
  bool decoded;  // held by the PNG decoder until freed
};

// The size returned here, and not the record's own, is the one the device texture is built with.
// PNG pixels belong to the decoder, so when decoded is set the caller must call PNG_FreeDecoder
// once it has finished with them. Encoded data of neither kind gives null pixels, as a render
// target does.
PixelSource ReadSource(const TextureD3D* t) {
  if (t->encoded && IsRaw(t->encoded, t->encodedSize)) {
    return {t->encoded + kRawHeaderSize, static_cast<int32_t>(ReadU32(t->encoded + 4)),
            static_cast<int32_t>(ReadU32(t->encoded + 8)), false};
  }
  if (t->encoded && IsPNG(t->encoded, t->encodedSize)) {
    int32_t w = -1, h = -1;
    const uint8_t* pixels = PNG_Decode(t->encoded, t->encodedSize, &w, &h, (t->flags & TEX_FLAG_NO_SCALE) == 0);
    return {pixels, w, h, pixels != nullptr};
  }
  if (t->encoded) return {nullptr, t->width, t->height, false};
  return {t->pixels, t->width, t->height, false};
}

GPUHandle ShaderView(TextureD3D* t) { return t && t->device ? t->device->texture : 0; }

// Averages 2 x 2 (or 2 x 1 on a one-pixel side) blocks into the next level.
void Downsample(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh) {
  for (int32_t y = 0; y < dh; ++y) {
    for (int32_t x = 0; x < dw; ++x) {
      for (int c = 0; c < 4; ++c) {
        uint32_t sum;
        // A strip one pixel wide or high is averaged in pairs along its longer side, since there
        // is no second row or column to read. The clamp of j matters for a 1 x 1 source, where
        // both samples are the same pixel.
        if (sw == 1 || sh == 1) {
          int32_t i = (sw == 1 ? y : x) * 2;
          int32_t j = i + 1;
          const int32_t n = sw == 1 ? sh : sw;
          if (j >= n) j = i;
          sum = (static_cast<uint32_t>(src[i * 4 + c]) + src[j * 4 + c]) / 2;
        } else {
          const uint8_t* a = src + ((y * 2) * sw + x * 2) * 4;
          const uint8_t* b = a + sw * 4;
          // The average is cut, not rounded: 10, 20, 30 and 41 give 101 / 4 = 25. With an odd size
          // the last column or row is left out.
          sum = (static_cast<uint32_t>(a[c]) + a[4 + c] + b[c] + b[4 + c]) / 4;
        }
        dst[(y * dw + x) * 4 + c] = static_cast<uint8_t>(sum);
      }
    }
  }
}

// Kind 1 asks for mip levels, kind 2 leaves it to the texture's flag, and other kinds give a
// single level. The longer side sets the full chain: 256 x 64 has 9 levels down to 1 x 1. A
// mipCount of 3 limits that to 4, the base and three more, while 0 sets no limit.
int32_t ChooseLevels(const TextureD3D* t, int32_t width, int32_t height, bool allowed, int32_t mipKind) {
  bool wanted = allowed && (mipKind == 1 || (mipKind == 2 && (t->flags & TEX_FLAG_MIPS_WANTED)));
  if (!wanted) return 1;
  int32_t side = width > height ? width : height;
  int32_t levels = 1;
  while (side > 1) {
    side /= 2;
    ++levels;
  }
  if (t->mipCount > 0 && levels >= t->mipCount + 1) levels = t->mipCount + 1;
  return levels;
}

void SetupD3DTexture(TextureD3D* t, int32_t mipKind) {
  IGPUDevice* device = g_GPUDevice;
  if (!device) return;
  bool target = IsRenderTarget(t);
  PixelSource source = ReadSource(t);
  // On this way out t->device stays null, so callers have to cope with a texture that has no
  // objects even after TextureD3D_Prepare.
  if (source.width > kLargestSide || source.height > kLargestSide) {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the "
                  "maximum allowable dimension (%d)\n",
                  t->width, t->height, kLargestSide);
    ShowMessage(text);
    if (source.decoded) PNG_FreeDecoder();
    return;
  }
  const uint32_t format = TextureD3D_FormatOfKind(t->kind);
  const int32_t bytes = TextureD3D_UploadBytes(t->kind);
  const uint8_t* pixels = bytes > 0 ? source.pixels : nullptr;
  auto* record = static_cast<TextureDeviceRecord*>(QZ_ALLOC(sizeof(TextureDeviceRecord)));
  // The record must start zeroed: flags are or-ed in from here on, and the depth and multisampled
  // handles are set on some paths only.
  if ((format == GPU_FORMAT_RGBA8_UNORM || format == GPU_FORMAT_R32_FLOAT) && !target) {
    record->flags |= TEXREC_MIPS_ALLOWED;
  }
  int32_t levels = ChooseLevels(t, source.width, source.height, (record->flags & TEXREC_MIPS_ALLOWED) != 0, mipKind);

  GPUTextureDesc desc{};
  desc.width = source.width;
  desc.height = source.height;
  desc.mipLevels = levels;
  desc.format = format;
  desc.samples = 1;
  desc.shaderResource = true;
  int32_t samples = GR_D3D_GetAntialiasLevel();
  bool multisampled = target && samples >= 1 && device->SupportsSampleCount(format, samples);
  // With antialiasing, drawing goes to a second, multisampled texture, and this one just receives
  // the resolved result for shaders to read. It is then not a render target itself.
  desc.renderTarget = target && !multisampled;
  record->desc = desc;
  record->texture = device->CreateTexture(desc);
  GR_D3D_CheckResult(record->texture != 0, "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
  if (target && multisampled) {
    GPUTextureDesc ms = desc;
    ms.samples = samples;
    ms.shaderResource = false;
    ms.renderTarget = true;
    record->multisampled = device->CreateTexture(ms);
    record->flags |= TEXREC_MULTISAMPLED;
  }
  if (target && (t->flags & TEX_FLAG_DEPTH)) {
    GPUTextureDesc d = desc;
    d.format = GPU_FORMAT_D24_UNORM_S8_UINT;
    d.mipLevels = 1;
    // Depth and colour surfaces bound together need the same sample count.
    d.samples = multisampled ? samples : 1;
    d.shaderResource = false;
    d.renderTarget = false;
    d.depthStencil = true;
    record->depth = device->CreateTexture(d);
    GR_D3D_CheckResult(record->depth != 0, "GR_D3D_Device->CreateDepthStencilView", __FILE__, __LINE__);
  }
  if (pixels && record->texture) {
    device->UpdateTexture(record->texture, 0, 0, 0, source.width, source.height, pixels, source.width * bytes);
    // Levels are built from four 8-bit channels.
    if (levels > 1 && bytes == 4) {
      int32_t w = source.width, h = source.height;
      int32_t firstW = w / 2 > 0 ? w / 2 : 1, firstH = h / 2 > 0 ? h / 2 : 1;
      // Each level is made from the one before, so two buffers take turns as source and
      // destination. Both have the size of level 1, the largest one built: a 256 x 64 texture
      // needs 128 x 32 x 4 = 16384 bytes each. The original pixels are not written to.
      size_t scratch = static_cast<size_t>(firstW) * firstH * 4;
      auto* a = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(scratch));
      auto* b = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(scratch));
      const uint8_t* src = pixels;
      uint8_t* dst = a;
      for (int32_t level = 1; level < levels; ++level) {
        int32_t nw = w / 2 > 0 ? w / 2 : 1, nh = h / 2 > 0 ? h / 2 : 1;
        Downsample(src, w, h, dst, nw, nh);
        device->UpdateTexture(record->texture, level, 0, 0, nw, nh, dst, nw * 4);
        src = dst;
        dst = dst == a ? b : a;
        w = nw;
        h = nh;
        if (w == 1 && h == 1) break;
      }
      QZ_FREE(a);
      QZ_FREE(b);
      record->flags |= TEXREC_MIPS_BUILT;
    }
  }
  t->device = record;
  // Must come after the uploads, which read the decoder's memory.
  if (source.decoded) PNG_FreeDecoder();
  const bool made = (t->flags & TEX_FLAG_HAS_OBJECTS) == 0;
  t->flags |= TEX_FLAG_HAS_OBJECTS;
  if (made && TextureGroup_GetDebugLevel() != 0) TextureGroup_LogUnpack(t);
}

// Needs t->device. Kind 1 also accepts a record whose format or use rules mip levels out, as
// building it again would not add them; kind 0 wants no built levels, and -1 takes the record as
// it is.
bool RecordMatches(const TextureD3D* t, int32_t mipKind) {
  uint32_t f = t->device->flags;
  switch (mipKind) {
    case 1: return (f & TEXREC_MIPS_BUILT) || !(f & TEXREC_MIPS_ALLOWED);
    case 2: return (t->flags & TEX_FLAG_MIPS_WANTED) ? (f & TEXREC_MIPS_BUILT) != 0 : (f & TEXREC_MIPS_BUILT) == 0;
    case 0: return (f & TEXREC_MIPS_BUILT) == 0;
    default: return true;
  }
}

void Unlink(TextureD3D* t) {
  for (TextureD3D** p = &s_list; *p; p = &(*p)->next) {
    if (*p == t) {
      *p = t->next;
      return;
    }
  }
}

void BindView(uint32_t stage, GPUHandle view) {
  if (g_GPUDevice) g_GPUDevice->SetTexture(stage, view);
}

// The white texture's view, its objects made first.
GPUHandle WhiteView() {
  if (!s_white) return 0;
  TextureD3D_Prepare(s_white, false, -1);
  return ShaderView(s_white);
}
}  // namespace

TextureD3D* TextureD3D_GetList() { return s_list; }

void GR_D3D_SetMaxTextureSize() {
  int32_t side = g_GPUDevice ? g_GPUDevice->GetMaxTextureSize() : 0;
  if (side >= 16384) {
    s_maxSide = 16384;
  } else if (side >= 8192) {
    s_maxSide = 8192;
  } else if (side >= 4096) {
    s_maxSide = 4096;
  } else {
    s_maxSide = 2048;
  }
}

int32_t GR_D3D_GetMaxTextureSize() { return s_maxSide; }

// Rounds up, but not past the device limit: 300 becomes 512, and 5000 becomes 4096 when s_maxSide
// is 4096. Sizes of 1 and below give 1.
int32_t TextureD3D_PowerOfTwo(int32_t size) {
  int32_t p = 1;
  while (p < size && p < s_maxSide) p <<= 1;
  return p;
}

TextureD3D* TextureD3D_Create(int32_t width, int32_t height, int32_t mipCount, uint32_t flags, uint32_t kind) {
  auto* t = new TextureD3D{};
  t->kind = kind;
  t->owningEntry = -1;
  t->mipCount = mipCount;
  if (width != 0 && height != 0) {
    if (flags & TEX_CREATE_EXACT) {
      t->width = width;
      t->height = height;
      t->mipCount = 0;
      if (flags & TEX_CREATE_DEPTH) t->flags |= TEX_FLAG_DEPTH;
    } else {
      t->width = TextureD3D_PowerOfTwo(width);
      t->height = TextureD3D_PowerOfTwo(height);
      // The pixels are not cleared, so the caller has to fill them. A 300 x 200 request is held as
      // 512 x 256 and takes 524288 bytes plus 16 spare. The exact branch above allocates none,
      // which is what makes its texture a render target.
      t->pixels = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(static_cast<size_t>(t->width) * t->height * 4 + 16));
    }
  }
  if (flags & TEX_CREATE_MIPS) t->flags |= TEX_FLAG_MIPS_WANTED;
  if (flags & TEX_CREATE_KEEP) t->flags |= TEX_FLAG_KEEP;
  t->next = s_list;
  s_list = t;
  return t;
}

TextureD3D* TextureD3D_CreateFromPixels(const void* pixels, int32_t width, int32_t height, TextureInfo* info) {
  TextureD3D* t = TextureD3D_Create(width, height, 0, 0, TEX_KIND_RGBA8);
  TextureD3D_FillPixels(t, 0, width, height, pixels);
  if (info) *info = {t->width, t->height, 32, TEX_KIND_RGBA8};
  return t;
}

// Reads just the header; decoding waits until the device objects are made. The data is not copied,
// so it must live as long as the texture, and TextureD3D_Free will free it unless the record is
// flagged or the pointer lies in the wad or an embedded image.
TextureD3D* TextureD3D_CreateFromImage(const void* data, uint32_t size, TextureInfo* info, int32_t, bool scaled) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  int32_t width = 0, height = 0;
  uint32_t kind = TEX_KIND_RGBA8;
  if (IsRaw(bytes, size)) {
    width = static_cast<int32_t>(ReadU32(bytes + 4));
    height = static_cast<int32_t>(ReadU32(bytes + 8));
    kind = ReadU32(bytes + 12) == 1 ? TEX_KIND_B5G6R5 : TEX_KIND_RGBA8;
    // The header comes from the file: its pixels must all be there.
    const uint64_t needed = uint64_t{ReadU32(bytes + 4)} * ReadU32(bytes + 8) * TextureD3D_UploadBytes(kind);
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32. A 4 x 4 RGBA8
    // image needs 64 bytes after the header, 80 in all. The subtraction cannot wrap, since IsRaw
    // has already required 16 bytes.
    if (width <= 0 || height <= 0 || needed > size - kRawHeaderSize) return nullptr;
  } else if (IsPNG(bytes, size)) {
    if (!PNG_ReadSize(bytes, size, &width, &height)) {
      g_DebugConsole->Write("an error occured");
      width = height = 1;
      kind = 0;
    }
  } else {
    return nullptr;
  }
  auto* t = new TextureD3D{};
  t->kind = kind;
  t->width = width;
  t->height = height;
  t->owningEntry = -1;
  t->encoded = bytes;
  t->encodedSize = size;
  if (!scaled) t->flags |= TEX_FLAG_NO_SCALE;
  t->next = s_list;
  s_list = t;
  if (info) *info = {width, height, kind == TEX_KIND_B5G6R5 ? 16 : 32, kind};
  return t;
}

uint32_t TextureD3D_FormatOfKind(uint32_t kind) {
  switch (kind) {
    case TEX_KIND_RGBA8: return GPU_FORMAT_RGBA8_UNORM;
    case TEX_KIND_R16F: return GPU_FORMAT_R16_FLOAT;
    case TEX_KIND_R32F: return GPU_FORMAT_R32_FLOAT;
    case TEX_KIND_B5G6R5: return GPU_FORMAT_B5G6R5_UNORM;
    default: return GPU_FORMAT_UNKNOWN;  // the block-compressed kinds too
  }
}

int32_t TextureD3D_UploadBytes(uint32_t kind) {
  switch (kind) {
    case TEX_KIND_RGBA8:
    case TEX_KIND_R32F: return 4;
    case TEX_KIND_R16F:
    case TEX_KIND_B5G6R5: return 2;
    default: return 0;
  }
}

bool TextureD3D_FillPixels(TextureD3D* t, int32_t, int32_t width, int32_t height, const void* pixels) {
  if (!t || !t->pixels || width <= 0 || height <= 0 || t->width <= 0 || t->height <= 0) return true;
  if (t->kind == TEX_KIND_RGBA8) {
    const auto* src = static_cast<const uint8_t*>(pixels);
    int32_t cw = width < t->width ? width : t->width;
    int32_t ch = height < t->height ? height : t->height;
    size_t pitch = static_cast<size_t>(t->width) * 4;
    for (int32_t y = 0; y < ch; ++y) {
      uint8_t* row = t->pixels + y * pitch;
      std::memcpy(row, src + static_cast<size_t>(y) * width * 4, static_cast<size_t>(cw) * 4);
      // An image smaller than its padded texture has its last column repeated once, so that linear
      // filtering at the edge does not mix in unset pixels. For 100 pixels in a 128 wide row,
      // column 100 copies column 99.
      if (cw < t->width) std::memcpy(row + cw * 4, row + (cw - 1) * 4, 4);
    }
    if (ch < t->height) {
      // Takes the repeated column along, so the corner pixel below and to the right of the image
      // is set too.
      int32_t copy = cw < t->width ? cw + 1 : cw;
      std::memcpy(t->pixels + ch * pitch, t->pixels + (ch - 1) * pitch, static_cast<size_t>(copy) * 4);
    }
  }
  if (t->device && t->device->texture && g_GPUDevice) {
    g_GPUDevice->UpdateTexture(t->device->texture, 0, 0, 0, t->width, t->height, t->pixels, t->width * 4);
  }
  return true;
}

bool TextureD3D_Update(TextureD3D* t, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!t || !t->pixels) return false;
  if (!t->device || !t->device->texture || !g_GPUDevice) return true;
  // Clips the rectangle to the texture: x = -4 with width 10 gives left 0 and right 6, so six
  // columns are sent. The row pitch stays that of the whole texture.
  int32_t left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
  int32_t right = x + width > t->width ? t->width : x + width;
  int32_t bottom = y + height > t->height ? t->height : y + height;
  if (right <= left || bottom <= top) return true;
  g_GPUDevice->UpdateTexture(t->device->texture, 0, left, top, right - left, bottom - top,
                             t->pixels + (static_cast<size_t>(top) * t->width + left) * 4, t->width * 4);
  return true;
}

uint8_t* TextureD3D_GetPixelBuffer(TextureD3D* t, int32_t* pitch) {
  int32_t bytes = 1;
  if (t && (t->kind == 6 || t->kind == 7 || t->kind == 8 || t->kind == 10)) bytes = 4;
  if (t && (t->kind == 9 || t->kind == 11)) bytes = 2;
  if (pitch) *pitch = t ? t->width * bytes : 0;
  return t ? t->pixels : nullptr;
}

// Makes sure the texture has objects that suit mipKind. A mismatch releases the old ones and
// builds new ones, so a device handle read before this call may no longer be good afterwards; -1
// accepts whatever exists.
void TextureD3D_Prepare(TextureD3D* t, bool resolve, int32_t mipKind) {
  if (!t) return;
  bool kept = false;
  if (t->device && mipKind != -1 && !RecordMatches(t, mipKind)) TextureD3D_Release(t);
  if (!t->device) {
    SetupD3DTexture(t, mipKind);
  } else {
    kept = true;
  }
  // GR_Target_Apply sets the unresolved flag when it binds the surface. Objects made in this very
  // call have had nothing drawn into them, hence the test of kept.
  if (kept && resolve && (t->device->flags & TEXREC_UNRESOLVED) && (t->device->flags & TEXREC_MULTISAMPLED)) {
    g_GPUDevice->ResolveTexture(t->device->texture, t->device->multisampled);
    t->device->flags &= ~TEXREC_UNRESOLVED;
  }
}

void TextureD3D_Prefetch(TextureD3D* t) {
  TextureD3D_Prepare(t, true, static_cast<int32_t>(GR_State_GetSamplerState(0, GR_SS_MIPENABLE)));
}

void TextureD3D_Preload(TextureD3D*) {}
void TextureD3D_SetPriority(TextureD3D*, int32_t) {}

// Drops the device objects but keeps the record and its source, so the next TextureD3D_Prepare
// builds them again. The references in the batch and the target levels go first, while the objects
// still exist.
void TextureD3D_Flush(TextureD3D* t) {
  if (!t) return;
  GR_Batch_ForgetTexture(t);
  GR_Target_Forget(t);
  TextureD3D_Release(t);
}

void TextureD3D_Release(TextureD3D* t) {
  if (!t || !t->device) return;
  if ((t->flags & TEX_FLAG_HAS_OBJECTS) && TextureGroup_GetDebugLevel() != 0) TextureGroup_LogFlush(t);
  t->flags &= ~TEX_FLAG_HAS_OBJECTS;
  if (g_GPUDevice) {
    if (t->device->texture) g_GPUDevice->Release(t->device->texture);
    if (t->device->depth) g_GPUDevice->Release(t->device->depth);
    if (t->device->multisampled) g_GPUDevice->Release(t->device->multisampled);
  }
  QZ_FREE(t->device);
  t->device = nullptr;
}

// Unlike TextureD3D_Release, hands no handle back to the device; just the records go, and each
// texture can be set up again from its source.
void TextureD3D_ForgetAll() {
  for (TextureD3D* t = s_list; t; t = t->next) {
    QZ_FREE(t->device);
    t->device = nullptr;
    t->flags &= ~TEX_FLAG_HAS_OBJECTS;
  }
}

void TextureD3D_Free(TextureD3D* t) {
  if (!t) return;
  GR_Batch_ForgetTexture(t);
  // A texture in a colour slot of any active level is refused and stays fully alive. The frame
  // target is exempt, so TextureD3D_ResizeFrameTarget can replace it while it is set.
  if (t != s_frameTarget) {
    for (int32_t level = 0; level <= s_level; ++level) {
      for (TextureD3D* c : s_levels[level].colour) {
        if (c == t) {
          RuntimeError_Show("Cannot free this surface - call surface_reset_target before calling surface_free\n");
          return;
        }
      }
    }
  }
  // After the check above, a colour slot can match here just for the frame target; for other
  // textures this clears depth slots.
  for (int32_t level = 0; level <= s_level; ++level) {
    for (TextureD3D*& c : s_levels[level].colour) {
      if (c == t) c = nullptr;
    }
    if (s_levels[level].depth == t) s_levels[level].depth = nullptr;
  }
  // Forced, so the white view takes the stage's place before the texture's own view is released.
  for (uint32_t stage = 0; stage < 8; ++stage) {
    if (s_stages[stage] == t) TextureD3D_SetStage(stage, nullptr, true);
  }
  TextureD3D_Release(t);
  if (t->encoded && !(t->flags & TEX_FLAG_SOURCE_KEPT) && !Wad_ContainsPointer(t->encoded) &&
      !EmbeddedImage_Contains(t->encoded)) {
    QZ_FREE(const_cast<uint8_t*>(t->encoded));
  }
  QZ_FREE(t->pixels);
  Unlink(t);
  if (t == s_white) s_white = nullptr;
  if (t == s_frameTarget) s_frameTarget = nullptr;
  delete t;
}

void TextureD3D_Set(uint32_t stage, TextureD3D* texture) { TextureD3D_SetStage(stage, texture, false); }

// Unless forced, a repeated bind returns early, and a texture in use by the current target level
// above 0 is refused, leaving the old binding in place. Null binds the white view but records the
// stage as empty. If the objects cannot be made, the stage ends up the same way.
void TextureD3D_SetStage(uint32_t stage, TextureD3D* t, bool force) {
  if (stage > 7) return;
  if (!force) {
    if (s_stages[stage] == t) return;
    // The depth slot is asked first: a surface in colour slot 0 is its
    // level's depth slot too, and is reported as that.
    if (s_level > 0 && t) {
      if (s_levels[s_level].depth == t) {
        g_DebugConsole->Write("Trying to set texture that is also bound as depth buffer - bailing...\n");
        return;
      }
      for (TextureD3D* c : s_levels[s_level].colour) {
        if (c == t) {
          g_DebugConsole->Write("Trying to set texture that is also bound as surface - bailing...\n");
          return;
        }
      }
    }
  }
  if (!g_GPUDevice) return;
  ++s_stageBinds;
  ++g_TimingCounters[0];  // the overlay's texture switches
  if (!t) {
    s_stages[stage] = nullptr;
    BindView(stage, WhiteView());
    return;
  }
  // StateManager_SetSamplerState raises no flag for an empty stage, so settings stored meanwhile
  // are brought to the device by this mark.
  if (!s_stages[stage]) StateManager_MarkDirty(SM_DIRTY_SAMPLER0 << stage);
  s_stages[stage] = t;
  TextureD3D_Prepare(t, true, static_cast<int32_t>(GR_State_GetAppliedSamplerState(stage, GR_SS_MIPENABLE)));
  if (!t->device || !t->device->texture) {
    BindView(stage, WhiteView());
    s_stages[stage] = nullptr;
    return;
  }
  BindView(stage, t->device->texture);
}

TextureD3D* TextureD3D_GetStage(uint32_t stage) { return stage < 8 ? s_stages[stage] : nullptr; }

void GR_Texture_ResetStages() {
  if (!g_GPUDevice) return;
  for (uint32_t stage = 0; stage < 8; ++stage) {
    s_stages[stage] = nullptr;
    BindView(stage, WhiteView());
  }
}

TextureD3D* TextureD3D_CreateWhite() {
  TextureD3D* t = TextureD3D_Create(16, 16, 1, 0, TEX_KIND_RGBA8);
  std::memset(t->pixels, 255, static_cast<size_t>(t->width) * t->height * 4);
  return t;
}

void TextureD3D_InitBuiltins() {
  TextureD3D_FreeBuiltins();
  s_white = TextureD3D_CreateWhite();
  TextureD3D_ResizeFrameTarget();
}

void TextureD3D_ResizeFrameTarget() {
  if (s_frameTarget) TextureD3D_Free(s_frameTarget);
  int32_t w = GR_D3D_MaxTextureWidth(), h = GR_D3D_MaxTextureHeight();
  // The size is kept exact and no pixels are allocated, which makes this a render target. Sides
  // are raised to at least 1 because TextureD3D_Create sets no size when either is 0. Pointers
  // taken earlier from TextureD3D_GetFrameTarget are dead after this.
  s_frameTarget = TextureD3D_Create(w < 1 ? 1 : w, h < 1 ? 1 : h, 0, TEX_CREATE_EXACT | TEX_CREATE_KEEP,
                                    TEX_KIND_RGBA8);
  TextureD3D_Prepare(s_frameTarget, false, -1);
}

void TextureD3D_FreeBuiltins() {
  if (s_white) TextureD3D_Free(s_white);
  if (s_frameTarget) TextureD3D_Free(s_frameTarget);
  s_white = nullptr;
  s_frameTarget = nullptr;
}

TextureD3D* TextureD3D_GetWhite() { return s_white; }
TextureD3D* TextureD3D_GetFrameTarget() { return s_frameTarget; }

bool GR_Target_Push() {
  // Fails when the last level is in use. The new level starts as a copy of the current one, so the
  // device's targets need no change until GR_Target_Set is called.
  if (s_level >= GR_TARGET_LEVELS - 1) return false;
  ++s_level;
  s_levels[s_level] = s_levels[s_level - 1];
  return true;
}

bool GR_Target_Pop() {
  // Pending vertices were meant for the present target, so they must be drawn before the level
  // changes. At level 0 there is nothing to pop, and the same targets are applied again.
  GR_Batch_Flush();
  if (s_level > 0) --s_level;
  GR_Target_Apply();
  return true;
}

bool GR_Target_Set(int32_t slot, TextureD3D* texture) {
  GR_Batch_Flush();
  if (slot < 0 || slot > 3) return false;
  s_levels[s_level].colour[slot] = texture;
  // Slot 0 also decides the depth surface, so setting it to null removes both; slots 1 to 3 leave
  // depth alone.
  if (slot == 0) s_levels[s_level].depth = texture;
  GR_Target_Apply();
  return true;
}

void GR_Target_Forget(TextureD3D* texture) {
  for (int32_t level = 0; level <= s_level; ++level) {
    for (TextureD3D*& c : s_levels[level].colour) {
      if (c == texture) c = nullptr;
    }
    if (s_levels[level].depth == texture) s_levels[level].depth = nullptr;
  }
}

void GR_Target_Apply() {
  if (!g_GPUDevice) return;
  GPUHandle views[4] = {};
  bool any = false;
  for (int slot = 0; slot < 4; ++slot) {
    TextureD3D* t = s_levels[s_level].colour[slot];
    if (!t) continue;
    TextureD3D_Prepare(t, false, -1);
    if (!t->device) continue;
    // Marked at binding, before anything is drawn, so that the next TextureD3D_Prepare with
    // resolve copies the multisampled surface into the readable texture.
    if (t->device->multisampled) t->device->flags |= TEXREC_UNRESOLVED;
    views[slot] = t->device->multisampled ? t->device->multisampled : t->device->texture;
    any = any || views[slot] != 0;
    // A texture cannot be read while it is drawn to, so a stage that still holds it goes back to
    // white.
    for (uint32_t stage = 0; stage < 8; ++stage) {
      if (s_stages[stage] == t) TextureD3D_SetStage(stage, nullptr, true);
    }
  }
  GPUHandle depth = 0;
  if (TextureD3D* d = s_levels[s_level].depth) {
    TextureD3D_Prepare(d, false, -1);
    if (d->device) depth = d->device->depth;
  }
  // With neither a colour view nor a depth view, as on an empty level 0, drawing returns to the
  // back buffer.
  if (!any && !depth) {
    const GPUHandle none[4] = {};
    g_GPUDevice->SetRenderTargets(none, 0);  // the back buffer
    return;
  }
  g_GPUDevice->SetRenderTargets(views, depth);
}

int32_t GR_Target_GetLevel() { return s_level; }

// Popping does not clear a level, so those above GR_Target_GetLevel() hold whatever an earlier
// push left; ask for levels up to the current one.
TextureD3D* GR_Target_Get(int32_t level, int32_t slot) {
  if (level < 0 || level >= GR_TARGET_LEVELS || slot < 0 || slot > 3) return nullptr;
  return s_levels[level].colour[slot];
}

TextureD3D* GR_Target_GetDepth(int32_t level) {
  return level >= 0 && level < GR_TARGET_LEVELS ? s_levels[level].depth : nullptr;
}
