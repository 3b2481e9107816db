// The language builtins through the builtin table, as compiled code and the
// bytecode machine call them: registration order, new on constructors
// written as compiled code (statics, prototypes, a parent's statics), the
// literals, instanceof, this and other, and the small ones.
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Script/Table/Script_Main.h"
#include "Javascript/JSTestFixture.h"
#include "Runtime/RuntimeTestUtil.h"
#include "Script/GameDataBuilder.h"

using namespace values_test;

namespace {

// Sets up a program of three scripts whose bodies are C++ functions, then calls builtins by name
// and inspects the objects they make. A script's id is FUNCTION_INDEX_SCRIPT_BASE plus its
// position, so these constants, m_table and the list given to SetScripts must keep the same order.
// Call resolves a name to its table index and leaves the answer in m_result; New goes through it
// to run Point or Point3, which record what they saw in variables at file scope. SetUp resets
// those variables before each test, and TearDown lets go of results before the scripts are freed.
constexpr int kPoint = FUNCTION_INDEX_SCRIPT_BASE + 0;
constexpr int kPoint3 = FUNCTION_INDEX_SCRIPT_BASE + 1;
constexpr int kPlain = FUNCTION_INDEX_SCRIPT_BASE + 2;

// What the latest run of Point was given, so that a test can compare it with the object new
// returned. The pointers are not roots; the objects must be kept alive elsewhere.
struct Constructed {
  QZObjectBase* self;
  QZObjectBase* other;
  int calls;
};
Constructed s_point;
// Guards Point's static initialiser. It turns true on the first run, whereas s_point3First below
// starts true and turns false.
bool s_pointInitialised = false;
bool s_point3First = true;

// Reads through JS_GetProperty, so a static on the prototype is found through an instance as well.
// Anything that is not a real gives -1, which the tests use to mean "not there"; a member holding
// -1 would look the same.
double Member(QZObjectBase* object, const char* name) {
  ScopedRValue value;
  // Gives the slot a known kind first, so a lookup that writes nothing still ends in -1.
  RValue_SetUndefined(value.value());
  JS_GetProperty(object, value.value(), name);
  return RValue_Kind(value.value()) == RVK_REAL ? value->real : -1;
}

// The prototype dance of a compiled constructor: its statics are self's
// prototype while the body runs, and the previous one comes back after.
class CConstructorScope {
 public:
  CConstructorScope(QZObjectBase* self, const char* className, int id)
      : m_self(self), m_statics(Code_GetFunctionObject(id)) {
    // When Point3 calls Point, both scopes name the same self, the child's first.
    Object_SetClassNameOnce(self, className);
    // An object without a prototype saves these statics, and so keeps them after the constructor
    // ends. In a nested call the saved value is the child's: Point, run from Point3, switches self
    // to Point's statics and then hands it back to Point3's.
    m_saved = Object_GetPrototype(self) ? Object_GetPrototype(self) : m_statics;
    Object_SetPrototype(self, m_statics);
  }
  ~CConstructorScope() { Object_SetPrototype(m_self, m_saved); }
  QZObjectBase* Statics() const { return m_statics; }

