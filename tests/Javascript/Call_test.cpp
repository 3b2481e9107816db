// Calls of function objects: the three kinds of code, bound selves, the
// status, Arguments objects, accessor halves and the callability tests.
#include <cstdint>
#include <limits>

#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Arguments.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Object/CInstance.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Javascript/JSTestFixture.h"

using namespace values_test;

namespace {

struct Seen {
  QZObjectBase* self;
  QZObjectBase* other;
  int argc;
  double first;
};
Seen s_seen;

void NativeRecord(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  // Some calls pass a count of 0 with a null args pointer, so the count is tested before args[0]
  // is read. A first of -1 then means that no argument arrived.
  s_seen = {self, other, argc, argc > 0 ? args[0].real : -1};
  // The two recorders return different numbers, 10 here and 20 in CompiledRecord, so the result
  // shows which kind of code ran.
  RValue_SetReal(&result, 10);
}

// Compiled code gets an array of pointers to values, while NativeRecord gets the values themselves
// in one array. JS_Call is handed the second form for both, so reading 3 through args[0] here
// shows that the pointers were set up for the call.
RValue* CompiledRecord(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  s_seen = {self, other, argc, argc > 0 ? args[0]->real : -1};
  RValue_SetReal(result, 20);
  return result;
}

void StartUnwinding(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  // Nothing is thrown in C++: the native raises the flag and returns normally, so JS_Call has to
  // look at the flag after the code has run.
  g_VMUnwinding = true;
  RValue_SetUndefined(&result);
}

// A built-in variable's accessors over one number.
double s_variable = 0;
// Reads and writes are counted together: one set and one get give 2, and accessors that were
// refused leave 0.
int s_accessorCalls = 0;
bool GetVariable(CInstance*, int32_t, RValue* out) {
  ++s_accessorCalls;
  RValue_SetReal(out, s_variable);
  return true;
}
bool SetVariable(CInstance*, int32_t, RValue* value) {
  ++s_accessorCalls;
  // The real field is read without conversion, so the value passed in has to be a real, as Real(7)
  // is in the tests below.
  s_variable = value->real;
  return true;
}

}  // namespace

class CallTest : public JSTest {
 protected:
  // The recorders and accessors write to globals that outlive a test, so these are cleared before
  // each test body runs.
  void SetUp() override {
    JSTest::SetUp();
    s_seen = {};
    s_accessorCalls = 0;
    s_variable = 0;
  }
  // The flag is lowered before the base tear-down, so that the clean-up does not run while an
  // exception still seems to unwind. The m_vmUnwinding member is destroyed only after TearDown has
  // returned, which is too late for that.
  void TearDown() override {
    m_vmUnwinding.Set(false);
    JSTest::TearDown();
  }

  // Builds a function object whose only code is m_function, so that JS_Call has to take the
  // compiled path. The object is made a root because nothing but the test's own pointer refers to
  // it, and the collector could otherwise free it.
  CScriptRef* Compiled() {
    auto* function = new CScriptRef(0, RVK_UNSET);
    function->m_function = CompiledRecord;
    GC_AddRoot(function);
    return function;
  }
  ScopedSwitch<bool> m_vmUnwinding{g_VMUnwinding};
};

TEST_F(CallTest, EachKindOfCodeRunsWithSelfOtherAndTheArguments) {
  QZObjectBase* self = NewObject();
  QZObjectBase* other = NewObject();
  RValue args[] = {Real(3), Real(4)};
  struct Case {
    CScriptRef* function;
    double result;
  } cases[] = {{NewNative(NativeRecord), 10}, {Compiled(), 20}};
  for (const Case& c : cases) {
    ScopedRValue result;
    // The result starts as undefined, so the 10 or 20 read afterwards can only come from the call.
    RValue_SetUndefined(result.value());
    EXPECT_EQ(JS_Call(self, other, result.value(), c.function, 2, args), JS_CALL_DONE);
    EXPECT_EQ(result->real, c.result);
    EXPECT_EQ(s_seen.self, self);
    EXPECT_EQ(s_seen.other, other);
    EXPECT_EQ(s_seen.argc, 2);
    EXPECT_EQ(s_seen.first, 3);
  }
  // No code is assigned to this object. The call still reports JS_CALL_DONE and not
  // JS_CALL_NOT_A_FUNCTION, since the object is a function even if it has nothing to run.
  auto* empty = new CScriptRef(0, RVK_UNSET);
  GC_AddRoot(empty);
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  EXPECT_EQ(JS_Call(self, other, result.value(), empty, 0, nullptr), JS_CALL_DONE) << "no code: nothing runs";
}

