// The global set-up: the standard objects it builds, the error objects and
// their text, the throw routines, the resource object, the excluded
// built-in variables, and the two forms of a struct's own members.
#include <json-c/json.h>

#include <string>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Method.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Function.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

namespace {

// The tests build the global objects with JS_InitGlobals and then inspect members, flags and
// prototype links from C++, without evaluating script text. Construct runs a global constructor's
// native hook, and ToText and Member turn what it made into text to compare. Asset names come from
// small functions installed per kind, which must be in place before JS_InitResourceObject reads
// them; TearDown replaces them with empty ones so that no later test sees these names.
int TwoSprites() { return 2; }
const char* SpriteName(int index) { return index == 0 ? "sprShared" : index == 1 ? "sprOwn" : nullptr; }
int TwoSounds() { return 2; }
// Sound 0 has no name, and sound 1 shares its name with sprite 0. The differing indices show which
// kind's entry survived.
const char* SoundName(int index) { return index == 1 ? "sprShared" : nullptr; }
int NoAssets() { return 0; }
const char* NoName(int) { return nullptr; }

}  // namespace

class GlobalsTest : public JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    JS_InitGlobals();
  }
  void TearDown() override {
    JS_SetResourceNames(JS_RESOURCE_SPRITES, {NoAssets, NoName});
    JS_SetResourceNames(JS_RESOURCE_SOUNDS, {NoAssets, NoName});
    JSTest::TearDown();
  }

  // Calls the global constructor of that name, as new would.
  QZObjectBase* Construct(const char* name, std::vector<RValue> args) {
    const RValue* constructor = Struct_FindMember(g_GlobalObject, name);
    EXPECT_NE(constructor, nullptr) << name;
    // The cast is unchecked, so the name must belong to a global that holds a constructor
    // function.
    auto* function = static_cast<CScriptRef*>(constructor->obj);
    RValue_SetUndefined(m_made.value());
    function->m_construct(*m_made.value(), function, nullptr, static_cast<int>(args.size()), args.data());
    EXPECT_EQ(RValue_Kind(m_made.value()), uint32_t(RVK_OBJECT));
    // The next Construct overwrites m_made, so the root is what keeps an earlier object alive
    // while a test still holds its pointer.
    GC_AddRoot(m_made->obj);
    return m_made->obj;
  }

  std::string ToText(QZObjectBase* object) {
    RValue value = Obj(object);
    ScopedRValue text;
    RValue_SetUndefined(text.value());
    JS_ToString(text.value(), &value);
    return Text(text.value());
  }

  std::string Member(QZObjectBase* object, const char* name) {
    ScopedRValue value;
    RValue_SetUndefined(value.value());
    // Goes through the property lookup rather than the member table, so an accessor's getter would
    // run. A value that is no string comes back as "(not a string)".
    JS_GetProperty(object, value.value(), name);
    return Text(value.value());
  }

  ScopedRValue m_made;
};

TEST_F(GlobalsTest, TheStandardObjectsAreGlobalsUnderTheirPrototypes) {
  for (const char* name : {"Function", "Object", "String", "Math", "Boolean", "Error", "EvalError", "RangeError",
                           "ReferenceError", "SyntaxError", "TypeError", "URIError", "Number", "JSON", "NaN",
                           "Infinity", "isNaN", "global"})
    EXPECT_NE(Struct_FindMember(g_GlobalObject, name), nullptr) << name;
  EXPECT_EQ(g_FunctionPrototype->m_prototype, g_ObjectPrototype);
  EXPECT_EQ(g_ObjectPrototype->m_prototype, nullptr);
  EXPECT_STREQ(g_ObjectPrototype->m_className, "[[Object]]");
  // Flags of 0 mean the standard constructors are not enumerable, unlike the resource object
  // further down.
  EXPECT_EQ(Struct_FindMember(g_GlobalObject, "Error")->flags, 0u);
  CScriptRef* later = JS_NewFunction(Nothing, 0, false);
  EXPECT_EQ(later->m_prototype, g_FunctionPrototype) << "functions made afterwards";
  // NaN is unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(g_JSNaN));
  EXPECT_EQ(ToText(NewObject()), "[object Object]");
  // The class name is placed between "[object " and "]" as it stands, so the prototype's own
  // brackets appear inside the outer pair.
  EXPECT_EQ(ToText(g_ObjectPrototype), "[object [[Object]]]");
}

