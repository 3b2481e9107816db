// The animated GIF builtins: a table of open animations by id (capacity 1
// at first, doubled when full, the lowest free slot reused), each frame
// read back from a surface.
#include <memory>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_MemoryGuard.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Support/Formats/GifWriter.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// The quantiser's image area below which it has too few pixels to learn from.
constexpr int64_t kSmallestArea = 503;

std::vector<std::unique_ptr<CGifWriter>> s_gifs;

int32_t TakeSlot() {
  for (size_t i = 0; i < s_gifs.size(); ++i)
    if (!s_gifs[i]) return int32_t(i);
  const size_t free = s_gifs.size();
  s_gifs.resize(s_gifs.empty() ? 1 : s_gifs.size() * 2);
  return int32_t(free);
}

CGifWriter* Open(int32_t id) {
  return id >= 0 && size_t(id) < s_gifs.size() ? s_gifs[size_t(id)].get() : nullptr;
}

// Quality 1, 2, 3 sample every 30th, 10th, every pixel; 0 keeps the 3-3-2
// palette; anything else is 2's.
int SampleFactor(int32_t quality) {
  switch (quality) {
    case 0: return 0;
    case 1: return 30;
    case 3: return 1;
    default: return 10;
  }
}

// The GIF's pixels from the surface at (x, y), and which the surface covers.
bool ReadFrame(const CGifWriter& gif, int32_t surface, int32_t x, int32_t y, std::vector<uint32_t>* pixels,
               std::vector<uint8_t>* covered) {
  const int32_t sw = GR_Surface_GetWidth(surface), sh = GR_Surface_GetHeight(surface);
  const size_t w = size_t(gif.Width()), h = size_t(gif.Height());
  pixels->assign(w * h, 0);
  covered->assign(w * h, 0);
  if (sw <= 0 || sh <= 0) return true;
  uint8_t* read = GR_D3D_ReadTexture(GR_Texture_Get(GR_Surface_GetTexture(surface)), 0, 0, sw, sh);
  if (!read) return false;
  const auto* words = reinterpret_cast<const uint32_t*>(read);
  for (size_t i = 0; i < h; ++i) {
    const int64_t sy = int64_t(y) + int64_t(i);
    if (sy < 0 || sy >= sh) continue;
    for (size_t j = 0; j < w; ++j) {
      const int64_t sx = int64_t(x) + int64_t(j);
      if (sx < 0 || sx >= sw) continue;
      (*pixels)[i * w + j] = words[size_t(sy) * size_t(sw) + size_t(sx)];
      (*covered)[i * w + j] = 1;
    }
  }
  QZ_FREE(read);
  return true;
}

QZ_BUILTIN(F_gif_open) {
  RValue_SetReal(&result, -1);
  if (argc < 2) {
    RuntimeError_Show("%s", "gif_open: must specify dimensions for gif");
    return;
  }
  const int64_t width = Arg_GetInt64(args, 0), height = Arg_GetInt64(args, 1);
  if (!CGifWriter::ValidSize(width, height)) return;
  const int background = argc > 2 ? Gif_PaletteIndex(Arg_GetUInt32(args, 2)) : 0;
  const int32_t id = TakeSlot();
  auto gif = std::make_unique<CGifWriter>(int32_t(width), int32_t(height), background);
  if (!gif->Ok()) return;
  s_gifs[size_t(id)] = std::move(gif);
  RValue_SetReal(&result, id);
}

QZ_BUILTIN(F_gif_add_surface) {
  RValue_SetReal(&result, -1);
  const int32_t x = argc > 4 ? Arg_GetInt32(args, 3) : 0, y = argc > 4 ? Arg_GetInt32(args, 4) : 0;
  const int factor = argc > 5 ? SampleFactor(Arg_GetInt32(args, 5)) : 10;
  CGifWriter* gif = Open(Arg_GetInt32(args, 0));
  const int32_t surface = Arg_GetInt32(args, 1);
  if (!gif || !GR_Surface_Exists(surface)) return;
  const int64_t delay = Arg_GetInt64(args, 2);
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> covered;
  if (!ReadFrame(*gif, surface, x, y, &pixels, &covered)) return;
  if (factor != 0 && int64_t(gif->Width()) * gif->Height() < kSmallestArea) RuntimeError_Show("%s", "Gif too small");
  if (gif->AddFrame(pixels.data(), covered.data(), delay, factor)) RValue_SetReal(&result, 0);
}

// The finished file's buffer, the slot freed; -1 for an id not open.
int32_t FinishGif(int32_t id) {
  if (!Open(id)) return -1;
  // The slot is free whatever the writing ends with.
  const std::unique_ptr<CGifWriter> gif = std::move(s_gifs[size_t(id)]);
  return gif->Finish();
}

QZ_BUILTIN(F_gif_save) {
  RValue_SetReal(&result, -1);
  const int32_t id = Arg_GetInt32(args, 0);
  if (!Open(id)) return;
  const char* name = Arg_GetString(args, 1);
  const int32_t buffer = FinishGif(id);
  if (buffer < 0) return;
  Buffer_Get(buffer)->Save(name, 0, -1);
  Buffer_Free(buffer);
  RValue_SetReal(&result, 0);
}

QZ_BUILTIN(F_gif_save_buffer) { RValue_SetReal(&result, FinishGif(Arg_GetInt32(args, 0))); }

// Only for data files of the newer generation.
const CBuiltinDef kGif[] = {
    {"gif_add_surface", Memory_GuardedReal<F_gif_add_surface, -1>, 3, BUILTIN_NEWER_DATA},
    {"gif_save", Memory_GuardedReal<F_gif_save, -1>, 2, BUILTIN_NEWER_DATA},
    {"gif_save_buffer", Memory_GuardedReal<F_gif_save_buffer, -1>, 1, BUILTIN_NEWER_DATA},
    {"gif_open", F_gif_open, -1, BUILTIN_NEWER_DATA},
};
}  // namespace

CBuiltinGroup MiscBuiltins_Gifs() { return Function_MakeGroup(kGif); }

void Gif_FreeAll() { s_gifs.clear(); }