// Three distinct objects are used, so that the pointer checks can tell the passed self, the bound
// self and other apart.
TEST_F(CallTest, ABoundSelfReplacesSelfButKeepsOther) {
  QZObjectBase* self = NewObject();
  QZObjectBase* other = NewObject();
  QZObjectBase* bound = NewObject();
  CScriptRef* function = NewNative(NativeRecord);
  function->m_boundSelf = Obj(bound);
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  JS_Call(self, other, result.value(), function, 0, nullptr);
  EXPECT_EQ(s_seen.self, bound);
  EXPECT_EQ(s_seen.other, other);
}

TEST_F(CallTest, AnUnwindingExceptionIsTheCallsStatus) {
  CScriptRef* function = NewNative(StartUnwinding);
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  // The native leaves an ordinary undefined as its result, so the status is what tells a throw
  // from a function that returned nothing. A caller has to test it before it uses the result.
  EXPECT_EQ(JS_Call(nullptr, nullptr, result.value(), function, 0, nullptr), JS_CALL_UNWINDING);
}

TEST_F(CallTest, CallingAMethodValueNeedsAFunctionObject) {
  RValue callee = Obj(NewNative(NativeRecord));
  QZObjectBase* self = NewObject();
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  EXPECT_EQ(JS_CallMethodValue(self, result.value(), &callee, 0, nullptr), JS_CALL_DONE);
  EXPECT_EQ(s_seen.other, self) << "self is also the other";
  Str text("f");
  // A number, a string, undefined, a plain object and an object value with a null pointer. The
  // last one shows that the pointer is tested before the object behind it is examined. Each gives
  // a status and raises no error, unlike JS_IsCallable with an array.
  for (RValue v : {Real(1), *text.get(), Undefined(), Obj(NewObject()), Obj(nullptr)})
    EXPECT_EQ(JS_CallMethodValue(self, result.value(), &v, 0, nullptr), JS_CALL_NOT_A_FUNCTION);
}

TEST_F(CallTest, TheArgumentsObjectHoldsCopiesOfTheArgumentsUpToTheDeclaredLength) {
  // Three arguments are declared and one is passed, so the object has a filled element, elements
  // that are only declared, and indices past its store.
  CScriptRef* function = NewNative(NativeRecord, 3);
  Str text("kept");
  RValue args[] = {*text.get()};
  ScopedRValue arguments;
  // The last parameter decides about the callee member: with false it holds the function, and with
  // true, as for bare below, the lookup finds nothing and gives unset.
  JS_CreateArgumentsObject(arguments.value(), function, 1, args, false);
  QZObjectBase* object = arguments->obj;
  EXPECT_STREQ(object->m_className, "Arguments");
  EXPECT_EQ(text.get()->str->refs.load(), 2) << "the element store holds its own reference";

  RValue out;
  // The length is the count of arguments passed, 1, and not the 3 that the function declares.
  JS_GetOwnProperty(object, &out, "length");
  EXPECT_EQ(out.real, 1);
  EXPECT_EQ(out.flags, RVF_CONFIGURABLE | RVF_WRITABLE);
  JS_GetOwnProperty(object, &out, "0");
  EXPECT_EQ(Text(&out), "kept");
  EXPECT_EQ(out.flags, JS_FLAGS_DATA);
  JS_GetOwnProperty(object, &out, "");
  EXPECT_EQ(Text(&out), "kept") << "the empty name is index 0";
  // Index 2 is the last of the three declared elements and no argument was passed for it. It must
  // read as undefined, not as unset, which is what a missing member gives.
  JS_GetOwnProperty(object, &out, "2");
  EXPECT_EQ(RValue_Kind(&out), uint32_t(RVK_UNDEFINED)) << "inside the declared length";
  JS_GetOwnProperty(object, &out, "callee");
  EXPECT_EQ(out.obj, function);
  EXPECT_EQ(out.flags, JS_FLAGS_MEMBER);

  // Past the store a digit name is an ordinary member.
  object->AddReal("5", 55, JS_FLAGS_DATA);
  // The store covers indices 0 to 2, so the lookup of 5 has to go on to the object's members.
  JS_GetOwnProperty(object, &out, "5");
  EXPECT_EQ(out.real, 55);

  ScopedRValue bare;
  JS_CreateArgumentsObject(bare.value(), function, 1, args, true);
  JS_GetOwnProperty(bare->obj, &out, "callee");
  EXPECT_EQ(RValue_Kind(&out), uint32_t(RVK_UNSET));
}