 private:
  QZObjectBase* m_self;
  QZObjectBase* m_statics;
  QZObjectBase* m_saved = nullptr;
};

// function Point(x, y) constructor { static made = 0; made++; px = x; py = y; }
RValue* Point(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Point", self, other, result, argc, args);
  // Declared after the frame, so it is destroyed before it: the prototype is back in place while
  // the frame still exists.
  CConstructorScope scope(self, "Point", kPoint);
  if (!s_pointInitialised) {
    s_pointInitialised = true;
    scope.Statics()->AddReal("made", 0, JS_FLAGS_DATA);
  }
  // The first construction sets made to 0 and raises it to 1 here; the second skips the
  // initialiser and raises it to 2. The value lives on the statics, so instances share it.
  scope.Statics()->AddReal("made", Member(scope.Statics(), "made") + 1, JS_FLAGS_DATA);
  self->AddRValue("px", &frame.Arg(0), JS_FLAGS_DATA);
  self->AddRValue("py", &frame.Arg(1), JS_FLAGS_DATA);
  // The braces are evaluated before the assignment, so the old count is read and then raised while
  // both pointers are replaced.
  s_point = {self, other, s_point.calls + 1};
  return frame.Return();
}

// function Point3(x, y, z) : Point(x, y) constructor { static dims = 3; pz = z; }
RValue* Point3(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Point3", self, other, result, argc, args);
  CConstructorScope scope(self, "Point3", kPoint3);
  CLocal parent, ignored;
  // The parent is named by its script id, a plain number, which Method_Call accepts as the thing
  // to call.
  parent = kPoint;
  RValue* parentArgs[] = {Guard_ArgPointer(frame.Arg(0)), Guard_ArgPointer(frame.Arg(1))};
  // The parent has to run before the copy below: its own first run is what creates its statics.
  // Copying earlier on a fresh program would miss made.
  Method_Call(self, other, ignored.get(), 2, parent.get(), parentArgs);
  if (s_point3First) {
    s_point3First = false;
    // The copy comes before the child's own statics, so a static the child declares under the same
    // name is written last and wins. Since the block runs once, later changes to the parent's
    // statics do not reach the child.
    Struct_CopyStatic(self, scope.Statics(), Code_GetFunctionObject(kPoint));
    scope.Statics()->AddReal("dims", 3, JS_FLAGS_DATA);
  }
  self->AddRValue("pz", &frame.Arg(2), JS_FLAGS_DATA);
  return frame.Return();
}

// Tells whether the body of a script that is no constructor was entered at all.
int s_plainCalls = 0;
RValue* Plain(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_Plain", self, other, result, argc, args);
  ++s_plainCalls;
  return frame.Return();
}

// Has the native signature, with arguments as an array of values where scripts take an array of
// pointers. It serves as a construct hook, and elsewhere as a stand-by body for tests that just
// need some function object.
void ConstructPlainObject(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  // The result may already hold a value, so that is released before the new object takes its
  // place.
  RValue_Release(&result);
  JS_NewObject(&result);
  result.obj->AddReal("made_by_hook", 1, JS_FLAGS_DATA);
}

}  // namespace

