// Calls of known functions and function values: argument checks, the
// instance modes on real instances (through an instance source the test
// lays out), the call handlers' stack effects and their error texts.
#include <map>

#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Runtime/RuntimeTestUtil.h"
#include "Tesslet/ThreadTest.h"
#include "extensions/interpreter/vm/Vm_Call.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
using namespace thread_fixture;

// What the recording builtin saw, call by call: "self/other: args".
std::vector<std::string> g_calls;

// Names an object for the records: "-" for null, the id for an instance, "struct" for an object of
// another kind. A call with self 100001 and no other is thus recorded as "100001/-:".
std::string Who(QZObjectBase* object) {
  if (!object) return "-";
  if (object->m_objectKind == OBJECT_KIND_INSTANCE) return std::to_string(static_cast<CInstance*>(object)->id);
  return "struct";
}

// Its result is its argument count, so a test can read from the value alone how many arguments
// arrived. A call with one argument 7 and no self or other records "-/-: 7" and results in 1; with
// no arguments the record ends at the colon.
QZ_BUILTIN(F_test_record) {
  std::string line = Who(self) + "/" + Who(other) + ":";
  for (int i = 0; i < argc; ++i) line += " " + Tess_ValueText(args[i]);
  g_calls.push_back(line);
  RValue_SetReal(&result, argc);
}

// A constructor stand-in for @@NewVRSObject@@: the count of its arguments.
QZ_BUILTIN(F_test_new) {
  // One argument arrives ahead of the script's own and is not counted: a construction with a
  // single 5 comes in with argc 2 and is recorded as 1.
  g_calls.push_back("new " + Who(self) + " " + std::to_string(argc - 1));
  // The number of records so far, which tells several constructions apart: after three of them the
  // last value is 3, and a caller that kept the first would show 1.
  RValue_SetReal(&result, double(g_calls.size()));
}

// Makes a new struct per call, so that fields set on one are not seen on another: one test needs a
// struct that has "f" beside one that lacks it.
CTessValue FreshStructValue() {
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue v;
  v.Adopt(made.value());
  return v;
}

// Lays out three instances of obj_box, with ids 100001 to 100003, in the fake instance source, and
// a method value over test_record. The tests make calls through the vm and then compare g_calls,
// the result cells or the thread's error text with their rows.
class CallsTest : public ThreadTest {
 protected:
  // The order matters: a builtin must be in the function table before Tess_BuiltinIndex looks up
  // its name, as a name that is not registered is an error there. The object must exist before the
  // instances that are made from its index.
  void SetUp() override {
    ThreadTest::SetUp();
    Variable_BuiltIn_Init();
    InitResourceFunctions();
    Function_Add("test_record", F_test_record, -1, 0);
    // g_calls is a global and outlives the fixture. Records left from an earlier test would break
    // the comparisons and also shift the values F_test_new hands out, which are its size.
    g_calls.clear();
    Instance_ResetPrototype();  // the last test's went with its collector
    m_object = Object_Add();
    ObjectDef_SetName(Object_Get(m_object), "obj_box");
    // The expected texts spell these ids out, and the order of adding decides which instance a
    // visit meets first: 100003, or 100002 once the third is marked inactive.
    for (int id : {100001, 100002, 100003}) {
      auto* instance = new CInstance(0, 0, id, m_object, false);
      m_instances.push_back(instance);
      m_fake.Add(instance, m_object, id);
    }
    ScopedRValue method;
    RValue_SetUndefined(method.value());
    ASSERT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("test_record"), nullptr));
    m_record.Adopt(method.value());
  }
  // Undoes SetUp in reverse: the method value is released and the instances are deleted while the
  // object table and the base fixture they were made under still stand. The fixture made the
  // instances with new, so it deletes them itself.
  void TearDown() override {
    m_record.SetUndefined();
    for (CInstance* instance : m_instances) delete instance;
    Instance_ResetPrototype();
    ObjectTable_Free();
    Variable_BuiltIn_Free();
    ThreadTest::TearDown();
  }

  // Takes the position in m_instances, not an id: 0 gives the instance 100001, 2 gives 100003. The
  // value refers to the fixture's instance, which TearDown deletes, so it must not be used after
  // the test body.
  RValue InstanceValue(int i) {
    RValue v = RValue_MakeReal(0);
    RValue_SetObject(&v, m_instances[static_cast<size_t>(i)]);
    return v;
  }
  // A thread whose one scope runs with that self and other.
  vrs_thread_ref On(const RValue& self, const RValue& other) {
    // No program and an empty action list: the tests that use this thread hand it straight to the
    // vm functions and do not execute it. It supplies the self, the other and a place for the
    // error text.
    return std::make_shared<vrs_thread>(nullptr, List({}), CTessValue::NewArray(), CTessValue::NewArray(),
                                        CTessValue(self), CTessValue(other));
  }


 public:
  // Public because row lambdas reach members through a CallsTest&. Each test body belongs to a
  // class derived from CallsTest, and C++ refuses it protected access through a reference to the
  // base.
  runtime_test::FakeInstances m_fake;
  std::vector<CInstance*> m_instances;
  int32_t m_object = -1;
  CTessValue m_record;
};

