// The sprite chunk through the loader, on files the writer makes: every
// entry layout of both major versions, the vector and skeleton kinds, the
// packed masks, the table's slots and names, and the refusal of entries
// that reach outside the file.
#include <memory>
#include <string>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Runner/RunnerTest.h"
#include "Sprite/SpriteTest.h"

using namespace sprite_test;

namespace {

// Three texture-page entries told apart by their source width (4, 5, 6).
constexpr const char* kPages = R"({"tag": "TPAG", "entries": [{"w": 4, "h": 2, "tw": 4, "th": 2, "fw": 4, "fh": 2},
    {"w": 5, "h": 2}, {"w": 6, "h": 2}]})";

// Builds each file from JSON text and loads it through the whole loader. The page entries are the
// same for each test, so a frame can be recognised by its source width alone.
class SpriteLoadTest : public LoaderTest {
 protected:
  // A file of major version `major` with the texture pages and the sprites.
  bool LoadSprites(int major, const std::string& sprites, const std::string& chunk = "") {
    // The pieces are pasted in as they stand: `chunk` has to end in a comma, as in "count":
    // 100000, while `sprites` is a comma-separated list without its brackets.
    return Load(R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "S", "major": )" + std::to_string(major) +
                "}, " + kPages + R"(, {"tag": "SPRT", )" + chunk + R"("sprites": [)" + sprites + "]}]}");
  }

  // The source widths of the sprite's frames' entries (0 for none).
  static std::vector<int> FrameWidths(const CSprite* s) {
    std::vector<int> widths;
    // A frame may lack an entry, and GetTPE then gives null: frames [0, 2, null] come back as 4,
    // 6, 0.
    for (int32_t i = 0; i < s->frameCount; ++i) widths.push_back(s->GetTPE(i) ? s->GetTPE(i)->sourceWidth : 0);
    return widths;
  }
};

