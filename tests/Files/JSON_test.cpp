// JSON of ds_maps and of script values: the texts written, what texts read
// back as, the limits, and agreement with Python's json module.
#include <json-c/json.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Common/RunnerState.h"
#include "Files/FilesTestUtil.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Runner/Core/Runner_State.h"

namespace files_test {
namespace {

RValue Int32(int32_t i) { return RValue_MakeInt32(i); }
RValue Int64(int64_t i) { return RValue_MakeInt64(i); }
// Made as a real of 1 or 0 and then given the boolean kind, so the number stays in the real field
// while a writer sees a boolean.
RValue Bool(bool b) {
  RValue v = RValue_MakeReal(b ? 1 : 0);
  v.kind = RVK_BOOL;
  return v;
}
RValue Undefined() {
  RValue v = RValue_MakeReal(0);
  v.kind = RVK_UNDEFINED;
  return v;
}
// Elements that a test leaves unfilled count as the real 0: an array of three with two set is
// written with 0.0 at its end. The array has to be attached before its length can be set through
// v.arr.
RValue ArrayOf(int32_t length) {
  RValue v = RValue_MakeUnset();
  RValue_SetArray(&v, Array_Create());
  Array_SetLength(v.arr, length);
  return v;
}
RValue PlainStruct() {
  RValue v = RValue_MakeUnset();
  Struct_Create(&v);
  Struct_InitPlainObject(v.obj);
  return v;
}
// The member of a struct a parse made.
const RValue* Member(const Result& value, const char* name) { return value->obj->FindSlotByName(name); }

class JSONTest : public FilesTest {
 protected:
  static std::string Stringify(const RValue& value) { return Call("json_stringify", {value}).Text(); }
  // Python's reading of a text, printed back in its own sorted form.
  std::string PythonReads(const std::string& text) {
    // The text is handed over in a file and not on the command line, so quotes inside it cannot
    // end the shell's quoting. Sorted keys make the result independent of member order, and print
    // ends it with a line feed that expected texts must include.
    Write(Root("in.json"), text);
    return tool_test::RunTool("python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])), "
                              "sort_keys=True))' '" + Root("in.json") + "'");
  }
};

TEST_F(JSONTest, ValuesAreWrittenInTheRunnersLayout) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Reals are written with up to 32 significant digits, and a whole one gets .0: 1e22 is written
  // out, 1e300 needs an exponent. NaN and the infinities, which JSON has no numbers for, become
  // strings. An int64 is a plain integer strictly between -2147483648 and 2147483647 and takes the
  // form of a real at those two ends. 2^53 + 1, which a double cannot hold, becomes a string with
  // its 64 bits in hex, 20000000000001, and its negative is in two's complement.
  const struct {
    RValue value;
    const char* text;
  } kCases[] = {
      {RValue_MakeReal(0.1), "0.10000000000000000555111512312578"},
      {RValue_MakeReal(3), "3.0"},
      {RValue_MakeReal(-0.0), "-0.0"},
      {RValue_MakeReal(1e22), "10000000000000000000000.0"},
      {RValue_MakeReal(1e300), "1.0000000000000000525047602552044e+300"},
      {RValue_MakeReal(nan), "\"nan\""},
      {RValue_MakeReal(inf), "\"infinity\""},
      {RValue_MakeReal(-inf), "\"-infinity\""},
      {Int32(3), "3"},
      {Int64(2147483646), "2147483646"},
      {Int64(-2147483647), "-2147483647"},
      {Int64(2147483647), "2147483647.0"},
      {Int64(-2147483648LL), "-2147483648.0"},
      {Int64((int64_t(1) << 53) + 1), "\"@i64@20000000000001$i64$\""},
      {Int64(-((int64_t(1) << 53) + 1)), "\"@i64@ffdfffffffffffff$i64$\""},
      {Bool(true), "true"},
      {Bool(false), "false"},
      {Undefined(), "null"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Stringify(c.value), c.text) << c.text;
  EXPECT_EQ(Call("json_stringify", {"a\"\\/\b\f\n\r\t\x01\x7f\xc3\xa9"}).Text(),
            "\"a\\\"\\\\\\/\\b\\u000c\\n\\r\\t\\u0001\x7f\xc3\xa9\"");
  RValue array = ArrayOf(3);
  *Array_GetItem(array.arr, 0) = RValue_MakeReal(1);
  RValue_SetString(Array_GetItem(array.arr, 1), "x");
  EXPECT_EQ(Stringify(array), "[ 1.0, \"x\", 0.0 ]");
  EXPECT_EQ(Stringify(ArrayOf(0)), "[ ]");
  EXPECT_EQ(Stringify(PlainStruct()), "{ }");
  EXPECT_EQ(ErrorOf("json_stringify", {}), "json_stringify expects a parameter");
}

TEST_F(JSONTest, AContainerInsideItselfBecomesNull) {
  RValue self = PlainStruct();
  // The struct becomes a member of itself. The outer one is written and the inner meeting ends at
  // null on the first level, not after going round until the depth limit.
  self.obj->AddRValue("me", &self, JS_FLAGS_DATA);
  EXPECT_EQ(Stringify(self), "{ \"me\": null }");
  RValue array = ArrayOf(2);
  RValue_Assign(Array_GetItem(array.arr, 0), &array);
  EXPECT_EQ(Stringify(array), "[ null, 0.0 ]");
}

TEST_F(JSONTest, NestingPastTheLimitBecomesNullBothWays) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "[";
  deep += "1";
  for (int i = 0; i < 300; ++i) deep += "]";
  Result parsed = Call("json_parse", {deep.c_str()});
  const RValue* v = parsed.get();
  int levels = 0;
  // Follows the first element down and counts arrays until something else is met. The 1 in the
  // middle is not reached: the array at level 257 has already become a null pointer.
  while (RValue_Kind(v) == RVK_ARRAY) {
    ++levels;
    v = Array_GetItem(v->arr, 0);
  }
  EXPECT_EQ(levels, JSON_MAX_DEPTH);
  EXPECT_EQ(RValue_Kind(v), RVK_PTR) << "the level past the limit is null";
  const std::string text = Call("json_stringify", {*parsed.get()}).Text();
  // Each opening is written as a bracket and a space, two characters, so null starts at 256 * 2 =
  // 512.
  EXPECT_EQ(text.find("null"), size_t(JSON_MAX_DEPTH) * 2) << "256 openings, then null";
  // Maps nested 300 deep write 256 objects.
  double outer = Call("ds_map_create", {}).Real();
  // The variable map moves down a level in each round while outer keeps the top. With the outer
  // one this makes 301 maps, of which 256 are written as objects.
  for (double map = outer, i = 0; i < 300; ++i) {
    const double inner = Call("ds_map_create", {}).Real();
    Call("ds_map_add_map", {map, "m", inner});
    map = inner;
  }
  const std::string maps = Call("json_encode", {outer}).Text();
  EXPECT_EQ(std::count(maps.begin(), maps.end(), '{'), JSON_MAX_DEPTH);
  const double decoded = Call("json_decode", {deep.c_str()}).Real();
  EXPECT_GE(decoded, 0) << "a deep array decodes, cut at the limit";
}

TEST_F(JSONTest, MapsAreWrittenAndReadBackWithTheirMarks) {
  const double map = Call("ds_map_create", {}).Real();
  const double inner = Call("ds_map_create", {}).Real();
  Call("ds_map_add", {map, "one", 1});
  Call("ds_map_add", {map, "text", "a b"});
  Call("ds_map_add", {map, "a/b", "c/d"});
  Call("ds_map_add", {inner, "x", 2});
  Call("ds_map_add_map", {map, "inner", inner});
  Call("ds_map_add", {map, 7, "by number"});
  // Keys that are numbers become texts, as JSON has no other keys: 7 is written as 7 and 2.5 as
  // 2.50.
  Call("ds_map_add", {map, 2.5, "by fraction"});
  const std::string text = Call("json_encode", {map}).Text();
  // Parts are searched for instead of comparing the whole text, so the test does not depend on the
  // order in which a map gives its entries.
  for (const char* part : {"\"one\": 1.0", "\"text\": \"a b\"", "\"a\\/b\": \"c\\/d\"", "\"inner\": { \"x\": 2.0 }",
                           "\"7\": \"by number\"", "\"2.50\": \"by fraction\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  const double back = Call("json_decode", {text.c_str()}).Real();
  EXPECT_EQ(Call("ds_map_find_value", {back, "one"}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {back, "a/b"}).Text(), "c/d");
  EXPECT_EQ(Call("ds_map_is_map", {back, "inner"}).Real(), 1);
  const double innerBack = Call("ds_map_find_value", {back, "inner"}).Real();
  EXPECT_EQ(Call("ds_map_find_value", {innerBack, "x"}).Real(), 2);
  EXPECT_EQ(Call("json_encode", {99}).Text(), "");
}

TEST_F(JSONTest, DecodedTextsThatAreNoObjectsSitUnderDefault) {
  const double list = Call("json_decode", {"[1,2]"}).Real();
  ASSERT_EQ(Call("ds_map_is_list", {list, "default"}).Real(), 1);
  const double items = Call("ds_map_find_value", {list, "default"}).Real();
  EXPECT_EQ(Call("ds_list_size", {items}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {items, 1}).Real(), 2);
  // Texts that cannot be parsed are kept whole and as they were, backslash included. The fourth
  // holds quotes and commas that would add the keys x and y if it were pasted into an object's
  // text; the size of 1 shows that this does not happen. The number 5 is made a text first, 5.00.
  const struct {
    Arg input;
    const char* value;
  } kCases[] = {
      {"hello", "hello"},
      {5, "5.00"},
      {"{bad", "{bad"},                                // an object that does not parse
      {"\", \"x\": 1, \"y\": \"", "\", \"x\": 1, \"y\": \""},  // text never becomes keys
      {"a\\nb", "a\\nb"},
  };
  for (const auto& c : kCases) {
    const double m = Call("json_decode", {c.input}).Real();
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 1) << c.value;
    EXPECT_EQ(Call("ds_map_find_value", {m, "default"}).Text(), c.value);
  }
  // A byte order mark and spaces around the object do not keep it from being read. The null it
  // holds becomes a null pointer in a map but undefined in a list.
  const double bom = Call("json_decode", {"\xEF\xBB\xBF {\"a\": null, \"b\": [null]} "}).Real();
  EXPECT_EQ(Call("ds_map_find_value", {bom, "a"}).Kind(), RVK_PTR) << "null in a map";
  const double nulls = Call("ds_map_find_value", {bom, "b"}).Real();
  EXPECT_TRUE(Call("ds_list_find_value", {nulls, 0}).IsUndefined()) << "null in a list";
  // All three answers are -1: the first two texts hold no object, and the third holds one but
  // names a map that does not exist.
  EXPECT_EQ(JSON_DecodeToMap("[1]", -1), -1);
  EXPECT_EQ(JSON_DecodeToMap("5", -1), -1);
  EXPECT_EQ(JSON_DecodeToMap("{\"k\": 1}", 1000), -1) << "no map of that index";
}

// json_parse reads the text itself, without the library's tree: what it
// makes is what converting the whole tree makes, for records of every kind
// of member (duplicate keys, empty and nested containers, 64-bit integer
// texts) and for nesting past the limit.
TEST_F(JSONTest, AParseGivesWhatTheWholeTreeConvertsTo) {
  std::string records = "{\"records\": [";
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    if (i) records += ", ";
    // The id is there twice, first n and then n with a 5 behind it: record 299 has 299 and 2995.
    // The check at the end looks for 2995, a number that no first id reaches, so it can come from
    // the later key alone.
    records += "{\"id\": " + n + ", \"id\": " + n + "5, \"name\": \"r" + n + " \\\"q\\\" \\u00e9\", \"tags\": [\"a\", " +
               n + ", 2.5e-7, true, null, {}], \"empty\": {}, \"none\": [], \"nested\": {\"a\": {\"b\": [1, [2, [" +
               n + "]]]}}, \"big\": \"@i64@20000000000001$i64$\", \"ok\": false}";
  }
  records += "], \"meta\": {\"count\": 300}}";
  std::string deep;
  // Each round opens an object and an array, so 150 rounds make 300 levels, past the limit of 256.
  for (int i = 0; i < 150; ++i) deep += "{\"k\": [";
  deep += "1";
  for (int i = 0; i < 150; ++i) deep += "]}";
  for (const std::string& text : {records, deep}) {
    json_object* tree = JSON_Parse(text.c_str());
    ASSERT_NE(tree, nullptr);
    ScopedRValue whole;
    JSON_ToValue(whole.value(), tree);
    json_object_put(tree);
    Result parsed = Call("json_parse", {text.c_str()});
    EXPECT_EQ(Stringify(*parsed.get()), Stringify(*whole.value()));
  }
  EXPECT_NE(Stringify(*Call("json_parse", {records.c_str()}).get()).find("\"id\": 2995"), std::string::npos)
      << "the later of two equal keys";
}

TEST_F(JSONTest, ParsedTextsBecomeStructsArraysAndNumbers) {
  Result value = Call("json_parse", {"{\"n\": 2, \"s\": \"t\", \"b\": true, \"z\": null, \"a\": [1, \"x\"], "
                                     "\"o\": {\"k\": -0.5}, \"big\": \"@i64@20000000000001$i64$\"}"});
  ASSERT_EQ(RValue_Kind(value.get()), RVK_OBJECT);
  EXPECT_STREQ(value->obj->m_className, "___struct___");
  EXPECT_EQ(Member(value, "n")->real, 2);
  EXPECT_STREQ(RValue_GetCString(Member(value, "s")), "t");
  // The parse keeps no booleans: true becomes the real 1. A null becomes a null pointer, which is
  // a different kind from undefined.
  EXPECT_EQ(RValue_Kind(Member(value, "b")), RVK_REAL);
  EXPECT_EQ(Member(value, "b")->real, 1);
  EXPECT_EQ(RValue_Kind(Member(value, "z")), RVK_PTR);
  ASSERT_EQ(RValue_Kind(Member(value, "a")), RVK_ARRAY);
  EXPECT_EQ(Array_GetLength(Member(value, "a")->arr), 2);
  EXPECT_EQ(Member(value, "o")->obj->FindSlotByName("k")->real, -0.5);
  EXPECT_EQ(RValue_Kind(Member(value, "big")), RVK_INT64);
  EXPECT_EQ(Member(value, "big")->i64, (int64_t(1) << 53) + 1);
  // A bare null is valid JSON, yet it gives the same error as a text that breaks off.
  EXPECT_EQ(ErrorOf("json_parse", {"null"}), "JSON parse error");
  EXPECT_EQ(ErrorOf("json_parse", {"{\"a\": "}), "JSON parse error");
  EXPECT_EQ(ErrorOf("json_parse", {5}), "json_parse : expects a string argument");
  EXPECT_EQ(RValue_Kind(Call("json_parse", {"\"nan\""}).get()), RVK_STRING) << "NaN comes back as its text";
}

// The parse makes its members' names at run time; they write back by name
// whichever data version is loaded (none, older or newer). The members come
// in the order of their names' ids, which the names made before decide:
// the texts are compared as Python reads them.
TEST_F(JSONTest, ParsedMemberNamesWriteBackInEveryDataVersion) {
  const char* kText = "{ \"hello_parsed\": 1.0, \"a b\": [ 2.0 ], \"zz_parsed\": { \"in_parsed\": 1.0 } }";
  const std::string expected = PythonReads(kText);
  for (bool v15 : {false, true}) {
    // The switch holds for one round and covers both the parse and the writing, so the names are
    // looked up under the version they were made under.
    ScopedSwitch<bool> version(g_BytecodeV15, v15);
    Result value = Call("json_parse", {kText});
    const std::string text = Stringify(*value.get());
    EXPECT_EQ(PythonReads(text), expected) << (v15 ? "newer: " : "older: ") << text;
  }
}

// Integer texts that fit 32 bits read as JSON integers; every other one,
// however long, as the double nearest its value, as Python's
// float(int(text)) gives it: never a value cut to 64 bits.
TEST_F(JSONTest, IntegerTextsBeyond32BitsReadAsTheDoubleOfTheirValue) {
  SKIP_WITHOUT_TOOL("python3");
  // The value decides and not the length of the text: the zeros in -000000000000000000000042 leave
  // it fitting 32 bits, and those before 123456789012 do not make it too long to read. The cases
  // sit on both sides of 2^31, 2^63 and 2^64, where a cut to a fixed width would show.
  const struct {
    const char* text;
    bool fits32;
  } kCases[] = {
      {"2147483647", true},
      {"-2147483648", true},
      {"-000000000000000000000042", true},
      {"2147483648", false},
      {"-2147483649", false},
      {"9007199254740993", false},
      {"9223372036854775807", false},
      {"9223372036854775808", false},   // 2^63
      {"-9223372036854775808", false},  // -2^63
      {"-9223372036854775809", false},  // -2^63 - 1
      {"18446744073709551615", false},
      {"18446744073709551616", false},  // 2^64
      {"18446744073709551617", false},  // 2^64 + 1
      {"123456789012345678901234567890", false},
      {"-123456789012345678901234567890", false},
      {"000000000000000000000000000000123456789012", false},
  };
  // int reads the digits exactly and float then rounds once to the nearest double, so
  // 9007199254740993, which is 2^53 + 1, gives 9007199254740992. Python takes what follows the -c
  // text as plain arguments, so texts with a leading minus are not read as options. repr prints
  // enough digits for strtod to get the same double back.
  std::string command = "python3 -c 'import sys; [print(repr(float(int(t)))) for t in sys.argv[1:]]'";
  for (const auto& c : kCases) command += std::string(" '") + c.text + "'";
  std::istringstream python(tool_test::RunTool(command));
  for (const auto& c : kCases) {
    std::string line;
    ASSERT_TRUE(std::getline(python, line)) << c.text;
    const double expected = std::strtod(line.c_str(), nullptr);
    json_object* tree = JSON_Parse(c.text);
    ASSERT_NE(tree, nullptr) << c.text;
    EXPECT_EQ(json_object_get_type(tree), c.fits32 ? json_type_int : json_type_double) << c.text;
    json_object_put(tree);
    Result value = Call("json_parse", {c.text});
    EXPECT_EQ(RValue_Kind(value.get()), RVK_REAL) << c.text;
    EXPECT_EQ(value->real, expected) << c.text << " python: " << line;
    // In a container, and through the data-structure family too.
    const std::string member = std::string("{\"n\": [") + c.text + "]}";
    Result inArray = Call("json_parse", {member.c_str()});
    EXPECT_EQ(Array_GetItem(Member(inArray, "n")->arr, 0)->real, expected) << member;
    const std::string object = std::string("{\"n\": ") + c.text + "}";
    const double map = Call("json_decode", {object.c_str()}).Real();
    EXPECT_EQ(Call("ds_map_find_value", {map, "n"}).Real(), expected) << object;
  }
  EXPECT_EQ(Call("json_parse", {"123456789012345678901234567890"}).Real(), 1.2345678901234568e29);
}

// Digits the tokener reads as no number stay as they are: in strings of
// either quote, escaped quotes included, and in comments; real texts keep
// their own reading.
TEST_F(JSONTest, LongDigitRunsOutsideNumbersAreLeftAlone) {
  // The line feed before the last brace ends the // comment; without it the brace would belong to
  // the comment and the object would stay open. The digit runs in strings and comments are too
  // long for 32 bits, and -12345678901 is the one that is a number.
  Result value = Call("json_parse", {"{\"s\": \"12345678901234567890\", \"q\": \"a\\\"99999999999\\\"\", "
                                     "'t': '77777777777', /* 55555555555 */ \"r\": 1.5e30, \"e\": 2E20, "
                                     "\"n\": -12345678901 // 44444444444\n}"});
  ASSERT_EQ(RValue_Kind(value.get()), RVK_OBJECT);
  EXPECT_STREQ(RValue_GetCString(Member(value, "s")), "12345678901234567890");
  EXPECT_STREQ(RValue_GetCString(Member(value, "q")), "a\"99999999999\"");
  EXPECT_STREQ(RValue_GetCString(Member(value, "t")), "77777777777");
  EXPECT_EQ(Member(value, "r")->real, 1.5e30);
  EXPECT_EQ(Member(value, "e")->real, 2e20);
  EXPECT_EQ(Member(value, "n")->real, -12345678901.0);
  EXPECT_EQ(ErrorOf("json_parse", {"[12345678901234567890"}), "JSON parse error") << "an unended text stays unended";
}

TEST_F(JSONTest, PythonReadsWhatTheBuiltinsWrite) {
  SKIP_WITHOUT_TOOL("python3");
  const double map = Call("ds_map_create", {}).Real();
  const double list = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {list, 1, "two", 0.1});
  Call("ds_map_add_list", {map, "list", list});
  Call("ds_map_add", {map, "esc", "q\"b\\s/\t\f\x01"});
  Call("ds_map_add", {map, "utf", "\xc3\xa9\xe2\x9c\x93"});
  EXPECT_EQ(PythonReads(Call("json_encode", {map}).Text()),
            "{\"esc\": \"q\\\"b\\\\s/\\t\\f\\u0001\", \"list\": [1.0, \"two\", 0.1], \"utf\": \"\\u00e9\\u2713\"}\n");
  RValue value = PlainStruct();
  RValue nested = ArrayOf(2);
  *Array_GetItem(nested.arr, 0) = Int64((int64_t(1) << 53) + 1);
  *Array_GetItem(nested.arr, 1) = RValue_MakeReal(std::numeric_limits<double>::quiet_NaN());
  value.obj->AddRValue("nested", &nested, JS_FLAGS_DATA);
  RValue number = RValue_MakeReal(1e-7);
  value.obj->AddRValue("small", &number, JS_FLAGS_DATA);
  // 2^53 + 1 and NaN reach Python as strings, since a double cannot hold the first and JSON has no
  // number for the second.
  EXPECT_EQ(PythonReads(Stringify(value)), "{\"nested\": [\"@i64@20000000000001$i64$\", \"nan\"], \"small\": 1e-07}\n");
}

