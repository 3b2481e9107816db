// The Function prototype's call, apply and bind (bound functions on every
// call path), and the Boolean members.
#include <string>
#include <vector>

#include "Files/Code/Code_Method.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Function.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

namespace {

// Most tests here evaluate script text that calls the native Seen, which appends one line of text
// per call to s_prototypeSeen and returns a number. Each such test can therefore check two sides
// of a call: the value the script got back, and the receiver and arguments that arrived. SetUp
// empties the record and binds seen and tagged, so a test's list holds its own calls in the order
// they ran. Where script text cannot show enough, the tests go through Method_Call and JS_Call
// directly.
std::vector<std::string> s_prototypeSeen;

// Records its this (the text of "tag", or "global") and its arguments.
void Seen(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  std::string call;
  const RValue* tag = self ? Struct_FindMember(self, "tag") : nullptr;
  // The first match wins: the tag's text, then the global object, then the class name. A primitive
  // receiver therefore shows up as its wrapper, which is why seen.call("text") is recorded as
  // "String".
  call = tag ? RValue_GetCString(tag) : self == g_GlobalObject ? "global" : self ? self->m_className : "none";
  for (int i = 0; i < argc; ++i) {
    ScopedRValue text;
    JS_ToString(text.value(), &args[i]);
    call += " " + std::string(RValue_GetCString(text.value()));
  }
  s_prototypeSeen.push_back(call);
  RValue_SetReal(&result, argc);
}

}  // namespace

class FunctionPrototypeTest : public StandardObjectsTest {
 protected:
  void SetUp() override {
    StandardObjectsTest::SetUp();
    s_prototypeSeen.clear();
    // The length of 2 is what the bound lengths are taken from: one bound argument leaves 1, two
    // leave 0.
    BindNative("seen", Seen, 2);
    Bind("tagged", "{tag: \"T\"}");
  }
};

TEST_F(FunctionPrototypeTest, CallAndApplyChooseTheirThis) {
  ExpectAll({
      {"seen.call(tagged, 1, 2)", "2"},
      {"seen.call(\"text\")", "0"},
      {"seen.call(undefined, 3)", "1"},
      {"seen.apply(tagged, [4, 5, 6])", "3"},
      {"seen.apply(tagged, null)", "0"},
      {"seen.apply(tagged, {length: 2, \"0\": \"p\"})", "2"},
      {"seen.apply(tagged, 3)", "throws TypeError: Second argument to Function.prototype.apply is not an object"},
      {"seen.call.call(1)", "throws TypeError: Using Function.prototype.call on a non-callable object"},
      {"seen.apply.call({})", "throws TypeError: Using Function.prototype.apply on a non-callable object"},
      {"seen.bind.call({})", "throws TypeError: Using Function.prototype.bind on a non-callable object"},
  });
  // Ten expressions leave six entries, because the four that throw never reach Seen. The
  // array-like object has length 2 but only index 0, so its second argument arrives as undefined.
  EXPECT_EQ(s_prototypeSeen, (std::vector<std::string>{"T 1 2", "String", "global 3", "T 4 5 6", "T", "T p undefined"}));
}

TEST_F(FunctionPrototypeTest, BoundFunctionsPutTheirArgumentsFirst) {
  Bind("once", "seen.bind(tagged, \"a\")");
  Bind("twice", "seen.bind(tagged, \"a\", \"b\")");
  Bind("five", "seen.bind(tagged, 5)");
  ExpectAll({
      {"once.length", "1"},
      {"twice.length", "0"},
      {"seen.bind(tagged).length", "2"},
      {"once(1)", "2"},
      {"twice(1, 2)", "4"},
      {"five()", "1"},
      {"once.call({tag: \"other\"}, \"z\")", "2"},
      {"once.bind(null, \"c\")(\"d\")", "3"},
      {"Object.defineProperty({}, \"g\", {get: once}).g", "1"},
      {"once.caller", "throws TypeError: NoMessage"},
      {"once.arguments", "throws TypeError: NoMessage"},
  });
  // Reading length, caller or arguments adds no entry, while the getter g does, with the bound "a"
  // alone. Binding once again keeps the first this and adds its argument after the earlier one:
  // "a", then "c", then the call's own "d".
  EXPECT_EQ(s_prototypeSeen, (std::vector<std::string>{"T a 1", "T a b 1 2", "T 5", "T a z", "T a c d", "T a"}))
      << "the bound this wins over any other";

  // Compiled code calls method values through Method_Call: the bound
  // arguments come first there too.
  s_prototypeSeen.clear();
  RValue bound = Value("once");
  RValue two = RValue_MakeReal(2);
  RValue* pointers[] = {&two};
  ScopedRValue result;
  // Arguments go in here as an array of pointers to values, and both objects passed are null, yet
  // the record still starts with T, the bound this.
  Method_Call(nullptr, nullptr, result.value(), 1, &bound, pointers);
  EXPECT_EQ(s_prototypeSeen, (std::vector<std::string>{"T a 2"}));
  const RValue* list = Struct_FindMember(bound.obj, JS_BOUND_ARGUMENTS_MEMBER);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(JS_IsArrayObject(list->obj));
  EXPECT_EQ(list->flags, 0u);
}

TEST_F(FunctionPrototypeTest, FunctionAndBooleanTexts) {
  ExpectAll({
      {"Boolean(0)", "false"},
      {"Boolean(\"x\")", "true"},
      {"new Boolean(false).valueOf()", "false"},
      {"new Boolean(1).toString()", "true"},
      {"Boolean.call()", "false"},
      {"seen.toString.call(1)", "throws TypeError: NoMessage"},
  });
  // A search that may only start at position 0 is a prefix test, so whatever follows 0x is left
  // unchecked.
  EXPECT_EQ(Eval("seen.toString()").rfind("function 0x", 0), 0u) << Eval("seen.toString()");
}

TEST_F(FunctionPrototypeTest, ThePrototypeAnswersUndefinedAndTheConstructorLeavesTheResult) {
  const RValue* constructor = Struct_FindMember(g_GlobalObject, "Function");
  ASSERT_TRUE(constructor && JS_IsMethodObject(constructor->obj));
  const struct {
    const char* what;
    CScriptRef* function;
    uint32_t kind;  // of a result that held the real 7 before the call
  } cases[] = {
      {"the Function prototype", static_cast<CScriptRef*>(g_FunctionPrototype), RVK_UNDEFINED},
      {"the Function constructor", static_cast<CScriptRef*>(constructor->obj), RVK_REAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedRValue result;
    // The 7 tells a callee that writes undefined from one that writes nothing at all.
    RValue_SetReal(result.value(), 7);
    EXPECT_EQ(JS_Call(g_GlobalObject, g_GlobalObject, result.value(), c.function, 0, nullptr), JS_CALL_DONE);
    EXPECT_EQ(RValue_Kind(result.value()), c.kind);
  }
}
