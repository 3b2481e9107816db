// A 256 x 256 tilemap of 16 x 16 tiles drawn through a 1920 x 1080 view,
// one frame per iteration: the visible window of cells (121 x 69) written
// into the vertex batch by the layer draw and flushed. On the recording
// device (which keeps only the frame's draws) the time is the runner's own
// processor cost; on the OpenGL device the frame is also copied to the back
// buffer and presented, and the processor time is reported beside the real
// time. Reports tiles per second (items_per_second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "bench/BenchGameFile.h"
#include "bench/GLBench.h"

namespace {

constexpr int kViewWidth = 1920, kViewHeight = 1080;
constexpr int kMapSide = 256, kTile = 16;

// A 256 x 256 page of 16 x 16 tiles (16 to a row), its entry, and the
// tileset over it: tile t shows image cell t.
class CTilemapScene {
 public:
  bool Make() {
    std::vector<uint32_t> pixels(256 * 256);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) pixels[size_t(y) * 256 + x] = 0xFF000000u | uint32_t(x) | uint32_t(y) << 8;
    }
    m_page = GR_Texture_CreateFromBitmap(256, 256, pixels.data(), int32_t(pixels.size() * 4));
    std::string tiles = "0";
    for (int t = 1; t < 256; ++t) tiles += ", " + std::to_string(t);
    const std::string json = R"({"chunks": [{"tag": "TPAG", "entries": [{"w": 256, "h": 256, "tw": 256, "th": 256,
        "fw": 256, "fh": 256, "page": )" + std::to_string(m_page) + R"(}]}, {"tag": "BGND", "backgrounds": [
        {"name": "tiles", "page": 0, "tile_width": 16, "tile_height": 16, "tile_columns": 16, "tiles": [)" + tiles +
                             "]}]}]}";
    if (!BenchGameFile_Read(json, {"BGND"}, &m_file)) return false;
    m_cells.resize(size_t(kMapSide) * kMapSide);
    for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i] = uint32_t(1 + i % 255);
    m_element.tileset = 0;
    m_element.width = m_element.height = kMapSide;
    m_element.cells = m_cells.data();
    m_layer.x = -1000.5f;  // the view starts inside the map, off the tile grid
    m_layer.y = -700.25f;
    return true;
  }

  ~CTilemapScene() {
    m_element.cells = nullptr;
    Background_Clear();
    BenchGameFile_Forget();
    GR_Texture_Free(m_page);
  }

  // One frame's draw of the map through the view, flushed to the device.
  void Draw() {
    const GRIntRect view{0, 0, kViewWidth, kViewHeight};
    Layer_DrawTilemap(view, &m_layer, &m_element, 0, 0, 0);
    GR_Batch_Flush();
  }

  static constexpr int64_t kVisibleTiles = 121 * 69;

 private:
  int32_t m_page = -1;
  std::vector<uint8_t> m_file;
  std::vector<uint32_t> m_cells;
  CRoomLayer m_layer;
  CLayerTilemapElement m_element;
};

void Report(benchmark::State& state) { GLBench_ReportFrames(state, CTilemapScene::kVisibleTiles); }

void BM_Tilemap256InView1080_Recording(benchmark::State& state) {
  CNullDisplayWindow window;
  GR_D3D_SetDeviceFactory(&RecordingDevice_CreateForHeadless);
  GR_D3D_SetDisplayWindow(&window);
  GR_D3D_SetFrameSize(kViewWidth, kViewHeight);
  if (!GR_D3D_Init(nullptr, kViewWidth, kViewHeight, 0)) {
    state.SkipWithError("no device");
    return;
  }
  g_DataVersion2 = true;
  {
    CTilemapScene scene;
    if (!scene.Make()) {
      state.SkipWithError("the scene could not be made");
    } else {
      auto* device = static_cast<CRecordingDevice*>(g_GPUDevice);
      for (auto _ : state) {
        scene.Draw();
        // The frame ends as End_Frame ends it, so the batch's buffers are
        // written again from their start in the next one.
        GR_Batch_EndFrame();
        device->ClearLog();
      }
      state.counters["ring_buffers"] = GR_Batch_RingCount();
      Report(state);
    }
  }
  Graphics_Shutdown();
  GR_Texture_FreeAll();
  TPage_Clear();
  GR_D3D_SetDisplayWindow(nullptr);
  GR_D3D_SetDeviceFactory(&GLDevice_Create);
  g_DataVersion2 = false;
}
BENCHMARK(BM_Tilemap256InView1080_Recording)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_Tilemap256InView1080_OpenGL(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "tilemap", kViewWidth, kViewHeight);
  if (!window) return;
  g_DataVersion2 = true;
  {
    CTilemapScene scene;
    if (!scene.Make()) {
      state.SkipWithError("the scene could not be made");
    } else {
      for (auto _ : state) {
        Start_Frame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        GR_SetupTargetMatrices(0, 0, kViewWidth, kViewHeight, 0);
        scene.Draw();
        End_Frame(true);
      }
      Report(state);
    }
  }
  GLBench_Close(window);
  g_DataVersion2 = false;
}
BENCHMARK(BM_Tilemap256InView1080_OpenGL)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
