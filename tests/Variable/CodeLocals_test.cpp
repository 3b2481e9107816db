// The code-locals part of the function chunk: read little-endian, every
// count and offset checked against the data and the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Variable.h"

namespace {

// Holds an image of zero-terminated names, and builds chunk data that refers to those names by
// their offset in the image.
class CodeLocalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image.assign(4, 0);  // offset 0 means no name, so names start later
    // With four bytes in front, script_move starts at offset 4, i at 16 and speed at 18, and the
    // image ends at 24.
    scriptName = AddName("script_move");
    localI = AddName("i");
    localSpeed = AddName("speed");
  }
  void TearDown() override { Code_Variable_FreeAll(); }

  int32_t AddName(const char* name) {
    auto offset = static_cast<int32_t>(image.size());
    // The extra byte copies the terminator, which the loader needs to find the end of a name.
    image.insert(image.end(), name, name + std::strlen(name) + 1);
    return offset;
  }
  static void Put(std::vector<uint8_t>* out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    // Writes the low byte first whatever the host's byte order: 2 becomes 02 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(u >> shift));
  }
  // Two code entries: "script_move" with locals i, speed and an unnamed
  // one; an unnamed entry without locals.
  std::vector<uint8_t> ValidData() const {
    // The layout is the entry count, then for each entry its local count, its name offset and one
    // pair of number and name offset per local. That gives 44 bytes, with the first local count at
    // 4, the code name at 8 and the first local's name offset at 16, the positions patched in a
    // later test.
    std::vector<uint8_t> d;
    Put(&d, 2);
    Put(&d, 3);
    Put(&d, scriptName);
    Put(&d, 0), Put(&d, localI);
    Put(&d, 1), Put(&d, localSpeed);
    Put(&d, 2), Put(&d, 0);
    Put(&d, 0);
    Put(&d, 0);
    return d;
  }
  // The size is passed apart from the vector so that a test can claim fewer bytes than there are.
  bool Load(const std::vector<uint8_t>& d, size_t size) {
    return Code_Variable_LoadCodeLocals(d.data(), size, image.data(), image.size());
  }

  std::vector<uint8_t> image;
  int32_t scriptName = 0, localI = 0, localSpeed = 0;
};

TEST_F(CodeLocalsTest, ValidDataBuildsTheTable) {
  std::vector<uint8_t> d = ValidData();
  ASSERT_TRUE(Load(d, d.size()));
  ASSERT_EQ(Code_Variable_GetCodeLocalsCount(), 2);
  const CCodeLocals* first = Code_Variable_GetCodeLocals(0);
  EXPECT_STREQ(first->codeName, "script_move");
  ASSERT_EQ(first->count, 3);
  EXPECT_STREQ(first->names[0], "i");
  EXPECT_STREQ(first->names[1], "speed");
  EXPECT_EQ(first->names[2], nullptr);
  const CCodeLocals* second = Code_Variable_GetCodeLocals(1);
  EXPECT_EQ(second->codeName, nullptr);
  EXPECT_EQ(second->count, 0);
  EXPECT_EQ(Code_Variable_GetCodeLocals(2), nullptr);
  EXPECT_NE(first->codeName, reinterpret_cast<const char*>(image.data() + scriptName)) << "names are copies";
}

TEST_F(CodeLocalsTest, EveryTruncationIsRejectedAndLeavesTheTableEmpty) {
  std::vector<uint8_t> d = ValidData();
  // A full table is loaded first, so the first rejected load has to empty it and not merely leave
  // it empty.
  ASSERT_TRUE(Load(d, d.size()));
  for (size_t size = 0; size < d.size(); ++size) {
    EXPECT_FALSE(Load(d, size)) << size;
    EXPECT_EQ(Code_Variable_GetCodeLocalsCount(), 0) << size;
  }
}

TEST_F(CodeLocalsTest, CountsAndOffsetsOutsideTheirDataAreRejected) {
  // Takes the data by value and returns the changed copy, so each case starts from the same valid
  // bytes.
  auto patch = [](std::vector<uint8_t> d, size_t at, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
    return d;
  };
  const std::vector<uint8_t> valid = ValidData();
  const auto imageSize = static_cast<int32_t>(image.size());
  // An offset equal to the image size is the first one outside it. The count 0x7fffffff would
  // overflow 32 bits if multiplied by the eight bytes of a pair.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  } cases[] = {
      {"negative entry count", 0, -1},
      {"entry count past the data", 0, 1000000},
      {"negative local count", 4, -3},
      {"local count past the data", 4, 0x7fffffff},
      {"code name offset past the image", 8, imageSize},
      {"negative name offset", 8, -4},
      {"local name offset past the image", 16, imageSize + 100},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Load(patch(valid, c.at, c.value), valid.size())) << c.what;
    EXPECT_EQ(Code_Variable_GetCodeLocalsCount(), 0) << c.what;
  }
  // A name that runs to the end of the image without its terminator.
  image.push_back('z');
  // This offset is inside the image, at its last byte, so a range check on the offset alone would
  // accept it; the load has to fail because no terminator follows.
  std::vector<uint8_t> d = patch(valid, 8, static_cast<int32_t>(image.size()) - 1);
  EXPECT_FALSE(Load(d, d.size()));
  EXPECT_FALSE(Code_Variable_LoadCodeLocals(valid.data(), valid.size(), nullptr, 0)) << "names without an image";
}

TEST_F(CodeLocalsTest, ZeroEntriesIsAnEmptyTable) {
  std::vector<uint8_t> d;
  Put(&d, 0);
  // An empty table is a success. Only the return value tells it from a rejected load, which also
  // leaves a count of 0.
  EXPECT_TRUE(Load(d, d.size()));
  EXPECT_EQ(Code_Variable_GetCodeLocalsCount(), 0);
}

}  // namespace
