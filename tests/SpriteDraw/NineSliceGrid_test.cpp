// The nine-slice grid: column and row sizes by the insets and the
// destination, the crop of a trimmed frame, mirroring, and the tiles of the
// tiled modes cut at their cells and the crop.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Files/Sprite/Sprite_NineSliceGrid.h"

namespace {
// A 32 x 32 frame, uncropped, alone on a 64 x 64 texture at (16, 0).
NineSliceSource Frame32() { return {32, 32, 0, 0, 32, 32, 16, 0, 64, 64}; }

std::vector<float> Sizes(const float e[4]) { return {e[1] - e[0], e[2] - e[1], e[3] - e[2]}; }

TEST(NineSliceGridTest, CornersKeepTheirSizeWhileTheMiddleStretches) {
  const int32_t insets[4] = {8, 8, 8, 8};
  NineSliceGrid g = NineSlice_MakeGrid(Frame32(), insets, 100, 20, 0, 0, false, true);
  EXPECT_EQ(Sizes(g.d[0]), (std::vector<float>{8, 84, 8}));
  EXPECT_EQ(Sizes(g.d[1]), (std::vector<float>{8, 4, 8}));
  EXPECT_EQ(Sizes(g.s[0]), (std::vector<float>{8, 16, 8}));

  // A left inset wider than the destination takes it all.
  const int32_t wide[4] = {40, 0, 8, 0};
  const NineSliceSource big = {64, 32, 0, 0, 64, 32, 0, 0, 64, 64};
  g = NineSlice_MakeGrid(big, wide, 30, 32, 0, 0, false, true);
  EXPECT_EQ(Sizes(g.d[0]), (std::vector<float>{30, 0, 0}));
  // Insets that do not fit side by side: the right column gets the rest.
  g = NineSlice_MakeGrid(big, wide, 44, 32, 0, 0, false, true);
  EXPECT_EQ(Sizes(g.d[0]), (std::vector<float>{40, 0, 4}));
  // Insets that leave no middle in the frame stretch nothing.
  const int32_t meeting[4] = {16, 16, 16, 16};
  g = NineSlice_MakeGrid(Frame32(), meeting, 100, 100, 0, 0, false, true);
  EXPECT_EQ(Sizes(g.d[0]), (std::vector<float>{16, 0, 16}));
}

TEST(NineSliceGridTest, AMirroredAxisKeepsItsSizesAndMirrorsTheOrigin) {
  const int32_t insets[4] = {8, 8, 8, 8};
  NineSliceGrid g = NineSlice_MakeGrid(Frame32(), insets, -100, 20, 16, 16, false, true);
  EXPECT_EQ(g.sign[0], -1.0f);
  EXPECT_EQ(g.sign[1], 1.0f);
  EXPECT_EQ(Sizes(g.d[0]), (std::vector<float>{8, 84, 8}));
  EXPECT_EQ(g.offset[0], -50.0f);  // 100 / 32 x 16, mirrored
  EXPECT_EQ(g.offset[1], 10.0f);
  g = NineSlice_MakeGrid(Frame32(), insets, -100, 20, 16, 16, true, true);
  EXPECT_EQ(g.offset[0], 0.0f);
  int plain[6], mirrored[6];
  NineSlice_QuadOrder(false, plain);
  NineSlice_QuadOrder(true, mirrored);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mirrored[i], (4 - plain[i]) % 4) << "the same triangles, wound back";
}

TEST(NineSliceGridTest, ATrimmedFrameHoldsItsSourceEdgesInsideTheCrop) {
  // The stored image is the 20 x 32 strip at x 10 of the 32-wide frame.
  const NineSliceSource trimmed = {32, 32, 10, 0, 20, 32, 0, 0, 64, 64};
  const int32_t insets[4] = {8, 8, 8, 8};
  NineSliceGrid g = NineSlice_MakeGrid(trimmed, insets, 64, 32, 0, 0, false, true);
  EXPECT_EQ(g.s[0][0], 10.0f);
  EXPECT_EQ(g.s[0][1], 10.0f);
  EXPECT_EQ(g.s[0][2], 24.0f);
  EXPECT_EQ(g.s[0][3], 30.0f);
  // The uncropped grid of the tiled geometry keeps them.
  g = NineSlice_MakeGrid(trimmed, insets, 64, 32, 0, 0, false, false);
  EXPECT_EQ(g.s[0][0], 0.0f);
  EXPECT_EQ(g.s[0][3], 32.0f);
}