// Checker i belongs to argument i, and arguments beyond the two checkers go to the rest checker.
// With a string and then a number both are wrong, and the text must be "Expected a number", from
// the first argument, with nothing about the second.
TEST_F(CallsTest, ArgumentChecksReportTheFirstFailure) {
  CTessValue checkers = ArrayOf({CTessValue(vrs_type_check_value(&vrs_type_check_number)),
                                 CTessValue(vrs_type_check_value(&vrs_type_check_string))});
  const RValue rest_any = vrs_type_check_value(&vrs_type_check_any);
  const RValue rest_array = vrs_type_check_value(&vrs_type_check_array);
  struct Row {
    const char* name;
    std::vector<CTessValue> args;
    // Points at one of the two rest checkers above, which outlive the rows.
    const RValue* rest;
    const char* error;  // null: passes
  };
  const Row rows[] = {
      {"no arguments", {}, &rest_any, nullptr},
      {"both fit", {Real(1), Str("a")}, &rest_any, nullptr},
      {"extra ones go to the rest checker", {Real(1), Str("a"), Real(3), Str("x")}, &rest_any, nullptr},
      {"a refused extra one", {Real(1), Str("a"), Real(3)}, &rest_array, "Expected an array"},
      {"two bad: the first", {Str("a"), Real(1)}, &rest_any, "Expected a number"},
      {"the second", {Real(1), ArrayOf({})}, &rest_any, "Expected a string"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new thread for each row, so an error text left by one row cannot pass for the next one's.
    vrs_thread_ref thread = On(g_UndefinedValue, g_UndefinedValue);
    CEnumRef at = Num(At(2, 5), 0);
    CTessValue args = ArrayOf(row.args);
    const bool passed = vm_group_call_check_func_args(thread.get(), at.get(), checkers.Get(), *row.rest, args.Get(), 0,
                                                      static_cast<int32_t>(row.args.size()));
    EXPECT_EQ(passed, row.error == nullptr);
    if (row.error) {
      EXPECT_EQ(thread->h_error_text, std::string("[error] ") + row.error + "\n called from main[L2,c5]");
    }
  }
}

// Mode 0 passes neither self nor other, 1 the self alone, 2 and 3 both. A self that stands for
// several instances still gives a single call, on the first one visited. When the self or other
// names no live instance, the call is refused before the callee runs.
TEST_F(CallsTest, InstanceModesChooseSelfAndOther) {
  ScopedRValue strukt;
  Struct_Create(strukt.value());
  // Marks 100003 as inactive in the fake source, though the object itself stays allocated until
  // TearDown. This is why "all" and the object index reach 100002 first in the rows below.
  m_fake.inactive.insert(m_instances[2]);  // destroyed
  const RValue first = InstanceValue(0), second = InstanceValue(1), gone = InstanceValue(2);
  const RValue all = RValue_MakeReal(-3), object = RValue_MakeReal(m_object), noone = RValue_MakeReal(-4);
  struct Row {
    const char* name;
    double mode;
    RValue self, other;
    std::vector<std::string> calls;
    // Only the middle of the message: it stops at the opening parenthesis, after which the check
    // adds the type name of the row's self. The row whose other is missing also expects the self,
    // 100001, to be named.
    const char* missing;  // the instance the error names, or null
  };
  // A with over several instances visits them last to first; the third is destroyed.
  const Row rows[] = {
      {"plain: no self or other", 0, first, second, {"-/-: 7"}, nullptr},
      {"1: the current self, other the engine's", 1, first, second, {"100001/-: 7"}, nullptr},
      {"2: the current self and other", 2, first, second, {"100001/100002: 7"}, nullptr},
      {"3 as 2", 3, second, first, {"100002/100001: 7"}, nullptr},
      {"1 on all: once", 1, all, second, {"100002/-: 7"}, nullptr},
      {"1 on an object index: once", 1, object, noone, {"100002/-: 7"}, nullptr},
      {"1 on a struct", 1, *strukt.value(), noone, {"struct/-: 7"}, nullptr},
      {"1 on a destroyed instance", 1, gone, first, {}, "instance#100003(obj_box)` ("},
      {"2 with an other that is none", 2, first, noone, {}, "instance#100001(obj_box)` ("},
      {"3 with a destroyed self", 3, gone, first, {}, "instance#100003(obj_box)` ("},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_calls.clear();
    vrs_thread_ref thread = On(row.self, row.other);
    CEnumRef at = Num(At(1, 1), 0);
    // A marker that no call here produces: test_record with one argument gives 1. If -1 is still
    // there after a refusal, the result cell was not touched.
    Tess().vm_group_call_call_func_result = Real(-1);
    // The call is made with offset 1 and count 1, so the callee must see 7 alone. A 9 in a record
    // would mean that the offset was ignored.
    CTessValue args = ArrayOf({Real(9), Real(7)});
    const bool made =
        vm_group_call_call_func(thread.get(), at.get(), m_record.Get(), RValue_MakeReal(row.mode), args.Get(), 1, 1);
    EXPECT_EQ(g_calls, row.calls);
    EXPECT_EQ(made, row.missing == nullptr);
    if (row.missing) {
      EXPECT_EQ(thread->h_error_text, std::string("[error] Can't call instance-specific function - instance `") +
                                          row.missing + vrs_value_get_type(row.self) +
                                          ") does not exist.\n called from main[L1,c1]");
      EXPECT_EQ(Show(Tess().vm_group_call_call_func_result), "-1") << "the cells keep their values";
    } else {
      EXPECT_EQ(Show(Tess().vm_group_call_call_func_result), "1");
      EXPECT_EQ(Tess().vm_group_call_call_func_status, Tess().vrs_thread_proc_result_ok.get());
    }
  }
}

// Mode -6 constructs. Unlike mode 1, a self of all (-3) builds once for each instance, last to
// first, while noone (-4) still builds once, with no self.
TEST_F(CallsTest, ConstructionsRunOncePerInstanceOrOnceWithout) {
  Function_Add("@@NewVRSObject@@", F_test_new, -1, 0);
  struct Row {
    RValue self;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {RValue_MakeReal(-3), {"new 100003 1", "new 100002 1", "new 100001 1"}},
      {RValue_MakeReal(-4), {"new - 1"}},
  };
  for (const Row& row : rows) {
    g_calls.clear();
    vrs_thread_ref thread = On(row.self, g_UndefinedValue);
    CEnumRef at = Num(At(1, 1), 0);
    CTessValue args = ArrayOf({Real(5)});
    ASSERT_TRUE(vm_group_call_call_func(thread.get(), at.get(), g_UndefinedValue, RValue_MakeReal(-6), args.Get(), 0,
                                        1));
    EXPECT_EQ(g_calls, row.calls);
    // F_test_new answers the number of records so far, so 3 for the row with three instances shows
    // that the result cell holds the last value and not the first.
    EXPECT_EQ(Show(Tess().vm_group_call_call_func_result), std::to_string(row.calls.size()))
        << "the value built last";
  }
}

// A raw callee: sees the slice in place and answers sync_pos.
CEnumValue* RawCall(vrs_thread& thread, const CArgList& args, int32_t offset, int32_t argc) {
  // Gets the whole argument array with an offset instead of a list that starts at its own first
  // argument, so it has to index from offset. It also records whether the thread's result was
  // cleared before it ran.
  g_calls.push_back("raw " + Tess_ValueText(args[offset]) + " " + std::to_string(argc) + " " +
                    (thread.h_result.IsUndefined() ? "undefined" : "set"));
  return Tess().vrs_thread_proc_result_sync_pos.get();
}

TEST_F(CallsTest, RawCallsTakeTheSliceAndAnswerTheirResult) {
  // The function value below holds only the address of this object, so the object must outlive the
  // value; static storage sees to that.
  static const CRawFunction raw{RawCall};
  RValue func = RValue_MakeReal(0);
  RValue_SetPointer(&func, const_cast<CRawFunction*>(&raw), false);
  vrs_thread_ref thread = On(g_UndefinedValue, g_UndefinedValue);
  // Set so that "undefined" in the record proves something: without a value here the result could
  // be undefined merely because nobody had set it.
  thread->h_result = Real(3);
  CEnumRef at = Num(At(1, 1), 0);
  CTessValue args = ArrayOf({Real(1), Real(2)});
  // Mode -5 marks a raw call. Offset 1 and count 1 over [1, 2] give the record "raw 2 1
  // undefined", and the status RawCall returns must arrive in the status cell unchanged.
  ASSERT_TRUE(vm_group_call_call_func(thread.get(), at.get(), func, RValue_MakeReal(-5), args.Get(), 1, 1));
  EXPECT_EQ(g_calls, std::vector<std::string>{"raw 2 1 undefined"});
  EXPECT_EQ(Tess().vm_group_call_call_func_status, Tess().vrs_thread_proc_result_sync_pos.get());
  EXPECT_TRUE(Tess().vm_group_call_call_func_result.IsUndefined());
}

// The array a call with an argument array reads, which the callee below
// overwrites while it runs.
CTessValue* g_shared = nullptr;

// Drops the array's hold on its string while the call is still running and only then reads
// args[0]. If the argument leaned on the array's reference, its text could by now be gone or
// replaced by the z's.
QZ_BUILTIN(F_test_overwrite) {
  RValue zero = RValue_MakeReal(0);
  RValue_Assign(&g_shared->Get().arr->m_items[0], &zero);
  // A string of the same size, to take the block the first one left.
  const CTessValue refill = CTessValue::String(std::string(40, 'z'));
  // The first letter of refill goes into the record as well, so the expected line is the forty
  // a's, a space and one z.
  g_calls.push_back(Tess_ValueText(args[0]) + " " + Tess_ValueText(refill.Get()).substr(0, 1));
  RValue_SetReal(&result, argc);
}

// The bound is exclusive: 80 arguments pass and 81 are refused before the callee runs. The second
// half checks that an argument stays valid when the array it was read from changes during the
// call.
TEST_F(CallsTest, ArgumentCountsUpToTheTableSize) {
  for (int n : {0, 80, 81}) {
    SCOPED_TRACE(n);
    g_calls.clear();
    vrs_thread_ref thread = On(g_UndefinedValue, g_UndefinedValue);
    CEnumRef at = Num(At(1, 1), 0);
    CTessValue args = CTessValue::NewArray(n);
    // The limit is reported by a C++ exception, not through the thread's error text as a refused
    // argument is, so the call goes through Thrown, which gives "" when the call went well.
    auto call = [&] { vm_group_call_call_func(thread.get(), at.get(), m_record.Get(), g_UndefinedValue, args.Get(), 0, n); };
    if (n < 81) {
      EXPECT_EQ(Thrown(call), "");
      ASSERT_EQ(g_calls.size(), 1u);
      EXPECT_EQ(Show(Tess().vm_group_call_call_func_result), std::to_string(n));
    } else {
      EXPECT_EQ(Thrown(call), "Calls only support up to 81 arguments at this time");
      EXPECT_TRUE(g_calls.empty());
    }
  }

  // The entries hand the callee counted copies: writes to the array during
  // the call leave its arguments alone.
  g_calls.clear();
  Function_Add("test_overwrite", F_test_overwrite, -1, 0);
  ScopedRValue callee;
  RValue_SetUndefined(callee.value());
  ASSERT_TRUE(Method_CreateFromIndex(callee.value(), Tess_BuiltinIndex("test_overwrite"), nullptr));
  // Forty characters, the same length as the refill in F_test_overwrite; change one and the other
  // must follow.
  const std::string text(40, 'a');
  CTessValue shared = ArrayOf({CTessValue::String(text)});
  // The callee has no other way to the array than this global. It points at a local of the test
  // and is set back to null as soon as the run is over.
  g_shared = &shared;
  vrs_program program({});
  // The list pushes the callee first and the array above it, the order the call with an array
  // takes them in. The array's single string becomes the callee's argument 0.
  vrs_thread_ref thread = std::make_shared<vrs_thread>(
      &program,
      List({vrs_action_number(At(1), CTessValue(*callee.value())), vrs_action_number(At(1), shared),
            vrs_action_call_script_with_array(At(3))}),
      CTessValue::NewArray(), CTessValue::NewArray(), CTessValue(InstanceValue(0)), CTessValue(InstanceValue(1)));
  thread->h_exec();
  g_shared = nullptr;
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
  EXPECT_EQ(g_calls, std::vector<std::string>{text + " z"}) << "the callee's argument is its own copy";
}

// The arguments stay on the stack during the call, and the result then takes the place of the
// first. From 5, 1, 2, 3 with a count of 3 the stack becomes 5, 3: the untouched 5 and the value 3
// from test_record.
TEST_F(CallsTest, CallFuncReadsItsArgumentsInPlaceAndPushesItsValue) {
  CTessValue number = CTessValue(vrs_type_check_value(&vrs_type_check_number));
  CTessValue checkers = ArrayOf({number, number});
  const CTessValue rest(vrs_type_check_value(&vrs_type_check_any));
  struct Row {
    const char* name;
    std::vector<CTessValue> pushes;
    double argc;
    bool out;
    // Empty stands for the refusal without ambiguity, because each row that succeeds leaves at
    // least one value on the stack.
    std::vector<std::string> stack;  // at the end; empty for the refusal
  };
  const Row rows[] = {
      {"three arguments, the value where the first was", {Real(5), Real(1), Real(2), Real(3)}, 3, true, {"5", "3"}},
      {"no arguments on a full block: it grows", std::vector<CTessValue>(15, Real(1)), 0, true,
       [] {
         // The fifteen ones stay, as a call without arguments takes nothing away, and its value 0
         // comes on top as the sixteenth.
         std::vector<std::string> s(15, "1");
         s.push_back("0");
         return s;
       }()},
      {"no value wanted", {Real(5), Real(1)}, 1, false, {"5"}},
      {"a refused argument: no call, nothing pushed", {Real(5), Real(1), Str("x")}, 2, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_calls.clear();
    std::vector<CEnumRef> list;
    for (const CTessValue& v : row.pushes) list.push_back(vrs_action_number(At(1), v));
    // The last operand says whether the value is wanted. With false the arguments still leave the
    // stack but nothing is pushed: 5, 1 with a count of 1 becomes 5.
    list.push_back(vrs_action_call_func(At(4, 2), CTessValue(m_record.Get()), Real(row.argc), checkers, rest,
                                        CTessValue(), CTessValue::Bool(row.out)));
    vrs_program program({});
    vrs_thread_ref thread = Thread(List(list), &program);
    std::vector<std::string> left;
    int32_t length = 0;
    // The stack is copied out in the thread's callback, where its scope is at hand; the checks
    // after h_exec work on the copies.
    thread->h_callback = [&](vrs_thread& t) {
      const vrs_stack& stack = t.h_scope->h_stack;
      length = stack.Length();
      // Values sit in slots 1 to Depth, so the loop starts at 1. The slots above must read 0: a
      // leftover argument there would show that the call shrank the depth without clearing what it
      // left.
      for (int32_t i = 1; i <= stack.Depth(); ++i) left.push_back(Show(CTessValue(stack.At(i))));
      for (int32_t i = stack.Depth() + 1; i < stack.Length(); ++i)
        EXPECT_EQ(Show(CTessValue(stack.At(i))), "0") << "slots above the depth are cleared";
    };
    thread->h_exec();
    if (row.stack.empty()) {
      EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_error));
      EXPECT_EQ(thread->h_error_text, "[error] Expected a number\n called from main[L4,c2]");
      EXPECT_TRUE(g_calls.empty());
      continue;
    }
    EXPECT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done));
    EXPECT_EQ(left, row.stack);
    // Only the row with fifteen pushes needs more room: its sixteenth value does not fit, and the
    // block has grown to a length of 33.
    if (row.pushes.size() == 15) {
      EXPECT_EQ(length, 33);
    }
  }
}

