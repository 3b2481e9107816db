// The standard objects against node: tables of expressions (the language
// of quillory-eval --js) run in this runtime and in node, and the results
// (a value's text, or the name of the error thrown) may differ only where
// this runtime's own rules differ from the language node implements. Each
// such place is listed with its reason; any other difference fails, and so
// does a listed one that no longer happens. Without node the tests skip
// (under CI they fail).
#include <json-c/json.h>

#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Common/Requires.h"
#include "Files/Debug/Debug_EvalJS.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Javascript/JSTestFixture.h"
#include "Javascript/NodeRunner.h"

namespace {

using Divergences = std::map<std::string, const char*>;

// "v:" and the value's text, or "e:" and the thrown error's name.
std::string Outcome(bool ok, const std::string& text, const std::string& error) {
  // The prefix keeps a value apart from a thrown error with the same words: the string TypeError
  // as a value becomes "v:TypeError", while a thrown one becomes "e:TypeError". NodeOutcomes
  // builds the same two forms inside node, so both sides can be compared as plain strings.
  if (ok) return "v:" + text;
  // Only the name before the first colon counts, because two engines word their messages
  // differently. "SyntaxError: bad pattern" becomes "e:SyntaxError"; an error text without a colon
  // is kept whole.
  const size_t colon = error.find(':');
  return "e:" + (colon == std::string::npos ? error : error.substr(0, colon));
}

// The expressions as one JSON array, for node to read.
std::string JSONList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    JSON_AppendQuoted(&out, items[i].c_str(), items[i].size());
  }
  return out + "]";
}

// One row: the expression, and node's own form of it where the two must
// be written differently.
struct Row {
  // Takes a bare literal. The std::string constructor below can't serve for that in a braced
  // table, since a literal would then need two user-defined conversions, to std::string and on to
  // Row, and the language allows one implicitly.
  Row(const char* e) : ours(e), node(e) {}  // NOLINT: rows are written as plain texts
  Row(std::string e) : ours(e), node(std::move(e)) {}  // NOLINT
  // For an expression that has to be spelled differently in node. Only the first text is looked up
  // among the expected divergences, so a listed entry uses this runtime's spelling.
  Row(std::string o, std::string n) : ours(std::move(o)), node(std::move(n)) {}
  // Must stay declared before node. Members are initialized in declaration order, and the
  // one-string constructor copies its argument into ours and then moves it into node; with the
  // order swapped, ours would be copied from a string already moved from.
  std::string ours;
  std::string node;
};

// Globals both sides set before a table runs: (name, expression).
using Bindings = std::vector<std::pair<std::string, std::string>>;

// node's outcomes of the expressions, in order.
std::vector<std::string> NodeOutcomes(const Bindings& bindings, const std::vector<Row>& rows) {
  // The whole table goes into a single program, so node starts once and what one expression
  // changes is seen by the next. On a failure this records it and returns an empty list, which the
  // size check in Compare then stops on.
  std::vector<std::string> expressions;
  for (const Row& r : rows) expressions.push_back(r.node);
  std::string program;
  // A binding is plain code outside the try below, so one that throws ends the program instead of
  // becoming an outcome. The evaluated expressions also see the program's own E, r and e, so a
  // binding under one of those names would be hidden from them.
  for (const auto& [name, expression] : bindings) program += "globalThis." + name + "=(" + expression + ");\n";
  // The parentheses around the expression make {a: 1} an object literal rather than a block. The
  // try sits inside the loop, so a throw or a syntax error costs one row and the rest still run,
  // and String() is inside it too, so a value whose conversion to text throws counts as an error.
  // The outcomes are printed as one JSON array, which keeps line breaks within a text from being
  // taken for the end of a row.
  program += "const E=" + JSONList(expressions) +
             ";\nconst r=[];\nfor(const e of E){try{r.push('v:'+String(eval('('+e+')')));}"
             "catch(x){r.push('e:'+(x&&x.name?x.name:String(x)));}}\nconsole.log(JSON.stringify(r));\n";
  std::string output;
  std::vector<std::string> outcomes;
  if (!RunNode(program, &output)) {
    ADD_FAILURE() << "node failed on:\n" << program;
    return outcomes;
  }
  json_object* parsed = json_tokener_parse(output.c_str());
  // Output that isn't JSON at all and output that is JSON of another type end the same way, with
  // the raw text in the failure. json_object_put accepts the null pointer of the first case.
  if (!parsed || json_object_get_type(parsed) != json_type_array) {
    ADD_FAILURE() << "node printed: " << output;
    json_object_put(parsed);
    return outcomes;
  }
  for (size_t i = 0; i < json_object_array_length(parsed); ++i) {
    json_object* item = json_object_array_get_idx(parsed, i);
    // The length comes from json-c, not from a terminating zero, because an outcome can hold zero
    // characters. In node, ["a", "b"].map(String.fromCharCode) yields three zero code units per
    // element, so its outcome is 9 bytes long: the two of "v:", three zeros, a comma and three
    // zeros. Built from the pointer alone it would shrink to "v:".
    outcomes.emplace_back(json_object_get_string(item), size_t(json_object_get_string_len(item)));
  }
  // The items are borrowed from the array and go with it, so this has to wait until the loop has
  // copied their texts.
  json_object_put(parsed);
  return outcomes;
}

}  // namespace

