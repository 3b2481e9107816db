// The embedded-image blob the build draws: its layout (18 images from
// offset 256 on 128-byte boundaries, RAW pictures 0-14, a PNG at 16, empty
// entries 15 and 17), pictures white with their shape in alpha about the
// centre, the same bytes in the build's EmbeddedImages.bin, and the
// particle shapes' textures made from it.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Files/Graphics/Graphics_EmbeddedImageBlob.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Simulate.h"
#include "Graphics/GraphicsTest.h"

namespace embedded_blob_test {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Size(int i) { return U32(g_EmbeddedImageBlob + 4 + 8 * i); }
uint32_t Offset(int i) { return U32(g_EmbeddedImageBlob + 8 + 8 * i); }

enum Kind { RAW, PNG, EMPTY };

TEST(EmbeddedImageBlobTest, EighteenAlignedImagesOfTheirKinds) {
  ASSERT_EQ(U32(g_EmbeddedImageBlob), 18u);
  uint64_t end = 256;
  for (int i = 0; i < 18; ++i) {
    const Kind kind = i <= 14 ? RAW : i == 16 ? PNG : EMPTY;
    EXPECT_EQ(Offset(i) % 128, 0u) << i;
    EXPECT_GE(Offset(i), end) << i << " overlaps the one before";
    ASSERT_LE(uint64_t{Offset(i)} + Size(i), g_EmbeddedImageBlobSize) << i;
    const uint8_t* image = g_EmbeddedImageBlob + Offset(i);
    if (kind == EMPTY) {
      EXPECT_EQ(Size(i), 0u) << i;
    } else if (kind == PNG) {
      ASSERT_GE(Size(i), 8u);
      EXPECT_EQ(std::memcmp(image, "\x89PNG\r\n\x1a\n", 8), 0) << i;
    } else {
      EXPECT_EQ(Size(i), 16u + 64 * 64 * 4) << i;
      EXPECT_EQ(std::memcmp(image, "RAW ", 4), 0) << i;
      EXPECT_EQ(U32(image + 4), 64u) << i;
      EXPECT_EQ(U32(image + 8), 64u) << i;
      EXPECT_NE(U32(image + 12), 1u) << i << " is 32-bit, not 16-bit";
    }
    end = uint64_t{Offset(i)} + Size(i);
  }
}

// Every shape picture is white; its alpha holds the shape, whose weight
// lies about (32, 32) for the shapes symmetric about the centre, and no two
// pictures of the shapes 1-14 are the same.
TEST(EmbeddedImageBlobTest, ShapesAreWhiteWithTheirCoverageInAlphaAboutTheCentre) {
  const struct {
    int image;
    bool centredX, centredY;
  } rows[] = {{1, true, true},   {2, true, true},   {3, true, true},  {4, true, true},  {5, true, false},
              {6, true, true},   {7, true, true},   {8, true, true},  {9, true, true},  {10, true, true},
              {11, false, false}, {12, false, false}, {13, false, false}, {14, true, false}};
  for (const auto& r : rows) {
    const uint8_t* pixels = g_EmbeddedImageBlob + Offset(r.image) + 16;
    double weight = 0, sx = 0, sy = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const uint8_t* p = pixels + (y * 64 + x) * 4;
        ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << r.image << " at " << x << ", " << y;
        weight += p[3];
        sx += p[3] * (x + 0.5);
        sy += p[3] * (y + 0.5);
      }
    }
    ASSERT_GT(weight, 0) << r.image;
    if (r.centredX) {
      EXPECT_NEAR(sx / weight, 32, 0.05) << r.image;
    }
    if (r.centredY) {
      EXPECT_NEAR(sy / weight, 32, 0.05) << r.image;
    }
    for (const auto& other : rows) {
      if (other.image >= r.image) continue;
      EXPECT_NE(std::memcmp(pixels, g_EmbeddedImageBlob + Offset(other.image) + 16, 64 * 64 * 4), 0)
          << r.image << " and " << other.image;
    }
  }
}

