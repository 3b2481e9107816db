// The texture table over encoded images (RAW and PNG pages made on first
// bind), textures that own their data and those that leave it where it
// lies, empty textures and font pages, texture groups and embedded images
// from writer-made chunks, and the pages of a writer-made file.
#include "Common/RunnerState.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Runner/Core/Runner_Wad.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "GraphicsTest.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using TextureTableTest = GraphicsTest;

std::vector<uint8_t> RGBA(int w, int h, uint32_t colour) {
  std::vector<uint8_t> p(size_t(w) * h * 4);
  for (size_t i = 0; i < p.size(); i += 4) std::memcpy(&p[i], &colour, 4);
  return p;
}

// A copy of the bytes in a memory-manager block, as a texture may own.
uint8_t* Owned(const std::vector<uint8_t>& bytes) {
  auto* block = static_cast<uint8_t*>(QZ_ALLOC(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

std::vector<uint8_t> RawImage(uint32_t w, uint32_t h, uint32_t format, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
  for (uint32_t v : {w, h, format}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

TEST_F(TextureTableTest, APNGIsSizedFromItsHeaderAndDecodedWhenFirstBound) {
  const std::vector<uint8_t> pixels = RGBA(100, 60, 0xFF336699u);
  size_t size = 0;
  uint8_t* png = PNG_Encode(pixels.data(), 100, 60, &size);
  ASSERT_NE(png, nullptr);
  const int32_t id = GR_Texture_CreateFromBitmap(100, 60, png, static_cast<int32_t>(size));
  TextureEntry* e = GR_Texture_GetEntry(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->texelWidth, 1.0f / 100);
  EXPECT_EQ(e->texelHeight, 1.0f / 60);
  EXPECT_EQ(GR_Texture_GetUVWidth(id), 1.0f);
  TextureD3D* t = e->texture;
  EXPECT_EQ(t->device, nullptr) << "nothing decoded or made yet";
  EXPECT_NE(t->flags & TEX_FLAG_NO_SCALE, 0u);
  TextureD3D_Set(1, t);
  ASSERT_NE(t->device, nullptr);
  int32_t w = 0, h = 0;
  const uint32_t* uploaded = device().Pixels(t->device->texture, &w, &h);
  ASSERT_NE(uploaded, nullptr);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(uploaded[99 * 0 + 5 * 100 + 7], 0xFF336699u);
  // The texture owns the PNG: freeing it frees the block (the leak check
  // of the sanitizer build sees the rest).
  GR_Texture_Free(id);
}

TEST_F(TextureTableTest, RawImagesKeepTheirKindAndMustHoldTheirPixels) {
  const std::vector<uint8_t> sixteen = RawImage(2, 2, 1, std::vector<uint8_t>(8, 0x1F));
  TextureInfo info{};
  TextureD3D* t = TextureD3D_CreateFromImage(Owned(sixteen), static_cast<uint32_t>(sixteen.size()), &info, 0, true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, static_cast<uint32_t>(TEX_KIND_B5G6R5));
  EXPECT_EQ(info.bitsPerPixel, 16);
  TextureD3D_Prepare(t, false, -1);
  ASSERT_NE(t->device, nullptr);
  EXPECT_EQ(t->device->desc.format, static_cast<uint32_t>(GPU_FORMAT_B5G6R5_UNORM));
  TextureD3D_Free(t);

  const std::vector<uint8_t> cut = RawImage(4, 4, 0, std::vector<uint8_t>(4 * 4 * 4 - 1, 0));
  EXPECT_EQ(TextureD3D_CreateFromImage(cut.data(), static_cast<uint32_t>(cut.size()), &info, 0, true), nullptr);
  // A page of no pixels could never be made on the device (a side of 0 is
  // refused there): no record either.
  for (const auto& empty : {RawImage(0, 0, 0, {}), RawImage(0, 4, 0, RGBA(4, 4, 0))})
    EXPECT_EQ(TextureD3D_CreateFromImage(empty.data(), static_cast<uint32_t>(empty.size()), &info, 0, true), nullptr);
  const std::vector<uint8_t> huge = RawImage(0x10000, 0x10000, 0, {});
  EXPECT_EQ(TextureD3D_CreateFromImage(huge.data(), static_cast<uint32_t>(huge.size()), &info, 0, true), nullptr);
  const uint8_t neither[8] = {'G', 'I', 'F', '8', 0, 0, 0, 0};
  EXPECT_EQ(GR_Texture_CreateFromFile(neither, sizeof neither, 0, true), -1);
  EXPECT_EQ(m_console.text, "A texture page is neither a RAW image nor a PNG file\n");
}

TEST_F(TextureTableTest, APNGWhoseHeaderCannotBeReadIsOnePixelOfNoKind) {
  std::vector<uint8_t> broken = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};
  const int32_t id = GR_Texture_CreateFromFile(broken.data(), broken.size(), 0, true);
  TextureEntry* e = GR_Texture_GetEntry(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 1);
  EXPECT_EQ(e->texture->kind, 0u);
  // The decoder's line, then the texture's, each as it is (neither ends a line).
  EXPECT_EQ(m_console.text, "ReadPNG :: a PNG error occuredan error occured");
  // Its objects cannot be made: it draws with white.
  TextureD3D_Set(2, e->texture);
  EXPECT_EQ(TextureD3D_GetStage(2), nullptr);
  e->texture->encoded = nullptr;  // the bytes are this test's
  GR_Texture_Free(id);
}

// A PNG whose header reads but whose pixels do not: the page keeps the
// header's size, and a device texture that cannot be made draws with white,
// as no texture does, not with a stage left without one.
TEST_F(TextureTableTest, APNGWhosePixelsCannotBeDecodedDrawsWithWhite) {
  const std::vector<uint8_t> pixels = RGBA(4, 4, 0xFF0000FFu);
  size_t size = 0;
  uint8_t* png = PNG_Encode(pixels.data(), 4, 4, &size);
  ASSERT_NE(png, nullptr);
  std::vector<uint8_t> header(png, png + size);
  QZ_FREE(png);
  // The signature and the header chunk (33 bytes) stay; the next chunk's
  // contents, up to the end chunk, are spoilt.
  ASSERT_GT(header.size(), 33u + 8 + 12);
  for (size_t i = 33 + 8; i < header.size() - 12; ++i) header[i] = 0xFF;
  const int32_t id = GR_Texture_CreateFromFile(header.data(), header.size(), 0, true);
  TextureEntry* e = GR_Texture_GetEntry(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 4);
  TextureD3D_Set(2, e->texture);
  EXPECT_NE(m_console.text.find("a PNG error occured"), std::string::npos) << m_console.text;
  EXPECT_EQ(TextureD3D_GetStage(2), nullptr);
  auto binds = device().CallsOf(GPU_CALL_TEXTURE);
  ASSERT_FALSE(binds.empty());
  EXPECT_EQ(binds.back()->object, TextureD3D_GetWhite()->device->texture);
  e->texture->encoded = nullptr;  // the bytes are this test's
  GR_Texture_Free(id);
}

TEST_F(TextureTableTest, DataInTheGameFileOrTheBlobIsLeftWhereItLies) {
  std::vector<uint8_t> file = RawImage(2, 2, 0, RGBA(2, 2, 0xFFFFFFFFu));
  GameFile_SetImage(file.data(), file.size(), false);
  int32_t id = GR_Texture_CreateFromFile(file.data(), file.size(), 0, false);
  ASSERT_GE(id, 0);
  int32_t later = GR_Texture_CreateFromFile(file.data(), file.size(), 0, false);
  GR_Texture_Free(id);  // a free of bytes inside the file would be caught by the sanitizer
  // A page keeps its bytes the file's even once the file has been let go.
  GameFile_SetImage(nullptr, 0, false);
  GR_Texture_Free(later);
  EXPECT_FALSE(GR_Texture_Exists(later));

  // A blob of two images; the second starts on a 128-byte boundary, so it
  // ends past the sum of the two sizes.
  const std::vector<uint8_t> a = RawImage(1, 1, 0, RGBA(1, 1, 1)), b = RawImage(2, 1, 0, RGBA(2, 1, 2));
  std::vector<uint8_t> blob(256 + 128 + b.size(), 0);
  const uint32_t header[5] = {2, static_cast<uint32_t>(a.size()), 256, static_cast<uint32_t>(b.size()), 384};
  std::memcpy(blob.data(), header, sizeof header);
  std::memcpy(&blob[256], a.data(), a.size());
  std::memcpy(&blob[384], b.data(), b.size());
  EmbeddedImage_Init(blob.data(), blob.size());
  EXPECT_TRUE(EmbeddedImage_Contains(&blob[384 + b.size() - 1]));
  EXPECT_FALSE(EmbeddedImage_Contains(blob.data() + blob.size()));
  TextureD3D* last = EmbeddedImage_CreateTexture(1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->width, 2);
  TextureD3D_Free(last);
  EXPECT_EQ(EmbeddedImage_CreateTexture(2), nullptr);
}

TEST_F(TextureTableTest, EmptyTexturesAndFontPages) {
  int32_t target = GR_Texture_CreateEmpty(100, 60, true, 0, 4);
  TextureD3D* t = GR_Texture_Get(target);
  EXPECT_EQ(t->width, 100) << "render targets keep their size";
  EXPECT_NE(t->flags & TEX_FLAG_DEPTH, 0u);
  EXPECT_EQ(t->pixels, nullptr);
  GR_Surface_SetDepthEnabled(false);
  EXPECT_EQ(GR_Texture_Get(GR_Texture_CreateEmpty(8, 8, true, 0, 4))->flags & TEX_FLAG_DEPTH, 0u);
  GR_Surface_SetDepthEnabled(true);
  int32_t plain = GR_Texture_CreateEmpty(100, 60, false, 0, 4);
  EXPECT_EQ(GR_Texture_GetEntry(plain)->texelWidth, 1.0f / 128);

  const uint8_t coverage[6] = {0, 0x40, 0x80, 0xC0, 0xFF, 0x10};
  int32_t font = Font_CreateTexture(3, 2, coverage);
  TextureD3D* f = GR_Texture_Get(font);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 4);
  const auto* p = reinterpret_cast<const uint32_t*>(f->pixels);
  EXPECT_EQ(p[1], 0x40FFFFFFu);
  EXPECT_EQ(p[4 + 2], 0x10FFFFFFu);
  EXPECT_EQ(p[4 + 3], 0x10FFFFFFu) << "the edge is repeated into the padding";
}

// A file with two pages (a PNG and a RAW image), three page entries, two
// texture groups, and embedded images naming entries.
std::string PagesFile(const std::string& groups, const std::string& embedded) {
  std::string red, blue;
  for (int i = 0; i < 16 * 16; ++i) red += "ff0000ff";
  for (int i = 0; i < 8 * 8; ++i) blue += "0000ffff";
  return std::string(R"({"chunks": [)") + embedded + groups +
         R"({"tag": "TPAG", "entries": [{"x": 0, "y": 0, "w": 16, "h": 16, "fw": 16, "fh": 16, "tw": 16, "th": 16, "page": 0},)" +
         R"({"x": 2, "y": 2, "w": 4, "h": 4, "tw": 4, "th": 4, "fw": 8, "fh": 8, "page": 1},)" +
         R"({"page": 7}]},)" + R"({"tag": "TXTR", "textures": [{"flags": 1, "scale": 3, "png": {"width": 16, "height": 16, "pixels": ")" +
         red + R"("}}, {"flags": 0, "raw": {"width": 8, "height": 8, "pixels": ")" + blue + R"("}}]}]})";
}