// Fixture for the tables. A test states its rows and the rows expected to differ, and Compare
// fetches node's outcomes in one go, evaluates the rows here one after another and checks the
// differences in both directions.
class DifferentialExpressionsTest : public JSTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only this override, so the base class's set-up has to be called by hand;
    // the globals are added once it is done.
    JSTest::SetUp();
    JS_InitGlobals();
  }

  // Evaluates in the fixture's runtime and brings the result into the same "v:" or "e:" form as
  // node's. Calling it has the expression's side effects, so a row must be evaluated once, in
  // table order.
  std::string Ours(const std::string& expression) {
    std::string text;
    std::string error;
    const bool ok = Debug_EvaluateJSText(expression, &text, &error);
    return Outcome(ok, text, error);
  }

  // Runs the table both ways; only the listed expressions may differ, and
  // each of them must.
  void Compare(const std::vector<Row>& rows, const Divergences& expected, const Bindings& bindings = {}) {
    // The globals have to be in place before the first row is evaluated, since rows refer to them
    // by name. A fatal assertion here leaves Compare but not the test that called it; the tests
    // have Compare as their last statement, so nothing runs on after a failed set-up.
    for (const auto& [name, expression] : bindings) {
      ScopedRValue value;
      std::string error;
      ASSERT_TRUE(Debug_EvaluateJS(expression, value.value(), &error)) << expression << ": " << error;
      g_GlobalObject->AddRValue(name.c_str(), value.value(), JS_FLAGS_DATA);
    }
    const std::vector<std::string> theirs = NodeOutcomes(bindings, rows);
    // Has to be fatal: the loop below indexes theirs by row, and after a failed run of node that
    // list is empty.
    ASSERT_EQ(theirs.size(), rows.size());
    // Holds the texts of rows, not their positions, so a text that occurs twice in a table, such
    // as glob.lastIndex, counts as one entry. Listing it as a divergence would excuse both
    // occurrences.
    std::set<std::string> differing;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string ours = Ours(rows[i].ours);
      if (ours == theirs[i]) continue;
      differing.insert(rows[i].ours);
      // Not fatal, so that one run reports all the unlisted differences of a table and the later
      // rows still take effect on the globals.
      EXPECT_TRUE(expected.count(rows[i].ours)) << rows[i].ours << ": ours " << ours << "; node " << theirs[i];
    }
    // The other direction. It also catches a listed text that matches no row, for instance after a
    // row was respelled and its entry was not, because such a text can't have entered differing.
    for (const auto& [expression, reason] : expected)
      EXPECT_TRUE(differing.count(expression)) << expression << " was expected to differ (" << reason << ")";
  }
};

// Rows must give the same text on each run. Math.random() is therefore wrapped in Math.floor,
// which turns a number from 0 up to, but not including, 1 into 0 on both sides.
TEST_F(DifferentialExpressionsTest, Conversions) {
  // Stands ahead of the comparison in each test, because NodeOutcomes reports a run of node that
  // didn't succeed as a failure, not as a skip.
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // Near misses stand beside the listed rows to show how far a difference reaches. Math.round(2.5)
  // is 3 in node but 2 with ties to even, while 3.5 gives 4 and -2.5 gives -2 under both rules, so
  // those two aren't listed. Wrapped to 32 bits, 9999999999 loses 2 x 4294967296 and leaves
  // 1410065407. parseFloat("0x10") is 0 in node, which stops at the x, and 16 through strtod.
  Compare(
      {
          "String(1.5)", "String(-0)", "String(1e21)", "String(123e-20)", "String([1, [2, 3]])", "String({})",
          "String(null)", "String(undefined)", "String(true)", "Number(\" 42 \")", "Number(\"0x1F\")",
          "Number(\"\")", "Number(\"1e3\")", "Number(\"abc\")", "Number([])", "Number([7])", "Number([1, 2])",
          "Number(null)", "Number(undefined)", "Number(true)", "Boolean(\"\")", "Boolean(\"0\")", "Boolean(0)",
          "Boolean(NaN)", "Boolean({})", "Object(1).valueOf()", "new Number(5).toString()", "new Boolean(0).valueOf()",
          "isNaN(\"x\")", "isNaN(\"12\")", "isFinite(\"1e308\")", "isFinite(Infinity)", "parseInt(\"  -0x1A\", 16)",
          "parseInt(\"12px\")", "parseInt(\"08\")", "parseInt(\"abc\")", "parseInt(\"z\", 36)", "parseInt(\"1\", 1)",
          "parseInt(\"0x10\")", "parseInt(\"10\", 0)", "parseInt(\"9999999999\")", "parseInt(\"-0\")",
          "parseFloat(\" 3.5e2x\")", "parseFloat(\"x\")", "parseFloat(\"1e400\")", "parseFloat(\"Infinity\")",
          "parseFloat(\".5\")", "parseFloat(\"0x10\")", "parseFloat(\"\\u000b1\")", "Math.round(2.5)",
          "Math.round(3.5)", "Math.round(-2.5)", "Math.round(1e10)", "Math.round(0.49999999999999994)",
          "Math.max()", "Math.max(1, NaN, 3)", "Math.min(4, 2, 8)", "Math.pow(NaN, 0)", "Math.pow(2, 10)",
          "Math.pow(-8, 0.3333)", "Math.pow(1, Infinity)", "Math.atan2(1)", "Math.abs(-3)", "Math.sqrt(-1)",
          "Math.floor(-1.5)", "Math.ceil(-1.5)", "Math.cos(0)", "Math.exp(1)", "Math.log(1)",
          "Math.floor(Math.random())", "Number.MAX_VALUE", "Number.MIN_VALUE", "String(\"abc\")", "String()",
      },
      {
          {"parseInt(\"9999999999\")", "parseInt accumulates in signed 32-bit arithmetic, which wraps"},
          {"parseFloat(\"0x10\")", "parseFloat is the C library's strtod, which reads hexadecimal"},
          {"parseFloat(\"1e400\")", "a reading that overflows to an infinity (strtod's range error) is NaN"},
          {"Math.round(2.5)", "round is lrint: ties go to the even neighbour"},
          {"Math.round(1e10)", "round gives 0 outside the signed 32-bit range"},
      });
}

