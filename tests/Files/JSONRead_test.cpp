// json_parse's own reader against the JSON library's path it replaces
// (JSON_Parse, then JSON_ToValue): the same texts accepted and refused, the
// same values made (kinds, every bit of each double, string bytes, member
// order), the same member names made in the same order; over a table of the
// library's leniencies and edge cases and a seeded generator of texts with
// mutations. Real texts are checked against python3's float().
#include <json-c/json.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/FilesTestUtil.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/Object/QZObjectBase.h"

namespace files_test {
namespace {

// A value written out with its kinds: reals by their bits, strings by their
// bytes, structs' members with the names' prefix taken off.
// With byId, members by their ids' order (the order their names were made
// in, which decides the members' order where both sides make names of
// their own); else in the order a struct gives them.
void Describe(std::string* out, const RValue* v, const std::string& prefix, bool byId) {
  char text[64];
  switch (RValue_Kind(v)) {
    case RVK_REAL: {
      uint64_t bits;
      std::memcpy(&bits, &v->real, sizeof bits);
      std::snprintf(text, sizeof text, "r%016" PRIx64, bits);
      *out += text;
      return;
    }
    case RVK_STRING: {
      const char* s = RValue_GetCString(v);
      *out += "s" + std::to_string(s ? v->str->length : -1) + ":" + (s ? std::string(s, size_t(v->str->length)) : "");
      return;
    }
    case RVK_INT64:
      *out += "l" + std::to_string(v->i64);
      return;
    case RVK_PTR:
      *out += v->ptr ? "p?" : "p0";
      return;
    case RVK_ARRAY:
      *out += "[";
      for (int32_t i = 0; v->arr && i < Array_GetLength(v->arr); ++i) {
        Describe(out, Array_GetItem(v->arr, i), prefix, byId);
        *out += ",";
      }
      *out += "]";
      return;
    case RVK_OBJECT: {
      QZObjectBase* object = v->obj;
      *out += std::string("{") + (object->m_className ? object->m_className : "?") + "|";
      std::vector<std::pair<int32_t, const RValue*>> members;
      int32_t it = 0, id = 0;
      while (object->m_variableMap) {
        auto* e = object->m_variableMap->NextEntry(&it, &id);
        if (!e) break;
        members.emplace_back(id, e->value);
      }
      if (byId) std::sort(members.begin(), members.end());
      for (const auto& [memberId, value] : members) {
        const char* text = Code_Variable_GetName(object, 0, memberId);
        std::string name = text ? text : "?";
        if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
        *out += name + "=";
        Describe(out, value, prefix, byId);
        *out += std::string(";f") + std::to_string(value->flags) + ",";
      }
      *out += "}";
      return;
    }
    default:
      *out += "k" + std::to_string(RValue_Kind(v));
  }
}

// The text with every "`" (in keys) made the prefix: each side of a
// comparison makes names of its own, so that each makes them anew.
std::string WithPrefix(const std::string& text, const std::string& prefix) {
  std::string out;
  for (char c : text) {
    if (c == '`')
      out += prefix;
    else
      out += c;
  }
  return out;
}

// What the library's path makes of the text, or "refused".
std::string ByLibrary(const std::string& text, const std::string& prefix, bool byId) {
  json_object* tree = JSON_Parse(text.c_str());
  if (!tree) return "refused";
  ScopedRValue value;
  JSON_ToValue(value.value(), tree);
  json_object_put(tree);
  std::string out;
  Describe(&out, value.value(), prefix, byId);
  return out;
}

std::string ByReader(const std::string& text, const std::string& prefix, bool byId) {
  ScopedRValue value;
  if (!JSON_ParseToValue(value.value(), text.c_str())) return "refused";
  std::string out;
  Describe(&out, value.value(), prefix, byId);
  return out;
}

class JSONReadTest : public FilesTest {
 protected:
  // Both ways, each with names of its own; a text without "`" reads with
  // the names the first way made.
  void ExpectSame(const std::string& text) {
    static int s_case = 0;  // names never met before, whichever tests ran first
    ++s_case;
    const std::string a = "jr" + std::to_string(s_case) + "a_", b = "jr" + std::to_string(s_case) + "b_";
    const std::string reader = ByReader(WithPrefix(text, a), a, true);
    const std::string library = ByLibrary(WithPrefix(text, b), b, true);
    EXPECT_EQ(reader, library) << "text: " << text;
  }
  // Both ways with the same names, the library's first: the members come
  // in the same order.
  void ExpectSameWithSharedNames(const std::string& text) {
    const std::string library = ByLibrary(text, "", false);
    EXPECT_EQ(ByReader(text, "", false), library) << "text: " << text;
  }
};

TEST_F(JSONReadTest, TheLibrarysLeniencesAndLimitsReadAlike) {
  const char* kTexts[] = {
      // whitespace, comments, what may follow the value
      "1", " \t\r\n1", "\v1", "1\v", "\f1", "[1\v]", "[1\f]", "[\t1\r\n]", "/* c */ 1", "// c\n 1", "// c", "/* c",
      "1 /* c", "1 // c", "1 /", "1 /x", "1 /* c */ /x", "1 /* c */ x", "[1 /* c", "[1 // c", "{\"`a\": 1 /* c",
      "{\"`a\": [1, 2] // c", "[[1, 2] /* c", "[1, /* c", "{\"`a\" /* c", "{\"`a\": /* c", "[1/**/]", "[1/**/,2]",
      "[1//c\n]", "{/*c*/\"`a\"/*c*/:/*c*/1/*c*/}", "[1 /**]", "[1 /*/]", "\"a\" /* *", "[1]x", "[1]/", "[1] /* c",
      "1 2", "[1 2]", "", " ", "\xEF\xBB\xBF" "1", "\xEF\xBB\xBF{}",
      // trailing and doubled commas
      "{\"`a\":1,}", "[1,]", "[,]", "{,}", "[1,,]", "[1 ,]", "[1 , ]", "{\"`a\":[1,]}", "[true,]", "[1,\n]",
      // words in any case
      "null", "NULL", "nullx", "[nullx]", "[null,x]", "[null]", "{\"`a\": null}", "nan", "NaN", "[nAn]", "-nan",
      "[-NaN]", "[nan1]", "Infinity", "-Infinity", "-infinity", "INFINITY", "iNfInItY", "-Inf", "[-Infinity]",
      "[Infinity]", "[-i]", "[-I]", "[-Infinity", "-Infinityx", "[-Infinityx]", "Infinityx", "TRUE", "True", "tRuE",
      "fals", "[true", "truex", "[truex]", "t", "n", "nu", "nul", "FALSE", "[false]", "[True, False, Null]",
      // strings and escapes
      "'abc'", "{'`a':'b'}", "[\"a\\'b\"]", "'\\''", "'a\"b'", "\"a'b\"", "[\"\\x\"]", "\"\\u0000x\"",
      "{\"`a\\u0000b\":1}", "\"\\uD800\"", "\"\\uD800x\"", "\"\\uD800\\u0041\"", "\"\\uD800\\uDC00\"", "\"\\uDC00\"",
      "\"\\uD800\\n\"", "\"\\uD800\\uD800\\uDC00\"", "\"\\u00e9\"", "\"\\u12\"", "\"\\u12g4\"", "\"\\uDBFF\\uDFFF\"",
      "{\"`\\uD800\":1}", "{'`a\"':1}", "'\\u0041'", "{\"`\\u0041\":1}", "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"", "\"abc",
      "\"\x01\x1f\"", "\"\x7f\x80\xff\"", "[\x01]", "\"\xc3\"", "\"\\uD800\\", "\"\\", "\"@i64@20000000000001$i64$\"",
      "\"@i64@-1$i64$\"", "\"@i64@ 0x10$i64$\"", "\"@i64@zz$i64$\"", "\"@i64@$i64$\"", "\"@i64@1\\u0000$i64$\"",
      "\"@i64@\\u0031$i64$\"", "'@i64@ff$i64$'", "[\"\\u0000\"]", "\"a\\u0000\"",
      // numbers
      "-", "-0", "-0.0", "0", "00", "01", "-01", "1.", "1.e5", "-.5", ".5", "1e", "1e+", "1e-", "1E5", "1e5e", "[1e5e]",
      "[1.5.5]", "1.5.5", "1-2", "[1-2]", "[1x]", "1x", "[1i]", "[-1i]", "[-]", "+1", "[+1]", "[1e5/]", "[1.5I]",
      "1e+-5", "1.-5", "-.e5", "1e400", "-1e400", "1e-400", "2.2250738585072011e-308", "4.9e-324", "0.1", "1.5e300",
      "123456789012345678901234567890", "-123456789012345678901234567890", "2147483647", "-2147483648", "2147483648",
      "-2147483649", "9007199254740993", "18446744073709551616", "00000000000000000000000000000001",
      "[1,-0,0.0,-0e5,1E+2,1e-2]", "{\"`a\":-Infinity}", "12345678901x", "[12345678901]", "[12345678901.5]",
      "0.30000000000000004", "1.7976931348623157e308", "1.7976931348623159e308", "[0e]", "[0e+]", "[-0.]",
      // keys met twice, member order
      "{\"`a\":1,\"`a\":2,\"`b\":3,\"`a\":4}", "{\"`a\": {\"`zz\":1}, \"`a\": {\"`yy\":1, \"`zz\": 2}}",
      "{\"`p\": {\"`x\": 1}, \"`q\": {\"`y\": 2, \"`x\": 3}}", "{\"`k\": [{\"`m\": 1, \"`m\": [2]}]}",
      "{\"x\": 1, \"`n\": 2, \"x\": 3}", "{\"x\": {\"`n\": 1}, \"y\": 2, \"x\": 4}",
      "[{\"x\": 1, \"`a\": 2}, {\"`a\": 3, \"x\": 4, \"`a\": 5}]", "[{\"`a\": 1}, {\"x\": 2, \"x\": 3}]",
      "{\"`a\\u0000x\": 1, \"`a\\u0000y\": 2}", "{\"`a\":1, '`a':2}", "{\"`z\": 1, \"`y\": 2, \"`x\": {\"`w\": 3}}",
      // objects and arrays
      "{\"`a\" : 1}", "{\"`a\"  1}", "{`a:1}", "{\"`a\":1}x", "{\"`a\":1}/", "{\"`a\":1}   /* c", "[ ]", "{ }", "[]",
      "{}", "[[]]", "[{}]", "{\"`a\":{}}", "{\"`a\"}", "{\"`a\":}", "[1}", "{\"`a\":1]", "]", "}", "{\"`a\":1,\"`b\"",
  };
  for (const char* text : kTexts) ExpectSame(text);
}

// Nesting at the library's limit (1,023 deep) and past the conversion's
// (containers deeper than JSON_MAX_DEPTH become null pointers).
TEST_F(JSONReadTest, NestingReadsAlikeAtEachLimit) {
  for (int n : {255, 256, 257, 1022, 1023, 1024, 1025}) {
    std::string arrays(size_t(n), '['), objects;
    arrays += std::string(size_t(n), ']');
    ExpectSame(arrays);
    std::string inner = std::string(size_t(n), '[') + "1" + std::string(size_t(n), ']');
    ExpectSame(inner);
    for (int i = 0; i < n; ++i) objects += "{\"`a\":";
    ExpectSame(objects + "1" + std::string(size_t(n), '}'));
    ExpectSame(objects + "{}" + std::string(size_t(n), '}'));
    ExpectSame(objects + "[1, {\"`b\": 2}, \"s\"]" + std::string(size_t(n), '}'));
    ExpectSame(objects + "1 /* c");
    ExpectSame(objects + "{\"`c\": 1, \"`c\": 2}" + std::string(size_t(n), '}'));
  }
}

// A refused text makes no member name, and neither does a text the library
// path reads for the reader: names are made by the conversion alone.
TEST_F(JSONReadTest, ARefusedTextMakesNoNames) {
  const char* kTexts[] = {
      "{\"jrfresh_a1\": 1, \"jrfresh_b1\": [}",
      "{\"jrfresh_a2\": {\"jrfresh_b2\": 1}, \"jrfresh_c2\": 1 /x}",
      "[{\"jrfresh_a3\": 1}, {\"jrfresh_b3\": [1, 2 3]}]",
  };
  for (const char* text : kTexts) {
    ScopedRValue value;
    EXPECT_FALSE(JSON_ParseToValue(value.value(), text)) << text;
  }
  for (const char* name : {"jrfresh_a1", "jrfresh_b1", "jrfresh_a2", "jrfresh_b2", "jrfresh_c2", "jrfresh_a3",
                           "jrfresh_b3"})
    EXPECT_EQ(Code_Variable_FindId(name), VARIABLE_ID_NONE) << name;
  EXPECT_EQ(ErrorOf("json_parse", {"{\"a\": [1, }"}), "JSON parse error");
}

// Texts made of JSON's pieces and the library's leniencies, some of them
// then mutated (bytes dropped, doubled, replaced by ones that matter to a
// reader, the text cut short): the reader and the library agree on each.
class CTextMaker {
 public:
  explicit CTextMaker(uint32_t seed) : m_random(seed) {}

