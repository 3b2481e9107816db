// Assets found by name over every table in the tables' order, the constants
// that asset_get_index falls back on, the tables other modules install, the
// builtins registered only for newer game data, and the "resource" object
// of script-object mode.
#include <string>
#include <vector>

#include "Common/TestShaders.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Resources/ResourcesTest.h"
#include "Runner/RunnerTest.h"

namespace {

// Names that every table but the first holds once, "shared" the object and
// sprite tables both, and an object named after a constant.
std::string AssetChunks(int major, uint32_t infoFlags = 0) {
  // An entry's place in its list is its index, so "sndOnly", third under SOND, is 2. "sprOnly" is
  // second under both SPRT and SOND: index 1 alone cannot tell which table answered, only the type
  // can.
  return R"({"chunks": [{"tag": "GEN8", "name": "T", "major": )" + std::to_string(major) +
         R"(, "info_flags": )" + std::to_string(infoFlags) + R"(},
      {"tag": "OBJT", "objects": [{"name": "shared"}, {"name": "objOnly"}, {"name": "c_red"}]},
      {"tag": "SPRT", "sprites": [{"name": "shared", "frames": []}, {"name": "sprOnly", "frames": []}]},
      {"tag": "SOND", "sounds": [{"name": "sndA"}, {"name": "sprOnly"}, {"name": "sndOnly"}, {"name": "shared"}]},
      {"tag": "BGND", "backgrounds": [{"name": "bgOnly"}]},
      {"tag": "PATH", "paths": [{"name": "pthOnly"}]},
      {"tag": "TMLN", "timelines": [{"name": "tlOnly"}]},
      {"tag": "SCPT", "scripts": [{"name": "vrs_Script_scrOnly"}]},
      {"tag": "FONT", "fonts": [{"name": "fntOnly", "face": "F", "glyphs": []}]},
      {"tag": "SHDR", "shaders": [)" + TestShader_Entry("shdOnly", kTestInvertShader) + R"(]},
      {"tag": "ROOM", "rooms": [{"name": "rmOnly"}]}]})";
}

// The tables of sequences and curves their modules would install.
const std::vector<const char*> kSequences = {"seqOnly"};
// The null in slot 0 puts "acOnly" at index 1 and gives the tests an installed slot without a
// name.
const std::vector<const char*> kCurves = {nullptr, "acOnly"};

// The list is a template argument, so each instance is a plain function that needs no context
// passed to it.
template <const std::vector<const char*>& Names>
int32_t FindIn(const char* name) {
  // The test reads i before lowering it, so two names are visited as 1, then 0, and an empty list
  // ends at once. A name held twice would answer its higher index. Null slots must be skipped
  // before strcmp.
  for (size_t i = Names.size(); i-- > 0;)
    if (Names[i] && std::strcmp(Names[i], name) == 0) return static_cast<int32_t>(i);
  return -1;
}
template <const std::vector<const char*>& Names>
const char* NameIn(int32_t index) {
  // Nothing is checked here: the index must lie in 0 to CountOf - 1, and a negative one would turn
  // into a huge size_t.
  return Names[static_cast<size_t>(index)];
}
template <const std::vector<const char*>& Names>
int32_t CountOf() {
  return static_cast<int32_t>(Names.size());
}
template <const std::vector<const char*>& Names>
CAssetNameTable TableOf() {
  return {FindIn<Names>, NameIn<Names>, CountOf<Names>};
}

class AssetsTest : public LoaderTest {
 protected:
  void SetUp() override {
    // Both tables are installed before a test body calls Load, so they are already in place while
    // the file is read.
    LoaderTest::SetUp();
    Asset_SetNameTable(ASSET_SEQUENCE, TableOf<kSequences>());
    Asset_SetNameTable(ASSET_ANIMATION_CURVE, TableOf<kCurves>());
  }
  void TearDown() override {
    // The tables are set through a free function and would outlive the fixture, so empty ones
    // replace them after each test.
    for (int32_t type : {ASSET_SEQUENCE, ASSET_ANIMATION_CURVE}) Asset_SetNameTable(type, {});
    JS_SetResourceNames(JS_RESOURCE_SOUNDS, {});
    // This runs after every test, including those that never called Code_Constant_Init.
    Code_Constant_Free();
    LoaderTest::TearDown();
  }
};

