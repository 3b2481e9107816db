// Sprites made while the game runs: sprite_add of PNG, JPEG and GIF strips
// from the save area and the read location, the loaders of encoded images
// in memory, frames from bitmaps, copies with their rebuild, merges and
// alpha from another sprite.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/IO/IO_File.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "GC/GCTestFixture.h"
#include "Images/ImageFixtures.h"
#include "Sprite/SpriteTest.h"

using namespace sprite_test;

namespace {

// The red byte of pixel words is the column, green the row, alpha 255.
std::vector<uint8_t> ColumnRGBA(int32_t w, int32_t h) {
  std::vector<uint8_t> rgba;
  // Pixels go in row by row from the top, so pixel (x, y) starts at byte 4 * (y * w + x). The
  // casts to a byte would wrap at 256; the widest image here has 100 columns, so every column
  // keeps its own red value.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), 0x40, 0xFF});
  return rgba;
}

// Gives each test a fresh folder with a "save" and a "read" area and points the save prefix and
// the read folder at them. The sprite table and both paths are global, so TearDown has to undo
// them for the next test.
class SpriteCreateTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    // mkdtemp writes the real name over the six X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/qz_sprite_testXXXXXX";
    m_folder = mkdtemp(folder);
    mkdir((m_folder + "/save").c_str(), 0755);
    mkdir((m_folder + "/read").c_str(), 0755);
    SetSavePrePend((m_folder + "/save/").c_str());
    File_SetReadFolder((m_folder + "/read/").c_str());
  }
  void TearDown() override {
    // Several tests expect their first sprite at index 0 or a count of 0, so no sprite may be left
    // over from an earlier test. This runs before GCTest::TearDown, the reverse of the order in
    // SetUp.
    Sprite_FreeAll();
    SetSavePrePend("");
    File_SetReadFolder("");
    // The result is held only to keep the compiler quiet about ignoring it: a folder that can't be
    // removed does not fail the test.
    [[maybe_unused]] int ignored = std::system(("rm -rf '" + m_folder + "'").c_str());
    GCTest::TearDown();
  }

  // Writes a file into "save" or "read". A name may hold a subfolder, but that folder must exist
  // already, since fopen creates none. Mode "wb" truncates, so writing the same name again
  // replaces the file, which the loops over atlas and JSON texts rely on. A failed ASSERT_NE
  // returns from this helper only; the test itself goes on.
  void Write(const char* area, const char* name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen((m_folder + "/" + area + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // sprite_add as the builtin calls it: not precise, background kept.
  static int32_t Add(const char* name, int32_t frames, bool transparent = false) {
    // The third argument is the precise flag and is true here, so a sprite added with
    // `transparent` set gets a mask per frame. The sixth is what the preload check in the first
    // test sees.
    return Sprite_Add(name, frames, true, transparent, false, true, 0, 0);
  }

  // Has no trailing slash; each user adds its own.
  std::string m_folder;
};

// Reads one pixel as a word with alpha in the top byte and red in the lowest. A frame without a
// bitmap gives 0, which looks the same as a clear black pixel, so tests that expect 0 need to know
// the bitmap exists. The sprite must not be null, and x and y are not checked against the bitmap's
// size.
uint32_t PixelOf(const CSprite* s, int32_t frame, int32_t x, int32_t y) {
  const CBitmap32* b = s->GetBitmap(frame);
  return b ? b->GetPixels()[static_cast<size_t>(y) * static_cast<size_t>(b->GetWidth()) + static_cast<size_t>(x)] : 0;
}

TEST_F(SpriteCreateTest, AddLoadsStripsOfEveryImageKind) {
  // One grey byte per pixel, 48 in all, matching the single component passed to MakeJPEG.
  std::vector<uint8_t> grey(12 * 4, 0x80);
  GIFImage gif;
  gif.colours = {{0, 0, 0}, {255, 0, 0}};
  gif.indices.assign(16, 1);
  Write("read", "strip.png", MakeRGBAPNG(100, 20, ColumnRGBA(100, 20)));
  Write("read", "photo.jpg", MakeJPEG(12, 4, 1, grey));
  Write("save", "anim.gif", MakeGIF(gif));
  Write("read", "noext", MakeRGBAPNG(6, 2, ColumnRGBA(6, 2)));
  Write("read", "bones.JSON", MakeRGBAPNG(4, 2, ColumnRGBA(4, 2)));
  // Width is the image's width divided by the frame count, rounded down: 100 / 3 = 33, leaving one
  // column over. A frame count of 0 is taken as 1. The order of the rows matters, because each
  // sprite's index is its place in this table and the checks after the loop look up the first one
  // by index 0.
  const struct {
    const char* name;
    int32_t frames;
    int32_t count, width, height;
  } kCases[] = {
      {"strip.png", 3, 3, 33, 20},  // the last column is dropped
      {"strip.png", 0, 1, 100, 20},
      {"photo.jpg", 2, 2, 6, 4},
      {"anim.gif", 1, 1, 4, 4},
      {"noext", 2, 2, 3, 2},         // told by its bytes
      {"bones.JSON", 1, 1, 4, 2},    // no skeleton beside it: an image after all
  };
  int32_t expected = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.frames));
    const int32_t index = Add(c.name, c.frames);
    // Stops the test at the first failed add, as all later indices would be off by one.
    ASSERT_EQ(index, expected++);
    const CSprite* s = Sprite_Get(index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->index, index);
    EXPECT_STREQ(s->name, ("__newsprite" + std::to_string(index)).c_str());
    EXPECT_EQ(Sprite_Find(s->name), index);
    EXPECT_EQ(s->type, SPRITE_TYPE_BITMAP);
    EXPECT_EQ(s->frameCount, c.count);
    EXPECT_EQ(s->width, c.width);
    EXPECT_EQ(s->height, c.height);
    EXPECT_TRUE(s->preload);
    ASSERT_EQ(s->GetBitmapCount(), c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(s->GetBitmap(i)->GetWidth(), c.width);
      // Every frame has its texture and an owned entry over it.
      EXPECT_GE(s->GetFrameTexture(i), 0);
      ASSERT_NE(s->GetTPE(i), nullptr);
      EXPECT_EQ(s->GetTPE(i)->texturePage, s->GetFrameTexture(i));
      EXPECT_EQ(s->GetTPE(i)->fullWidth, c.width);
      // The handle must lead back to the very entry the sprite holds for this frame, not just to
      // one with equal contents.
      const TextureHandleTarget t = TextureHandle_Resolve(s->GetTexture(i));
      EXPECT_EQ(t.kind, TEXTURE_HANDLE_ENTRY);
      EXPECT_EQ(t.entry, s->GetTPE(i));
    }
    EXPECT_TRUE(s->OwnsTPE());
  }
  // The strip's frames are its columns side by side.
  const CSprite* strip = Sprite_Get(0);
  // Red holds the source column, so it shows where a frame was cut. Frame 1 starts at column 33.
  // Frame 2 starts at 66, so its pixel (5, 7) is column 71, row 7: 0xFF400000 | 71 | 7 << 8 =
  // 0xFF400747.
  EXPECT_EQ(PixelOf(strip, 0, 0, 0) & 0xFF, 0u);
  EXPECT_EQ(PixelOf(strip, 1, 0, 0) & 0xFF, 33u);
  EXPECT_EQ(PixelOf(strip, 2, 5, 7), 0xFF400000u | 71u | 7u << 8);
}