TEST_F(TextureTableTest, AFilesPagesBecomeTexturesAndItsEntriesNameThem) {
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  std::vector<uint8_t> file = PackFile(PagesFile("", ""));
  LoadGraphicsChunks(file);
  ASSERT_EQ(Texture_GetCount(), 2);
  ASSERT_EQ(TPage_Count(), 3);
  TPageEntry* first = TPage_Get(0);
  TPageEntry* second = TPage_Get(1);
  EXPECT_EQ(first->texturePage, Texture_GetId(0));
  EXPECT_EQ(second->texturePage, Texture_GetId(1));
  EXPECT_EQ(TPage_Get(2)->texturePage, 7) << "a page the chunk does not have keeps its number";
  EXPECT_NE(m_console.text.find("what!!!!\n"), std::string::npos);
  TextureD3D* png = GR_Texture_Get(Texture_GetId(0));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->device, nullptr);
  EXPECT_EQ(png->mipCount, 3);
  EXPECT_NE(png->flags & TEX_FLAG_MIPS_WANTED, 0u);
  EXPECT_EQ(png->flags & TEX_FLAG_NO_SCALE, 0u) << "flag bit 0: the page may be scaled";
  EXPECT_NE(GR_Texture_Get(Texture_GetId(1))->flags & TEX_FLAG_NO_SCALE, 0u);
  EXPECT_TRUE(Wad_ContainsPointer(png->encoded));
  // The entry draws its page with its rectangle's coordinates.
  ASSERT_TRUE(GR_TPE_Draw(second, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  std::vector<TexturedVertex> v = DrawnVertices(device().draws.size() - 1);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].u, 0.25f);
  EXPECT_EQ(v[2].u, 0.75f);
  int32_t w = 0, h = 0;
  const uint32_t* pixels = device().Pixels(device().draws.back().textures[0], &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
}

