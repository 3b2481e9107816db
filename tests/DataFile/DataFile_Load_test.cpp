// The game's data file loads whole: every chunk is known, and the rooms,
// their views, layers, tile map and placed instances, the objects, the
// sprites, fonts and shaders are the tables' rows. The shader texts the
// runner reads from it pass glslangValidator.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "Common/Requires.h"
#include "DataFile/DataFileTest.h"
#include "Files/Font/Font_Main.h"
#include "Files/Object/Object_Def.h"
#include "Files/Room/Room_Record.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Rooms/RoomsFixture.h"

namespace {

// Loads the data file afresh for each test. The base set-up must come first, then the bytes, then
// the load; a load that fails is a fatal failure in SetUp, so the test's body does not run and may
// take the loaded tables for granted.
class DataFileLoadTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    m_file = DataFile_Bytes();
    ASSERT_TRUE(LoadBytes()) << GameFile_GetRefusal() << debug.text;
  }
  // A cell of "-" means none and becomes -1, the index a definition is expected to hold where it
  // has no parent, sprite or mask.
  static int IndexOf(const CTestTable& table, const std::string& name) {
    return name == "-" ? -1 : table.Find("name", name);
  }
};

TEST_F(DataFileLoadTest, EveryChunkIsKnown) {
  // The text searched is what the load in SetUp left there; npos means the phrase occurs nowhere.
  // The match is case-sensitive, so the capitals matter.
  EXPECT_EQ(debug.text.find("unknown Chunk"), std::string::npos) << debug.text;
  EXPECT_EQ(debug.text.find("Invalid"), std::string::npos) << debug.text;
}

TEST_F(DataFileLoadTest, RoomsAreTheirRowsInTheHeadersOrder) {
  const CTestTable rooms = DataFile_Table("rooms.txt"), layers = DataFile_Table("layers.txt"),
                   instances = DataFile_Table("instances.txt"), objects = DataFile_Table("objects.txt");
  // The counts must agree before the loop, since row r of the table is compared with room index r.
  ASSERT_EQ(Room_Count(), static_cast<int32_t>(rooms.rows.size()));
  EXPECT_EQ(Room_GetFirstInOrder(), rooms.Find("name", "rmInit"));
  for (size_t r = 0; r < rooms.rows.size(); ++r) {
    const std::string name = rooms.Get(r, "name");
    SCOPED_TRACE(name);
    const CRoomDef* def = Room_Get(static_cast<int32_t>(r));
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(Room_GetName(static_cast<int32_t>(r)), name.c_str());
    const auto [w, h] = Test_Size(rooms.Get(r, "size"));
    EXPECT_EQ(def->width, w);
    EXPECT_EQ(def->height, h);
    EXPECT_EQ(def->speed, std::stoi(rooms.Get(r, "speed")));
    EXPECT_EQ(def->persistent != 0, rooms.Get(r, "persistent") == "yes");
    EXPECT_EQ(def->formatLevel, 2);
    // A "-" in the view column stands for a room without a view, whose view and port sizes are
    // then not compared.
    const bool view = rooms.Get(r, "view") != "-";
    EXPECT_EQ(def->viewsEnabled != 0, view);
    EXPECT_EQ(def->clearViewBackground != 0, rooms.Get(r, "clear") == "yes");
    if (view) {
      EXPECT_TRUE(def->views[0].visible);
      EXPECT_EQ(def->views[0].viewWidth, 240.0f);
      EXPECT_EQ(def->views[0].viewHeight, 135.0f);
      EXPECT_EQ(def->views[0].portWidth, 240);
      EXPECT_EQ(def->views[0].portHeight, 135);
    }
    // The placed instances, in creation order.
    std::vector<int32_t> expected, placed;
    // One table holds the instances of all rooms. Filtering by room keeps the row order, so
    // comparing the two vectors checks the order as well as the objects.
    for (size_t i = 0; i < instances.rows.size(); ++i)
      if (instances.Get(i, "room") == name) expected.push_back(IndexOf(objects, instances.Get(i, "object")));
    for (int32_t i = 0; i < def->instanceRecords.count; ++i)
      placed.push_back(RoomRecord_I32(def->instanceRecords.records[i], ROOM_INST_OBJECT));
    EXPECT_EQ(placed, expected);
    // The layers, and the tile map's cells.
    std::vector<std::string> expectedLayers, loadedLayers;
    // The rows of a room must be listed front to back, because that is how the loaded layers are
    // walked.
    for (size_t l = 0; l < layers.rows.size(); ++l)
      if (layers.Get(l, "room") == name) expectedLayers.push_back(layers.Get(l, "name"));
    for (CRoomLayer* l : LayerOrder(def)) loadedLayers.push_back(l->name);
    EXPECT_EQ(loadedLayers, expectedLayers) << "from the front";
    for (size_t l = 0; l < layers.rows.size(); ++l) {
      if (layers.Get(l, "room") != name || layers.Get(l, "type") != "tilemap") continue;
      // The lookup wants a non-const room, hence the cast; the test itself writes nothing through
      // it.
      CRoomLayer* layer = Layer_GetByName(const_cast<CRoomDef*>(def), layers.Get(l, "name").c_str());
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->depth, std::stoi(layers.Get(l, "depth")));
      ASSERT_EQ(layer->elements.count, 1);
      auto* map = static_cast<CLayerTilemapElement*>(ElementOrder(layer).at(0));
      // The kind is a fatal check because the fields read after it exist only on a tile map
      // element.
      ASSERT_EQ(map->kind, LAYER_ELEMENT_TILEMAP);
      const auto [columns, rows] = Test_Size(layers.Get(l, "cells"));
      EXPECT_EQ(map->width, columns);
      EXPECT_EQ(map->height, rows);
      EXPECT_EQ(map->tileset, 0);
      const uint32_t tile = static_cast<uint32_t>(std::stoi(layers.Get(l, "tile")));
      // Each cell must hold the row's one tile value: a map of 4 by 3 cells is compared with
      // twelve copies of it.
      EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + columns * rows),
                std::vector<uint32_t>(size_t(columns) * size_t(rows), tile));
    }
  }
}