TEST_F(DifferentialExpressionsTest, Dates) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // Several rows come in pairs that test carrying: month 12 of 2000 is the same instant as January
  // 2001, and month -1 is December 1999. 1600 is a leap year and 2100 is not, so 29 February 2100
  // carries over to 1 March. Of the listed rows, Date.parse("2020-13-01") is NaN in node and
  // January 2021 here, and new Date(NaN).toISOString() is "e:RangeError" in node but a value here.
  Compare(
      {
          "new Date(2000, 0, 1).toISOString()", "Date.UTC(2000, 0, 1)", "new Date(99, 0).toISOString()",
          "Date.UTC(2000, 12, 1)", "Date.UTC(2001, 0, 1)", "Date.UTC(2000, -1, 1)",
          "Date.UTC(1999, 11, 1)", "Date.UTC(2020, 1, 29, 23, 59, 59, 999)", "Date.UTC(1970, 0, 1)",
          "Date.UTC(1969, 11, 31, 23, 59, 59)", "Date.UTC(1600, 1, 29)", "Date.UTC(2100, 1, 29)", "Date.UTC(NaN)",
          "Date.UTC()", "Date.UTC(2024)", "Date.UTC(50, 5)", "Date.UTC(2000, 0, 1.9, 1.9)",
          "Date.parse(\"2020-01-02T03:04:05.678Z\")", "Date.parse(\"2020-01-02T03:04:05.678+01:00\")",
          "Date.parse(\"2020-01-02T03:04:05.678-02:30\")", "Date.parse(\"2020\")", "Date.parse(\"2020-06\")",
          "Date.parse(\"2020-06-15\")", "Date.parse(\"2020-06-15T10:20\")", "Date.parse(\"2020-06-15T10:20:30\")",
          "Date.parse(\"x\")", "Date.parse(\"20\")", "Date.parse(\"2020-13-01\")",
          "new Date(\"2020-01-02T03:04:05.678Z\").toISOString()", "new Date(0).toISOString()",
          "new Date(946728000000).toISOString()", "new Date(-1).toISOString()",
          "new Date(1e12).toISOString()", "new Date(2020, 1, 29, 12, 30, 15, 250).toISOString()",
          "new Date(NaN).toISOString()", "new Date(0).getTime()", "Date(0)", "new Date(0).toString()",
          "Math.floor(Math.log(Date.now()))",
      },
      {
          {"Date.UTC()", "a missing year is 0, which names 1900"},
          {"Date.parse(\"x\")", "a text that does not begin with four digits is 1970-01-01"},
          {"Date.parse(\"20\")", "a text that does not begin with four digits is 1970-01-01"},
          {"Date.parse(\"2020-13-01\")", "the month is not checked: month 13 is January of the next year"},
          {"new Date(NaN).toISOString()", "an invalid time value prints Invalid Date rather than throwing"},
          {"new Date(0).getTime()", "every Date member but toISOString is unimplemented"},
          {"Date(0)", "calling Date ends in the unimplemented toString"},
          {"new Date(0).toString()", "every Date member but toISOString is unimplemented"},
      });
}

// Integers in every radix, fractions that end in the radixes that are
// powers of two, and the printf forms.
TEST_F(DifferentialExpressionsTest, NumberForms) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  std::vector<Row> expressions;
  // The parentheses matter for negative numbers: without them the minus would apply to the text
  // that toString returns. Several values sit at an edge: 35 is the largest single digit of radix
  // 36 and 1295, which is 36 x 36 - 1, its largest pair; -2147483648 is the lowest signed 32-bit
  // integer, and 9007199254740991 is 2^53 - 1, the last of the unbroken run of exact integers.
  for (int radix = 2; radix <= 36; ++radix)
    for (const char* n : {"0", "255", "-255", "35", "1295", "123456789", "-2147483648", "9007199254740991", "1e21"})
      expressions.push_back("(" + std::string(n) + ").toString(" + std::to_string(radix) + ")");
  // In these radixes the fractions come to an end, so the digits are fixed and don't depend on
  // where each side stops. 0.0009765625 is 2^-10: ten places in radix 2, two in radix 32. In radix
  // 3 even 0.5 would repeat without end.
  for (int radix : {2, 4, 8, 16, 32})
    for (const char* n : {"0.5", "-1.5", "0.125", "0.0009765625", "3.75", "1024.25"})
      expressions.push_back("(" + std::string(n) + ").toString(" + std::to_string(radix) + ")");
  // Many of these stand at the limits of an argument: radixes 1 and 37 on either side of 2 to 36,
  // 20 and 21 digits for toFixed, and 0, 1 and 21 for toPrecision.
  for (const char* e :
       {"(255).toString(10)", "(255).toString()", "(255).toString(1)", "(255).toString(37)", "(NaN).toString(2)",
        "(-Infinity).toString(16)", "(1.5).toFixed()", "(1.005).toFixed(2)", "(1e21).toFixed(2)", "(0).toFixed(20)",
        "(1).toFixed(21)", "(1).toFixed(-1)", "(-1.5).toFixed(0)", "(123.456).toExponential()",
        "(123.456).toExponential(2)", "(0).toExponential()", "(123).toPrecision(5)", "(-123).toPrecision(5)",
        "(123).toPrecision(2)", "(0.000123).toPrecision(2)", "(123).toPrecision(1)", "(123).toPrecision(0)",
        "(123).toPrecision(21)", "(1.5).toPrecision()", "(NaN).toFixed(2)", "(5).valueOf()",
        "(5).toLocaleString()", "Number(\"12\").toString(2)"})
    expressions.emplace_back(e);
  // For (123).toPrecision(2) node prints 1.2e+2 and printf's %g prints 1.2e+02.
  // (0.000123).toPrecision(2) is not listed, because %g still writes an exponent of -4 in plain
  // form and both sides give 0.00012.
  Divergences expected = {
      {"(1).toFixed(21)", "toFixed takes 0 to 20 digits"},
      {"(123).toPrecision(21)", "toPrecision takes 1 to 20 digits"},
      {"(-123).toPrecision(5)", "the sign counts in the length that toPrecision pads to"},
      {"(123.456).toExponential()", "the exponent is printf's, with two digits"},
      {"(123.456).toExponential(2)", "the exponent is printf's, with two digits"},
      {"(0).toExponential()", "without digits the exponential form has five, as printf's"},
      {"(123).toPrecision(2)", "the printf %g form, whose exponent has two digits"},
      {"(123).toPrecision(1)", "the printf %g form, whose exponent has two digits"},
  };
  // A large integer part's digits come from repeated remainders and
  // divisions of the double, where node stops at the number's precision;
  // only radixes made of 2 and 5 agree (1e21 is 2^21 x 5^21).
  for (int radix = 3; radix <= 36; ++radix) {
    // Dividing out the 2s and 5s leaves 1 only for a radix made of nothing else. 20 goes to 5 and
    // then to 1, so it is expected to agree; 12 stops at 3 and is listed. From 3 to 36, the
    // radixes 4, 5, 8, 10, 16, 20, 25 and 32 stay out and the other 26 go in.
    int rest = radix;
    while (rest % 2 == 0) rest /= 2;
    while (rest % 5 == 0) rest /= 5;
    // The text must be spelled exactly as the first loop of the table builds it, since the lookup
    // in Compare is by the whole string.
    if (rest != 1)
      expected.emplace("(1e21).toString(" + std::to_string(radix) + ")", "digits past the double's precision");
  }
  Compare(expressions, expected);
}

