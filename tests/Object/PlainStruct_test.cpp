// Plain structs made by native code: the class "Object", the default hooks
// and the one shared "[[Object]]" prototype, made on first use and kept by
// the root container until the collector's shutdown.
#include <string>

#include "Files/Code/Code_Property.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/CWeakRef.h"
#include "GC/GCTestFixture.h"

namespace {

class PlainStructTest : public GCTest {
 protected:
  static QZObjectBase* NewPlain() {
    QZObjectBase* o = NewStruct();
    Struct_InitPlainObject(o);
    return o;
  }
  static std::string TextOf(QZObjectBase* object) {
    RValue v{};
    v.obj = object;
    v.kind = RVK_OBJECT;
    ScopedTextAccumulator acc(1);
    RValue_AppendText(acc.get(), &v);
    return acc.text();
  }
};

TEST_F(PlainStructTest, PlainStructsShareOneRootedObjectPrototype) {
  ASSERT_EQ(g_ObjectPrototype, nullptr);
  QZObjectBase* a = NewPlain();
  QZObjectBase* prototype = g_ObjectPrototype;
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(a->m_className, "Object");
  EXPECT_TRUE(a->IsExtensible());
  EXPECT_EQ(a->m_prototype, prototype);
  EXPECT_EQ(a->m_getOwnProperty, JS_DefaultGetOwnProperty);
  EXPECT_EQ(a->m_deleteProperty, JS_DefaultDeleteProperty);
  EXPECT_EQ(a->m_defineOwnProperty, JS_DefaultDefineOwnProperty);

  EXPECT_STREQ(prototype->m_className, "[[Object]]");
  EXPECT_EQ(prototype->m_prototype, nullptr);
  EXPECT_TRUE(prototype->IsExtensible());
  EXPECT_EQ(prototype->m_getOwnProperty, JS_DefaultGetOwnProperty);
  EXPECT_EQ(prototype->m_deleteProperty, nullptr) << "the get hook only";
  EXPECT_EQ(prototype->m_defineOwnProperty, nullptr);
  RValue* toString = Struct_FindMember(prototype, "toString");
  ASSERT_NE(toString, nullptr);
  EXPECT_EQ(toString->flags, 6u);
  EXPECT_TRUE(JS_IsCallable(toString));

  QZObjectBase* b = NewPlain();
  EXPECT_EQ(b->m_prototype, prototype) << "one prototype for all";

  // The inherited toString prints the struct's own members only.
  a->AddReal("x", 1, 7);
  EXPECT_EQ(TextOf(a), "{ x : 1 }");
  EXPECT_EQ(TextOf(b), "{  }");

  GC_Collect(4);
  GC_CollectAll();
  EXPECT_FALSE(Registered(a));
  EXPECT_FALSE(Registered(b));
  EXPECT_TRUE(Registered(prototype)) << "kept by the root container";
  EXPECT_TRUE(Registered(toString->obj));
  EXPECT_EQ(g_ObjectPrototype, prototype);

  // The collector's shutdown takes the roots: the next struct makes it anew.
  TearDown();
  EXPECT_EQ(g_ObjectPrototype, nullptr);
  SetUp();
  QZObjectBase* c = NewPlain();
  ASSERT_NE(g_ObjectPrototype, nullptr);
  EXPECT_EQ(c->m_prototype, g_ObjectPrototype);
}

// A weak reference is a plain struct of the class "WeakRef" with its own
// "ref" property.
TEST_F(PlainStructTest, AWeakReferenceIsAPlainStructWithItsRef) {
  QZObjectBase* target = NewPlain();
  auto* ref = new CWeakRef();
  ref->SetTarget(target);
  target->AddWeakRef(ref);
  EXPECT_STREQ(ref->m_className, "WeakRef");
  EXPECT_EQ(ref->m_prototype, g_ObjectPrototype);
  EXPECT_TRUE(ref->IsExtensible());
  RValue* cell = Struct_FindMember(ref, "ref");
  ASSERT_NE(cell, nullptr);
  QZObjectBase* property = Property_FromValue(cell);
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_GETTER), reinterpret_cast<void*>(CWeakRef_GetRef));
  EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_SETTER), nullptr) << "read-only";
}

}  // namespace