TEST_F(JSONTest, TheBuiltinsReadWhatPythonWrites) {
  SKIP_WITHOUT_TOOL("python3");
  const std::string text = tool_test::RunTool(
      "python3 -c 'import json; print(json.dumps({\"name\": \"Ada\", \"nums\": [1, 2.5, -3e-05, 12345678901234567], "
      "\"nested\": {\"ok\": True, \"none\": None}, \"uni\": \"\\u00e9\\u2713\", \"esc\": \"a\\\"b\\\\c\\n/\"}))'");
  Result value = Call("json_parse", {text.c_str()});
  ASSERT_EQ(RValue_Kind(value.get()), RVK_OBJECT) << text;
  EXPECT_STREQ(RValue_GetCString(Member(value, "name")), "Ada");
  const RValue* nums = Member(value, "nums");
  ASSERT_EQ(Array_GetLength(nums->arr), 4);
  EXPECT_EQ(Array_GetItem(nums->arr, 2)->real, -3e-05);
  // The number is above 2^53 and odd, so no double holds it; the read and the literal both round
  // to 12345678901234568.
  EXPECT_EQ(Array_GetItem(nums->arr, 3)->real, 12345678901234567.0);
  EXPECT_STREQ(RValue_GetCString(Member(value, "uni")), "\xc3\xa9\xe2\x9c\x93");
  EXPECT_STREQ(RValue_GetCString(Member(value, "esc")), "a\"b\\c\n/");
  EXPECT_EQ(RValue_Kind(Member(value, "nested")->obj->FindSlotByName("none")), RVK_PTR);
  const double map = Call("json_decode", {text.c_str()}).Real();
  EXPECT_EQ(Call("ds_map_find_value", {map, "name"}).Text(), "Ada");
  const double nested = Call("ds_map_find_value", {map, "nested"}).Real();
  EXPECT_EQ(Call("ds_map_find_value", {nested, "ok"}).Real(), 1);
}