TEST_F(DifferentialExpressionsTest, StringMembersWithSurrogates) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  Compare(
      {
          "\"h\\u00e9llo\".length", "new String(\"h\\u00e9llo\")[1]", "new String(\"h\\u00e9llo\")[5]",
          "new String(\"abc\").length", "\"\\ud83d\\ude00\".length", "\"\\ud83d\\ude00\".charCodeAt(0)",
          "\"\\ud83d\\ude00\".charCodeAt(1)", "\"\\ud83d\\ude00\".charCodeAt(2)", "\"\\ud83d\\ude00\".charAt(0).length",
          "\"\\ud83d\\ude00\".charAt(0).charCodeAt(0)", "\"a\\ud83d\\ude00b\".charAt(3)", "\"abc\".charAt(-1)",
          "\"abc\".charAt(1.7)", "\"abc\".charAt()", "String.fromCharCode(0xD83D, 0xDE00)",
          "String.fromCharCode(0xD83D, 0xDE00).length", "String.fromCharCode(65, 0, 66).length", "String.fromCharCode(0x7F)",
          "String.fromCharCode(65601)", "String.fromCharCode(-1).charCodeAt(0)", "String.fromCharCode()",
          "\"abc\".indexOf(\"\", 99)", "\"hello\".indexOf(\"l\")", "\"hello\".indexOf(\"l\", 3)",
          "\"hello\".indexOf(\"z\")", "\"a\\ud83d\\ude00b\".indexOf(\"b\")", "\"abcbc\".lastIndexOf(\"bc\")",
          "\"abcbc\".lastIndexOf(\"bd\")", "\"abcbc\".lastIndexOf(\"bc\", 2)", "\"abc\".lastIndexOf(\"\")",
          "\"hello\".slice(-2)", "\"hello\".slice(1, -1)", "\"hello\".slice(3, 1)", "\"hello\".slice(1, undefined)",
          "\"a\\ud83d\\ude00b\".slice(1, 3)", "\"a\\ud83d\\ude00b\".slice(1, 2).length",
          "\"a\\ud83d\\ude00b\".slice(2).charCodeAt(0)", "\"hello\".substring(4, 1)", "\"hello\".substring(-3, 2)",
          "\"hello\".substring(2)", "\"hello\".concat(\" \", 1, true)", "\"a\".localeCompare(\"b\")",
          "\"b\".localeCompare(\"a\")", "\"a\".localeCompare(\"a\")", "\"\\u00e9\".localeCompare(\"f\")",
          "\"stra\\u00dfe\".toUpperCase()", "\"\\u00c9COLE\".toLowerCase()", "\"\\u0130\".toLowerCase().length",
          "\"\\u03a3\\u03a3\".toLowerCase()", "\"\\ud801\\udc00\".toLowerCase().charCodeAt(1)", "\"abc\".toUpperCase()",
          "\"  x  \".trim()", "\"\\t\\n x\\r\\n\".trim()", "\"\\u000bx\".trim().length", "\"\\u2003x\".trim().length",
          "\"\\ufeffx\".trim().length", "\"\\u00a0x\\u2029\".trim()", "\" \\t \".trim().length",
          "\"abc\".toString()", "new String(\"x\").valueOf()", "String(new String(\"y\"))", "\"abc\".toLocaleUpperCase()",
      },
      {
          {"\"\\ud83d\\ude00\".charCodeAt(2)", "charCodeAt out of range is 0"},
          {"String.fromCharCode(65, 0, 66).length", "a code unit 0 ends the text"},
          {"\"\\u00e9\".localeCompare(\"f\")", "localeCompare compares the UTF-8 bytes"},
          {"\"stra\\u00dfe\".toUpperCase()", "only simple case mappings: \\u00df has none"},
          {"\"\\u0130\".toLowerCase().length", "only simple case mappings"},
          {"\"\\u03a3\\u03a3\".toLowerCase()", "only simple case mappings: no final sigma"},
          {"\"\\u000bx\".trim().length", "trim's own white space, without the vertical tab"},
          {"\"\\u2003x\".trim().length", "trim's own white space, without the other space separators"},
          {"\"\\ufeffx\".trim().length", "trim's own white space, without the byte order mark"},
          {"\"abc\".toLocaleUpperCase()", "the locale forms are unimplemented"},
      });
}

