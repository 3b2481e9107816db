// Display text of values and the number parsers: the tables of cases, and
// ten thousand reals printed and read back as Python prints and reads them.
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "Builtins/ToolRunner.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"

namespace {
using StringifyTest = TessletTest;

std::string RealText(double d) { return vrs_std_Core_stringify(RValue_MakeReal(d)); }

// A parser's result: its number text, "NaN", or "undefined".
std::string Parsed(const CTessValue& v) {
  if (v.IsUndefined()) return "undefined";
  if (v.Kind() != RVK_REAL) return "kind " + std::to_string(v.Kind());
  if (std::isnan(v.Get().real)) return "NaN";
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v.Get().real);
  return text;
}

// Reals of every scale the interpreter prints: whole numbers, short
// decimals, and numbers from 1e-20 to 1e20 of either sign.
std::vector<double> RandomReals(int n) {
  std::vector<double> reals;
  uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int i = 0; i < n; ++i) {
    double unit = double(next() >> 11) / double(1ull << 53);
    double sign = next() & 1 ? -1.0 : 1.0;
    switch (i % 4) {
      case 0: reals.push_back(sign * std::floor(unit * 1e9)); break;
      case 1: reals.push_back(sign * std::floor(unit * 1e6) / 1000.0); break;
      case 2: reals.push_back(sign * unit * std::pow(10.0, double(next() % 41) - 20.0)); break;
      default: reals.push_back(sign * (unit * 2e6 - 1e6)); break;
    }
  }
  return reals;
}
}  // namespace

TEST_F(StringifyTest, TheDisplayTextOfEachKindOfValue) {
  struct Case {
    CTessValue value;
    const char* text;
  } cases[] = {
      {CTessValue(), "null"},
      {Str("abc"), "abc"},
      {CTessValue::Real(1), "1"},
      {CTessValue::Real(0.5), "0.5"},
      {CTessValue::Real(-2.25), "-2.25"},
      {CTessValue::Real(100), "100"},
      {CTessValue::Real(1.0 / 3.0), "0.3333333333333333"},
      {CTessValue::Real(0.1 + 0.2), "0.3"},
      {CTessValue::Real(1e21), "1000000000000000000000"},
      {CTessValue::Real(1e-20), "0"},
      {CTessValue::Real(-1e-20), "-0"},
      {ArrayOf({CTessValue::Real(1), Str("a")}), "[ 1,\"a\" ]"},
      {CTessValue(RValue_MakeInt32(7)), "7"},
      {CTessValue::Int64(0x7fffffffffffffffll), "9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.value), c.text);
  // A non-finite real keeps string_format's text.
  CTessValue formatted = Tess_CallBuiltin("string_format", {Num(std::numeric_limits<double>::infinity()), Num(0), Num(16)});
  EXPECT_EQ(RealText(std::numeric_limits<double>::infinity()), formatted.Text());
}

TEST_F(StringifyTest, AStructWithoutEnumFieldsPrintsAsTheRunnerPrintsIt) {
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue object;
  object.Adopt(made.value());
  EXPECT_EQ(Show(object), Tess_ValueText(object.Get()));
}

TEST_F(StringifyTest, EnumValuesPrintTheirKindAndParameters) {
  vrs_source* source = vrs_source::Make("main", "");
  CEnumRef node = vrs_node_number(vrs_pos::Make(source, 3, 5), CTessValue::Real(5), Str("5"));
  EXPECT_EQ(vrs_std_Core_stringify(*node), "number(main[L3,c5], 5, 5)");
  EXPECT_EQ(vrs_std_Core_stringify(*Tess().vrs_thread_proc_result_sync_pos), "sync_pos()");
}

TEST_F(StringifyTest, NumberLiteralsAndTheirRefusals) {
  struct Case {
    const char* text;
    const char* asFloat;
    const char* asInt;
  } cases[] = {
      {"12", "12", "12"},         {"-12", "-12", "-12"},     {"007", "7", "7"},
      {"1.5", "1.5", "undefined"}, {".5", "0.5", "undefined"}, {"5.", "5", "undefined"},
      {"1e5", "100000", "undefined"}, {"1E5", "100000", "undefined"}, {"1e+5", "100000", "undefined"},
      {"12e-3", "0.012", "undefined"}, {"1.5e3", "1500", "undefined"}, {"5e", "5", "undefined"},
      {"", "NaN", "undefined"},    {"-", "NaN", "undefined"},  {".", "NaN", "undefined"},
      {"+5", "NaN", "undefined"},  {" 5", "NaN", "undefined"}, {"5 ", "NaN", "undefined"},
      {"12a", "NaN", "undefined"}, {"5-", "NaN", "undefined"}, {"1.2.3", "NaN", "undefined"},
      {"e5", "NaN", "undefined"},  {"1e.5", "NaN", "undefined"}, {"1e5.5", "NaN", "undefined"},
      {"1e--5", "NaN", "undefined"}, {"1e+", "NaN", "undefined"}, {"٣", "NaN", "undefined"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parsed(vrs_std_Core_parseFloat(Str(c.text).Get())), c.asFloat) << c.text;
    EXPECT_EQ(Parsed(vrs_std_Core_parseInt(Str(c.text).Get())), c.asInt) << c.text;
  }
  // A text that passes the count but is no number reaches the conversion's error.
  EXPECT_EQ(Thrown([] { vrs_std_Core_parseFloat(Str("-e5").Get()); }), "unable to convert string \"-e5\" to number");
}

TEST_F(StringifyTest, TenThousandRealsPrintAndReadBackAsPythonDoes) {
  SKIP_WITHOUT_TOOL("python3");
  std::vector<double> reals = RandomReals(10000);
  std::string input;
  char hex[64];
  for (double d : reals) {
    std::snprintf(hex, sizeof hex, "%a\n", d);
    input += hex;
  }
  tool_test::TempFile numbers(std::vector<uint8_t>(input.begin(), input.end()));
  // Each real's "%.16f" text trimmed as the display text trims it, then
  // its shortest text and the value that text reads as.
  std::string script =
      "import sys\n"
      "for line in open(sys.argv[1]):\n"
      "  d = float.fromhex(line)\n"
      "  s = '%.16f' % d\n"
      "  n = len(s)\n"
      "  while n > 0:\n"
      "    if s[n-1] == '0':\n"
      "      n -= 1\n"
      "      continue\n"
      "    if s[n-1] == '.':\n"
      "      n -= 1\n"
      "    break\n"
      "  r = repr(d)\n"
      "  print(s[:n], r, float(r).hex())\n";
  tool_test::TempFile program(std::vector<uint8_t>(script.begin(), script.end()));
  std::istringstream python(tool_test::RunTool("python3 " + program.Path() + " " + numbers.Path()));
  int mismatches = 0;
  for (double d : reals) {
    std::string text, shortest, readHex;
    python >> text >> shortest >> readHex;
    ASSERT_TRUE(python) << "python's answer ended early";
    if (RealText(d) != text && ++mismatches <= 5) ADD_FAILURE() << "display of " << hex << ": " << RealText(d) << " vs " << text;
    CTessValue read = vrs_std_Core_parseFloat(Str(shortest.c_str()).Get());
    std::snprintf(hex, sizeof hex, "%a", read.Get().real);
    if (std::strtod(readHex.c_str(), nullptr) != read.Get().real && ++mismatches <= 5)
      ADD_FAILURE() << "parseFloat of " << shortest << ": " << hex << " vs " << readHex;
  }
  EXPECT_EQ(mismatches, 0);
}
