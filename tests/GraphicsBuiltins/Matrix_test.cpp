// The matrix builtins: the renderer's matrices read and replaced, the
// built matrices, products and transformed points, and the script-side
// stack with its limits.
#include "Files/Graphics/Shared/Graphics_State.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

// Passes matrices to and from script as flat arrays of 16 reals, with the translation in elements
// 12 to 14, and compares the results exactly. The renderer's matrices and the script-side stack
// outlive a single evaluation, so within a test the order of the calls matters. Refused calls are
// checked by their message and, where state could have changed, by reading the matrix again
// afterwards. This constant is the result expected wherever a builtin yields the identity.
const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class MatrixBuiltinsTest : public GraphicsBuiltinsTest {};

TEST_F(MatrixBuiltinsTest, BuiltMatricesScaleTurnAndMove) {
  EXPECT_EQ(Reals("matrix_build(10, 20, 30, 0, 0, 0, 1, 1, 1)"),
            (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
  EXPECT_EQ(Reals("matrix_build(0, 0, 0, 0, 0, 0, 2, 3, 4)"),
            (std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
  // A z turn of 90 degrees: the z-rotation matrix, scales per column.
  const std::vector<double> turned = Reals("matrix_build(0, 0, 0, 0, 0, 90, 2, 1, 1)");
  ASSERT_EQ(turned.size(), 16u);
  // The cosine of a float near 90 degrees is tiny but not zero, so the expected value goes through
  // the same float steps instead of being written as 0.
  const float c = static_cast<float>(std::cos(static_cast<double>(90.0f * 0.017453292f)));
  EXPECT_EQ(turned[0], static_cast<double>(c * 2.0f));
  // The sine is 1 here. Element 1 lies in the y column (scale 1) and element 4 in the x column
  // (scale 2), which gives -1 and 2.
  EXPECT_EQ(turned[1], -1.0);
  EXPECT_EQ(turned[4], 2.0);
  EXPECT_EQ(Eval_Error("matrix_build(1, 2, 3)"), "Illegal argument count or type");
  EXPECT_EQ(Reals("matrix_build_identity()"), kIdentity);
}

TEST_F(MatrixBuiltinsTest, PointsAndProductsApplyTheLeftMatrixFirst) {
  const std::string move = "matrix_build(10, 20, 30, 0, 0, 0, 1, 1, 1)";
  EXPECT_EQ(Reals("matrix_transform_vertex(" + move + ", 1, 2, 3)"), (std::vector<double>{11, 22, 33}));
  const std::string scale = "matrix_build(0, 0, 0, 0, 0, 0, 2, 2, 2)";
  // Moving first gives (11, 22, 33), doubled to (22, 44, 66). The other order would give (2, 4, 6)
  // moved to (12, 24, 36), so the result tells the two orders apart.
  EXPECT_EQ(Reals("matrix_transform_vertex(matrix_multiply(" + move + ", " + scale + "), 1, 2, 3)"),
            (std::vector<double>{22, 44, 66}));
  EXPECT_EQ(Eval_Error("matrix_multiply(" + move + ")"), "Illegal argument count expected 2 got 1");
  EXPECT_EQ(Eval_Error("matrix_multiply(" + move + ", 4)"), "Illegal argument type expected array");
  EXPECT_EQ(Eval_Error("matrix_multiply([1, 2], " + move + ")"), "Illegal matrix expected array with 16 elements");
}

// A short array is refused before any element is read.
TEST_F(MatrixBuiltinsTest, TransformingThroughAShortArrayIsRefused) {
  for (const char* call : {"matrix_transform_vertex(4, 1, 2, 3)", "matrix_transform_vertex([1, 2, 3], 1, 2, 3)"}) {
    EXPECT_EQ(Eval_Error(call), "Illegal argument type") << call;
  }
}

TEST_F(MatrixBuiltinsTest, TheRenderersMatricesAreCheckedAndReplaced) {
  for (const char* call : {"matrix_get(3)", "matrix_get(-1)", "matrix_set(7, matrix_build_identity())"}) {
    EXPECT_EQ(Eval_Error(call), "Illegal matrix type") << call;
  }
  // Kept so that the refused 15-element array can be shown to leave the projection as it was.
  const std::vector<double> projection = Reals("matrix_get(1)");
  EXPECT_EQ(Eval_Error("matrix_set(1, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15])"), "Illegal matrix");
  EXPECT_EQ(Reals("matrix_get(1)"), projection);
  // Takes any invalidation left by earlier calls, so that the one seen below comes from
  // matrix_set.
  GR_TakeCullRectInvalidated();
  Eval_Text("matrix_set(2, matrix_build(5, 6, 0, 0, 0, 0, 1, 1, 1))");
  EXPECT_TRUE(GR_TakeCullRectInvalidated()) << "a new world matrix moves the cull rectangle";
  EXPECT_EQ(Reals("matrix_get(2)")[12], 5);
  // Elements that are not reals are converted.
  Eval_Text("matrix_set(0, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, '7', true, 0, 1])");
  EXPECT_EQ(Reals("matrix_get(0)")[12], 7);
  EXPECT_EQ(Reals("matrix_get(0)")[13], 1);
}

TEST_F(MatrixBuiltinsTest, ProjectionsRefuseAZeroSide) {
  EXPECT_EQ(Eval_Error("matrix_build_projection_perspective(0, 10, 1, 100)"),
            "matrix_build_projection_perspective() - can't have width or height of zero");
  EXPECT_EQ(Eval_Error("matrix_build_projection_perspective_fov(0, 1.5, 1, 100)"),
            "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
  // A zero width is not an error for the orthographic builder; it answers with the identity
  // instead.
  EXPECT_EQ(Reals("matrix_build_projection_ortho(0, 10, 1, 100)"), kIdentity);
  float expected[16];
  // Script gives the field of view in degrees. The same float factor is used here, so all sixteen
  // elements can be compared exactly.
  Matrix_BuildPerspectiveFov(expected, 60.0f * 0.017453292f, 1.5f, 1.0f, 100.0f);
  const std::vector<double> fov = Reals("matrix_build_projection_perspective_fov(60, 1.5, 1, 100)");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fov[size_t(i)], expected[i]) << i;
}

TEST_F(MatrixBuiltinsTest, TheStackHoldsFiftyLevelsAboveItsBase) {
  EXPECT_EQ(Eval_Real("matrix_stack_is_empty()"), 1);
  // Fifty pushes succeed above the base and the next one is refused, so the stack holds 51
  // matrices with its base.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Eval_Error("matrix_stack_push()"), "") << i;
  EXPECT_EQ(Eval_Error("matrix_stack_push()"), "matrix_stack_push() - stack is full");
  EXPECT_EQ(Eval_Real("matrix_stack_is_empty()"), 0);
  Eval_Text("matrix_stack_clear()");
  EXPECT_EQ(Eval_Real("matrix_stack_is_empty()"), 1);
}

TEST_F(MatrixBuiltinsTest, PushesMultiplyOntoTheTop) {
  Eval_Text("matrix_stack_set(matrix_build(1, 0, 0, 0, 0, 0, 1, 1, 1))");
  // The pushed matrix is multiplied with the top below it. Point (1, 1, 1) is scaled to (2, 2, 2)
  // and then moved by 1 in x, giving (3, 2, 2); moving first would give (4, 2, 2).
  Eval_Text("matrix_stack_push(matrix_build(0, 0, 0, 0, 0, 0, 2, 2, 2))");
  // The new top scales first, then moves.
  EXPECT_EQ(Reals("matrix_transform_vertex(matrix_stack_top(), 1, 1, 1)"), (std::vector<double>{3, 2, 2}));
  Eval_Text("matrix_stack_pop()");
  EXPECT_EQ(Reals("matrix_stack_top()")[12], 1);
  // Popping the empty stack resets its base.
  Eval_Text("matrix_stack_pop()");
  EXPECT_EQ(Reals("matrix_stack_top()"), kIdentity);
}

// A refused push still raises the depth, over a copy of the top below it,
// so the pop that goes with it takes the stack back to where it was; with
// two arguments the first is checked.
TEST_F(MatrixBuiltinsTest, ARefusedPushRaisesTheDepthOverACopyOfTheTop) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"matrix_stack_push(3)", "matrix_stack_push() - argument must be matrix"},
      {"matrix_stack_push([1, 2])", "matrix_stack_push() - matrix not valid"},
      {"matrix_stack_push(7, matrix_build_identity())", "matrix_stack_push() - argument must be matrix"},
  };
  // A base other than the identity is needed: with an identity base, a copy of the top could not
  // be told from a fresh identity.
  Eval_Text("matrix_stack_set(matrix_build(4, 5, 6, 0, 0, 0, 1, 1, 1))");
  const std::vector<double> base = Reals("matrix_stack_top()");
  for (const auto& c : cases) {
    EXPECT_EQ(Eval_Error(c.call), c.message) << c.call;
    EXPECT_EQ(Eval_Real("matrix_stack_is_empty()"), 0) << c.call;
    EXPECT_EQ(Reals("matrix_stack_top()"), base) << c.call;
    // One pop balances the refused push. A second would act on the empty stack and reset the base
    // to the identity, which would break the next case.
    Eval_Text("matrix_stack_pop()");
    EXPECT_EQ(Eval_Real("matrix_stack_is_empty()"), 1) << c.call;
    EXPECT_EQ(Reals("matrix_stack_top()"), base) << c.call;
  }
  EXPECT_EQ(Eval_Error("matrix_stack_set([1])"), "matrix_stack_set() - Illegal matrix");
  EXPECT_EQ(Eval_Error("matrix_stack_set(4)"), "matrix_stack_set() - expects matrix");
  EXPECT_EQ(Eval_Error("matrix_stack_set()"), "matrix_stack_set() - expects matrix");
}

}  // namespace
