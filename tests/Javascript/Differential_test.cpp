// The conversions and comparisons against node: a table of operands and
// pairs goes through both, and the results may differ only where this
// runtime's own rules differ from the language node implements. Those
// places are listed below with their reason; any other difference, or a
// listed one that does not happen, fails the test. Without node the test
// is skipped.
#include <json-c/json.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/Limits.h"
#include "Common/Requires.h"
#include "Files/Javascript/JS_Compare.h"
#include "Files/Support/UTF8.h"
#include "Javascript/JSTestFixture.h"
#include "Javascript/NodeRunner.h"

using namespace values_test;

namespace {

// Runs a fixed table of operands through the runtime's conversions and comparisons, and through a
// generated JavaScript program that node executes. Both sides reduce each result to a prefixed
// text and file it under the same key, such as "ToInt32(-1.5)" or "null == 0", so comparing the
// two languages becomes comparing strings. An operand's label ties everything together: it finds
// the operand for a pair, forms the key and appears in the list of expected differences. Program
// records the keys in the order it emits results, and the test uses that order to match node's
// array to the runtime's map.
enum class OperandKind { kUndefined, kNull, kBool, kNumber, kInt32, kInt64, kString, kValueOf, kToString };

// One operand in a form both sides can build from. The kind decides which field counts: number
// serves bools, both integer kinds, doubles and valueOf objects, while text serves strings and
// toString objects and is null elsewhere. The label must be unique, since results are filed by it
// and a second operand with the same label would overwrite the first one's.
struct Operand {
  const char* label;
  OperandKind kind;
  double number;
  const char* text;
};

Operand U() { return {"undefined", OperandKind::kUndefined, 0, nullptr}; }
Operand N() { return {"null", OperandKind::kNull, 0, nullptr}; }
Operand B(bool b) { return {b ? "true" : "false", OperandKind::kBool, b ? 1.0 : 0.0, nullptr}; }
Operand D(const char* label, double d) { return {label, OperandKind::kNumber, d, nullptr}; }
Operand I32(const char* label, int32_t i) { return {label, OperandKind::kInt32, double(i), nullptr}; }
// The integer is carried as a double and cast back in Value, so it must be one a double holds
// exactly. 2^40 is; 2^53 + 1 would come back as a different number.
Operand I64(const char* label, int64_t i) { return {label, OperandKind::kInt64, double(i), nullptr}; }
Operand S(const char* label, const char* text) { return {label, OperandKind::kString, 0, text}; }
Operand ValueOf(const char* label, double d) { return {label, OperandKind::kValueOf, d, nullptr}; }
Operand ToStr(const char* label, const char* text) { return {label, OperandKind::kToString, 0, text}; }

// Built once and kept for the whole run, so the pointers Find hands out stay valid. In the nbsp
// entry the literal is split after \xA0 because a hexadecimal escape takes every hex digit that
// follows: unsplit, the 7 would become part of the escape.
const std::vector<Operand>& Operands() {
  static const std::vector<Operand> operands = {
      U(), N(), B(true), B(false),
      D("0", 0), D("-0", -0.0), D("NaN", kNaN), D("Infinity", kInf), D("-Infinity", -kInf), D("1", 1),
      D("-1.5", -1.5), D("-0.5", -0.5), D("0.1+0.2", 0.1 + 0.2), D("123.456", 123.456), D("1e-7", 1e-7),
      D("0.000001", 0.000001), D("123e-20", 123e-20), D("1e21", 1e21), D("1.5e21", 1.5e21), D("1.25e22", 1.25e22),
      D("1e100", 1e100), D("2^31", 2147483648.0), D("2^32+1", 4294967297.0), D("-2^31-1", -2147483649.0),
      D("1e20", 1e20), D("max", std::numeric_limits<double>::max()), D("min", std::numeric_limits<double>::denorm_min()),
      D("2^53", 9007199254740992.0), D("1.2345678901234568e20", 1.2345678901234568e20),
      I32("int32 5", 5), I32("int32 -7", -7), I64("int64 2^40", int64_t{1} << 40),
      S("\"\"", ""), S("\" \"", " "), S("\" 12 \"", " 12 "), S("\"12abc\"", "12abc"), S("\"0x1F\"", "0x1F"),
      S("\"0XfF\"", "0XfF"), S("\"0xFFFFFFFF\"", "0xFFFFFFFF"), S("\"0x\"", "0x"), S("\"-0x10\"", "-0x10"),
      S("\"Infinity\"", "Infinity"), S("\"-Infinity\"", "-Infinity"), S("\"+Infinity\"", "+Infinity"),
      S("\"Infinityx\"", "Infinityx"), S("\"+inf\"", "+inf"), S("\"nan\"", "nan"), S("\".5\"", ".5"),
      S("\"5.\"", "5."), S("\".\"", "."), S("\"1e\"", "1e"), S("\"-0\"", "-0"), S("\"00012\"", "00012"),
      S("\"+-1\"", "+-1"), S("\"1e1000\"", "1e1000"), S("\"4.9e-324\"", "4.9e-324"), S("\"0b101\"", "0b101"),
      S("\"nbsp 7 ls\"", "\xC2\xA0" "7\xE2\x80\xA8"), S("\"\\t\\n\\v\\f\\r8\"", "\t\n\v\f\r8"), S("\"abc\"", "abc"),
      S("\"true\"", "true"), S("\"1.5e21\"", "1.5e21"), S("\"\\u00e9\"", "\xC3\xA9"), S("\"\\uffff\"", "\xEF\xBF\xBF"),
      ValueOf("{valueOf 2}", 2), ValueOf("{valueOf NaN}", kNaN), ToStr("{toString \"7\"}", "7"),
  };
  return operands;
}

const Operand* Find(const char* label) {
  for (const Operand& o : Operands())
    if (std::strcmp(o.label, label) == 0) return &o;
  // A mistyped label is reported as a failure but does not stop the test. The first operand is
  // returned so that callers can dereference the result without a null check.
  ADD_FAILURE() << "no operand " << label;
  return &Operands()[0];
}

// Holds labels, not values. "o", "o2" and "astral" are not in the operand table; PairValue and
// PairExpression resolve them before they turn to Find.
struct Pair {
  const char* x;
  const char* y;
};

// Pairs by operand label; "o" and "o2" are two distinct objects of {valueOf 2}.
const std::vector<Pair>& Pairs() {
  // Naming the same label twice means one value on both sides, so {valueOf 2} against itself tests
  // identity, while "o" against "o2" tests two objects that convert alike.
  static const std::vector<Pair> pairs = {
      {"null", "undefined"}, {"undefined", "null"}, {"null", "0"}, {"null", "false"}, {"undefined", "NaN"},
      {"NaN", "NaN"}, {"0", "-0"}, {"int32 5", "\" 12 \""}, {"int32 -7", "int32 -7"}, {"int64 2^40", "int64 2^40"},
      {"true", "1"}, {"false", "0"}, {"true", "\"1.5e21\""}, {"\"\"", "0"}, {"\" \"", "false"}, {"\"abc\"", "\"abc\""},
      {"\"abc\"", "\"true\""}, {"1", "true"}, {"{valueOf 2}", "\"nbsp 7 ls\""}, {"{valueOf 2}", "1"},
      {"{toString \"7\"}", "\"nbsp 7 ls\""}, {"{valueOf 2}", "{valueOf 2}"}, {"o", "o2"}, {"1", "{valueOf 2}"},
      {"\"0x1F\"", "\"00012\""}, {"\"00012\"", "\"0x1F\""}, {"\"abc\"", "\"\""}, {"\"\"", "\"abc\""},
      {"\"\\u00e9\"", "\"abc\""}, {"null", "1"}, {"undefined", "1"}, {"true", "\" 12 \""}, {"-Infinity", "Infinity"},
      {"Infinity", "Infinity"}, {"NaN", "1"}, {"1", "\"abc\""}, {"astral", "\"\\uffff\""}, {"\"0b101\"", "int32 5"},
  };
  return pairs;
}

// What each operation gives, as text both sides can write: "s:" a text,
// "n:" a double's bits in hexadecimal (big-endian) or NaN, "b:" a truth.
std::string Bits(double d) {
  // NaN has many bit patterns and the language does not tell them apart, so all of them become one
  // text. The zeros stay distinct: -0 gives n:8000000000000000 and 0 gives sixteen zeros.
  if (std::isnan(d)) return "n:NaN";
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  char text[32];
  // Printing the integer puts the most significant digit first whatever the host's byte order,
  // which matches node's writeDoubleBE. For 1 both sides give n:3ff0000000000000.
  std::snprintf(text, sizeof text, "n:%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// A UTF-8 text as a JavaScript string literal.
std::string JSString(const char* text) {
  std::string out = "\"";
  // The decoder moves p past the character it read, so the loop has no step of its own.
  for (const char* p = text; *p;) {
    uint32_t cp = UTF8_DecodeChar(&p);
    auto unit = [&out](uint32_t u) {
      char esc[16];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    };
    if (cp > 0xFFFF) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else if (cp < 0x20 || cp > 0x7E || cp == '"' || cp == '\\') {
      // A quote or backslash left as it is would end or alter the literal. Escaping all but
      // printable ASCII also keeps the operand's text independent of the encoding in which node
      // reads the program.
      unit(cp);
    } else {
      out += static_cast<char>(cp);
    }
  }
  return out + "\"";
}

// Passes the exact bits instead of decimal text, so node's own number parsing cannot cause a
// difference. The substr drops the "n:" prefix: 1.5 becomes f("3ff8000000000000"), where f is
// defined at the top of the generated program.
std::string JSNumber(double d) { return std::isnan(d) ? "NaN" : "f(\"" + Bits(d).substr(2) + "\")"; }

std::string JSExpression(const Operand& o) {
  switch (o.kind) {
    case OperandKind::kUndefined:
      return "undefined";
    case OperandKind::kNull:
      return "null";
    case OperandKind::kBool:
      return o.number != 0 ? "true" : "false";
    case OperandKind::kString:
      return JSString(o.text);
    case OperandKind::kValueOf:
      // The outer parentheses make the braces an object literal wherever the expression is pasted;
      // at the start of a statement they would open a block.
      return "({valueOf(){return " + JSNumber(o.number) + ";}})";
    case OperandKind::kToString:
      return "({toString(){return " + JSString(o.text) + ";}})";
    // Doubles and both integer kinds end here: the language has one number type for them, so the
    // int32 and int64 operands test that the runtime's separate kinds do not show.
    default:
      return JSNumber(o.number);
  }
}

// Each name must be known in two more places: Unary, which treats a name it does not recognise as
// typeof, and the template map in Program, whose at() throws for a missing one.
const char* const kUnary[] = {"String", "Number", "Boolean", "ToInt32", "ToUint32", "typeof"};
// These are pasted into the JavaScript as operators, so they must be spelled as the language
// spells them. Binary takes a name it does not recognise as "<".
const char* const kBinary[] = {"==", "===", "<"};

void NativeValueOf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  // The method finds its answer in a member of the object it is called on, so the name must match
  // the one Value stores. That lets one native function serve operands with different numbers.
  const RValue* n = Struct_FindMember(self, "num");
  RValue_SetReal(&result, n ? n->real : 0);
}
void NativeToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  const RValue* s = Struct_FindMember(self, "str");
  RValue_SetString(&result, s ? RValue_GetCString(s) : "");
}

// The operations' results of one side, by "op(x)" or "x op y".
using Results = std::map<std::string, std::string>;

// The keys are also spelled out by hand in the list of expected differences. A change of format
// here or in BinaryKey must be made there too, or those entries no longer match.
std::string UnaryKey(const char* op, const char* x) { return std::string(op) + "(" + x + ")"; }
std::string BinaryKey(const char* op, const char* x, const char* y) {
  return std::string(x) + " " + op + " " + y;
}

}  // namespace