// A function's "length" comes from scripts: only a whole count a code
// entry could declare makes a call or an Arguments object larger.
TEST_F(CallTest, TheDeclaredLengthIsCheckedBeforeAnythingIsAllocated) {
  // NaN fails every ordered comparison, so a check that only asks whether the length is too small
  // or too large would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The limit itself is accepted and one more is refused. A refused length counts as 0 and is not
  // clamped to the limit, whether it is too large, negative, fractional, NaN or not a number at
  // all.
  struct Case {
    RValue length;
    int declared;
  } cases[] = {{Real(3), 3},          {Real(JS_MAX_DECLARED_LENGTH), JS_MAX_DECLARED_LENGTH},
               {Real(4294967295.0), 0}, {Real(JS_MAX_DECLARED_LENGTH + 1), 0},
               {Real(-1), 0},         {Real(2.5), 0},
               {Real(nan), 0},        {Int64(int64_t{1} << 40), 0},
               {Int32(7), 7},         {Make(RVK_STRING), 0}};
  for (const Case& c : cases) {
    CScriptRef* function = NewNative(NativeRecord);
    RValue length = c.length;
    function->AddRValue("length", &length, 0);
    EXPECT_EQ(JS_FunctionDeclaredLength(function), c.declared) << c.length.real;
    ScopedRValue arguments;
    JS_CreateArgumentsObject(arguments.value(), function, 1, &length, true);
    // Slot 1 of an Arguments object holds the element store, whose slot count shows how much was
    // allocated.
    const RValue* store = JS_Slot(arguments->obj, 1);
    ASSERT_NE(store, nullptr);
    // The store has room for the declared length or the arguments passed, whichever is larger. One
    // argument is passed here, so a declared 7 gives 7 slots and a refused length gives 1.
    EXPECT_EQ(store->obj->m_slotCount, uint32_t(c.declared > 1 ? c.declared : 1));
  }
}

TEST_F(CallTest, GettersAndSettersRunWithSelfAsThis) {
  // One native serves as both halves. The argument count tells them apart: 0 for the getter, 1 for
  // the setter.
  QZObjectBase* accessor = JS_CreateNativeAccessorProperty(NativeRecord, NativeRecord);
  GC_AddRoot(accessor);
  RValue accessorValue = Obj(accessor);
  QZObjectBase* self = NewObject();
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  JS_CallGetter(self, out.value(), &accessorValue);
  EXPECT_EQ(out->real, 10);
  EXPECT_EQ(s_seen.self, self);
  EXPECT_EQ(s_seen.other, self);
  EXPECT_EQ(s_seen.argc, 0);
  RValue five = Real(5);
  JS_CallSetter(self, &five, &accessorValue);
  EXPECT_EQ(s_seen.argc, 1);
  EXPECT_EQ(s_seen.first, 5);

  // A value that is not an accessor object, and missing halves.
  RValue plain = Obj(NewObject());
  // The record is cleared so that self stays null only if neither of the next two calls reaches
  // the recorder.
  s_seen = {};
  JS_CallGetter(self, out.value(), &plain);
  JS_CallSetter(self, &five, &plain);
  EXPECT_EQ(s_seen.self, nullptr);
  QZObjectBase* empty = JS_NewAccessorObject();
  GC_AddRoot(empty);
  RValue emptyValue = Obj(empty);
  // A getter that cannot run leaves undefined in the result, not the 10 that an earlier getter put
  // there.
  JS_CallGetter(self, out.value(), &emptyValue);
  EXPECT_EQ(RValue_Kind(out.value()), uint32_t(RVK_UNDEFINED));
}

