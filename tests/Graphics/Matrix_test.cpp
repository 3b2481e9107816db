// Matrix builders against values worked out by hand, the inverse, the
// region set-up of a 2-D view, and the sprite cull rectangle.
#include <cmath>

#include "GraphicsTest.h"
#include "Files/Graphics/Shared/Graphics_State.h"

namespace {
using MatrixTest = GraphicsTest;

// Both sides hold 16 floats row by row, so a translation sits in elements 12 to 14; expected must
// have all 16, as it is indexed without a check.
void ExpectMatrix(const float* actual, const std::vector<float>& expected, const char* what, float tolerance = 1e-6f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " element " << i;
}

// p x M for the row vector p.
void Transform(const float m[16], const float p[4], float out[4]) {
  // Column c of the result gathers p[r] * m[4r + c]. With p[3] = 1 the last row is added whole,
  // which is how a translation takes effect.
  for (int c = 0; c < 4; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
}

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(MatrixTest, BuildersEqualReferenceValues) {
  float m[16];
  // The negative height flips y. Depth runs from 0 at the near plane to 1 at the far one: z = 1
  // gives 1/31999 - 1/31999 = 0, and z = 32000 gives 31999/31999 = 1.
  Matrix_BuildOrtho(m, 640, -480, 1, 32000);
  ExpectMatrix(m, {2.0f / 640, 0, 0, 0, 0, -2.0f / 480, 0, 0, 0, 0, 1.0f / 31999, 0, 0, 0, 1.0f / -31999, 1},
               "ortho");
  // The size is that of the near plane: 2 * 1 / 4 = 0.5 across and 2 * 1 / 2 = 1 down. Element 11
  // is 1, which copies z into w for the divide.
  Matrix_BuildPerspective(m, 4, 2, 1, 101);
  ExpectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 101.0f / 100, 1, 0, 0, -101.0f / 100, 0}, "perspective");
  // Half of the 90 degree angle has a cotangent of 1, which is the y scale; x is that divided by
  // the aspect of 2. The depth scale is 11 / (11 - 1) = 1.1.
  Matrix_BuildPerspectiveFov(m, float(M_PI) / 2, 2, 1, 11);
  ExpectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0}, "perspective fov");
  Matrix_BuildRotationZ(m, 30);
  float c = std::cos(30 * 0.017453292f), s = std::sin(30 * 0.017453292f);
  ExpectMatrix(m, {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "rotation");
  // From (1, 2, -10) looking down +z with y up: axes unchanged, translated back.
  Matrix_BuildLookAt(m, 1, 2, -10, 1, 2, 0, 0, 1, 0);
  ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, 10, 1}, "look-at");
  // Looking down +x: the view's z axis is world x.
  Matrix_BuildLookAt(m, 0, 0, 0, 5, 0, 0, 0, 1, 0);
  // The view axes stand in the columns. The x axis is up cross forward, (0, 1, 0) x (1, 0, 0) =
  // (0, 0, -1), which puts the -1 in element 8.
  ExpectMatrix(m, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}, "look-at along x");
}

// Each of these inputs would put a zero in a divisor: the width, the depth range, the height, or
// the tangent of half the angle. The builders answer with the identity instead.
TEST_F(MatrixTest, DegenerateProjectionsAreTheIdentity) {
  float m[16];
  Matrix_BuildOrtho(m, 0, 10, 1, 100);
  ExpectMatrix(m, kIdentity, "ortho width 0");
  Matrix_BuildOrtho(m, 10, 10, 5, 5);
  ExpectMatrix(m, kIdentity, "ortho near = far");
  Matrix_BuildPerspective(m, 10, 0, 1, 100);
  ExpectMatrix(m, kIdentity, "perspective height 0");
  Matrix_BuildPerspectiveFov(m, 0, 1, 1, 100);
  ExpectMatrix(m, kIdentity, "fov 0");
}

