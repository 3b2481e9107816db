// Skeleton sprites on the OpenGL device against plain sprites of the same
// sizes, in one run.
//
// BM_SkeletonsPerFrame: 100 skeletons of 20 region slots (16 x 16 each, one
// bone a slot, every bone turning through a 1 s animation) are posed at the
// next frame and drawn, at scattered places of a hidden 800 x 600 window.
// BM_SkeletonPeerSpritesPerFrame: the same 2,000 quads as draw_sprite_ext
// calls of a 16 x 16 sprite. items_per_second counts quads.
//
// BM_SkeletonPoseOnly: the posing of those 100 skeletons without drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "bench/BenchGameFile.h"
#include "bench/BuiltinCall.h"
#include "bench/GLBench.h"

namespace {

// Builds a small game in JSON, loads its texture and sprite chunks into the global tables, and
// times skeletons made from it. A scene object owns the loaded bytes and the posed instances: Make
// must succeed before Pose or Draw, and Pose sets the state that Draw then renders. The peer loads
// the same scene but draws its plain sprite instead, laid out on the same grid. In both drawing
// benchmarks the scene must be gone before the window closes.
constexpr int kSkWidth = 800, kSkHeight = 600;
constexpr int kSkeletons = 100, kSlots = 20, kSide = 16;

// Multiplying by a prime and wrapping scatters the places repeatably, with a margin of 32 pixels:
// x stays in 32 to 767 and y in 32 to 567. For i = 1, 7919 % 736 + 32 gives x = 591.
double SkScatterX(int64_t i) { return double((i * 7919) % (kSkWidth - 64)) + 32; }
double SkScatterY(int64_t i) { return double((i * 104729) % (kSkHeight - 64)) + 32; }

// One skeleton sprite (sprite 0) and one 16 x 16 bitmap sprite (sprite 1).
std::string SkeletonSceneJson() {
  std::string bones = R"({"name": "root"})", slots, skin, rotate;
  // Bones lie on a grid of 5 columns and 4 rows, 8 apart, so the 16 x 16 regions overlap; slot 7
  // sits at x 16, y 8.
  for (int i = 0; i < kSlots; ++i) {
    const std::string n = std::to_string(i);
    bones += R"(, {"name": "b)" + n + R"(", "parent": "root", "x": )" + std::to_string(i % 5 * 8) + R"(, "y": )" +
             std::to_string(i / 5 * 8) + "}";
    // Slot, skin entry and atlas all use the region name "r", so the names must change together.
    slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "r"})";
    skin += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"r": {"width": 16, "height": 16}})";
    rotate += std::string(i ? ", " : "") + R"("b)" + n +
              R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180}]})";
  }
  const std::string skeleton = R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
                               R"(], "skins": [{"name": "default", "attachments": {)" + skin +
                               R"(}}], "animations": {"turn": {"bones": {)" + rotate + "}}}}";
  std::string pixels;
  for (int p = 0; p < kSide * kSide; ++p) pixels += "ff8040ff";
  const std::string n = std::to_string(kSide);
  return R"({"chunks": [{"tag": "GEN8", "name": "Bench", "major": 1},
      {"tag": "TPAG", "entries": [{"w": )" + n + R"(, "h": )" + n + R"(, "tw": )" + n + R"(, "th": )" + n +
         R"(, "fw": )" + n + R"(, "fh": )" + n + R"(, "page": 0}]},
      {"tag": "TXTR", "textures": [{"raw": {"width": )" + n + R"(, "height": )" + n + R"(, "pixels": ")" + pixels +
         R"("}}]},
      {"tag": "SPRT", "sprites": [{"name": "sprBones", "version": 1, "kind": 2, "skeleton": {"version": 2,
        "atlas": "p.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 16, 16\n", "pages": [{"width": 16, "height": 16,
        "data": ""}], "json": )" +
         skeleton + R"(}}, {"name": "sprQuad", "width": )" + n + R"(, "height": )" + n + R"(, "frames": [0]}]}]})";
}

class CSkeletonScene {
 public:
  // On false the scene may be half loaded; the destructor still clears the tables. Checking the
  // first instance is enough, since all are built from the same skeleton.
  bool Make() {
    if (!BenchGameFile_Read(SkeletonSceneJson(), {"TPAG", "TXTR", "SPRT"}, &m_file)) return false;
    const CSprite* sprite = Sprite_Get(0);
    skeleton = sprite ? sprite->GetSkeleton() : nullptr;
    if (!skeleton || !skeleton->IsValid()) return false;
    for (int i = 0; i < kSkeletons; ++i) instances.push_back(std::make_unique<CSkeletonInstance>(skeleton));
    return instances.front()->HasSkeleton();
  }

  // Instances go first, as they were built from the skeleton that sprite 0 handed out. m_file is
  // destroyed only after this body, so its bytes outlast BenchGameFile_Forget.
  ~CSkeletonScene() {
    instances.clear();
    Sprite_FreeAll();
    Textures_Reset();
    BenchGameFile_Forget();
  }

  void Pose(float frame) {
    for (size_t i = 0; i < instances.size(); ++i)
      instances[i]->UpdatePose(frame, float(SkScatterX(int64_t(i))), float(SkScatterY(int64_t(i))), 1, 1, 0, nullptr,
                               nullptr);
  }

  void Draw() {
    for (const auto& s : instances) skeleton->RenderSkeleton(*s->Skeleton(), 0xFFFFFF, 1);
  }

  // Borrowed from sprite 0, so not to be used after Sprite_FreeAll.
  CSkeletonSprite* skeleton = nullptr;
  std::vector<std::unique_ptr<CSkeletonInstance>> instances;

 private:
  std::vector<uint8_t> m_file;
};

void BM_SkeletonsPerFrame(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "skeletons", kSkWidth, kSkHeight);
  if (!window) return;
  {
    CSkeletonScene scene;
    if (!scene.Make()) {
      state.SkipWithError("the skeleton could not be read");
    } else {
      float frame = 0;
      for (auto _ : state) {
        GLBench_OpenFrame(kSkWidth, kSkHeight);
        // The increment comes first, so the first pose is at frame 1, and no two successive
        // iterations pose the same frame.
        scene.Pose(frame += 1);
        scene.Draw();
        End_Frame(true);
      }
      GLBench_ReportFrames(state, kSkeletons * kSlots);
    }
  }
  GLBench_Close(window);
}
BENCHMARK(BM_SkeletonsPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SkeletonPeerSpritesPerFrame(benchmark::State& state) {
  SDL_Window* window = GLBench_Open(state, "skeleton peer", kSkWidth, kSkHeight);
  if (!window) return;
  // The builtins must be registered before CBuiltinCall looks one up by name, and are freed only
  // after that call object is gone.
  InitDrawFunctions();
  {
    CSkeletonScene scene;
    // The leading 1 picks the bitmap sprite; arguments 2 and 3 are placeholders overwritten for
    // each quad.
    CBuiltinCall draw("draw_sprite_ext", {RValue_MakeReal(1), RValue_MakeReal(0), RValue_MakeReal(0),
                                          RValue_MakeReal(0), RValue_MakeReal(1), RValue_MakeReal(1),
                                          RValue_MakeReal(0), RValue_MakeReal(0xFFFFFF), RValue_MakeReal(1)});
    if (!scene.Make() || !draw.Found()) {
      state.SkipWithError("the sprite could not be read");
    } else {
      for (auto _ : state) {
        GLBench_OpenFrame(kSkWidth, kSkHeight);
        // i / kSlots is the skeleton and i % kSlots the slot. For i = 47 that is skeleton 2, slot
        // 7: x = 414 + 16 and y = 450 - 8. The row offset is subtracted here, though the bone data
        // holds it as positive.
        for (int64_t i = 0; i < kSkeletons * kSlots; ++i) {
          draw.Arg(2) = RValue_MakeReal(SkScatterX(i / kSlots) + double(i % 5 * 8));
          draw.Arg(3) = RValue_MakeReal(SkScatterY(i / kSlots) - double(i % kSlots / 5 * 8));
          draw.Call();
        }
        End_Frame(true);
      }
      GLBench_ReportFrames(state, kSkeletons * kSlots);
    }
  }
  Function_Free();
  GLBench_Close(window);
}
BENCHMARK(BM_SkeletonPeerSpritesPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Opens no window, and counts skeletons rather than quads: 100 items an iteration, so its rate
// can't be compared directly with the two above.
void BM_SkeletonPoseOnly(benchmark::State& state) {
  CSkeletonScene scene;
  if (!scene.Make()) {
    state.SkipWithError("the skeleton could not be read");
    return;
  }
  float frame = 0;
  for (auto _ : state) scene.Pose(frame += 1);
  state.SetItemsProcessed(state.iterations() * kSkeletons);
}
BENCHMARK(BM_SkeletonPoseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
