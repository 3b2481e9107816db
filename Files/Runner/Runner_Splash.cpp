/*
 * Finds a picture, makes a texture of it and draws it a fixed number of times before control
 * returns to the start-up. Splash_Show runs the whole course: SplashBytes gives it the bytes and,
 * apart from them, the pointer it has to free, DrawFitted places the texture within each frame,
 * and both are released at the end. The caller is blocked meanwhile, with window messages pumped
 * after each drawing.
 */
#include "Files/Runner/Runner_Splash.h"

#include <algorithm>
#include <string>

#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Timing.h"
#include "Linux/Linux_Window.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int32_t kEmbeddedSplash = 17;
constexpr int kDrawings = 5;
constexpr int64_t kPause = 500000;  // after each drawing but the first
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

// The picture's bytes: the program's own, or the file's (owned: *owned).
const uint8_t* SplashBytes(size_t* size, uint8_t** owned) {
  *owned = nullptr;
  // Borrowed bytes: *owned stays null, so the caller does not free the built-in picture.
  if (g_GeneralInfo.infoFlags & INFO_EMBEDDED_SPLASH) return EmbeddedImage_GetData(kEmbeddedSplash, size);
  const std::string path = std::string(GetGameFolder()) + "splash.png";
  if (!FileExists(path.c_str())) return nullptr;
  *owned = File_ReadWhole(path.c_str(), size);
  return *owned;
}

// The picture over the whole window, its shape kept: the spare band is
// split evenly on both sides.
void DrawFitted(int32_t texture) {
  const TextureEntry* entry = GR_Texture_GetEntry(texture);
  const float width = static_cast<float>(Window_GetWidth()), height = static_cast<float>(Window_GetHeight());
  // Guards the divisions below; the frame then keeps just its black clear.
  if (!entry || entry->width <= 0 || entry->height <= 0 || width <= 0 || height <= 0) return;
  // The smaller ratio lets both sides fit. A 640x480 picture in a 1920x1080 window has ratios 3
  // and 2.25, so it is drawn 1440x1080 at x 240, y 0.
  const float scale = std::min(width / entry->width, height / entry->height);
  const float w = entry->width * scale, h = entry->height * scale;
  const float x = (width - w) * 0.5f, y = (height - h) * 0.5f;
  GR_SetRegionMatrices(0, 0, width, height, 0);
  GR_Texture_WriteQuad(GR_Texture_Get(texture), {x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, 0, 0,
                       GR_Texture_GetUVWidth(texture), GR_Texture_GetUVHeight(texture), kWhite, kWhite, kWhite,
                       kWhite);
}

}  // namespace

void Splash_Show() {
  if (g_Headless || !GR_D3D_HasDevice()) return;
  size_t size = 0;
  uint8_t* owned = nullptr;
  const uint8_t* bytes = SplashBytes(&size, &owned);
  const int32_t texture = bytes ? GR_Texture_CreateFromFile(bytes, size, 0, false) : -1;
  if (texture >= 0) {
    // The setting outlives this function, so it is put back after the last drawing.
    const bool interpolation = GR_GetTextureInterpolation();
    GR_SetTextureInterpolation(true);
    for (int i = 0; i < kDrawings; ++i) {
      Start_Frame();
      GR_Draw_Clear(kBlack);
      DrawFitted(texture);
      End_Frame(true);
      ProcessMessages();
      GR_Batch_Flush();
      // Four waits of 500000 microseconds: about two seconds in all.
      if (i > 0) Timing_Sleep(kPause, false);
    }
    GR_SetTextureInterpolation(interpolation);
    GR_Texture_Free(texture);
  }
  // Outside the texture branch, so a file whose bytes made no texture is released too.
  MemoryManager_Free(owned);
}
