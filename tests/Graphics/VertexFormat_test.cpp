// Vertex formats built through their builtins: ids, offsets, strides, masks,
// input elements and the refusals.
#include "GraphicsTest.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"

#include <cstring>
#include <initializer_list>

namespace {
// Drives the vertex format builtins by name through the function table, as a caller of the
// builtins would, so registration is covered along with behaviour. Formats and the id counter are
// global, which is why each test has to hand them back empty.
class VertexFormatTest : public GraphicsTest {
 protected:
  // Call looks the builtins up by name, so they must be registered before the first test runs.
  static void SetUpTestSuite() { InitVertexFormatFunctions(); }
  void TearDown() override {
    // End a format a test left open, so the next one starts clean.
    try {
      // With no format open this raises an error, which is the usual case and is swallowed here. A
      // format left open would make the next test's vertex_format_begin fail.
      Call("vertex_format_end");
    } catch (const QZVRSException&) {
    }
    VertexFormat_FreeAll();
    // Without this reset the ids would run on from test to test, and the first format would no
    // longer get VERTEX_FORMAT_ID_BIT.
    VertexFormat_ResetIds();
    GraphicsTest::TearDown();
  }
  // Finds the builtin, turns the arguments into reals and calls it with no self or other instance.
  // At most four arguments fit in argv. Errors raised by the builtin pass through to the caller,
  // where Test_ErrorText can catch them.
  static RValue Call(const char* name, std::initializer_list<double> args = {}) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    const char* found = nullptr;
    BuiltinFunction function = nullptr;
    int count = 0;
    Function_GetInfo(index, &found, &function, &count);
    RValue argv[4];
    int argc = 0;
    for (double a : args) argv[argc++] = RValue_MakeReal(a);
    RValue result = RValue_MakeUnset();
    function(result, nullptr, nullptr, argc, argv);
    return result;
  }
  // Closes the open format and returns its id, which the builtin hands back as a real.
  static int32_t End() { return static_cast<int32_t>(Call("vertex_format_end").real); }
};

TEST_F(VertexFormatTest, IdsStartAtTheFormatBitAndAreNeverReused) {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  Call("vertex_format_add_texcoord");
  int32_t first = End();
  Call("vertex_format_begin");
  Call("vertex_format_add_position_3d");
  int32_t second = End();
  // The first format of the run (each test starts with the ids reset).
  EXPECT_EQ(first, int32_t(VERTEX_FORMAT_ID_BIT));
  EXPECT_EQ(second, first + 1);
  // Deleting the newest format must not hand its id out again: the next one gets second + 1, so an
  // old id cannot come to mean a different format.
  Call("vertex_format_delete", {double(second)});
  EXPECT_EQ(VertexFormat_Find(second), nullptr);
  Call("vertex_format_begin");
  Call("vertex_format_add_normal");
  EXPECT_EQ(End(), second + 1);
}

TEST_F(VertexFormatTest, ElementsSitAtTheirOffsetsWithTheRightStrides) {
  // The first row adds up as 8 bytes of position, 4 of colour and 8 of texture coordinate, 20 in
  // all, at offsets 0, 8 and 12. The usage mask has one bit per usage number: 0x16 is bits 1, 2
  // and 4 for position, colour and texture coordinate, and a normal adds bit 3, giving 0x1E.
  const struct {
    std::vector<const char*> adds;
    int32_t stride;
    int32_t usageMask;
    std::vector<int32_t> offsets;
  } cases[] = {
      {{"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"}, 20, 0x16, {0, 8, 12}},
      {{"vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_color",
        "vertex_format_add_textcoord"},
       36, 0x1E, {0, 12, 24, 28}},
      {{"vertex_format_add_position_3d", "vertex_format_add_colour"}, 16, 0x6, {0, 12}},
  };
  for (const auto& c : cases) {
    Call("vertex_format_begin");
    for (const char* add : c.adds) Call(add);
    VertexFormat* f = VertexFormat_Find(End());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, c.stride);
    EXPECT_EQ(f->usageMask, c.usageMask);
    // One bit per element in the order added, so three elements give 7 and four give 15.
    EXPECT_EQ(f->elementMask, (1 << c.adds.size()) - 1);
    ASSERT_EQ(f->elementCount, int32_t(c.offsets.size()));
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_EQ(f->elements[i].offset, c.offsets[i]);
      // The offset is stored twice, in the format's own element and in the device's input element,
      // and the two must agree.
      EXPECT_EQ(f->inputElements[i].offset, uint32_t(c.offsets[i]));
    }
  }
  // Every type's size and device format.
  const int32_t sizes[7] = {0, 4, 8, 12, 16, 4, 4};
  for (int32_t t = 0; t < 7; ++t) EXPECT_EQ(VertexFormat_TypeSize(t), sizes[t]) << t;
  // Type 7 is the first number past the table and has no size.
  EXPECT_EQ(VertexFormat_TypeSize(7), 0);
}

