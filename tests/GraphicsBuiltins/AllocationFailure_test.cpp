// Builtins whose allocations a script sizes, each with a size its cap
// cannot serve (Common/AddressSpaceCap.h): the call raises the memory
// manager's report and, with errors collected, answers its own failure
// value; the runner goes on. Plain builds only.
#ifndef QZ_SANITIZER_BUILD

#include <string>

#include "Common/AddressSpaceCap.h"
#include "GraphicsBuiltins/GraphicsBuiltinsTest.h"

namespace {

struct CSizedCall {
  const char* setup;    // a call before the cap ("" for none); its result stands for '$'
  const char* call;
  const char* failure;  // the value text it answers when the request fails ("$+1": the setup's result + 1)
};

std::string WithMade(const std::string& text, const std::string& made) {
  std::string out;
  for (char c : text) out += c == '$' ? made : std::string(1, c);
  return out;
}

class AllocationFailureTest : public GraphicsBuiltinsTest {};

TEST_F(AllocationFailureTest, ScriptSizedRequestsReportAndAnswerTheirFailure) {
  const CSizedCall cases[] = {
      // Surfaces read back, GIF frames, sprites from surfaces.
      {"surface_create(8, 8)", "surface_save_part($, \"a.png\", 0, 0, 16000, 16000)", "undefined"},
      {"surface_create(8, 8)", "gif_add_surface(gif_open(16000, 16000), $, 5)", "-1"},
      {"surface_create(8, 8)", "sprite_create_from_surface($, 0, 0, 16000, 16000, false, false, 0, 0)", "$+1"},
      {"sprite_duplicate(0)", "sprite_add_from_surface($, surface_create(8, 8), 0, 0, 16000, 16000, false, false)",
       "undefined"},
      {"surface_create(16384, 16384)", "buffer_get_surface(buffer_create(8, 1, 1), $, 0)", "undefined"},
      // Buffers: a size below buffer_create's own limit, a resize, a grow
      // buffer's growth by a copy and by a text.
      {"", "buffer_create(2000000000, 1, 1)", "-1"},
      {"buffer_create(8, 1, 1)", "buffer_resize($, 2000000000)", "undefined"},
      {"buffer_create(8, 1, 1)", "buffer_copy($, 0, 8, buffer_create(8, 1, 1), 2000000000)", "0"},
      {"buffer_create(8, 1, 1)", "buffer_base64_decode_ext($, \"AAAA\", 2000000000)", "undefined"},
      // Vertex buffers.
      {"", "vertex_create_buffer_ext(2000000000)", "-1"},
      // Grids, lists, arrays, strings.
      {"", "ds_grid_create(4096, 4096)", "-1"},
      {"ds_grid_create(1, 1)", "ds_grid_resize($, 4096, 4096)", "undefined"},
      {"ds_list_create()", "ds_list_set($, 16000000, 1)", "undefined"},
      {"", "mp_grid_create(0, 0, 16000, 16000, 1, 1)", "-1"},
      {"", "array_create(100000000)", "[  ]"},
      {"", "array_create(100000000, 0)", "[  ]"},
      {"array_create(1)", "array_insert($, 100000000, 1)", "undefined"},
      {"", "string_repeat(\"abcdefgh\", 100000000)", ""},
  };
  for (const CSizedCall& c : cases) {
    const std::string made = *c.setup ? Eval_Text(c.setup) : "";
    const std::string call = WithMade(c.call, made);
    SCOPED_TRACE(call);
    const CCappedCall got = Test_CallUnderCap(call);
    ASSERT_TRUE(got.capped);
    EXPECT_GE(Test_ReportedBytes(got.error), kCapHeadroom) << got.error;
    const std::string failure = c.failure;
    EXPECT_EQ(got.answer, failure == "$+1" ? std::to_string(std::stoi(made) + 1) : failure);
    EXPECT_TRUE(got.raised);
  }
  // The runner goes on: the same kinds of things at sizes that fit.
  EXPECT_GE(Eval_Real("ds_grid_create(64, 64)"), 0);
  EXPECT_GE(Eval_Real("vertex_create_buffer_ext(4096)"), 0);
  EXPECT_EQ(Eval_Text("array_length(array_create(1000, 0))"), "1000");
}

// A growth that fails leaves the grid, the list and the array as they were:
// none loses its elements or gets a length its block does not have.
TEST_F(AllocationFailureTest, AFailedGrowthLeavesWhatWasThere) {
  const double grid = Eval_Real("ds_grid_create(2, 2)");
  EXPECT_EQ(Eval_Error("ds_grid_set(" + std::to_string(int(grid)) + ", 1, 1, 9)"), "");
  const double list = Eval_Real("ds_list_create()");
  EXPECT_EQ(Eval_Error("ds_list_add(" + std::to_string(int(list)) + ", 3)"), "");
  std::string error;
  RValue array = CallValue("array_create", {RValue_MakeReal(3000000), RValue_MakeReal(5)}, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(RValue_Kind(&array), RVK_ARRAY);
  GCRootScope root(array.arr);
  {
    CAllocationReportScope report;
    CAddressSpaceCap cap(uint64_t(48) << 20);  // less than the array grown by half
    ASSERT_TRUE(cap.Set());
    CollectedErrors collected;
    Eval_Text("ds_grid_resize(" + std::to_string(int(grid)) + ", 4096, 4096)");
    Eval_Text("ds_list_set(" + std::to_string(int(list)) + ", 16000000, 1)");
    RValue inserted = CallValue("array_insert", {array, RValue_MakeReal(0), RValue_MakeReal(7)});
    RValue_Release(&inserted);
    EXPECT_TRUE(collected.Raised());
  }
  const std::string g = std::to_string(int(grid)), l = std::to_string(int(list));
  EXPECT_EQ(Eval_Text("ds_grid_width(" + g + ")"), "2");
  EXPECT_EQ(Eval_Text("ds_grid_get(" + g + ", 1, 1)"), "9");
  EXPECT_EQ(Eval_Text("ds_list_size(" + l + ")"), "1");
  EXPECT_EQ(Eval_Text("ds_list_find_value(" + l + ", 0)"), "3");
  EXPECT_EQ(Array_GetLength(array.arr), 3000000);
  EXPECT_EQ(RValue_ToReal(Array_GetItem(array.arr, 0)), 5.0);
  RValue_Release(&array);
}

}  // namespace

#endif  // QZ_SANITIZER_BUILD
