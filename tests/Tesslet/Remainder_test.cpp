// The remainder of two reals, which the instruction loops compute
// themselves in every joined form (a local or argument pushed with its
// operator, a number and its operator, an operator and its jump, compound
// assignments of locals, arguments and fields, an operator feeding one):
// the value fmod gives, and for a zero divisor the operator's own run-time
// error, exactly as the records alone give them; div by zero alike.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "Files/Code/Code_Operators.h"
#include "Tesslet/BothForms.h"

namespace remainder_test {
using RemainderTest = TessletAllBuiltinsTest;

struct CForm {
  const char* statement;  // in t(a, z): x and s.v start as a
  const char* wanted;     // t(7, 0), t(-7.5, 2), t(12345678901234567890, 7), t(6, -4), t(-6, 3)
};

// The remainders are Python's math.fmod of the same operands (a zero
// keeps the dividend's sign: 1 / (-6 % 3) is -inf).
const CForm kForms[] = {
    {"x %= z;", "[error] unable to mod by 0 -1.50 0 2 0"},
    {"x %= 0;", "[error] unable to mod by 0 [error] unable to mod by 0 [error] unable to mod by 0 [error] unable to mod by 0 [error] unable to mod by 0"},
    {"x = a % z;", "[error] unable to mod by 0 -1.50 0 2 0"},
    {"x = a mod z;", "[error] unable to mod by 0 -1.50 0 2 0"},
    {"x = x % 0;", "[error] unable to mod by 0 [error] unable to mod by 0 [error] unable to mod by 0 [error] unable to mod by 0 [error] unable to mod by 0"},
    {"x = (a + 0) % (z + 0);", "[error] unable to mod by 0 -1.50 0 2 0"},
    {"x = 0; if (a % z == 0) x = 1;", "[error] unable to mod by 0 0 1 0 1"},
    {"x = 0; if (a % z) x = 1;", "[error] unable to mod by 0 0 0 1 0"},
    {"a %= z; x = a;", "[error] unable to mod by 0 -1.50 0 2 0"},
    {"s.v %= z; x = s.v;", "[error] unable to mod by 0 -1.50 0 2 0"},
    {"x += a % z;", "[error] unable to mod by 0 -9 12345678901234567168.00 8 -6"},
    {"x %= a * z;", "[error] unable to mod by 0 -7.50 12345678901234567168.00 6 -6"},
    {"x = 1 / (a % z);", "[error] unable to mod by 0 -0.67 inf 0.50 -inf"},
    {"x = a div z;", "[error] Divide by zero -3 -1317624576693539328 -1 -2"},
};

std::string Program() {
  std::string code =
      "function first(e) { var p = string_pos(\"\\n\", e); return p > 0 ? string_copy(e, 1, p - 1) : e; }\n";
  code += "function main() { var r = \"\";\n";
  for (size_t k = 0; k < std::size(kForms); ++k) {
    const std::string t = "t" + std::to_string(k);
    code += "  r += " + t + "(7, 0) + \" \" + " + t + "(-7.5, 2) + \" \" + " + t + "(12345678901234567890, 7) + \" \" + " + t +
            "(6, -4) + \" \" + " + t + "(-6, 3) + \"\\n\";\n";
  }
  code += "  return r; }\n";
  for (size_t k = 0; k < std::size(kForms); ++k)
    code += "function t" + std::to_string(k) + "(a, z) { var x = a; var s = { v : a };\n  try { " +
            kForms[k].statement + " } catch (e) { return first(e); }\n  return string(x); }\n";
  return code;
}

std::string Wanted() {
  std::string wanted;
  for (const CForm& f : kForms) wanted += std::string(f.wanted) + "\n";
  return wanted;
}

TEST_F(RemainderTest, EveryJoinedFormGivesTheRemainderAndItsZeroDivisorsError) {
  const std::string code = Program();
  EXPECT_EQ(RunMainInForm(code, false), Wanted());
  EXPECT_EQ(RunMainInForm(code, true), Wanted());
}

// The whole-number route gives fmod's bits, signed zeros included, at the
// ends of its range and past them.
TEST(RealRemainder, GivesTheBitsOfFmod) {
  const double big = 9007199254740992.0;  // 2^53
  const double values[] = {0.0,  -0.0, 1,  -1,      3,        -3,       7,   -7.5,          2.5,
                           1e-9, 6,    -6, big - 1, -big + 1, big,      -big, big * 4 + 8, 1.2345678901234567e19,
                           -1e300, 5e-324, INFINITY, -INFINITY, NAN};
  for (const double l : values) {
    for (const double r : values) {
      if (r == 0.0) continue;
      const double got = Code_RealRemainder(l, r), want = std::fmod(l, r);
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got) == 0 || (std::isnan(got) && std::isnan(want)), true)
          << l << " % " << r << ": " << got << " against " << want;
    }
  }
}
}  // namespace remainder_test