TEST_F(VertexFormatTest, TwoTexcoordsBecomeSemanticIndicesZeroAndOne) {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_texcoord");
  Call("vertex_format_add_custom", {2, 6});  // usage 6 is kept as a texture coordinate
  VertexFormat* f = VertexFormat_Find(End());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->elements[2].usage, 4);
  EXPECT_STREQ(f->inputElements[1].semantic, "TEXCOORD");
  // The index counts elements with the same semantic in the order they were added; the position
  // before them does not count.
  EXPECT_EQ(f->inputElements[1].semanticIndex, 0u);
  EXPECT_STREQ(f->inputElements[2].semantic, "TEXCOORD");
  EXPECT_EQ(f->inputElements[2].semanticIndex, 1u);
  EXPECT_STREQ(f->inputElements[0].semantic, "POSITION");
  EXPECT_EQ(f->inputElements[0].format, uint32_t(GPU_FORMAT_RG32_FLOAT));
}

TEST_F(VertexFormatTest, RefusedCallsReportAndLeaveTheBuilderAsItWas) {
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_end"); }),
            "vertex_format_end(): Can't end format, you haven't started one yet.");
  // The message has the colour spelling although the call used color: both names report alike.
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_add_color"); }),
            "vertex_format_add_colour(): haven't started a new format.");
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_begin", {1}); }), "vertex_format_begin(): Illegal argument count");
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_add_custom", {1, 1}); }),
            "vertex_format_add_custom(): haven't started a new format.");
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_begin"); }),
            "vertex_format_begin(): Can't start a new format, still creating another one.");
  // Both refusals happen while a format is open, so they test the arguments themselves. Neither
  // may leave a half-added element behind, which the count of 1 below confirms.
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_add_custom", {7, 1}); }), "vertex_format_add_custom(): illegal types");
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_add_custom", {1, 15}); }), "vertex_format_add_custom(): illegal usage");
  VertexFormat* f = VertexFormat_Find(End());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->elementCount, 1);  // the first format survived the second begin
}

TEST_F(VertexFormatTest, TheThirtyThirdBuiltInAddIsRefused) {
  Call("vertex_format_begin");
  // elementMask has 32 bits and each built-in add takes one, so 32 normals use them all up.
  for (int i = 0; i < 32; ++i) Call("vertex_format_add_normal");
  EXPECT_EQ(Test_ErrorText([] { Call("vertex_format_add_normal"); }), "vertex_format_add_normal(): Too many elements");
  // A custom element still goes in, with no element bit.
  Call("vertex_format_add_custom", {1, 12});
  VertexFormat* f = VertexFormat_Find(End());
  ASSERT_NE(f, nullptr);
  // 32 normals and the custom element; the refused normal is not counted. The stride is 32 * 12 +
  // 4 = 388 bytes.
  EXPECT_EQ(f->elementCount, 33);
  EXPECT_EQ(f->elements[32].bit, 0);
  EXPECT_EQ(uint32_t(f->elementMask), 0xFFFFFFFFu);
  EXPECT_EQ(f->stride, 32 * 12 + 4);
}

TEST_F(VertexFormatTest, ACustomFormatDrawsThroughTheBatchWithItsStride) {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  int32_t id = End();
  EXPECT_EQ(GR_Batch_Stride(uint32_t(id)), 12);
  // The format id goes where the batch takes a vertex format. Three vertices at a stride of 12 (8
  // for position, 4 for colour) make the 36 bytes cleared next.
  void* p = GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, uint32_t(id), 3);
  std::memset(p, 0, 36);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].stride, 12u);
  // Position and colour without a texture coordinate select the built-in colour shader. The layout
  // check after it shows that an input layout was made for the format.
  EXPECT_EQ(device().draws[0].vertexShader, GR_D3D_GetBuiltinShader(GR_PAIR_COLOUR, GPU_STAGE_VERTEX));
  EXPECT_NE(device().draws[0].layout, 0u);
}
}  // namespace