// A skeleton sprite whose atlas has two pages, each an 8 x 8 PNG.
std::string TwoPageSkeleton(const char* name) {
  const std::string png =
      "89504e470d0a1a0a0000000d4948445200000008000000080806000000c40fbe8b0000001249444154789c63706838f01f1f66181"
      "90a0015369fc1fe39e2f20000000049454e44ae426082";
  const std::string page = R"({"width": 8, "height": 8, "data": ")" + png + R"("})";
  return std::string(R"({"name": ")") + name + R"(", "version": 1, "kind": 2, "skeleton": {"version": 2,
      "atlas": "a.png\nsize: 8,8\nra\n  xy: 0, 0\n  size: 8, 8\n\nb.png\nsize: 8,8\nrb\n  xy: 0, 0\n  size: 8, 8\n",
      "json": {"bones": [{"name": "root"}]}, "pages": [)" + page + ", " + page + "]}}";
}

TEST_F(TextureTableTest, GroupsListPagesAndTheirSkeletonsAtlasPages) {
  // Sprites 4 and 5 have skeletons with two atlas pages each; the sprite
  // chunk is read before the groups, as the game's files order them.
  ScopedSwitch dataVersion2(g_DataVersion2, true);
  const std::string groups =
      R"({"tag": "SPRT", "sprites": [null, null, null, null, )" + TwoPageSkeleton("bonesA") + ", " +
      TwoPageSkeleton("bonesB") + R"(]}, {"tag": "TGIN", "groups": [{"name": "Default", "pages": [1, 0, 9],
      "sprites": [2, 3], "skeletons": [4, 5, 1, 99], "fonts": [6], "tilesets": []}, {"name": "Levels", "pages": [0]}]},)";
  std::vector<uint8_t> file = PackFile(PagesFile(groups, ""));
  GameFile_SetImage(file.data(), file.size(), false);
  GameFile_WalkChunks(
      file.data(), file.size(),
      [](const CGameChunk& chunk, void*) {
        if (std::memcmp(chunk.tag, "SPRT", 4) == 0) {
          EXPECT_TRUE(Chunk_FindHandler(chunk.id)->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength));
        }
        return true;
      },
      nullptr);
  std::vector<int32_t> atlas;
  for (int32_t sprite : {4, 5}) {
    ASSERT_NE(Sprite_Get(sprite), nullptr);
    const CSkeletonSprite* skeleton = Sprite_Get(sprite)->GetSkeleton();
    ASSERT_TRUE(skeleton && skeleton->IsValid());
    ASSERT_EQ(skeleton->GetAtlasPageCount(), 2);
    for (int32_t page : {0, 1}) atlas.push_back(skeleton->GetAtlasPageTexture(page));
  }
  for (int32_t id : atlas) EXPECT_GE(id, 0);
  LoadGraphicsChunks(file);
  ASSERT_EQ(TextureGroup_Count(), 2);
  TextureGroup* g = TextureGroup_FindByName("Default");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(TextureGroup_FindByName("default"), nullptr);
  EXPECT_EQ(TextureGroup_FindByName(nullptr), nullptr);
  ASSERT_EQ(g->textureCount, 7) << "no pages for an empty slot or a sprite past the table";
  const int32_t expected[7] = {Texture_GetId(1), Texture_GetId(0), 9, atlas[0], atlas[1], atlas[2], atlas[3]};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g->textures[i], expected[i]) << i;
  EXPECT_EQ(g->spriteCount, 2);
  EXPECT_EQ(TextureGroup_ListValue(g->sprites, 1), 3);
  EXPECT_EQ(g->fontCount, 1);
  EXPECT_EQ(TextureGroup_FindByTexture(Texture_GetId(0)), g);
  EXPECT_EQ(TextureGroup_FindByTexture(atlas[3]), g);
  EXPECT_EQ(TextureGroup_FindByTexture(-5), nullptr);
  TextureGroup_FreeAll();
  Sprite_FreeAll();
}

