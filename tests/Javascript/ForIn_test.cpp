// for-in through its three builtins: the order of names, prototypes and
// what hides them, the filters, Arguments elements, and the values that
// start no iteration.
#include <algorithm>
#include <string>
#include <vector>

#include "Files/Javascript/JS_Arguments.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

// Lists names the way a compiled for-in loop would: one builtin makes the iterator, a second is
// called until it leaves undefined, a third frees the iterator. Listed wraps that sequence, and
// most tests build a small object or prototype chain and compare the names it returns. The order
// is fixed between the levels of a chain but not within one object, so tests sort each level's
// slice before comparing. The last tests use the builtins and the iterator class directly.
class ForInTest : public JSTest {
 protected:
  // Every name the for-in builtins list for the value, in order.
  std::vector<std::string> Listed(RValue value) {
    std::vector<std::string> names;
    ScopedRValue iterator;
    RValue_SetUndefined(iterator.value());
    F_JS_ForInIterator(*iterator.value(), nullptr, nullptr, 1, &value);
    // A value with nothing to iterate leaves the result undefined. Returning here matters, because
    // the other two steps would then have no iterator to work on.
    if (RValue_Kind(iterator.value()) == RVK_UNDEFINED) return names;
    EXPECT_EQ(RValue_Kind(iterator.value()), uint32_t(RVK_ITERATOR));
    // Bounded so that an iterator that never ends gives a wrong list and a failure instead of a
    // hang.
    for (int guard = 0; guard < 1000; ++guard) {
      ScopedRValue name;
      // Undefined is the end signal, so each round starts with a fresh undefined value that a
      // found name overwrites.
      RValue_SetUndefined(name.value());
      F_JS_ForInIteratorGetNext(*name.value(), nullptr, nullptr, 1, iterator.value());
      if (RValue_Kind(name.value()) == RVK_UNDEFINED) break;
      names.push_back(Text(name.value()));
    }
    ScopedRValue ignored;
    F_JS_ForInIteratorDelete(*ignored.value(), nullptr, nullptr, 1, iterator.value());
    iterator->kind = RVK_UNDEFINED;  // freed: the value no longer holds it
    return names;
  }

  // The default flags make the member enumerable; tests pass JS_FLAGS_MEMBER for one that for-in
  // should skip.
  static void Add(QZObjectBase* object, const char* name, double value, uint32_t flags = JS_FLAGS_DATA) {
    object->AddReal(name, value, flags);
  }
};

using Names = std::vector<std::string>;

// The names from..to sorted: within one object the map decides the order.
Names Sorted(const Names& names, size_t from, size_t to) {
  // Both ends are clamped to the list's size. Callers can pass a generous end such as 9, and a
  // list that is too short gives a failed comparison, not an iterator past the end.
  Names part(names.begin() + static_cast<long>(std::min(from, names.size())),
             names.begin() + static_cast<long>(std::min(to, names.size())));
  std::sort(part.begin(), part.end());
  return part;
}

TEST_F(ForInTest, OwnMembersThenThoseOfThePrototypesThatNothingHides) {
  QZObjectBase* top = NewObject();
  Add(top, "a", 9);  // hidden by the object's own a
  Add(top, "d", 4);
  QZObjectBase* prototype = NewObjectUnder(top);
  Add(prototype, "c", 3);
  Add(prototype, "d", 5);  // hides top's d
  QZObjectBase* object = NewObjectUnder(prototype);
  Add(object, "a", 1);
  Add(object, "b", 2);
  // The chain is object, prototype, top. The object gives a and b, the prototype c and its own d;
  // top adds nothing, as its a and d are both hidden. That makes four names.
  Names names = Listed(Obj(object));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(Sorted(names, 0, 2), (Names{"a", "b"})) << "own members first";
  EXPECT_EQ(Sorted(names, 2, 4), (Names{"c", "d"}));
}

