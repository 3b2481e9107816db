// Arrays owned by the collector: an unreachable array goes with its strings
// and nested arrays, on the main thread or through the worker's record; a
// reachable array keeps what its elements hold alive.
#include "ArrayTestUtil.h"

#include "Files/Code/Code_Variable.h"
#include "Files/Object/CWeakRef.h"

namespace {

// A value naming the array without a reference of its own.
RValue ArrayValue(RefDynamicArrayOfRValue* a) {
  RValue v{};
  v.arr = a;
  v.kind = RVK_ARRAY;
  return v;
}

RValue ObjectValue(QZObjectBase* o) {
  RValue v{};
  v.obj = o;
  v.kind = RVK_OBJECT;
  return v;
}

void SetElement(RefDynamicArrayOfRValue* a, int32_t i, const RValue& value) {
  RValue holder = ArrayValue(a);
  RValue copy = value;
  Array_SetElement(&holder, &copy, nullptr, i);
}

// The parameter: whether sweeps hand their objects to the worker.
class ArrayCollectTest : public ArrayFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ArrayFixture::SetUp();
    if (GetParam()) {
      GC_SetMultithreaded(true);
      GC_StartThread();
    }
  }
};

// Made in the order a sweep visits them (lowest table index first): the
// nested array goes before the arrays and the struct whose values hold it.
TEST_P(ArrayCollectTest, UnreachableArrayGoesWithItsStringsAndNestedArrays) {
  RValue* text = NewString("element");
  RefDynamicArrayOfRValue* inner = Array_Create();
  RefDynamicArrayOfRValue* outer = Array_Create();
  QZObjectBase* holder = NewStruct();
  SetElement(inner, 0, *text);
  SetElement(outer, 0, *text);
  SetElement(outer, 1, ArrayValue(inner));
  SetElement(outer, 2, Real(3));
  RValue outerValue = ArrayValue(outer);
  holder->AddRValue("items", &outerValue, 0);
  ASSERT_EQ(text->str->refs.load(), 3);

  GC_Collect(0);
  EXPECT_FALSE(Registered(inner));
  EXPECT_FALSE(Registered(outer));
  EXPECT_FALSE(Registered(holder));
  // The worker never releases a string: the record carries them to the
  // main thread, which lets go of them once the batch is done.
  EXPECT_EQ(text->str->refs.load(), GetParam() ? 3 : 1);
  GC_CollectAll();
  EXPECT_EQ(text->str->refs.load(), 1);
}

TEST_P(ArrayCollectTest, ReachableArrayKeepsWhatItsElementsHold) {
  QZObjectBase* root = NewStruct();
  GC_AddRoot(root);
  RefDynamicArrayOfRValue* list = Array_Create();
  RefDynamicArrayOfRValue* nested = Array_Create();
  QZObjectBase* direct = NewStruct();
  QZObjectBase* deep = NewStruct();
  SetElement(list, 0, ObjectValue(direct));
  SetElement(list, 1, ArrayValue(nested));
  SetElement(nested, 3, ObjectValue(deep));
  RValue listValue = ArrayValue(list);
  root->AddRValue("list", &listValue, 0);

  for (int generation : {0, 4}) {
    GC_Collect(generation);
    GC_CollectAll();
    for (QZObjectBase* o : {static_cast<QZObjectBase*>(list), static_cast<QZObjectBase*>(nested), direct, deep})
      EXPECT_TRUE(Registered(o)) << "generation " << generation << " kind " << o->m_objectKind;
  }

  RValue_SetUndefined(root->FindSlotByName("list"));
  GC_Collect(4);
  GC_CollectAll();
  for (const void* o : {static_cast<const void*>(list), static_cast<const void*>(nested),
                        static_cast<const void*>(direct), static_cast<const void*>(deep)})
    EXPECT_FALSE(Registered(o));
}

TEST_P(ArrayCollectTest, WeakReferenceToAFreedArrayReadsUndefined) {
  auto* weak = new CWeakRef();
  GC_AddRoot(weak);
  RefDynamicArrayOfRValue* target = Array_Create();
  weak->SetTarget(target);
  target->AddWeakRef(weak);

  GC_Collect(0);
  EXPECT_FALSE(Registered(target));
  EXPECT_EQ(weak->m_target, nullptr);
  RValue* out = NewValue();
  ASSERT_TRUE(Variable_GetSlotValue(out, weak->FindSlotByName("ref"), weak, ARRAY_INDEX_NONE, false, false));
  EXPECT_EQ(out->kind, uint32_t(RVK_UNDEFINED));
}

INSTANTIATE_TEST_SUITE_P(Worker, ArrayCollectTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// Freed explicitly, an array lets go of its elements and clears the weak
// references that point at it.
TEST_F(ArrayFixture, FreeObjectNowReleasesElementsAndClearsWeakReferences) {
  RValue* text = NewString("element");
  RefDynamicArrayOfRValue* a = Array_Create();
  SetElement(a, 0, *text);
  auto* weak = new CWeakRef();
  GC_AddRoot(weak);
  weak->SetTarget(a);
  a->AddWeakRef(weak);
  ASSERT_EQ(text->str->refs.load(), 2);

  EXPECT_TRUE(GC_FreeObjectNow(a, false));
  EXPECT_EQ(text->str->refs.load(), 1);
  EXPECT_EQ(weak->m_target, nullptr);
}

}  // namespace
