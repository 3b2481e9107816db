// Type tests, typeof and instanceof, method values over a small script
// table, and weak references over the collector.
#include "BuiltinTest.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Method.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Main.h"
#include "Runtime/RuntimeTestUtil.h"
#include "Script/GameDataBuilder.h"

namespace {

TEST_F(BuiltinTest, TypeTests) {
  // A bool counts as numeric but not as real. A matrix needs exactly 16 elements, and a bool among
  // them disqualifies it while an int64 does not. 10 to the power 400 is beyond a double's range
  // and gives infinity; -10 to the odd power 401 gives the negative one, which counts as well.
  const struct {
    const char* call;
    double expected;
  } cases[] = {
      {"is_real(true)", 0},       {"is_numeric(true)", 1},    {"is_bool(true)", 1},
      {"is_real(1)", 1},          {"is_string('a')", 1},      {"is_string(1)", 0},
      {"is_array([])", 1},        {"is_undefined(undefined)", 1}, {"is_undefined(0)", 0},
      {"is_int64(int64(1))", 1},  {"is_numeric(int64(1))", 1}, {"is_int32(1)", 0},
      {"is_ptr(ptr(1))", 1},      {"is_vec3(1)", 0},          {"is_vec4(1)", 0},
      {"is_struct(1)", 0},        {"is_struct(debug_event(''))", 1}, {"is_method(1)", 0},
      {"is_method(debug_event(''))", 0},
      {"is_matrix([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16])", 1},
      {"is_matrix([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15])", 0},
      {"is_matrix([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,true])", 0},
      {"is_matrix([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,int64(16)])", 1},
      {"is_nan('abc')", 0},       {"is_nan(power(-1, 0.5))", 1}, {"is_nan(1)", 0},
      {"is_infinity(power(10, 400))", 1}, {"is_infinity(power(-10, 401))", 1},
      {"is_infinity([])", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.call), c.expected) << c.call;
  // The quiet reads leave no pending error behind and raise none.
  EXPECT_FALSE(g_RuntimeErrorPending);
  CollectedErrors errors;
  // is_nan has to try a conversion that fails for 'abc'. The flag is set beforehand so that a call
  // which simply cleared it afterwards would lose an earlier error and fail here.
  errors.MarkPending();
  Real("is_nan('abc')");
  EXPECT_TRUE(errors.Raised()) << "the pending flag is restored, not cleared";
  EXPECT_TRUE(g_SuppressRuntimeErrors);
}

TEST_F(BuiltinTest, TypeofAndInstanceof) {
  EXPECT_EQ(Text("typeof(true)"), "bool");
  EXPECT_EQ(Text("typeof(1)"), "number");
  EXPECT_EQ(Text("typeof('s')"), "string");
  EXPECT_EQ(Text("typeof([])"), "array");
  EXPECT_EQ(Text("typeof(int64(2))"), "int64");
  EXPECT_EQ(Text("typeof(debug_event(''))"), "struct");
  EXPECT_EQ(Text("typeof(undefined)"), "undefined");
  EXPECT_EQ(Text("instanceof(1)"), "undefined");
  EXPECT_EQ(Error("instanceof(1, 2)"), "too many arguments to instanceof");
  // A missing argument is reported with the same message as a surplus one.
  EXPECT_EQ(Error("instanceof()"), "too many arguments to instanceof");
  EXPECT_EQ(Text("instanceof(weak_ref_create(debug_event('')))"), "weakref");

  ScopedRValue unset;
  *unset.value() = RValue_MakeUnset();
  ScopedRValue result;
  // Call returns the error text, and an empty text means that the call raised nothing. The value
  // is passed directly here because it must arrive unset, which is distinct from undefined.
  EXPECT_EQ(Call("typeof", {*unset.value()}, result.value()), "typeof : argument is unset");

  QZObjectBase* point = NewStruct();
  QZObjectBase* anonymous = NewStruct();
  QZObjectBase* bare = NewStruct();
  point->m_className = "vrs_Script_Point";
  anonymous->m_className = "___struct___12";
  // The class name decides the answer: the "vrs_Script_" prefix is cut off, a name like
  // "___struct___12" becomes plain "struct", and an object without a name gives "<unknown>". The
  // global object has an answer of its own.
  const struct {
    QZObjectBase* object;
    const char* expected;
  } classes[] = {{point, "Point"}, {anonymous, "struct"}, {bare, "<unknown>"}, {g_GlobalObject, "global"}};
  for (const auto& c : classes) {
    EXPECT_EQ(Call("instanceof", {ObjectValue(c.object)}, result.value()), "");
    EXPECT_STREQ(RValue_GetCString(result.value()), c.expected);
  }
  ScopedRValue method;
  // The lambda captures nothing, so it converts to the plain function pointer that a method holds.
  Method_Create(method.value(), [](QZObjectBase*, QZObjectBase*, RValue* r, int, RValue**) { return r; }, nullptr);
  EXPECT_EQ(Call("instanceof", {*method.value()}, result.value()), "");
  EXPECT_STREQ(RValue_GetCString(result.value()), "function");
  EXPECT_EQ(Call("typeof", {*method.value()}, result.value()), "");
  EXPECT_STREQ(RValue_GetCString(result.value()), "method");
  EXPECT_EQ(Call("is_struct", {*method.value()}, result.value()), "");
  EXPECT_EQ(result->real, 1) << "a method counts as a struct";
  EXPECT_EQ(Call("is_method", {*method.value()}, result.value()), "");
  EXPECT_EQ(result->real, 1);
}

// Scripts 0..7 of a small table, each with its own compiled function.
RValue* ScriptBody(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  // The result tells whether the call had a self, which is how a later test sees that a bound
  // instance reached the function.
  RValue_SetReal(result, self ? 1 : 0);
  return result;
}
RValue* OtherBody(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }

class MethodBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // Code indices above the builtin indices, so that a number names a
    // script's code rather than a builtin.
    ASSERT_LT(g_BuiltinFunctions.count, int(kFirstCode));
    // Scripts 0 to 6 share one body and only script 7 has the other. Finding OtherBody in a method
    // therefore proves that script 7 was chosen.
    for (uint32_t i = 0; i < 8; ++i)
      m_table[kFirstCode + i] = {"vrs_Script_s", CompiledFunction_FromScript(i == 7 ? OtherBody : ScriptBody), nullptr};
    m_table[kFirstCode + 7].name = "vrs_Script_Seventh";
    m_info.codeTable = m_table;
    m_info.compiledFunctionCount = kFirstCode + 8;
    // The table and its count are complete before the pointer to them is published, and the
    // scripts are loaded and prepared after that.
    m_compiledCodeInfo.Set(&m_info);
    std::vector<std::pair<std::string, uint32_t>> scripts;
    for (uint32_t i = 0; i < 7; ++i) scripts.push_back({"vrs_Script_s" + std::to_string(i), kFirstCode + i});
    scripts.push_back({"vrs_Script_Seventh", kFirstCode + 7});
    m_data.SetScripts(scripts);
    ASSERT_TRUE(Script_Load(m_data.Scpt().data(), m_data.Scpt().size(), m_data.Image(), m_data.Size()));
    ASSERT_TRUE(Script_Prepare());
  }
  void TearDown() override {
    // The steps undo SetUp in reverse: first the scripts, then the compiled code they were loaded
    // with, then the base fixture.
    Script_Free();
    m_compiledCodeInfo.Set(nullptr);
    BuiltinTest::TearDown();
    Instance_ResetPrototype();
  }
  static constexpr uint32_t kFirstCode = 600;
  // Entries below kFirstCode stay zero; only the last eight, 600 to 607, describe functions.
  CompiledCodeEntry m_table[kFirstCode + 8] = {};
  CompiledCodeInfo m_info{};
  GameDataBuilder m_data;
  ScopedSwitch<CompiledCodeInfo*> m_compiledCodeInfo{g_CompiledCodeInfo};
};

