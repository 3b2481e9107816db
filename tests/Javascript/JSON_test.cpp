// JSON.parse over json-c's tokener (the input ended by its NUL, the
// tokener's error code deciding), the values it makes, and stringify.
#include <json-c/json.h>

#include <algorithm>
#include <string>

#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_JSON.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

class JSONTest : public StandardObjectsTest {};

TEST_F(JSONTest, ParseAcceptsLoneScalarsAndReportsWhereTheTextGoesWrong) {
  ExpectAll({
      {"JSON.parse(\"1\")", "1"},
      {"JSON.parse(\"-0\")", "0"},
      {"JSON.parse(\"true\")", "1"},
      {"JSON.parse(\"false\")", "0"},
      {"JSON.parse(\" 2.5 \")", "2.5"},
      {"JSON.parse(\"\\\"s\\\"\")", "s"},
      {"JSON.parse(\"[1, 2, 3]\").length", "3"},
      {"JSON.parse(\"1 x\")", "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input"},
      {"JSON.parse(\"[1] }\")", "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 4 of input"},
      {"JSON.parse(\"[1 2]\")", "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 3 of input"},
      // Integers past 64 bits are reals of their value, not cut to a bound;
      // an error after one is still placed in the text as given.
      {"JSON.parse(\"123456789012345678901234567890\")", "123456789012345680000000000000"},
      {"JSON.parse(\"[-98765432109876543210]\")[0]", "-98765432109876540000"},
      {"JSON.parse(\"{\\\"k\\\": \\\"12345678901234567890123\\\", \\\"n\\\": 4294967296}\").k", "12345678901234567890123"},
      {"JSON.parse(\"12345678901234567890123 x\")",
       "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 24 of input"},
      {"JSON.parse(\"\")", "throws SyntaxError: JSON.parse - error parsing input data"},
      {"JSON.parse(\"  \")", "throws SyntaxError: JSON.parse - error parsing input data"},
      {"JSON.parse(\"tru\")", "throws SyntaxError: JSON.parse - error parsing input data"},
      {"JSON.parse(\"[\")", "throws SyntaxError: JSON.parse - error parsing input data"},
      {"JSON.parse(Object.create(null))",
       "throws TypeError: Could not convert JSON.parse argument to string before parsing"},
  });
  // The JSON null is a null pointer, not a failure.
  ScopedRValue null;
  std::string error;
  ASSERT_TRUE(Debug_EvaluateJS("JSON.parse(\"null\")", null.value(), &error)) << error;
  EXPECT_EQ(RValue_Kind(null.value()), uint32_t(RVK_PTR));
  EXPECT_EQ(null->ptr, nullptr);
}

TEST_F(JSONTest, ObjectsKeepJsonCsOrderAndArraysTheirElements) {
  RValue parsed = Value("JSON.parse(\"{\\\"b\\\": 1, \\\"a\\\": [true, \\\"x\\\", {\\\"c\\\": null}]}\")");
  QZObjectBase* object = parsed.obj;
  EXPECT_STREQ(object->m_className, "Object");
  EXPECT_EQ(object->m_prototype, g_ObjectPrototype);
  const RValue* b = Struct_FindMember(object, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->flags, uint32_t(JS_FLAGS_DATA));
  // The members were made in json-c's order: b before a.
  const int bId = Code_Variable_GetId(object, "b");
  const int aId = Code_Variable_GetId(object, "a");
  EXPECT_LT(bId, aId);
  const RValue* a = Struct_FindMember(object, "a");
  ASSERT_TRUE(a && JS_IsArrayObject(a->obj));
  QZObjectBase* store = JS_ArrayStore(a->obj);
  ASSERT_EQ(store->m_slotCount, 3u);
  EXPECT_EQ(store->m_slots[0].flags, uint32_t(JS_FLAGS_MEMBER));
  EXPECT_EQ(store->m_slots[0].real, 1) << "booleans read as 1 and 0";
  EXPECT_EQ(Eval("JSON.parse(\"{\\\"a\\\": 1, \\\"a\\\": 2}\").a"), "2");
  // Listed, as every object's own names are, in the order its member map
  // stores them (keyed by the names' variable ids, which the process hands
  // out as names are first met): the same order as an object literal's of
  // those members, not necessarily the text's.
  EXPECT_EQ(Eval("Object.keys(JSON.parse('{\"b\": 1, \"a\": 2}'))"), Eval("Object.keys({b: 1, a: 2})"));
  const std::string members = "k9,k1,zeta,alpha,k5,m,b,q,aa,k0,x,y,w,v,u,t,s,r";
  std::string json = "{", literal = "{";
  size_t at = 0;
  for (int i = 0; at != std::string::npos; ++i) {
    const size_t comma = members.find(',', at);
    const std::string name = members.substr(at, comma == std::string::npos ? comma : comma - at);
    json += std::string(i ? ", " : "") + "\"" + name + "\": " + std::to_string(i);
    literal += std::string(i ? ", " : "") + name + ": " + std::to_string(i);
    at = comma == std::string::npos ? comma : comma + 1;
  }
  const std::string listed = Eval("Object.keys(JSON.parse('" + json + "}'))");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ','), 17) << listed;
  EXPECT_EQ(listed, Eval("Object.keys(" + literal + "})"));
  // json-c's depth limit: 32 levels.
  std::string deep = std::string(32, '[') + std::string(32, ']');
  EXPECT_EQ(Eval("JSON.parse(\"" + deep + "\").length"), "1");
  deep = std::string(33, '[') + std::string(33, ']');
  EXPECT_EQ(Eval("JSON.parse(\"" + deep + "\")"),
            "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 32 of input");
}

TEST_F(JSONTest, StringifyWritesArrayObjectsAsArrays) {
  ExpectAll({
      {"JSON.stringify([1, \"a\", [true]])", "[ 1.0, \"a\", [ true ] ]"},
      {"JSON.stringify({k: [2]})", "{ \"k\": [ 2.0 ] }"},
      {"JSON.stringify(new Array(2))", "[ null, null ]"},
      {"JSON.stringify(JSON.parse(\"[1, {\\\"z\\\": \\\"w\\\"}]\"))", "[ 1.0, { \"z\": \"w\" } ]"},
      {"JSON.stringify(\"q\")", "\"q\""},
      // json-c's own text of numbers, not the runner's json_stringify layout.
      {"JSON.stringify(0.1)", "0.10000000000000001"},
      {"JSON.stringify([1e21, -2.5])", "[ 1e+21, -2.5 ]"},
      {"JSON.stringify([NaN, -Infinity])", "[ NaN, -Infinity ]"},
      {"JSON.stringify({a: undefined})", "{ \"a\": null }"},
  });
}
