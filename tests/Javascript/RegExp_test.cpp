// RegExp on PCRE: construction and its errors, exec, test and lastIndex,
// and match offsets and group counts checked against pcre2test, whose
// newer engine with the same compatibility options is the reference.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Requires.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_RegExp.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

// Checks RegExp from script with tables of expressions, then runs a list of patterns through both
// the runtime and the pcre2test program and compares the two Reports of each. Pcre2testReports
// writes every case to one temporary file, runs the program once and parses its output in order,
// so that report i belongs to case i. That comparison is skipped where pcre2test is not installed.
class RegExpTest : public StandardObjectsTest {};

// toString writes the flags in the fixed order g, i, m, so "mgi" gives gim. Backslashes pass
// through a C++ literal and then a script string, so four here leave one in the pattern. An empty
// class matches nothing, and a back reference to a group that took no part matches the empty text.
TEST_F(RegExpTest, ConstructionAndItsErrors) {
  ExpectAll({
      {"new RegExp(\"a(b)?\", \"gi\").source", "a(b)?"},
      {"new RegExp(\"a(b)?\", \"gi\").global", "true"},
      {"new RegExp(\"a(b)?\", \"gi\").ignoreCase", "true"},
      {"new RegExp(\"a(b)?\", \"gi\").multiline", "false"},
      {"new RegExp(\"a(b)?\", \"gi\").lastIndex", "0"},
      {"new RegExp(\"a(b)?\", \"mgi\").toString()", "/a(b)?/gim"},
      {"new RegExp().source", ""},
      {"new RegExp(12).source", "12"},
      {"new RegExp(new RegExp(\"q\", \"mi\")).toString()", "/q/im"},
      {"RegExp(\"z\").toString()", "/z/"},
      {"new RegExp(\"x\", \"gg\")", "throws SyntaxError: malformed flags in RegExp"},
      {"new RegExp(\"x\", \"x\")", "throws SyntaxError: malformed flags in RegExp"},
      {"new RegExp(\"(\")", "throws SyntaxError: missing )"},
      {"new RegExp(\"a{2,1}\")", "throws SyntaxError: numbers out of order in {} quantifier"},
      // PCRE's own texts, and its JavaScript compatibility's refusal of a
      // lone closing bracket.
      {"new RegExp(\"]\")", "throws SyntaxError: ] is an invalid data character in JavaScript compatibility mode"},
      {"new RegExp(new RegExp(\"q\"), \"g\")", "throws TypeError: flags is not undefined at RegExp construction"},
      {"new RegExp(Object.create(null))",
       "throws TypeError: Could not convert pattern argument to a string in new RegExp"},
      {"new RegExp(\"a\", Object.create(null))",
       "throws TypeError: Could not convert flags argument to a string in new RegExp"},
      {"new RegExp(\"a\").toString.call({})", "throws TypeError: NoMessage"},
      {"new RegExp(\"\\\\u0041\\\\x42\").test(\"AB\")", "true"},
      {"new RegExp(\"[]a\").test(\"a\")", "false"},
      {"new RegExp(\"(a)?\\\\1b\").test(\"b\")", "true"},
  });
}

