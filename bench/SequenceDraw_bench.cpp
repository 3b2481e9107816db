// Sequence elements drawn against the same sprites drawn by the builtin: a
// writer-made room of 1,000 sequence elements, each playing one graphic
// track of a 16 x 16 sprite, drawn a frame per iteration by the layer walk
// on the recording device (the runner's own processor cost: node matrices
// into the world matrix, the key and frame found, the sprite's quad); the
// peer makes 1,000 draw_sprite_ext calls of that sprite at the same
// positions, called by index as compiled code calls it. Before timing, one
// frame of each must write every quad.
#include <benchmark/benchmark.h>

#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Runner_Reset.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_GLDevice.h"
#include "Linux/Linux_RecordingDevice.h"
#include "bench/BenchGame.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"

namespace {

constexpr int kElements = 1000;
constexpr int kWidth = 800, kHeight = 600, kSide = 16;

double ElementX(int i) { return double((i * 7919) % (kWidth - kSide)); }
double ElementY(int i) { return double((i * 104729) % (kHeight - kSide)); }

std::string Game() {
  std::string pixels;
  for (int i = 0; i < kSide * kSide; ++i) pixels += "e0c040ff";
  std::string elements;
  for (int i = 0; i < kElements; ++i)
    elements += std::string(i ? ", " : "") + R"({"name": "e)" + std::to_string(i) + R"(", "sequence": 0, "x": )" +
                std::to_string(int(ElementX(i))) + R"(, "y": )" + std::to_string(int(ElementY(i))) + "}";
  const std::string n = std::to_string(kSide);
  return R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 2, "rooms": [0]},
      {"tag": "TPAG", "entries": [{"w": )" + n + R"(, "h": )" + n + R"(, "tw": )" + n + R"(, "th": )" + n +
         R"(, "fw": )" + n + R"(, "fh": )" + n + R"(, "page": 0}]},
      {"tag": "TXTR", "textures": [{"raw": {"width": )" + n + R"(, "height": )" + n + R"(, "pixels": ")" + pixels +
         R"("}}]},
      {"tag": "SPRT", "sprites": [{"name": "sprBench", "width": )" + n + R"(, "height": )" + n + R"(, "frames": [0]}]},
      {"tag": "SEQN", "sequences": [{"name": "seqBench", "length": 60, "speed": 1, "speed_type": 1, "loop": 1,
        "tracks": [{"type": "GraphicTrack", "name": "g", "keyframes": [{"frame": 0, "length": 60,
                    "keys": [{"sprite": 0}]}]}]}]},
      {"tag": "ROOM", "rooms": [{"name": "rmBench", "level": 2, "width": 800, "height": 600, "layers": [
        {"name": "Assets", "id": 1, "type": "assets", "depth": 0, "sequences": [)" +
         elements + "]}]}]}]}";
}

// The recording device over a window of the frame's size, and the game.
class CDrawScene {
 public:
  CDrawScene() {
    GR_D3D_SetDeviceFactory(&RecordingDevice_CreateForHeadless);
    GR_D3D_SetDisplayWindow(&m_window);
    GR_D3D_SetFrameSize(kWidth, kHeight);
    m_open = GR_D3D_Init(nullptr, kWidth, kHeight, 0);
    if (m_open) m_game = new CBenchGame(Game());
  }
  ~CDrawScene() {
    if (m_game) {
      Runner_ResetRunState();
      delete m_game;
    }
    Graphics_Shutdown();
    GR_Texture_FreeAll();
    TPage_Clear();
    GR_D3D_SetDisplayWindow(nullptr);
    GR_D3D_SetDeviceFactory(&GLDevice_Create);
  }
  bool Open() const { return m_game != nullptr; }

 private:
  CNullDisplayWindow m_window;
  bool m_open = false;
  CBenchGame* m_game = nullptr;
};

void Frame(void (*draw)(void*), void* with) {
  GLBench_OpenFrame(kWidth, kHeight);
  draw(with);
  End_Frame(true);
}

void DrawLayers(void*) {
  const GRIntRect rect{0, 0, kWidth, kHeight};
  Layers_Draw(rect);
}

void DrawBuiltin(void* call) {
  auto* draw = static_cast<CBuiltinCall*>(call);
  for (int i = 0; i < kElements; ++i) {
    draw->Arg(2) = RValue_MakeReal(ElementX(i));
    draw->Arg(3) = RValue_MakeReal(ElementY(i));
    draw->Call();
  }
}

void BM_SequenceElementsDrawn1000_Recording(benchmark::State& state) {
  CDrawScene scene;
  if (!scene.Open()) {
    state.SkipWithError("the device or the game could not be opened");
    return;
  }
  Run_StartFirstRoom();
  SequenceInstance_UpdateAll(g_CurrentRoom);  // the track nodes made once
  if (GLBench_VerticesOfFrame(kWidth, kHeight, [] { DrawLayers(nullptr); }) != 6 * kElements) {
    state.SkipWithError("an element was not drawn");
    return;
  }
  for (auto _ : state) Frame(&DrawLayers, nullptr);
  GLBench_ReportFrames(state, kElements);
}
BENCHMARK(BM_SequenceElementsDrawn1000_Recording)->Unit(benchmark::kMicrosecond);

// The peer: the same sprite at the same positions through draw_sprite_ext.
void BM_DrawSpriteExt1000_Recording(benchmark::State& state) {
  CDrawScene scene;
  if (!scene.Open()) {
    state.SkipWithError("the device or the game could not be opened");
    return;
  }
  CBuiltinCall draw("draw_sprite_ext", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0),
                                        RValue_MakeReal(0), RValue_MakeReal(1), RValue_MakeReal(1),
                                        RValue_MakeReal(0), RValue_MakeReal(0xFFFFFF), RValue_MakeReal(1)});
  if (!draw.Found()) {
    state.SkipWithError("no builtin draw_sprite_ext");
    return;
  }
  if (GLBench_VerticesOfFrame(kWidth, kHeight, [&] { DrawBuiltin(&draw); }) != 6 * kElements) {
    state.SkipWithError("a sprite was not drawn");
    return;
  }
  for (auto _ : state) Frame(&DrawBuiltin, &draw);
  GLBench_ReportFrames(state, kElements);
}
BENCHMARK(BM_DrawSpriteExt1000_Recording)->Unit(benchmark::kMicrosecond);

}  // namespace