struct Collected {
  std::vector<float> x, y, u, v;
  static void Sink(void* c, float x, float y, float u, float v) {
    auto* self = static_cast<Collected*>(c);
    self->x.push_back(x);
    self->y.push_back(y);
    self->u.push_back(u);
    self->v.push_back(v);
  }
};

TEST(NineSliceGridTest, TiledCellsRepeatMirrorOrShowOnceAndAreCutAtTheirEdges) {
  // The edges are hidden (the corners always stretch); the centre's source
  // is the 16 x 16 middle, its destination 84 x 16.
  const int32_t insets[4] = {8, 8, 8, 8};
  const NineSliceGrid g = NineSlice_MakeGrid(Frame32(), insets, 100, 32, 0, 0, false, false);
  const NineSliceSource src = Frame32();
  const struct {
    int32_t mode;
    size_t quads;
  } kCases[] = {{0, 1}, {1, 6}, {2, 6}, {3, 1}, {9, 1}, {4, 0}};
  for (const auto& c : kCases) {
    const int32_t modes[5] = {4, 4, 4, 4, c.mode};
    Collected out;
    NineSlice_BuildTiled(g, src, modes, &Collected::Sink, &out);
    size_t centre = 0;
    for (size_t i = 0; i < out.x.size(); i += 6) {
      if (out.x[i] >= 8 && out.x[i] < 92 && out.y[i] >= 8 && out.y[i] < 24) ++centre;
    }
    EXPECT_EQ(centre, c.quads) << c.mode;
    EXPECT_EQ(out.x.size(), 6 * (4 + c.quads)) << c.mode;
  }

  // Repeat: tile 6 covers 88..92 and shows source 24..28 (u at 16 + 8 + 4).
  const int32_t repeat[5] = {4, 4, 4, 4, 1};
  Collected r;
  NineSlice_BuildTiled(g, src, repeat, &Collected::Sink, &r);
  bool found = false;
  for (size_t i = 0; i < r.x.size(); i += 6) {
    if (r.x[i] == 88 && r.y[i] == 8) {
      found = true;
      EXPECT_EQ(r.x[i + 1], 92.0f);                   // TR
      EXPECT_EQ(r.u[i], (8.0f + 16.0f) / 64.0f);      // TL: source x 8
      EXPECT_EQ(r.u[i + 1], (12.0f + 16.0f) / 64.0f);  // TR: source x 12
    }
  }
  EXPECT_TRUE(found);

  // Mirror: the second tile (24..40) runs its source backwards.
  const int32_t mirror[5] = {4, 4, 4, 4, 2};
  Collected m;
  NineSlice_BuildTiled(g, src, mirror, &Collected::Sink, &m);
  found = false;
  for (size_t i = 0; i < m.x.size(); i += 6) {
    if (m.x[i] == 24 && m.y[i] == 8) {
      found = true;
      EXPECT_EQ(m.u[i], (24.0f + 16.0f) / 64.0f);
      EXPECT_EQ(m.u[i + 1], (8.0f + 16.0f) / 64.0f);
    }
  }
  EXPECT_TRUE(found);
}

TEST(NineSliceGridTest, TiledQuadsAreCutToTheCropAndMirroredPositionsAreSigned) {
  // Stored image: x 12..32 of the frame; the left column (0..8) is
  // transparent and drops out, the centre loses its first 4 pixels.
  const NineSliceSource trimmed = {32, 32, 12, 0, 20, 32, 0, 0, 64, 64};
  const int32_t insets[4] = {8, 8, 8, 8};
  const int32_t stretch[5] = {0, 0, 0, 0, 0};
  const NineSliceGrid g = NineSlice_MakeGrid(trimmed, insets, -64, 32, 0, 0, false, false);
  Collected out;
  NineSlice_BuildTiled(g, trimmed, stretch, &Collected::Sink, &out);
  EXPECT_EQ(out.x.size(), 6u * 6) << "two columns of three cells";
  float least = 0, most = -1000;
  for (float x : out.x) {
    least = std::min(least, x);
    most = std::max(most, x);
  }
  // The centre 8..56 stretched from 16 pixels; its cut starts 4 source
  // pixels in, 12 destination pixels: mirrored to -20.
  EXPECT_EQ(most, -20.0f);
  EXPECT_EQ(least, -64.0f);
  EXPECT_EQ(*std::min_element(out.u.begin(), out.u.end()), 0.0f) << "source x 12 is the stored image's first column";
}
}  // namespace
