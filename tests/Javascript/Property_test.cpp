// The property model: hook resolution along the prototype chain, reads,
// [[Put]] with its permission rules, definitions with their attribute
// rules, deletion, descriptor objects and SameValue.
#include <cmath>
#include <limits>

#include "Files/Code/Code_Variable.h"
#include "Files/Javascript/JS_Arguments.h"
#include "Files/Javascript/JS_Function.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

namespace {

// Calls the property functions directly from C++ on hand-built objects, covering hook lookup,
// puts, definitions, deletes, descriptor conversion and value comparison. AnswerHook and
// RecordSetter write what they were called with into the variables here, which outlive a test, so
// SetUp clears them and a test that needs a fresh count resets it again. The put, define and
// descriptor tables build a new object for each row, so that one row cannot affect the next.
QZObjectBase* s_hookObject = nullptr;
// Lets a test prove that the hook was not called at all, which the value returned by a lookup
// cannot always show.
int s_hookCalls = 0;

// A get hook that answers 42 for "answer" and records whom it served.
void AnswerHook(QZObjectBase* object, RValue* out, const char* name) {
  // Overwritten on each call, so after a walk along a chain it holds the last object the hook
  // served.
  s_hookObject = object;
  ++s_hookCalls;
  *out = std::strcmp(name, "answer") == 0 ? Real(42) : Unset();
}

// Works on a copy, so the value passed in keeps its own flags.
RValue WithFlags(RValue v, uint32_t flags) {
  v.flags = flags;
  return v;
}

// An own data property stored as it is (flags included).
void Define(QZObjectBase* object, const char* name, RValue value) {
  // The define call takes a pointer to a value it could change, so it gets a local copy.
  RValue descriptor = value;
  // A new property is refused on an object that is not extensible, so the flag is switched on
  // first. It stays on: a test that wants a closed object must clear the flag after calling this.
  object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  // A failed ASSERT returns from this helper only; the calling test records the failure and goes
  // on.
  ASSERT_EQ(JS_DefaultDefineOwnProperty(object, name, &descriptor, false), JS_DEFINE_DONE);
}

// Gives the stored value with its flags, or the kind RVK_UNSET when there is no such property. An
// accessor comes back as the accessor object itself, without its getter being called.
RValue Own(QZObjectBase* object, const char* name) {
  RValue out;
  JS_GetOwnProperty(object, &out, name);
  return out;
}

// Tells an absent property, RVK_UNSET, from one that is present and holds undefined,
// RVK_UNDEFINED.
uint32_t OwnKind(QZObjectBase* object, const char* name) {
  RValue out = Own(object, name);
  return RValue_Kind(&out);
}

int s_setterCalls = 0;
QZObjectBase* s_setterSelf = nullptr;
double s_setterValue = 0;

// Keeps the receiver and the first argument of the latest call. A value of -1 marks a call without
// arguments, so tests should not write -1 themselves.
void RecordSetter(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ++s_setterCalls;
  s_setterSelf = self;
  s_setterValue = argc > 0 ? args[0].real : -1;
  RValue_SetUndefined(&result);
}

// Serves as the getter in accessors, and elsewhere simply as some callable function where an
// arguments object or a descriptor needs one.
void AnswerSeven(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, 7); }

}  // namespace

class PropertyTest : public JSTest {
 public:
  // An accessor whose setter records its call, with or without a getter.
  QZObjectBase* Accessor(bool withGetter, bool withSetter) {
    QZObjectBase* accessor =
        JS_CreateNativeAccessorProperty(withGetter ? AnswerSeven : nullptr, withSetter ? RecordSetter : nullptr);
    // Until a test stores the accessor in a property only a local pointer refers to it, so it is
    // rooted against collection.
    GC_AddRoot(accessor);
    // Slot 0 holds the getter and slot 1 the setter. A missing half must be the undefined value,
    // which is what the reads and puts below take as having no getter or no setter.
    if (!withGetter) RValue_SetUndefined(JS_Slot(accessor, 0));
    if (!withSetter) RValue_SetUndefined(JS_Slot(accessor, 1));
    return accessor;
  }