// Requests above the image's width are lowered to it: 7, 1000 and 2000000000 frames of a 6 pixel
// wide image all give 6 frames, each 1 pixel wide.
TEST_F(SpriteCreateTest, AStripHasNoMoreFramesThanColumns) {
  Write("read", "strip.png", MakeRGBAPNG(6, 2, ColumnRGBA(6, 2)));
  for (int32_t frames : {7, 1000, 2000000000}) {
    SCOPED_TRACE(frames);
    int32_t index = -1;
    {
      // Allows 1 GiB beyond what is mapped now, so storage sized by the raw count of 2000000000
      // would throw instead of filling memory. The inner block ends the cap before the checks,
      // which then run under the old limit.
      const AddressSpaceCap cap;
      index = Add("strip.png", frames);
    }
    const CSprite* s = Sprite_Get(index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frameCount, 6) << "a frame per column";
    EXPECT_EQ(s->width, 1);
    ASSERT_EQ(s->GetBitmapCount(), 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(PixelOf(s, i, 0, 1) & 0xFF, uint32_t(i)) << "column " << i;
  }
}

TEST_F(SpriteCreateTest, MissingOrUndecodableFilesGiveTheSlotBack) {
  Write("read", "garbage.png", {1, 2, 3, 4, 5, 6, 7, 8});
  // Starts with the JPEG marker bytes and has no extension, so it is taken for a JPEG by its
  // content and fails in the decoder. That path raises an error, where the names in the loop below
  // just return -1.
  Write("read", "fakejpeg", {0xFF, 0xD8, 0xFF, 0x00});
  // The two files share a name but differ in width, 2 against 5, so the width of the loaded sprite
  // tells which area it came from.
  Write("read", "same.png", MakeRGBAPNG(2, 1, ColumnRGBA(2, 1)));
  Write("save", "same.png", MakeRGBAPNG(5, 1, ColumnRGBA(5, 1)));
  // The content is a valid PNG, so it is the name that makes the add fail.
  Write("read", "sprite.qzs", MakeRGBAPNG(2, 1, ColumnRGBA(2, 1)));
  for (const char* name : {"missing.png", "garbage.png", "../escape.png", "sprite.qzs"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Add(name, 1), -1);
    EXPECT_EQ(Sprite_Count(), 0) << "the appended slot is dropped again";
  }
  EXPECT_EQ(Sprite_Add(nullptr, 1, false, false, false, false, 0, 0), -1);
  EXPECT_NE(Test_ErrorText([] { Add("fakejpeg", 1); }), "") << "damaged JPEG data is a run-time error";
  // The slot must be dropped on the error path too, not only when the add returns -1.
  EXPECT_EQ(Sprite_Count(), 0);
  const int32_t index = Add("same.png", 1);
  EXPECT_EQ(index, 0) << "the next sprite takes the same index";
  EXPECT_EQ(Sprite_Get(index)->width, 5) << "the save area comes first";
}

TEST_F(SpriteCreateTest, TransparentSpritesLoseTheirBackground) {
  // A 6 x 4 image of one colour with a 2 x 2 square of another at (3, 1).
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // Both ends are inclusive: columns 3 and 4, rows 1 and 2. The expected box {3, 1, 4, 2} has
      // inclusive right and bottom edges as well.
      const bool square = x >= 3 && x <= 4 && y >= 1 && y <= 2;
      rgba.insert(rgba.end(), {uint8_t(square ? 200 : 10), 20, 30, 0xFF});
    }
  Write("read", "square.png", MakeRGBAPNG(6, 4, rgba));
  const CSprite* removed = Sprite_Get(Add("square.png", 1, true));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(PixelOf(removed, 0, 0, 0) >> 24, 0u) << "the bottom-left colour is made transparent";
  EXPECT_EQ(PixelOf(removed, 0, 3, 1) >> 24, 0xFFu);
  EXPECT_TRUE(SameRect(BoxOf(*removed), {3, 1, 4, 2}));
  ASSERT_EQ(removed->masks.size(), 1u) << "precise and transparent: a mask per frame";
  EXPECT_EQ(Rows(removed->masks[0]), (std::vector<std::string>{"......", "...##.", "...##.", "......"}));

  // The same file without the transparent flag. The background bytes 10, 20, 30, 255 read as the
  // word 0xFF1E140A, and the box spans the whole 6 x 4 image.
  const CSprite* kept = Sprite_Get(Add("square.png", 1, false));
  EXPECT_EQ(PixelOf(kept, 0, 0, 0), 0xFF1E140Au) << "kept as it is";
  EXPECT_TRUE(SameRect(BoxOf(*kept), {0, 0, 5, 3}));
  EXPECT_TRUE(kept->masks.empty()) << "not transparent: no masks";
}