// The code table, the info record and the script data are members, because the runtime is handed
// pointers to them; they have to outlive the loaded scripts, which TearDown frees first.
class BuiltinsTest : public JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    s_point = {};
    // These flags outlive a test. If this one stayed true while the statics were new, Point would
    // skip its initialiser, read made as -1 and count from there.
    s_pointInitialised = false;
    s_point3First = true;
    s_plainCalls = 0;
    m_previousConsole = Console_SetDebug(&m_console);
    m_info.codeTable = m_table;
    // Must equal the number of entries in m_table.
    m_info.compiledFunctionCount = 3;
    m_compiledCodeInfo.Set(&m_info);
    // The number is the script's code index, and the flag combined with it marks a constructor.
    // Plain goes without the flag, which the test for new on a non-constructor depends on.
    m_data.SetScripts({{"vrs_Script_Point", 0 | SCRIPT_CODE_CONSTRUCTOR},
                       {"vrs_Script_Point3", 1 | SCRIPT_CODE_CONSTRUCTOR},
                       {"vrs_Script_Plain", 2}});
    ASSERT_TRUE(Script_Load(m_data.Scpt().data(), m_data.Scpt().size(), m_data.Image(), m_data.Size()));
    ASSERT_TRUE(Script_Prepare());
    JS_InitGlobals();
    JS_InitFunctions();
  }

  void TearDown() override {
    RValue_SetUndefined(m_result.value());  // before the collector frees what it holds
    // The scripts are freed while the code info is still set. The info and the console are then
    // detached, since both point into this fixture.
    Script_Free();
    m_compiledCodeInfo.Set(nullptr);
    Console_SetDebug(m_previousConsole);
    JSTest::TearDown();
  }

  // Calls a builtin by its table index, as compiled code does.
  RValue* Call(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr,
               QZObjectBase* other = nullptr) {
    int index = BuiltinRef_Resolve(name);
    EXPECT_GE(index, 0) << name;
    // The builtin takes pointers, and these point into the by-value args, so they hold until Call
    // returns. A builtin that changes its argument changes this copy, not the caller's variable.
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    // Calls share this one result, so whatever a test needs from an earlier answer has to be read
    // before the next Call.
    RValue_SetUndefined(m_result.value());
    return Function_CallBuiltin(self, other, m_result.value(), static_cast<int>(args.size()), index,
                                pointers.data());
  }

  QZObjectBase* New(std::vector<RValue> args, QZObjectBase* self = nullptr) {
    RValue* made = Call("@@NewVRSObject@@", std::move(args), self, nullptr);
    EXPECT_EQ(RValue_Kind(made), uint32_t(RVK_OBJECT));
    // The next Call clears m_result, which would leave the object with no holder; the root lets
    // tests compare several instances.
    GC_AddRoot(made->obj);
    return made->obj;
  }

  // The error a throw raised once no bytecode handler took it.
  template <typename F>
  std::string Thrown(F&& f) {
    std::string message = Test_ErrorText(f);
    const std::string prefix = "Unable to find a handler for exception ";
    // rfind from position 0 is a starts-with test. A different message is returned with a label,
    // so the failed comparison shows what really came.
    if (message.rfind(prefix, 0) != 0) return "not thrown: " + message;
    message = message.substr(prefix.size());
    // Keeps the text up to the first line break: "...exception TypeError: X" followed by two
    // breaks becomes "TypeError: X".
    return message.substr(0, message.find('\n'));
  }

  CompiledCodeEntry m_table[3] = {{"vrs_Script_Point", CompiledFunction_FromScript(Point), nullptr},
                                  {"vrs_Script_Point3", CompiledFunction_FromScript(Point3), nullptr},
                                  {"vrs_Script_Plain", CompiledFunction_FromScript(Plain), nullptr}};
  CompiledCodeInfo m_info{};
  GameDataBuilder m_data;
  runtime_test::CaptureConsole m_console;
  tagIConsole* m_previousConsole = nullptr;
  ScopedRValue m_result;
  ScopedSwitch<CompiledCodeInfo*> m_compiledCodeInfo{g_CompiledCodeInfo};
};

TEST_F(BuiltinsTest, TheLanguageBuiltinsTakeTheirPlacesInOrder) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"$PRINT", 1},
      {"$FAIL", 1},
      {"$ERROR", 1},
      {"ERROR", 1},
      {"testFailed", 1},
      {"@@typeof@@", 1},
      {"@@new@@", 1},
      {"@@delete@@", 1},
      {"@@try_hook@@", 2},
      {"@@try_unhook@@", 0},
      {"exception_unhandled_handler", 1},
      {"@@throw@@", 1},
      {"@@finish_catch@@", 0},
      {"@@finish_finally@@", 0},
      {"@@script_ref@@", 0},
      {"@@instanceof@@", 2},
      {"@@This@@", 0},
      {"@@Null@@", 0},
      {"@@NullObject@@", 0},
      {"@@Other@@", 0},
      {"@@Global@@", 0},
      {"@@GetInstance@@", 1},
      {"@@GlobalScope@@", 0},
      {"@@NewVRSArray@@", 0},
      {"@@NewArray@@", 0},
      {"@@NewObject@@", 0},
      {"@@NewVRSObject@@", 0},
      {"@@NewProperty@@", 0},
      {"@@CopyStatic@@", 1},
      {"@@ForInIterator@@", 0},
      {"@@ForInIteratorGetNext@@", 0},
      {"@@ForInIteratorDelete@@", 0},
  };
  // Stops the test when the counts differ, as the loop below would otherwise index expected past
  // its end. It also catches an entry added after the last one.
  ASSERT_EQ(g_BuiltinFunctions.count, static_cast<int>(expected.size()));
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    EXPECT_EQ(g_BuiltinFunctions.records[i].name, expected[size_t(i)].first) << i;
    EXPECT_EQ(g_BuiltinFunctions.records[i].argumentCount, expected[size_t(i)].second) << i;
  }
}

