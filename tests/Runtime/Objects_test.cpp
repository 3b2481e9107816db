// Structs, prototypes, class names, member tests and the memory dump's
// entries, on a live collector.
#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "GC/GCTestFixture.h"
#include "RuntimeTestUtil.h"

namespace {

class RuntimeObjectsTest : public GCTest {
 protected:
  void TearDown() override {
    Variable_BuiltIn_Free();
    m_instanceSlotCount.Set(0);
    GCTest::TearDown();
  }
  ScopedSwitch<int> m_instanceSlotCount{g_InstanceSlotCount};
};

TEST_F(RuntimeObjectsTest, StructCreateMakesAnEmptyRegisteredStruct) {
  ScopedSwitch instanceSlotCount(g_InstanceSlotCount, 12);
  RValue out;
  out.flags = 0xFF;
  Struct_Create(&out);
  ASSERT_EQ(out.kind, uint32_t(RVK_OBJECT));
  EXPECT_EQ(out.flags, 0u);
  QZObjectBase* s = out.obj;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_objectKind, uint32_t(OBJECT_KIND_STRUCT));
  EXPECT_EQ(s->m_slotCount, 12u);
  EXPECT_EQ(s->m_slots, nullptr);
  EXPECT_EQ(s->m_defaultSlotKind, uint32_t(RVK_UNSET));
  EXPECT_EQ(s->m_prototype, nullptr);
  EXPECT_TRUE(Registered(s));
}

TEST_F(RuntimeObjectsTest, PrototypeAndClassName) {
  QZObjectBase* s = NewStruct();
  QZObjectBase* p = NewStruct();
  EXPECT_EQ(Object_SetPrototype(s, p), s);
  EXPECT_EQ(Object_GetPrototype(s), p);

  static const char first[] = "Vector2";
  Object_SetClassNameOnce(s, first);
  Object_SetClassNameOnce(s, "Other");
  EXPECT_EQ(s->m_className, first);
  EXPECT_TRUE(s->m_flags & OBJECT_FLAG_CLASSNAME_SET);
  Object_SetClassNameOnce(nullptr, "ignored");
}

// A prototype set while a cycle runs survives it even when the last other
// reference to it goes before the cycle ends.
TEST_F(RuntimeObjectsTest, SettingAPrototypeInformsTheCollector) {
  QZObjectBase* head = NewStruct();
  GC_AddRoot(head);
  QZObjectBase* node = head;
  for (int i = 0; i < 5000; ++i) {
    QZObjectBase* next = NewStruct();
    node->AddObject("next", next, 0);
    node = next;
  }
  QZObjectBase* prototype = NewStruct();
  node->AddObject("held", prototype, 0);
  GC_Collect(0);
  GC_SetTargetFrameTime(0);
  GC_Collect(-1);
  ASSERT_TRUE(GC_IsCycleInProgress());
  ASSERT_EQ(head->m_markStamp, GC_GetMarkStamp());

  Object_SetPrototype(head, prototype);
  RValue_SetUndefined(node->GetOwnSlotRef(Code_Variable_GetId(node, "held")));
  StepUntilDone();
  EXPECT_TRUE(Registered(prototype));
}

TEST_F(RuntimeObjectsTest, ExistsByNameLooksAtTheObjectAndItsPrototypeOnly) {
  QZObjectBase* proto = NewStruct();
  QZObjectBase* s = NewStruct();
  s->m_prototype = proto;
  s->AddReal("hp", 10, 0);
  proto->AddReal("speed", 2, 0);
  QZObjectBase* grand = NewStruct();
  grand->AddReal("deep", 1, 0);
  proto->m_prototype = grand;
  s->GetSlotRef(Code_Variable_GetId(s, "declared"));  // a cell that is still unset
  NewStruct()->AddReal("elsewhere", 1, 0);

  struct Case {
    const char* name;
    bool exists;
  } cases[] = {{"hp", true},    {"speed", true},      {"declared", true},
               {"deep", false}, {"elsewhere", false}, {"never_named", false}};
  for (const Case& c : cases) EXPECT_EQ(Variable_ExistsByName(s, c.name), c.exists) << c.name;

  QZObjectBase* bare = NewStruct();
  EXPECT_FALSE(Variable_ExistsByName(bare, "hp"));
  EXPECT_EQ(bare->m_variableMap, nullptr) << "asking makes no map";
  EXPECT_FALSE(Variable_ExistsByName(nullptr, "hp"));
}

TEST_F(RuntimeObjectsTest, APrototypeWithASlotArrayHasEverySlot) {
  QZObjectBase* s = NewStruct();
  s->m_prototype = QZObjectBase::Alloc(4, RVK_UNSET, OBJECT_KIND_STRUCT, true);
  NewStruct()->AddReal("known", 1, 0);
  EXPECT_TRUE(Variable_ExistsByName(s, "known"));
  EXPECT_FALSE(Variable_ExistsByName(s, "never_named")) << "a name without an id";
}

TEST_F(RuntimeObjectsTest, ABuiltinVariableNameFallsBackToItsVariableId) {
  QZObjectBase* s = NewStruct();
  s->AddReal("image_speed_bonus", 1, 0);  // stored under its variable id
  Variable_BuiltIn_Add("image_speed_bonus", nullptr, nullptr);
  Variable_BuiltIn_Add("direction_bonus", nullptr, nullptr);
  ASSERT_EQ(Variable_BuiltIn_Find("image_speed_bonus"), 0);
  EXPECT_TRUE(Variable_ExistsByName(s, "image_speed_bonus"));
  EXPECT_FALSE(Variable_ExistsByName(s, "direction_bonus"));
}

TEST_F(RuntimeObjectsTest, InstancesAnswerByTheirVariableRead) {
  runtime_test::FakeInstances instances;
  QZObjectBase* instance = NewStruct();
  instance->m_objectKind = OBJECT_KIND_INSTANCE;
  instance->AddReal("hp", 3, 0);
  Code_Variable_GetId(instance, "score");  // a name with an id but no cell
  *instance->GetOwnSlotRef(Code_Variable_GetId(instance, "unset")) = RValue_MakeUnset();
  EXPECT_TRUE(Variable_ExistsByName(instance, "hp"));
  EXPECT_FALSE(Variable_ExistsByName(instance, "score"));
  EXPECT_FALSE(Variable_ExistsByName(instance, "unset"));
  instance->m_objectKind = OBJECT_KIND_STRUCT;
}

TEST_F(RuntimeObjectsTest, MemoryDumpEntriesJoinTheTwoWords) {
  QZObjectBase* dump = NewStruct();
  MemoryDump_AddEntry(dump, "totalUsed", 0x89ABCDEFu, 0x01234567u);
  MemoryDump_AddEntry(nullptr, "ignored", 1, 2);
  RValue* member = Struct_FindMember(dump, "totalUsed");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->kind, uint32_t(RVK_INT64));
  EXPECT_EQ(member->i64, 0x0123456789ABCDEFLL);
}

}  // namespace