TEST_F(MethodBuiltinTest, MethodsOfScriptsAndBuiltins) {
  ScopedRValue m;
  // Scripts are named by numbers from 100000 up, so 100007 is script 7. Even with a valid script,
  // the missing instance makes the call fail.
  EXPECT_EQ(Call("method", {RValue_MakeReal(0), Num(100007)}, m.value()), "Unable to find instance for id 0")
      << "no instance of object 0";
  RValue undefinedValue = RValue_MakeUnset();
  undefinedValue.kind = RVK_UNDEFINED;
  // A missing instance is an error, unless the id is -16.
  EXPECT_EQ(Call("method", {Num(100123), Num(100007)}, m.value()), "Unable to find instance for id 100123");
  // With -16 the method is made without a self, and method_get_self later answers undefined.
  EXPECT_EQ(Call("method", {Num(-16), Num(100007)}, m.value()), "");
  ASSERT_EQ(m->kind, uint32_t(RVK_OBJECT));
  auto* ref = static_cast<CScriptRef*>(m->obj);
  EXPECT_STREQ(ref->m_className, "method");
  ASSERT_NE(ref->m_prototype, nullptr);
  EXPECT_STREQ(ref->m_prototype->m_className, "[[Method]]");
  EXPECT_EQ(ref->m_function, OtherBody);
  ASSERT_NE(ref->m_staticObject, nullptr);
  EXPECT_STREQ(ref->m_staticObject->m_className, "vrs_Script_Seventh");
  // The method shares the script's own function object as its static object, so methods made from
  // one script refer to the same one.
  EXPECT_EQ(ref->m_staticObject, Script_Get(7)->m_functionObject);

  ScopedRValue index;
  EXPECT_EQ(Call("method_get_index", {*m.value()}, index.value()), "");
  EXPECT_EQ(index->real, 100007);
  ScopedRValue self;
  EXPECT_EQ(Call("method_get_self", {*m.value()}, self.value()), "");
  EXPECT_EQ(self->kind, uint32_t(RVK_UNDEFINED)) << "unbound";
  ScopedRValue again;
  EXPECT_EQ(Call("method", {undefinedValue, Num(100003)}, again.value()), "");
  EXPECT_EQ(static_cast<CScriptRef*>(again->obj)->m_prototype, ref->m_prototype) << "one shared prototype";
  // Compiled scripts have no code entry: a code index finds none of them.
  EXPECT_EQ(Call("method", {undefinedValue, Num(kFirstCode + 5)}, again.value()), "");
  EXPECT_EQ(again->kind, uint32_t(RVK_UNDEFINED));

  // A struct target binds; the bound struct comes back.
  QZObjectBase* target = NewStruct();
  // The target is held only by a plain pointer here, so it is rooted while methods are bound to it
  // and read back.
  GC_AddRoot(target);
  // Passing a method as the function takes over its script but not its binding: the new method has
  // the target as self and still reports 100007.
  EXPECT_EQ(Call("method", {ObjectValue(target), *m.value()}, again.value()), "") << "a method as the function";
  EXPECT_EQ(Call("method_get_self", {*again.value()}, self.value()), "");
  EXPECT_EQ(self->obj, target);
  EXPECT_EQ(Call("method_get_index", {*again.value()}, index.value()), "");
  EXPECT_EQ(index->real, 100007);
  GC_RemoveRoot(target);

  // A builtin's index gives a function object of the builtin that runs it.
  int mean = -1;
  // The builtin is looked up by name so that the test doesn't depend on its place in the table.
  ASSERT_TRUE(Function_Find("mean", &mean));
  ScopedRValue builtin;
  EXPECT_EQ(Call("method", {ObjectValue(NewStruct()), Num(mean)}, builtin.value()), "");
  ASSERT_EQ(builtin->kind, uint32_t(RVK_OBJECT));
  EXPECT_STREQ(builtin->obj->m_className, "Function");
  EXPECT_EQ(Call("method_get_index", {*builtin.value()}, index.value()), "");
  EXPECT_EQ(index->real, mean);
  RValue two = Num(2), four = Num(4);
  RValue* args[] = {&two, &four};
  ScopedRValue called;
  // Arguments are passed as pointers to values. The mean of 2 and 4 is 3, which shows that the
  // builtin itself ran.
  Method_Call(nullptr, nullptr, called.value(), 2, builtin.value(), args);
  EXPECT_EQ(called->real, 3);
  // Numbers that name nothing, and values that are no function.
  const RValue misses[] = {Num(-1), Num(0x1000000 + kFirstCode), Num(99999), Num(100050)};
  for (const RValue& f : misses) {
    EXPECT_EQ(Call("method", {undefinedValue, f}, again.value()), "");
    EXPECT_EQ(again->kind, uint32_t(RVK_UNDEFINED)) << f.real;
  }
  EXPECT_EQ(Call("method", {undefinedValue, ObjectValue(NewStruct())}, again.value()), "");
  EXPECT_EQ(again->kind, uint32_t(RVK_UNDEFINED));
  EXPECT_EQ(Call("method_get_index", {Num(3)}, index.value()), "");
  EXPECT_EQ(index->kind, uint32_t(RVK_UNDEFINED));
}