// The texts are ASCII because match positions here are byte offsets into UTF-8, which equal
// JavaScript's indexes only while each character is one byte. StateAcrossExpressions has the rows
// where they part.
TEST_F(DifferentialExpressionsTest, RegExpMembersOnASCII) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // A backslash in a pattern is written four times: C++ halves them, the JavaScript string halves
  // them again, and the pattern gets one. Rows with empty matches test that the search moves on:
  // replacing the empty pattern in abc gives -a-b-c-. A split limit counts captured groups as
  // well, so a1b2c3 with limit 3 gives a, 1, b. Of the listed rows, node leaves $0 as it is and
  // prints a$0c, where the whole match gives abc, and it prints an empty source as (?:).
  Compare(
      {
          "new RegExp(\"a(b)?\", \"gi\").toString()", "new RegExp(\"a(b)?\", \"gi\").source",
          "new RegExp(\"a(b)?\", \"gi\").global", "new RegExp(\"a(b)?\", \"gi\").ignoreCase",
          "new RegExp(\"a(b)?\", \"gi\").multiline", "new RegExp(\"a(b)?\", \"gi\").lastIndex",
          "new RegExp(\"x\", \"gg\")", "new RegExp(\"x\", \"y\")", "new RegExp(\"(\")", "new RegExp(\"[\")",
          "new RegExp()", "new RegExp().toString()", "new RegExp(new RegExp(\"q\", \"m\")).toString()",
          "new RegExp(new RegExp(\"q\"), \"g\")", "RegExp(\"z\", \"i\").toString()", "new RegExp(\"a(b)\").exec(\"xab\")",
          "new RegExp(\"a(b)\").exec(\"xab\").index", "new RegExp(\"a(b)\").exec(\"xab\").input",
          "new RegExp(\"a(b)\").exec(\"xab\").length", "new RegExp(\"a(b)\").exec(\"xyz\")",
          "new RegExp(\"a(x)?(b)\").exec(\"ab\")", "new RegExp(\"a(b)?\").exec(\"a\").length",
          "new RegExp(\"(\\\\d+)-(\\\\d+)\").exec(\"tel 12-345\")", "new RegExp(\"ab\", \"i\").test(\"xAB\")",
          "new RegExp(\"^b\", \"m\").test(\"a\\nb\")", "new RegExp(\"^b\").test(\"a\\nb\")",
          "new RegExp(\"\\\\u0041\").test(\"A\")", "new RegExp(\"\\\\x41\").test(\"A\")", "new RegExp(\"[]\").test(\"a\")", "new RegExp(\"]\")",
          "new RegExp(\"\\\\bx\\\\b\").test(\"a x b\")", "new RegExp(\"(a)|(b)\").exec(\"b\")",
          "\"abc\".match(new RegExp(\"b\"))", "\"abc\".match(new RegExp(\"b\")).index", "\"abc\".match(\"c\")",
          "\"aXbXc\".match(new RegExp(\"x\", \"gi\"))", "\"abc\".match(new RegExp(\"\", \"g\")).length",
          "\"abc\".match(new RegExp(\"z\", \"g\"))", "\"ab\".search(new RegExp(\"b\"))", "\"ab\".search(\"z\")",
          "\"a.b\".search(\".\")", "\"axbx\".replace(\"x\", \"y\")", "\"axbx\".replace(\"x\", \"[$&$$]\")",
          "\"axbx\".replace(\"x\", \"$`|$'\")", "\"axbx\".replace(\"z\", \"y\")", "\"axbx\".replace(\"x\", \"$1\")",
          "\"abab\".replace(new RegExp(\"(a)(b)\", \"g\"), \"$2$1\")", "\"abab\".replace(new RegExp(\"(a)(b)\"), \"$2$1\")",
          "\"abab\".replace(new RegExp(\"z\", \"g\"), \"y\")", "\"aaa\".replace(new RegExp(\"a*\", \"g\"), \"-\")",
          "\"abc\".replace(new RegExp(\"\", \"g\"), \"-\")", "\"abc\".replace(new RegExp(\"b\"), \"$0\")",
          "\"abc\".replace(new RegExp(\"(b)\"), \"[$01]\")", "\"abc\".replace(new RegExp(\"b\"), \"$`$'\")",
          "\"abc\".replace(new RegExp(\"b\"), \"$&$&\")", "\"a,b,,c\".split(\",\")", "\"a,b,,c\".split(\",\", 2)",
          "\"abc\".split(\"\")", "\"\".split(\",\")", "\"\".split(\"\")", "\"abc\".split()", "\"abc\".split(undefined, 0)",
          "\"a1b2c\".split(new RegExp(\"(\\\\d)\"))", "\"a12b\".split(new RegExp(\"1(2)\"))",
          "\"abc\".split(new RegExp(\"\"))", "\"\".split(new RegExp(\"x\"))", "\"\".split(new RegExp(\"\"))",
          "\"a b  c\".split(new RegExp(\" +\"))", "\"ab\".split(new RegExp(\"b\"))", "\"a,b,c\".split(\",\", -1)",
          "\"a,b,c\".split(new RegExp(\",\"), 2)", "\"a1b2c3\".split(new RegExp(\"(\\\\d)\"), 3)",
      },
      {
          {"new RegExp(\"x\", \"y\")", "the flags are g, i and m alone"},
          {"new RegExp(\"]\")", "PCRE's JavaScript compatibility refuses a lone ]"},
          {"new RegExp()", "an empty source prints as it is"},
          {"new RegExp().toString()", "an empty source prints as it is"},
          {"\"abc\".replace(new RegExp(\"b\"), \"$0\")", "$0 is the whole match"},
          {"\"abc\".replace(new RegExp(\"(b)\"), \"[$01]\")", "two digits name a group only past nine pairs"},
          {"new RegExp(new RegExp(\"q\"), \"g\")", "flags with a RegExp pattern are a TypeError"},
      });
}

