// Variables reached through accessors the test registers (plain and
// indexed: the calls each form makes, the index check, the accessor's own
// errors in the plain and compound forms) and the alarms of instances in a
// room (the index rule, truncation, targets that name nothing).
#include <map>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Tesslet/RoomHandlerTest.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
// The accessor's calls, "get" / "set v", with " [kind index]" when indexed.
std::vector<std::string> g_accessorCalls;
std::map<int64_t, CTessValue> g_accessorValues;

std::string KindName(const RValue& v) { return RValue_Kind(&v) == RVK_INT64 ? "int64" : "other"; }

// accessor(set, value[, index]); an index outside 0-7 raises.
QZ_BUILTIN(F_test_env_accessor) {
  const bool set = Tess_Truth(args[0]);
  std::string call = set ? "set " + Show(CTessValue(args[1])) : "get";
  int64_t index = 0;
  if (argc == 3) {
    index = RValue_ToInt64(&args[2]);
    call += " [" + KindName(args[2]) + " " + Show(CTessValue(args[2])) + "]";
  }
  g_accessorCalls.push_back(call);
  if (index < 0 || index > 7) vrs_thread_error("Index (" + Tess_ValueText(args[2]) + ") is out of range [0..7]");
  if (set) {
    g_accessorValues[index] = CTessValue(args[1]);
  } else {
    RValue_Assign(&result, g_accessorValues[index].Ptr());
  }
}

class EnvAlarmHandlersTest : public RoomHandlerTest {
 protected:
  void SetUp() override {
    RoomHandlerTest::SetUp();
    Function_Add("test_env_accessor", F_test_env_accessor, -1, 0);
    ScopedRValue method;
    RValue_SetUndefined(method.value());
    ASSERT_TRUE(Method_CreateFromIndex(method.value(), Tess_BuiltinIndex("test_env_accessor"), nullptr));
    m_accessor.Adopt(method.value());
    g_accessorCalls.clear();
    g_accessorValues.clear();
    m_object = AddObject("obj_timer", {100001});
  }
  void TearDown() override {
    m_accessor.SetUndefined();
    g_accessorValues.clear();
    RoomHandlerTest::TearDown();
  }
  static CTessValue R(double d) { return CTessValue::Real(d); }

  CTessValue m_accessor;
  int32_t m_object = -1;
};

TEST_F(EnvAlarmHandlersTest, PlainVariablesAreReadAndAssignedThroughTheirAccessor) {
  vrs_thread* thread = Thread({R(30)});
  EXPECT_TRUE(Ok(Run(thread, vrs_action_env_set(At(1), m_accessor, Str("a checker nothing reads")))));
  EXPECT_TRUE(Ok(Run(thread, vrs_action_env(At(2), m_accessor))));
  EXPECT_EQ(Stack(thread), std::vector<std::string>{"30"});
  vrs_thread* text = Thread({Str("fast")});
  EXPECT_TRUE(Ok(Run(text, vrs_action_env_set(At(1), m_accessor, CTessValue()))));
  EXPECT_EQ(g_accessorCalls, (std::vector<std::string>{"set 30", "get", "set fast"})) << "any value, unchecked";
}

