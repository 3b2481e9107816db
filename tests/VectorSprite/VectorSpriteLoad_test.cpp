// Loading vector blocks: the records, the sprite's size, box, origin and
// masks, gradients, the image kinds of bitmap items and malformed blocks.
#include <stdlib.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Images/ImageFixtures.h"
#include "VectorSprite/VectorSpriteTest.h"

namespace vector_load_test {

const std::string kTriangle = SolidShape(1, 0xFF0000FFu, "[0, 0, 200, 0, 0, 200]", "[0, 1, 2]");

std::string OneObjectFrames(int count, const std::string& bounds) {
  std::string frames = "[";
  for (int i = 0; i < count; ++i)
    frames += std::string(i ? ", " : "") + R"({"bounds": )" + bounds + R"(, "objects": [{"item": 0, "depth": 1}]})";
  return frames + "]";
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// Entry box and origin stay for a sprite of the game data that is not
// precise; a precise one takes the timeline's bounds. Either way the cull
// radius is truncated, the frame rectangles come from the frames and, with
// no masks, the size from the timeline's right and bottom.
TEST_F(VectorSpriteTest, SizeBoxOriginAndFramesFromTheTimeline) {
  const std::string timeline = R"({"bounds": [20, 200, 40, 300], "frames": [{"bounds": [0, 100, 20, 60], "objects":
      [{"item": 0, "depth": 1}]}, {"bounds": [40, 220, 60, 320], "objects": []}]})";
  struct Case {
    int collision;
    int left, top, right, bottom, cull;
  } cases[] = {{0, 0, 0, 3, 3, 4}, {1, 1, 2, 10, 15, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collision);
    CSprite* s = Load(SpriteFile(Block(kTriangle, timeline),
                                 R"(, "bbox": [0, 0, 3, 3], "collision": )" + std::to_string(c.collision)));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetSWF(), nullptr);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 10);
    EXPECT_EQ(s->height, 15);
    EXPECT_EQ(std::vector<int>({s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              std::vector<int>({c.left, c.top, c.right, c.bottom}));
    EXPECT_EQ(s->cullRadius, c.cull) << "sqrt(10^2 + 15^2) = 18.03 truncated";
    const SpriteRect f0 = s->GetFrameRect(0), f1 = s->GetFrameRect(1), f2 = s->GetFrameRect(2);
    EXPECT_EQ(std::vector<int>({f0.left, f0.top, f0.right, f0.bottom}), std::vector<int>({0, 1, 5, 3}));
    EXPECT_EQ(std::vector<int>({f1.left, f1.top, f1.right, f1.bottom}), std::vector<int>({2, 3, 11, 16}));
    EXPECT_EQ(std::vector<int>({f2.left, f2.top, f2.right, f2.bottom}), std::vector<int>({0, 0, 0, 0}));
    EXPECT_TRUE(s->transparent);
  }
  CSprite* s = Sprite_Get(0);
  s->UpdateBBox();
  EXPECT_EQ(std::vector<int>({s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}), std::vector<int>({1, 2, 10, 15}))
      << "the box of an update is the timeline's";
}

// Without bit 31 in its first word the block is format 4: no format word,
// no fringe counts in the meshes.
TEST_F(VectorSpriteTest, AnOldBlockIsReadAsFormatFour) {
  const std::string mesh = R"(, "fill_fringe_edges": [0, 1], "fill_fringe_offsets": [0, -1, 0, -1, 0, 0])";
  for (int format : {0, 4, 5, 8}) {
    SCOPED_TRACE(format);
    CSprite* s = Load(SpriteFile(Block(SolidShape(1, 0xFF0000FFu, "[0, 0, 200, 0, 0, 200]", "[0, 1, 2]", mesh),
                                       Timeline(OneObjectFrames(1, "[0, 0, 0, 0]")), "", format)));
    ASSERT_NE(s->GetSWF(), nullptr);
    EXPECT_EQ(s->GetSWF()->version, format == 0 ? 4u : static_cast<uint32_t>(format));
    const CSWFMesh& m = s->GetSWF()->items[0].subshapes[0].meshes[0];
    EXPECT_EQ(m.fillTriangles.size(), 3u);
    EXPECT_EQ(m.fillFringeEdges.size(), format >= 5 ? 2u : 0u);
    s->DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(FlushPlain().size(), 3u);
  }
}

