// The Object prototype's members and the constructor's reflection members.
#include "Files/Javascript/JS_Object.h"
#include "Javascript/StandardObjectsTestFixture.h"

using namespace values_test;

// Evaluates script expressions about object reflection and compares their texts, covering
// prototype members, descriptors, creation, sealing and freezing. Expressions that must share one
// object first bind it to a name with Bind, and later lines read that object back to see what an
// operation left behind. The sealing test also takes bound objects into C++ and writes to them
// through JS_PutProperty.
class ObjectReflectionTest : public StandardObjectsTest {};

// hasOwnProperty answers true or false, while propertyIsEnumerable answers 1 or 0, and answers 0
// for an own property whose value is undefined. The Object prototype has a class text of its own,
// [object [[Object]]], unlike the plain objects under it.
TEST_F(ObjectReflectionTest, ThePrototypeMembers) {
  ExpectAll({
      {"({}).toString()", "[object Object]"},
      {"[].toString.call({})", "[object Object]"},
      {"({}).toString.call([])", "[object Array]"},
      {"({}).toString.call(Object.getPrototypeOf({}))", "[object [[Object]]]"},
      {"({a: 1}).hasOwnProperty(\"a\")", "true"},
      {"({a: 1}).hasOwnProperty(\"toString\")", "false"},
      {"({a: 1}).hasOwnProperty()", "false"},
      {"({a: 1}).propertyIsEnumerable(\"a\")", "1"},
      {"({a: undefined}).propertyIsEnumerable(\"a\")", "0"},
      {"({}).propertyIsEnumerable(\"toString\")", "0"},
      {"Object.getPrototypeOf({}).isPrototypeOf({})", "true"},
      {"Object.getPrototypeOf({}).isPrototypeOf(3)", "false"},
      {"({}).isPrototypeOf({})", "false"},
      {"({}).toLocaleString()", "[object Object]"},
      {"({toString: 1}).toLocaleString()", "throws TypeError: NoMessage"},
      {"Object(\"s\").length", "1"},
      {"Object(2).valueOf()", "2"},
      {"new Object(true).valueOf()", "true"},
      {"Object().toString()", "[object Object]"},
  });
}

// Attributes left out of a descriptor are off, so {value: 1} gives a property that is not writable
// and that Object.keys omits. isNaN serves as a ready native getter: calling the returned get with
// "x" gives true, which shows the same function came back.
TEST_F(ObjectReflectionTest, DescriptorsNamesAndCreation) {
  // Bound once because several rows create objects from it; the check after the table depends on
  // all of them using this one object.
  Bind("p", "{shared: 1}");
  ExpectAll({
      {"Object.getOwnPropertyDescriptor({a: 1}, \"a\").value", "1"},
      {"Object.getOwnPropertyDescriptor({a: 1}, \"a\").writable", "true"},
      {"Object.getOwnPropertyDescriptor({a: 1}, \"a\").enumerable", "true"},
      {"Object.getOwnPropertyDescriptor({a: 1}, \"a\").configurable", "true"},
      {"Object.getOwnPropertyDescriptor({a: 1}, \"b\")", "undefined"},
      {"Object.getOwnPropertyDescriptor(Object.defineProperty({}, \"g\", {get: isNaN}), \"g\").get(\"x\")",
       "true"},
      {"Object.getOwnPropertyDescriptor(Object.defineProperty({}, \"g\", {get: isNaN}), \"g\").set", "undefined"},
      {"Object.getOwnPropertyDescriptor(Object.defineProperty({}, \"k\", {value: 1}), \"k\").writable", "false"},
      {"Object.getOwnPropertyDescriptor(1, \"a\")", "throws TypeError: NoMessage"},
      {"Object.getOwnPropertyNames({a: 1, b: 2}).length", "2"},
      {"Object.getOwnPropertyNames(Object.defineProperty({}, \"h\", {value: 1})).length", "1"},
      {"Object.keys(Object.defineProperty({}, \"h\", {value: 1})).length", "0"},
      // The elements come after the members; literal elements are
      // enumerable, those the constructor and the members store are not.
      {"Object.keys([1, 2, 3]).join()", "0,1,2"},
      {"Object.getOwnPropertyNames([1, 2]).join()", "length,0,1"},
      {"Object.keys(new Array(1, 2)).length", "0"},
      {"Object.getOwnPropertyNames(new Array(1, 2)).join()", "length,0,1"},
      {"Object.getOwnPropertyNames(new Array(2)).join()", "length"},
      {"Object.defineProperties({}, [{value: 5}])[\"0\"]", "5"},
      {"Object.keys(new Number(1)).length", "0"},
      {"Object.getPrototypeOf(Object.create(null))", "null"},
      {"Object.create(p).shared", "1"},
      {"Object.create(p, {own: {value: 2, enumerable: true}}).own", "2"},
      {"Object.create(p, {own: {value: 2}}).shared", "1"},
      {"Object.create(3)", "throws TypeError: NoMessage"},
      {"Object.defineProperties({}, \"x\")", "throws TypeError: NoMessage"},
      {"Object.defineProperties({}, {a: {value: 1}, b: {get: 3}})", "throws TypeError: NoMessage"},
      {"Object.defineProperties({}, {a: {value: 1}, b: {value: 2}}).b", "2"},
      {"Object.defineProperty({}, \"x\", 1)", "throws TypeError: NoMessage"},
  });
  EXPECT_EQ(Eval("Object.keys(p).join()"), "shared") << "p is unchanged by create";
}

