// Textured quads through the vertex batch on the OpenGL device: 10,000
// 32 x 32 sprites of one texture per frame on an 800 x 600 window, frame
// opened, drawn, copied to the back buffer and presented without waiting
// for the display. Reports quads per second (items_per_second). The same
// scene for the peer measurement is bench/love/ (see bench/README.md).
#include <benchmark/benchmark.h>

#include <vector>

#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "bench/GLBench.h"

namespace {
constexpr int kWidth = 800, kHeight = 600;
constexpr int kQuads = 10000;
constexpr float kSize = 32.0f;

struct TexturedVertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// Where sprite i sits: a fixed scatter over the window, as in the peer's scene.
void Position(int i, float* x, float* y) {
  *x = static_cast<float>((i * 7919) % (kWidth - 32));
  *y = static_cast<float>((i * 104729) % (kHeight - 32));
}

void BM_TexturedQuadsPerFrame(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "quads", kWidth, kHeight);
  if (!window) return;
  GR_SetTextureInterpolation(true);
  std::vector<uint32_t> texels(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) texels[y * 32 + x] = 0xFF000000u | uint32_t(x * 8) | uint32_t(y * 8) << 8;
  }
  int32_t id = GR_Texture_CreateFromBitmap(32, 32, texels.data(), int32_t(texels.size() * 4));
  TextureD3D* texture = GR_Texture_Get(id);

  for (auto _ : state) {
    Start_Frame();
    GR_D3D_Clear(0xFF402010u, 1.0f, 0, 1);
    for (int i = 0; i < kQuads; ++i) {
      float x, y;
      Position(i, &x, &y);
      auto* v = static_cast<TexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, 6));
      v[0] = {0, 0, 0xFFFFFFFFu, x, y, 0};
      v[1] = {1, 0, 0xFFFFFFFFu, x + kSize, y, 0};
      v[2] = {0, 1, 0xFFFFFFFFu, x, y + kSize, 0};
      v[3] = {1, 0, 0xFFFFFFFFu, x + kSize, y, 0};
      v[4] = {1, 1, 0xFFFFFFFFu, x + kSize, y + kSize, 0};
      v[5] = {0, 1, 0xFFFFFFFFu, x, y + kSize, 0};
    }
    End_Frame(true);
  }
  GLBench_ReportFrames(state, kQuads);
  GLBench_Close(window);
}
BENCHMARK(BM_TexturedQuadsPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
}  // namespace