// Masks: decoded from their runs for a precise sprite (runs stop at the
// mask's end); a sprite of the game data that is not precise keeps none.
TEST_F(VectorSpriteTest, MasksFromRunsForAPreciseSprite) {
  const std::string timeline = Timeline(OneObjectFrames(2, "[0, 0, 0, 0]"),
                                        R"(, "width": 4, "height": 2, "masks": [["1100", "0011"], {"runs": "ff85"}])");
  for (int collision : {0, 1}) {
    SCOPED_TRACE(collision);
    CSprite* s = Load(SpriteFile(Block(kTriangle, timeline), R"(, "collision": )" + std::to_string(collision)));
    ASSERT_NE(s->GetSWF(), nullptr);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 2);
    if (collision == 0) {
      EXPECT_TRUE(s->masks.empty());
      continue;
    }
    ASSERT_EQ(s->masks.size(), 2u);
    EXPECT_EQ(s->masks[0].bytes, std::vector<uint8_t>({1, 1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(s->masks[1].bytes, std::vector<uint8_t>({1, 1, 1, 1, 1, 1, 1, 1})) << "the 128-pixel run stops at 8";
    EXPECT_EQ(std::vector<int>({s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
              std::vector<int>({0, 0, 10, 10}));
  }
}

// A block whose counts or lengths run past it loads no vector data: the
// sprite is there, has no frames, draws nothing and the console says why.
// Blocks are read within their own bytes (as a vector file's) and within
// the game data file.
TEST_F(VectorSpriteTest, BlocksRunningPastTheirEndLoadNothing) {
  const std::string kPastTheBlock = "Vector sprite data run past their block: the sprite has no vector data\n";
  const std::string items =
      R"("items": [)" + kTriangle + R"(], "timeline": )" + Timeline(OneObjectFrames(1, "[0, 0, 0, 0]"));
  struct Case {
    std::string block;
    bool inFileToo;  // also past the whole file
  } cases[] = {
      {R"({"format": 8, "truncate": 4, )" + items + "}", false},
      {R"({"format": 8, "truncate": 200, )" + items + "}", true},
      {R"({"format": 8, "truncate": 120, )" + items + "}", false},
      {R"({"format": 8, "items": [{"type": "shape", "subshapes": [{"meshes": [{"fill": 0}]}]}], "truncate": 50,
          "timeline": {}})",
       false},
      {R"({"format": 8, "item_count": 100000, )" + items + "}", true},
      {R"({"format": 8, "items": [], "timeline": {"frame_count": 50000000, "frames": []}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const std::vector<uint8_t> bytes = BlockBytes(SpriteFile(c.block));
    ASSERT_FALSE(bytes.empty());
    m_console.text.clear();
    CSprite own;
    EXPECT_FALSE(own.LoadSWF(bytes.data(), bytes.size(), 0, 0));
    EXPECT_EQ(own.GetSWF(), nullptr);
    EXPECT_EQ(own.frameCount, 0);
    EXPECT_NE(m_console.text.find(kPastTheBlock), std::string::npos) << m_console.text;
    own.DrawSWF(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(FlushPlain().empty());
    if (!c.inFileToo) continue;
    CSprite* s = Load(SpriteFile(c.block));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSWF(), nullptr);
    EXPECT_EQ(s->frameCount, 0);
  }
  for (const char* raw :
       {"ffffff7f", "00000000", "00000000 01000000 01000000 01000000 00000000 00000000 00000000 00000000 ffffffff"}) {
    SCOPED_TRACE(raw);
    CSprite* s = Load(R"({"chunks": [{"tag": "SPRT", "sprites": [{"name": "vec", "version": 1, "kind": 1,
        "vector": {"version": 8, "data": ")" +
                      std::string(raw) + R"("}}]}]})");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSWF(), nullptr);
  }
  const std::vector<uint8_t> whole = BlockBytes(SpriteFile("{" + items + "}"));
  CSprite own;
  EXPECT_TRUE(own.LoadSWF(whole.data(), whole.size(), 0, 0)) << "the same block whole loads";
  EXPECT_EQ(own.frameCount, 1);
}