  // A text; *mutated tells whether it was changed after it was made.
  std::string Text(bool* mutated) {
    std::string text;
    Value(&text, 0);
    const int n = int(Pick(4));
    *mutated = n > 0;
    for (int i = 0; i < n; ++i) Mutate(&text);
    return text;
  }

 private:
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_random); }
  template <size_t N>
  const char* OneOf(const char* const (&items)[N]) {
    return items[Pick(N)];
  }

  void Gap(std::string* out) {
    static const char* const kGaps[] = {"", "", "", " ", "\n\t", " /* c */ ", "// c\n", "\r\n  "};
    *out += OneOf(kGaps);
  }
  void Number(std::string* out) {
    static const char* const kSigns[] = {"", "", "-"};
    static const char* const kExponents[] = {"e", "E", "e+", "e-", "E-"};
    *out += OneOf(kSigns);
    for (uint32_t n = 1 + Pick(Pick(4) == 0 ? 25 : 6); n > 0; --n) *out += char('0' + Pick(10));
    if (Pick(2)) {
      *out += '.';
      for (uint32_t n = Pick(18); n > 0; --n) *out += char('0' + Pick(10));
    }
    if (Pick(3) == 0) {
      *out += OneOf(kExponents);
      for (uint32_t n = Pick(4); n > 0; --n) *out += char('0' + Pick(10));
    }
  }
  void String(std::string* out, bool key) {
    static const char* const kPieces[] = {"a", "b z", "\\\"", "\\\\", "\\/", "\\n", "\\t", "\\u00e9", "\\u0000",
                                          "\\uD83D\\uDE00", "\\uD800", "\\uDC00", "\xc3\xa9", "\x01", "'", "\"",
                                          "@i64@", "ff$i64$", "12345678901"};
    const char quote = Pick(5) == 0 ? '\'' : '"';
    *out += quote;
    if (key) *out += '`';
    for (uint32_t n = Pick(5); n > 0; --n) {
      const char* piece = OneOf(kPieces);
      if (piece[0] == quote && piece[1] == 0) continue;
      *out += piece;
    }
    if (key) *out += char('a' + Pick(6));
    *out += quote;
  }
  void Value(std::string* out, int depth) {
    static const char* const kWords[] = {"true", "false", "null", "NaN", "Infinity", "-Infinity", "TRUE", "nan",
                                         "Null", "iNFINITY"};
    const uint32_t kind = depth > 5 ? Pick(3) : Pick(6);
    if (kind == 0) {
      Number(out);
    } else if (kind == 1) {
      String(out, false);
    } else if (kind == 2) {
      *out += OneOf(kWords);
    } else if (kind == 3 || kind == 4) {
      const bool object = kind == 3;
      *out += object ? '{' : '[';
      const uint32_t n = Pick(5);
      for (uint32_t i = 0; i < n; ++i) {
        Gap(out);
        if (object) {
          String(out, true);
          Gap(out);
          *out += ':';
          Gap(out);
        }
        Value(out, depth + 1);
        Gap(out);
        if (i + 1 < n || Pick(6) == 0) *out += ',';
      }
      Gap(out);
      *out += object ? '}' : ']';
    } else {
      Gap(out);
      Value(out, depth + 1);
      Gap(out);
    }
  }
  void Mutate(std::string* text) {
    static const char kBytes[] = "{}[]:,\"'\\/*-+.eE0123456789 \n\tuIiNnx";
    if (text->empty()) return;
    const size_t at = Pick(uint32_t(text->size()));
    switch (Pick(5)) {
      case 0: text->erase(at, 1); break;
      case 1: text->insert(at, 1, (*text)[at]); break;
      case 2: (*text)[at] = kBytes[Pick(sizeof kBytes - 1)]; break;
      case 3: text->insert(at, 1, kBytes[Pick(sizeof kBytes - 1)]); break;
      default: text->resize(at); break;
    }
  }