 protected:
  // s_setterValue needs no reset, because RecordSetter sets it on every call and tests read it
  // only after a counted call.
  void SetUp() override {
    JSTest::SetUp();
    s_hookObject = nullptr;
    s_hookCalls = 0;
    s_setterCalls = 0;
    s_setterSelf = nullptr;
  }
};

TEST_F(PropertyTest, TheNearestHookServesTheObjectTheOperationStartedFrom) {
  QZObjectBase* prototype = NewObject();
  prototype->m_getOwnProperty = AnswerHook;
  // Allocated directly rather than through NewObject, because the test needs an object without a
  // get hook of its own, so that the prototype's hook is the nearest one.
  QZObjectBase* bare = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  GC_AddRoot(bare);
  bare->m_prototype = prototype;

  RValue out;
  JS_GetOwnProperty(bare, &out, "answer");
  EXPECT_EQ(out.real, 42);
  EXPECT_EQ(s_hookObject, bare) << "called with the object, not the prototype that supplied it";

  // An own hook wins; with none on the chain the default one reads the map.
  bare->m_getOwnProperty = JS_DefaultGetOwnProperty;
  // The stored 1 differs from the hook's 42, so the value read shows which of the two answered.
  bare->AddReal("answer", 1, JS_FLAGS_DATA);
  s_hookCalls = 0;
  JS_GetOwnProperty(bare, &out, "answer");
  EXPECT_EQ(out.real, 1);
  EXPECT_EQ(s_hookCalls, 0);
  // With the own hook cleared and the prototype detached there is no hook left to find, yet the
  // map must still be read.
  bare->m_getOwnProperty = nullptr;
  bare->m_prototype = nullptr;
  JS_GetOwnProperty(bare, &out, "answer");
  EXPECT_EQ(out.real, 1);
}

TEST_F(PropertyTest, LookupCallsEachLevelsHookOnThatLevelAndGivesBorrowedCopies) {
  QZObjectBase* top = NewObject();
  top->AddString("name", "inherited", JS_FLAGS_DATA);
  QZObjectBase* middle = NewObjectUnder(top);
  middle->m_getOwnProperty = AnswerHook;
  QZObjectBase* object = NewObjectUnder(middle);
  // Without a hook of its own this object would use middle's, as the test above shows, and
  // "answer" would be served at the wrong level.
  object->m_getOwnProperty = JS_DefaultGetOwnProperty;

  RValue out;
  ASSERT_TRUE(JS_LookupProperty(object, &out, "name"));
  EXPECT_EQ(Text(&out), "inherited");
  // The property still holds the only reference, so out is a plain RValue that must not release
  // the string.
  EXPECT_EQ(out.str->refs.load(), 1) << "no reference taken";
  // The hook answered unset for "name", which sends the lookup on to top instead of ending it.
  EXPECT_EQ(s_hookObject, middle);
  ASSERT_TRUE(JS_LookupProperty(object, &out, "answer"));
  EXPECT_EQ(out.real, 42);
  EXPECT_FALSE(JS_LookupProperty(object, &out, "nowhere"));
  EXPECT_EQ(out.kind, uint32_t(RVK_UNSET));
}

TEST_F(PropertyTest, ReadingANameNoScriptUsedAddsItToTheNameTableOnly) {
  QZObjectBase* object = NewObject();
  object->AddReal("present", 1, JS_FLAGS_DATA);
  // The test depends on this name being new to the table. Using the same text anywhere that runs
  // earlier would make this precondition fail.
  ASSERT_EQ(Code_Variable_FindId("never_used_before_this_read"), VARIABLE_ID_NONE);
  EXPECT_EQ(OwnKind(object, "never_used_before_this_read"), uint32_t(RVK_UNSET));
  EXPECT_NE(Code_Variable_FindId("never_used_before_this_read"), VARIABLE_ID_NONE);
  EXPECT_EQ(object->m_variableMap->Used(), 1) << "the object is unchanged";
}