// A vector file of the save area: its bytes are the block. Loaded onto a
// bitmap sprite, the sprite becomes a vector sprite of the file's frames
// with the given origin, precise with the file's masks and its box from the
// timeline; a file that does not load leaves the sprite as it was.
TEST_F(VectorSpriteTest, VectorFilesFromTheSaveArea) {
  char folder[] = "/tmp/qz_vector_XXXXXX";
  const std::string save = std::string(mkdtemp(folder)) + "/";
  SetSavePrePend(save.c_str());
  const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen((save + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  const std::string timeline =
      Timeline(OneObjectFrames(3, "[0, 0, 0, 0]"), R"(, "width": 4, "height": 2, "masks": [["1111", "0000"]])");
  std::vector<uint8_t> block = BlockBytes(SpriteFile(Block(kTriangle, timeline)));
  write("shape.vec", block);
  block.resize(block.size() - 8);
  write("cut.vec", block);
  CSprite sprite;
  ASSERT_TRUE(
      sprite.LoadFromPixels(std::vector<uint32_t>(4, 0xFFFFFFFFu).data(), 2, 2, 1, false, false, false, 0, 0, false));
  EXPECT_FALSE(sprite.LoadVectorFile("missing.vec", 0, 0));
  EXPECT_FALSE(sprite.LoadVectorFile("cut.vec", 0, 0));
  EXPECT_EQ(sprite.type, SPRITE_TYPE_BITMAP);
  EXPECT_EQ(sprite.frameCount, 1);
  ASSERT_TRUE(sprite.LoadVectorFile("shape.vec", 3, 1));
  EXPECT_FALSE(sprite.LoadVectorFile("cut.vec", 0, 0));
  ASSERT_NE(sprite.GetSWF(), nullptr) << "a file that does not load keeps the vector data there are";
  EXPECT_EQ(sprite.type, SPRITE_TYPE_VECTOR);
  EXPECT_EQ(sprite.frameCount, 3);
  EXPECT_EQ(sprite.GetBitmapCount(), 0) << "the bitmap frames go";
  EXPECT_EQ(std::vector<int>({sprite.width, sprite.height, sprite.xOrigin, sprite.yOrigin}),
            std::vector<int>({4, 2, 3, 1}));
  EXPECT_TRUE(sprite.IsPrecise());
  ASSERT_EQ(sprite.masks.size(), 1u);
  EXPECT_EQ(sprite.masks[0].bytes, std::vector<uint8_t>({1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<int>({sprite.bboxLeft, sprite.bboxTop, sprite.bboxRight, sprite.bboxBottom}),
            std::vector<int>({0, 0, 10, 10}));
  sprite.DrawSWF(0, 3, 1, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(FlushPlain().size(), 3u);
  SetSavePrePend("");
  std::filesystem::remove_all(save);
}

// Indices past the arrays they name go with their triangle or edge; a
// bitmap fill resolves only to an earlier bitmap item of its id.
TEST_F(VectorSpriteTest, IndicesPastTheirArraysAreDropped) {
  const std::string mesh = R"(, "fill_fringe_edges": [0, 1, 1, 7, 2, 0], "fill_fringe_offsets": [0, 1, 0, 1, 0, 1],
      "line": 0, "line_vertices": [0, 0, 10, 0, 0, 10, 10, 10], "line_triangles": [0, 1, 2, 1, 2, 4, 3, 2, 1])";
  const std::string shape = R"({"type": "shape", "id": 1, "subshapes": [{"fills": [{"solid": 255}, {"bitmap": 0,
      "item": 2}, {"bitmap": 0, "item": 1}, {"bitmap": 1, "item": 3}, {"bitmap": 1, "item": 9}, {"bitmap": 0, "item": 5}],
      "lines": [255],
      "meshes": [{"fill": 0, "fill_vertices": [0, 0, 200, 0, 0, 200], "fill_triangles": [0, 1, 2, 0, 1, 9, 3, 1, 2])" +
                            mesh + "}]}]}";
  const std::string items =
      R"({"type": "shape", "id": 5}, {"type": "bitmap", "id": 2, "kind": 10, "width": 1, "height": 1, "page": -1}, )" +
      shape + R"(, {"type": "bitmap", "id": 3, "kind": 10, "page": -1})";
  CSprite* s = Load(SpriteFile(Block(items, Timeline(OneObjectFrames(1, "[0, 0, 0, 0]")))));
  ASSERT_NE(s->GetSWF(), nullptr);
  const CSWFSubshape& sub = s->GetSWF()->items[2].subshapes[0];
  const CSWFMesh& m = sub.meshes[0];
  EXPECT_EQ(m.fillTriangles, std::vector<uint16_t>({0, 1, 2}));
  EXPECT_EQ(m.fillFringeEdges, std::vector<uint16_t>({0, 1, 2, 0}));
  EXPECT_EQ(m.lineTriangles, std::vector<uint16_t>({0, 1, 2, 3, 2, 1}));
  struct Fill {
    size_t index;
    int32_t item;
  } fills[] = {{1, 1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}};  // earlier bitmap, itself, later, none, a shape
  for (const Fill& f : fills) EXPECT_EQ(sub.fills[f.index].bitmapItem, f.item) << "fill " << f.index;
}

TEST(VectorGradient, ColoursBetweenRecords) {
  CSWFFill blackWhite;
  blackWhite.records = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
  CSWFFill twoColours;
  twoColours.records = {{64, 0xFF0000FFu}, {192, 0xFFFF0000u}};
  CSWFFill same;  // at the last ratio, the last colour
  same.records = {{100, 0x11111111u}, {100, 0x22222222u}};
  CSWFFill none;
  struct Case {
    const CSWFFill* fill;
    int32_t ratio;
    uint32_t colour;
  } cases[] = {
      {&blackWhite, 128, 0xFE7F7F7Fu},  // t = 128: 127 each, alpha 127 + 127
      {&blackWhite, 0, 0xFF000000u},   {&blackWhite, 255, 0xFFFFFFFFu}, {&blackWhite, -40, 0xFF000000u},
      {&blackWhite, 999, 0xFFFFFFFFu}, {&twoColours, 10, 0xFF0000FFu},  {&twoColours, 200, 0xFFFF0000u},
      {&twoColours, 128, 0xFE7F007Fu}, {&same, 100, 0x22222222u},       {&none, 50, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(SWF_GradientColour(*c.fill, c.ratio), c.colour) << "ratio " << c.ratio;
}

TEST(VectorGradient, TexturePixels) {
  CSWFFill f;
  f.records = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
  int32_t w = 0, h = 0;
  f.gradientKind = SWF_GRADIENT_RADIAL;
  std::vector<uint32_t> radial = SWF_GradientPixels(f, &w, &h);
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 64);
  EXPECT_EQ(radial[31 * 64 + 31], SWF_GradientColour(f, 0)) << "the centre";
  EXPECT_EQ(radial[31 * 64 + 0], SWF_GradientColour(f, 255)) << "31 pixels out";
  EXPECT_EQ(radial[0], SWF_GradientColour(f, 255)) << "past the rim, clamped";
  f.gradientKind = SWF_GRADIENT_LINEAR;
  std::vector<uint32_t> linear = SWF_GradientPixels(f, &w, &h);
  ASSERT_EQ(w * h, 256);
  for (int i : {0, 77, 255}) EXPECT_EQ(linear[static_cast<size_t>(i)], SWF_GradientColour(f, i));
  f.gradientKind = 7;
  EXPECT_TRUE(SWF_GradientPixels(f, &w, &h).empty());
}

// The texture pixels of a bitmap item (bytes red, green, blue, alpha).
std::vector<uint8_t> ItemPixels(const CSprite* s, size_t item) {
  const CSWFItem& i = s->GetSWF()->items[item];
  TextureD3D* t = GR_Texture_Get(i.texture);
  if (!t || !t->pixels) return {};
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < i.height; ++y)
    out.insert(out.end(), t->pixels + static_cast<size_t>(y) * t->width * 4,
               t->pixels + (static_cast<size_t>(y) * t->width + i.width) * 4);
  return out;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
  uLongf n = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(n);
  compress(out.data(), &n, bytes.data(), static_cast<uLong>(bytes.size()));
  out.resize(n);
  return out;
}

// The image kinds of an older bitmap item: JPEG with and without shared
// tables and with zlib alpha, PNG, GIF, palette and direct pixels; palette
// indices past the palette and pixels past the data are transparent.
TEST_F(VectorSpriteTest, BitmapItemsOfEachImageKind) {
  const std::vector<uint8_t> grey(2 * 2, 200);
  const std::vector<uint8_t> jpeg = MakeJPEG(2, 2, 1, grey);
  ASSERT_GT(jpeg.size(), 4u);
  // Shared tables: everything before the first frame header, closed by an
  // end-of-image marker; the image opens with its own start marker.
  size_t sof = 2;
  while (sof + 4 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0))
    sof += 2 + (static_cast<size_t>(jpeg[sof + 2]) << 8 | jpeg[sof + 3]);
  std::vector<uint8_t> tables(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(sof));
  tables.insert(tables.end(), {0xFF, 0xD9});
  std::vector<uint8_t> image = {0xFF, 0xD8};
  image.insert(image.end(), jpeg.begin() + static_cast<ptrdiff_t>(sof), jpeg.end());
  std::vector<uint8_t> alpha = {0, 0, 0, 0};
  const std::vector<uint8_t> packed = Deflate({10, 20, 30, 40});
  alpha.insert(alpha.end(), packed.begin(), packed.end());
  GIFImage gif;
  gif.screenWidth = gif.screenHeight = gif.width = gif.height = 2;
  gif.colours = {{255, 0, 0}, {0, 0, 255}};
  gif.indices = {0, 1, 1, 0};
  const std::vector<uint8_t> png = MakeRGBAPNG(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});

  struct Case {
    const char* what;
    std::string item;
    std::vector<uint8_t> pixels;  // empty: no texture
  } cases[] = {
      {"jpeg",
       R"("kind": 1, "image": ")" + Hex(jpeg) + "\"",
       {200, 200, 200, 255, 200, 200, 200, 255, 200, 200, 200, 255, 200, 200, 200, 255}},
      {"jpeg after tables",
       R"("kind": 0, "image": ")" + Hex(image) + "\"",
       {200, 200, 200, 255, 200, 200, 200, 255, 200, 200, 200, 255, 200, 200, 200, 255}},
      {"jpeg and alpha",
       R"("kind": 2, "image": ")" + Hex(jpeg) + R"(", "alpha": ")" + Hex(alpha) + "\"",
       {200, 200, 200, 10, 200, 200, 200, 20, 200, 200, 200, 30, 200, 200, 200, 40}},
      {"png", R"("kind": 3, "image": ")" + Hex(png) + "\"", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"gif",
       R"("kind": 4, "image": ")" + Hex(MakeGIF(gif)) + "\"",
       {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255}},
      // Rows of two indices padded to four; index 9 is past the palette.
      {"palette",
       R"("kind": 5, "width": 2, "height": 2, "image": "00010000 02090000", "palette": "0a0b0cff 141516ff 1e1f2080")",
       {10, 11, 12, 255, 20, 21, 22, 255, 30, 31, 32, 128, 0, 0, 0, 0}},
      {"pixels short of the image",
       R"("kind": 6, "width": 2, "height": 1, "image": "01020304")",
       {1, 2, 3, 4, 0, 0, 0, 0}},
      {"pixels", R"("kind": 9, "width": 1, "height": 1, "image": "09080706")", {9, 8, 7, 6}},
      {"no such kind", R"("kind": 10, "width": 1, "height": 1, "image": "09080706")", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tablesMember =
        std::string(c.what) == "jpeg after tables" ? R"(, "tables": ")" + Hex(tables) + "\"" : "";
    CSprite* s = Load(SpriteFile(Block(R"({"type": "bitmap", "id": 4, )" + c.item + "}",
                                       Timeline(OneObjectFrames(1, "[0, 0, 0, 0]")), tablesMember, 4)));
    ASSERT_NE(s->GetSWF(), nullptr);
    const CSWFItem& item = s->GetSWF()->items[0];
    if (c.pixels.empty()) {
      EXPECT_EQ(item.texture, -1);
      continue;
    }
    ASSERT_GE(item.texture, 0);
    const std::vector<uint8_t> got = ItemPixels(s, 0);
    if (c.item.find("\"kind\": 0") != std::string::npos || c.item.find("\"kind\": 1") != std::string::npos ||
        c.item.find("\"kind\": 2") != std::string::npos) {
      // JPEG is lossy: within a step or two of the grey.
      ASSERT_EQ(got.size(), c.pixels.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.pixels[i], 2) << i;
    } else {
      EXPECT_EQ(got, c.pixels);
    }
  }
}

