// The background table and its chunk reader: slots, names and lookups, the
// tile layout of version-2 tilesets, and the refusal of entries that do not
// lie inside the file.
#include <gtest/gtest.h>

#include <string>

#include "Common/BackgroundFile.h"
#include "Common/RunnerState.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Runner/RunnerTest.h"

namespace {

// Turns JSON text into small game files, has the background reader fill the global table from
// them, and checks what the Background_ lookups answer. The table tests load through m_file; one
// of them then patches the finished bytes and calls Background_Load itself, and the loader tests
// run the whole game loader. Entries point into the bytes m_file owns, so TearDown empties the
// table while m_file still exists. The refusal text and g_DataVersion2 are global too and are
// reset with it.
class BackgroundTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Background_Clear();
    GameFile_ClearRefusal();
    m_dataVersion2.Set(false);
  }

  CBackgroundFile m_file;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};

constexpr const char* kPage = R"({"tag": "TPAG", "entries": [{"x": 1, "y": 2, "w": 30, "h": 20, "tx": 3, "ty": 4,
    "tw": 30, "th": 20, "fw": 48, "fh": 40, "page": 0}]})";

TEST_F(BackgroundTableTest, SlotsNamesAndLookups) {
  ASSERT_TRUE(m_file.Load(std::string(kPage) + R"(, {"tag": "BGND", "backgrounds": [
      {"name": "sky", "page": 0, "transparent": 1, "preload": 7},
      null,
      {"name": "sky", "smooth": 1},
      {"name": "Sky"},
      {}]})"));
  EXPECT_EQ(Background_Count(), 5);
  const CBackground* sky = Background_Get(0);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->GetWidth(), 48) << "the full width of the texture-page entry";
  EXPECT_EQ(sky->GetHeight(), 40);
  EXPECT_TRUE(sky->GetTransparent());
  EXPECT_FALSE(sky->GetSmooth());
  EXPECT_TRUE(sky->GetPreload());
  ASSERT_NE(sky->GetTPE(), nullptr);
  EXPECT_EQ(sky->GetTPE()->sourceX, 1) << "the entry is the file's, read in place";
  EXPECT_EQ(sky->GetTexture(), -1);

  // An empty slot, and indices out of range.
  for (int32_t index : {1, -1, 5, 1 << 30}) {
    // Slot 1 lies within the count of 5 and still answers like an index out of range; 5 is the
    // first index past the end.
    EXPECT_FALSE(Background_Exists(index)) << index;
    EXPECT_EQ(Background_Get(index), nullptr) << index;
    EXPECT_STREQ(Background_GetName(index), "<undefined>") << index;
  }
  // Without a texture-page entry a background has no size.
  const CBackground* plain = Background_Get(2);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetWidth(), 0);
  EXPECT_EQ(plain->GetHeight(), 0);
  EXPECT_EQ(plain->GetTPE(), nullptr);
  EXPECT_EQ(plain->GetTextureHandle(), -1);
  EXPECT_TRUE(plain->GetSmooth());

  EXPECT_STREQ(Background_GetName(0), "sky");
  EXPECT_STREQ(Background_GetName(4), "") << "an entry without a name";
  EXPECT_EQ(Background_FindIndexByName("sky"), 0) << "the lower of two equal names";
  EXPECT_EQ(Background_FindIndexByName("Sky"), 3) << "names compare case by case";
  EXPECT_EQ(Background_FindIndexByName("sea"), -1);
  EXPECT_EQ(Background_FindIndexByName(nullptr), -1);

  Background_Clear();
  EXPECT_EQ(Background_Count(), 0);
  EXPECT_FALSE(Background_Exists(0));
}

