// The texts the standard objects build piece by piece (a join, an error's
// text) stop at the longest string, lowered here to 40 bytes, with the
// joins' error: no text with a piece missing comes back.
#include <cstdio>
#include <string>

#include "Common/RunnerState.h"
#include "Javascript/StandardObjectsTestFixture.h"

namespace {

class LongestStringTest : public StandardObjectsTest {
 protected:
  void SetUp() override {
    StandardObjectsTest::SetUp();
    Bind("twenty", "\"" + std::string(20, 'a') + "\"");
    Bind("forty", "\"" + std::string(40, 'a') + "\"");
  }
};

TEST_F(LongestStringTest, ATextPastItRaisesTheJoinsError) {
  const ScopedStringLimit limit(40);
  const std::string past = "throws unable to add strings: %d bytes would pass the longest string (40 bytes)";
  const auto tooLong = [&](int bytes) {
    char text[128];
    std::snprintf(text, sizeof text, past.c_str(), bytes);
    return std::string(text);
  };
  ExpectAll({
      {"[twenty, twenty].join(\"\").length", "40"},
      {"[twenty, twenty].join()", tooLong(41)},
      {"[twenty, 7, twenty].join(\"\")", tooLong(41)},
      {"[twenty, twenty].toLocaleString()", tooLong(41)},
      {"[twenty, twenty].toString()", tooLong(41)},
      {"String(new Error(twenty))", "Error: " + std::string(20, 'a')},
      {"String(new Error(forty))", tooLong(47)},
  });
}

}  // namespace
