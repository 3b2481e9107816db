// Sprites of a writer-made file drawn on the recording device: three 8 x 8
// frames side by side on one page (told apart by their first texture
// coordinate) and a 32 x 32 frame for nine-slice settings; the sprite and
// surface drawing builtins registered, a collector for instances and
// nine-slice objects, and a cull rectangle over the whole frame.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Files/Function/Function_Graphics_Draw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Fonts/FontTest.h"

class SpriteDrawTest : public FontTest {
 protected:
  static constexpr int32_t kThree = 0, kNine = 1;

  void SetUp() override {
    FontTest::SetUp();
    InitDrawFunctions();
    GR_SetCullViewportRect(0, 0, 640, 480);
    std::string pixels;
    for (int i = 0; i < 64 * 64; ++i) pixels += "ffffffff";
    m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 1},
        {"tag": "TPAG", "entries": [{"x": 0, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 8, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 16, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 0, "y": 16, "w": 32, "h": 32, "tw": 32, "th": 32, "fw": 32, "fh": 32, "page": 0}]},
        {"tag": "TXTR", "textures": [{"raw": {"width": 64, "height": 64, "pixels": ")" + pixels + R"("}}]},
        {"tag": "SPRT", "sprites": [{"name": "sprThree", "width": 8, "height": 8, "origin": [4, 4],
                                     "frames": [0, 1, 2]},
                                    {"name": "sprNine", "width": 32, "height": 32, "frames": [3]}]}]})");
    GameFile_SetImage(m_file.data(), m_file.size(), false);
    GameFile_WalkChunks(
        m_file.data(), m_file.size(),
        [](const CGameChunk& chunk, void*) {
          for (const char* tag : {"TPAG", "TXTR", "SPRT"}) {
            if (std::memcmp(chunk.tag, tag, 4) != 0) continue;
            const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
            EXPECT_TRUE(handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength)) << tag;
          }
          return true;
        },
        nullptr);
    ASSERT_NE(Sprite_Get(kNine), nullptr);
    device().ClearLog();
  }

  void TearDown() override {
    m_regionViewSet.Set(0);
    CameraManager_Reset();
    Sprite_FreeAll();
    for (CInstance* instance : m_instances) GC_RemoveRoot(instance);
    FontTest::TearDown();
    Instance_ResetPrototype();
  }

  static CSprite* Three() { return Sprite_Get(kThree); }

  CInstance* NewInstance(float imageIndex, int32_t sprite = kThree) {
    auto* instance = new CInstance(100, 100, 100000 + static_cast<int32_t>(m_instances.size()), -1, true);
    GC_AddRoot(instance);
    instance->sprite_index = sprite;
    instance->image_index = imageIndex;
    m_instances.push_back(instance);
    return instance;
  }

  // The frame of sprThree each quad drawn since the last call shows, by
  // its first texture coordinate; -1 for a quad of no frame of it.
  std::vector<int> FramesDrawn() { return FramesDrawn(Drawn()); }
  static std::vector<int> FramesDrawn(const std::vector<TexturedVertex>& v) {
    std::vector<int> frames;
    for (size_t i = 0; i + 5 < v.size(); i += 6) {
      const float u = std::min({v[i].u, v[i + 1].u, v[i + 2].u, v[i + 4].u});
      frames.push_back(u == 0.0f ? 0 : u == 8.0f / 64 ? 1 : u == 16.0f / 64 ? 2 : -1);
    }
    return frames;
  }

  // The builtin called with self; its error message or "".
  static std::string CallAs(QZObjectBase* self, const char* name, std::vector<RValue> args) {
    RValue result = RValue_MakeReal(0);
    return Test_CallBuiltin(name, std::move(args), &result, self);
  }

  // Nine-slice settings of the insets on sprNine, switched on.
  CNineSliceData* SliceNine(int32_t inset) {
    auto* settings = new CNineSliceData();
    settings->left = settings->top = settings->right = settings->bottom = inset;
    settings->enabled = true;
    Sprite_Get(kNine)->SetNineSlice(settings);
    return settings;
  }

  std::vector<CInstance*> m_instances;
  ScopedSwitch<int32_t> m_regionViewSet{g_RegionViewSet};
};