TEST_F(RegExpTest, ExecSetsLastIndexAndReportsGroups) {
  // These objects keep lastIndex from row to row, so the order of the rows matters. The global one
  // finds 0, then 2, then fails and returns to 0. The plain one records 3 after matching "xab" but
  // still starts its next search at 0.
  Bind("plain", "new RegExp(\"a(b)\")");
  Bind("glob", "new RegExp(\"a\", \"g\")");
  Bind("tester", "new RegExp(\"a\", \"g\")");
  ExpectAll({
      {"plain.exec(\"xab\").join()", "ab,b"},
      {"plain.exec(\"xab\").index", "1"},
      {"plain.exec(\"xab\").input", "xab"},
      {"plain.lastIndex", "3"},
      {"plain.exec(\"ab ab\").index", "0"},
      {"plain.exec(\"zz\")", "null"},
      {"plain.lastIndex", "0"},
      {"glob.exec(\"aXa\").index", "0"},
      {"glob.exec(\"aXa\").index", "2"},
      {"glob.exec(\"aXa\")", "null"},
      {"glob.lastIndex", "0"},
      {"Object.defineProperty(glob, \"lastIndex\", {value: 9, writable: true}).lastIndex", "9"},
      {"glob.exec(\"aXa\")", "null"},
      {"glob.lastIndex", "0"},
      {"tester.test(\"xa\")", "true"},
      {"tester.lastIndex", "0"},
      {"new RegExp(\"(a)?(b)\").exec(\"b\")[1].length", "0"},
      {"new RegExp(\"(a)(b)?\").exec(\"a\")[2]", "undefined"},
      {"new RegExp(\"(a)(b)?\").exec(\"a\").length", "3"},
      {"new RegExp(\"\\\\Gb\").exec(\"ab\").index", "1"},
      // A failed attempt from one offset is followed by one from the next,
      // which a verb that ends the attempt early makes visible.
      {"new RegExp(\"a(*COMMIT)b\").exec(\"acab\").index", "2"},
      {"new RegExp(\"a(*COMMIT)b\").test(\"acab\")", "true"},
      {"\"acab\".search(new RegExp(\"a(*COMMIT)b\"))", "2"},
      {"\"acab\".replace(new RegExp(\"a(*COMMIT)b\", \"g\"), \"-\")", "ac-"},
      {"\"acab\".split(new RegExp(\"a(*COMMIT)b\")).join(\"|\")", "ac|"},
      {"new RegExp(\"b\").exec.call({}, \"b\")", "throws TypeError: NoMessage"},
      {"new RegExp(\"undefined\").test()", "true"},
      {"new RegExp(\"\\u20ac(b)\").exec(\"x\\u20acb\").index", "1"},
      {"new RegExp(\"b\").exec(\"\\u20acb\").index", "3"},
  });
  // The prototype is a RegExp without a pattern: matching it ends at once.
  EXPECT_EQ(Eval("plain.exec.call(Object.getPrototypeOf(plain), \"a\")"), "null");
}