TEST_F(SpriteLoadTest, EveryEntryLayout) {
  // Each row adds its own fields to one common entry with origin (3, 1). A speed of 30 is expected
  // where the layout carries none, and an xOrigin other than 3 has to come from the sequence.
  const struct {
    const char* name;
    int major;
    const char* entry;
    std::vector<int> frames;
    float speed;
    int32_t speedType, xOrigin;
    bool sequence, nineSlice;
  } kCases[] = {
      {"plain, older data", 1, R"("frames": [0, 2, null])", {4, 6, 0}, 30, 0, 3, false, false},
      {"plain, newer data, count from the word", 2, R"("frames": [1, 0])", {5, 4}, 30, 0, 3, false, false},
      {"plain, newer data, word 0: the count follows", 2, R"("frame_word": 0, "frames": [2, 1, 0])", {6, 5, 4}, 30, 0,
       3, false, false},
      {"plain, older data, word 0: no frames", 1, R"("frame_word": 0, "frames": [])", {}, 30, 0, 3, false, false},
      {"extended 1, older data: no speed, no frames", 1, R"("version": 1, "speed": 5)", {}, 30, 0, 3, false, false},
      {"extended 1", 2, R"("version": 1, "speed": 12.5, "speed_type": 1, "frames": [2])", {6}, 12.5f, 1, 3, false,
       false},
      {"extended 2 with a sequence", 2,
       R"("version": 2, "frames": [0, 1], "sequence": {"name": "seq", "origin_x": -7, "origin_y": 9})", {4, 5}, 30, 0,
       -7, true, false},
      {"extended 2 without one", 2, R"("version": 2, "frames": [0])", {4}, 30, 0, 3, false, false},
      {"extended 3 with nine-slice settings", 2,
       R"("version": 3, "frames": [1], "nineslice": {"left": 1, "top": 2, "right": 3, "bottom": 4, "enabled": 1,
           "modes": [0, 1, 2, 3, 4]})", {5}, 30, 0, 3, false, true},
      {"extended 3 with both", 2,
       R"("version": 3, "speed": 60, "frames": [2, 2], "sequence": {"origin_x": 2, "origin_y": 2},
           "nineslice": {"left": 8})", {6, 6}, 60, 0, 2, true, true},
      {"extended 3, older data: the offsets are not there", 1,
       R"("version": 3, "sequence": {}, "nineslice": {}, "frames": [])", {}, 30, 0, 3, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The row's text goes last, behind the shared fields, and closes the object. Smooth is left
    // out here, which is why it is expected to be false below.
    ASSERT_TRUE(LoadSprites(c.major, std::string(R"({"name": "s", "width": 4, "height": 2, "origin": [3, 1],
        "bbox": [1, 0, 2, 1], "collision": 1, "transparent": 1, "preload": 1, )") + c.entry + "}"))
        << GameFile_GetRefusal();
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, SPRITE_TYPE_BITMAP);
    EXPECT_EQ(FrameWidths(s), c.frames);
    // A sprite without frames may answer either way, so the check binds just the rows that list
    // frames.
    EXPECT_TRUE(s->HasTPE() || c.frames.empty());
    EXPECT_FALSE(s->OwnsTPE()) << "the file's entries, used in place";
    EXPECT_EQ(s->GetBitmapCount(), 0);
    EXPECT_EQ(s->playbackSpeed, c.speed);
    EXPECT_EQ(s->speedType, c.speedType);
    EXPECT_EQ(s->xOrigin, c.xOrigin);
    // In a 4 x 2 sprite the corner farthest from (3, 1) is sqrt(10), about 3.16, away, which 4
    // covers. Measured from the sequence origin (-7, 9) the farthest corner would be more than 14
    // away.
    EXPECT_EQ(s->cullRadius, 4) << "from the entry's origin (3, 1), whatever the sequence says";
    EXPECT_EQ(s->GetSequence() != nullptr, c.sequence);
    // The sequence's origin replaces the entry's in both axes. The pointer is null in the other
    // rows, so it is read under this condition.
    if (c.sequence) {
      EXPECT_EQ(s->yOrigin, int32_t(s->GetSequence()->yOrigin));
    }
    EXPECT_EQ(s->GetNineSlice() != nullptr, c.nineSlice);
    EXPECT_TRUE(SameRect(BoxOf(*s), {1, 0, 2, 1}));
    EXPECT_TRUE(s->IsPrecise());
    EXPECT_TRUE(s->transparent);
    EXPECT_FALSE(s->smooth);
    EXPECT_STREQ(s->name, "s");
    EXPECT_EQ(s->index, 0);
  }
}

TEST_F(SpriteLoadTest, NineSliceBlockAndSequenceRecord) {
  ASSERT_TRUE(LoadSprites(2, R"({"name": "n", "version": 3, "frames": [0], "sequence": {"name": "inner", "loop": 2,
      "speed": 24, "speed_type": 1, "length": 48, "origin_x": 5, "origin_y": 6, "volume": 0.5},
      "nineslice": {"left": 1, "top": 2, "right": 3, "bottom": 4, "enabled": 1, "modes": [4, 3, 2, 1, 9]}})"));
  const CSprite* s = Sprite_Get(0);
  const CNineSliceData* n = s->GetNineSlice();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->left, 1);
  EXPECT_EQ(n->top, 2);
  EXPECT_EQ(n->right, 3);
  EXPECT_EQ(n->bottom, 4);
  EXPECT_TRUE(n->enabled);
  // The last mode, 9, comes back as written: the loader passes tile modes on without limiting
  // their range.
  EXPECT_EQ(std::vector<int32_t>(n->tileModes, n->tileModes + 5), (std::vector<int32_t>{4, 3, 2, 1, 9}));
  EXPECT_TRUE(n->dirty);
  EXPECT_TRUE(s->NineSliceEnabled());
  const CSequence* q = s->GetSequence();
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q->name, "inner");
  EXPECT_EQ(q->loopMode, 2);
  EXPECT_EQ(q->playbackSpeed, 24);
  EXPECT_EQ(q->playbackSpeedType, 1);
  EXPECT_EQ(q->length, 48);
  EXPECT_EQ(q->volume, 0.5f);
  // The entry gives no origin of its own here, so 5 and 6 can have come from the sequence alone.
  EXPECT_EQ(s->xOrigin, 5);
  EXPECT_EQ(s->yOrigin, 6);
  // Both survive collections while the sprite holds them.
  GC_CollectAll();
  // The sprite is fetched from the table again, and the contents are read through it, so a block
  // freed by the collection would show up here.
  EXPECT_EQ(Sprite_Get(0)->GetNineSlice()->left, 1);
  EXPECT_STREQ(Sprite_Get(0)->GetSequence()->name, "inner");
}