TEST_F(DataFileLoadTest, ObjectsAreTheirRows) {
  const CTestTable objects = DataFile_Table("objects.txt"), sprites = DataFile_Table("sprites.txt");
  for (size_t i = 0; i < objects.rows.size(); ++i) {
    const CObjectDef* def = Object_Get(static_cast<int32_t>(i));
    ASSERT_NE(def, nullptr) << i;
    SCOPED_TRACE(def->name);
    EXPECT_EQ(def->name, objects.Get(i, "name"));
    EXPECT_EQ(def->parentIndex, IndexOf(objects, objects.Get(i, "parent")));
    EXPECT_EQ(def->spriteIndex, IndexOf(sprites, objects.Get(i, "sprite")));
    EXPECT_EQ(def->maskIndex, IndexOf(sprites, objects.Get(i, "mask")));
    EXPECT_EQ((def->flags & OBJECTDEF_PERSISTENT) != 0, objects.Get(i, "persistent") == "yes");
    EXPECT_EQ((def->flags & OBJECTDEF_VISIBLE) != 0, objects.Get(i, "visible") == "yes");
    // No object in the table may be solid, so the bit is expected clear for each row.
    EXPECT_EQ(def->flags & OBJECTDEF_SOLID, 0u);
  }
  // After them, only the runner's own object.
  const CObjectDef* beyond = Object_Get(static_cast<int32_t>(objects.rows.size()));
  // With N rows, indexes 0 to N - 1 are the table's. Index N must be the runner's object, its name
  // ending in N, and N + 1 must give null, which also shows that no further object was loaded.
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(std::string(beyond->name), OBJECT_INTERNAL_NAME + std::to_string(objects.rows.size()));
  EXPECT_EQ(Object_Get(static_cast<int32_t>(objects.rows.size() + 1)), nullptr);
}

