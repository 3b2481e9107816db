#include "Files/Support/MurmurHash3.h"

#include <gtest/gtest.h>

namespace {
struct MurmurCase {
  const char* bytes;
  int length;
  uint32_t seed;
  uint32_t expected;
};

// Published vectors of the x86 32-bit variant: every tail length, a seed of
// all ones, and texts longer than one block.
const MurmurCase kMurmurCases[] = {
    {"", 0, 0, 0},
    {"", 0, 1, 0x514E28B7u},
    {"", 0, 0xFFFFFFFFu, 0x81F16F39u},
    {"\0", 1, 0, 0x514E28B7u},
    {"\0\0", 2, 0, 0x30F4C306u},
    {"\0\0\0", 3, 0, 0x85F0B427u},
    {"\0\0\0\0", 4, 0, 0x2362F9DEu},
    {"\xFF\xFF\xFF\xFF", 4, 0, 0x76293B50u},
    {"\x21", 1, 0, 0x72661CF4u},
    {"\x21\x43", 2, 0, 0xA0F7B07Au},
    {"\x21\x43\x65", 3, 0, 0x7E4A8634u},
    {"\x21\x43\x65\x87", 4, 0, 0xF55B516Bu},
    {"\x21\x43\x65\x87", 4, 0x5082EDEEu, 0x2362F9DEu},
    {"a", 1, 0x9747B28Cu, 0x7FA09EA6u},
    {"aa", 2, 0x9747B28Cu, 0x5D211726u},
    {"aaa", 3, 0x9747B28Cu, 0x283E0130u},
    {"aaaa", 4, 0x9747B28Cu, 0x5A97808Au},
    {"ab", 2, 0x9747B28Cu, 0x74875592u},
    {"abc", 3, 0x9747B28Cu, 0xC84A62DDu},
    {"abcd", 4, 0x9747B28Cu, 0xF0478627u},
    {"Hello, world!", 13, 0x9747B28Cu, 0x24884CBAu},
    {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28Cu, 0x2FA826CDu},
};

TEST(MurmurHash3, PublishedVectors) {
  for (const MurmurCase& c : kMurmurCases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " seed " << c.seed);
    EXPECT_EQ(MurmurHash3_32(c.bytes, c.length, c.seed), c.expected);
  }
}
}  // namespace
