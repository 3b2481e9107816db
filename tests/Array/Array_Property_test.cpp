// Native property objects in slots and elements: reads call the getter,
// writes the setter, with the index as an int64 argument.
#include "ArrayTestUtil.h"

#include "Files/Object/QZObjectBase.h"

namespace {

// Checks that reading or writing a value that holds a property object runs its accessor and passes
// the right target, value and index. Getter and Setter write what they receive into one shared
// record, s_call, which the tests then compare with what they passed in. The record outlives a
// single test, so the fixture clears it before and after each one, and tests that loop over cases
// clear it for every case. The remaining tests cover the property object itself: its layout, its
// reuse after being freed, and the errors raised when an accessor or a target is absent.
struct CallRecord {
  int calls = 0;
  QZObjectBase* self = nullptr;
  QZObjectBase* other = nullptr;
  int argc = 0;
  RValue value = RValue_MakeUnset();  // the setter's value argument
  RValue index = RValue_MakeUnset();
};
CallRecord s_call;

void ResetCall() {
  // The record may still hold the string a setter call received; it is let go before the fields
  // are overwritten.
  RValue_Release(&s_call.value);
  s_call = CallRecord{};
}

RValue* Getter(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  ++s_call.calls;
  s_call.self = self;
  s_call.other = other;
  s_call.argc = argc;
  s_call.index = *args[0];
  // The result carries the low byte of the index, so a test can tell from the value alone which
  // index arrived: 4 reads as 44, 1 as 41. The mask keeps the no-index value in the same small
  // range.
  RValue_SetReal(result, 40.0 + static_cast<double>(args[0]->i64 & 0xff));
  return result;
}

RValue* Setter(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  ++s_call.calls;
  s_call.self = self;
  s_call.other = other;
  s_call.argc = argc;
  // Assigned through the RValue function and not with a plain copy, since the value can be a
  // string that the record keeps after the call.
  RValue_Assign(&s_call.value, args[0]);
  // The index is the second element of args although argc counts 1 on a write, as the slot write
  // test expects; a setter cannot rely on argc to find it.
  s_call.index = *args[1];
  return result;
}

class ArrayPropertyTest : public ArrayFixture {
 protected:
  void SetUp() override {
    ArrayFixture::SetUp();
    ResetCall();
  }
  void TearDown() override {
    // The record lets go of its value before the base teardown runs its collections.
    ResetCall();
    ArrayFixture::TearDown();
  }
  // A slot holding a new property object.
  RValue* NewProperty(QZObjectBase* owner, CompiledScriptFunction get, CompiledScriptFunction set) {
    QZObjectBase* property = Property_Create(owner, get, set);
    RValue* slot = NewValue();
    // The slot is filled by hand with the bare object kind, because Property_FromValue accepts no
    // extra bits in the kind word.
    slot->obj = property;
    slot->flags = 0;
    slot->kind = RVK_OBJECT;
    return slot;
  }
  // Two separate objects, so that comparing addresses shows whether the owner or the passed self
  // reached the accessor.
  QZObjectBase m_owner{0, RVK_UNSET};
  QZObjectBase m_self{0, RVK_UNSET};
};

TEST_F(ArrayPropertyTest, CreateMakesAKindFourObjectHoldingThreePointers) {
  RValue* slot = NewProperty(&m_owner, Getter, Setter);
  QZObjectBase* property = slot->obj;
  EXPECT_EQ(property->m_objectKind, OBJECT_KIND_PROPERTY);
  EXPECT_STREQ(property->m_className, "Property");
  EXPECT_EQ(property->m_flags, OBJECT_FLAG_EXTENSIBLE);
  EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_OWNER), &m_owner);
  // The slots give back untyped pointers, so the function is cast to match.
  EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_GETTER), reinterpret_cast<void*>(Getter));
  EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_SETTER), reinterpret_cast<void*>(Setter));
  EXPECT_EQ(Property_FromValue(slot), property);
  RValue marked = *slot;
  marked.kind |= RVK_MARK_MAP;  // only the exact kind word counts
  EXPECT_EQ(Property_FromValue(&marked), nullptr);
}

// Property objects are plain objects of their kind: a freed one waits on the
// kind's recycle list and comes back reset from the next Property_Create.
TEST_F(ArrayPropertyTest, FreedPropertyIsRecycledByTheNextCreate) {
  QZObjectBase* first = Property_Create(&m_owner, Getter, Setter);
  // Flags and prototype are changed first, so that anything left over from the first use would
  // show in the recycled object.
  first->m_flags |= OBJECT_FLAG_CLASSNAME_SET;
  first->m_prototype = &m_self;
  ASSERT_TRUE(GC_FreeObjectNow(first, false));
  // Owner and setter are null this time, where the first property had both; an old pointer left in
  // the map would fail the checks below.
  QZObjectBase* again = Property_Create(nullptr, Getter, nullptr);
  // The remaining checks mean something only if the same memory came back, so the test stops here
  // otherwise.
  ASSERT_EQ(again, first);
  EXPECT_TRUE(Registered(again));
  EXPECT_EQ(again->m_objectKind, OBJECT_KIND_PROPERTY);
  EXPECT_STREQ(again->m_className, "Property");
  EXPECT_EQ(again->m_flags, OBJECT_FLAG_EXTENSIBLE);
  EXPECT_EQ(again->m_prototype, nullptr);
  EXPECT_EQ(again->m_slots, nullptr) << "the three pointers live in the map";
  EXPECT_EQ(Property_GetSlotPointer(again, PROPERTY_SLOT_OWNER), nullptr);
  EXPECT_EQ(Property_GetSlotPointer(again, PROPERTY_SLOT_GETTER), reinterpret_cast<void*>(Getter));
  EXPECT_EQ(Property_GetSlotPointer(again, PROPERTY_SLOT_SETTER), nullptr);
}