TEST_F(GlobalsTest, ErrorObjectsAndTheirPrototypeChains) {
  QZObjectBase* plain = Construct("Error", {});
  EXPECT_STREQ(plain->m_className, "Error");
  EXPECT_EQ(Member(plain, "message"), "");
  EXPECT_EQ(Member(plain, "name"), "Error");
  EXPECT_EQ(plain->m_prototype, g_ErrorPrototype);
  const RValue* companion = JS_Slot(plain, 0);
  ASSERT_NE(companion, nullptr);
  // The error and the object in its slot 0 refer to each other: the slot leads to the companion,
  // and the companion's constructor member leads back to the error itself, not to the Error
  // function.
  EXPECT_EQ(Struct_FindMember(companion->obj, "constructor")->obj, plain);

  Str bad("bad");
  QZObjectBase* typeError = Construct("TypeError", {*bad.get()});
  EXPECT_EQ(Member(typeError, "message"), "bad");
  // These two checks stop the test on a mismatch, because the next line follows the same links:
  // the error, g_TypeErrorPrototype, g_ErrorPrototype, then g_ObjectPrototype.
  ASSERT_EQ(typeError->m_prototype, g_TypeErrorPrototype);
  ASSERT_EQ(typeError->m_prototype->m_prototype, g_ErrorPrototype);
  EXPECT_EQ(typeError->m_prototype->m_prototype->m_prototype, g_ObjectPrototype);
  EXPECT_STREQ(g_TypeErrorPrototype->m_className, "[[Error]]");
}

TEST_F(GlobalsTest, AnErrorsTextJoinsNameAndMessage) {
  struct Case {
    const char* name;
    const char* message;
    const char* text;
  } cases[] = {{"TypeError", "bad", "TypeError: bad"}, {"TypeError", "", "TypeError"}, {"", "bad", "bad"},
               {"", "", ""}};
  // The colon and space appear only when both parts have text. With one part empty the other
  // stands alone, and with both empty the text is empty.
  for (const Case& c : cases) {
    QZObjectBase* error = Construct("Error", {});
    error->AddString("name", c.name, 0);
    error->AddString("message", c.message, 0);
    EXPECT_EQ(ToText(error), c.text);
  }
  // The prototypes themselves are no error objects.
  RValue prototype = Obj(g_RangeErrorPrototype);
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  EXPECT_EQ(Test_ErrorText([&] { JS_ToString(text.value(), &prototype); }),
            "Unable to find a handler for exception TypeError: NoMessage\n\n");
}

TEST_F(GlobalsTest, TheThrowRoutinesThrowErrorsOfTheirClass) {
  struct Case {
    void (*thrower)(const char*);
    const char* expected;
  } cases[] = {{JS_ThrowTypeError, "TypeError: m"},
               {JS_ThrowRangeError, "RangeError: m"},
               {JS_ThrowReferenceError, "ReferenceError: m"},
               {JS_ThrowSyntaxError, "SyntaxError: m"}};
  for (const Case& c : cases) {
    CollectedErrors quiet;
    c.thrower("m");
    ASSERT_TRUE(g_VMExceptionPending);
    EXPECT_EQ(ToText(g_VMException.obj), c.expected);
    // Clears the pending exception, so the next pass's check can only be met by its own throw.
    JS_ResetExceptionState();
  }
  // Outside script-object mode there are no error objects: the message is
  // the run-time error, taken literally.
  const ScopedSwitch scriptObjects(g_ScriptObjectMode, false);
  // The message contains printf directives on purpose: if it were used as a format string, the
  // text would not come back unchanged.
  for (const Case& c : cases) EXPECT_EQ(Test_ErrorText([&] { c.thrower("100% %s"); }), "100% %s");
}

TEST_F(GlobalsTest, TheResourceObjectNamesAssetsKindByKind) {
  JS_SetResourceNames(JS_RESOURCE_SPRITES, {TwoSprites, SpriteName});
  JS_SetResourceNames(JS_RESOURCE_SOUNDS, {TwoSounds, SoundName});
  JS_InitResourceObject();
  const RValue* resource = Struct_FindMember(g_GlobalObject, "resource");
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->flags, uint32_t(RVF_ENUMERABLE));
  // All kinds share one object, so a name used twice keeps the index from the kind added last:
  // sprite 0 is replaced by sound 1.
  const RValue* shared = Struct_FindMember(resource->obj, "sprShared");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->real, 1) << "the sound's index: sounds come after sprites";
  EXPECT_EQ(shared->flags, uint32_t(RVF_ENUMERABLE));
  EXPECT_EQ(Struct_FindMember(resource->obj, "sprOwn")->real, 1);
}