TEST_F(MatrixTest, RotationByNinetyTurnsXIntoMinusY) {
  float m[16], out[4];
  Matrix_BuildRotationZ(m, 90);
  const float p[4] = {1, 0, 0, 1};
  Transform(m, p, out);
  EXPECT_NEAR(out[0], 0, 1e-6f);
  EXPECT_NEAR(out[1], -1, 1e-6f);
  EXPECT_NEAR(out[2], 0, 1e-6f);
  EXPECT_NEAR(out[3], 1, 1e-6f);
}

TEST_F(MatrixTest, MultiplyAppliesTheLeftMatrixFirst) {
  float translate[16], rotate[16], out[16], p2[4];
  Matrix_Identity(translate);
  translate[12] = 10;
  Matrix_BuildRotationZ(rotate, 90);
  // The order shows in the result: the origin moves to (10, 0) and then turns to (0, -10).
  // Multiplied the other way round, it would stay put under the rotation and end at (10, 0).
  Matrix_Multiply(out, translate, rotate);  // translate, then rotate
  const float p[4] = {0, 0, 0, 1};
  Transform(out, p, p2);
  EXPECT_NEAR(p2[0], 0, 1e-5f);
  EXPECT_NEAR(p2[1], -10, 1e-5f);
}

TEST_F(MatrixTest, InverseUndoesTheMatrixAndRefusesASingularOne) {
  float m[16], inv[16], product[16];
  Matrix_BuildRotationZ(m, 33);
  m[12] = 5;
  m[13] = -7;
  m[14] = 2;
  // Scaling one element makes the upper 3 x 3 part more than a rotation, so merely transposing it
  // would not give the inverse.
  m[0] *= 2;
  // Matrix_Inverse works in place, so it gets a copy and m stays available for the product.
  std::memcpy(inv, m, sizeof(m));
  ASSERT_TRUE(Matrix_Inverse(inv));
  Matrix_Multiply(product, m, inv);
  ExpectMatrix(product, kIdentity, "m x inverse", 1e-5f);

  // The second row is twice the first, so the determinant is 0. The refusal must also leave the
  // caller's matrix byte for byte as it was.
  float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
  float copy[16];
  std::memcpy(copy, singular, sizeof(copy));
  EXPECT_FALSE(Matrix_Inverse(singular));
  EXPECT_EQ(std::memcmp(copy, singular, sizeof(copy)), 0);
}