// Documents of every shape, parsed and written again: json_stringify's text
// is the text of the JSON value the conversion builds, byte for byte, and
// Python reads it as it reads the document where the forms agree.
TEST_F(JSONTest, StringifyWritesWhatTheJSONValueWrites) {
  const struct {
    const char* document;
    bool pythonAgrees;  // false: the 64-bit text form or NaN, which read as strings here
  } kCases[] = {
      {"{\"a\": {\"b\": {\"c\": [1, [2, [3, {\"d\": []}]]]}}, \"e\": {}}", true},
      {"[0, 1, -1, 2147483647, -2147483648, 2147483648, -2147483649, 4294967296, 9007199254740992]", true},
      {"[0.1, -0.0, 1e300, 2.5e-7, 1E+2, 3.14159265358979, 1e-320]", true},
      {"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u0001\\u001f\", \"\\u00e9\\u2713\\ud83d\\ude00\", \"\xc3\xa9 \xe2\x9c\x93\"]", true},
      {"{\"\": \"\", \"k/\\\"\": [], \"nul\": null, \"t\": true, \"f\": false}", true},
      {"[[], {}, [[]], [{}], {\"x\": {}}]", true},
      {"{\"big\": \"@i64@20000000000001$i64$\", \"neg\": \"@i64@ffdfffffffffffff$i64$\"}", false},
      {"[\"nan\", \"infinity\", \"@i64@\", \"@i64@1$i64$\"]", false},
  };
  std::string pairs;  // document and text on a line each, for one run of Python
  for (const auto& c : kCases) {
    Result parsed = Call("json_parse", {c.document});
    json_object* tree = JSON_FromValue(parsed.get());
    const std::string expected = JSON_ToText(tree);
    json_object_put(tree);
    const std::string text = Stringify(*parsed.get());
    EXPECT_EQ(text, expected) << c.document;
    if (c.pythonAgrees) pairs += std::string(c.document) + "\n" + text + "\n";
  }
  // Python's values compare numbers by value (1 == 1.0 == True), as the
  // parse makes every number and boolean a real.
  Write(Root("pairs.txt"), pairs);
  // The program compares pieces 0 and 1, then 2 and 3, and so on. The last line feed leaves an
  // empty piece after the split, which len(l)-1 keeps out. UTF-8 is named because one document has
  // raw bytes beyond ASCII.
  EXPECT_EQ(tool_test::RunTool("python3 -c 'import json,sys\n"
                               "l=open(sys.argv[1],encoding=\"utf-8\").read().split(\"\\n\")\n"
                               "print(all(json.loads(l[i])==json.loads(l[i+1]) for i in range(0,len(l)-1,2)))' '" +
                               Root("pairs.txt") + "'"),
            "True\n");
  EXPECT_EQ(Stringify(*Call("json_parse", {"{\"a\": [1, {\"b\": 2}, [], {}]}"}).get()),
            "{ \"a\": [ 1.0, { \"b\": 2.0 }, [ ], { } ] }");
}