TEST_F(SpriteCreateTest, ReplaceAndDelete) {
  Write("read", "a.png", MakeRGBAPNG(4, 2, ColumnRGBA(4, 2)));
  Write("read", "b.png", MakeRGBAPNG(8, 3, ColumnRGBA(8, 3)));
  const int32_t a = Add("a.png", 1);
  // The 8 pixel wide image in 2 frames gives a width of 4, the same as before, so the frame count
  // and the origin are what show that the replacement took place.
  EXPECT_TRUE(Sprite_Replace(a, "b.png", 2, false, false, false, false, 1, 2));
  const CSprite* s = Sprite_Get(a);
  EXPECT_EQ(s->frameCount, 2);
  EXPECT_EQ(s->width, 4);
  EXPECT_EQ(s->xOrigin, 1);
  EXPECT_EQ(s->yOrigin, 2);
  EXPECT_FALSE(s->IsPrecise());
  EXPECT_STREQ(s->name, "__newsprite0") << "the slot's name again";
  EXPECT_EQ(s->index, a);
  EXPECT_FALSE(Sprite_Replace(a, "missing.png", 1, false, false, false, false, 0, 0));
  EXPECT_EQ(Sprite_Get(a)->frameCount, 2) << "unchanged";
  // Index 7 was never in the table, which differs from a deleted slot: that one accepts a
  // replacement at the end of this test.
  EXPECT_FALSE(Sprite_Replace(7, "a.png", 1, false, false, false, false, 0, 0));

  // Taken while the sprite still exists. After Sprite_Delete `s` must not be used; the handle is a
  // plain number and can still be resolved to see that it has gone stale.
  const int64_t handle = s->GetTexture(0);
  ASSERT_EQ(TextureHandle_Resolve(handle).kind, TEXTURE_HANDLE_ENTRY);
  EXPECT_TRUE(Sprite_Delete(a));
  EXPECT_FALSE(Sprite_Exists(a));
  EXPECT_EQ(Sprite_Find("__newsprite0"), -1);
  EXPECT_EQ(TextureHandle_Resolve(handle).kind, TEXTURE_HANDLE_INVALID) << "the entry is gone, and its handle with it";
  // A deleted sprite leaves its slot empty and the table keeps its length, so the next add gets 1.
  // A failed add, by contrast, drops the slot it appended.
  EXPECT_EQ(Add("a.png", 1), 1) << "slots are not reused";
  EXPECT_TRUE(Sprite_Replace(a, "a.png", 1, false, false, false, false, 0, 0)) << "an empty slot gets a sprite";
  EXPECT_STREQ(Sprite_GetName(a), "__newsprite0");
}

