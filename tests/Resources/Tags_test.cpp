// The tag builtins over a writer-made file's assets and TAGS chunk: assets
// by name or by index with their type, tag lists from strings and arrays,
// the argument errors and the console lines of bad tag arguments.
#include <string>

#include "Resources/ResourcesTest.h"
#include "Runner/RunnerTest.h"

namespace {

// objA: enemy; sprA: none; sound 5: music; objB: green.
constexpr const char* kTagged = R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
    {"tag": "OBJT", "objects": [{"name": "objA"}, {"name": "objB"}]},
    {"tag": "SPRT", "sprites": [{"name": "sprA", "frames": []}]},
    {"tag": "TAGS", "tags": ["enemy", "music", "green"], "assets": [{"type": 0, "index": 0, "tags": ["enemy"]},
      {"type": 2, "index": 5, "tags": ["music"]}, {"type": 0, "index": 1, "tags": ["green"]}]}]})";

// Loads the tagged file for each test and then empties the debug console, so the tests can compare
// its text as a whole. objA and sprA both have index 0, and sprA starts without tags: a lookup
// that mixed up the types would give itself away.
class TagsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    ASSERT_TRUE(Load(kTagged)) << GameFile_GetRefusal();
    // Anything written while loading is dropped here; the tests below expect exact lines, or none.
    debug.text.clear();
  }
};

TEST_F(TagsTest, AnAssetByNameTakesTheTypeOfItsTable) {
  // The answer 1 means that something was added. The name alone is enough, because the table in
  // which it is found gives the type.
  EXPECT_EQ(Resource_Call("asset_add_tags", {"sprA", Resource_Array({"red", "blue", 3})}), "1")
      << "the number in the array is skipped";
  EXPECT_EQ(Resource_Call("asset_get_tags", {"sprA"}), R"([ "red","blue" ])");
  // Index 0 with the sprite type reaches the same tags as the name did.
  EXPECT_EQ(Resource_Call("asset_get_tags", {0, ASSET_SPRITE}), R"([ "red","blue" ])");
  EXPECT_EQ(Resource_Call("asset_add_tags", {"sprA", "red"}), "0") << "a tag it has";
  // Every tag in the list is required here, and green is missing; the next call needs just one of
  // them, and red is enough.
  EXPECT_EQ(Resource_Call("asset_has_tags", {"sprA", Resource_Array({"red", "green"})}), "0");
  EXPECT_EQ(Resource_Call("asset_has_any_tag", {"sprA", Resource_Array({"red", "green"})}), "1");
  // With an index the type comes third, after the tags. Index 0 as an object is objA, which has
  // enemy, while sprA with the same index does not.
  EXPECT_EQ(Resource_Call("asset_has_tags", {0, "enemy", ASSET_OBJECT}), "1");
  EXPECT_EQ(Resource_Call("asset_remove_tags", {"sprA", "red"}), "1");
  EXPECT_EQ(Resource_Call("asset_get_tags", {"sprA"}), R"([ "blue" ])");
  EXPECT_EQ(Resource_Call("asset_clear_tags", {"sprA"}), "1");
  EXPECT_EQ(Resource_Call("asset_get_tags", {"sprA"}), "[  ]");
  EXPECT_EQ(Resource_Call("asset_has_any_tag", {"sprA", "blue"}), "0");
  EXPECT_EQ(Resource_Call("asset_add_tags", {"nothing", "red"}), "0") << "no asset: index -1";
  // None of the calls above may write a line, not even the one for an unknown asset.
  EXPECT_TRUE(debug.text.empty()) << debug.text;
}

TEST_F(TagsTest, SoundsAreFoundByIdButNeverByName) {
  // Tag music belongs to sound 5 alone, and the query by name lists nothing for it. The query by
  // id below finds it, given the right type.
  EXPECT_EQ(Resource_Call("tag_get_assets", {"music"}), "[  ]");
  EXPECT_EQ(Resource_Call("tag_get_asset_ids", {"music", ASSET_SOUND}), "[ 5 ]");
  EXPECT_EQ(Resource_Call("tag_get_asset_ids", {"music", ASSET_OBJECT}), "[  ]");
  // With two tags, an asset having either one is listed; the sound is again left out.
  EXPECT_EQ(Resource_Call("tag_get_assets", {Resource_Array({"enemy", "music"})}), R"([ "objA" ])");
  // With -1 as the type, the object is still found.
  EXPECT_EQ(Resource_Call("tag_get_asset_ids", {"enemy", -1}), "[ 0 ]");
}

