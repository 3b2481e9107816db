// Fields of targets known at run time on instances in a room: reads and
// writes through ids, object indices, structs and the special targets, the
// texts of a target that names nothing and of a missing variable, and the
// membership test.
#include "Tesslet/RoomHandlerTest.h"
#include "extensions/interpreter/core/Core_Operators.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
class FieldHandlersTest : public RoomHandlerTest {
 protected:
  void SetUp() override {
    RoomHandlerTest::SetUp();
    m_box = AddObject("obj_box", {100001, 100002, 100003});
    m_empty = AddObject("obj_empty");
    const double hp[] = {5, 7, 9};
    for (size_t i = 0; i < 3; ++i) SetVar(ValueOf(m_instances[i]), "hp", Real(hp[i]));
    SetVar(ValueOf(m_instances[0]), "blank", CTessValue());
    m_struct = NewStructValue();
    SetVar(m_struct, "x", Real(1));
  }
  void TearDown() override {
    m_struct.SetUndefined();
    RoomHandlerTest::TearDown();
  }

  static CTessValue Real(double d) { return CTessValue::Real(d); }
  CEnumRef Field(const char* name) { return vrs_action_field(At(2, 5), Str(name)); }

  int32_t m_box = -1;
  int32_t m_empty = -1;
  CTessValue m_struct;
};

