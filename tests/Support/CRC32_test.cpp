#include "Files/Support/CRC32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
// Bit-at-a-time form of the same sum, to check every table entry against.
uint32_t BitwiseCrc(const uint8_t* p, int length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < length; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

struct CrcCase {
  const char* text;
  uint32_t expected;
};

// The complements of the usual CRC-32 check values.
const CrcCase kCrcCases[] = {
    {"123456789", 0x340BC6D9u},
    {"abc", 0xCADBBE3Du},
    {"a", 0x174841BCu},  // ~0xE8B7BE43
    {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6u},  // ~0x414FA339
    {"", 0xFFFFFFFFu},
};

TEST(CRC32, KnownTextsGiveTheComplementOfTheUsualCrc) {
  CRC32_InitTable();
  for (const CrcCase& c : kCrcCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CRC32_ComputeString(c.text), c.expected);
    EXPECT_EQ(CRC32_Compute(c.text, int(std::strlen(c.text))), c.expected);
  }
}

// A sum asked for before anything built the table (start-up does, and the
// maps before they hash) is already the right one; the table is process-wide,
// so this is seen in a process of its own.
TEST(CRC32, TheFirstSumOfAProcessNeedsNoStartUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(CRC32_Compute("abc", 3) == 0xCADBBE3Du ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(CRC32, NullTextAndNonPositiveLengthGiveTheInitialRegister) {
  EXPECT_EQ(CRC32_ComputeString(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_Compute("abc", 0), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_Compute("abc", -3), 0xFFFFFFFFu);
}

TEST(CRC32, EverySingleByteMatchesTheBitwiseSum) {
  CRC32_InitTable();
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = uint8_t(b);
    ASSERT_EQ(CRC32_Compute(&byte, 1), BitwiseCrc(&byte, 1)) << "byte " << b;
  }
}

// Eight bytes at a time where there are eight, one at a time for the rest:
// every length and start, and sums continued in pieces, agree with the
// bitwise form.
TEST(CRC32, EveryLengthStartAndSplitMatchesTheBitwiseSum) {
  CRC32_InitTable();
  uint8_t bytes[96];
  for (int i = 0; i < 96; ++i) bytes[i] = uint8_t(i * 37 + 11);
  for (int start = 0; start < 8; ++start)
    for (int length = 0; start + length <= 96; ++length)
      ASSERT_EQ(CRC32_Update(0xFFFFFFFFu, bytes + start, length), BitwiseCrc(bytes + start, length))
          << start << " + " << length;
  for (int split = 0; split <= 96; ++split)
    ASSERT_EQ(CRC32_Update(CRC32_Update(0xFFFFFFFFu, bytes, split), bytes + split, 96 - split), BitwiseCrc(bytes, 96))
        << split;
}

TEST(CRC32, BytesAfterANulCountWhenALengthIsGiven) {
  const uint8_t bytes[] = {'a', 0, 'b', 0xFF};
  EXPECT_EQ(CRC32_Compute(bytes, 4), BitwiseCrc(bytes, 4));
  EXPECT_NE(CRC32_Compute(bytes, 4), CRC32_ComputeString("a"));
}

TEST(CRC32, InitialisingTwiceChangesNothing) {
  CRC32_InitTable();
  uint32_t first = CRC32_ComputeString("123456789");
  CRC32_InitTable();
  EXPECT_EQ(CRC32_ComputeString("123456789"), first);
}
}  // namespace
