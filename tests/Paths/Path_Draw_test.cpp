// A path as the device receives it: one line strip, a vertex per four
// pixels of length (ties to the even count), one more for a closed path,
// in the draw colour at the draw depth, placed at its start or absolutely.
#include <vector>

#include "Files/Path/Path_Class.h"
#include "Graphics/GraphicsTest.h"

namespace {

class PathDrawTest : public GraphicsTest {
 protected:
  // The vertices and topologies drawn since the last call.
  std::vector<ColourVertex> Drawn(std::vector<uint32_t>* topologies) {
    GR_Batch_Flush();
    std::vector<ColourVertex> all;
    for (const GPUDrawRecord& d : device().draws) {
      topologies->push_back(d.topology);
      const size_t n = d.vertices.size() / sizeof(ColourVertex);
      const size_t at = all.size();
      all.resize(at + n);
      if (n) std::memcpy(&all[at], d.vertices.data(), n * sizeof(ColourVertex));
    }
    device().ClearLog();
    return all;
  }
};

TEST_F(PathDrawTest, AVertexEveryFourPixelsFromTheStartOrAbsolutely) {
  struct Case {
    const char* name;
    float length;  // of a bar along x from (2, 3)
    bool closed, absolute;
    std::vector<float> xs;  // the vertices' x
    float y;
  } cases[] = {
      {"0.5 steps round to 0: nothing", 2, false, false, {}, 0},
      {"1.5 steps round to 2", 6, false, false, {10, 13}, 20},
      {"closed: twice the length, one vertex more", 3, true, false, {10, 12, 12}, 20},
      {"absolute: the path's own coordinates, offset", 8, false, true, {12, 16}, 23},
  };
  Draw_SetColour(0x123456);
  Draw_SetAlpha(0.5);
  Draw_SetDepth(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMotionPath path;
    path.SetClosed(c.closed);
    path.AddPoint(2, 3, 100);
    path.AddPoint(2 + c.length, 3, 100);
    path.Draw(10, 20, c.absolute);
    std::vector<uint32_t> topologies;
    const std::vector<ColourVertex> v = Drawn(&topologies);
    ASSERT_EQ(v.size(), c.xs.size());
    if (v.empty()) continue;
    EXPECT_EQ(topologies, std::vector<uint32_t>{PR_LINESTRIP});
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_FLOAT_EQ(v[i].x, c.xs[i]) << i;
      EXPECT_EQ(v[i].y, c.y) << i;
      EXPECT_EQ(v[i].z, 7) << i;
      EXPECT_EQ(v[i].colour, 0x7F123456u) << i;
    }
  }
}

TEST_F(PathDrawTest, APathWithoutPointsDrawsNothing) {
  CMotionPath path;
  path.Draw(0, 0, false);
  std::vector<uint32_t> topologies;
  EXPECT_TRUE(Drawn(&topologies).empty());
}

}  // namespace