TEST_F(FieldHandlersTest, ReadsTakeTheFirstVisitedObjectOrFailWithTheirTexts) {
  const std::string box = std::to_string(m_box);
  const std::string empty = std::to_string(m_empty);
  struct Row {
    const char* name;
    CTessValue target;
    const char* field;
    std::string read;   // the value read, or empty
    std::string error;  // the message, or empty
  };
  const Row rows[] = {
      {"an instance id", Real(100002), "hp", "7", ""},
      {"an existing variable holding undefined", Real(100001), "blank", "null", ""},
      {"an object index: the first instance a with over it visits", Real(m_box), "hp", "9", ""},
      {"an instance value", ValueOf(m_instances[1]), "hp", "7", ""},
      {"a struct", m_struct, "x", "1", ""},
      {"an id no instance has", Real(100123), "hp", "", "Couldn't find any instances of 100123."},
      {"an object without instances", Real(m_empty), "hp", "", "Couldn't find any instances of " + empty + " (obj_empty)"},
      {"noone", Real(-4), "hp", "", "Couldn't find any instances of -4."},
      {"global", Real(-5), "hp", "", "Couldn't find any instances of -5."},
      {"an object whose first instance lacks it", Real(m_box), "mana", "",
       box + " (obj_box) does not have a variable `mana`"},
      {"an id of an instance lacking it", Real(100001), "mana", "", "100001 (obj_box) does not have a variable `mana`"},
      {"an instance value lacking it", ValueOf(m_instances[1]), "mana", "",
       "100002 (obj_box) does not have a variable `mana`"},
      {"a struct lacking it", m_struct, "zz", "",
       vrs_value_print(m_struct.Get()) + " (struct) does not have a variable `zz`"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({Str("below"), row.target});
    CEnumValue* result = Run(thread, Field(row.field));
    if (row.error.empty()) {
      EXPECT_TRUE(Ok(result));
      EXPECT_EQ(Stack(thread), (std::vector<std::string>{"below", row.read})) << "the value takes the target's slot";
    } else {
      EXPECT_TRUE(Failed(result));
      EXPECT_EQ(Message(thread), row.error);
      EXPECT_EQ(thread->h_error_text, "[error] " + row.error + "\n called from main[L2,c5]");
      EXPECT_EQ(Stack(thread).size(), 2u) << "the target stays";
    }
  }
}

TEST_F(FieldHandlersTest, AReadOfATargetNoWithTakesRaisesTheRunnersError) {
  vrs_thread* thread = Thread({ArrayOf({})});
  EXPECT_EQ(Thrown([&] { Run(thread, Field("hp")); }), "invalid with reference");
  vrs_thread* text = Thread({Str("box")});
  EXPECT_EQ(Thrown([&] { Run(text, Field("hp")); }), "unable to convert string \"box\" to integer");
}

TEST_F(FieldHandlersTest, WritesGoToOneObjectAndPopBothOperandsFirst) {
  struct Row {
    const char* name;
    CTessValue target;
    int written;  // the instance written, or -1
  };
  const Row rows[] = {{"an id", Real(100002), 1}, {"an object index: the first visited only", Real(m_box), 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({Str("below"), row.target, Real(40)});
    EXPECT_TRUE(Ok(Run(thread, vrs_action_field_set(At(3), Str("hp")))));
    EXPECT_EQ(Stack(thread), std::vector<std::string>{"below"});
    EXPECT_TRUE(VacatedAreZero(thread));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Show(GetVar(ValueOf(m_instances[size_t(i)]), "hp")) == "40", i == row.written) << i;
    SetVar(ValueOf(m_instances[size_t(row.written)]), "hp", Real(7));
  }

  vrs_thread* created = Thread({m_struct, Str("made")});
  EXPECT_TRUE(Ok(Run(created, vrs_action_field_set(At(3), Str("fresh")))));
  EXPECT_EQ(Show(GetVar(m_struct, "fresh")), "made") << "a missing variable is created";
  EXPECT_TRUE(Stack(created).empty() && VacatedAreZero(created));
}

TEST_F(FieldHandlersTest, WritesThatNameNothingFailAfterThePop) {
  Destroy(m_instances[1]);
  struct Row {
    const char* name;
    CTessValue target;
    std::string error;
  };
  const Row rows[] = {
      {"a destroyed instance's id: the runner's error reading its id, its message", Real(100002),
       "Unable to find any instance for object index '100002' name '<undefined>'"},
      {"noone", Real(-4), "Couldn't find any instances of -4."},
      {"an object without instances", Real(m_empty),
       "Couldn't find any instances of " + std::to_string(m_empty) + " (obj_empty)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({row.target, Real(1)});
    EXPECT_TRUE(Failed(Run(thread, vrs_action_field_set(At(3), Str("hp")))));
    EXPECT_EQ(thread->h_error_text, "[error] " + row.error + "\n called from main[L3,c1]");
    EXPECT_TRUE(Stack(thread).empty() && VacatedAreZero(thread));
  }
}

TEST_F(FieldHandlersTest, MembershipIsABoolOfTheFirstVisitedObject) {
  struct Row {
    const char* name;
    CTessValue field;
    CTessValue target;
    bool negated;
    const char* answer;
  };
  const Row rows[] = {
      {"a struct's variable", Str("x"), m_struct, false, "1"},
      {"negated", Str("x"), m_struct, true, "0"},
      {"a struct lacking it", Str("nope"), m_struct, false, "0"},
      {"an id", Str("hp"), Real(100001), false, "1"},
      {"an id no instance has: false, no error", Str("hp"), Real(100123), false, "0"},
      {"the same negated", Str("hp"), Real(100123), true, "1"},
      {"an object index", Str("blank"), Real(m_box), false, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({Str("below"), row.field, row.target});
    EXPECT_TRUE(Ok(Run(thread, vrs_action_in(At(4), CTessValue::Bool(row.negated)))));
    ASSERT_EQ(Stack(thread), (std::vector<std::string>{"below", row.answer}));
    const RValue& top = thread->h_scope->h_stack.Peek();
    EXPECT_EQ(RValue_Kind(&top), RVK_BOOL) << "a bool, not a number";
  }
  vrs_thread* thread = Thread({Str("hp"), Real(m_empty)});
  EXPECT_TRUE(Failed(Run(thread, vrs_action_in(At(4), CTessValue::Bool(false)))));
  EXPECT_EQ(Message(thread), "Couldn't find any instances of " + std::to_string(m_empty) + " (obj_empty)");
}
CEnumRef FieldAop(vrs_pos* at, int op, const char* name) {
  return vrs_action_field_aop(at, CTessValue::Real(op), Str(name));
}

TEST_F(FieldHandlersTest, ACompoundAssignmentUpdatesEveryVisitedObject) {
  vrs_thread* thread = Thread({Str("below"), Real(m_box), Real(1)});
  EXPECT_TRUE(Ok(Run(thread, FieldAop(At(5), VRS_OP_SUB, "hp"))));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Show(GetVar(ValueOf(m_instances[i]), "hp")), std::to_string(4 + 2 * i));
  EXPECT_EQ(Stack(thread), std::vector<std::string>{"below"});
  EXPECT_TRUE(VacatedAreZero(thread));

  vrs_thread* one = Thread({Real(100002), Real(10)});
  EXPECT_TRUE(Ok(Run(one, FieldAop(At(5), VRS_OP_ADD, "hp"))));
  EXPECT_EQ(Show(GetVar(ValueOf(m_instances[1]), "hp")), "16") << "an id: that instance only";
  EXPECT_EQ(Show(GetVar(ValueOf(m_instances[0]), "hp")), "4");
}

TEST_F(FieldHandlersTest, ACompoundAssignmentStopsAtItsFirstFailure) {
  // The visit goes 100003, 100002, 100001; the second lacks mana, which the
  // others have: the test asks the whole target, so the operator meets
  // undefined there and raises.
  SetVar(ValueOf(m_instances[0]), "mana", Real(1));
  SetVar(ValueOf(m_instances[2]), "mana", Real(3));
  SetVar(ValueOf(m_instances[1]), "word", Str("w"));
  Destroy(m_instances[2]);
  const std::string box = std::to_string(m_box);
  struct Row {
    const char* name;
    CTessValue target;
    int op;
    const char* field;
    std::string error;  // the start of the message
  };
  const Row rows[] = {
      {"an id whose instance is gone: the probe's error", Real(100003), VRS_OP_ADD, "hp",
       "Unable to find any instance for object index '100003'"},
      {"no instance has it", Real(m_box), VRS_OP_ADD, "nothing",
       "`" + box + "` (obj_box) does not have a variable `nothing`"},
      {"a struct lacking it", m_struct, VRS_OP_ADD, "count",
       "`" + vrs_value_print(m_struct.Get()) + "` (struct) does not have a variable `count`"},
      {"an id lacking it", Real(100001), VRS_OP_ADD, "word", "`100001` (obj_box) does not have a variable `word`"},
      {"a number added to a string: the operator's error", Real(100002), VRS_OP_ADD, "word",
       "unable to add a number to string"},
      {"an operator without an implementation", Real(100001), VRS_OP_CCT, "hp", "No idea how to apply this operator"},
      {"noone", Real(-4), VRS_OP_ADD, "hp", "Couldn't find any instances of -4."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_thread* thread = Thread({row.target, Real(1)});
    EXPECT_TRUE(Failed(Run(thread, FieldAop(At(6, 2), row.op, row.field))));
    EXPECT_TRUE(Message(thread).starts_with(row.error)) << Message(thread);
    EXPECT_TRUE(Stack(thread).empty() && VacatedAreZero(thread));
  }
  m_fake.inactive.clear();
  m_fake.ids[100003] = m_instances[2];
  vrs_thread* thread = Thread({Real(m_box), Real(10)});
  EXPECT_TRUE(Failed(Run(thread, FieldAop(At(6, 2), VRS_OP_ADD, "mana"))));
  EXPECT_EQ(Message(thread).find("does not have"), std::string::npos) << "the operator's own error: " << Message(thread);
  EXPECT_EQ(Show(GetVar(ValueOf(m_instances[2]), "mana")), "13") << "the first visited keeps its update";
  EXPECT_EQ(Show(GetVar(ValueOf(m_instances[0]), "mana")), "1") << "the third is not visited";
}
}  // namespace