TEST_F(AssetsTest, TheFirstTableInSearchOrderAnswers) {
  ASSERT_TRUE(Load(AssetChunks(2))) << GameFile_GetRefusal();
  const struct {
    const char* name;
    // Scripts answer 100000 plus their place, with or without the "vrs_Script_" prefix. "SHARED"
    // misses because case counts.
    int32_t index, type;
  } kCases[] = {
      {"shared", 0, ASSET_OBJECT},     {"sprOnly", 1, ASSET_SPRITE},  {"sndOnly", 2, ASSET_SOUND},
      {"bgOnly", 0, ASSET_TILES},      {"pthOnly", 0, ASSET_PATH},    {"tlOnly", 0, ASSET_TIMELINE},
      {"scrOnly", 100000, ASSET_SCRIPT}, {"vrs_Script_scrOnly", 100000, ASSET_SCRIPT},
      {"rmOnly", 0, ASSET_ROOM},       {"seqOnly", 0, ASSET_SEQUENCE}, {"acOnly", 1, ASSET_ANIMATION_CURVE},
      {"fntOnly", 0, ASSET_FONT},      {"shdOnly", 0, ASSET_SHADER},
      {"SHARED", -1, ASSET_UNKNOWN},   {"nothing", -1, ASSET_UNKNOWN},
  };
  for (const auto& c : kCases) {
    // Reset for each name, so a type found in the previous round cannot pass for this one's.
    int32_t type = ASSET_UNKNOWN;
    EXPECT_EQ(Asset_FindByName(c.name, &type), c.index) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(Resource_Call("asset_get_type", {c.name}), std::to_string(c.type)) << c.name;
  }
  EXPECT_STREQ(Asset_GetTagName(0, ASSET_SEQUENCE), "seqOnly");
  EXPECT_EQ(Asset_GetTagName(0, ASSET_ANIMATION_CURVE), nullptr) << "an empty slot";
  EXPECT_EQ(Asset_GetTagName(0, ASSET_SOUND), nullptr) << "sounds have no name for the tags";
  EXPECT_STREQ(Asset_GetTagName(100000, ASSET_SCRIPT), "scrOnly");
}

TEST_F(AssetsTest, OlderGameDataNamesBackgroundsAndLacksTheNewerBuiltins) {
  ASSERT_TRUE(Load(AssetChunks(1))) << GameFile_GetRefusal();
  EXPECT_EQ(Resource_Call("asset_get_type", {"bgOnly"}), "4");
  int index = -1;
  for (const char* newer :
       {"sequence_create", "texture_is_ready", "room_get_viewport", "sprite_get_speed", "fx_create"})
    EXPECT_FALSE(Function_Find(newer, &index)) << newer;
  // This builtin is present for major version 1 too, which shows that the names above are missing
  // because of the version and not because nothing was registered.
  EXPECT_TRUE(Function_Find("sprite_get_nineslice", &index));
}

TEST_F(AssetsTest, AssetGetIndexAsksTheAssetsBeforeTheConstants) {
  ASSERT_TRUE(Load(AssetChunks(2))) << GameFile_GetRefusal();
  // The constants are filled in before the first lookup. "c_red" is still the third object, index
  // 2, while "c_blue" names no asset and falls through to its constant, 16711680 or 0xFF0000.
  Code_Constant_Init();
  EXPECT_EQ(Resource_Call("asset_get_index", {"c_red"}), "2") << "the object of that name";
  EXPECT_EQ(Resource_Call("asset_get_index", {"c_blue"}), "16711680");
  EXPECT_EQ(Resource_Call("asset_get_index", {"sndOnly"}), "2");
  EXPECT_EQ(Resource_Call("asset_get_index", {"nothing"}), "-1");
}

// Each kind's names in order, a later kind's value replacing an earlier one's.
TEST_F(AssetsTest, TheResourceObjectNamesEveryAssetAfterTheLoad) {
  ASSERT_TRUE(Load(AssetChunks(2, INFO_SCRIPT_OBJECTS))) << GameFile_GetRefusal();
  const RValue* resource = g_GlobalObject->FindSlotByName("resource");
  ASSERT_NE(resource, nullptr);
  ASSERT_EQ(RValue_Kind(resource), uint32_t(RVK_OBJECT));
  // "shared" is 0 as an object, 0 again as a sprite, then 3 as the fourth sound, and the last
  // value stays. The script keeps its full name and its bare place 0, not 100000.
  const struct {
    const char* name;
    double index;
  } kMembers[] = {{"shared", 3}, {"objOnly", 1}, {"sprOnly", 1}, {"sndA", 0}, {"bgOnly", 0},
                  {"pthOnly", 0}, {"tlOnly", 0}, {"vrs_Script_scrOnly", 0}, {"rmOnly", 0},
                  {"fntOnly", 0}, {"shdOnly", 0}};
  for (const auto& m : kMembers) {
    const RValue* member = resource->obj->FindSlotByName(m.name);
    // A missing member has to end the test here, since the next lines read through the pointer.
    ASSERT_NE(member, nullptr) << m.name;
    EXPECT_EQ(RValue_Kind(member), uint32_t(RVK_REAL)) << m.name;
    EXPECT_EQ(member->real, m.index) << m.name;
  }
}

}  // namespace