TEST_F(TagsTest, ArgumentErrorsNameTheBuiltin) {
  // The rows cover an index without its type, too few arguments and too many. The errors of
  // asset_has_tags begin with "asset_has_tag()", and the text is matched as it stands.
  const struct {
    const char* name;
    std::vector<Arg> args;
    const char* error;
  } kCases[] = {
      {"asset_add_tags", {0, "x"}, "asset_add_tags() - asset type argument is required"},
      {"asset_has_tags", {0, "x"}, "asset_has_tag() - asset type argument is required"},
      {"asset_has_tags", {"objA"}, "asset_has_tag() - wrong number of arguments"},
      {"asset_has_any_tag", {"objA", "x", 0, 0}, "asset_has_any_tag() - wrong number of arguments"},
      {"asset_get_tags", {0}, "asset_get_tags() - asset type argument is required"},
      {"asset_clear_tags", {}, "asset_clear_tags() - wrong number of arguments"},
      {"tag_get_assets", {}, "tag_get_assets() - wrong number of arguments"},
      {"tag_get_asset_ids", {"x"}, "tag_get_asset_ids() - wrong number of arguments"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Resource_Call(c.name, c.args), std::string("error: ") + c.error) << c.name;
}

// A wrong count ends the builtin before its result is set; a missing type
// comes after it.
TEST_F(TagsTest, TheResultIsSetOnlyOnceTheCountIsRight) {
  // An undefined result shows that the builtin ended at the count. With the right count but no
  // type the result is already there: 0 for the yes-or-no builtins and an empty array for
  // asset_get_tags. The two tag_get builtins give an empty array even when the count is wrong.
  const struct {
    const char* name;
    std::vector<Arg> args;
    const char* result;
  } kCases[] = {
      {"asset_add_tags", {"objA"}, "undefined"},        {"asset_remove_tags", {"objA"}, "undefined"},
      {"asset_has_tags", {"objA", "x", 0, 0}, "undefined"}, {"asset_clear_tags", {}, "undefined"},
      {"asset_get_tags", {"objA", 0, 0}, "undefined"},  {"asset_has_any_tag", {0, "x"}, "0"},
      {"asset_clear_tags", {0}, "0"},                   {"asset_get_tags", {0}, "[  ]"},
      {"tag_get_assets", {}, "[  ]"},                   {"tag_get_asset_ids", {"x"}, "[  ]"},
  };
  for (const auto& c : kCases) {
    // This call keeps both the reported error and the result, where Resource_Call answers with the
    // error text alone.
    const CollectedCall call = Resource_CallCollecting(c.name, c.args);
    EXPECT_TRUE(call.reported) << c.name;
    EXPECT_EQ(call.text, c.result) << c.name << " with " << c.args.size() << " arguments";
  }
}

TEST_F(TagsTest, ABadTagArgumentIsALineAndNoChange) {
  // A number is neither a string nor an array, and an empty array holds no tag; both answer 0, but
  // they have different lines.
  EXPECT_EQ(Resource_Call("asset_add_tags", {"objA", 5}), "0");
  EXPECT_EQ(Resource_Call("asset_add_tags", {"objA", Resource_Array({})}), "0");
  EXPECT_EQ(Resource_Call("tag_get_assets", {7}), "[  ]");
  // The number in the line is the position of the tag argument: second for the asset builtins,
  // first for tag_get_assets.
  EXPECT_EQ(debug.text,
            "asset_add_tags: parameter 2 should be string or array of strings\n"
            "asset_add_tags: array parameter 2 invalid\n"
            "tag_get_assets: parameter 1 should be string or array of strings\n");
  // The tag from the file is still the only one, so the bad calls neither added nor removed
  // anything.
  EXPECT_EQ(Resource_Call("asset_get_tags", {"objA"}), R"([ "enemy" ])");
}

}  // namespace