// Holds the two sides of the comparison: Ours evaluates in this process, Program writes the same
// work as JavaScript. They must walk the tables with the same keys, because the test looks up
// node's keys in the map Ours returns.
class DifferentialTest : public JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    JS_InitGlobals();
  }

  // Our value for an operand; objects are made fresh, "o2" a second one.
  RValue Value(const Operand& o) {
    switch (o.kind) {
      case OperandKind::kUndefined:
        return Undefined();
      case OperandKind::kNull:
        return Make(RVK_NULL);
      case OperandKind::kBool:
        return Bool(o.number != 0);
      case OperandKind::kInt32:
        return Int32(static_cast<int32_t>(o.number));
      case OperandKind::kInt64:
        return Int64(static_cast<int64_t>(o.number));
      case OperandKind::kString: {
        // The Str stays with the fixture, since the value returned here is a copy that takes no
        // part in owning the text. The unique_ptr keeps each Str in place when the vector grows.
        m_strings.emplace_back(std::make_unique<Str>(o.text));
        return *m_strings.back()->get();
      }
      case OperandKind::kValueOf: {
        QZObjectBase* object = NewObject();
        object->AddReal("num", o.number, JS_FLAGS_DATA);
        object->AddObject("valueOf", NewNative(NativeValueOf), JS_FLAGS_MEMBER);
        return Obj(object);
      }
      case OperandKind::kToString: {
        QZObjectBase* object = NewObject();
        object->AddString("str", o.text, JS_FLAGS_DATA);
        object->AddObject("toString", NewNative(NativeToString), JS_FLAGS_MEMBER);
        return Obj(object);
      }
      default:
        return Real(o.number);
    }
  }

  // Gives the result in the notation the generated program uses, with the prefix telling the types
  // apart: the text "1" is s:1, the number 1 is n: and its bits.
  std::string Unary(const char* op, RValue v) {
    ScopedRValue out;
    RValue_SetReal(out.value(), 0);
    std::string name = op;
    if (name == "String") {
      JS_ToString(out.value(), &v);
      return "s:" + Text(out.value());
    }
    if (name == "Number") {
      JS_ToNumber(out.value(), &v, false);
      // The conversion may answer an int64, which has its own field. It is widened to a double
      // because node can only write doubles; 2^40 then has the same bits on both sides.
      return Bits(RValue_Kind(out.value()) == RVK_INT64 ? static_cast<double>(out->i64) : out->real);
    }
    if (name == "Boolean") return JS_ToBoolean(&v) ? "b:true" : "b:false";
    if (name == "ToInt32") {
      JS_ToInt32(out.value(), &v);
      return Bits(out->real);
    }
    if (name == "ToUint32") {
      JS_ToUint32(out.value(), &v);
      return Bits(out->real);
    }
    JS_TypeOf(out.value(), &v);
    return "s:" + Text(out.value());
  }

  // The three comparisons answer in different ways: JS_Equals through a real in the result,
  // JS_StrictEquals as a C++ bool, and JS_LessThan through a result that may be no number at all.
  std::string Binary(const char* op, RValue x, RValue y) {
    ScopedRValue out;
    RValue_SetReal(out.value(), 0);
    std::string name = op;
    if (name == "==") {
      JS_Equals(out.value(), &x, &y);
      return out->real != 0 ? "b:true" : "b:false";
    }
    if (name == "===") return JS_StrictEquals(&x, &y) ? "b:true" : "b:false";
    JS_LessThan(out.value(), &x, &y, true);
    // The operator turns an undefined answer (a NaN took part) into false.
    return RValue_Kind(out.value()) == RVK_REAL && out->real != 0 ? "b:true" : "b:false";
  }

  RValue PairValue(const char* label) {
    // Both labels build from the same operand, but each call to Value allocates anew, so "o" and
    // "o2" are different objects with equal conversions.
    if (std::strcmp(label, "o") == 0 || std::strcmp(label, "o2") == 0) return Value(*Find("{valueOf 2}"));
    if (std::strcmp(label, "astral") == 0) return Value(S("astral", "\xF0\x9F\x98\x80"));
    return Value(*Find(label));
  }

  // Must treat the special labels as PairValue does. "o" and "o2" are returned bare because the
  // generated program declares constants of those names.
  std::string PairExpression(const char* label) {
    if (std::strcmp(label, "o") == 0 || std::strcmp(label, "o2") == 0) return label;
    if (std::strcmp(label, "astral") == 0) return JSString("\xF0\x9F\x98\x80");
    return JSExpression(*Find(label));
  }

  Results Ours() {
    Results ours;
    for (const Operand& o : Operands())
      for (const char* op : kUnary) ours[UnaryKey(op, o.label)] = Unary(op, Value(o));
    for (const Pair& p : Pairs()) {
      RValue x = PairValue(p.x);
      // Objects compare by identity, so a repeated label must reuse x: two fresh objects would
      // make {valueOf 2} == {valueOf 2} false where node, comparing x with itself, says true.
      // Primitives can be built twice without changing the answer.
      RValue y = std::strcmp(p.x, p.y) == 0 && x.kind == RVK_OBJECT ? x : PairValue(p.y);
      for (const char* op : kBinary) ours[BinaryKey(op, p.x, p.y)] = Binary(op, x, y);
    }
    return ours;
  }

  // The program node runs: one JSON array of results in the order of keys.
  std::string Program(std::vector<std::string>* keys) {
    // In this prelude f turns sixteen hex digits into a double and n does the reverse, in the same
    // notation as Bits.
    std::string js =
        "const f=h=>Buffer.from(h,'hex').readDoubleBE(0);\n"
        "const n=x=>{if(Number.isNaN(x))return 'n:NaN';const b=Buffer.alloc(8);b.writeDoubleBE(x);"
        "return 'n:'+b.toString('hex');};\n"
        "const o=({valueOf(){return 2;}}), o2=({valueOf(){return 2;}});\n"
        "const r=[];\n";
    // X marks where the operand goes. The language has no functions named ToInt32 and ToUint32, so
    // the operators |0 and >>>0, which apply those conversions, stand for them.
    const std::map<std::string, std::string> unary = {
        {"String", "'s:'+String(X)"}, {"Number", "n(Number(X))"}, {"Boolean", "'b:'+!!(X)"},
        {"ToInt32", "n((X)|0)"},      {"ToUint32", "n((X)>>>0)"}, {"typeof", "'s:'+typeof (X)"}};
    for (const Operand& o : Operands()) {
      for (const char* op : kUnary) {
        std::string e = unary.at(op);
        // One replacement, made at the template's own X. An X inside the operand, as in "0XfF", is
        // therefore left alone.
        e.replace(e.find('X'), 1, JSExpression(o));
        js += "r.push(" + e + ");\n";
        keys->push_back(UnaryKey(op, o.label));
      }
    }
    for (const Pair& p : Pairs()) {
      // The same operand on both sides is one value, as ours is.
      std::string x = PairExpression(p.x);
      // Here "x" is the parameter of the arrow function written below, so the left operand's
      // expression is evaluated once and compared with itself.
      std::string y = std::strcmp(p.x, p.y) == 0 ? "x" : PairExpression(p.y);
      for (const char* op : kBinary) {
        js += "r.push(((x)=>'b:'+(x " + std::string(op) + " " + y + "))(" + x + "));\n";
        keys->push_back(BinaryKey(op, p.x, p.y));
      }
    }
    js += "console.log(JSON.stringify(r));\n";
    return js;
  }

  std::vector<std::unique_ptr<Str>> m_strings;
};