TEST_F(ArrayPropertyTest, SlotReadCallsTheGetterWithTheIndex) {
  struct Case {
    const char* what;
    bool owned;
    int32_t index;
  } cases[] = {
      {"owner, indexed", true, 4},
      {"no owner: self is the target", false, 4},
      {"no index travels as the no-index value", true, ARRAY_INDEX_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCall();
    RValue* slot = NewProperty(c.owned ? &m_owner : nullptr, Getter, Setter);
    RValue* out = NewValue();
    // The same self is passed in every case, so the owned cases also prove that an owner takes
    // precedence over it.
    ASSERT_TRUE(Variable_GetSlotValue(out, slot, &m_self, c.index, false, false));
    QZObjectBase* target = c.owned ? &m_owner : &m_self;
    EXPECT_EQ(s_call.calls, 1);
    EXPECT_EQ(s_call.self, target);
    // The getter sees the target both as self and as other; the passed self does not appear as
    // other when there is an owner.
    EXPECT_EQ(s_call.other, target);
    EXPECT_EQ(s_call.argc, 1);
    EXPECT_EQ(s_call.index.kind, RVK_INT64);
    EXPECT_EQ(s_call.index.i64, static_cast<int64_t>(c.index));
    EXPECT_EQ(out->real, 40.0 + (c.index & 0xff));
  }
}

TEST_F(ArrayPropertyTest, SlotWriteCallsTheSetterWithValueThenIndex) {
  RValue* slot = NewProperty(&m_owner, Getter, Setter);
  RValue* value = NewString("v");
  // A self other than the owner is passed, and the owner must still be the one the setter sees.
  Variable_SetSlotValue(slot, value, &m_self, 2);
  EXPECT_EQ(s_call.calls, 1);
  EXPECT_EQ(s_call.self, &m_owner);
  EXPECT_EQ(s_call.argc, 1);
  EXPECT_STREQ(RValue_GetCString(&s_call.value), "v");
  EXPECT_EQ(s_call.index.kind, RVK_INT64);
  EXPECT_EQ(s_call.index.i64, 2);
  EXPECT_EQ(slot->kind, RVK_OBJECT) << "the property stays in the slot";
}

TEST_F(ArrayPropertyTest, PropertyElementReadsAndWritesThroughItsAccessors) {
  RValue* property = NewProperty(nullptr, Getter, Setter);
  // The array belongs to kCaller, which the fixture also sets as the current array owner.
  RValue* slot = NewArray({0, 0}, kCaller);
  // Puts the property object itself into element 1, so that later accesses to that element go
  // through it.
  Variable_StoreSlot(&slot->arr->m_items[1], property, nullptr, ARRAY_INDEX_NONE);
  RValue* out = NewValue();
  // Index 1 does two jobs: it selects the element and is then handed to the getter, which answers
  // 40 + 1 = 41.
  ASSERT_TRUE(Variable_GetSlotValue(out, slot, &m_self, 1, false, false));
  EXPECT_EQ(s_call.calls, 1);
  EXPECT_EQ(s_call.self, &m_self);
  EXPECT_EQ(s_call.index.i64, 1);
  EXPECT_EQ(out->real, 41.0);

  RValue seven = Real(7);
  Variable_SetSlotValue(slot, &seven, &m_self, 1);
  // The record was not cleared after the read, so 2 means one getter call and one setter call; the
  // write does not read the element through the getter first.
  EXPECT_EQ(s_call.calls, 2);
  EXPECT_EQ(s_call.value.real, 7.0);
  EXPECT_EQ(s_call.index.i64, 1);
  // The 7 went to the setter, and the element still holds the property.
  EXPECT_EQ(slot->arr->m_items[1].obj, property->obj);
}

TEST_F(ArrayPropertyTest, MissingAccessorOrTargetRaises) {
  struct Case {
    const char* what;
    bool owned;
    bool withSelf;
    bool hasGetter;
    bool hasSetter;
    bool write;
    const char* message;
  } cases[] = {
      {"null setter", true, true, true, false, true, "Unable to set property"},
      {"null getter", true, true, false, true, false, "Unable to get property"},
      {"read with neither owner nor self", false, false, true, true, false,
       "Dynamically bound property called with NULL self"},
      {"write with neither owner nor self", false, false, true, true, true,
       "Dynamically bound property called with NULL self"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCall();
    RValue* slot = NewProperty(c.owned ? &m_owner : nullptr, c.hasGetter ? Getter : nullptr,
                               c.hasSetter ? Setter : nullptr);
    QZObjectBase* self = c.withSelf ? &m_self : nullptr;
    RValue* out = NewValue();
    RValue one = Real(1);
    std::string raised = Test_ErrorText([&] {
      if (c.write)
        Variable_SetSlotValue(slot, &one, self, 0);
      else
        Variable_GetSlotValue(out, slot, self, 0, false, false);
    });
    EXPECT_EQ(raised, c.message);
    // The error has to be raised before any accessor runs.
    EXPECT_EQ(s_call.calls, 0);
  }
}

}  // namespace