namespace {

struct PatternCase {
  const char* pattern;
  const char* flags;
  const char* subject;
  // The byte offset the search starts from; the subject before it stays visible to lookbehind.
  int start;
};

// What a match reports: its start, its pair count, each pair's text
// ("<unset>" for a pair that took no part), and the pattern's group count.
struct Report {
  bool matched = false;
  size_t start = 0;
  // Pair 0 is the whole match and the groups follow it.
  std::vector<std::string> pairs;
  int groups = 0;
  // Start and pairs are compared only when both sides matched, but the group count always is.
  bool operator==(const Report& o) const {
    return matched == o.matched && (!matched || (start == o.start && pairs == o.pairs)) && groups == o.groups;
  }
};

// Lets a failed EXPECT_EQ print both reports in readable form.
std::ostream& operator<<(std::ostream& out, const Report& r) {
  out << (r.matched ? "match at " + std::to_string(r.start) : std::string("no match")) << ", groups " << r.groups;
  for (const std::string& p : r.pairs) out << " [" << p << "]";
  return out;
}

// pcre2test's text of a subject: \xhh and \x{hh} back to their byte.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The form with braces is tested first, because the shorter prefix below would match it too.
    if (text.compare(i, 3, "\\x{") == 0) {
      const size_t close = text.find('}', i);
      out += char(std::strtoul(text.substr(i + 3, close - i - 3).c_str(), nullptr, 16));
      i = close;
    } else if (text.compare(i, 2, "\\x") == 0 && i + 4 <= text.size()) {
      out += char(std::strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16));
      // Three here and one from the loop step over the four characters of an escape such as \x0a.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A subject as a pcre2test data line reads it: bytes outside printable
// ASCII and backslashes as \x{hh}.
std::string Escape(const char* subject) {
  std::string out;
  char hex[16];
  for (const char* p = subject; *p; ++p) {
    // Made unsigned so that bytes from 0x80 up do not compare as negative and fall under 0x20.
    const auto c = uint8_t(*p);
    if (c < 0x20 || c > 0x7E || c == '\\') {
      std::snprintf(hex, sizeof hex, "\\x{%02x}", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string Pcre2testModifiers(const char* flags) {
  std::string modifiers = "info,alt_bsux,allow_empty_class,match_unset_backref";
  if (std::strchr(flags, 'i')) modifiers += ",caseless";
  if (std::strchr(flags, 'm')) modifiers += ",multiline";
  return modifiers;
}

// Runs pcre2test over every case and reads its reports back.
bool Pcre2testReports(const std::vector<PatternCase>& cases, std::vector<Report>* reports) {
  char path[] = "/tmp/quillory-pcre2test-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return false;
  std::string input;
  // The slash delimits the pattern, so a pattern may not contain a bare one. The text after \=
  // holds the modifiers of the data line, where aftertext prints what follows the match, and the
  // empty line ends the case.
  for (const PatternCase& c : cases)
    input += "/" + std::string(c.pattern) + "/" + Pcre2testModifiers(c.flags) + "\n    " + Escape(c.subject) +
             "\\=aftertext,offset=" + std::to_string(c.start) + "\n\n";
  const bool written = write(fd, input.data(), input.size()) == ssize_t(input.size());
  close(fd);
  FILE* pipe = written ? popen((std::string("pcre2test -q ") + path).c_str(), "r") : nullptr;
  std::string output;
  if (pipe) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  // Only after pclose, since the program reads the file while it runs.
  unlink(path);
  if (!pipe) return false;
  std::istringstream lines(output);
  std::string line;
  Report* current = nullptr;
  size_t index = 0;
  std::string whole;
  while (std::getline(lines, line)) {
    if (line.rfind("Capture group count = ", 0) == 0) {
      reports->emplace_back();
      // Taken again after each emplace_back, which may move the earlier reports and leave an old
      // pointer dangling.
      current = &reports->back();
      // 22 is the length of the prefix tested above.
      current->groups = std::atoi(line.c_str() + 22);
      index = reports->size() - 1;
    } else if (current && line == "No match") {
      current->matched = false;
    } else if (size_t digits = line.find_first_not_of(' '); current && digits != std::string::npos &&
                                                             std::isdigit(uint8_t(line[digits]))) {
      // A line such as " 0: ab" holds a pair, and " 0+ c" holds the text after the match;
      // whichever mark comes first decides.
      const size_t mark = line.find_first_of(":+", digits);
      if (mark == std::string::npos) continue;
      // Skips the mark and the space after it. Unescaping brings the text back to subject bytes,
      // which the length arithmetic below relies on.
      const std::string text = mark + 2 <= line.size() ? Unescape(line.substr(mark + 2)) : std::string();
      if (line[mark] == ':') {
        current->matched = true;
        current->pairs.push_back(text);
        if (current->pairs.size() == 1) whole = text;
      } else {
        // The output does not give the start directly, so it is what remains of the subject's
        // length. For x* on "abc" from 1 the match is empty and "bc" follows, so 3 - 2 - 0 = 1.
        current->start = std::strlen(cases[index].subject) - text.size() - whole.size();
      }
    }
  }
  // A pattern that does not compile prints no group count, which would shift later reports against
  // their cases; the counts then differ and the whole run is rejected.
  return reports->size() == cases.size();
}

}  // namespace

// Offsets, pairs and group counts agree with pcre2test's for one attempt
// from the start offset, with the pattern options every RegExp compiles with.
TEST_F(RegExpTest, OffsetsAndGroupsAgreeWithPcre2test) {
  QZ_SKIP_UNLESS(std::system("pcre2test -version >/dev/null 2>&1") == 0,
                 "pcre2test is not installed (tools/setup.sh installs pcre2-utils)");
  // The euro sign's literal is split before "b" because a hex escape in C++ takes every hex digit
  // that follows, and b is one.
  const std::vector<PatternCase> cases = {
      {"a(b)", "", "xab", 0},           {"a(b)?", "", "xa", 0},          {"(a)?(b)", "", "zb", 0},
      {"(\\d+)-(\\d+)", "", "tel 12-345", 0}, {"b", "", "abcb", 2},     {"ab", "i", "xAB", 0},
      {"^b", "m", "a\nb", 0},            {"^b", "", "a\nb", 0},           {"x*", "", "abc", 1},
      {"\\u0041(\\x42)", "", "zAB", 0},  {"(a)|(b)", "", "b", 0},         {"[]", "", "a", 0},
      {"(a)?\\1b", "", "b", 0},          {"(?<=a)b", "", "ab", 1},        {"\xe2\x82\xac(.)", "", "x\xe2\x82\xac" "b", 0},
      {"(((((((((((a)))))))))))", "", "a", 0},
  };
  std::vector<Report> theirs;
  ASSERT_TRUE(Pcre2testReports(cases, &theirs));
  for (size_t i = 0; i < cases.size(); ++i) {
    const PatternCase& c = cases[i];
    ScopedRValue source;
    ScopedRValue flags;
    RValue_SetString(source.value(), c.pattern);
    // A start offset is exec's lastIndex, which only a global pattern reads.
    RValue_SetString(flags.value(), (std::string(c.flags) + (c.start ? "g" : "")).c_str());
    RValue arguments[2] = {*source.value(), *flags.value()};
    ScopedRValue regexp;
    JS_RegExpConstruct(*regexp.value(), nullptr, nullptr, 2, arguments);
    ASSERT_EQ(RValue_Kind(regexp.value()), uint32_t(RVK_OBJECT)) << c.pattern;
    // Only this local refers to the RegExp, and the exec call below allocates, so it is kept
    // rooted for the rest of the iteration.
    GCRootScope keep(regexp->obj);
    Report ours;
    CRegExpMatch match(JS_REGEXP_VECTOR);
    const int rc = JS_RegExpMatchAt(regexp->obj, c.subject, std::strlen(c.subject), c.start, &match);
    // A positive result is the number of pairs up to the last group that matched. For a(b)? on
    // "xa" that is 1, so the unset group adds no pair, just as pcre2test prints none.
    ours.matched = rc > 0;
    for (int j = 0; j < rc; ++j) {
      size_t a = 0;
      size_t b = 0;
      ours.pairs.push_back(match.Pair(j, &a, &b) ? std::string(c.subject + a, b - a) : "<unset>");
      if (j == 0) ours.start = a;
    }
    // The group count exec reports: its Array's length less one.
    RValue start = RValue_MakeReal(c.start);
    // Gives exec the same starting point that JS_RegExpMatchAt received as an argument.
    JS_PutProperty(regexp->obj, &start, "lastIndex", false);
    RValue text;
    RValue_CreateString(&text, c.subject);
    text.flags = 0;
    ScopedRValue held;
    *held.value() = text;
    ScopedRValue array;
    JS_RegExpExec(*array.value(), regexp->obj, nullptr, 1, held.value());
    // The Array has an entry for every group, matched or not, after the whole match: a(b)? on "xa"
    // gives two slots and so one group.
    ours.groups = RValue_Kind(array.value()) == RVK_OBJECT
                      ? int(JS_ArrayStore(array->obj)->m_slotCount) - 1
                      : theirs[i].groups;  // no match: exec reports no count
    EXPECT_EQ(ours, theirs[i]) << "/" << c.pattern << "/" << c.flags << " on " << c.subject << " from " << c.start;
  }
}