// Gradient fills get their texture when the block loads; freeing the
// sprite frees it.
TEST_F(VectorSpriteTest, GradientTexturesComeAndGoWithTheSprite) {
  const std::string shape = R"({"type": "shape", "id": 1, "subshapes": [{"fills": [{"gradient": 0, "records":
      [[0, 4278190080], [255, 4294967295]]}, {"gradient": 1, "records": [[0, 255]]}, {"gradient": 5}]}]})";
  CSprite* s = Load(SpriteFile(Block(shape, Timeline("[]"))));
  ASSERT_NE(s->GetSWF(), nullptr);
  const std::vector<CSWFFill>& fills = s->GetSWF()->items[0].subshapes[0].fills;
  ASSERT_GE(fills[0].gradientTexture, 0);
  ASSERT_GE(fills[1].gradientTexture, 0);
  EXPECT_EQ(fills[2].gradientTexture, -1) << "a kind of no gradient";
  const TextureEntry* linear = GR_Texture_GetEntry(fills[0].gradientTexture);
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->width, 256);
  EXPECT_EQ(linear->height, 1);
  const std::vector<int32_t> ids = {fills[0].gradientTexture, fills[1].gradientTexture};
  Sprite_FreeAll();
  for (int32_t id : ids) EXPECT_FALSE(GR_Texture_Exists(id));
}