TEST_F(DataFileLoadTest, SpritesAndFontsAreTheirRows) {
  const CTestTable sprites = DataFile_Table("sprites.txt"), fonts = DataFile_Table("fonts.txt");
  ASSERT_EQ(Sprite_Count(), static_cast<int32_t>(sprites.rows.size()));
  for (size_t i = 0; i < sprites.rows.size(); ++i) {
    const CSprite* s = Sprite_Get(static_cast<int32_t>(i));
    ASSERT_NE(s, nullptr) << i;
    SCOPED_TRACE(s->name);
    EXPECT_EQ(s->name, sprites.Get(i, "name"));
    const auto [w, h] = Test_Size(sprites.Get(i, "size"));
    EXPECT_EQ(s->width, w);
    EXPECT_EQ(s->height, h);
    // The origin is compared as text: 8 and 8 become "8,8", so the table's cell must have no space
    // after the comma.
    EXPECT_EQ(std::to_string(s->xOrigin) + "," + std::to_string(s->yOrigin), sprites.Get(i, "origin"));
    EXPECT_EQ(s->frameCount, std::stoi(sprites.Get(i, "frames")));
    EXPECT_EQ(s->playbackSpeed, std::stof(sprites.Get(i, "speed")));
    // The type "fps" is stored as 0; any other text in the column is expected as 1.
    EXPECT_EQ(s->speedType, sprites.Get(i, "type") == "fps" ? 0 : 1);
    EXPECT_TRUE(s->masks.empty()) << "a box mask";
    EXPECT_GE(s->bboxLeft, 0);
    // The right edge is inclusive: a sprite 16 wide may reach 15 at most.
    EXPECT_LE(s->bboxRight, w - 1);
    EXPECT_LE(s->bboxTop, s->bboxBottom);
  }
  ASSERT_EQ(Font_GetCount(), static_cast<int32_t>(fonts.rows.size()));
  for (size_t i = 0; i < fonts.rows.size(); ++i) EXPECT_STREQ(Font_GetName(static_cast<int32_t>(i)), fonts.Get(i, "name").c_str());
}

TEST_F(DataFileLoadTest, SoundsAreTheirRowsWithTheirData) {
  const CTestTable sounds = DataFile_Table("sounds.txt");
  ASSERT_EQ(g_AudioSounds.Length(), static_cast<int32_t>(sounds.rows.size()));
  for (size_t i = 0; i < sounds.rows.size(); ++i) {
    const CSound* s = Audio_GetSound(static_cast<int32_t>(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_STREQ(Audio_GetSoundName(static_cast<int32_t>(i)), sounds.Get(i, "name").c_str());
    EXPECT_EQ(s->groupId, 0);
    // Sound i must use audio entry i, so no two rows share an entry.
    EXPECT_EQ(s->audioIndex, static_cast<int32_t>(i));
    EXPECT_EQ(s->gain, std::stof(sounds.Get(i, "volume")));
    EXPECT_EQ(s->compressed != 0, sounds.Get(i, "kind") == "ogg") << sounds.Get(i, "name");
    ASSERT_NE(s->data, nullptr) << sounds.Get(i, "name");
    // The format's tag opens the audio file itself, which starts four bytes into the data. The
    // length is given because the tag has no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data) + 4, 4), sounds.Get(i, "kind") == "ogg" ? "OggS" : "RIFF");
  }
}

TEST_F(DataFileLoadTest, TheShaderTextsPassGlslangValidator) {
  QZ_SKIP_UNLESS(std::system("command -v glslangValidator > /dev/null 2>&1") == 0,
                 "glslangValidator (glslang-tools) is not installed");
  const CTestTable shaders = DataFile_Table("shaders.txt");
  ASSERT_EQ(Shader_Count(), static_cast<int32_t>(shaders.rows.size()));
  // A writable array, not a pointer to a literal, since mkdtemp replaces the X's in place.
  char folder[] = "/tmp/quillory-shaders-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // One run over every text: the file's extension gives the stage.
  std::string files;
  for (size_t i = 0; i < shaders.rows.size(); ++i) {
    const Shader* s = Shader_Get(static_cast<int32_t>(i));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, shaders.Get(i, "name").c_str());
    const std::pair<const char*, const char*> stages[] = {{"vert", s->vertexProgram}, {"frag", s->pixelProgram}};
    for (const auto& [stage, text] : stages) {
      const std::string path = std::string(folder) + "/" + s->name + "." + stage;
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the validator opens it.
      std::ofstream(path) << text;
      files += " '" + path + "'";
    }
  }
  const std::string log = std::string(folder) + "/log.txt";
  // Both output streams go to the log, whose text is shown only if the status is not 0.
  const int status = std::system(("glslangValidator" + files + " > '" + log + "' 2>&1").c_str());
  std::ifstream in(log);
  EXPECT_EQ(status, 0) << std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The check above is not fatal, so the folder is removed even when a shader is rejected, and
  // only after the log has been read.
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

}  // namespace