TEST_F(CallsTest, CallsOfValuesAndTheirRefusals) {
  struct Row {
    const char* name;
    // Plain function pointers, to which only lambdas without captures convert. The fixture
    // therefore comes in as a parameter.
    std::vector<CEnumRef> (*pushes)(CallsTest&);
    CEnumRef (*call)(CallsTest&);
    const char* outcome;  // the result, or the error message
  };
  const Row rows[] = {
      {"by id: a method value",
       [](CallsTest& t) { return std::vector{vrs_action_number(t.At(1), CTessValue(t.m_record.Get())), Num(t.At(1), 4)}; },
       [](CallsTest& t) { return vrs_action_call_script_id(t.At(3), Real(1)); }, "1"},
      {"by id: a number naming no script",
       [](CallsTest& t) { return std::vector{Num(t.At(1), 100077)}; },
       [](CallsTest& t) { return vrs_action_call_script_id(t.At(3), Real(0)); },
       "Trying to call invalid script index 100077"},
      {"by id: an array is no method",
       [](CallsTest& t) { return std::vector{vrs_action_number(t.At(1), ArrayOf({Real(1), Real(2)}))}; },
       [](CallsTest& t) { return vrs_action_call_script_id(t.At(3), Real(0)); },
       "Script index must be a number, got `[1, 2]` (array)"},
      {"by id: a string of digits",
       [](CallsTest& t) { return std::vector{vrs_action_number(t.At(1), CTessValue::String("100001"))}; },
       [](CallsTest& t) { return vrs_action_call_script_id(t.At(3), Real(0)); },
       "Script index must be a number, got `\"100001\"` (string)"},
      {"with an array",
       [](CallsTest& t) {
         // The result 2 shows that the array's elements became the arguments; the array passed
         // whole as one argument would give 1.
         return std::vector{vrs_action_number(t.At(1), CTessValue(t.m_record.Get())),
                            vrs_action_number(t.At(1), ArrayOf({Real(1), Real(2)}))};
       },
       [](CallsTest& t) { return vrs_action_call_script_with_array(t.At(3)); }, "2"},
      {"with no array",
       [](CallsTest& t) {
         return std::vector{vrs_action_number(t.At(1), CTessValue(t.m_record.Get())), Num(t.At(1), 4)};
       },
       [](CallsTest& t) { return vrs_action_call_script_with_array(t.At(3)); },
       "Expected an array with arguments, got `4` (number)"},
      {"with an array as the callee",
       [](CallsTest& t) {
         // The argument array is a valid empty one, so the callee is the only thing wrong and the
         // error must be about it.
         return std::vector{vrs_action_number(t.At(1), ArrayOf({Real(3)})), vrs_action_number(t.At(1), ArrayOf({}))};
       },
       [](CallsTest& t) { return vrs_action_call_script_with_array(t.At(3)); },
       "Script index must be a number, got `[3]` (array)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<CEnumRef> list = row.pushes(*this);
    // Goes in below the callee and its arguments, as the operand for the wait at the end. An
    // operand the call failed to remove would lie above it, the wait would take that one, and the
    // depth checked below would not be 0.
    list.insert(list.begin(), Num(At(1), 8));
    list.push_back(row.call(*this));
    list.push_back(vrs_action_wait(At(5)));
    vrs_program program({});
    vrs_thread_ref thread =
        std::make_shared<vrs_thread>(&program, List(list), CTessValue::NewArray(), CTessValue::NewArray(),
                                     CTessValue(InstanceValue(0)), CTessValue(InstanceValue(1)));
    thread->h_exec();
    if (Is(thread->h_status, Tess().vrs_thread_status_error)) {
      EXPECT_EQ(thread->h_error_text, std::string("[error] ") + row.outcome + "\n called from main[L3,c1]");
      continue;
    }
    // The wait leaves the thread in the waiting state with its scope in place, so the stack can be
    // examined after h_exec returns.
    ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_waiting));
    EXPECT_EQ(Show(thread->h_result), row.outcome);
    EXPECT_EQ(thread->h_scope->h_stack.Depth(), 0) << "callee and arguments left the stack (8 went to the wait)";
  }
}
}  // namespace