// One sprite takes every load in turn, each success replacing the last. The order counts: the
// GIF's 4 frames are what the failed loads must leave untouched.
TEST_F(SpriteCreateTest, EncodedImagesInMemory) {
  CSprite s;
  const std::vector<uint8_t> png = MakeRGBAPNG(4, 2, ColumnRGBA(4, 2));
  const std::vector<uint8_t> jpeg = MakeJPEG(8, 8, 1, std::vector<uint8_t>(64, 0x10));
  GIFImage image;
  image.colours = {{0, 0, 0}, {0, 255, 0}};
  image.indices.assign(16, 1);
  const std::vector<uint8_t> gif = MakeGIF(image);
  EXPECT_TRUE(s.LoadPNGMemory(png.data(), png.size(), 2, false, false, false, 0, 0, true));
  EXPECT_EQ(s.frameCount, 2);
  EXPECT_EQ(s.width, 2);
  EXPECT_TRUE(s.LoadJPEGMemory(jpeg.data(), jpeg.size(), 1, false, false, false, 0, 0, true));
  EXPECT_EQ(s.width, 8);
  // The image is 4 pixels wide, so 4 frames leave 1 pixel each.
  EXPECT_TRUE(s.LoadGIFMemory(gif.data(), gif.size(), 4, false, false, false, 0, 0, true));
  EXPECT_EQ(s.width, 1);
  EXPECT_EQ(s.frameCount, 4);
  const uint8_t junk[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_FALSE(s.LoadPNGMemory(junk, sizeof junk, 1, false, false, false, 0, 0, true));
  EXPECT_FALSE(s.LoadGIFMemory(junk, sizeof junk, 1, false, false, false, 0, 0, true));
  EXPECT_EQ(s.frameCount, 4) << "a failed decode leaves the sprite as it was";
  // A second PNG after a failed one decodes afresh.
  EXPECT_TRUE(s.LoadPNGMemory(png.data(), png.size(), 1, false, false, false, 0, 0, true));
  EXPECT_EQ(s.width, 4);
}

TEST_F(SpriteCreateTest, AStripWithoutAnImageLeavesTheSpriteEmpty) {
  CSprite s;
  // Gives the sprite a frame first, so that the later call can be seen to remove it. The temporary
  // vector lives until the end of this statement, long enough for the call to read its pixels.
  s.LoadFromPixels(std::vector<uint32_t>(4, kOpaque).data(), 2, 2, 1, false, false, false, 0, 0, true);
  ASSERT_EQ(s.frameCount, 1);
  DebugCapture console;
  // Returns true even though there is no image: the sprite is emptied and the only sign of the
  // problem is the console line.
  EXPECT_TRUE(s.LoadFromPixels(nullptr, 0, 0, 3, false, false, false, 0, 0, true));
  EXPECT_EQ(console.text, "CSprite::LoadStrip :: Unable to load sprite data\n");
  EXPECT_EQ(s.frameCount, 0);
  EXPECT_EQ(s.GetBitmapCount(), 0);
  EXPECT_EQ(s.GetTexture(0), -1);
}

TEST_F(SpriteCreateTest, AssignCopiesFramesBoxMasksAndSettings) {
  // Each frame is 4 x 2. Frame 0 is solid at (1, 0) and (2, 1), while frame 1 is wholly clear, so
  // the box and the masks differ from those of a full image.
  auto source = Strip(8, 2, 2, Pixels(8, 2, [](int32_t x, int32_t y) { return x == 1 + y ? kOpaque : kClear; }));
  source->xOrigin = 3;
  source->playbackSpeed = 7;
  source->name = "source";
  source->index = 9;
  auto* slices = new CNineSliceData();
  slices->left = 2;
  slices->enabled = true;
  slices->tileModes[4] = NINESLICE_MIRROR;
  // Cleared here so that the flag found set on the copy must come from the copying, which marks
  // the slices for a rebuild.
  slices->dirty = false;
  source->SetNineSlice(slices);

  CSprite copy;
  copy.Assign(source.get());
  EXPECT_EQ(copy.frameCount, 2);
  EXPECT_EQ(copy.width, 4);
  EXPECT_EQ(copy.xOrigin, 3);
  EXPECT_TRUE(SameRect(BoxOf(copy), BoxOf(*source)));
  EXPECT_EQ(copy.cullRadius, source->cullRadius);
  EXPECT_EQ(copy.playbackSpeed, 30) << "the speed is not copied";
  EXPECT_EQ(copy.name, nullptr);
  EXPECT_EQ(copy.index, 0);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(copy.GetBitmap(i), nullptr);
    EXPECT_NE(copy.GetBitmap(i), source->GetBitmap(i)) << "bitmaps of its own";
    EXPECT_EQ(PixelOf(&copy, i, 1, 0), PixelOf(source.get(), i, 1, 0));
    EXPECT_GE(copy.GetFrameTexture(i), 0);
    EXPECT_NE(copy.GetFrameTexture(i), source->GetFrameTexture(i)) << "textures of its own";
    EXPECT_EQ(copy.GetTPE(i)->texturePage, copy.GetFrameTexture(i));
  }
  EXPECT_TRUE(copy.OwnsTPE());
  ASSERT_EQ(copy.masks.size(), 2u);
  EXPECT_EQ(Rows(copy.masks[0]), Rows(source->masks[0]));
  const CNineSliceData* copied = copy.GetNineSlice();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, slices);
  EXPECT_EQ(copied->left, 2);
  EXPECT_TRUE(copied->enabled);
  EXPECT_EQ(copied->tileModes[4], NINESLICE_MIRROR);
  EXPECT_TRUE(copied->dirty);

  // Nothing from itself, nor from vector or skeleton sprites.
  copy.Assign(&copy);
  EXPECT_EQ(copy.frameCount, 2);
  EXPECT_NE(copy.GetBitmap(0), nullptr);
  // Only the type is changed and the sprite has no frames, so if it were copied, the frame count
  // of 2 would be lost.
  CSprite skeleton;
  skeleton.type = SPRITE_TYPE_SKELETON;
  copy.Assign(&skeleton);
  EXPECT_EQ(copy.frameCount, 2);
}