TEST(EmbeddedImageBlobTest, TheBuildWritesTheSameBytesBesideIt) {
  std::ifstream in(QZ_GENERATED_DIR "/EmbeddedImages.bin", std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(file.size(), g_EmbeddedImageBlobSize);
  EXPECT_EQ(std::memcmp(file.data(), g_EmbeddedImageBlob, file.size()), 0);
}

class EmbeddedShapeTexturesTest : public GraphicsTest {
 protected:
  void TearDown() override {
    Particle_FreeAll();
    GraphicsTest::TearDown();
  }
};

// With the blob recorded, the particle shapes get their 14 textures from
// images 1-14, holding those pictures; freeing them leaves the blob intact.
TEST_F(EmbeddedShapeTexturesTest, ShapeTexturesComeFromImagesOneToFourteen) {
  EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
  Particle_Init();
  for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) EXPECT_FALSE(Particle_HasShapeTexture(shape));
  Particle_CreateTextures();
  for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
    ASSERT_TRUE(Particle_HasShapeTexture(shape)) << shape;
    TextureD3D* t = Particle_ShapeTexture(shape);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 64);
    EXPECT_EQ(t->encoded, g_EmbeddedImageBlob + Offset(shape + 1)) << "drawn from the blob's own bytes";
  }
  const std::vector<uint8_t> before(g_EmbeddedImageBlob, g_EmbeddedImageBlob + g_EmbeddedImageBlobSize);
  Particle_FreeAll();
  EXPECT_FALSE(Particle_HasShapeTexture(1));
  EXPECT_EQ(std::memcmp(before.data(), g_EmbeddedImageBlob, before.size()), 0);
}

// A shape particle is a 64 x 64 quad of its texture about its truncated
// position: corners TL, TR, BR, BR, BL, TL, turned by its angle, the colour
// with the alpha byte (truncated, held at 0 and 255; an alpha that is no
// number is 0).
TEST_F(EmbeddedShapeTexturesTest, AShapeParticleIsATurnedQuadWithItsAlphaByte) {
  EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
  Particle_Init();
  Particle_CreateTextures();
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 1);
  const struct {
    float alpha, angle;
    uint32_t alphaByte;
  } kRows[] = {{1, 0, 0xFF}, {0.5f, 0, 0x7F}, {2, 0, 0xFF}, {-1, 0, 0}, {NAN, 0, 0}, {1, 90, 0xFF}};
  const int32_t n = static_cast<int32_t>(std::size(kRows));
  ParticleSystem_CreateParticles(s, 10.7f, 20.2f, t, n);
  for (int32_t i = 0; i < n; ++i) {
    PartParticle* p = ParticleSystem_Get(s)->particles[i];
    p->colour = 0x123456;
    p->alpha = kRows[i].alpha;
    p->angle = kRows[i].angle;
    p->size = 1;
  }
  device().ClearLog();
  ParticleSystem_Draw(s);
  GR_Batch_Flush();
  std::vector<TexturedVertex> v;
  for (const GPUDrawRecord& d : device().draws) {
    const size_t at = v.size();
    v.resize(at + d.count);
    std::memcpy(v.data() + at, d.vertices.data(), d.count * sizeof(TexturedVertex));
  }
  ASSERT_EQ(v.size(), size_t(6 * n));
  // Corners about (10, 20): TL, TR, BR, BL, and where 90 degrees takes them.
  const float plain[4][2] = {{-22, -12}, {42, -12}, {42, 52}, {-22, 52}};
  const float turned[4][2] = {{-22, 52}, {-22, -12}, {42, -12}, {42, 52}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 6; ++k) {
      const TexturedVertex& got = v[size_t(6 * i + k)];
      const float(*corner)[2] = kRows[i].angle != 0 ? turned : plain;
      EXPECT_NEAR(got.x, corner[kOrder[k]][0], 1e-4);
      EXPECT_NEAR(got.y, corner[kOrder[k]][1], 1e-4);
      EXPECT_EQ(got.u, uv[kOrder[k]][0]);
      EXPECT_EQ(got.v, uv[kOrder[k]][1]);
      EXPECT_EQ(got.colour, kRows[i].alphaByte << 24 | 0x123456u);
    }
  }
}

}  // namespace embedded_blob_test