namespace {
QZ_BUILTIN(F_test_throw) { Tess_Throw("thrown by the callee"); }

// Goes through the builtin by name, so one helper serves instances and structs alike. The name is
// a temporary string that lives until the whole call expression ends, which covers the call.
void SetVar(const RValue& target, const char* name, const RValue& value) {
  Tess_CallBuiltin("variable_instance_set", {target, CTessValue::String(name).Get(), value});
}

// A field call first finds the receiver, then the field, then calls what the field holds. Failures
// in the first two steps leave the operands on the stack; once the field is found they are
// dropped, even if its value cannot be called or the callee throws.
TEST_F(CallsTest, FieldCallsFindBindAndDropOrSayWhyNot) {
  Function_Add("test_throw", F_test_throw, -1, 0);
  ScopedRValue thrower;
  RValue_SetUndefined(thrower.value());
  ASSERT_TRUE(Method_CreateFromIndex(thrower.value(), Tess_BuiltinIndex("test_throw"), nullptr));
  const int32_t empty = Object_Add();
  ObjectDef_SetName(Object_Get(empty), "obj_empty");
  // Indexing is enough to create an entry without instances, so the source knows the object but
  // has nothing to visit.
  m_fake.objects[empty];
  m_fake.inactive.insert(m_instances[2]);
  // Only 100001 gets the variable. A call on the object index meets 100002 first, which lacks it,
  // and fails there instead of searching on.
  SetVar(InstanceValue(0), "greet", m_record.Get());
  CTessValue with_f = FreshStructValue();
  SetVar(with_f.Get(), "f", m_record.Get());
  // A field that exists and holds undefined is not a missing field: it gets the "Script index must
  // be a number" error and not "does not have a variable".
  SetVar(with_f.Get(), "nothing", g_UndefinedValue);
  SetVar(with_f.Get(), "bad", *thrower.value());
  SetVar(with_f.Get(), "list", ArrayOf({Real(1)}).Get());
  CTessValue without = FreshStructValue();
  struct Row {
    const char* name;
    CTessValue receiver;
    const char* field;
    std::string outcome;  // the record's line, or the error text
    bool dropped;         // receiver and arguments left the stack
  };
  const Row rows[] = {
      // A builtin's method value cannot be rebound: it runs under the current self and other.
      {"a struct", with_f, "f", "100001/100002: 1 2", true},
      {"an instance id", Real(100001), "greet", "100001/100002: 1 2", true},
      {"an instance id's built-in variable", Real(100001), "x", "Trying to call invalid script index 0", true},
      {"an instance without the variable", Real(100001), "nope", "`100001` (obj_box) does not have a variable `nope`",
       false},
      {"a struct without the field", without, "f", "` (struct) does not have a variable `f`", false},
      {"an object's first visited instance lacks it", Real(m_object), "greet",
       "` (obj_box) does not have a variable `greet`", false},
      {"an object without instances", Real(empty), "greet",
       "Couldn't find any instances of " + std::to_string(empty) + " (obj_empty)", false},
      {"noone", Real(-4), "greet", "Couldn't find any instances of -4.", false},
      {"a destroyed instance", Real(100003), "greet", "Couldn't find any instances of 100003.", false},
      {"a string goes to the with, which reads it as a number", Str("100001"), "x",
       "Trying to call invalid script index 0", true},
      {"a field holding undefined", with_f, "nothing",
       "Script index must be a number, got `undefined` (undefined)", true},
      {"a callee that throws", with_f, "bad", "thrown by the callee", true},
      {"a field holding an array", with_f, "list", "Script index must be a number, got `[1]` (array)", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_calls.clear();
    vrs_program program({});
    // Four values lie on the stack when the call runs: 8, the receiver, 1 and 2. A depth of 1
    // afterwards therefore means that the receiver and both arguments are gone, and 4 that none
    // was touched.
    CActionList* list = List({Num(At(1), 8), vrs_action_number(At(1), row.receiver), Num(At(1), 1), Num(At(1), 2),
                              vrs_action_call_field(At(3, 1), Str(row.field), Real(2))});
    vrs_thread_ref thread = std::make_shared<vrs_thread>(&program, list, CTessValue::NewArray(), CTessValue::NewArray(),
                                                         CTessValue(InstanceValue(0)), CTessValue(InstanceValue(1)));
    // A depth no stack can have, so a callback that did not run fails the check.
    int32_t depth = -1;
    thread->h_callback = [&](vrs_thread& t) { depth = t.h_scope->h_stack.Depth(); };
    thread->h_exec();
    EXPECT_EQ(depth, row.dropped ? 1 : 4);
    if (Is(thread->h_status, Tess().vrs_thread_status_done)) {
      EXPECT_EQ(g_calls, std::vector<std::string>{row.outcome}) << "called once";
    } else {
      const std::string& text = thread->h_error_text;
      // Looks for a part of the message, since several outcomes begin after the printed receiver.
      // The start and the position are still checked exactly.
      EXPECT_TRUE(text.starts_with("[error] ") && text.find(row.outcome) != std::string::npos) << text;
      EXPECT_TRUE(thread->h_error_text.ends_with("\n called from main[L3,c1]")) << thread->h_error_text;
    }
  }
}
}  // namespace

namespace {
// A construction takes its callee and arguments off the stack whether it succeeds or not, unlike a
// field call whose lookup fails. A number is refused as an invalid script index, while strings,
// bare structs and arrays are refused for their type.
TEST_F(CallsTest, ConstructionChecksItsCalleeAndHandsBackTheValue) {
  Function_Add("@@NewVRSObject@@", F_test_new, -1, 0);
  CTessValue strukt = FreshStructValue();
  struct Row {
    const char* name;
    CTessValue callee;
    int argc;
    const char* outcome;  // the value's text, or the end of the error
  };
  const Row rows[] = {
      {"a callable with three arguments", m_record, 3, "1"},
      {"a callable with none", m_record, 0, "1"},
      {"eighty arguments", m_record, 80, "1"},
      {"a number naming no script", Real(5), 1, "5 is not a valid script index."},
      {"a string", Str("C"), 0, "\"C\" (string) is not a callable type."},
      {"a struct", strukt, 0, "(struct) is not a callable type."},
      {"an array", ArrayOf({Real(1)}), 0, "[1] (array) is not a callable type."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_calls.clear();
    // The 9 lies below the callee and must be all that is left: with three arguments five values
    // are pushed and four are taken.
    std::vector<CEnumRef> list = {Num(At(1), 9), vrs_action_number(At(1), row.callee)};
    for (int i = 0; i < row.argc; ++i) list.push_back(Num(At(1), i));
    list.push_back(vrs_action_construct(At(6, 2), Real(row.argc)));
    vrs_program program({});
    vrs_thread_ref thread = std::make_shared<vrs_thread>(&program, List(list), CTessValue::NewArray(),
                                                         CTessValue::NewArray(), CTessValue(InstanceValue(0)));
    int32_t depth = -1;
    thread->h_callback = [&](vrs_thread& t) { depth = t.h_scope->h_stack.Depth(); };
    // Set beforehand so that undefined after a refusal shows the construction cleared it, not that
    // it was empty from the start.
    thread->h_result = Real(-1);
    thread->h_exec();
    EXPECT_EQ(depth, 1) << "callee and arguments are off the stack on every outcome";
    if (Is(thread->h_status, Tess().vrs_thread_status_error)) {
      EXPECT_TRUE(thread->h_error_text.find(std::string(row.outcome) + "\n called from main[L6,c2]") !=
                  std::string::npos)
          << thread->h_error_text;
      EXPECT_TRUE(thread->h_result.IsUndefined());
      continue;
    }
    EXPECT_EQ(g_calls, std::vector<std::string>{"new 100001 " + std::to_string(row.argc)})
        << "once, under the current self";
  }
  // Room for offset 1 plus 81 arguments. The limit counts the script's own arguments: the row with
  // eighty passes although @@NewVRSObject@@ then receives 81 with the leading one, and eighty-one
  // are refused here.
  CTessValue args = CTessValue::NewArray(82);
  vrs_thread_ref thread = On(InstanceValue(0), g_UndefinedValue);
  CEnumRef at = Num(At(1), 0);
  EXPECT_EQ(Thrown([&] {
              vm_group_call_call_func(thread.get(), at.get(), m_record.Get(), RValue_MakeReal(-6), args.Get(), 1, 81);
            }),
            "Calls only support up to 81 arguments at this time");
}

// Does not put F_test_new in place, so the construction makes a struct and runs the literal's body
// on it. The test compares the object seen from inside that run with the value handed back.
TEST_F(CallsTest, ALiteralConstructorRunsWithTheNewStructAsItsSelf) {
  vrs_program program({});
  Script(program, "ctor", {vrs_action_arg_const(At(2), Real(0))}, 1);
  std::vector<std::pair<QZObjectBase*, QZObjectBase*>> runs;
  program.h_callback = [&](vrs_thread& t) {
    // Peek(0) is the self and Peek(1) the other of the running scope. The callback can come for a
    // thread without a scope, which has neither, hence the test. The pointers are kept for
    // comparison only and are not followed.
    if (t.h_scope) runs.emplace_back(t.h_scope->h_inst.Peek(0).obj, t.h_scope->h_inst.Peek(1).obj);
  };
  vrs_thread_ref thread =
      std::make_shared<vrs_thread>(&program, List({vrs_action_func_literal(At(1), Str("ctor")), Num(At(1), 4),
                                                   vrs_action_construct(At(1), Real(1)), vrs_action_result(At(1))}),
                                   CTessValue::NewArray(), CTessValue::NewArray(), CTessValue(InstanceValue(0)));
  thread->h_exec();
  ASSERT_TRUE(Is(thread->h_status, Tess().vrs_thread_status_done)) << thread->h_error_text;
  // Must hold before the obj member is read below, as that member has meaning only for a value of
  // object kind.
  ASSERT_EQ(thread->h_result.Kind(), RVK_OBJECT);
  ASSERT_EQ(runs.size(), 1u) << "the constructor's own thread";
  EXPECT_EQ(runs[0].first, thread->h_result.Get().obj) << "the value is the struct the body ran on";
  EXPECT_EQ(runs[0].second, m_instances[0]) << "its other the current self";
}
}  // namespace