// Callbacks here are built-in functions, which shows the arguments they are handed. [1, 2,
// 3].reduce(Math.max) is NaN because the array itself arrives as the fourth argument and converts
// to NaN, and ["1", "2", "3"].map(parseInt) is 1, NaN, NaN because the index arrives as the radix.
TEST_F(DifferentialExpressionsTest, ArraysAndObjects) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // Outcomes are compared as text, so a difference in type shows only if it prints differently:
  // propertyIsEnumerable answering 1 where node says true has to be listed. Sorting without a
  // comparison goes by text too, which puts 10 and 100 ahead of 9. 4294967296 is one more than the
  // largest array length, and so a RangeError.
  Compare(
      {
          "[1, 2, 3].length", "new Array(3).length", "new Array(3)", "new Array(-1)", "new Array(1.5)",
          "new Array(4294967296)", "new Array(\"3\")", "new Array(1, 2).length", "Array(2, 3)", "Array.isArray([])",
          "Array.isArray({})", "Array.isArray()", "[1, [2, [3]]].toString()", "[1, null, undefined, 2].join(\"-\")",
          "[null, undefined].join(\"-\")", "[1, 2].join()", "[1, 2].join(undefined)", "[].join()", "[1, 2].concat(3)",
          "[1].concat([2, [3]], \"x\").length", "[1, 2, 3].pop()", "[].pop()", "[1].push(2, 3)", "[3, 1, 2].reverse()",
          "[1, 2, 3].shift()", "[].shift()", "[1, 2, 3, 4].slice(1, 3)", "[1, 2, 3, 4].slice(-2)",
          "[1, 2, 3, 4].slice(2, 1)", "[1, 2, 3, 4].splice(1, 2)", "[1, 2, 3].unshift(0)", "[1, 2, 3].unshift()",
          "[1, 2, 3].indexOf(2)", "[1, 2, 3].indexOf(2, -1)", "[1, 2, 3].indexOf(4)", "[NaN].indexOf(NaN)",
          "[1, 2, 1].lastIndexOf(1)", "[1, 2, 1].lastIndexOf(1, 1)", "[1, \"1\"].indexOf(\"1\")",
          "[10, 9, 1, 100].sort()", "[\"b\", undefined, \"a\"].sort()", "[3, 20, 100].sort().join()",
          "[\"b\", \"a\", \"c\"].sort()", "[].sort()", "[1, 2].sort(undefined)", "[1].every(1)", "[].every(1)",
          "[].some(1)", "[1].forEach()", "[1, 2].map(isNaN)", "[\"1\", \"x\"].filter(isNaN)", "[1, 2].some(isNaN)",
          "[1, 2].every(isFinite)", "[\"a\", \"b\"].map(String.fromCharCode)", "[\"1\", \"2\", \"3\"].map(parseInt)",
          "[1, 2, 3].reduce(Math.max)", "[1, 2, 3].reduceRight(Math.min)", "[5].reduce(Math.max, 9)",
          "[].reduce(Math.max, 1)", "[[1, 2], [3]].toString()", "Object.keys({a: 1}).length", "Object.keys([1, 2])",
          "Object.getOwnPropertyNames([1, 2])", "Object.keys(new Array(1, 2))",
          "Object.getOwnPropertyNames({x: 1})", "Object.getPrototypeOf(Object.create(null))",
          "Object.create({p: 7}).p", "Object.create(null, {a: {value: 3, enumerable: true}}).a",
          "Object.defineProperty({}, \"k\", {value: 4}).k", "Object.isFrozen(Object.freeze({a: 1}))",
          "Object.isSealed(Object.seal({a: 1}))", "Object.isExtensible(Object.preventExtensions({}))",
          "Object.isFrozen({})", "Object.isExtensible({})", "Object.getOwnPropertyDescriptor({a: 1}, \"a\").value",
          "Object.getOwnPropertyDescriptor({a: 1}, \"a\").writable", "Object.getOwnPropertyDescriptor({a: 1}, \"b\")",
          "Object.getOwnPropertyDescriptor({a: 1}, \"a\").enumerable", "Object.defineProperties({}, \"x\")",
          "Object.keys(1)", "({a: 1}).hasOwnProperty(\"a\")", "({a: 1}).hasOwnProperty(\"b\")",
          "({a: 1}).propertyIsEnumerable(\"a\")", "({}).toString()", "[1].toLocaleString()",
          "Object(\"s\").length", "new Object(3).valueOf()", "Object().toString()", "Boolean.prototype",
          "new Error(\"bad\").toString()", "new TypeError(\"bad\").toString()", "new RangeError().toString()",
          "String(new Error(\"m\"))", "Math.max.call(null, 1, 5)", "Math.max.apply(null, [1, 7])",
          "Math.max.apply(null, null)", "Math.max.apply(null, 3)", "Math.max.bind(null, 4)(2)",
          "Math.max.bind(null, 4, 9).length", "String.fromCharCode.call(null, 72, 105)",
      },
      {
          {"new Array(3)", "a hole suppresses the separator after it"},
          {"[1, 2].join(undefined)", "an undefined separator is the text undefined"},
          {"[\"a\", \"b\"].map(String.fromCharCode)", "a code unit 0 ends the text"},
          {"Object.keys(1)", "the reflection members take objects only"},
          {"({a: 1}).propertyIsEnumerable(\"a\")", "propertyIsEnumerable answers the number 1 or 0"},
          {"[1, 2].sort(undefined)", "an explicit undefined comparison is not callable"},
          {"Object.getOwnPropertyNames([1, 2])", "the members are listed before the elements"},
          {"Object.keys(new Array(1, 2))", "elements stored by the constructor are not enumerable"},
          {"Boolean.prototype", "a constructor keeps its prototype in an internal slot, not as a member"},
      });
}