TEST_F(EnvAlarmHandlersTest, IndexedVariablesTakeA64BitIndexAndRefuseOthers) {
  struct Row {
    const char* name;
    CTessValue index;
    const char* call;   // what the accessor saw, or null
    const char* error;  // the thread's error, or null
  };
  const Row rows[] = {
      {"a real truncated", R(2.9), "get [int64 2]", nullptr},
      {"a bool", CTessValue::Bool(true), "get [int64 1]", nullptr},
      {"a string, even of a digit", Str("2"), nullptr, "Index \"2\" is not a number."},
      {"undefined", CTessValue(), nullptr, "Index undefined is not a number."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_accessorCalls.clear();
    vrs_thread* thread = Thread({Str("below"), row.index});
    CEnumValue* result = Run(thread, vrs_action_env1d(At(3), m_accessor));
    EXPECT_EQ(Stack(thread).size(), 2u) << "the value takes the index's place, or the index stays";
    if (row.error) {
      EXPECT_TRUE(Failed(result));
      EXPECT_EQ(Message(thread), row.error);
      EXPECT_TRUE(g_accessorCalls.empty());
    } else {
      EXPECT_TRUE(Ok(result));
      EXPECT_EQ(g_accessorCalls, std::vector<std::string>{row.call});
    }
  }
  // The assigning forms pop both before they check.
  for (CEnumRef action : {vrs_action_env1d_set(At(4), m_accessor, CTessValue()),
                          vrs_action_env1d_aop(At(4), R(0x10), m_accessor)}) {
    vrs_thread* thread = Thread({Str("i"), R(1)});
    EXPECT_TRUE(Failed(Run(thread, action)));
    EXPECT_EQ(Message(thread), "Index \"i\" is not a number.");
    EXPECT_TRUE(Stack(thread).empty() && VacatedAreZero(thread));
  }
  vrs_thread* set = Thread({R(6), Str("v")});
  EXPECT_TRUE(Ok(Run(set, vrs_action_env1d_set(At(4), m_accessor, CTessValue()))));
  EXPECT_EQ(Show(g_accessorValues[6]), "v");
}

TEST_F(EnvAlarmHandlersTest, AnAccessorsErrorIsCaughtOnlyInTheCompoundForms) {
  // Reads and assignments let it pass; the loop reports it.
  vrs_thread* read = Thread({R(9)});
  EXPECT_EQ(Thrown([&] { Run(read, vrs_action_env1d(At(1), m_accessor)); }), "Index (9) is out of range [0..7]");
  vrs_thread* written = Thread({R(9), R(1)});
  EXPECT_EQ(Thrown([&] { Run(written, vrs_action_env1d_set(At(1), m_accessor, CTessValue())); }),
            "Index (9) is out of range [0..7]");

  vrs_thread* compound = Thread({R(9), R(1)});
  EXPECT_TRUE(Failed(Run(compound, vrs_action_env1d_aop(At(5, 4), R(0x10), m_accessor))));
  EXPECT_EQ(Message(compound), "Index (9) is out of range [0..7]");
  EXPECT_TRUE(Stack(compound).empty()) << "both popped values are gone";

  // An operator without an implementation: the variable keeps its value.
  g_accessorValues[0] = R(12);
  vrs_thread* unknown = Thread({R(5)});
  EXPECT_TRUE(Failed(Run(unknown, vrs_action_env_aop(At(6), R(0x12), m_accessor))));
  EXPECT_EQ(Message(unknown), "No idea how to apply this operator");
  EXPECT_EQ(Show(g_accessorValues[0]), "12");
  EXPECT_TRUE(Stack(unknown).empty()) << "the operator failed after the pop";

  // A getter that fails leaves the right operand where it was.
  CTessValue not_callable = Str("not an accessor");
  vrs_thread* getter = Thread({R(5)});
  EXPECT_TRUE(Failed(Run(getter, vrs_action_env_aop(At(6), R(0x10), not_callable))));
  EXPECT_EQ(Message(getter), "argument is not a method, unable to call");
  EXPECT_EQ(Stack(getter), std::vector<std::string>{"5"});
}

TEST_F(EnvAlarmHandlersTest, AlarmsTruncateAndTakeOutOfRangeIndicesAsAlarmZero) {
  const CTessValue timer = ValueOf(m_instances[0]);
  struct Row {
    const char* name;
    CTessValue target;
    CTessValue index;
    CTessValue value;
    int alarm;  // the alarm written
    const char* stored;
  };
  const Row rows[] = {
      {"an instance value", timer, R(3), R(30), 3, "30"},
      {"a real is truncated", timer, R(3), R(30.7), 3, "30"},
      {"toward zero", timer, R(3), R(-2.5), 3, "-2"},
      {"index 12 is alarm 0", timer, R(12), R(4), 0, "4"},
      {"index -1 is alarm 0", timer, R(-1), R(5), 0, "5"},
      {"2.9 is alarm 2", timer, R(2.9), R(6), 2, "6"},
      {"the instance's id", R(100001), R(7), R(8), 7, "8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({row.target, row.index, row.value});
    EXPECT_TRUE(Ok(Run(thread, vrs_action_alarm_set(At(1)))));
    EXPECT_TRUE(Stack(thread).empty() && VacatedAreZero(thread));
    vrs_thread* read = Thread({Str("below"), timer, R(row.alarm)});
    EXPECT_TRUE(Ok(Run(read, vrs_action_alarm(At(2)))));
    EXPECT_EQ(Stack(read), (std::vector<std::string>{"below", row.stored}));
  }
}

TEST_F(EnvAlarmHandlersTest, AlarmsOfTargetsThatNameNothing) {
  for (const CTessValue& target : {Str("timer"), CTessValue()}) {
    vrs_thread* read = Thread({target, R(0)});
    EXPECT_TRUE(Ok(Run(read, vrs_action_alarm(At(1)))));
    const RValue& top = read->h_scope->h_stack.Peek();
    EXPECT_EQ(RValue_Kind(&top), RVK_UNSET) << "the unset value in the target's place";
    vrs_thread* write = Thread({target, R(0), R(3)});
    EXPECT_TRUE(Ok(Run(write, vrs_action_alarm_set(At(1)))));
    EXPECT_TRUE(Stack(write).empty());
  }
  vrs_thread* gone = Thread({R(100123), R(0), R(3)});
  EXPECT_NE(Thrown([&] { Run(gone, vrs_action_alarm_set(At(1))); }).find("Unable to find any instance"),
            std::string::npos);

  // The compound form's operator failure is the thread's error; the alarm stays.
  const CTessValue timer = ValueOf(m_instances[0]);
  vrs_thread* set = Thread({timer, R(1), R(-1)});
  Run(set, vrs_action_alarm_set(At(1)));
  vrs_thread* unknown = Thread({timer, R(1), R(10)});
  EXPECT_TRUE(Failed(Run(unknown, vrs_action_alarm_aop(At(3), R(0x12)))));
  EXPECT_EQ(Message(unknown), "No idea how to apply this operator");
  EXPECT_TRUE(Stack(unknown).empty());
  vrs_thread* read = Thread({timer, R(1)});
  Run(read, vrs_action_alarm(At(2)));
  EXPECT_EQ(Stack(read), std::vector<std::string>{"-1"});
}
TEST_F(EnvAlarmHandlersTest, CompoundFormsTakeTheCurrentValueAsTheLeftOperand) {
  g_accessorValues[0] = R(12);
  vrs_thread* score = Thread({R(5)});
  EXPECT_TRUE(Ok(Run(score, vrs_action_env_aop(At(1), R(VRS_OP_SUB), m_accessor))));
  EXPECT_EQ(Show(g_accessorValues[0]), "7");
  g_accessorValues[3] = R(2);
  vrs_thread* element = Thread({R(3), R(4)});
  EXPECT_TRUE(Ok(Run(element, vrs_action_env1d_aop(At(1), R(VRS_OP_MUL), m_accessor))));
  EXPECT_EQ(Show(g_accessorValues[3]), "8");
  EXPECT_TRUE(Stack(score).empty() && Stack(element).empty());

  const CTessValue timer = ValueOf(m_instances[0]);
  vrs_thread* set = Thread({timer, R(0), R(-1)});
  Run(set, vrs_action_alarm_set(At(1)));
  vrs_thread* add = Thread({timer, R(0), R(10.6)});
  EXPECT_TRUE(Ok(Run(add, vrs_action_alarm_aop(At(2), R(VRS_OP_ADD)))));
  EXPECT_TRUE(Stack(add).empty());
  vrs_thread* read = Thread({timer, R(0)});
  Run(read, vrs_action_alarm(At(3)));
  EXPECT_EQ(Stack(read), std::vector<std::string>{"9"}) << "-1 + 10.6 stored as an integer";
}
}  // namespace