TEST_F(PropertyTest, GetCallsAGetterWithTheStartingObjectAndAnswersUndefinedWithoutOne) {
  QZObjectBase* prototype = NewObject();
  prototype->AddObject("seven", Accessor(true, false), JS_FLAGS_DATA);
  prototype->AddObject("writeOnly", Accessor(false, true), JS_FLAGS_DATA);
  QZObjectBase* object = NewObjectUnder(prototype);
  ScopedRValue out;
  JS_GetProperty(object, out.value(), "seven");
  EXPECT_EQ(out->real, 7);
  // An accessor without a getter reads as undefined, while a name found nowhere on the chain reads
  // as unset; callers can tell the two apart.
  JS_GetProperty(object, out.value(), "writeOnly");
  EXPECT_EQ(RValue_Kind(out.value()), uint32_t(RVK_UNDEFINED));
  JS_GetProperty(object, out.value(), "absent");
  EXPECT_EQ(RValue_Kind(out.value()), uint32_t(RVK_UNSET));
}

// Whether a write is allowed, and where it goes.
TEST_F(PropertyTest, PutHonoursWritabilitySettersExtensibilityAndTheChain) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; the fixture is passed in for those
    // that need Accessor.
    void (*arrange)(PropertyTest*, QZObjectBase* object, QZObjectBase* prototype);
    bool extensible;
    bool written;       // the object's own "p" becomes 5
    uint32_t flags;     // and has these flags
    int setterCalls;
  };
  // A write that creates an own property gives it flags 7, even when an inherited writable one was
  // found, while a write over an own property keeps the flags it had. So 5 put over an own
  // undefined with only RVF_WRITABLE ends with RVF_WRITABLE, not 7, although undefined counts as
  // absent in the permission test.
  const Case cases[] = {
      {"no property anywhere", [](PropertyTest*, QZObjectBase*, QZObjectBase*) {}, true, true, 7, 0},
      {"not extensible", [](PropertyTest*, QZObjectBase*, QZObjectBase*) {}, false, false, 0, 0},
      {"own writable keeps its flags",
       [](PropertyTest*, QZObjectBase* o, QZObjectBase*) { Define(o, "p", WithFlags(Real(1), RVF_WRITABLE)); }, true,
       true, RVF_WRITABLE, 0},
      {"own read-only", [](PropertyTest*, QZObjectBase* o, QZObjectBase*) { Define(o, "p", WithFlags(Real(1), 3)); },
       true, false, 0, 0},
      {"own undefined counts as absent for the test, present for the flags",
       [](PropertyTest*, QZObjectBase* o, QZObjectBase*) { Define(o, "p", WithFlags(Undefined(), RVF_WRITABLE)); },
       true, true, RVF_WRITABLE, 0},
      {"inherited read-only",
       [](PropertyTest*, QZObjectBase*, QZObjectBase* p) { Define(p, "p", WithFlags(Real(1), 3)); }, true, false, 0,
       0},
      {"inherited writable",
       [](PropertyTest*, QZObjectBase*, QZObjectBase* p) { Define(p, "p", WithFlags(Real(1), 7)); }, true, true, 7,
       0},
      {"inherited accessor without a setter, extensible: the write passes the test and the accessor drops it",
       [](PropertyTest* t, QZObjectBase*, QZObjectBase* p) { p->AddObject("p", t->Accessor(true, false), 7); }, true,
       false, 0, 0},
      {"inherited setter", [](PropertyTest* t, QZObjectBase*, QZObjectBase* p) {
         p->AddObject("p", t->Accessor(true, true), 7);
       }, true, false, 0, 1},
      {"own accessor without a setter",
       [](PropertyTest* t, QZObjectBase* o, QZObjectBase*) { o->AddObject("p", t->Accessor(true, false), 7); }, true,
       false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, not once per row, so the count has to be cleared here.
    s_setterCalls = 0;
    QZObjectBase* prototype = NewObject();
    QZObjectBase* object = NewObjectUnder(prototype);
    c.arrange(this, object, prototype);
    // Must follow arrange, since Define turns the extensible flag back on.
    if (!c.extensible) object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    RValue five = Real(5);
    JS_PutProperty(object, &five, "p", false);
    RValue own = Own(object, "p");
    if (c.written) {
      EXPECT_EQ(RValue_Kind(&own), uint32_t(RVK_REAL));
      EXPECT_EQ(own.real, 5);
      EXPECT_EQ(own.flags, c.flags);
    } else {
      // A refused row may still own a property, such as the old 1 or an accessor, so the check
      // only rules out a stored 5. The kind is tested first because real has meaning only for a
      // real.
      EXPECT_FALSE(RValue_Kind(&own) == RVK_REAL && own.real == 5);
    }
    EXPECT_EQ(s_setterCalls, c.setterCalls);
    if (c.setterCalls) {
      // The setter sits on the prototype but must receive the object the write started from.
      EXPECT_EQ(s_setterSelf, object);
      EXPECT_EQ(s_setterValue, 5);
    }
  }
}