// Standard JSON texts through JSON.parse, and this runtime's JSON text
// through node's JSON.parse: the value node rebuilds prints as its own.
TEST_F(DifferentialExpressionsTest, JSON) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // An escape meant for the JSON reader has four backslashes in this file, so that JSON.parse and
  // not the expression's own string literal decodes it. The long integers test values beyond 64
  // bits: 123456789012345678901234567890 is 1.2345678901234568e+29 in node, with 17 digits. The
  // rule listed for this runtime turns exponential only past 17 + 20 = 37 places, so these 30 are
  // written out in full.
  Compare(
      {
          "JSON.parse(\"1\")", "JSON.parse(\"true\")", "JSON.parse(\"-0\")", "JSON.parse(\"1.5e3\")",
          "JSON.parse(\"\\\"s\\\"\")", "JSON.parse(\" [1, 2, 3] \").length", "JSON.parse(\"[1, [2, 3]]\")",
          "JSON.parse(\"{\\\"a\\\": {\\\"b\\\": [1]}}\").a.b", "JSON.parse(\"{\\\"b\\\": 1, \\\"a\\\": 2}\").a",
          "JSON.parse(\"{\\\"a\\\": 1, \\\"a\\\": 2}\").a", "JSON.parse(\"\\\"\\\\u00e9\\\\n\\\"\").length",
          "JSON.parse(\"\\\"\\\\ud83d\\\\ude00\\\"\").length", "JSON.parse(\"[]\").length", "JSON.parse(\"{}\")",
          "JSON.parse(\"\")", "JSON.parse(\"1 x\")", "JSON.parse(\"[1 2]\")", "JSON.parse(\"{a: 1}\")",
          "JSON.parse(\"tru\")", "JSON.parse(\"[1,]\")", "JSON.parse(\"'x'\")", "JSON.parse(\"NaN\")",
          "JSON.parse(\"01\")", "JSON.parse(\"null\")", "JSON.parse(\"123456789012345678901234567890\")",
          "JSON.parse(\"-123456789012345678901234567890\")", "JSON.parse(\"[18446744073709551616, 9007199254740993]\")",
          "JSON.parse(\"{\\\"n\\\": 99999999999999999999}\").n", "JSON.parse(\"12345678901234567890123 x\")",
          "JSON.parse(\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]\")",
          "JSON.parse(JSON.stringify({k: [1, \"two\", true]})).k", "JSON.parse()",
      },
      {
          {"JSON.parse(\"true\")", "JSON booleans are the numbers 1 and 0, as the JSON builtins read them"},
          {"JSON.parse(JSON.stringify({k: [1, \"two\", true]})).k", "JSON booleans are the numbers 1 and 0"},
          {"JSON.parse(\"[1,]\")", "json-c's leniency: a trailing comma"},
          {"JSON.parse(\"'x'\")", "json-c's leniency: single quotes"},
          {"JSON.parse(\"NaN\")", "json-c's leniency: NaN"},
          {"JSON.parse(\"01\")", "json-c's leniency: a leading zero"},
          {"JSON.parse(\"null\")", "the JSON null is a null pointer, which has no text here"},
          {"JSON.parse(\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]\")", "json-c's depth limit"},
          {"JSON.parse(\"123456789012345678901234567890\")",
           "a number of several digits turns exponential only past its digit count plus 20"},
          {"JSON.parse(\"-123456789012345678901234567890\")",
           "a number of several digits turns exponential only past its digit count plus 20"},
      });
}