TEST_F(SpriteCreateTest, FramesFromBitmapsRebuildEverything) {
  // Opaque but for the bottom-left pixel, whose colour is the background.
  const std::vector<uint32_t> pixels =
      Pixels(8, 2, [](int32_t x, int32_t y) { return x == 0 && y == 1 ? 0xFF0000FFu : kOpaque | 0xFF00u; });
  // ToTBitmap hands back a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<TBitmap> wide(CBitmap32(pixels.data(), 8, 2).ToTBitmap());
  std::unique_ptr<TBitmap> small(CBitmap32(2, 2, 0x00FF00).ToTBitmap());
  CSprite s;
  s.name = "kept";
  s.index = 4;
  // The bottom-left pixel (0, 1) is red and the rest yellow, so removing the background clears
  // that pixel alone. The others still touch all four edges, which keeps the box at {0, 0, 7, 1}.
  s.CreateFromBitmap(wide.get(), true, true, false, false, 1, 1, true);
  EXPECT_STREQ(s.name, "kept") << "the name survives the reset";
  EXPECT_EQ(s.index, 0) << "the index does not";
  EXPECT_EQ(s.frameCount, 1);
  EXPECT_EQ(s.width, 8);
  EXPECT_FALSE(s.preload);
  EXPECT_TRUE(SameRect(BoxOf(s), {0, 0, 7, 1}));
  EXPECT_EQ(PixelOf(&s, 0, 0, 1) >> 24, 0u) << "the background is removed";
  EXPECT_EQ(s.masks.size(), 1u);

  // The 2 x 2 bitmap is one plain green, so after resizing to 8 x 2 each pixel is green whatever
  // filter is used. The far corner (7, 1) shows that the whole frame was filled.
  s.AddFrameFromBitmap(small.get(), false, false, true);
  EXPECT_EQ(s.frameCount, 2);
  ASSERT_EQ(s.GetBitmapCount(), 2);
  EXPECT_EQ(s.GetBitmap(1)->GetWidth(), 8) << "resized to the sprite's size";
  EXPECT_EQ(PixelOf(&s, 1, 7, 1), 0xFF00FF00u);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(s.GetTPE(i)->texturePage, s.GetFrameTexture(i));
  EXPECT_EQ(s.masks.size(), 2u);

  CSprite empty;
  empty.AddFrameFromBitmap(small.get(), false, false, true);
  EXPECT_EQ(empty.width, 2) << "a sprite without frames takes the bitmap's size";
  EXPECT_EQ(empty.frameCount, 1);
}