TEST_F(BuiltinsTest, NewOnAScriptIdMakesItsGlobalOnceAndConstructsUnderItsStatics) {
  QZObjectBase* caller = NewObject();
  // The global must be missing at first, otherwise the check after new would prove nothing. The
  // script is called vrs_Script_Point, but its global goes by Point.
  ASSERT_EQ(g_GlobalObject->FindSlotByName("Point"), nullptr);
  QZObjectBase* first = New({Real(kPoint), Real(3), Real(4)}, caller);
  const RValue* global = g_GlobalObject->FindSlotByName("Point");
  ASSERT_NE(global, nullptr);
  ASSERT_TRUE(JS_IsMethodObject(global->obj)) << "a method value for the script";
  QZObjectBase* constructor = global->obj;

  EXPECT_EQ(s_point.self, first);
  EXPECT_EQ(s_point.other, caller) << "the caller's self is the constructor's other";
  EXPECT_STREQ(first->m_className, "Point");
  // The constructor scope has ended by now, so this shows which prototype remains: the statics
  // object, not an empty one.
  EXPECT_EQ(first->m_prototype, Code_GetFunctionObject(kPoint));
  EXPECT_EQ(Member(first, "px"), 3);
  EXPECT_EQ(Member(first, "py"), 4);

  QZObjectBase* second = New({Real(kPoint), Real(5), Real(6)}, caller);
  EXPECT_EQ(g_GlobalObject->FindSlotByName("Point")->obj, constructor) << "the second new finds the global";
  EXPECT_EQ(second->m_prototype, first->m_prototype);
  // Read through the first instance although the second construction raised it: 0, then 1, then 2
  // on the shared statics.
  EXPECT_EQ(Member(first, "made"), 2) << "a static is shared";

  // A static set after construction shows through every earlier instance.
  Code_GetFunctionObject(kPoint)->AddReal("shared", 7, JS_FLAGS_DATA);
  EXPECT_EQ(Member(first, "shared"), 7);
  EXPECT_EQ(Member(second, "shared"), 7);
}

TEST_F(BuiltinsTest, AChildsFirstConstructionCopiesItsParentsStaticsButNotTheMarker) {
  QZObjectBase* parentStatics = Code_GetFunctionObject(kPoint);
  parentStatics->AddReal("origin", 11, JS_FLAGS_DATA);
  // The marker is set by hand so that the copy has one to leave behind. Had it gone along, the
  // child's statics would count as already initialised.
  RValue_SetReal(parentStatics->FindOrAllocSlot(JS_STATICS_INITIALISED_ID), 1);

  QZObjectBase* a = New({Real(kPoint3), Real(1), Real(2), Real(3)});
  QZObjectBase* childStatics = Code_GetFunctionObject(kPoint3);
  EXPECT_EQ(a->m_prototype, childStatics);
  EXPECT_EQ(Member(a, "px"), 1);
  EXPECT_EQ(Member(a, "pz"), 3);
  EXPECT_EQ(Member(a, "dims"), 3);
  EXPECT_EQ(Member(childStatics, "origin"), 11) << "copied into the child's own statics";
  EXPECT_EQ(JS_Slot(childStatics, JS_STATICS_INITIALISED_ID), nullptr) << "the marker stays behind";

  // The child already owns its copy of 11, and its first-run block is over, so the parent's new 12
  // stays out of sight even for b.
  parentStatics->AddReal("origin", 12, JS_FLAGS_DATA);
  QZObjectBase* b = New({Real(kPoint3), Real(4), Real(5), Real(6)});
  EXPECT_EQ(Member(b, "origin"), 11) << "later constructions copy nothing";
}

