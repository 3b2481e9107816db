// == and != of numbers and of strings (string_char_at's one-byte texts
// among them), and the short-circuit || and &&, which the compact
// loop runs itself: a bool from two reals or bools compared within the
// epsilon (NaN and the infinities as the runner compares them), the left
// value kept as the expression's own when it decides, everything else
// (undefined, arrays, a string against a number) through the handlers; the same text the
// records alone give.
#include <string>

#include "Tesslet/BothForms.h"

namespace equality_jumps_test {
using EqualityJumpsTest = TessletAllBuiltinsTest;

TEST_F(EqualityJumpsTest, NumbersBoolsAndOtherValuesGiveWhatTheRecordsGive) {
  const char* code =
      "function show(v) { return typeof(v) + \":\" + string(v) + \" \"; }\n"
      "function eq(a, b) { return show(a == b) + show(a != b) + show(a || b) + show(a && b); }\n"
      "function main() {\n"
      "  var inf = infinity, nan = NaN;\n"
      "  var r = eq(1, 1) + eq(1, 1.0000000001) + eq(1, 2) + eq(0, 0.4) + eq(0.6, 0) + \"\\n\";\n"
      "  r += eq(true, 1) + eq(false, 0) + eq(true, false) + eq(inf, inf) + eq(inf, -inf) + eq(nan, nan) + \"\\n\";\n"
      "  r += show(\"a\" == \"a\") + show(\"a\" != \"b\") + eq(\"1\", 1) + eq(\"true\", 0) + show(undefined == undefined) +\n"
      "       show([1] != 1) + \"\\n\";\n"
      "  var c = string_char_at(\"x,y\", 2), e = \"\";\n"
      "  r += show(c == \",\") + show(c != \",\") + show(c == \"x\") + show(e == \"\") + show(\"ab\" == \"a\") +\n"
      "       show(string_char_at(\"x,y\", 9) == e) + show(\"\u00e9\" == string_char_at(\"\u00e9t\u00e9\", 3)) + \"\\n\";\n"
      "  var n = 0;\n"
      "  for (var i = 0; i < 30; i++) if (i % 3 == 0 || i % 5 == 0) n += i; else if (i != 7 && i == i) n -= 1;\n"
      "  return r + string(n);\n"
      "}\n";
  const std::string wanted[2] = {RunMainInForm(code, false), RunMainInForm(code, true)};
  EXPECT_EQ(wanted[0], wanted[1]);
  EXPECT_EQ(wanted[0],
            "bool:1 bool:0 number:1 number:1 bool:1 bool:0 number:1 number:1.00 bool:0 bool:1 number:1 number:2 "
            "bool:0 bool:1 number:0.40 number:0 bool:0 bool:1 number:0.60 number:0 \n"
            "bool:1 bool:0 number:1 number:1 bool:1 bool:0 number:0 number:0 bool:0 bool:1 number:1 number:0 "
            "bool:1 bool:0 number:inf number:inf bool:0 bool:1 number:inf number:-inf bool:0 bool:1 number:NaN number:NaN \n"
            "bool:1 bool:1 bool:1 bool:0 string:1 number:1 bool:0 bool:1 string:true number:0 bool:1 bool:1 \n"
            "bool:1 bool:0 bool:0 bool:1 bool:0 bool:1 bool:1 \n"
            "180");
}
}  // namespace equality_jumps_test