  std::mt19937 m_random;
};

TEST_F(JSONReadTest, GeneratedAndMutatedTextsReadAlike) {
  CTextMaker maker(20261229);
  int accepted = 0;
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    bool mutated = false;
    const std::string text = maker.Text(&mutated);
    // A mutation may take a key's mark away, and a name shared by both
    // sides would count in one side's order only.
    if (mutated)
      ExpectSameWithSharedNames(WithPrefix(text, "jrg_"));
    else
      ExpectSame(text);
    ScopedRValue value;
    accepted += JSON_ParseToValue(value.value(), WithPrefix(text, "jrg_").c_str());
  }
  // Both kinds are met: the mutations refuse some and leave others whole.
  EXPECT_GT(accepted, 1000);
  EXPECT_LT(accepted, 5000);
}

// Every real text as python3's float() reads it (correctly rounded), in
// and out of containers: short and long mantissas, exponents near both
// ends of the range, halfway cases.
TEST_F(JSONReadTest, RealTextsReadAsPythonReadsThem) {
  SKIP_WITHOUT_TOOL("python3");
  std::mt19937 random(1229);
  std::vector<std::string> texts = {"0.1", "2.5e-7", "1e23", "8.98846567431158e307", "2.2250738585072011e-308",
                                    "2.2250738585072012e-308", "4.9406564584124654e-324", "2.4703282292062328e-324",
                                    "9007199254740993.0", "9007199254740992.5", "0.30000000000000004",
                                    "1.00000000000000011102230246251565404236316680908203125",
                                    "1.00000000000000011102230246251565404236316680908203124", "-0.0", "1e-400",
                                    "123456789012345678901234567890.5", "1E+2", "7.e3"};
  for (int i = 0; i < 1500; ++i) {
    std::string t = random() % 4 == 0 ? "-" : "";
    for (int n = 1 + int(random() % (random() % 3 == 0 ? 30 : 9)); n > 0; --n) t += char('0' + random() % 10);
    t += '.';
    for (int n = 1 + int(random() % 20); n > 0; --n) t += char('0' + random() % 10);
    if (random() % 2) t += "e" + std::to_string(int(random() % 640) - 330);
    texts.push_back(t);
  }
  std::string list;
  for (const std::string& t : texts) list += t + "\n";
  Write(Root("reals.txt"), list);
  std::istringstream python(tool_test::RunTool(
      "python3 -c 'import sys; [print(float(l).hex()) for l in open(sys.argv[1]).read().split()]' '" +
      Root("reals.txt") + "'"));
  for (const std::string& t : texts) {
    std::string line;
    ASSERT_TRUE(std::getline(python, line)) << t;
    const double expected = std::strtod(line.c_str(), nullptr);  // the exact hexadecimal form
    ScopedRValue alone, inArray;
    ASSERT_TRUE(JSON_ParseToValue(alone.value(), t.c_str())) << t;
    EXPECT_EQ(std::memcmp(&alone.value()->real, &expected, sizeof expected), 0)
        << t << " python: " << line << " read: " << alone.value()->real;
    ASSERT_TRUE(JSON_ParseToValue(inArray.value(), ("[" + t + "]").c_str())) << t;
    EXPECT_EQ(std::memcmp(&Array_GetItem(inArray.value()->arr, 0)->real, &expected, sizeof expected), 0) << t;
  }
}

}  // namespace
}  // namespace files_test
