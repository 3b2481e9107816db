// Sprites, texture pages and texture groups of a writer-made file on the
// recording device, for the builtins that page textures in and out, save
// frames and change nine-slice settings; the asset builtins registered as
// for game data of major version 2, a collector for their structs and a
// save area of the test's own.
//
// Page 0 (32 x 8): pixel (x, y) is red 0x20 x (x / 8) + x % 8, green 16 y,
// blue 0x80, opaque; sprStrip's three 8 x 8 frames lie side by side on it,
// and sprHalf's two frames are the 4 x 4 rectangle at (24, 0) standing for
// 8 x 8 frames stored at half size. Page 1 (8 x 8) belongs to no group.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common/Requires.h"
#include "Common/RunnerState.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Fonts/FontTest.h"
#include "Linux/Linux_Paths.h"
#include "Resources/ResourcesTest.h"

constexpr int32_t kStrip = 0, kHalf = 1, kVector = 2, kBones = 3, kPaced = 4;

inline uint32_t Page0Pixel(int32_t x, int32_t y) {
  return uint32_t(0x20 * (x / 8) + x % 8) | uint32_t(16 * y) << 8 | 0x80u << 16 | 0xFF000000u;
}

class ResourceDeviceTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    char folder[] = "/tmp/qz_resourcesXXXXXX";
    m_folder = mkdtemp(folder);
    SetSavePrePend((m_folder + "/").c_str());
    m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
        {"tag": "TGIN", "groups": [{"name": "Forest", "pages": [0], "sprites": [0, 1], "tilesets": [5]},
                                   {"name": "Empty"}]},
        {"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 8, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 16, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 24, "y": 0, "w": 4, "h": 4, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0}]},
        {"tag": "TXTR", "textures": [{"raw": {"width": 32, "height": 8, "pixels": ")" +
                       PageHex(32, 8, Page0Pixel) + R"("}}, {"raw": {"width": 8, "height": 8, "pixels": ")" +
                       PageHex(8, 8, [](int32_t, int32_t) { return 0xFFFFFFFFu; }) + R"("}}]},
        {"tag": "SPRT", "sprites": [
          {"name": "sprStrip", "width": 8, "height": 8, "bbox": [1, 2, 6, 7], "frames": [0, 1, 2]},
          {"name": "sprHalf", "width": 8, "height": 8, "frames": [3, 3]},
          {"name": "sprVector", "version": 1, "kind": 1, "vector": {"version": 8}},
          {"name": "sprBones", "version": 1, "kind": 2, "skeleton": {"version": 2, "json": {"bones": [{"name":
            "root"}]}, "atlas": "a.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 8, 8\n", "pages": [{"width": 8,
            "height": 8, "data": "89504e470d0a1a0a0000000d4948445200000008000000080806000000c40fbe8b0000001249444154789c63706838f01f1f6618190a0015369fc1fe39e2f20000000049454e44ae426082"}]}},
          {"name": "sprPaced", "version": 2, "speed": 15, "width": 8, "height": 8, "frames": [0],
            "sequence": {"name": "pace", "speed": 24, "speed_type": 1}}]}]})");
    m_dataVersion2.Set(true);  // the readers read the newer fields the writer wrote
    GameFile_SetImage(m_file.data(), m_file.size(), false);
    GameFile_WalkChunks(
        m_file.data(), m_file.size(),
        [](const CGameChunk& chunk, void*) {
          for (const char* tag : {"TGIN", "TPAG", "TXTR", "SPRT"}) {
            if (std::memcmp(chunk.tag, tag, 4) != 0) continue;
            const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
            EXPECT_TRUE(handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength))
                << tag << ": " << GameFile_GetRefusal();
          }
          return true;
        },
        nullptr);
    ASSERT_NE(Sprite_Get(kPaced), nullptr);
    InitResourceFunctions();
    device().ClearLog();
    m_console.text.clear();
  }

  void TearDown() override {
    if (g_CurrentRoom == &m_room) {
      for (CRoomInstanceList* list : {&m_room.active, &m_room.deactivated})
        while (list->head) Room_UnlinkInstance(list, list->head);
      m_currentRoom.Set(nullptr);
    }
    for (CInstance* instance : m_instances) GC_RemoveRoot(instance);
    TextureGroup_SetDebugLevel(0);
    Sprite_FreeAll();
    SetSavePrePend("");
    std::filesystem::remove_all(m_folder);
    FontTest::TearDown();
  }

  template <typename Pixel>
  static std::string PageHex(int32_t w, int32_t h, Pixel pixel) {
    std::string hex;
    char byte[9];
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = pixel(x, y);
        std::snprintf(byte, sizeof byte, "%02x%02x%02x%02x", p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF, p >> 24);
        hex += byte;
      }
    return hex;
  }

  // The device texture of a page, or of a sprite frame's texture.
  static TextureD3D* Page(int32_t page) { return GR_Texture_Get(Texture_GetId(page)); }
  static TextureD3D* FrameTexture(int32_t sprite, int32_t frame) {
    return GR_Texture_Get(TextureHandle_Resolve(Sprite_Get(sprite)->GetTexture(frame)).textureId);
  }
  static bool Resident(const TextureD3D* texture) {
    return texture && (texture->flags & TEX_FLAG_HAS_OBJECTS) != 0;
  }

  // An instance of the sprite in the test's room in play, active or not.
  CInstance* InstanceOf(int32_t sprite, bool active) {
    m_currentRoom.Set(&m_room);
    auto* instance = new CInstance(0, 0, 100001 + static_cast<int32_t>(m_instances.size()), -1, true);
    GC_AddRoot(instance);
    instance->sprite_index = sprite;
    Room_AppendInstance(active ? &m_room.active : &m_room.deactivated, instance);
    m_instances.push_back(instance);
    return instance;
  }

  // The PNG file of the save area as check_png.py reads it: "width height
  // depth kind pixels-as-hex".
  std::string DecodedPNG(const char* name) const {
    const std::string command = std::string("python3 ") + QZ_IMAGES_TEST_DIR + "/check_png.py " + m_folder + "/" + name;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run python3";
    std::string output;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) output += line;
    pclose(pipe);
    return output;
  }

  bool Saved(const char* name) const { return std::filesystem::exists(m_folder + "/" + name); }

  std::string m_folder;
  CRoomDef m_room;
  std::vector<CInstance*> m_instances;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<CRoomDef*> m_currentRoom{g_CurrentRoom};
};