TEST_F(MatrixTest, TheRegionViewMapsTheRegionOntoClipSpace) {
  GR_SetupTargetMatrices(100, 50, 640, 480, 0);
  const float* block = GR_Matrix_GetBlock();
  // The block holds its matrices one after another, 16 floats each, indexed by the GR_MATRIX_
  // constants.
  const float* wvp = block + 16 * GR_MATRIX_WORLD_VIEW_PROJECTION;
  // The region starts at (100, 50) and is 640 x 480, so its centre is (100 + 320, 50 + 240) =
  // (420, 290). Its top edge maps to +1, as clip space has y up.
  const struct {
    float x, y, cx, cy;
  } corners[] = {{100, 50, -1, 1}, {740, 50, 1, 1}, {100, 530, -1, -1}, {420, 290, 0, 0}};
  for (const auto& c : corners) {
    const float p[4] = {c.x, c.y, 0, 1};
    float out[4];
    Transform(wvp, p, out);
    EXPECT_NEAR(out[0] / out[3], c.cx, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(out[1] / out[3], c.cy, 1e-5f) << c.x << "," << c.y;
    // Depth inside 0..1: the eye sits 16000 in front of the plane.
    EXPECT_NEAR(out[2] / out[3], (16000.0f - 1.0f) / 31999.0f, 1e-5f);
  }
  EXPECT_EQ(g_ViewRegion.width, 640.0f);
  EXPECT_EQ(g_ProjectionInfo.zFar, 32000.0f);
}

TEST_F(MatrixTest, AMatrixSetFlushesAndUpdatesTheProducts) {
  float world[16];
  Matrix_Identity(world);
  world[12] = 3;
  // This quad is still pending when the world matrix changes. The set has to draw it first, or it
  // would go out under the new matrix.
  WriteQuad(nullptr, 0, 0, 1);
  GR_Matrix_Set(GR_MATRIX_WORLD, world);
  EXPECT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(GR_Batch_PendingCount(), 0);
  float wv[16], expected[16], view[16];
  GR_Matrix_Get(GR_MATRIX_WORLD_VIEW, wv);
  GR_Matrix_Get(GR_MATRIX_VIEW, view);
  Matrix_Multiply(expected, world, view);
  // An exact comparison holds only because the stored product is formed by the same multiplication
  // in the same order, world and then view.
  EXPECT_EQ(std::memcmp(wv, expected, sizeof(wv)), 0);
  EXPECT_NE(StateManager_GetDirty() & SM_DIRTY_MATRICES, 0u);
}

TEST_F(MatrixTest, CullViewportOfAnUnrotatedRegionRoundsOutward) {
  GR_SetCullViewport(0, 0, 640, 480, 0);
  GRIntRect r = GR_GetCullViewport();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  // The edges lie at 10.5 and 110.5 across, 20.5 and 120.5 down; whole edges, as in the case
  // above, stay as they are.
  GR_SetCullViewport(10.5f, 20.5f, 100, 100, 0);
  r = GR_GetCullViewport();
  EXPECT_EQ(r.left, 9);
  EXPECT_EQ(r.top, 19);
  EXPECT_EQ(r.right, 111);
  EXPECT_EQ(r.bottom, 121);
  // Rotated by 45 the 100 x 100 square's bounding box is 141.42 wide about its centre.
  GR_SetCullViewport(0, 0, 100, 100, 45);
  r = GR_GetCullViewport();
  // The centre is 50 and half the box is 70.71, giving -20.71 and 120.71; the expected edges are
  // these without their fractions.
  EXPECT_EQ(r.left, -20);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.top, -20);
  EXPECT_EQ(r.bottom, 120);
}

TEST_F(MatrixTest, TheCullRectangleFollowsTheWorldMatrix) {
  GR_SetCullViewport(0, 0, 640, 480, 0);
  float world[16];
  Matrix_Identity(world);
  world[12] = 100;
  // Setting the matrix this way also marks the cull rectangle, and GR_UpdateCullRect recomputes it
  // only when marked. Everything drawn now moves 100 to the right, so the visible part in world
  // coordinates is 0 - 100 to 640 - 100.
  GR_Matrix_SetWithCull(GR_MATRIX_WORLD, world);
  GR_UpdateCullRect();
  GRIntRect r = GR_GetCullRect();
  EXPECT_EQ(r.left, -100);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 540);
  EXPECT_EQ(r.bottom, 480);
  // Not marked again: a later world change alone does not move it.
  world[12] = 0;
  GR_Matrix_Set(GR_MATRIX_WORLD, world);
  GR_UpdateCullRect();
  EXPECT_EQ(GR_GetCullRect().left, -100);
  GR_InvalidateCullRect();
  GR_UpdateCullRect();
  EXPECT_EQ(GR_GetCullRect().left, 0);
}

TEST_F(MatrixTest, WithoutADeviceSettingDoesNothingButStillMarksTheCullRectangle) {
  Graphics_Shutdown();
  ASSERT_FALSE(GR_D3D_HasDevice());
  float before[16], world[16];
  GR_Matrix_Get(GR_MATRIX_WORLD, before);
  Matrix_Identity(world);
  world[13] = 42;
  // Taking the mark also clears it, so the one found at the end can only come from the set below.
  GR_TakeCullRectInvalidated();
  GR_Matrix_SetWithCull(GR_MATRIX_WORLD, world);
  float after[16];
  GR_Matrix_Get(GR_MATRIX_WORLD, after);
  EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
  EXPECT_TRUE(GR_TakeCullRectInvalidated());
  // The fixture's tear-down shuts down again; start a device for it.
  GR_D3D_SetDisplayWindow(&m_window);
  ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
}
}  // namespace
