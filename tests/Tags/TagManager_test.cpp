// The asset tag manager: tags read from writer-made TAGS chunks (matched by
// their text, also when an entry holds its own copy of a name), the
// operations scripts reach through the tag builtins, the asset queries in
// bucket order, and chunks that are of another version, malformed, or
// missing from the next game loaded.
#include <string>
#include <vector>

#include "Files/Function/Function_Resource.h"
#include "Files/Tags/TagManager.h"
#include "Runner/RunnerTest.h"

namespace {

// The inside of a chunk list, without its brackets, so that a TAGS chunk can be appended. It holds
// no sounds, rooms or scripts; tags may still be put on such indices, but they have no name to
// return.
constexpr const char* kAssets = R"({"tag": "GEN8", "name": "T", "major": 2},
    {"tag": "OBJT", "objects": [{"name": "objA"}, {"name": "objB"}]},
    {"tag": "SPRT", "sprites": [{"name": "sprA", "frames": []}]})";
// objA: enemy, boss; sprA: loot; sound 5: enemy; objB: enemy through its
// own copy of the name.
constexpr const char* kTags = R"({"tag": "TAGS", "tags": ["enemy", "boss", "loot"], "assets": [
    {"type": 0, "index": 0, "tags": ["enemy", "boss"]}, {"type": 1, "index": 0, "tags": ["loot"]},
    {"type": 2, "index": 5, "tags": ["enemy"]}, {"type": 0, "index": 1, "tags": ["enemy"], "own_copies": true}]})";

// Copies the tags as strings, so comparisons go by text, not address; a null list reads as empty.
std::vector<std::string> Texts(const CTagList* list) {
  std::vector<std::string> out;
  for (int32_t i = 0; list && i < list->count; ++i) out.push_back(list->items[i]);
  return out;
}

class TagManagerTest : public LoaderTest {
 protected:
  // An empty string leaves out the chunk together with its comma, which gives a game without tags.
  bool LoadTags(const std::string& tags = kTags) {
    return Load(std::string(R"({"chunks": [)") + kAssets + (tags.empty() ? "" : ", " + tags) + "]}");
  }
};

const char* const kEnemy[] = {"enemy"};

TEST_F(TagManagerTest, TagsOfTheFileAnswerTheQueriesByText) {
  ASSERT_TRUE(LoadTags()) << GameFile_GetRefusal();
  EXPECT_EQ(Texts(TagManager_GetTags(0, ASSET_OBJECT)), (std::vector<std::string>{"enemy", "boss"}));
  const CTagList* own = TagManager_GetTags(1, ASSET_OBJECT);
  ASSERT_NE(own, nullptr);
  // Both sides are char pointers, so this compares addresses: the own copy must have been replaced
  // by the shared tag.
  EXPECT_EQ(own->items[0], TagManager_GetTags(0, ASSET_OBJECT)->items[0]) << "one canonical tag for both";
  EXPECT_TRUE(TagManager_HasTags(1, ASSET_OBJECT, kEnemy, 1, true)) << "an entry's own copy of a name";

  std::vector<std::string> names;
  for (const char* name : TagManager_GetAssets(kEnemy, 1)) names.push_back(name);
  // Results come in bucket order, so they are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"objA", "objB"})) << "sounds have no name here";
  // -1 asks for assets of any type: objects 0 and 1 and sound 5 share one list of ids.
  std::vector<int32_t> ids = TagManager_GetAssetIds(kEnemy, -1, 1);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 5}));
  EXPECT_EQ(TagManager_GetAssetIds(kEnemy, ASSET_SOUND, 1), (std::vector<int32_t>{5}));
  const char* const loot[] = {"loot"};
  // Compares pointers, so the query must hand out the very name that Asset_GetTagName gives.
  EXPECT_EQ(TagManager_GetAssets(loot, 1), (std::vector<const char*>{Asset_GetTagName(0, ASSET_SPRITE)}));
}

