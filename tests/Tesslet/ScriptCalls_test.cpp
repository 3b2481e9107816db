// Calls of the program's scripts as their results and arguments travel:
// a result the caller takes at once or later, of every kind, arguments
// moved into the callee's frame (arrays the callee writes, strings, the
// argument array and its count, defaults), deep recursion over arrays.
// Each program runs in the compact form and with the records alone.
#include <string>

#include "Tesslet/BothForms.h"
#include "Tesslet/TessletTest.h"

namespace script_calls_test {
using ScriptCallsTest = TessletTest;

struct CCallCase {
  const char* name;
  const char* code;
  const char* shown;
};

const CCallCase kCases[] = {
    {"results of every kind, taken at once",
     "function s(x) { return \"t\" + x; }\n"
     "function a(n) { return [n, n + 1]; }\n"
     "function k(v) { return { v: v }; }\n"
     "var r = a(3);\n"
     "return s(\"x\") + \"|\" + string(r[1]) + \"|\" + string(k(5).v) + \"|\" + string(array_length(a(1)));",
     "tx|4|5|2"},
    {"results taken at once, later and not at all",
     "function f(x) { return x * 2; }\n"
     "var a = f(1);\n"
     "f(5);\n"
     "var s = 0;\n"
     "for (var i = 0; i < 3; i++) s += f(i) + f(f(i));\n"
     "return string(a) + \",\" + string(s);",
     "2,18"},
    {"an array argument the callee writes",
     "function w(a) { a[0] = 9; return a[0] + a[1]; }\n"
     "var b = [1, 2];\n"
     "var r = w(b);\n"
     "return string(r) + \",\" + string(b[0]);",
     "11,9"},
    {"the argument array, its count and defaults",
     "function v() { return string(argument_count) + \":\" + string(argument[0]) + string(argument[1]); }\n"
     "function d(a, b = 4) { return a + b; }\n"
     "return v(\"p\", [7]) + \"|\" + string(d(1)) + \"|\" + string(d(1, 2));",
     "2:p[ 7 ]|5|3"},
    {"a tree of arrays made and counted by recursion",
     "function make(d) { if (d == 0) return []; var l = make(d - 1); var r = make(d - 1); return [l, r]; }\n"
     "function count(t) { if (array_length(t) == 0) return 1; return 1 + count(t[0]) + count(t[1]); }\n"
     "return count(make(8));",
     "511"},
    {"a string passed down 500 calls and back",
     "function rep(s, n) { if (n == 0) return s; return rep(s + \"a\", n - 1); }\n"
     "var t = rep(\"\", 500);\n"
     "return string(string_length(t)) + string_copy(t, 1, 3);",
     "500aaa"},
};

TEST_F(ScriptCallsTest, ResultsAndArgumentsReadAsTheRecordsGiveThem) {
  for (const CCallCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunMainInForm(c.code, false), c.shown);
    EXPECT_EQ(RunMainInForm(c.code, true), c.shown);
  }
}
}  // namespace script_calls_test