TEST_F(PropertyTest, ARefusedPutThrowsNoMessageWhenAskedTo) {
  QZObjectBase* object = NewObject();
  // Flags of 0 make the property neither writable, enumerable nor configurable, so any put to it
  // is refused.
  Define(object, "p", WithFlags(Real(1), 0));
  RValue five = Real(5);
  EXPECT_EQ(Test_ErrorText([&] { JS_PutProperty(object, &five, "p", false); }), "");
  const ScopedSwitch scriptObjects(g_ScriptObjectMode, false);  // a TypeError is then the run-time error itself
  EXPECT_EQ(Test_ErrorText([&] { JS_PutProperty(object, &five, "p", true); }), "NoMessage");
}

TEST_F(PropertyTest, PutIntoAnArgumentsElementWritesTheElementStore) {
  CScriptRef* function = NewNative(AnswerSeven);
  RValue args[] = {Real(1), Real(2)};
  ScopedRValue arguments;
  JS_CreateArgumentsObject(arguments.value(), function, 2, args, false);
  RValue nine = Real(9);
  // "1" names the second argument, which goes from 2 to 9.
  JS_PutProperty(arguments->obj, &nine, "1", false);
  RValue read;
  JS_GetOwnProperty(arguments->obj, &read, "1");
  EXPECT_EQ(read.real, 9);
  EXPECT_EQ(read.flags, JS_FLAGS_DATA) << "the element keeps its flags";
}

// The attribute rules of a definition over an existing property.
TEST_F(PropertyTest, DefineRejectsWhatTheAttributesForbid) {
  struct Case {
    const char* what;
    RValue current;
    RValue descriptor;
    int answer;  // with the throw flag set
  };
  const uint32_t E = RVF_ENUMERABLE, C = RVF_CONFIGURABLE, W = RVF_WRITABLE;
  // Without RVF_CONFIGURABLE a value may change only while RVF_WRITABLE is set: 1 with W accepts
  // 2, and 1 without flags refuses it. NaN does not equal itself, so defining it again counts as
  // another value and is refused, while -0 equals 0 and passes.
  const Case cases[] = {
      {"same value and flags", WithFlags(Real(1), 0), WithFlags(Real(1), 0), JS_DEFINE_DONE},
      {"configurable: anything goes", WithFlags(Real(1), C), WithFlags(Real(2), E), JS_DEFINE_DONE},
      {"fixed: may not become configurable", WithFlags(Real(1), W), WithFlags(Real(1), W | C), JS_DEFINE_THROW},
      {"fixed: may not become enumerable", WithFlags(Real(1), W), WithFlags(Real(1), W | E), JS_DEFINE_THROW},
      {"fixed but writable: a new value", WithFlags(Real(1), W), WithFlags(Real(2), W), JS_DEFINE_DONE},
      {"fixed read-only: another value", WithFlags(Real(1), 0), WithFlags(Real(2), 0), JS_DEFINE_THROW},
      {"fixed read-only: may not become writable", WithFlags(Real(1), 0), WithFlags(Real(1), W), JS_DEFINE_THROW},
      {"fixed read-only, NaN again", WithFlags(Real(std::nan("")), 0), WithFlags(Real(std::nan("")), 0),
       JS_DEFINE_THROW},
      {"+0 and -0 are the same value", WithFlags(Real(0.0), 0), WithFlags(Real(-0.0), 0), JS_DEFINE_DONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZObjectBase* object = NewObject();
    Define(object, "p", c.current);
    RValue descriptor = c.descriptor;
    // JS_DEFINE_THROW arrives here as a return value; the same refusal without the throw flag is
    // JS_DEFINE_REJECTED.
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &descriptor, true), c.answer);
    // Refreshed from the table, as the first call had write access to the copy. The second call
    // meets the outcome of the first: an accepted definition is repeated over itself and passes
    // again, and a refused one left the property as it was, so it is refused again.
    descriptor = c.descriptor;
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", &descriptor, false),
              c.answer == JS_DEFINE_THROW ? JS_DEFINE_REJECTED : c.answer);
    RValue own = Own(object, "p");
    // A refusal must leave the flags that were there before, not a mixture of old and new.
    const RValue& expected = c.answer == JS_DEFINE_DONE ? c.descriptor : c.current;
    EXPECT_EQ(own.flags, expected.flags);
  }
}