// Constructing through a bound method makes the new object self for the call, so the binding has
// to be put back afterwards in both kind and pointer.
TEST_F(BuiltinsTest, TheConstructorsBoundSelfComesBackAfterTheConstruction) {
  QZObjectBase* bound = NewObject();
  ScopedRValue method;
  ASSERT_TRUE(Method_CreateFromIndex(method.value(), kPoint, bound));
  auto* function = static_cast<CScriptRef*>(method->obj);
  GC_AddRoot(function);
  QZObjectBase* made = New({*method.value(), Real(1), Real(2)});
  EXPECT_EQ(s_point.self, made) << "the object under construction is self";
  EXPECT_EQ(function->BoundSelf(), bound) << "and the method stays bound to its own self";

  ScopedRValue unbound;
  ASSERT_TRUE(Method_CreateFromIndex(unbound.value(), kPoint, nullptr));
  auto* plain = static_cast<CScriptRef*>(unbound->obj);
  GC_AddRoot(plain);
  New({*unbound.value(), Real(1), Real(2)});
  // The kind matters as well as the pointer: a method that had no bound self must return to unset,
  // not to an object value holding null.
  EXPECT_EQ(plain->m_boundSelf.kind, uint32_t(RVK_UNSET));
  EXPECT_EQ(plain->m_boundSelf.obj, nullptr);
}

TEST_F(BuiltinsTest, NewNeedsAConstructor) {
  // Normally the error ends the call before the body runs, so the counter stays at 0; in the block
  // below it is collected and the body does run.
  EXPECT_EQ(Test_ErrorText([&] { Call("@@NewVRSObject@@", {Real(kPlain)}); }),
            "target function for 'new' must be a constructor");
  EXPECT_EQ(s_plainCalls, 0);
  {
    CollectedErrors quiet;
    Call("@@NewVRSObject@@", {Real(kPlain)});
  }
  EXPECT_EQ(s_plainCalls, 1) << "with errors suppressed the construction goes on";

  // No argument and an unset one give the same ReferenceError, while a value that exists but leads
  // to no script, such as an id 99 past the base when three are loaded, gives a TypeError.
  EXPECT_EQ(Thrown([&] { Call("@@NewVRSObject@@", {}); }),
            "ReferenceError: Trying to find a constructor which does not exist");
  EXPECT_EQ(Thrown([&] { Call("@@NewVRSObject@@", {Unset()}); }),
            "ReferenceError: Trying to find a constructor which does not exist");
  EXPECT_EQ(Thrown([&] { Call("@@NewVRSObject@@", {Obj(NewObject())}); }),
            "TypeError: Trying to construct something that isn't a function");
  EXPECT_EQ(Thrown([&] { Call("@@NewVRSObject@@", {Real(FUNCTION_INDEX_SCRIPT_BASE + 99)}); }),
            "TypeError: Trying to construct something that isn't a function");
}

