#include "Files/Support/UTF8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
struct CharCase {
  const char* bytes;
  uint32_t codePoint;
  int length;  // bytes of the character
};

// Well-formed characters of every length, at the edges of each range.
const CharCase kWellFormed[] = {
    {"A", 'A', 1},
    {"\x7F", 0x7F, 1},
    {"\xC2\x80", 0x80, 2},
    {"\xC3\xA9", 0xE9, 2},
    {"\xDF\xBF", 0x7FF, 2},
    {"\xE0\xA0\x80", 0x800, 3},
    {"\xE2\x82\xAC", 0x20AC, 3},
    {"\xEF\xBF\xBF", 0xFFFF, 3},
    {"\xF0\x90\x80\x80", 0x10000, 4},
    {"\xF0\x9F\x98\x80", 0x1F600, 4},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
};

TEST(UTF8, DecodesAndEncodesEveryLength) {
  for (const CharCase& c : kWellFormed) {
    SCOPED_TRACE(c.codePoint);
    const char* p = c.bytes;
    EXPECT_EQ(UTF8_DecodeChar(&p), c.codePoint);
    EXPECT_EQ(p - c.bytes, c.length);

    char out[8] = {};
    char* q = out;
    UTF8_EncodeChar(&q, c.codePoint);
    EXPECT_EQ(q - out, c.length);
    EXPECT_EQ(std::string(out), c.bytes);
  }
}

TEST(UTF8, LeadByteAloneDecidesTheLength) {
  const CharCase cases[] = {
      {"\xC0\x80z", 0, 2},          // overlong, taken as it stands
      {"\x80\x80z", 0, 2},          // stray continuation byte: bit 0x20 clear
      {"\xA0\x80\x80z", 0, 3},      // stray continuation byte with bit 0x20 set
      {"\xF8\x88\x80z", 0x8200, 3}, // 11111xxx: not a 4-byte lead, bit 0x20 set
      {"\xC3" "Az", 0xC1, 2},       // continuation byte not checked
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << (unsigned(uint8_t(c.bytes[0]))));
    const char* p = c.bytes;
    EXPECT_EQ(UTF8_DecodeChar(&p), c.codePoint);
    EXPECT_EQ(p - c.bytes, c.length);
  }
}

TEST(UTF8, CutOffCharacterStopsAtTheTerminator) {
  const char text[] = "a\xE2\x82";
  const char* p = text + 1;
  EXPECT_EQ(UTF8_DecodeChar(&p), (0x2u << 6) | 0x2);
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(UTF8_Length(text), 2);
  EXPECT_EQ(UTF8_Length("\xF0"), 1);
}

TEST(UTF8, EncodingAboveTheUnicodeRangeKeepsTheLowBits) {
  char out[8] = {};
  char* q = out;
  UTF8_EncodeChar(&q, 0x3FFFFF);
  EXPECT_EQ(q - out, 4);
  EXPECT_EQ(std::string(out), "\xF7\xBF\xBF\xBF");
}

TEST(UTF8, LengthCountsCharacters) {
  const struct {
    const char* text;
    int length;
  } cases[] = {{"", 0}, {"abc", 3}, {"caf\xC3\xA9", 4}, {"\xE2\x82\xAC\xF0\x9F\x98\x80!", 3}};
  for (const auto& c : cases) EXPECT_EQ(UTF8_Length(c.text), c.length) << c.text;
  EXPECT_EQ(UTF8_Length(nullptr), 0);
}

TEST(UTF8, FindLastOfAnswersTheLastMatchOfEitherCharacter) {
  const struct {
    const char* text;
    uint32_t c1, c2;
    int offset;  // byte offset of the match, -1 for none
  } cases[] = {
      {"a/b\\c", '\\', '/', 3},
      {"a\\b/c", '\\', '/', 3},
      {"abc", '\\', '/', -1},
      {"", '\\', '/', -1},
      {"\xC3\xA9x\xC3\xA9y", 0xE9, 0xE9, 3},
      {"x\xE2\x82\xAC/", 0x20AC, 0x20AC, 1},
      // 0xAF is the payload of a continuation byte, never a character here.
      {"\xC3\xAF" "b", 0x2F, '/', -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* found = UTF8_FindLastOf(c.text, c.c1, c.c2);
    EXPECT_EQ(found ? int(found - c.text) : -1, c.offset);
  }
  EXPECT_EQ(UTF8_FindLastOf(nullptr, '/', '/'), nullptr);
}
}  // namespace