TEST_F(SpriteLoadTest, VectorAndSkeletonKinds) {
  // Slots 0 and 1 hold vector sprites and slots 2 to 4 skeletons, each kind in a newer and an
  // older format, plus one skeleton of an unknown format. An unknown format leaves the file
  // loadable.
  ASSERT_TRUE(LoadSprites(2, R"({"name": "vec", "version": 1, "kind": 1, "vector": {"version": 8, "pages": [2, null],
      "data": "01020304"}}, {"name": "old vec", "version": 1, "kind": 1, "vector": {"version": 7}},
      {"name": "bones", "version": 1, "kind": 2, "skeleton": {"version": 2, "json": "{}", "atlas": "page.png",
       "pages": [{"width": 8, "height": 4, "data": "89504e47"}, {"width": 2, "height": 2, "data": ""}]}},
      {"name": "old bones", "version": 1, "kind": 2, "skeleton": {"version": 1, "json": "{ }", "atlas": "a",
       "texture": "0102", "texture_width": 16, "texture_height": 8}},
      {"name": "new bones", "version": 1, "kind": 2, "skeleton": {"version": 4}})"));
  const CSprite* vec = Sprite_Get(0);
  EXPECT_EQ(vec->type, SPRITE_TYPE_VECTOR);
  EXPECT_TRUE(vec->vectorFromGameData);
  EXPECT_EQ(vec->frameCount, 0) << "no frames until the shapes are read";
  EXPECT_TRUE(vec->HasTPE()) << "the bitmap items' entries";
  // The entries belong to the shapes and not to frames. With a frame count of 0 there is no frame
  // to give a texture for, and -1 says so.
  EXPECT_EQ(vec->GetTexture(0), -1);
  EXPECT_FALSE(Sprite_Get(1)->HasTPE());

  for (int32_t i : {2, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Sprite_Get(i)->type, SPRITE_TYPE_SKELETON);
    // The count is a fixed constant even for slot 4, whose skeleton was not read, so it tells
    // nothing about the data held.
    EXPECT_EQ(Sprite_Get(i)->frameCount, SPRITE_SKELETON_FRAME_COUNT);
    EXPECT_FALSE(Sprite_Get(i)->HasTPE());
  }
  const CSkeletonSprite* bones = Sprite_Get(2)->GetSkeleton();
  ASSERT_NE(bones, nullptr);
  // The text is taken with its length, so the check does not rely on a terminator. The atlas
  // length below counts the 8 characters of "page.png" in the same way.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bones->GetJSON()), bones->GetJSONLength()), "{}");
  EXPECT_EQ(bones->GetAtlasLength(), 8u);
  ASSERT_EQ(bones->GetPages().size(), 2u);
  EXPECT_EQ(bones->GetPages()[0].width, 8u);
  EXPECT_EQ(bones->GetPages()[0].size, 4u);
  EXPECT_EQ(bones->GetPages()[0].bytes[0], 0x89);
  const CSkeletonSprite* old = Sprite_Get(3)->GetSkeleton();
  ASSERT_NE(old, nullptr);
  // The version 1 format has a single texture instead of a page list. It is presented as a list of
  // one page, so callers can treat both formats alike.
  ASSERT_EQ(old->GetPages().size(), 1u);
  EXPECT_EQ(old->GetPages()[0].width, 16u);
  EXPECT_EQ(old->GetPages()[0].height, 8u);
  EXPECT_EQ(old->GetPages()[0].bytes[1], 0x02);
  EXPECT_EQ(Sprite_Get(4)->GetSkeleton(), nullptr) << "a format the runner does not know";

  // Each incomplete skeleton is reported on the output console, framed.
  const std::string bar(77, '!');
  // Two bars of 77 marks stand before and after the message. The opening pair is checked on the
  // first report and the closing pair on the last.
  const std::string frame = bar + "\n" + bar + "\n";
  EXPECT_NE(output.text.find(frame + "Spine Error Detected: bones - "), std::string::npos) << output.text;
  EXPECT_NE(output.text.find("Spine Error Detected: old bones - "), std::string::npos);
  EXPECT_NE(output.text.find("Spine Error Detected: new bones - skeleton format version 4 is not known\n" + frame),
            std::string::npos)
      << output.text;
}