TEST_F(BuiltinsTest, NewThroughAConstructHook) {
  CScriptRef* constructible = NewNative(ConstructPlainObject);
  constructible->m_construct = ConstructPlainObject;
  // This builtin expects an object carrying a construct hook. A number is refused here, unlike in
  // @@NewVRSObject@@, where it is a script id.
  RValue* made = Call("@@new@@", {Obj(constructible)});
  ASSERT_EQ(RValue_Kind(made), uint32_t(RVK_OBJECT));
  EXPECT_EQ(Member(made->obj, "made_by_hook"), 1);

  CScriptRef* hookless = NewNative(ConstructPlainObject);
  hookless->m_construct = nullptr;
  // The cases separate the checks: a missing value, a value that is no object, an object that is
  // no function, and a function with an empty hook each have their own message.
  struct Case {
    RValue constructor;
    const char* thrown;
  } cases[] = {
      {Obj(hookless), "TypeError: Trying to construct something that does not have a constructor"},
      {Obj(NewObject()), "TypeError: Trying to construct something that isn't a function"},
      {Unset(), "ReferenceError: Trying to find a constructor which does not exist"},
      {Real(1), "TypeError: Trying to construct something which isn't an object"},
  };
  for (const Case& c : cases) EXPECT_EQ(Thrown([&] { Call("@@new@@", {c.constructor}); }), c.thrown);
}