TEST_F(PropertyTest, DefiningANewPropertyNeedsAnExtensibleObject) {
  QZObjectBase* object = NewObject();
  object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  RValue descriptor = WithFlags(Real(1), 7);
  EXPECT_EQ(JS_DefineOwnProperty(object, "fresh", &descriptor, true), JS_DEFINE_THROW);
  EXPECT_EQ(JS_DefineOwnProperty(object, "fresh", &descriptor, false), JS_DEFINE_REJECTED);
  EXPECT_EQ(OwnKind(object, "fresh"), uint32_t(RVK_UNSET));
}

TEST_F(PropertyTest, DataAndAccessorSwapOnlyWhenConfigurableAndKeepTheSharedAttributesOfBoth) {
  QZObjectBase* accessor = Accessor(true, true);
  RValue accessorValue = WithFlags(Obj(accessor), RVF_ENUMERABLE | RVF_CONFIGURABLE | RVF_WRITABLE);

  QZObjectBase* fixed = NewObject();
  Define(fixed, "p", WithFlags(Real(1), RVF_ENUMERABLE | RVF_WRITABLE));
  RValue descriptor = accessorValue;
  // RVF_CONFIGURABLE is dropped from the request because asking for it on a fixed property is
  // refused by itself. That leaves the change from data to accessor as the reason for the refusal.
  descriptor.flags = RVF_ENUMERABLE;
  EXPECT_EQ(JS_DefineOwnProperty(fixed, "p", &descriptor, true), JS_DEFINE_THROW);

  QZObjectBase* loose = NewObject();
  Define(loose, "p", WithFlags(Real(1), RVF_CONFIGURABLE));
  descriptor = accessorValue;
  // The old property has only RVF_CONFIGURABLE and the descriptor has all three flags.
  // Configurable is in both and stays, enumerable is only in the new one and is lost, and writable
  // is taken from the descriptor.
  EXPECT_EQ(JS_DefineOwnProperty(loose, "p", &descriptor, true), JS_DEFINE_DONE);
  RValue own = Own(loose, "p");
  EXPECT_TRUE(JS_IsAccessorValue(&own));
  EXPECT_EQ(own.flags, RVF_CONFIGURABLE | RVF_WRITABLE) << "enumerable only where both had it";
}

TEST_F(PropertyTest, RedefiningAnAccessorAsAnotherRaisesUnlessErrorsAreSuppressed) {
  QZObjectBase* object = NewObject();
  QZObjectBase* first = Accessor(true, false);
  QZObjectBase* second = Accessor(false, true);
  Define(object, "p", WithFlags(Obj(first), JS_FLAGS_DATA));
  RValue descriptor = WithFlags(Obj(second), RVF_CONFIGURABLE);
  EXPECT_EQ(Test_ErrorText([&] { JS_DefineOwnProperty(object, "p", &descriptor, false); }),
            "these are both accessors i guess??");
  // The error is raised before anything is stored, so the first accessor is still in place.
  EXPECT_EQ(Own(object, "p").obj, first);
  // While this collects errors the raise no longer ends the call, so the definition carries on and
  // replaces the accessor.
  CollectedErrors quiet;
  EXPECT_EQ(JS_DefineOwnProperty(object, "p", &descriptor, false), JS_DEFINE_DONE);
  EXPECT_EQ(Own(object, "p").obj, second);
}