TEST_F(GlobalsTest, ExcludedBuiltinVariablesAreMatchedExactly) {
  // Pins the size of the list, so adding or removing a name means changing this number as well.
  EXPECT_EQ(g_ExcludedBuiltinVariableCount, 127);
  EXPECT_FALSE(IsExcludedBuiltinVariable("x"));
  EXPECT_TRUE(IsExcludedBuiltinVariable("room"));
  EXPECT_TRUE(IsExcludedBuiltinVariable("view_camera"));
  // Case and trailing spaces count, and a null name is answered with false rather than read.
  EXPECT_FALSE(IsExcludedBuiltinVariable("Room"));
  EXPECT_FALSE(IsExcludedBuiltinVariable("room "));
  EXPECT_FALSE(IsExcludedBuiltinVariable(nullptr));
}

TEST_F(GlobalsTest, AStructsOwnMembersAsTextAndAsJSON) {
  QZObjectBase* prototype = NewObject();
  // The inherited b is there to be left out: only a, the object's own member, may appear in the
  // text.
  prototype->AddReal("b", 2, JS_FLAGS_DATA);
  QZObjectBase* object = NewObjectUnder(prototype);
  object->AddReal("a", 1, JS_FLAGS_DATA);
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  JS_StructToString(*text.value(), object, nullptr, 0, nullptr);
  EXPECT_EQ(Text(text.value()), "{ a : 1 }");
  // With no members, the space after the opening brace and the one before the closing brace meet,
  // which gives two spaces.
  JS_StructToString(*text.value(), NewObject(), nullptr, 0, nullptr);
  EXPECT_EQ(Text(text.value()), "{  }");

  ScopedRValue method;
  Method_Create(method.value(), nullptr, nullptr);
  // A method has no JSON form here: act is an own member like a, yet the JSON holds a alone.
  object->AddRValue("act", method.value(), JS_FLAGS_DATA);
  json_object* json = Struct_ToJSONObject(object);
  EXPECT_STREQ(json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN), "{\"a\":1.0}");
  // Gives up the reference that Struct_ToJSONObject returned. The text compared above belongs to
  // the json object, so this must come after its last use.
  json_object_put(json);
}

TEST_F(GlobalsTest, ScriptFunctionObjectsShowTheirOwnMembers) {
  QZObjectBase* statics = Code_NewFunctionObject();
  statics->AddReal("count", 2, JS_FLAGS_DATA);
  // The function object serves as the prototype, so count is inherited and must not show, while
  // own must.
  QZObjectBase* instance = NewObjectUnder(statics);
  instance->AddReal("own", 1, JS_FLAGS_DATA);
  EXPECT_EQ(ToText(instance), "{ own : 1 }") << "the inherited toString shows the instance's members";
}

TEST_F(GlobalsTest, BooleanAndNumberObjects) {
  QZObjectBase* no = Construct("Boolean", {Real(0)});
  EXPECT_EQ(ToText(no), "false");
  Str x("x");
  EXPECT_EQ(ToText(Construct("Boolean", {*x.get()})), "true");
  EXPECT_EQ(ToText(g_BooleanPrototype), "false") << "the prototype is a Boolean object too";
  QZObjectBase* number = Construct("Number", {Real(255)});
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  RValue sixteen = Real(16);
  const RValue* toString = Struct_FindMember(g_NumberPrototype, "toString");
  // 255 is 15 * 16 + 15, hence "ff" in radix 16. The method is taken from the prototype and given
  // the number object as its this.
  JS_Call(number, number, text.value(), static_cast<CScriptRef*>(toString->obj), 1, &sixteen);
  EXPECT_EQ(Text(text.value()), "ff");
  // The Boolean object is refused, not converted to 0: Number's toString accepts no receiver of
  // another class.
  EXPECT_EQ(Test_ErrorText([&] { JS_Call(no, no, text.value(), static_cast<CScriptRef*>(toString->obj), 0, nullptr); }),
            "Unable to find a handler for exception "
            "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number.\n\n");
}