TEST_F(SpriteCreateTest, MergeAppendsTheSourceScaledToTheDestination) {
  auto destination = Strip(32, 32, 1, Pixels(32, 32, [](int32_t, int32_t) { return kOpaque; }), false);
  // Within source frame 0 the numbers run from 0 to 15 + 16 * 15 = 255. The last pixel of frame 1
  // is strip column 31, row 15: 31 + 240 = 271, which no pixel of frame 0 has, so the two frames
  // can't be mistaken for each other.
  const auto numbered = [](int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x + 16 * y); };
  auto source = Strip(32, 16, 2, Pixels(32, 16, numbered), false);
  destination->Merge(source.get());
  EXPECT_EQ(destination->frameCount, 3);
  ASSERT_EQ(destination->GetBitmapCount(), 3);
  EXPECT_EQ(destination->GetBitmap(2)->GetWidth(), 32);
  // Nearest neighbour: each source pixel covers 2 x 2.
  EXPECT_EQ(PixelOf(destination.get(), 1, 0, 0), PixelOf(source.get(), 0, 0, 0));
  EXPECT_EQ(PixelOf(destination.get(), 1, 1, 1), PixelOf(source.get(), 0, 0, 0));
  // Frames of 16 x 16 are scaled to 32 x 32, so (31, 31) comes from 31 / 2 = 15 on both axes.
  EXPECT_EQ(PixelOf(destination.get(), 2, 31, 31), PixelOf(source.get(), 1, 15, 15));
  EXPECT_GE(destination->GetFrameTexture(2), 0);

  // Has no frames, and is refused both as destination and as source, with a message for each role.
  CSprite none;
  EXPECT_EQ(Test_ErrorText([&] { none.Merge(source.get()); }),
            "sprite_merge() requires the destination sprite to have been duplicated");
  EXPECT_EQ(Test_ErrorText([&] { destination->Merge(&none); }),
            "sprite_merge() requires the source sprite to have been duplicated");
  EXPECT_EQ(destination->frameCount, 3);
  // The source's frame count grows during this merge, so it must be fixed beforehand: 3 frames
  // become 6 and the copying ends.
  destination->Merge(destination.get());
  EXPECT_EQ(destination->frameCount, 6) << "a sprite merged into itself doubles";
}