TEST_F(PropertyTest, DeleteRemovesConfigurablePropertiesOnly) {
  QZObjectBase* object = NewObject();
  Define(object, "loose", WithFlags(Real(1), RVF_CONFIGURABLE));
  Define(object, "fixed", WithFlags(Real(2), RVF_WRITABLE));
  ScopedRValue answer;
  JS_DeleteProperty(object, answer.value(), "loose", true);
  EXPECT_EQ(RValue_Kind(answer.value()), uint32_t(RVK_BOOL));
  EXPECT_EQ(answer->real, 1);
  EXPECT_EQ(OwnKind(object, "loose"), uint32_t(RVK_UNSET));
  // The throw flag is set, but an absent name is a success and raises nothing.
  JS_DeleteProperty(object, answer.value(), "never_a_property_of_anything", true);
  EXPECT_EQ(answer->real, 1) << "absent properties delete fine";

  JS_DeleteProperty(object, answer.value(), "fixed", false);
  EXPECT_EQ(answer->real, 0);
  EXPECT_EQ(Own(object, "fixed").real, 2);
  {
    const ScopedSwitch scriptObjects(g_ScriptObjectMode, false);
    EXPECT_EQ(Test_ErrorText([&] { JS_DeleteProperty(object, answer.value(), "fixed", true); }),
              "Trying to delete a non-configurable variable in a strict mode script.");
  }
  // Raising the error must not remove the property either.
  EXPECT_EQ(Own(object, "fixed").real, 2);
}

TEST_F(PropertyTest, DeletingAnArgumentsElementLeavesAHoleInsideTheStoreOnly) {
  CScriptRef* function = NewNative(AnswerSeven);
  RValue args[] = {Real(1), Real(2)};
  ScopedRValue arguments;
  JS_CreateArgumentsObject(arguments.value(), function, 2, args, false);
  ScopedRValue answer;
  // The store has two elements, so index 3 lies outside it: the answer is 0, with no error
  // although the throw flag is set. Index 1 lies inside and answers 1.
  JS_DefaultDeleteProperty(arguments->obj, answer.value(), "3", true);
  EXPECT_EQ(answer->real, 0);
  JS_DefaultDeleteProperty(arguments->obj, answer.value(), "1", true);
  EXPECT_EQ(answer->real, 1);
  RValue hole;
  JS_GetOwnProperty(arguments->obj, &hole, "1");
  // The deleted element reads as undefined rather than unset, so the slot remains and later
  // elements would not move.
  EXPECT_EQ(RValue_Kind(&hole), uint32_t(RVK_UNDEFINED));
}