// defineProperties converts every descriptor before it defines any.
TEST_F(ObjectReflectionTest, DefinePropertiesChecksAllDescriptorsFirst) {
  Bind("target", "{}");
  EXPECT_EQ(Eval("Object.defineProperties(target, {a: {value: 1}, b: {get: 3}})"), "throws TypeError: NoMessage");
  // The conversion of b fails because 3 is not callable, and at that point a has not been stored
  // yet.
  EXPECT_EQ(Eval("target.hasOwnProperty(\"a\")"), "false");
  // A rejection while defining leaves the earlier definitions.
  Bind("frozen", "Object.defineProperty({}, \"b\", {value: 1})");
  // Both descriptors convert here, so the failure comes from the defining stage: b already holds 1
  // and is neither writable nor configurable, so the value 2 is refused.
  EXPECT_EQ(Eval("Object.defineProperties(frozen, {a: {value: 1}, b: {value: 2}})"), "throws TypeError: NoMessage");
}

// Freezing implies sealing but not the reverse, as a sealed member stays writable. An empty object
// that is not extensible counts as frozen, having no member to fail the test, while
// preventExtensions alone leaves a configurable and so the object unsealed.
TEST_F(ObjectReflectionTest, SealFreezeAndExtensibility) {
  ExpectAll({
      {"Object.isFrozen(Object.freeze({a: 1}))", "true"},
      {"Object.isSealed(Object.freeze({a: 1}))", "true"},
      {"Object.isSealed(Object.seal({a: 1}))", "true"},
      {"Object.isFrozen(Object.seal({a: 1}))", "false"},
      {"Object.isFrozen({})", "false"},
      {"Object.isFrozen(Object.preventExtensions({}))", "true"},
      {"Object.isSealed(Object.preventExtensions({a: 1}))", "false"},
      {"Object.isExtensible(Object.preventExtensions({}))", "false"},
      {"Object.isExtensible({})", "true"},
      {"Object.isFrozen(Object.preventExtensions(Object.defineProperty({}, \"w\", {value: 1, writable: true})))",
       "true"},
      {"Object.freeze(1)", "throws TypeError: NoMessage"},
      {"Object.isExtensible()", "throws TypeError: NoMessage"},
  });
  Bind("sealed", "Object.seal({a: 1})");
  RValue sealed = Value("sealed");
  RValue two = RValue_MakeReal(2);
  // The last argument is the throw flag; with false, a refused write is silent and has to be
  // detected by reading the member back.
  JS_PutProperty(sealed.obj, &two, "a", false);
  EXPECT_EQ(Eval("sealed.a"), "2") << "sealed members stay writable";
  // The same call now names a member that does not exist, which a sealed object may not gain.
  JS_PutProperty(sealed.obj, &two, "b", false);
  EXPECT_EQ(Eval("sealed.hasOwnProperty(\"b\")"), "false");
  Bind("frozen", "Object.freeze({a: 1})");
  RValue frozen = Value("frozen");
  JS_PutProperty(frozen.obj, &two, "a", false);
  EXPECT_EQ(Eval("frozen.a"), "1");
}