// The entry's full width and height are 16-bit unsigned fields.
TEST_F(BackgroundTableTest, TheFullSizeOfAnEntryIsUnsigned) {
  ASSERT_TRUE(m_file.Load(R"({"tag": "TPAG", "entries": [{"w": 1, "h": 1, "tw": 1, "th": 1, "fw": 40000,
      "fh": 65535, "page": 0}]}, {"tag": "BGND", "backgrounds": [{"name": "wide", "page": 0}]})"));
  const CBackground* wide = Background_Get(0);
  ASSERT_NE(wide, nullptr);
  // Read as signed 16-bit numbers, 40000 would come out as 40000 - 65536 = -25536 and 65535 as -1.
  EXPECT_EQ(wide->GetWidth(), 40000);
  EXPECT_EQ(wide->GetHeight(), 65535);
}

TEST_F(BackgroundTableTest, TileLayoutOnlyForVersionTwoTilesets) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  // VERSION is a placeholder that each case fills in on a copy. The six tile numbers at two frames
  // a tile make three tiles, and 4294967396 is 2^32 + 100, so a reader that took the low word
  // alone would answer 100.
  const std::string tileset = R"({"tag": "BGND", "backgrounds": [{"name": "t", "tile_version": VERSION,
      "tile_width": 16, "tile_height": 8, "border_x": 2, "border_y": 1, "tile_columns": 5, "frames_per_tile": 2,
      "frame_time": 4294967396, "tiles": [0, 0, 7, 8, -3, 9]}]})";
  // The layout needs both conditions: the switch on and a tileset version of at least 2. The last
  // case has the same text as the first and differs only in the switch.
  const struct {
    bool version2;
    const char* tileVersion;
    bool tiles;
  } kCases[] = {{true, "2", true}, {true, "3", true}, {true, "1", false}, {false, "2", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.version2 ? "version-2 data" : "older data") + ", tileset version " + c.tileVersion);
    dataVersion2.Set(c.version2);
    std::string json = tileset;
    json.replace(json.find("VERSION"), 7, c.tileVersion);
    ASSERT_TRUE(m_file.Load(json));
    const CBackground* b = Background_Get(0);
    ASSERT_NE(b, nullptr);
    const CTileLayout& t = b->GetTileLayout();
    EXPECT_EQ(b->HasTileData(), c.tiles);
    if (!c.tiles) {
      EXPECT_EQ(t.tileWidth, 0);
      EXPECT_EQ(t.tileCount, 0);
      EXPECT_EQ(t.frameTime, 0);
      EXPECT_EQ(b->GetFrameTile(2), 0);
      continue;
    }
    EXPECT_EQ(t.tileWidth, 16);
    EXPECT_EQ(t.tileHeight, 8);
    EXPECT_EQ(t.borderX, 2);
    EXPECT_EQ(t.borderY, 1);
    EXPECT_EQ(t.tileColumns, 5);
    EXPECT_EQ(t.framesPerTile, 2);
    EXPECT_EQ(t.tileCount, 3);
    EXPECT_EQ(t.frameTime, 4294967396LL) << "both words of the frame time";
    // The index runs over the flat table, tile * frames + frame: 2 is tile 1, frame 0, and 5 is
    // tile 2, frame 1, the last of the 3 * 2 entries. The -3 shows that entries are signed.
    EXPECT_EQ(b->GetFrameTile(2), 7);
    EXPECT_EQ(b->GetFrameTile(4), -3);
    EXPECT_EQ(b->GetFrameTile(5), 9);
    EXPECT_EQ(b->GetFrameTile(6), 0) << "past the table";
    EXPECT_EQ(b->GetFrameTile(-1), 0);
  }
}