TEST_F(SpriteCreateTest, AlphaFromTheSourcesFramesInTurn) {
  auto destination = Strip(5, 1, 5, std::vector<uint32_t>(5, 0xFFFFFFFFu), false);
  // Source frame 0 has brightness 100, frame 1 brightness 200.
  auto source = Strip(2, 1, 2, {0xFF646464u, 0xFFC8C8C8u}, false);
  // Destination frame i takes source frame i % 2, so frames 0, 2 and 4 get 100 and frames 1 and 3
  // get 200. The source pixels are greys (0x64 = 100, 0xC8 = 200), so their brightness does not
  // depend on how the channels are weighted.
  destination->SetAlphaFromSprite(source.get());
  const uint32_t expected[5] = {100, 200, 100, 200, 100};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(PixelOf(destination.get(), i, 0, 0) >> 24, expected[i]) << i;
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(destination->GetTPE(i)->texturePage, destination->GetFrameTexture(i));
  CSprite empty;
  destination->SetAlphaFromSprite(&empty);
  EXPECT_EQ(PixelOf(destination.get(), 0, 0, 0) >> 24, 100u) << "a source without frames changes nothing";
}

}  // namespace

namespace {
// Copies the characters without a terminating zero, so the file holds exactly the text.
std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
}  // namespace

// A ".json" name with its atlas beside it makes the sprite a skeleton
// sprite: its old frames, textures and masks go once the skeleton loads.
TEST_F(SpriteCreateTest, SkeletonFilesReplaceTheFrames) {
  // Loads a normal strip first, so that there are frames, entries and masks for the skeleton to
  // replace.
  Write("read", "strip.png", MakeRGBAPNG(8, 2, ColumnRGBA(8, 2)));
  Write("read", "hero.atlas", TextBytes("hero.png\nsize: 4,2\nbody\n  xy: 0, 0\n  size: 4, 2\n"));
  Write("read", "hero.png", MakeRGBAPNG(4, 2, ColumnRGBA(4, 2)));
  Write("read", "hero.json", TextBytes(R"({"bones": [{"name": "root"}]})"));
  const int32_t index = Sprite_Add("strip.png", 2, true, true, false, true, 0, 0);
  CSprite* sprite = Sprite_Get(index);
  ASSERT_NE(sprite, nullptr);
  sprite->BuildMasks();
  ASSERT_EQ(sprite->GetBitmapCount(), 2);
  DebugCapture debug;
  ASSERT_TRUE(sprite->LoadFromFile("hero.json", 1, false, false, false, true, 0, 0, true));
  EXPECT_EQ(sprite->type, SPRITE_TYPE_SKELETON);
  EXPECT_EQ(sprite->GetBitmapCount(), 0);
  EXPECT_FALSE(sprite->HasTPE());
  EXPECT_TRUE(sprite->masks.empty());
  ASSERT_NE(sprite->GetSkeleton(), nullptr);
  EXPECT_GE(sprite->GetSkeleton()->GetAtlasPageTexture(0), 0) << "the page read from the atlas's folder";
  EXPECT_NE(debug.text.find("First page name: hero.png, size: 4, 2\n"), std::string::npos) << debug.text;
}