TEST_F(MethodBuiltinTest, MethodsBoundToInstances) {
  runtime_test::FakeInstances instances;
  auto* instance = new CInstance(0, 0, 100042, -1, false);
  GC_AddRoot(instance);
  // The instance is entered in both the id lookup and the active list. Its id, 100042, lies in the
  // same range as script numbers; only the argument's place tells them apart.
  instances.ids[100042] = instance;
  instances.active.push_back(instance);
  ScopedRValue m;
  EXPECT_EQ(Call("method", {Num(100042), Num(100001)}, m.value()), "");
  ScopedRValue self;
  EXPECT_EQ(Call("method_get_self", {*m.value()}, self.value()), "");
  // A bound instance comes back as its id, a real number, whereas a bound struct comes back as the
  // object.
  EXPECT_EQ(self->kind, uint32_t(RVK_REAL));
  EXPECT_EQ(self->real, 100042);
  // The self target (-1) binds the caller's instance.
  EXPECT_EQ(Call("method", {Num(-1), Num(100001)}, m.value(), instance), "");
  EXPECT_EQ(Call("method_get_self", {*m.value()}, self.value()), "");
  EXPECT_EQ(self->real, 100042);
  ScopedRValue called;
  // Both instances passed in are null, so a result of 1 can only come from the method's own
  // binding.
  Method_Call(nullptr, nullptr, called.value(), 0, m.value(), nullptr);
  EXPECT_EQ(called->real, 1) << "the bound instance is the call's self";
}