TEST_F(TagManagerTest, ScriptsAddRemoveAndTestTags) {
  ASSERT_TRUE(LoadTags()) << GameFile_GetRefusal();
  const char* const three[] = {"a", "b", "c"};
  EXPECT_TRUE(TagManager_AddTags(0, ASSET_ROOM, three, 3));
  const char* const again[] = {"b", ""};
  // Nothing was added, so the answer is false and the list keeps its three tags.
  EXPECT_FALSE(TagManager_AddTags(0, ASSET_ROOM, again, 2)) << "a tag it has, and an empty one";
  EXPECT_EQ(Texts(TagManager_GetTags(0, ASSET_ROOM)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(TagManager_AddTags(-1, ASSET_ROOM, three, 3));

  const char* const withUnseen[] = {"a", "never"};
  const char* const unseen[] = {"never"};
  // The last argument true asks for all tags, false for any. Unseen tags drop out first: a and
  // never leaves a, while never alone leaves nothing, which holds for all and fails for any.
  EXPECT_TRUE(TagManager_HasTags(0, ASSET_ROOM, withUnseen, 2, true)) << "a tag no asset had is ignored";
  EXPECT_TRUE(TagManager_HasTags(0, ASSET_ROOM, unseen, 1, true));
  EXPECT_FALSE(TagManager_HasTags(0, ASSET_ROOM, unseen, 1, false));
  EXPECT_FALSE(TagManager_HasTags(3, ASSET_ROOM, three, 1, true)) << "an asset without a list";

  const char* const first[] = {"a"};
  EXPECT_TRUE(TagManager_RemoveTags(0, ASSET_ROOM, first, 1));
  // Removal moves the last tag into the gap: a, b, c without a becomes c, b, so order is not kept.
  EXPECT_EQ(Texts(TagManager_GetTags(0, ASSET_ROOM)), (std::vector<std::string>{"c", "b"})) << "the last takes its place";
  EXPECT_FALSE(TagManager_RemoveTags(0, ASSET_ROOM, unseen, 1));
  EXPECT_TRUE(TagManager_ClearTags(0, ASSET_ROOM));
  EXPECT_EQ(Texts(TagManager_GetTags(0, ASSET_ROOM)), (std::vector<std::string>{})) << "the list stays, empty";
  const char* const c[] = {"c"};
  EXPECT_FALSE(TagManager_HasTags(0, ASSET_ROOM, c, 1, false));
  EXPECT_FALSE(TagManager_ClearTags(7, ASSET_ROOM));
}

TEST_F(TagManagerTest, TheQueriesVisitEveryAssetOnceAsTheMapGrows) {
  ASSERT_TRUE(LoadTags()) << GameFile_GetRefusal();
  const char* const many[] = {"many"};
  for (int32_t i = 0; i < 300; ++i) EXPECT_TRUE(TagManager_AddTags(i, ASSET_SCRIPT, many, 1));
  std::vector<int32_t> ids = TagManager_GetAssetIds(many, ASSET_SCRIPT, 1);
  std::sort(ids.begin(), ids.end());
  // Fatal, because the loop indexes ids. With 300 sorted entries, ids[i] equal to i proves that
  // none is lost or repeated.
  ASSERT_EQ(ids.size(), 300u);
  for (int32_t i = 0; i < 300; ++i) EXPECT_EQ(ids[size_t(i)], i);
  EXPECT_TRUE(TagManager_GetAssets(many, 1).empty()) << "no script has these indices";
}

TEST_F(TagManagerTest, AnotherVersionIsReportedAndTagsNothing) {
  // The file still loads; only its tags are passed over, with a message in the debug text.
  ASSERT_TRUE(LoadTags(R"({"tag": "TAGS", "version": 2, "tags": ["enemy"], "assets": [
      {"type": 0, "index": 0, "tags": ["enemy"]}]})"));
  EXPECT_NE(debug.text.find("unknown TAGS_VERSION:2 expected:1\n"), std::string::npos) << debug.text;
  EXPECT_EQ(TagManager_GetTags(0, ASSET_OBJECT), nullptr);
  EXPECT_TRUE(TagManager_GetAssetIds(kEnemy, -1, 1).empty());
}

TEST_F(TagManagerTest, TheNextGameWithoutTagsHasNone) {
  ASSERT_TRUE(LoadTags()) << GameFile_GetRefusal();
  const char* const added[] = {"added"};
  // A tag added at run time must go with the old game as well as those from its file.
  TagManager_AddTags(0, ASSET_SPRITE, added, 1);
  ASSERT_TRUE(LoadTags(""));
  EXPECT_EQ(TagManager_GetTags(0, ASSET_OBJECT), nullptr);
  EXPECT_TRUE(TagManager_GetAssetIds(kEnemy, -1, 1).empty());
  EXPECT_FALSE(TagManager_HasTags(0, ASSET_SPRITE, added, 1, false));
}

TEST_F(TagManagerTest, CountsAndOffsetsOutsideTheFileRefuseIt) {
  // The counts are overridden to a hundred million while the arrays hold one entry or none, so
  // reading by them would run far past the file.
  const char* const malformed[] = {
      R"({"tag": "TAGS", "tags_count": 100000000, "tags": ["enemy"], "assets": []})",
      R"({"tag": "TAGS", "tags": ["enemy"], "assets_count": 100000000, "assets": []})",
      R"({"tag": "TAGS", "tags": ["enemy"], "assets": [{"type": 0, "index": 0, "tags_count": 100000000,
          "tags": ["enemy"]}]})",
  };
  for (const char* tags : malformed) {
    EXPECT_FALSE(LoadTags(tags)) << tags;
    // A refusal must leave nothing half read that a query could find.
    EXPECT_EQ(TagManager_GetTags(0, ASSET_OBJECT), nullptr) << tags;
  }
}

TEST_F(TagManagerTest, TheWriterDumpsTheChunk) {
  // Packs the same chunks as LoadTags but dumps the bytes instead of loading them.
  const std::vector<uint8_t> file = PackFile(std::string(R"({"chunks": [)") + kAssets + ", " + kTags + "]}");
  const std::string dump = Pack_Dump(file.data(), file.size());
  for (const char* line : {"version 1 tags 3: \"enemy\" \"boss\" \"loot\"", "assets 4",
                           "type 0 index 0 tags 2: \"enemy\" \"boss\"", "type 2 index 5 tags 1: \"enemy\""})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

}  // namespace
