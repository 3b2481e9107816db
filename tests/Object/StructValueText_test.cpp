// The text of a struct value: what its own or inherited "toString" returns.
#include <string>

#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Code/CScriptRef.h"
#include "GC/GCTestFixture.h"

namespace {

RValue* NamedHello(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_SetString(result, "hello");
  return result;
}

RValue* ANumber(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_SetReal(result, 42);
  return result;
}

class StructValueTextTest : public GCTest {
 protected:
  QZObjectBase* WithToString(CompiledScriptFunction fn) {
    QZObjectBase* s = NewStruct();
    auto* method = new CScriptRef(0, RVK_UNSET);
    method->m_function = fn;
    s->AddObject("toString", method, 0);
    return s;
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

TEST_F(StructValueTextTest, OwnAndInheritedToStringGiveTheText) {
  QZObjectBase* own = WithToString(NamedHello);
  EXPECT_EQ(TextOf(own), "hello");
  QZObjectBase* child = NewStruct();
  child->m_prototype = own;
  EXPECT_EQ(TextOf(child), "hello");
}

TEST_F(StructValueTextTest, ANumberOrNoToStringAddsNothing) {
  EXPECT_EQ(TextOf(WithToString(ANumber)), "");
  EXPECT_EQ(TextOf(NewStruct()), "");
}

}  // namespace
