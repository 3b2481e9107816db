// The Unicode property table against ICU, code point by code point: the
// general category and the simple upper-case and lower-case mappings.
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Unicode.h"
#include "Javascript/JSTestFixture.h"

namespace {

std::string ICUVersion() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  return text;
}

// ICU writes 15.0 for 15.0.0.
std::string Shortened(std::string version) {
  // Strips trailing ".0" parts while more than one dot remains: "15.0.0" becomes "15.0" and stops
  // there. The size test keeps size() - 2 from wrapping around.
  while (version.size() > 2 && version.compare(version.size() - 2, 2, ".0") == 0 &&
         std::count(version.begin(), version.end(), '.') > 1)
    version.resize(version.size() - 2);
  return version;
}

}  // namespace

TEST(UnicodeTest, EveryCodePointAgreesWithICU) {
  // Stops the test at once, because different Unicode versions would report genuine changes in the
  // data as mismatches.
  ASSERT_EQ(Shortened(g_UnicodeDataVersion), Shortened(ICUVersion()))
      << "the table and ICU describe different Unicode versions";
  int mismatches = 0;
  // Ends after 20 mismatches, so a broken table does not flood the output with over a million
  // failures.
  for (uint32_t cp = 0; cp <= JS_UNICODE_LAST && mismatches < 20; ++cp) {
    const char* theirs = u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, u_charType(UChar32(cp)), U_SHORT_PROPERTY_NAME);
    const char* ours = kJSUnicodeCategoryNames[JS_UnicodeCategory(cp)];
    // The null test comes first because a std::string must not be built from a null pointer.
    const bool same = theirs && std::string(theirs) == ours && JS_UnicodeToUpper(cp) == uint32_t(u_toupper(UChar32(cp))) &&
                      JS_UnicodeToLower(cp) == uint32_t(u_tolower(UChar32(cp)));
    if (same) continue;
    ++mismatches;
    ADD_FAILURE() << std::hex << "U+" << cp << ": ours " << ours << " " << JS_UnicodeToUpper(cp) << " "
                  << JS_UnicodeToLower(cp) << ", ICU " << (theirs ? theirs : "?") << " " << u_toupper(UChar32(cp)) << " "
                  << u_tolower(UChar32(cp));
  }
  EXPECT_EQ(JS_UnicodeCategory(0x110000), JS_UnicodeCategory(0)) << "past the last code point: code point 0's";
}

// Above U+00A0 the white space of text-to-number conversion is a category test.
TEST(UnicodeTest, WhiteSpaceByCategory) {
  // The category test accepts more than spaces: U+0903 is a combining mark, 0xD800 a surrogate and
  // 0xE000 private use. 0x110000 takes code point 0's category and passes, although 0 itself,
  // below the range of that test, does not.
  for (uint32_t cp : {9u, 10u, 11u, 12u, 13u, 32u, 160u, 0x2028u, 0x2029u, 0x1680u, 0x3000u, 0xFEFFu, 0x0903u,
                      0xD800u, 0xE000u, 0x110000u})
    EXPECT_TRUE(JS_IsWhiteSpace(cp)) << std::hex << cp;
  for (uint32_t cp : {0u, 8u, 14u, 33u, 65u, 159u, 0x4E00u, 0x0300u, 0x1F600u}) EXPECT_FALSE(JS_IsWhiteSpace(cp)) << cp;
}
