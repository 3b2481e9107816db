// Number text: the layout table, the direct calls' edge cases, and the
// round trip of every finite non-zero double through its shortest text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/Dtoa.h"
#include "Files/Javascript/JS_Conversion.h"

namespace {

// Checks number formatting by two routes: Dtoa_FormatDouble called directly, and JS_ToString as
// scripts reach it. Format goes the first way, turning a null answer into "(null)" so that
// refusals compare like any other text; its size is what the formatter is told and must not exceed
// the real 256 bytes. ThroughToString goes the second way. Fixed tables pin down layout, special
// values and buffer limits, then random doubles check that the digits are exact and as few as
// possible.
std::string Format(double d, int size = 256) {
  char text[256];
  return Dtoa_FormatDouble(text, &d, 0, size) ? std::string(text) : std::string("(null)");
}

std::string ThroughToString(double d) {
  RValue number = RValue_MakeReal(d);
  RValue out = RValue_MakeUnset();
  JS_ToString(&out, &number);
  // Copied into a std::string before the release below, which may free the characters this pointer
  // refers to.
  std::string text = RValue_GetCString(&out);
  RValue_Release(&out);
  return text;
}

double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

TEST(NumberText, LayoutTable) {
  // Large numbers stay plain while their integer part has at most 20 digits more than their
  // significant digits. 1.25e22 has 3 significant digits and 23 integer digits, just within 3 +
  // 20; 1.25e23 has 24 and turns exponential. 1e20 and 1e21 sit on either side of the same limit
  // for one digit. Small numbers turn between 0.000001 and 1e-7.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {123.456, "123.456"},
      {100, "100"},
      {0.5, "0.5"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {-0.000123, "-0.000123"},
      {0.1 + 0.2, "0.30000000000000004"},
      {9007199254740992.0, "9007199254740992"},
      {1.25e22, "12500000000000000000000"},
      {1.25e23, "1.25e+23"},
      {1e21, "1e+21"},
      {1.5e21, "1500000000000000000000"},
      {1.5e22, "1.5e+22"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-1e-7, "-1e-7"},
      {1e20, "100000000000000000000"},
      {123e-20, "1.23e-18"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThroughToString(c.value), c.text) << c.text;
}

// The sign of zero is lost on the way through JS_ToString; the formatter itself keeps it, as the
// next test shows.
TEST(NumberText, TheRuntimesTextOfBothZerosIsZero) {
  EXPECT_EQ(ThroughToString(0.0), "0");
  EXPECT_EQ(ThroughToString(-0.0), "0");
}

TEST(NumberText, DirectCallsWriteTheSpecialValuesThemselves) {
  EXPECT_EQ(Format(-0.0), "-0");
  EXPECT_EQ(Format(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(Format(-std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(Format(-std::numeric_limits<double>::infinity()), "-Infinity");

  char text[16];
  // Filled with a marker so that a refused call which had already started writing would be
  // noticed.
  std::memset(text, 'x', sizeof text);
  double d = 1.5;
  // The text needs four bytes with its terminator, yet nine are refused and ten accepted: the size
  // asked for is not simply the length of the result.
  EXPECT_EQ(Dtoa_FormatDouble(text, &d, 0, 9), nullptr);
  EXPECT_EQ(text[0], 'x') << "nothing written";
  char* end = Dtoa_FormatDouble(text, &d, 0, 10);
  ASSERT_NE(end, nullptr);
  // The returned pointer is the terminator's position, not the start of the text.
  EXPECT_EQ(*end, '\0');
  EXPECT_STREQ(text, "1.5");
  // Room for the digits and six more is asked first; then a text that
  // needs the buffer's last byte does not fit.
  EXPECT_EQ(Format(0.30000000000000004, 22), "(null)");
  // 17 digits and six more make 23, although the text with its terminator would fit in 20 bytes.
  EXPECT_EQ(Format(0.30000000000000004, 23), "0.30000000000000004");
  EXPECT_EQ(Format(1e20, 21), "(null)");
  // One digit asks for little room here; the 21 characters and the terminator set the limit of 22.
  EXPECT_EQ(Format(1e20, 22), "100000000000000000000");
}

TEST(NumberText, ACountedDigitRequestRoundsToThatManyDigits) {
  char text[64];
  double d = 2.0 / 3.0;
  // The third argument is the number of significant digits; the zero passed elsewhere asks for the
  // shortest text that reads back.
  ASSERT_NE(Dtoa_FormatDouble(text, &d, 3, sizeof text), nullptr);
  EXPECT_STREQ(text, "0.667");
  d = 1.5;
  ASSERT_NE(Dtoa_FormatDouble(text, &d, 5, sizeof text), nullptr);
  EXPECT_STREQ(text, "1.5") << "trailing zeros are not digits";
}

// Every finite non-zero double reads back as itself, and one digit fewer
// would not.
TEST(NumberText, ShortestTextsRoundTrip) {
  // The fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    double d = FromBits(random());
    // Random bits spread over the whole exponent range, so numbers of ordinary size are rare.
    // Every fourth round replaces the value by a 53-bit integer, which a double holds exactly,
    // scaled by 2^-100 to 2^99.
    if (i % 4 == 0) d = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100);
    // NaN would fail the comparison with itself, and infinities and zero have no shortest digits
    // to check.
    if (!std::isfinite(d) || d == 0) continue;
    char text[256];
    ASSERT_NE(Dtoa_FormatDouble(text, &d, 0, sizeof text), nullptr);
    ASSERT_EQ(std::strtod(text, nullptr), d) << text;

    char digits[DTOA_MAX_DIGITS];
    int decpt = 0;
    // The sign is no digit, so the magnitude is passed. The result points one past the last digit,
    // which gives the count n.
    char* end = Dtoa_ShortestDigits(std::fabs(d), 0, 0, digits, &decpt);
    const int n = static_cast<int>(end - digits);
    ASSERT_GE(n, 1);
    ASSERT_NE(digits[n - 1], '0') << text;
    if (n > 1) {
      char shorter[64];
      // %e writes one digit before the point and the precision after it, so n - 2 asks for n - 1
      // digits in all. If that text read back as d, the n digits were not the shortest. One-digit
      // numbers are left out, as nothing shorter exists.
      std::snprintf(shorter, sizeof shorter, "%.*e", n - 2, d);
      ASSERT_NE(std::strtod(shorter, nullptr), d) << text << " has a shorter form " << shorter;
    }
  }
}