TEST_F(PropertyTest, DescriptorObjectsBecomeDescriptorValues) {
  CScriptRef* getter = NewNative(AnswerSeven);
  struct Field {
    const char* name;
    RValue value;
  };
  struct Case {
    const char* what;
    std::vector<Field> fields;
    int answer;
    // An accessor descriptor has the kind RVK_OBJECT, even when its getter is given as undefined.
    uint32_t kind;  // of the descriptor value
    uint32_t flags;
  };
  // Attributes are read for their truth, so a real 1 sets enumerable and a real 0 leaves
  // configurable clear. Having get or set together with value or writable is an error, even where
  // writable is false.
  const Case cases[] = {
      {"value and attributes",
       {{"value", Real(3)}, {"writable", Bool(true)}, {"enumerable", Real(1)}, {"configurable", Real(0)}},
       0, RVK_REAL, RVF_WRITABLE | RVF_ENUMERABLE},
      {"only enumerable: an undefined value", {{"enumerable", Bool(true)}}, 0, RVK_UNDEFINED, RVF_ENUMERABLE},
      {"a getter", {{"get", Obj(getter)}, {"configurable", Bool(true)}}, 0, RVK_OBJECT, RVF_CONFIGURABLE},
      {"an undefined getter", {{"get", Undefined()}}, 0, RVK_OBJECT, 0},
      {"a getter that is not callable", {{"get", Real(1)}}, 1, 0, 0},
      {"a getter beside a value", {{"value", Real(1)}, {"get", Obj(getter)}}, 1, 0, 0},
      {"a setter beside writable", {{"writable", Bool(false)}, {"set", Obj(getter)}}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZObjectBase* attributes = NewObject();
    for (const Field& f : c.fields) attributes->AddRValue(f.name, &f.value, JS_FLAGS_DATA);
    RValue attributesValue = Obj(attributes);
    ScopedRValue descriptor;
    ASSERT_EQ(JS_ToPropertyDescriptor(descriptor.value(), &attributesValue), c.answer);
    // After a failure the descriptor value is not examined; the kind and flags in those rows are
    // only fillers.
    if (c.answer) continue;
    EXPECT_EQ(RValue_Kind(descriptor.value()), c.kind);
    EXPECT_EQ(descriptor->flags, c.flags);
  }
  ScopedRValue descriptor;
  // Something that is not an object cannot describe a property, and gets the same answer of 1.
  RValue number = Real(1);
  EXPECT_EQ(JS_ToPropertyDescriptor(descriptor.value(), &number), 1);
}

TEST_F(PropertyTest, AnOnlyEnumerableDescriptorReplacesAConfigurableValueWithUndefined) {
  QZObjectBase* object = NewObject();
  Define(object, "p", WithFlags(Real(5), JS_FLAGS_DATA));
  QZObjectBase* attributes = NewObject();
  attributes->AddBool("enumerable", 1, JS_FLAGS_DATA);
  RValue attributesValue = Obj(attributes);
  ScopedRValue descriptor;
  ASSERT_EQ(JS_ToPropertyDescriptor(descriptor.value(), &attributesValue), 0);
  // The descriptor is a single value, so one that names no value carries undefined, and defining
  // it stores that over the 5.
  EXPECT_EQ(JS_DefineOwnProperty(object, "p", descriptor.value(), true), JS_DEFINE_DONE);
  EXPECT_EQ(OwnKind(object, "p"), uint32_t(RVK_UNDEFINED));
}

TEST_F(PropertyTest, APropertyDefinedWithAnUndefinedGetterReadsUndefined) {
  QZObjectBase* object = NewObject();
  QZObjectBase* attributes = NewObject();
  attributes->AddRValue("get", &g_UndefinedValue, JS_FLAGS_DATA);
  RValue attributesValue = Obj(attributes);
  ScopedRValue descriptor;
  ASSERT_EQ(JS_ToPropertyDescriptor(descriptor.value(), &attributesValue), 0);
  // The presence of get makes this an accessor even though its getter is undefined, so the read
  // below finds nothing to call and answers undefined.
  ASSERT_EQ(JS_DefineOwnProperty(object, "p", descriptor.value(), true), JS_DEFINE_DONE);
  ScopedRValue read;
  JS_GetProperty(object, read.value(), "p");
  EXPECT_EQ(RValue_Kind(read.value()), uint32_t(RVK_UNDEFINED));
}

TEST_F(PropertyTest, SameValueComparesKindThenValue) {
  // a and b are separate strings with equal text, so their row shows that contents are compared,
  // while o1 and o2 differ although both are empty objects.
  Str a("text"), b("text"), c("other");
  QZObjectBase* o1 = NewObject();
  QZObjectBase* o2 = NewObject();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    RValue x, y;
    bool same;
  };
  // The kind is compared first, so a real 1 and an Int32 1 differ. The NaN and zero rows agree
  // with the define table above, where NaN counts as a change and -0 does not.
  const Case cases[] = {
      {Real(1), Real(1), true},        {Real(nan), Real(nan), false}, {Real(0.0), Real(-0.0), true},
      {Real(1), Int32(1), false},      {Int64(5), Int64(5), true},    {*a.get(), *b.get(), true},
      {*a.get(), *c.get(), false},     {Undefined(), Undefined(), true}, {Make(RVK_NULL), Make(RVK_NULL), true},
      {Obj(o1), Obj(o1), true},        {Obj(o1), Obj(o2), false},     {Bool(true), Bool(true), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(JS_SameValue(&cases[i].x, &cases[i].y), cases[i].same) << "case " << i;
}