// The atlas's lines come as soon as the atlas is read, before the skeleton
// that then loads (its default skin) or does not (the reader's error).
TEST_F(SpriteCreateTest, SkeletonFilesNameTheirAtlasBeforeTheSkeleton) {
  // The region sits at x 1, y 0, so the printed line would show the two being swapped.
  Write("read", "hero.atlas", TextBytes("hero.png\nsize: 4,2\nbody\n  xy: 1, 0\n  size: 2, 2\n"));
  Write("read", "hero.png", MakeRGBAPNG(4, 2, ColumnRGBA(4, 2)));
  const std::string atlasLines = "First region name: body, x: 1, y: 0\nFirst page name: hero.png, size: 4, 2\n";
  const struct {
    const char* json;
    bool valid;
    const char* after;
  } kCases[] = {
      {R"({"bones": [{"name": "root"}], "skins": [{"name": "default"}]})", true, "Default skin name: default\n"},
      {"{\"bones\": [", false, "Error: "},
  };
  for (const auto& c : kCases) {
    Write("read", "hero.json", TextBytes(c.json));
    // A new console for each case, so the text starts empty and the prefix check below sees this
    // load only.
    DebugCapture debug;
    CSkeletonSprite skeleton;
    skeleton.Load("hero.json");
    EXPECT_EQ(skeleton.IsValid(), c.valid) << c.json;
    // rfind with position 0 can match only at the very start, so this is a prefix test: the atlas
    // lines must come first, directly followed by the skin line or the error. The rest of the
    // error text is left open.
    EXPECT_EQ(debug.text.rfind(atlasLines + c.after, 0), 0u) << debug.text;
  }
}

// Page names resolve inside the atlas's folder only.
TEST_F(SpriteCreateTest, AtlasPagesStayInTheirFolder) {
  // A real image one level above the atlas, so a loader that followed the path would find it and
  // return a texture.
  Write("read", "evil.png", MakeRGBAPNG(4, 2, ColumnRGBA(4, 2)));
  mkdir((m_folder + "/read/sub").c_str(), 0755);
  Write("read", "sub/hero.json", TextBytes(R"({"bones": [{"name": "root"}]})"));
  // Covers a plain step up, an absolute path, a step up hidden behind a folder name, and the same
  // ideas with backslashes, which must count as separators on this platform too.
  for (const char* page : {"../evil.png", "/etc/hostname", "a/../../evil.png", "..\\evil.png", "\\evil.png"}) {
    SCOPED_TRACE(page);
    Write("read", "sub/hero.atlas", TextBytes(std::string(page) + "\nsize: 4,2\n"));
    DebugCapture debug;
    CSkeletonSprite skeleton;
    skeleton.Load("sub/hero.json");
    // Refusing a page does not fail the load: the skeleton stays valid and the page just has no
    // texture, shown by -1.
    ASSERT_TRUE(skeleton.IsValid());
    EXPECT_EQ(skeleton.GetAtlasPageTexture(0), -1);
    EXPECT_NE(debug.text.find("lies outside the atlas folder: not loaded\n"), std::string::npos) << debug.text;
  }
}