TEST_F(SpriteLoadTest, SlotsNamesAndLookups) {
  // The null entry leaves slot 1 empty but still takes up an index, hence five slots with four in
  // use. The last entry is a sprite whose name is empty.
  ASSERT_TRUE(LoadSprites(2, R"({"name": "hero", "frames": [0]}, null, {"name": "hero", "frames": [1]},
      {"name": "Hero"}, {})"));
  EXPECT_EQ(Sprite_Count(), 5);
  EXPECT_EQ(Sprite_CountUsed(), 4);
  EXPECT_EQ(Sprite_Find("hero"), 2) << "the later of two equal names";
  EXPECT_EQ(Sprite_Find("Hero"), 3);
  EXPECT_EQ(Sprite_Find("villain"), -1);
  EXPECT_EQ(Sprite_Find(nullptr), -1);
  EXPECT_STREQ(Sprite_GetName(0), "hero");
  EXPECT_STREQ(Sprite_GetName(4), "") << "an entry without a name";
  // One empty slot, the indices just outside either end of the table, and one far beyond it; each
  // must give the same answers as a missing sprite.
  for (int32_t index : {1, -1, 5, 1 << 30}) {
    EXPECT_FALSE(Sprite_Exists(index)) << index;
    EXPECT_EQ(Sprite_Get(index), nullptr) << index;
    EXPECT_STREQ(Sprite_GetName(index), "<undefined>") << index;
  }
  EXPECT_EQ(Sprite_Get(2)->index, 2);
  // This compares addresses, not text: the sprite's name and the table's name are the same string.
  EXPECT_EQ(Sprite_Get(2)->name, Sprite_GetName(2));

  // Deleting the earlier "hero" leaves the later one found; a new sprite
  // takes a new slot.
  EXPECT_TRUE(Sprite_Delete(0));
  EXPECT_FALSE(Sprite_Delete(0));
  EXPECT_FALSE(Sprite_Exists(0));
  EXPECT_STREQ(Sprite_GetName(0), "<undefined>");
  // Slot 2 answered before the deletion too. What matters is that removing slot 0 does not take
  // the shared name out of the lookup.
  EXPECT_EQ(Sprite_Find("hero"), 2);
  EXPECT_TRUE(Sprite_Delete(2));
  EXPECT_EQ(Sprite_Find("hero"), -1);
  // Slots 0, 1 and 2 are empty by now, yet the new sprite goes to the end at 5. An index that was
  // deleted is not handed out again here.
  EXPECT_EQ(Sprite_CreateNew(), 5);
  EXPECT_STREQ(Sprite_GetName(5), "__newsprite5");
  EXPECT_EQ(Sprite_Find("__newsprite5"), 5);
  EXPECT_EQ(Sprite_Duplicate(0), -1) << "a deleted sprite";
  EXPECT_FALSE(Sprite_Assign(0, 1)) << "an empty source";
}

TEST_F(SpriteLoadTest, PackedMasksUnpackOnTheFirstTest) {
  // Rows of a 10 x 2 mask: bit 7 of a row's first byte is its leftmost pixel.
  const std::string mask = R"([["#.........", ".........#"]])";
  // Ten columns need two bytes a row, so each mask takes 4 bytes. Sprite 0 has one mask for four
  // frames, sprite 1 a full mask and two empty ones, and sprite 2 none.
  ASSERT_TRUE(LoadSprites(2, R"({"width": 10, "height": 2, "collision": 1, "frames": [0, 0, 0, 0], "masks": )" + mask +
                                 R"(}, {"width": 10, "height": 2, "frames": [0, 0, 0], "masks": [
          ["##########", "##########"], ["..........", ".........."], ["..........", ".........."]]},
          {"frames": [0, 0, 0]})"));
  CSprite* one = Sprite_Get(0);
  EXPECT_FALSE(one->separateMasks) << "one mask for four frames";
  EXPECT_TRUE(one->masks.empty()) << "packed until the first test";
  // Edges are inclusive, so 9 and 1 are the last column and row of a 10 x 2 sprite.
  const SpriteRect box = {0, 0, 9, 1};
  // Frames 1 and 3 have no mask of their own and must fall back to mask 0 instead of indexing past
  // the single mask.
  for (float frame : {0.0f, 1.0f, 3.0f}) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(one->CollisionPoint(frame, box, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_TRUE(one->CollisionPoint(frame, box, 0, 0, 1, 1, 0, 9, 1));
    // The point lies inside the box, so a miss can come from the mask alone.
    EXPECT_FALSE(one->CollisionPoint(frame, box, 0, 0, 1, 1, 0, 1, 0));
  }
  // Three frames were tested, yet one mask was unpacked: the list follows the masks in the file,
  // not the frames.
  ASSERT_EQ(one->masks.size(), 1u);
  EXPECT_EQ(Rows(one->masks[0]), (std::vector<std::string>{"#.........", ".........#"}));

  CSprite* three = Sprite_Get(1);
  EXPECT_TRUE(three->separateMasks) << "a mask per frame";
  EXPECT_TRUE(three->CollisionPoint(0, box, 0, 0, 1, 1, 0, 5, 1));
  // The same point hits in frame 0, whose mask is full, and misses in frame 1, whose mask is
  // empty.
  EXPECT_FALSE(three->CollisionPoint(1, box, 0, 0, 1, 1, 0, 5, 1));
  EXPECT_TRUE(Sprite_Get(2)->CollisionPoint(0, box, 0, 0, 1, 1, 0, 5, 1)) << "no masks: the box answered";
  EXPECT_TRUE(Sprite_Get(2)->masks.empty());

  // sprite_collision_mask leaves the file's frames alone, and their packed
  // masks come back at the next test.
  one->SetCollisionMask(true, 1, {}, SPRITE_MASK_RECTANGLE, 0);
  EXPECT_TRUE(one->masks.empty());
  EXPECT_EQ(one->bboxMode, SPRITE_BBOX_AUTOMATIC);
  // The call asked for a rectangle, which would contain (1, 0). The miss shows that the file's
  // packed mask answered again.
  EXPECT_FALSE(one->CollisionPoint(0, box, 0, 0, 1, 1, 0, 1, 0));
  EXPECT_EQ(one->masks.size(), 1u);
}

// A copy shares the file's frames, so it collides by the same packed masks
// (without them a precise copy would be hit across its whole box).
TEST_F(SpriteLoadTest, ACopyOfAFileSpriteCollidesByTheFilesMasks) {
  // Sprite 1 starts with one frame and no masks, so after the assignment its answers depend on
  // what it took over from sprite 0.
  ASSERT_TRUE(LoadSprites(2, R"({"width": 10, "height": 2, "collision": 1, "frames": [0, 0],
      "masks": [["#.........", ".........#"]]}, {"width": 10, "height": 2, "frames": [0]})"));
  const int32_t duplicate = Sprite_Duplicate(0);
  ASSERT_GE(duplicate, 0);
  ASSERT_TRUE(Sprite_Assign(1, 0));
  const SpriteRect box = {0, 0, 9, 1};
  for (int32_t index : {duplicate, 1}) {
    SCOPED_TRACE(index);
    const CSprite* copy = Sprite_Get(index);
    // Frame 1 is tested although the file holds one mask, so the copy must also take over the rule
    // that a single mask serves each frame.
    EXPECT_TRUE(copy->CollisionPoint(1, box, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_TRUE(copy->CollisionPoint(1, box, 0, 0, 1, 1, 0, 9, 1));
    EXPECT_FALSE(copy->CollisionPoint(1, box, 0, 0, 1, 1, 0, 1, 0)) << "an empty pixel of the mask";
  }
}

// Masks of a sprite without area hold no bytes, so the entry's count and
// height say nothing: the sprite keeps no masks and collides by its box.
TEST_F(SpriteLoadTest, MasksWithoutBytesAreNotKept) {
  const struct {
    const char* name;
    int32_t width, height;
  } kCases[] = {
      {"no columns, rows to the limit", 0, INT32_MAX},
      {"columns to the limit, no rows", INT32_MAX, 0},
      {"neither", 0, 0},
  };
  // 4096 masks, and as many bytes after the count: the reader takes no more.
  const std::string bytes(2 * 4096, '0');
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LoadSprites(2, R"({"width": )" + std::to_string(c.width) + R"(, "height": )" +
                                   std::to_string(c.height) + R"(, "collision": 1, "frames": [0, 0],
        "mask_count": 4096, "mask_data": ")" + bytes + R"("})"))
        << GameFile_GetRefusal();
    CSprite* s = Sprite_Get(0);
    // Zero bits would give a miss if they were read as a mask, so the hit shows that the box was
    // used.
    EXPECT_TRUE(s->CollisionPoint(0, {0, 0, 0, 0}, 0, 0, 1, 1, 0, 0, 0)) << "no masks: the box answered";
    EXPECT_TRUE(s->masks.empty());
  }
}

// A skeleton sprite keeps the frame count its animation stands for but
// holds no frames of its own: nothing made per frame may be sized by it.
TEST_F(SpriteLoadTest, ASkeletonsFrameCountSizesNothingMadePerFrame) {
  ASSERT_TRUE(LoadSprites(2, R"({"name": "bones", "version": 1, "kind": 2, "width": 4, "height": 4,
      "collision": 1, "transparent": 1, "skeleton": {"version": 2, "json": "{}", "atlas": "a"}})"));
  CSprite* s = Sprite_Get(0);
  ASSERT_EQ(s->frameCount, SPRITE_SKELETON_FRAME_COUNT);
  // Made before the cap starts, so its own allocation is not subject to it.
  const std::unique_ptr<TBitmap> frame(CBitmap32(4, 4, 0xFF0000FFu).ToTBitmap());
  {
    // Holds until the closing brace. Within it, an array sized by the skeleton's frame count is
    // expected to fail to allocate and throw, which the checks below report.
    const AddressSpaceCap cap;
    EXPECT_NO_THROW(Sprite_InitTextures()) << "the table's textures at start-up";
    EXPECT_NO_THROW(s->CreateTextures());
    EXPECT_NO_THROW(s->BuildMasks());
    EXPECT_NO_THROW(s->SetCollisionMask(true, SPRITE_BBOX_AUTOMATIC, {}, SPRITE_MASK_PRECISE, 0));
    // The inner check looks at the result and the outer one at exceptions: without frames the call
    // has to return false, not throw.
    EXPECT_NO_THROW(EXPECT_FALSE(s->MakeBitmapsFromTextures()));
    // A skeleton takes no added frames, so the call must leave type, count, bitmaps and entries as
    // they were, as checked after the block.
    EXPECT_NO_THROW(s->AddFrameFromBitmap(frame.get(), false, false, true));
  }
  EXPECT_EQ(s->type, SPRITE_TYPE_SKELETON);
  EXPECT_EQ(s->frameCount, SPRITE_SKELETON_FRAME_COUNT) << "as loaded";
  EXPECT_EQ(s->GetBitmapCount(), 0);
  EXPECT_EQ(s->GetFrameTexture(0), -1);
  EXPECT_FALSE(s->HasTPE());
  EXPECT_TRUE(s->masks.empty());
}

TEST_F(SpriteLoadTest, TexturesOfTheFilesFramesAreItsEntries) {
  ASSERT_TRUE(LoadSprites(2, R"({"frames": [1, null]})"));
  const CSprite* s = Sprite_Get(0);
  const TextureHandleTarget first = TextureHandle_Resolve(s->GetTexture(0));
  EXPECT_EQ(first.entry, s->GetTPE(0));
  EXPECT_EQ(first.entry->sourceWidth, 5);
  // With two frames, 2 wraps to 0 and -1 wraps to 1. The -1 expected on the next line is therefore
  // the answer for a missing entry, not for a bad index.
  EXPECT_EQ(s->GetTexture(2), s->GetTexture(0)) << "frames wrap";
  EXPECT_EQ(s->GetTexture(-1), -1) << "frame 1 has no entry";
  const SpriteRect r = s->GetFrameRect(0);
  // The last two numbers are the width and height of entry 1, 5 and 2, unlike the inclusive right
  // and bottom edges of a collision box.
  EXPECT_TRUE(SameRect(r, {0, 0, 5, 2})) << "the target place and the stored size";
  // Unlike GetTexture, this does not wrap: frame 2 would be frame 0 again, but it gives an empty
  // rectangle.
  EXPECT_TRUE(SameRect(s->GetFrameRect(2), {0, 0, 0, 0}));
  EXPECT_EQ(s->GetFrameBitmap(0), nullptr) << "no bitmaps of its own";
}

TEST_F(SpriteLoadTest, EntriesOutsideTheFileAreRefused) {
  // Offsets such as 4294967000 lie 296 below 2^32, so adding a size in 32 bits can wrap back into
  // the file. A 64 x 64 mask takes 512 bytes, so 1000 of them ask for 512000 that are not there.
  const struct {
    const char* what;
    int major;
    const char* chunk;
    const char* sprites;
    const char* refusal;
  } kCases[] = {
      {"a count past the chunk", 2, R"("count": 100000, )", "{}", "the sprite table runs past its chunk"},
      {"a frame entry past the file", 2, "", R"({"frame_offsets": [4294967000]})", "sprite entry 0"},
      {"a frame count past the file", 2, "", R"({"frame_word": 0, "frame_count": 1000000, "frames": [0]})",
       "sprite entry 0"},
      {"a negative frame count", 1, "", R"({"frame_word": -5})", "sprite entry 0"},
      {"packed masks past the file", 2, "", R"({"width": 64, "height": 64, "mask_count": 1000, "mask_data": "00"})",
       "sprite entry 0"},
      {"masks of a negative width", 2, "", R"({"width": -8, "height": 2, "mask_count": 1, "mask_data": "00"})",
       "sprite entry 0"},
      {"a huge mask count of empty masks", 2, "", R"({"width": 0, "height": 0, "mask_count": 4000000000})",
       "sprite entry 0"},
      {"a sequence past the file", 2, "", R"({"version": 2, "sequence_offset": 4294967000})", "sprite entry 0"},
      {"a nine-slice block past the file", 2, "", R"({"version": 3, "nineslice_offset": 4294967000})",
       "sprite entry 0"},
      {"vector entries past the file", 2, "",
       R"({"version": 1, "kind": 1, "vector": {"version": 9, "page_count": 90000}})", "sprite entry 0"},
      {"skeleton text past the file", 2, "", R"({"version": 1, "kind": 2, "skeleton": {"json_length": 100000}})",
       "sprite entry 0"},
      {"an old skeleton page past the file", 2, "",
       R"({"version": 1, "kind": 2, "skeleton": {"version": 1, "page_size": 100000}})", "sprite entry 0"},
      {"a skeleton page past the file", 2, "",
       R"({"version": 1, "kind": 2, "skeleton": {"pages": [{"size": 100000}]}})", "sprite entry 0"},
      {"more skeleton pages than the file holds", 2, "",
       R"({"version": 1, "kind": 2, "skeleton": {"page_count": 50000}})", "sprite entry 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The refusal is kept between loads, so it is cleared to make sure that the text checked below
    // belongs to this case.
    GameFile_ClearRefusal();
    EXPECT_FALSE(LoadSprites(c.major, c.sprites, c.chunk));
    EXPECT_TRUE(GameFile_IsRefused());
    EXPECT_NE(std::string(GameFile_GetRefusal()).find(c.refusal), std::string::npos) << GameFile_GetRefusal();
    EXPECT_EQ(Sprite_Count(), 0) << "a refused chunk leaves the table empty";
    // Gives the next case a fresh runner. The pair ends with SetUp, so the TearDown the test
    // framework runs after the test still has its match.
    TearDown();
    SetUp();
  }
}

TEST_F(SpriteLoadTest, ADamagedWordAnywhereIsReadOrRefusedWithinTheFile) {
  ASSERT_TRUE(LoadSprites(2, R"({"name": "a", "width": 9, "height": 3, "frames": [0, 1], "masks": [["#........",
      ".#.......", "..#......"]]}, {"name": "b", "version": 3, "frames": [2], "sequence": {"name": "q"},
      "nineslice": {"left": 1}}, {"name": "c", "version": 1, "kind": 2, "skeleton": {"json": "{}", "atlas": "x",
      "pages": [{"width": 1, "height": 1, "data": "00"}]}})"));
  const size_t payload = PayloadOf("SPRT");
  // The chunk's length word stands directly before its payload, and the payload's end bounds the
  // words that get damaged.
  const size_t end = payload + FileWord(payload - 4);
  const std::vector<uint8_t> good = m_file;
  int refused = 0, read = 0;
  for (size_t at = payload; at + 4 <= end; at += 4) {
    // The values are -1 when read as signed, a number 16 short of the sign bit, so that small
    // additions overflow, and 65536, an ordinary value that is still too large for this file.
    for (uint32_t word : {0xFFFFFFFFu, 0x7FFFFFF0u, 0x00010000u}) {
      SCOPED_TRACE(::testing::Message() << "word at " << at << " = " << word);
      // Restores the undamaged bytes first, so each run has exactly one altered word.
      m_file = good;
      // Writes the word in the file's little-endian order, the lowest byte first.
      for (int i = 0; i < 4; ++i) m_file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
      TearDown();
      SetUp();
      GameFile_ClearRefusal();
      if (!LoadBytes()) {
        // A failed load must also leave the refusal set; failing without giving a reason counts as
        // an error.
        EXPECT_TRUE(GameFile_IsRefused());
        ++refused;
        continue;
      }
      ++read;
      // What was read can be tested against without leaving the file.
      for (int32_t i = 0; i < Sprite_Count(); ++i)
        if (CSprite* s = Sprite_Get(i)) s->CollisionPoint(0, {0, 0, 9, 3}, 0, 0, 1, 1, 0, 1, 1);
    }
  }
  // Both outcomes have to occur. If each load were refused, or none were, the loop would pass
  // without having tried the other path.
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

}  // namespace