TEST_F(ForInTest, APrototypeMemberEqualToTheOwnOneIsListedTwice) {
  QZObjectBase* prototype = NewObject();
  Add(prototype, "same", 1);
  QZObjectBase* object = NewObjectUnder(prototype);
  Add(object, "same", 1);
  // Hiding depends on the values: in the test above a is 1 on the object and 9 on top and is
  // listed once, while here both are 1 and the name comes twice.
  EXPECT_EQ(Listed(Obj(object)), (Names{"same", "same"}));
}

TEST_F(ForInTest, NonEnumerableUnsetAndInternalNamesAreNotListed) {
  QZObjectBase* object = NewObject();
  Add(object, "shown", 1);
  Add(object, "hidden", 2, JS_FLAGS_MEMBER);
  Add(object, "[[PrimitiveValue]]", 3);
  Add(object, "[[", 4);  // only longer names count as internal
  // Creates the slot without giving it a value, so the name exists in the object but counts as
  // unset.
  object->FindOrAllocSlotByName("never_set");
  EXPECT_EQ(Sorted(Listed(Obj(object)), 0, 9), (Names{"[[", "shown"}));
}

TEST_F(ForInTest, AnArgumentsObjectListsItsMembersThenItsElements) {
  CScriptRef* function = JS_NewFunction(Nothing, 0, false);
  // Rooted because the test goes on to use the function after further allocations.
  GC_AddRoot(function);
  RValue args[] = {Real(1), Real(2)};
  ScopedRValue arguments;
  JS_CreateArgumentsObject(arguments.value(), function, 2, args, true);
  arguments->obj->AddReal("extra", 0, JS_FLAGS_DATA);
  // Compared unsorted: with a single enumerable member the whole order is fixed, and the elements
  // follow by index.
  EXPECT_EQ(Listed(*arguments.value()), (Names{"extra", "0", "1"})) << "length is not enumerable";
}

TEST_F(ForInTest, NullAndUndefinedRunNoIterationAndPrimitivesIterateTheirObject) {
  EXPECT_TRUE(Listed(Make(RVK_NULL)).empty());
  EXPECT_TRUE(Listed(Undefined()).empty());
  EXPECT_TRUE(Listed(Unset()).empty());
  // A number is iterated through its Number object, so the globals are set up before that case.
  JS_InitGlobals();
  EXPECT_TRUE(Listed(Real(5)).empty()) << "a Number object lists no enumerable members";
}

TEST_F(ForInTest, TheIteratorBuiltinsNeedAnIterator) {
  RValue notIterator = Real(1);
  ScopedRValue result;
  const char* imbalance =
      "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";
  EXPECT_EQ(Test_ErrorText([&] { F_JS_ForInIteratorGetNext(*result.value(), nullptr, nullptr, 1, &notIterator); }),
            imbalance);
  EXPECT_EQ(Test_ErrorText([&] { F_JS_ForInIteratorDelete(*result.value(), nullptr, nullptr, 1, &notIterator); }),
            imbalance);
  RValue undefined = Undefined();
  // Undefined is accepted here because it is what a loop over null or undefined holds in place of
  // an iterator, and such a loop still reaches its delete step.
  EXPECT_EQ(Test_ErrorText([&] { F_JS_ForInIteratorDelete(*result.value(), nullptr, nullptr, 1, &undefined); }), "");
}

TEST_F(ForInTest, AnAllNamesIteratorListsWhatForInHides) {
  QZObjectBase* object = NewObject();
  Add(object, "shown", 1);
  Add(object, "hidden", 2, JS_FLAGS_MEMBER);
  Add(object, "[[PrimitiveValue]]", 3);
  JS_PropertyIterator iterator(object, 0);
  // Set before the first Next. It lets the [[...]] names through, while the non-enumerable member
  // appears because of how the iterator was constructed.
  iterator.m_includeInternal = true;
  Names names;
  ScopedRValue name;
  RValue_SetUndefined(name.value());
  while (iterator.Next(name.value())) names.push_back(Text(name.value()));
  // In byte order "[" comes before the lower-case letters, so the internal name sorts first.
  EXPECT_EQ(Sorted(names, 0, 9), (Names{"[[PrimitiveValue]]", "hidden", "shown"}));
}