// A bitmap item whose JPEG data do not decode raises the decoder's error
// while the data file loads; the sprite being read and the textures its
// records were given so far (a gradient's) go with it.
TEST_F(VectorSpriteTest, AnImageThatDoesNotDecodeLeavesNothingBehind) {
  const std::vector<uint8_t> grey(2 * 2, 200);
  std::vector<uint8_t> jpeg = MakeJPEG(2, 2, 1, grey);
  ASSERT_GT(jpeg.size(), 60u);
  jpeg.resize(60);  // inside the tables: libjpeg gives up
  const std::string gradient = R"({"type": "shape", "id": 1, "subshapes": [{"fills": [{"gradient": 0, "records":
      [[0, 4278190080], [255, 4294967295]]}]}]})";
  const std::string bitmap = R"({"type": "bitmap", "id": 4, "kind": 1, "image": ")" + Hex(jpeg) + "\"}";
  const auto live = [] {
    int32_t n = 0;
    for (int32_t i = 0; i < GR_Texture_Count(); ++i) n += GR_Texture_Exists(i) ? 1 : 0;
    return n;
  };
  const int32_t before = live();
  std::string raised = Test_ErrorText([&] {
    Load(SpriteFile(Block(gradient + ", " + bitmap, Timeline(OneObjectFrames(1, "[0, 0, 0, 0]")), "", 4)));
  });
  EXPECT_NE(raised, "") << "the decoder's error";
  EXPECT_EQ(live(), before) << "the gradient's texture went with the records";
}

}  // namespace vector_load_test
