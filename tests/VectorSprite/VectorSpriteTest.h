// Vector sprites made by the data-file writer and read as the loader reads
// them, over the recording device.
#pragma once

#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_SWF.h"
#include "Graphics/GraphicsTest.h"

class VectorSpriteTest : public GraphicsTest {
 protected:
  void TearDown() override {
    Sprite_FreeAll();
    Draw_SetSWFAntialias(false);
    Draw_SetSWFAntialiasLevel(1);
    GraphicsTest::TearDown();
  }

  // A file of one vector sprite: `block` is the vector block's
  // description, `fields` more members of the sprite entry.
  static std::string SpriteFile(const std::string& block, const std::string& fields = "") {
    return R"({"chunks": [{"tag": "SPRT", "sprites": [{"name": "vec", "version": 1, "kind": 1, "width": 4,
        "height": 4, "origin": [0, 0])" +
           fields + R"(, "vector": {"version": 8, "block": )" + block + "}}]}]}";
  }

  // Loads the sprite chunk of the file; the sprite in slot 0.
  CSprite* Load(const std::string& json) {
    Sprite_FreeAll();
    m_file = PackFile(json);
    m_dataVersion2.Set(true);
    GameFile_SetImage(m_file.data(), m_file.size(), false);
    GameFile_WalkChunks(
        m_file.data(), m_file.size(),
        [](const CGameChunk& chunk, void*) {
          const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
          if (handler && handler->reader) handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
          return true;
        },
        nullptr);
    device().ClearLog();
    return Sprite_Get(0);
  }

  // The vector block of the file's only sprite, from its start to the end
  // of the sprite chunk (nothing follows it there).
  std::vector<uint8_t> BlockBytes(const std::string& json) {
    std::vector<uint8_t> file = PackFile(json);
    struct Found {
      const uint8_t* base;
      uint64_t start = 0, end = 0;
    } found{file.data()};
    GameFile_WalkChunks(
        file.data(), file.size(),
        [](const CGameChunk& chunk, void* user) {
          if (std::memcmp(chunk.tag, "SPRT", 4) != 0) return true;
          auto* f = static_cast<Found*>(user);
          uint32_t entry = 0;
          std::memcpy(&entry, chunk.payload + 4, 4);
          // An extended entry of a newer file: 19 words, then the vector
          // data's version (8) and entry count (0).
          f->start = entry + 19 * 4 + 8;
          f->end = static_cast<uint64_t>(chunk.payload - f->base) + chunk.length;
          return true;
        },
        &found);
    if (found.end <= found.start || found.end > file.size()) return {};
    return std::vector<uint8_t>(file.begin() + static_cast<ptrdiff_t>(found.start),
                                file.begin() + static_cast<ptrdiff_t>(found.end));
  }

  // The vertices drawn since the log was cleared as 16-byte vertices.
  static std::vector<ColourVertex> FlushPlain() {
    GR_Batch_Flush();
    std::vector<ColourVertex> all;
    for (const auto& d : device().draws) {
      const size_t n = d.vertices.size() / sizeof(ColourVertex);
      const auto* v = reinterpret_cast<const ColourVertex*>(d.vertices.data());
      all.insert(all.end(), v, v + n);
    }
    device().ClearLog();
    return all;
  }

  std::vector<uint8_t> m_file;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

// A shape item of one solid-filled mesh; `mesh` gives more mesh members.
inline std::string SolidShape(uint32_t id, uint32_t colour, const std::string& vertices, const std::string& triangles,
                              const std::string& mesh = "") {
  return R"({"type": "shape", "id": )" + std::to_string(id) + R"(, "subshapes": [{"fills": [{"solid": )" +
         std::to_string(colour) + R"(}], "meshes": [{"fill": 0, "fill_vertices": )" + vertices +
         R"(, "fill_triangles": )" + triangles + mesh + "}]}]}";
}

// A timeline of frames of objects, and its bounds in twentieths.
inline std::string Timeline(const std::string& frames, const std::string& more = "") {
  return R"({"bounds": [0, 200, 0, 200], "frames": )" + frames + more + "}";
}

// A block of the items and timeline, format 8 unless told.
inline std::string Block(const std::string& items, const std::string& timeline, const std::string& more = "",
                         int format = 8) {
  const std::string f = format > 0 ? R"("format": )" + std::to_string(format) + ", " : "";
  return "{" + f + R"("items": [)" + items + R"(], "timeline": )" + timeline + more + "}";
}
