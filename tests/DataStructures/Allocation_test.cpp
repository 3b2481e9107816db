// Structures whose new storage cannot be had (an address space held short
// of it, Common/AddressSpaceCap.h): a text that claims many values, and a
// copy of a large structure. The allocator's report is the error; with
// errors collected the structure keeps what it held and reads safely.
#ifndef QZ_SANITIZER_BUILD

#include <malloc.h>

#include <cstdio>
#include <string>

#include "Common/AddressSpaceCap.h"
#include "DSTestUtil.h"

using namespace ds_test;

namespace {

// Values enough that their copy cannot come from heap the C library keeps
// free after earlier tests: 2^19 at least, more when more is free.
uint32_t SourceValues() {
  const uint64_t freeValues = mallinfo2().fordblks / sizeof(RValue);
  uint32_t n = uint32_t(1) << 19;
  while (n < 2 * freeValues && n < (uint32_t(1) << 24)) n <<= 1;
  return n;
}

// A count as the text forms write it: four bytes, low first, in hex.
std::string CountText(uint32_t n) {
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", n & 255, (n >> 8) & 255, (n >> 16) & 255, n >> 24);
  return text;
}

class AllocationTest : public DSTest {
 protected:
  // The call with its "%" replaced by the id.
  static std::string With(const char* call, const std::string& id) {
    std::string text = call;
    text.replace(text.find('%'), 1, id);
    return text;
  }
  // A destination holding the one value 7 (a 1 x 1 grid for grids).
  static std::string Destination(const char* kind) {
    const std::string k = kind;
    if (k == "grid") {
      const std::string id = Eval_Text("ds_grid_create(1, 1)");
      Eval_Text("ds_grid_set(" + id + ", 0, 0, 7)");
      return id;
    }
    const std::string id = Eval_Text("ds_" + k + "_create()");
    const char* add = k == "list"    ? "ds_list_add(%, 7)"
                      : k == "stack" ? "ds_stack_push(%, 7)"
                      : k == "queue" ? "ds_queue_enqueue(%, 7)"
                                     : "ds_priority_add(%, 7, 1)";
    Eval_Text(With(add, id));
    return id;
  }
  // What the destination holds afterwards: its size and its one value.
  static std::string Held(const char* kind, const std::string& id) {
    const std::string k = kind;
    if (k == "grid")
      return Eval_Text("ds_grid_width(" + id + ")") + " " + Eval_Text("ds_grid_get(" + id + ", 0, 0)");
    const char* read = k == "list"    ? "ds_list_find_value(%, 0)"
                       : k == "stack" ? "ds_stack_top(%)"
                       : k == "queue" ? "ds_queue_head(%)"
                                      : "ds_priority_find_max(%)";
    return Eval_Text("ds_" + k + "_size(" + id + ")") + " " + Eval_Text(With(read, id));
  }
};

// Records (as hex) whose counts ask for 2^24 values, the largest a
// structure may hold: 256 MiB of values, beyond the cap's headroom.
TEST_F(AllocationTest, ATextThatClaimsMoreThanCanBeHadChangesNothing) {
  const struct {
    const char* kind;
    const char* text;
  } cases[] = {
      {"list", "2F01000000000001"},
      {"stack", "6700000000000001"},
      {"queue", "CB000000000000000000000000000001"},
      {"priority", "F701000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string id = Destination(c.kind);
    const CCappedCall got = Test_CallUnderCap(std::string("ds_") + c.kind + "_read(" + id + ", \"" + c.text + "\")");
    ASSERT_TRUE(got.capped);
    EXPECT_GE(Test_ReportedBytes(got.error), kCapHeadroom) << got.error;
    EXPECT_TRUE(got.raised);
    EXPECT_EQ(Held(c.kind, id), "1 7");
  }
}

// Sources of 2^19 values (8 MiB) or more copied under a cap of 4 MiB.
TEST_F(AllocationTest, ACopyThatCannotBeHadLeavesTheDestinationAsItWas) {
  constexpr uint64_t kSmallHeadroom = uint64_t(4) << 20;
  const uint32_t n = SourceValues();
  const std::string count = CountText(n);
  const struct {
    const char* kind;
    std::string source;
  } cases[] = {
      {"list", "ds_list_read(%, \"2F010000" + count + "\")"},
      {"stack", "ds_stack_read(%, \"67000000" + count + "\")"},
      {"queue", "ds_queue_read(%, \"CB0000000000000000000000" + count + "\")"},
      {"priority", "ds_priority_read(%, \"F7010000" + count + "\")"},
      {"grid", "ds_grid_resize(%, 512, " + std::to_string(n / 512) + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string kind = c.kind;
    const std::string source = Eval_Text(kind == "grid" ? "ds_grid_create(1, 1)" : "ds_" + kind + "_create()");
    ASSERT_EQ(Eval_Error(With(c.source.c_str(), source)), "");
    const std::string id = Destination(c.kind);
    const CCappedCall got = Test_CallUnderCap("ds_" + kind + "_copy(" + id + ", " + source + ")", kSmallHeadroom);
    ASSERT_TRUE(got.capped);
    EXPECT_GE(Test_ReportedBytes(got.error), kSmallHeadroom) << got.error;
    EXPECT_TRUE(got.raised);
    EXPECT_EQ(Held(c.kind, id), "1 7");
  }
}

}  // namespace

#endif  // QZ_SANITIZER_BUILD