// Checks in both directions: a difference missing from the list fails, and so does a listed one
// that did not happen. A change that brings the runtime closer to node must therefore also remove
// its entry here.
TEST_F(DifferentialTest, ConversionsAndComparisonsDifferFromNodeOnlyWhereTheirRulesDo) {
  QZ_SKIP_UNLESS(NodeIsInstalled(), "node is not installed (tools/setup.sh installs it): nothing to compare with");

  // Where this runtime's rules differ from the language node implements.
  const std::map<std::string, const char*> expected = {
      {"String(1.5e21)", "a number turns exponential only past its digit count plus 20"},
      {"String(1.25e22)", "a number turns exponential only past its digit count plus 20"},
      {"Number(\"-0x10\")", "decimal text goes to the C library's reader, which takes signed hexadecimal"},
      {"ToInt32(\"-0x10\")", "the same reading of \"-0x10\""},
      {"ToUint32(\"-0x10\")", "the same reading of \"-0x10\""},
      {"Number(\"+inf\")", "the C library's reader takes inf after a sign"},
      {"Number(\"0b101\")", "no binary literals: only hexadecimal text has a prefix"},
      {"ToInt32(\"0b101\")", "the same reading of \"0b101\""},
      {"ToUint32(\"0b101\")", "the same reading of \"0b101\""},
      {"\"0b101\" == int32 5", "the same reading of \"0b101\""},
      {"true === 1", "strict equality counts bools as numbers"},
      {"false === 0", "strict equality counts bools as numbers"},
      {"1 === true", "strict equality counts bools as numbers"},
      {"astral < \"\\uffff\"", "texts order by code point, not by UTF-16 code unit"},
  };

  std::vector<std::string> keys;
  const std::string program = Program(&keys);
  std::string output;
  ASSERT_TRUE(RunNode(program, &output)) << "node failed on:\n" << program;
  json_object* parsed = json_tokener_parse(output.c_str());
  ASSERT_NE(parsed, nullptr) << output;
  // Checked before indexing, because the results carry no names: with a different count they could
  // not be matched to keys by position.
  ASSERT_EQ(json_object_array_length(parsed), keys.size());
  Results theirs;
  for (size_t i = 0; i < keys.size(); ++i)
    theirs[keys[i]] = json_object_get_string(json_object_array_get_idx(parsed, i));
  // Frees the whole tree, including the strings it lent out. The map already has its own copies,
  // so this must stay after the loop.
  json_object_put(parsed);

  const Results ours = Ours();
  std::set<std::string> differing;
  for (const std::string& key : keys) {
    // at() throws if one side lacks a key, so an operation added to one side alone cannot pass
    // unnoticed.
    if (ours.at(key) == theirs.at(key)) continue;
    differing.insert(key);
    EXPECT_TRUE(expected.count(key)) << key << ": ours " << ours.at(key) << ", node " << theirs.at(key);
  }
  for (const auto& [key, reason] : expected)
    EXPECT_TRUE(differing.count(key)) << key << " was expected to differ (" << reason << ") but does not";
}
