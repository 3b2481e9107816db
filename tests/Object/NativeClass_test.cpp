// Native classes: the shared prototype the first object of a class makes,
// and members read and written through its property objects.
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "GC/GCTestFixture.h"

namespace {
// The accessors keep the value in the accessed object's member "stored".
RValue* GetStored(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_Assign(result, self->FindSlotByName("stored"));
  return result;
}

// The value goes to the object the access was made on, not to the prototype that holds the
// property, so objects sharing one prototype keep separate values.
RValue* SetStored(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  self->AddRValue("stored", args[0], 0);
  return result;
}

// Gives no value. The built-in is registered only so that its name has a built-in index.
bool NoBuiltinValue(CInstance*, int32_t, RValue*) { return false; }

constexpr const char* kBuiltinName = "native_class_builtin";
// One member with an ordinary name and a setter, and one that shares its name with a built-in
// variable and has no setter.
const CNativeClassMember kMembers[] = {{"level", GetStored, SetStored}, {kBuiltinName, GetStored, nullptr}};

// The cell of the prototype's own map under id, or null.
RValue* OwnCell(QZObjectBase* object, int id) {
  // Looks in the object's own map and nowhere else, so it neither creates a missing cell nor falls
  // back to a prototype.
  auto* e = object->m_variableMap ? object->m_variableMap->Find(id) : nullptr;
  return e ? e->value : nullptr;
}

class NativeClassTest : public GCTest {
 protected:
  void SetUp() override {
    GCTest::SetUp();
    Variable_BuiltIn_Add(kBuiltinName, NoBuiltinValue, nullptr);
  }
  void TearDown() override {
    // The holder is cleared because the base TearDown ends the collector's objects, the prototype
    // among them; the next test must start without one. The table of built-ins is freed last.
    m_holder = nullptr;
    GCTest::TearDown();
    Variable_BuiltIn_Free();
  }
  QZObjectBase* Make() {
    QZObjectBase* o = NewStruct();
    // The flag is cleared first, so that a test finding the object extensible knows that
    // InitNativeClass set it.
    o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    QZObjectBase::InitNativeClass(o, &m_holder, "Gadget", "GadgetPrototype", kMembers, 2);
    return o;
  }
  QZObjectBase* m_holder = nullptr;
};
}  // namespace

TEST_F(NativeClassTest, WithoutAHolderOnlyTheClassIsSet) {
  QZObjectBase* o = NewStruct();
  o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  // The count is taken before the call, to show that without a holder no prototype or property
  // object gets registered.
  int32_t registered = GC_GetRegisteredCount();
  QZObjectBase::InitNativeClass(o, nullptr, "Gadget", "GadgetPrototype", kMembers, 2);
  EXPECT_TRUE(o->IsExtensible());
  EXPECT_STREQ(o->m_className, "Gadget");
  EXPECT_EQ(o->m_prototype, nullptr);
  EXPECT_EQ(GC_GetRegisteredCount(), registered);
}

TEST_F(NativeClassTest, FirstObjectMakesTheRootedPrototypeAndLaterOnesShareIt) {
  QZObjectBase* first = Make();
  QZObjectBase* prototype = m_holder;
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(first->m_prototype, prototype);
  EXPECT_TRUE(first->IsExtensible());
  EXPECT_STREQ(first->m_className, "Gadget");
  EXPECT_STREQ(prototype->m_className, "GadgetPrototype");
  EXPECT_EQ(prototype->m_prototype, nullptr);
  EXPECT_TRUE(prototype->IsExtensible());

  RValue* toString = Struct_FindMember(prototype, "toString");
  ASSERT_NE(toString, nullptr);
  EXPECT_EQ(toString->flags, 6u);
  EXPECT_TRUE(JS_IsCallable(toString));

  struct Expected {
    int id;
    CompiledScriptFunction setter;
  } expected[] = {{Code_Variable_FindId("level"), SetStored}, {Variable_BuiltIn_Find(kBuiltinName), nullptr}};
  // Zero is a valid index; a name that was not found would give a negative one.
  ASSERT_GE(expected[1].id, 0);
  ASSERT_LT(expected[1].id, BUILTIN_VARIABLE_ID_LIMIT) << "a built-in name takes the built-in's index";
  std::vector<QZObjectBase*> properties;
  for (const Expected& e : expected) {
    RValue* cell = OwnCell(prototype, e.id);
    ASSERT_NE(cell, nullptr) << "id " << e.id;
    QZObjectBase* property = Property_FromValue(cell);
    ASSERT_NE(property, nullptr);
    // The property sits on the shared prototype and so has no owner. The accessors are handed the
    // object being accessed instead.
    EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_OWNER), nullptr);
    EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_GETTER), reinterpret_cast<void*>(GetStored));
    EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_SETTER), reinterpret_cast<void*>(e.setter));
    properties.push_back(property);
  }

  int32_t registered = GC_GetRegisteredCount();
  QZObjectBase* second = Make();
  EXPECT_EQ(second->m_prototype, prototype);
  EXPECT_EQ(m_holder, prototype);
  // The first Make also registered the prototype and its properties. The second finds the holder
  // filled and adds nothing but its own struct.
  EXPECT_EQ(GC_GetRegisteredCount(), registered + 1) << "only the new object";

  GC_Collect(4);
  GC_CollectAll();
  // Nothing roots the two objects, and the prototype does not refer to them, so sharing it does
  // not keep them alive.
  EXPECT_FALSE(Registered(first));
  EXPECT_FALSE(Registered(second));
  EXPECT_TRUE(Registered(prototype)) << "kept by the root container";
  EXPECT_TRUE(Registered(toString->obj));
  for (QZObjectBase* p : properties) EXPECT_TRUE(Registered(p));
}

TEST_F(NativeClassTest, MembersReadAndWriteTheAccessedObject) {
  QZObjectBase* a = Make();
  QZObjectBase* b = Make();
  // The id exists by now, because the first Make registered the member's name.
  int level = Code_Variable_FindId("level");
  RValue nine = RValue_MakeReal(9.0);
  RValue four = RValue_MakeReal(4.0);
  // Neither object has a cell of its own for "level", so GetSlotRef gives both the prototype's
  // cell with the property. The object passed along tells the setter where to store: 9 goes to a
  // and 4 to b.
  Variable_SetSlotValue(a->GetSlotRef(level), &nine, a, ARRAY_INDEX_NONE);
  Variable_SetSlotValue(b->GetSlotRef(level), &four, b, ARRAY_INDEX_NONE);
  for (auto [object, value] : {std::pair{a, 9.0}, std::pair{b, 4.0}}) {
    ScopedRValue out;
    ASSERT_TRUE(Variable_GetSlotValue(out.value(), object->GetSlotRef(level), object, ARRAY_INDEX_NONE, false, false));
    EXPECT_EQ(out->real, value);
  }

  ScopedRValue text;
  // Struct_FindMember gets the method from the prototype, and a is passed as self, so the text is
  // that of a.
  ASSERT_EQ(JS_CallMethodValue(a, text.value(), Struct_FindMember(m_holder, "toString"), 0, nullptr), 0);
  ASSERT_EQ(text->kind, uint32_t(RVK_STRING));
  std::string s = RValue_GetCString(text.value());
  // Searching backwards from position 0 matches only at the start, so the object's own member must
  // come first. The inherited "level" follows, and its value 9 is read through the getter.
  EXPECT_EQ(s.rfind("{ stored : 9, ", 0), 0u) << s;
  EXPECT_NE(s.find("level : 9"), std::string::npos) << s;
}