TEST_F(BuiltinsTest, InstanceOfAndItsErrors) {
  CScriptRef* function = NewNative(ConstructPlainObject);
  QZObjectBase* prototype = NewObject();
  RValue instance = Obj(NewObjectUnder(prototype));
  // The function's slot 0 holds no prototype yet, and that brings on this error. Once the slot is
  // filled below, the same call answers 1.
  EXPECT_EQ(Thrown([&] { Call("@@instanceof@@", {Obj(function), instance}); }),
            "TypeError: Left-hand side of instanceof is not an object");
  JS_SetObjectSlot(function, 0, prototype, RVK_OBJECT, JS_FLAGS_MEMBER);
  // The right-hand side goes first: the function, then the value being tested. The case table
  // further down keeps that order.
  EXPECT_EQ(Call("@@instanceof@@", {Obj(function), instance})->real, 1);
  EXPECT_EQ(Call("@@instanceof@@", {Obj(function), Obj(NewObject())})->real, 0);
  // A null object on the right gives a bool, not an exception.
  EXPECT_EQ(RValue_Kind(Call("@@instanceof@@", {Obj(nullptr), instance})), uint32_t(RVK_BOOL));

  CScriptRef* noHook = NewNative(ConstructPlainObject);
  // An object that is a function but lacks this hook gets the message ending in (1); one that is
  // no function gets (2).
  noHook->m_hasInstance = nullptr;
  struct Case {
    RValue rhs, lhs;
    const char* thrown;
  } cases[] = {
      {Obj(function), Unset(), "ReferenceError: lhs of instanceof does not exist"},
      {Unset(), instance, "ReferenceError: rhs of instanceof does not exist"},
      {Undefined(), instance, "TypeError: Trying to look for instances of something which isn't an object"},
      {Obj(NewObject()), instance, "TypeError: Trying to find instances of something which isn't a function (2)"},
      {Obj(noHook), instance, "TypeError: Trying to find instances of something which isn't a function (1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Thrown([&] { Call("@@instanceof@@", {c.rhs, c.lhs}); }), c.thrown);
}

TEST_F(BuiltinsTest, ThisOtherGlobalAndTheNulls) {
  QZObjectBase* self = NewObject();
  QZObjectBase* other = NewObject();
  struct Case {
    const char* name;
    uint32_t kind;
    QZObjectBase* object;
  } cases[] = {{"@@This@@", RVK_OBJECT, self},         {"@@Other@@", RVK_OBJECT, other},
               {"@@Global@@", RVK_OBJECT, g_GlobalObject}, {"@@GlobalScope@@", RVK_OBJECT, g_GlobalObject},
               {"@@NullObject@@", RVK_OBJECT, nullptr}, {"@@Null@@", RVK_NULL, nullptr}};
  for (const Case& c : cases) {
    RValue* result = Call(c.name, {}, self, other);
    EXPECT_EQ(RValue_Kind(result), c.kind) << c.name;
    // The object field is compared just for object values. @@NullObject@@ is such a value with a
    // null pointer, while @@Null@@ has a kind of its own.
    if (c.kind == RVK_OBJECT) {
      EXPECT_EQ(result->obj, c.object) << c.name;
    }
  }
  // -1 and -2 stand for self and other; an id that matches no instance still yields a value whose
  // object pointer is null.
  EXPECT_EQ(Call("@@GetInstance@@", {Real(-1)}, self, other)->obj, self);
  EXPECT_EQ(Call("@@GetInstance@@", {Real(-2)}, self, other)->obj, other);
  EXPECT_EQ(Call("@@GetInstance@@", {Real(100123)}, self, other)->obj, nullptr) << "no such instance";
}

TEST_F(BuiltinsTest, ArrayLiteralsHoldTheirValuesInOrder) {
  Str text("b");
  RValue* array = Call("@@NewVRSArray@@", {Real(1), *text.get(), Real(3)});
  ASSERT_EQ(RValue_Kind(array), uint32_t(RVK_ARRAY));
  ASSERT_EQ(Array_GetLength(array->arr), 3);
  EXPECT_EQ(Array_GetItem(array->arr, 0)->real, 1);
  EXPECT_EQ(Text(Array_GetItem(array->arr, 1)), "b");
  EXPECT_EQ(Array_GetItem(array->arr, 2)->real, 3);
  EXPECT_EQ(array->arr->m_refs, 2);
  // One reference belongs to text and one to the array element: the literal shares the string's
  // record and does not duplicate its characters.
  EXPECT_EQ(text.get()->str->refs.load(), 2);
}

TEST_F(BuiltinsTest, ObjectLiteralsTakeTheirPairsInOrder) {
  Str a("a"), b("b");
  // Arguments are key and value in turn: a 1, b 2, a 3. The repeated key overwrites its first
  // value, so a ends as 3 and the map holds two members.
  RValue* object = Call("@@NewObject@@", {*a.get(), Real(1), *b.get(), Real(2), *a.get(), Real(3)});
  ASSERT_EQ(RValue_Kind(object), uint32_t(RVK_OBJECT));
  QZObjectBase* o = object->obj;
  EXPECT_STREQ(o->m_className, "Object");
  EXPECT_EQ(o->m_prototype, g_ObjectPrototype);
  EXPECT_EQ(Member(o, "a"), 3);
  EXPECT_EQ(Member(o, "b"), 2);
  EXPECT_EQ(o->m_variableMap->Used(), 2);
  EXPECT_EQ(Struct_FindMember(o, "a")->flags, JS_FLAGS_DATA);
}

TEST_F(BuiltinsTest, AccessorLiteralsTakeTheSetterThenTheGetter) {
  CScriptRef* getter = NewNative(ConstructPlainObject);
  CScriptRef* setter = NewNative(ConstructPlainObject);
  // The argument order is the reverse of storage: the setter is passed first but lands in slot 1,
  // and the getter goes to slot 0.
  RValue* accessor = Call("@@NewProperty@@", {Obj(setter), Obj(getter)});
  ASSERT_TRUE(JS_IsAccessorValue(accessor));
  EXPECT_EQ(JS_Slot(accessor->obj, 0)->obj, getter);
  EXPECT_EQ(JS_Slot(accessor->obj, 1)->obj, setter);
  EXPECT_EQ(RValue_Kind(JS_Slot(accessor->obj, 0)), uint32_t(RVK_ACCESSOR));
  // A number in the setter's place leaves slot 1 unset and still produces an accessor.
  accessor = Call("@@NewProperty@@", {Real(1), Obj(getter)});
  EXPECT_EQ(RValue_Kind(JS_Slot(accessor->obj, 1)), uint32_t(RVK_UNSET)) << "a half that is no object stays out";
}

TEST_F(BuiltinsTest, TheBytecodeFormOfCopyStaticCopiesOnceIntoSelfsPrototype) {
  QZObjectBase* statics = Code_GetFunctionObject(kPoint);
  statics->AddReal("origin", 11, JS_FLAGS_DATA);
  QZObjectBase* prototype = NewObject();
  QZObjectBase* self = NewObjectUnder(prototype);
  // The statics go to the prototype of self, so the objects under that prototype see them.
  Call("@@CopyStatic@@", {Real(kPoint)}, self);
  EXPECT_EQ(Member(prototype, "origin"), 11);

  QZObjectBase* markedPrototype = NewObject();
  // Here the marker sits on the receiving prototype, where it blocks the copy; in the test of a
  // child's first construction it sat on the source.
  RValue_SetReal(markedPrototype->FindOrAllocSlot(JS_STATICS_INITIALISED_ID), 1);
  QZObjectBase* marked = NewObjectUnder(markedPrototype);
  Call("@@CopyStatic@@", {Real(0)}, marked);
  EXPECT_EQ(Member(markedPrototype, "origin"), -1) << "its statics already ran";
}

TEST_F(BuiltinsTest, ClosuresOfScriptsOutsideARun) {
  RValue* closure = Call("@@script_ref@@", {Real(kPlain)});
  ASSERT_TRUE(JS_IsCallable(closure));
  auto* function = static_cast<CScriptRef*>(closure->obj);
  // kPlain is the base plus 2, so the closure must refer to the script at position 2.
  EXPECT_EQ(function->m_script, Script_Get(2));
  EXPECT_STREQ(function->m_className, "Function");
  EXPECT_EQ(function->m_prototype, g_FunctionPrototype);
  // Outside a run the scope is an object value holding null, which is not the same as an unset
  // one.
  EXPECT_EQ(function->m_scope.kind, uint32_t(RVK_OBJECT));
  EXPECT_EQ(function->m_scope.obj, nullptr) << "no running frame, no scope";
  const RValue* prototype = JS_Slot(function, 0);
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(prototype->obj->m_className, "FunctionPrototype");
  // Function and prototype refer to each other: slot 0 leads to the prototype, and its constructor
  // member leads back.
  EXPECT_EQ(Struct_FindMember(prototype->obj, "constructor")->obj, function);
  // An id with no script behind it yields undefined and raises no error.
  EXPECT_EQ(RValue_Kind(Call("@@script_ref@@", {Real(FUNCTION_INDEX_SCRIPT_BASE + 50)})), uint32_t(RVK_UNDEFINED));
}

TEST_F(BuiltinsTest, TypeofDeletePrintAndFail) {
  EXPECT_EQ(Text(Call("@@typeof@@", {Real(1)})), "number");
  EXPECT_EQ(Text(Call("@@typeof@@", {Obj(NewNative(ConstructPlainObject))})), "function");

  // Delete releases the argument it is given.
  RValue owned = RValue_MakeUnset();
  RValue_CreateString(&owned, "gone");
  RefCountedString* record = owned.str;
  // A second reference keeps the record readable after the delete: the count goes from 1 to 2
  // here, back to 1 in F_JS_Delete, and the last one is released at the end.
  RefCountedString_AddRef(record);
  // Called directly, because Call works on copies of its arguments and owned itself would then
  // stay unchanged.
  F_JS_Delete(*m_result.value(), nullptr, nullptr, 1, &owned);
  EXPECT_EQ(RValue_Kind(&owned), uint32_t(RVK_UNDEFINED));
  EXPECT_EQ(record->refs.load(), 1);
  RefCountedString_Release(record);

  // The percent signs show that the text is passed on as it is: used as a format, "%s" would be
  // replaced and the output would differ.
  Str printed("%s and 100%");
  Call("$PRINT", {*printed.get()});
  EXPECT_EQ(m_console.Text(), "%s and 100%");
  for (const char* name : {"$FAIL", "$ERROR", "ERROR", "testFailed"})
    EXPECT_EQ(Test_ErrorText([&] { Call(name, {*printed.get()}); }), "%s and 100%") << name;
}