TEST_F(CallTest, BuiltInVariableHalvesCallTheirAccessorWithIndexZero) {
  QZObjectBase* accessor = JS_CreateAccessorProperty(GetVariable, SetVariable);
  GC_AddRoot(accessor);
  RValue accessorValue = Obj(accessor);
  // Slot 0 holds the getter half and slot 1 the setter half. For a built-in variable each half is
  // of kind RVK_ACCESSOR, and its object carries a length as a function does: 0 for the getter, 1
  // for the setter's single value.
  RValue getterHalf = *JS_Slot(accessor, 0);
  ASSERT_EQ(RValue_Kind(&getterHalf), uint32_t(RVK_ACCESSOR));
  const RValue* length = Struct_FindMember(getterHalf.obj, "length");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->real, 0);
  EXPECT_EQ(Struct_FindMember(JS_Slot(accessor, 1)->obj, "length")->real, 1);

  // Not an instance variable's accessor: any self may use it.
  QZObjectBase* self = NewObject();
  RValue seven = Real(7);
  // The setter goes first so that the getter has a 7 to give back. The count of 2 then shows that
  // each accessor ran once.
  JS_CallSetter(self, &seven, &accessorValue);
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  JS_CallGetter(self, out.value(), &accessorValue);
  EXPECT_EQ(out->real, 7);
  EXPECT_EQ(s_accessorCalls, 2);

  // An accessor that is not supplied leaves its slot unset, so a variable without a setter can be
  // recognised from slot 1.
  QZObjectBase* halfOnly = JS_CreateAccessorProperty(GetVariable, nullptr);
  GC_AddRoot(halfOnly);
  EXPECT_EQ(RValue_Kind(JS_Slot(halfOnly, 1)), uint32_t(RVK_UNSET));
}

// An instance variable's accessor reads the fields of an instance: copied
// onto another object it must not run there.
TEST_F(CallTest, AnInstanceVariablesAccessorRunsOnlyForAnInstance) {
  ScopedSwitch builtinInstanceVariableCount(g_BuiltinInstanceVariableCount);
  Variable_BuiltIn_Add("call_test_instance_variable", GetVariable, SetVariable);
  const int saved = g_BuiltinInstanceVariableCount;
  // Raising the count to the size of the table makes the variable just added an instance variable.
  // This comes before the accessor is created. In the test above the same two functions were not
  // in the table, and they ran for a plain object.
  builtinInstanceVariableCount.Set(Variable_BuiltIn_Count());
  QZObjectBase* accessor = JS_CreateAccessorProperty(GetVariable, SetVariable);
  GC_AddRoot(accessor);
  RValue accessorValue = Obj(accessor);
  ScopedRValue out;
  RValue_SetUndefined(out.value());
  // NewObject gives a plain object and not an instance, so both halves are skipped silently: no
  // error is raised and the result stays undefined.
  JS_CallGetter(NewObject(), out.value(), &accessorValue);
  RValue seven = Real(7);
  JS_CallSetter(NewObject(), &seven, &accessorValue);
  EXPECT_EQ(s_accessorCalls, 0);
  EXPECT_EQ(RValue_Kind(out.value()), uint32_t(RVK_UNDEFINED));
  // The count goes back before the table is freed, so that it does not count instance variables
  // that are gone.
  builtinInstanceVariableCount.Set(saved);
  Variable_BuiltIn_Free();
}

TEST_F(CallTest, OnlyFunctionObjectsAreCallableAndOtherKindsRaise) {
  RValue array = Make(RVK_ARRAY);
  EXPECT_EQ(Test_ErrorText([&] { JS_IsCallable(&array); }), "unhandled type for JS_IsCallable 2");
  // Errors are collected only from here on. The check above needs the error to come through with
  // its text, while this one needs the call to return so that its false can be seen.
  CollectedErrors quiet;
  EXPECT_FALSE(JS_IsCallable(&array));
  EXPECT_TRUE(quiet.Raised());
  RValue function = Obj(NewNative(NativeRecord));
  EXPECT_TRUE(JS_IsCallable(&function));
}

TEST_F(CallTest, HasInstanceWalksTheValuesChainAboveIt) {
  CScriptRef* function = NewNative(NativeRecord);
  QZObjectBase* prototype = NewObject();
  // The prototype is two steps above this value, so finding it takes more than a look at the
  // direct parent.
  RValue value = Obj(NewObjectUnder(NewObjectUnder(prototype)));
  RValue itself = Obj(prototype);
  RValue number = Real(1);
  // The answer has three values: 1 for a match, 0 for none, and 2 when the function has no
  // prototype object to look for. A caller that tests only for non-zero would take 2 for a match.
  EXPECT_EQ(JS_FunctionHasInstance(function, &value), 2) << "slot 0 holds no prototype object yet";
  // A value that is not an object gives 0 even though the prototype object is still missing, so
  // the value is tested first.
  EXPECT_EQ(JS_FunctionHasInstance(function, &number), 0);
  JS_SetObjectSlot(function, 0, prototype, RVK_OBJECT, JS_FLAGS_MEMBER);
  EXPECT_EQ(JS_FunctionHasInstance(function, &value), 1);
  EXPECT_EQ(JS_FunctionHasInstance(function, &itself), 0) << "the value itself does not count";
}
