// The sprite builtins on the recording device: answers for missing sprites,
// frame textures and atlas pages paged in and out, strips and frames saved
// as PNG files that an independent decoder reads, the refusals of vector and
// skeleton sprites, playback speeds, frames from surfaces, and the boxes of
// the instances using a sprite made stale.
#include <string>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Resources/ResourceDevice.h"

namespace {

// Runs the sprite builtins against a loaded file and checks their answers, the console lines and
// what the recording device holds. The file's sprites include a plain strip, a vector sprite, a
// skeleton sprite, one with a sequence and one stored at half size. Sprites made by a test are
// numbered from 5. Builtins that need frame bitmaps or add frames work on a duplicate, because the
// file's own sprites are drawn from shared texture pages. Saved images are decoded outside the
// program and compared with the pixels of page 0.
class SpritesTest : public ResourceDeviceTest {
 protected:
  // The expected check_png.py line of a strip: the frames' columns, each
  // pixel the page's or opaque black outside what a frame holds.
  template <typename Pixel>
  static std::string Expected(int32_t w, int32_t h, Pixel pixel) {
    // The result is compared as one string with what DecodedPNG returns, so the spacing here and
    // the final newline below matter.
    std::string bytes = std::to_string(w) + " " + std::to_string(h) + " 8 6 ";
    return bytes + PageHex(w, h, pixel) + "\n";
  }
};

TEST_F(SpritesTest, QueriesOfAMissingSpriteAnswerMinusOne) {
  // Two of the queries do not answer -1 for a missing sprite: sprite_exists gives 0 and
  // sprite_get_name gives "<undefined>".
  const struct {
    const char* name;
    const char* strip;
    const char* missing;
  } kCases[] = {
      {"sprite_exists", "1", "0"},       {"sprite_get_name", "sprStrip", "<undefined>"},
      {"sprite_get_number", "3", "-1"},  {"sprite_get_width", "8", "-1"},
      {"sprite_get_height", "8", "-1"},  {"sprite_get_xoffset", "0", "-1"},
      {"sprite_get_bbox_mode", "0", "-1"}, {"sprite_get_bbox_right", "6", "-1"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Resource_Call(c.name, {kStrip}), c.strip) << c.name;
    EXPECT_EQ(Resource_Call(c.name, {99}), c.missing) << c.name;
  }
  EXPECT_EQ(Resource_Call("sprite_delete", {kPaced}), "1");
  EXPECT_EQ(Resource_Call("sprite_get_width", {kPaced}), "-1");
  EXPECT_EQ(Resource_Call("sprite_exists", {kPaced}), "0");
  // Deleting answers 1 once; the index then counts as missing, so a second delete answers -1.
  EXPECT_EQ(Resource_Call("sprite_delete", {kPaced}), "-1");
  // These builtins answer 0, and their arguments are there just to make up a call.
  for (const char* stub : {"sprite_get_tpe", "sprite_set_cache_size", "font_set_cache_size"})
    EXPECT_EQ(Resource_Call(stub, {kStrip, 1}), "0") << stub;
  EXPECT_EQ(Resource_Call("sprite_set_cache_size_ext", {kStrip, 1, 2}), "0");
}

TEST_F(SpritesTest, OneSpritesFramesArePagedInAndOut) {
  EXPECT_EQ(Resource_Call("sprite_prefetch", {kStrip}), "0");
  EXPECT_TRUE(Resident(Page(0)));
  // The frames of the strip lie on page 0, so page 1 must stay out.
  EXPECT_FALSE(Resident(Page(1)));
  EXPECT_EQ(Resource_Call("sprite_flush", {kStrip}), "0");
  EXPECT_FALSE(Resident(Page(0)));
  // A missing sprite still answers 0, with a console line; a vector sprite answers -1 with a line,
  // and the skeleton sprite answers -1 without one, which is why the text below has two lines for
  // three calls.
  EXPECT_EQ(Resource_Call("sprite_flush", {99}), "0");
  EXPECT_EQ(Resource_Call("sprite_flush", {kVector}), "-1");
  EXPECT_EQ(Resource_Call("sprite_prefetch", {kBones}), "-1") << "a skeleton sprite";
  EXPECT_EQ(m_console.text,
            "sprite_flush: Sprite id 99 not found\n"
            "sprite_flush: not supported for vector sprites (sprite id 2)\n");
}

TEST_F(SpritesTest, AListGoesOnPastAMissingSpriteAndStopsAtASkeleton) {
  const std::string copy = Resource_Call("sprite_duplicate", {kStrip});
  ASSERT_EQ(copy, "5");
  // The residency checks on sprite 5 mean something only if its textures are not the page that the
  // strip already uses.
  ASSERT_NE(FrameTexture(5, 0), Page(0)) << "the copy's frames have textures of their own";
  m_console.text.clear();
  // The missing sprite stands between two good ones, so sprite 5 being resident shows that the
  // list went on past it. The answer is still 0.
  EXPECT_EQ(Resource_Call("sprite_prefetch_multi", {Resource_Array({kStrip, 99, 5})}), "0");
  EXPECT_TRUE(Resident(Page(0)) && Resident(FrameTexture(5, 2)));
  EXPECT_EQ(Resource_Call("sprite_flush_multi", {Resource_Array({kStrip, 99, 5})}), "0");
  EXPECT_FALSE(Resident(Page(0)) || Resident(FrameTexture(5, 0)) || Resident(FrameTexture(5, 2)));
  EXPECT_EQ(m_console.text,
            "sprite_prefetch_multi: Sprite id 99 not found\n"
            "sprite_flush_multi: Sprite id 99 not found\n");

  // Skeleton sprites draw from atlas pages and not from frame textures, so residency is checked on
  // the first atlas page.
  const TextureD3D* atlas = GR_Texture_Get(Sprite_Get(kBones)->GetSkeleton()->GetAtlasPageTexture(0));
  ASSERT_NE(atlas, nullptr);
  // The answer is -1 for a skeleton sprite although its atlas page is out of memory afterwards; -1
  // is therefore no sign that nothing was done.
  EXPECT_EQ(Resource_Call("sprite_flush", {kBones}), "-1");
  EXPECT_FALSE(Resident(atlas));
  // With the skeleton sprite last, both sprites are paged in before the list ends.
  EXPECT_EQ(Resource_Call("sprite_prefetch_multi", {Resource_Array({kStrip, kBones})}), "-1");
  EXPECT_TRUE(Resident(Page(0)) && Resident(atlas));
  // With the skeleton sprite first, its atlas page is flushed and the list ends there, so the
  // strip's page stays resident.
  EXPECT_EQ(Resource_Call("sprite_flush_multi", {Resource_Array({kBones, kStrip})}), "-1");
  EXPECT_FALSE(Resident(atlas)) << "the atlas page";
  EXPECT_TRUE(Resident(Page(0))) << "the list ended at the skeleton sprite";

  m_console.text.clear();
  // A bare number and an empty array both answer -1, but each has a console line of its own.
  EXPECT_EQ(Resource_Call("sprite_flush_multi", {kStrip}), "-1");
  EXPECT_EQ(Resource_Call("sprite_prefetch_multi", {Resource_Array({})}), "-1");
  EXPECT_EQ(m_console.text,
            "sprite_flush_multi: parameter should be array of sprite indices\n"
            "sprite_prefetch_multi: array parameter invalid\n");
}

TEST_F(SpritesTest, AStripHoldsTheFramesSideBySide) {
  // The saved files are decoded by a Python script that needs zlib, so the test is skipped where
  // that import fails.
  QZ_SKIP_UNLESS(std::system("python3 -c 'import zlib' 2>/dev/null") == 0, "python3 is not installed");
  ASSERT_EQ(Resource_Call("sprite_duplicate", {kStrip}), "5");
  EXPECT_EQ(Resource_Call("sprite_save_strip", {5, "strip.png"}), "undefined");
  // Three frames of 8 by 8 give an image of 24 by 8. The frames lie side by side on page 0 from
  // column 0, so the strip equals the page's first 24 columns.
  EXPECT_EQ(DecodedPNG("strip.png"), Expected(24, 8, Page0Pixel));
  EXPECT_EQ(Resource_Call("sprite_save", {5, 1, "frame.png"}), "undefined");
  // Frame 1 begins at column 8 of the page, hence the shift by 8.
  EXPECT_EQ(DecodedPNG("frame.png"), Expected(8, 8, [](int32_t x, int32_t y) { return Page0Pixel(x + 8, y); }));

  // Saving answers undefined whether or not a file is written, so a failure shows in the absent
  // file and the console line.
  EXPECT_EQ(Resource_Call("sprite_save_strip", {kStrip, "none.png"}), "undefined");
  EXPECT_EQ(Resource_Call("sprite_save", {kStrip, 0, "none.png"}), "undefined");
  EXPECT_FALSE(Saved("none.png")) << "the file's sprite has no frame bitmaps";
  EXPECT_EQ(m_console.text,
            "sprite_save_strip() failed - Missing bitmap data\n"
            "sprite_save() failed - no bitmap data available\n");
  // A vector sprite raises an error, where missing bitmaps just write a line.
  EXPECT_EQ(Resource_Call("sprite_save_strip", {kVector, "v.png"}),
            "error: sprite_save_strip: not supported for vector sprites");
}

// Frames read back from a page that holds them at half size are 4 x 4 in an
// 8 x 8 sprite: the strip takes what they hold and leaves the rest black,
// and a frame is saved at its own size.
TEST_F(SpritesTest, FramesReadBackAtReducedScaleFillPartOfTheirColumns) {
  QZ_SKIP_UNLESS(std::system("python3 -c 'import zlib' 2>/dev/null") == 0, "python3 is not installed");
  ASSERT_EQ(Resource_Call("sprite_duplicate", {kHalf}), "5");
  // The bitmap is 4 wide while the sprite stays 8 wide; the rest of the test depends on that
  // difference.
  ASSERT_EQ(Sprite_Get(5)->GetBitmap(0)->GetWidth(), 4);
  EXPECT_EQ(Resource_Call("sprite_get_width", {5}), "8");
  EXPECT_EQ(Resource_Call("sprite_save_strip", {5, "half.png"}), "undefined");
  // Two frames of 8 columns make 16. Column 9 is column 1 of the second frame and shows page
  // column 25; column 5 lies outside the 4 by 4 bitmap and is opaque black, as are rows 4 to 7.
  // Both frames show the same page columns, 24 to 27.
  EXPECT_EQ(DecodedPNG("half.png"), Expected(16, 8, [](int32_t x, int32_t y) {
              return x % 8 < 4 && y < 4 ? Page0Pixel(24 + x % 8, y) : 0xFF000000u;
            }));
  // A single frame is written at the size of its bitmap, 4 by 4, without the black filling that
  // the strip has.
  EXPECT_EQ(Resource_Call("sprite_save", {5, 0, "quarter.png"}), "undefined");
  EXPECT_EQ(DecodedPNG("quarter.png"), Expected(4, 4, [](int32_t x, int32_t y) { return Page0Pixel(24 + x, y); }));
}

TEST_F(SpritesTest, VectorAndSkeletonSpritesAreRefused) {
  // Where both sprites are unsuitable, the rows fix which error wins: assigning a vector sprite to
  // a skeleton sprite reports the vector source, so the vector checks come before the skeleton
  // ones. Some builtins use the vector wording for skeleton sprites as well, and the texts are
  // compared exactly.
  const struct {
    const char* name;
    std::vector<Arg> args;
    const char* error;
  } kCases[] = {
      {"sprite_assign", {99, kStrip}, "Cannot assign to or from non-existing sprite"},
      {"sprite_assign", {kVector, kBones},
       "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite"},
      {"sprite_assign", {kBones, kVector},
       "sprite_assign: not supported for vector sprites - source sprite is a vector sprite"},
      {"sprite_assign", {kBones, kStrip},
       "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {"sprite_assign", {kStrip, kBones},
       "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
      {"sprite_merge", {kStrip, 99}, "Cannot merge to or from non-existing sprite"},
      {"sprite_merge", {kBones, kVector},
       "sprite_merge: not supported for vector sprites - source sprite is a vector sprite"},
      {"sprite_merge", {kStrip, kBones},
       "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
      {"sprite_duplicate", {kVector}, "sprite_duplicate: not supported for vector sprites"},
      {"sprite_duplicate", {kBones}, "sprite_duplicate: not supported for skeleton based sprites"},
      {"sprite_set_alpha_from_sprite", {kVector, kStrip},
       "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite"},
      {"sprite_set_alpha_from_sprite", {kStrip, kBones},
       "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
       "vector sprite"},
      {"sprite_collision_mask", {kBones, 1, 0, 0, 0, 1, 1, 0, 0},
       "sprite_collision_mask: not supported for vector sprites"},
      {"sprite_save", {kBones, 0, "b.png"}, "sprite_save: not supported for vector sprites"},
      {"sprite_add_from_surface", {kVector, 0, 0, 0, 8, 8, 0, 0},
       "sprite_add_from_surface: not supported with vector sprites"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Resource_Call(c.name, c.args), std::string("error: ") + c.error) << c.name;
  EXPECT_EQ(Resource_Call("sprite_assign", {kHalf, kStrip}), "undefined");
  // The half-size sprite had two frames; after the assignment it has the strip's three.
  EXPECT_EQ(Resource_Call("sprite_get_number", {kHalf}), "3");
  // Duplicating a missing sprite answers -1, while assigning or merging one raises an error.
  EXPECT_EQ(Resource_Call("sprite_duplicate", {99}), "-1");
}

TEST_F(SpritesTest, ASequenceStandsInForTheSpritesOwnSpeed) {
  // This sprite has a sequence, and the speed and its type are answered from there; the strip
  // below answers 30.
  EXPECT_EQ(Resource_Call("sprite_get_speed", {kPaced}), "24");
  EXPECT_EQ(Resource_Call("sprite_get_speed_type", {kPaced}), "1");
  EXPECT_EQ(Resource_Call("sprite_get_speed", {kStrip}), "30");
  Resource_Call("sprite_set_speed", {kPaced, 12.5, 0});
  // The new speed must reach both the sprite and its sequence. 12.5 is exact in a float, so plain
  // equality holds.
  EXPECT_EQ(Sprite_Get(kPaced)->playbackSpeed, 12.5f);
  EXPECT_EQ(Sprite_Get(kPaced)->GetSequence()->playbackSpeed, 12.5f);
  EXPECT_EQ(Resource_Call("sprite_get_speed_type", {kPaced}), "0");
  EXPECT_EQ(Resource_Call("sprite_get_speed", {99}), "-1");
  // The line for a missing sprite carries no builtin name, unlike those of the flush and prefetch
  // builtins.
  EXPECT_EQ(m_console.text, "Sprite id 99 not found\n");
}

TEST_F(SpritesTest, FramesComeFromSurfacesOnlyIntoCopies) {
  const int32_t surface = GR_Surface_Create(8, 8, -1);
  ASSERT_GE(surface, 0);
  // The strip loaded from the file cannot take new frames; the same call on its duplicate below
  // takes the count from three to four.
  EXPECT_EQ(Resource_Call("sprite_add_from_surface", {kStrip, surface, 0, 0, 8, 8, 0, 0}),
            "error: sprite_add_from_surface() requires the destination sprite to have been duplicated");
  ASSERT_EQ(Resource_Call("sprite_duplicate", {kStrip}), "5");
  EXPECT_EQ(Resource_Call("sprite_add_from_surface", {5, surface, 0, 0, 8, 8, 0, 0}), "undefined");
  EXPECT_EQ(Resource_Call("sprite_get_number", {5}), "4");
  // The last two arguments are the origin, so the 1 answered by sprite_get_xoffset comes from
  // there.
  const std::string made = Resource_Call("sprite_create_from_surface", {surface, 0, 0, 4, 4, 0, 0, 1, 1});
  EXPECT_EQ(made, "6");
  EXPECT_EQ(Resource_Call("sprite_get_number", {6}), "1");
  EXPECT_EQ(Resource_Call("sprite_get_xoffset", {6}), "1");
  // Surface 77 was never created. The sprite still takes index 7 but has no frames, which makes it
  // the empty case for the collision mask call below.
  const std::string empty = Resource_Call("sprite_create_from_surface", {77, 0, 0, 4, 4, 0, 0, 0, 0});
  EXPECT_EQ(empty, "7") << "a surface that does not exist still gives a sprite";
  EXPECT_EQ(Resource_Call("sprite_get_number", {7}), "0");
  EXPECT_EQ(Resource_Call("sprite_collision_mask", {7, 1, 0, 0, 0, 1, 1, 0, 0}), "undefined") << "no frames";
}

// The newer layouts pass their own precise and preload flags; the older
// ones, told apart by their argument count, take every flag as given.
TEST_F(SpritesTest, AddAndReplaceReadTheLayoutOfTheirArgumentCount) {
  const uint32_t red[8] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
                           0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
  // The image is 4 pixels wide, so it divides evenly into the 1, 2 and 4 frames asked for in the
  // table.
  ASSERT_TRUE(write_png_file((m_folder + "/red.png").c_str(), red, 4, 2));
  // In the long layouts the frame count is followed by precise, transparent, smooth, preload and
  // the origin. The short ones have just transparent, smooth and the origin: {"red.png", 2, 1, 1,
  // 3, 1} means two frames, transparent, smooth, origin 3, 1. The short rows expect precise to be
  // false with transparent 1 and true with transparent 0.
  const struct {
    const char* builtin;
    std::vector<Arg> args;
    bool precise, transparent, smooth;
    int32_t frames, xOrigin;
  } kCases[] = {
      {"sprite_add", {"red.png", 2, 1, 1, 3, 1}, false, true, true, 2, 3},
      {"sprite_add", {"red.png", 1, 1, 0, 1, 0, 2, 1}, true, false, true, 1, 2},
      {"sprite_replace", {kHalf, "red.png", 2, 0, 0, 1, 0}, true, false, false, 2, 1},
      {"sprite_replace", {kHalf, "red.png", 4, 0, 1, 0, 1, 3, 0}, false, true, false, 4, 3},
  };
  for (const auto& c : kCases) {
    const std::string answer = Resource_Call(c.builtin, c.args);
    // Adding answers the index of the new sprite, but replacing answers 1 for success, so its
    // sprite is looked up under the index that was passed in.
    const int32_t index = std::string(c.builtin) == "sprite_add" ? std::stoi(answer) : kHalf;
    if (std::string(c.builtin) == "sprite_replace") {
      EXPECT_EQ(answer, "1");
    }
    const CSprite* sprite = Sprite_Get(index);
    // Each builtin appears twice in the table, so the messages add the argument count to tell the
    // two layouts apart.
    ASSERT_NE(sprite, nullptr) << c.builtin << " " << c.args.size();
    EXPECT_EQ(sprite->IsPrecise(), c.precise) << c.builtin << " " << c.args.size();
    EXPECT_EQ(sprite->transparent, c.transparent) << c.builtin << " " << c.args.size();
    EXPECT_EQ(sprite->smooth, c.smooth) << c.builtin << " " << c.args.size();
    EXPECT_EQ(sprite->frameCount, c.frames) << c.builtin << " " << c.args.size();
    EXPECT_EQ(sprite->xOrigin, c.xOrigin) << c.builtin << " " << c.args.size();
    // This holds even for the second row, which passes 0 for preload.
    EXPECT_TRUE(sprite->preload) << "files always load preloading";
  }
  // The layouts of sprite_replace have seven and nine arguments; eight fits neither and is refused
  // before it can be misread.
  EXPECT_EQ(Resource_Call("sprite_replace", {kHalf, "red.png", 1, 0, 0, 0, 0, 0}), "-1") << "eight arguments";
  EXPECT_EQ(Resource_Call("sprite_replace", {99, "red.png", 1, 0, 0, 0, 0}), "-1");
  EXPECT_EQ(Resource_Call("sprite_add", {"none.png", 1, 0, 0, 0, 0}), "-1");
}

// Active and deactivated instances of the sprite recompute their boxes
// before their next use; others keep theirs.
TEST_F(SpritesTest, BoxChangesMakeTheSpritesInstancesBoxesStale) {
  CInstance* active = InstanceOf(kStrip, true);
  // A deactivated instance must be marked as well, or it would come back with a box from before
  // the edit.
  CInstance* asleep = InstanceOf(kStrip, false);
  CInstance* other = InstanceOf(kHalf, true);
  const struct {
    const char* name;
    std::vector<Arg> args;
  } kEdits[] = {
      {"sprite_set_offset", {kStrip, 2, 3}},
      {"sprite_set_bbox_mode", {kStrip, 2}},
      {"sprite_set_bbox", {kStrip, 1, 1, 5, 5}},
  };
  for (const auto& e : kEdits) {
    // The flag is cleared before each edit, so a mark left by one builtin cannot pass for the work
    // of the next.
    for (CInstance* i : {active, asleep, other}) i->flags &= ~INSTANCE_BBOX_DIRTY;
    Resource_Call(e.name, e.args);
    EXPECT_TRUE(active->flags & INSTANCE_BBOX_DIRTY) << e.name;
    EXPECT_TRUE(asleep->flags & INSTANCE_BBOX_DIRTY) << e.name;
    EXPECT_FALSE(other->flags & INSTANCE_BBOX_DIRTY) << e.name;
  }
  EXPECT_EQ(Resource_Call("sprite_get_xoffset", {kStrip}), "2");
  // The mode is still 2 although the box was set after it, so setting the box leaves the mode
  // alone.
  EXPECT_EQ(Resource_Call("sprite_get_bbox_mode", {kStrip}), "2");
  EXPECT_EQ(Resource_Call("sprite_get_bbox_left", {kStrip}), "1");
}

}  // namespace