TEST_F(BackgroundTableTest, EntriesOutsideTheFileAreRefused) {
  // Must be on for the two frame-table cases: with the switch off the tile fields are not taken
  // from the chunk.
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  // 100000 tiles of two frames would need 200000 table entries where one is stored. A frame count
  // of -1 with 4 tiles gives -4, which is below any upper limit, so the sign matters too.
  const struct {
    const char* what;
    const char* backgrounds;
    const char* refusal;
  } kCases[] = {
      {"a count past the chunk", R"("count": 100000, "backgrounds": [{}])", "the background table runs past its chunk"},
      {"a page entry past the file", R"("backgrounds": [{"page_offset": 4294967000}])", "background entry 0"},
      {"a frame table past the file", R"("backgrounds": [{"frames_per_tile": 2, "tile_count": 100000, "tiles": [1]}])",
       "background entry 0"},
      {"a frame table of negative size", R"("backgrounds": [{"frames_per_tile": -1, "tile_count": 4}])",
       "background entry 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Drops the refusal of the case before; otherwise GameFile_IsRefused could be true without
    // this load having refused anything.
    GameFile_ClearRefusal();
    EXPECT_FALSE(m_file.Load(std::string(R"({"tag": "BGND", )") + c.backgrounds + "}"));
    EXPECT_TRUE(GameFile_IsRefused());
    EXPECT_NE(std::string(GameFile_GetRefusal()).find(c.refusal), std::string::npos) << GameFile_GetRefusal();
    EXPECT_EQ(Background_Count(), 0) << "a refused chunk leaves the table empty";
  }
}

TEST_F(BackgroundTableTest, WordsPatchedOutOfTheFileAreRefused) {
  ASSERT_TRUE(m_file.Load(R"({"tag": "BGND", "backgrounds": [{"name": "a"}]})"));
  size_t length = 0;
  const size_t payload = m_file.PayloadOf("BGND", &length);
  // The chunk's second word is the file offset of its first entry, and the entry starts with the
  // file offset of its name.
  const size_t entry = m_file.Word(payload + 4);
  // Writes v low byte first, the byte order of the file: 0x01020304 is stored as 04 03 02 01.
  auto patch = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_file.file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  const uint32_t size = static_cast<uint32_t>(m_file.file.size());
  // Each value sits at an edge: size - 8 starts an entry inside the file with eight bytes left for
  // it, size is the first offset past the end, and size - 1 is the last byte, which the loop makes
  // an 'x' so that the name has no terminator.
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } kCases[] = {
      {"the entry offset", payload + 4, size - 8},
      {"the name offset", entry, size},
      {"a name without its end", entry, size - 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const uint32_t old = m_file.Word(c.at);
    // Ending the file with a byte that is not a terminator.
    m_file.file.back() = 'x';
    patch(c.at, c.value);
    GameFile_ClearRefusal();
    EXPECT_FALSE(Background_Load(m_file.file.data() + payload, length, m_file.file.data(), m_file.file.size()));
    EXPECT_TRUE(GameFile_IsRefused());
    EXPECT_EQ(Background_Count(), 0);
    patch(c.at, old);
  }
}

// The loader hands the background chunk to its reader; a malformed one
// fails the load.
class BackgroundLoaderTest : public LoaderTest {};

TEST_F(BackgroundLoaderTest, TheLoaderReadsTheChunk) {
  // The background chunk comes before the texture-page chunk its entry refers to, so the width of
  // 8 shows that the reference also works forwards.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
      {"tag": "BGND", "backgrounds": [{"name": "tiles", "page": 0, "tile_width": 4, "tiles": [0, 1]}]},
      {"tag": "TPAG", "entries": [{"w": 8, "h": 8, "fw": 8, "fh": 8}]}]})"));
  ASSERT_TRUE(Background_Exists(0));
  EXPECT_EQ(Background_Get(0)->GetWidth(), 8);
  EXPECT_EQ(Background_Get(0)->GetTileLayout().tileWidth, 4);
  EXPECT_EQ(Background_Get(0)->GetFrameTile(1), 1);
  // The handle of the file's entry names it in the texture-page table.
  const TextureHandleTarget target = TextureHandle_Resolve(Background_Get(0)->GetTextureHandle());
  EXPECT_EQ(target.entry, Background_Get(0)->GetTPE());
}

TEST_F(BackgroundLoaderTest, AMalformedChunkFailsTheLoad) {
  EXPECT_FALSE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T"}, {"tag": "BGND", "count": 3, "backgrounds": []}]})"));
  EXPECT_NE(debug.text.find("the background table runs past its chunk"), std::string::npos) << debug.text;
  EXPECT_EQ(Background_Count(), 0);
}

}  // namespace