TEST_F(DifferentialExpressionsTest, NodeReadsOurJSONText) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // Each entry is used twice, as the argument of JSON.stringify in this runtime and as source code
  // in node's program, so it must be valid and mean the same in both.
  const std::vector<std::string> values = {
      "1", "1.5", "-0", "1e21", "\"text\"", "\"quote \\\" slash / back \\\\ tab \\t nl \\n\"", "\"\\u00e9\\u20ac\"",
      "\"\\ud83d\\ude00\"", "\"\\u0001\"", "true", "[]", "[1, [2, 3], \"x\"]", "{a: 1, b: [true, \"y\"]}", "{}",
      "new Array(2)", "NaN", "Infinity", "[undefined]", "{n: null}",
  };
  // Node rebuilds each of our texts; the rebuilt value must print as the
  // value itself does in node.
  std::vector<std::string> ours;
  // Keeps ours in step with values, index by index, which the program and the final loop rely on.
  // A value that can't be turned into text is therefore fatal and not a divergence.
  for (const std::string& v : values) {
    std::string text;
    std::string error;
    ASSERT_TRUE(Debug_EvaluateJSText("JSON.stringify(" + v + ")", &text, &error)) << v << ": " << error;
    ours.push_back(text);
  }
  std::string program = "const V=[" ;
  for (size_t i = 0; i < values.size(); ++i) program += (i ? "," : "") + std::string("(") + values[i] + ")";
  // Both sides of the comparison pass through node's own JSON.stringify, so spacing or an optional
  // escape such as \/ in our text makes no difference. Only the parsing of our text is expected to
  // throw. For NaN our text is no JSON, while node's stringify gives null, so the answer reads
  // "e:SyntaxError vs null".
  program += "];\nconst T=" + JSONList(ours) + ";\nconst r=[];\n"
             "for(let i=0;i<V.length;i++){let a;try{a=JSON.stringify(JSON.parse(T[i]));}catch(x){a='e:'+x.name;}"
             "r.push(a===JSON.stringify(V[i])?'same':a+' vs '+JSON.stringify(V[i]));}\n"
             "console.log(JSON.stringify(r));\n";
  std::string output;
  ASSERT_TRUE(RunNode(program, &output)) << program;
  json_object* parsed = json_tokener_parse(output.c_str());
  ASSERT_NE(parsed, nullptr) << output;
  const Divergences expected = {
      {"NaN", "json-c writes NaN as the bare word, which JSON lacks"},
      {"Infinity", "json-c writes the infinities as bare words, which JSON lacks"},
  };
  std::set<std::string> differing;
  for (size_t i = 0; i < values.size(); ++i) {
    // Copied into a string of its own, because json-c's text belongs to the array that is released
    // after the loop.
    const std::string answer = json_object_get_string(json_object_array_get_idx(parsed, i));
    if (answer == "same") continue;
    differing.insert(values[i]);
    EXPECT_TRUE(expected.count(values[i])) << values[i] << ": ours " << ours[i] << " reads back as " << answer;
  }
  json_object_put(parsed);
  // The same check for stale entries as in Compare, which can't be used here since node itself
  // does the comparing.
  for (const auto& [value, reason] : expected)
    EXPECT_TRUE(differing.count(value)) << value << " was expected to differ (" << reason << ")";
}

// What only shows over several steps: values kept in globals between the
// expressions, which run in order on both sides.
TEST_F(DifferentialExpressionsTest, StateAcrossExpressions) {
  // The order of the rows is part of the test; a row added in between that uses one of the globals
  // changes the results after it. glob, /a/g on aa, goes through index 0, lastIndex 1, index 1,
  // then null, which puts lastIndex back to 0.
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");
  // holes ends as two holes, b and 0. Node sorts holes last, so b is at 1; as the text [[unknown]]
  // they fall between 0 and b, which puts b at 3. Of 150 letters 100 are replaced, so the last b
  // is at 99, not 149. The euro sign takes three bytes, so the b after it is at 3, not 1. In the
  // clock row, node's form replaces 0 milliseconds with 1: otherwise it would print 000 about once
  // in a thousand runs, match this runtime and fail as a divergence that didn't happen.
  Compare(
      {
          "plain.exec(\"abc\").index", "plain.lastIndex", "glob.exec(\"aa\").index", "glob.lastIndex",
          "glob.exec(\"aa\").index", "glob.exec(\"aa\")", "glob.lastIndex", "tester.test(\"aa\")", "tester.lastIndex",
          "holes.push(\"b\")", "holes.push(\"0\")", "holes.sort().indexOf(\"b\")", "holes.length",
          "Object.defineProperty(sparse, \"3\", {value: 1, writable: true, enumerable: true}).length",
          "sparse.indexOf(undefined)", "sparse.join(\"-\")",
          "new RegExp(\"(a)?(b)\").exec(\"b\")[1]", "new RegExp(\"(a)?(b)?\").exec(\"a\")[2]",
          "hundred.replace(new RegExp(\"a\", \"g\"), \"b\").lastIndexOf(\"b\")",
          "\"\\u20acb\".search(new RegExp(\"b\"))", "\"\\u20acb\".match(new RegExp(\"b\")).index",
          "Object.keys({l: 1, k: 1, j: 1, i: 1, h: 1, g: 1, f: 1, e: 1, d: 1, c: 1, b: 1, a: 1})",
          Row("new Date().toISOString().slice(20, 23)",
              "String(new Date().getMilliseconds() || 1).padStart(3, '0')"),
      },
      {
          {"plain.lastIndex", "exec sets lastIndex after a match, global or not"},
          {"tester.lastIndex", "test neither reads back nor writes lastIndex"},
          {"holes.sort().indexOf(\"b\")", "holes sort as the text [[unknown]], not last"},
          {"sparse.indexOf(undefined)", "a gap left by a write past the length is undefined but for its last slot"},
          {"sparse.join(\"-\")", "a hole suppresses the separator after it"},
          {"new RegExp(\"(a)?(b)\").exec(\"b\")[1]",
           "a group that took no part before one that did reads as the empty text"},
          {"hundred.replace(new RegExp(\"a\", \"g\"), \"b\").lastIndexOf(\"b\")",
           "at most 100 matches are replaced"},
          {"\"\\u20acb\".search(new RegExp(\"b\"))", "pattern positions are byte offsets into the UTF-8 text"},
          {"\"\\u20acb\".match(new RegExp(\"b\")).index", "pattern positions are byte offsets into the UTF-8 text"},
          {"Object.keys({l: 1, k: 1, j: 1, i: 1, h: 1, g: 1, f: 1, e: 1, d: 1, c: 1, b: 1, a: 1})",
           "members are listed in the variable map's order, not in insertion order"},
          {"new Date().toISOString().slice(20, 23)", "the clock has whole seconds"},
      },
      {
          {"plain", "new RegExp(\"b\")"},
          {"glob", "new RegExp(\"a\", \"g\")"},
          {"tester", "new RegExp(\"a\", \"g\")"},
          {"holes", "new Array(2)"},
          {"sparse", "[]"},
          {"hundred", "\"" + std::string(150, 'a') + "\""},
      });
}