// Values the parse never makes: ds_maps and ds_lists held inside a struct,
// int32 and int64 members, pointers, a container met twice and one inside
// itself.
TEST_F(JSONTest, StringifyOfMixedValuesWritesWhatTheJSONValueWrites) {
  const double map = Call("ds_map_create", {}).Real();
  const double list = Call("ds_list_create", {}).Real();
  Call("ds_list_add", {list, 1, "two"});
  Call("ds_map_add_list", {map, "list", list});
  Call("ds_map_add", {map, "n", 5});
  RValue value = PlainStruct();
  RValue marked = RValue_MakeReal(map);
  // A map inside a value is a real with its index and a mark bit in its kind. With the bit it is
  // written as an object; without it the index would be written as a number.
  marked.kind |= RVK_MARK_MAP;
  value.obj->AddRValue("map", &marked, JS_FLAGS_DATA);
  RValue markedList = RValue_MakeReal(list);
  markedList.kind |= RVK_MARK_LIST;
  value.obj->AddRValue("list", &markedList, JS_FLAGS_DATA);
  RValue missing = RValue_MakeReal(9999);
  missing.kind |= RVK_MARK_MAP;
  value.obj->AddRValue("gone", &missing, JS_FLAGS_DATA);
  const RValue numbers[] = {Int32(-7), Int64(int64_t(1) << 40), Int64(-((int64_t(1) << 53) + 1)), Bool(true),
                            Undefined()};
  // Two more places than the numbers fill, one for the array itself and one for the struct that
  // holds it: 7 in all.
  RValue array = ArrayOf(int32_t(std::size(numbers)) + 2);
  for (size_t i = 0; i < std::size(numbers); ++i) *Array_GetItem(array.arr, int32_t(i)) = numbers[i];
  RValue_Assign(Array_GetItem(array.arr, int32_t(std::size(numbers))), &array);
  RValue_Assign(Array_GetItem(array.arr, int32_t(std::size(numbers)) + 1), &value);
  value.obj->AddRValue("array", &array, JS_FLAGS_DATA);
  // The same array under a second name is a repeat and not a cycle, as the first writing of it is
  // finished by the time the second starts.
  value.obj->AddRValue("again", &array, JS_FLAGS_DATA);
  RValue pointer = RValue_MakeUnset();
  RValue_SetPointer(&pointer, &value, false);
  value.obj->AddRValue("ptr", &pointer, JS_FLAGS_DATA);
  json_object* tree = JSON_FromValue(&value);
  const std::string expected = JSON_ToText(tree);
  json_object_put(tree);
  EXPECT_EQ(Stringify(value), expected);
  // Two writers that agree could both be wrong, so the tree's text is checked on its own: the
  // marked list appears as its elements and not as its index.
  EXPECT_NE(expected.find("\"list\": [ 1.0, \"two\" ]"), std::string::npos) << expected;
  EXPECT_NE(expected.find("\"n\": 5.0"), std::string::npos) << expected;
  EXPECT_NE(expected.find("[ -7, 1099511627776.0, \"@i64@ffdfffffffffffff$i64$\", true, null, null, null ]"),
            std::string::npos)
      << "the array inside itself and the struct inside itself are null: " << expected;
  EXPECT_NE(expected.find("\"gone\": null"), std::string::npos) << expected;
}

}  // namespace
}  // namespace files_test