TEST_F(BuiltinTest, WeakReferences) {
  QZObjectBase* target = NewStruct();
  GC_AddRoot(target);
  ScopedRValue w;
  EXPECT_EQ(Call("weak_ref_create", {ObjectValue(target)}, w.value()), "");
  // The weak reference is an object that can be collected too, so it needs its own root to outlive
  // the target.
  GC_AddRoot(w->obj);
  ScopedRValue alive;
  EXPECT_EQ(Call("weak_ref_alive", {*w.value()}, alive.value()), "");
  EXPECT_EQ(alive->kind, uint32_t(RVK_BOOL));
  EXPECT_EQ(alive->real, 1);
  // A value that is no weak reference gives undefined when asked whether it is alive, while making
  // a reference to something unsuitable is an error.
  EXPECT_EQ(Text("weak_ref_alive(1)"), "undefined");
  EXPECT_EQ(Error("weak_ref_alive(1, 2)"), "incorrect number of arguments to weak_ref_alive");
  EXPECT_EQ(Error("weak_ref_create(1)"), "invalid argument passed to weak_ref_create");
  EXPECT_EQ(Error("weak_ref_create([])"), "invalid argument passed to weak_ref_create");
  EXPECT_EQ(Error("weak_ref_create()"), "incorrect number of arguments to weak_ref_create");

  // Without its root, the target is reachable only through the weak reference, which must not keep
  // it alive.
  GC_RemoveRoot(target);
  GC_CollectAll();
  GC_CollectAll();
  EXPECT_EQ(Call("weak_ref_alive", {*w.value()}, alive.value()), "");
  EXPECT_EQ(alive->real, 0) << "the target was collected";
  GC_RemoveRoot(w->obj);
}

TEST_F(BuiltinTest, AnyAliveOverAnArray) {
  QZObjectBase* kept = NewStruct();
  QZObjectBase* dropped = NewStruct();
  GC_AddRoot(kept);
  RefDynamicArrayOfRValue* a = Array_Create();
  // Rooting the array keeps the weak references in it. Only one of the two targets has a root, so
  // the collections below leave element 0 dead and element 1 alive.
  GC_AddRoot(a);
  Array_SetLength(a, 3);
  ASSERT_EQ(Call("weak_ref_create", {ObjectValue(dropped)}, Array_GetItem(a, 0)), "");
  ASSERT_EQ(Call("weak_ref_create", {ObjectValue(kept)}, Array_GetItem(a, 1)), "");
  *Array_GetItem(a, 2) = Num(3);
  GC_CollectAll();
  GC_CollectAll();
  RValue array;
  array.arr = a;
  array.flags = 0;
  array.kind = RVK_ARRAY;
  // The optional arguments are a start and a count. A negative start shortens the count and begins
  // at element 0: -1 with 2 leaves one element, the dead one, hence 0. With the default range
  // element 2 is reached, and an empty range has nothing to judge, so both give undefined.
  const struct {
    std::vector<RValue> args;
    const char* expected;
  } cases[] = {
      {{array}, "undefined"},                      // element 2 is no weak reference
      {{array, Num(0), Num(2)}, "1"},               // one of the first two lives
      {{array, Num(0), Num(1)}, "0"},
      {{array, Num(1), Num(1)}, "1"},
      {{array, Num(5)}, "undefined"},               // start past the end
      {{array, Num(-1), Num(2)}, "0"},              // length + offset examined
      {{array, Num(0), Num(0)}, "undefined"},
  };
  for (const auto& c : cases) {
    ScopedRValue result;
    EXPECT_EQ(Call("weak_ref_any_alive", c.args, result.value()), "");
    // The result is compared as text because it may be undefined or a truth value, and this way
    // one check serves both.
    ScopedTextAccumulator text(16);
    RValue_AppendText(text.get(), result.value());
    EXPECT_STREQ(text.text(), c.expected) << c.args.size();
  }
  EXPECT_EQ(Error("weak_ref_any_alive()"), "incorrect number of arguments to weak_ref_any_alive");
  EXPECT_EQ(Error("weak_ref_any_alive([], 1, 2, 3)"), "incorrect number of arguments to weak_ref_any_alive");
  EXPECT_EQ(Error("weak_ref_any_alive(1)"), "first argument to weak_ref_any_alive is not an array");
  // An empty array is an error, although a start past the end of a filled one gives just
  // undefined.
  EXPECT_EQ(Error("weak_ref_any_alive([])"), "array passed to weak_ref_any_alive is invalid");
  GC_RemoveRoot(a);
  GC_RemoveRoot(kept);
}

}  // namespace