TEST_F(TextureTableTest, EmbeddedImagesAreFoundWholeOrByPartOfTheirName) {
  const std::string embedded =
      R"({"tag": "EMBI", "images": [{"name": "pt_shape_disk", "entry": 1}, {"name": "pt_shape_snow_big"}]},)";
  std::vector<uint8_t> file = PackFile(PagesFile("", embedded));
  LoadGraphicsChunks(file);
  ASSERT_EQ(EmbeddedImage_Count(), 2);
  EmbeddedImage* disk = EmbeddedImage_Find("pt_shape_disk", false);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->entry, TPage_Get(1));
  EXPECT_EQ(EmbeddedImage_Find("pt_shape_snow", false), nullptr);
  EmbeddedImage* snow = EmbeddedImage_Find("pt_shape_snow", true);
  ASSERT_NE(snow, nullptr);
  EXPECT_EQ(snow->entry, nullptr);
  EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
}

TEST_F(TextureTableTest, OtherVersionsAreNotReadAndDamagedChunksRefuseTheFile) {
  const struct {
    const char* json;
    bool refused;
  } kCases[] = {
      {R"({"chunks": [{"tag": "TGIN", "version": 2, "groups": [{"name": "x"}]}]})", false},
      {R"({"chunks": [{"tag": "EMBI", "version": 0, "images": [{"name": "x"}]}]})", false},
      {R"({"chunks": [{"tag": "TGIN", "words": [1, 5, 0]}]})", true},
      {R"({"chunks": [{"tag": "TGIN", "words": [1, 1, 4000000]}]})", true},
      {R"({"chunks": [{"tag": "EMBI", "words": [1, 2, 0, 0]}]})", true},
      {R"({"chunks": [{"tag": "EMBI", "words": [1, 1, 4000000, 0]}]})", true},
      {R"({"chunks": [{"tag": "TGIN", "words": [1, 0]}, {"tag": "EMBI", "words": [1, 0]}]})", false},
  };
  for (const auto& c : kCases) {
    GameFile_ClearRefusal();
    std::vector<uint8_t> file = PackFile(c.json);
    LoadGraphicsChunks(file);
    EXPECT_EQ(GameFile_IsRefused(), c.refused) << c.json << " " << GameFile_GetRefusal();
    EXPECT_EQ(TextureGroup_Count(), 0) << c.json;
    EXPECT_EQ(EmbeddedImage_Count(), 0) << c.json;
  }
}
}  // namespace
