// The graphics chunks through the full load: pages made by the graphics
// back end's page loader, entries listed for texture handles, groups with
// their pages' ids, embedded images and shader records.
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Shader/Shader_Main.h"
#include "RunnerTest.h"

namespace {
using GraphicsChunksTest = LoaderTest;

TEST_F(GraphicsChunksTest, TheLoaderReadsPagesGroupsImagesAndShaders) {
  std::string pixels;
  for (int i = 0; i < 4; ++i) pixels += "ff00ff80";
  ASSERT_TRUE(Load(std::string(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
      {"tag": "EMBI", "images": [{"name": "pt_shape_ring", "entry": 0}]},
      {"tag": "SHDR", "shaders": [{"name": "shd_alone", "vertex": "compile error: line 1"}]},
      {"tag": "TPAG", "entries": [{"w": 2, "h": 2, "tw": 2, "th": 2, "page": 1}]},
      {"tag": "TGIN", "groups": [{"name": "Default", "pages": [1, 0]}]},
      {"tag": "TXTR", "textures": [{"raw": {"width": 2, "height": 2, "pixels": ")") +
                   pixels + R"("}}, {"png": {"width": 2, "height": 2, "pixels": ")" + pixels + R"("}}]}]})"));
  ASSERT_EQ(Texture_GetCount(), 2);
  const int32_t raw = Texture_GetId(0), png = Texture_GetId(1);
  EXPECT_TRUE(GR_Texture_Exists(raw));
  EXPECT_TRUE(GR_Texture_Exists(png));
  ASSERT_EQ(TPage_Count(), 1);
  EXPECT_EQ(TPage_Get(0)->texturePage, png);
  EXPECT_EQ(TextureHandle_Resolve(TextureHandle_FromEntry(TPage_Get(0))).textureId, png);
  TextureGroup* group = TextureGroup_FindByName("Default");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->textures[0], png);
  EXPECT_EQ(group->textures[1], raw);
  EmbeddedImage* ring = EmbeddedImage_Find("ring", true);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->entry, TPage_Get(0));
  ASSERT_EQ(Shader_Count(), 1);
  EXPECT_STREQ(Shader_Get(0)->errorText, "compile error: line 1");
  EXPECT_FALSE(GameFile_IsRefused());

  Shader_FreeAll();
  DeviceShader_FreeAll();
  TextureGroup_FreeAll();
  EmbeddedImage_FreeAll();
  GR_Texture_FreeAll();
  Textures_Reset();
}

// A shape particle draws the game's image named after its shape, a
// texture-page entry of the game data: freeing the game forgets it, so that
// neither the freed game nor a next one without such images draws a freed
// entry.
TEST_F(GraphicsChunksTest, TheShapeSpritesGoWithTheGameDataThatHoldsThem) {
  const int32_t ring = 6;
  const std::string pages = R"({"tag": "TPAG", "entries": [{"w": 2, "h": 2, "tw": 2, "th": 2, "page": 0}]},
      {"tag": "TXTR", "textures": [{"raw": {"width": 2, "height": 2, "pixels": ")" +
                            std::string(32, 'f') + R"("}}]})";
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
      {"tag": "EMBI", "images": [{"name": "pt_shape_ring", "entry": 0}]}, )" + pages + "]}"));
  EXPECT_TRUE(Particle_HasShapeSprite(ring));
  RunnerFreeGame();
  EXPECT_FALSE(Particle_HasShapeSprite(ring)) << "the freed game's entry";
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2}, )" + pages + "]}"));
  EXPECT_FALSE(Particle_HasShapeSprite(ring)) << "a game without the image";
  GR_Texture_FreeAll();
  Textures_Reset();
}

TEST_F(GraphicsChunksTest, ADamagedShaderChunkRefusesTheFile) {
  m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2}, {"tag": "SHDR", "words": [3, 0, 999999, 0]}]})");
  EXPECT_FALSE(LoadBytes());
  EXPECT_NE(std::string(GameFile_GetRefusal()).find("shader entry 1"), std::string::npos);
  EXPECT_EQ(Shader_Count(), 0);
}
}  // namespace
