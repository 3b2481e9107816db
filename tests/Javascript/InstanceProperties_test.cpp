// Instances in script-object mode: their built-in variables as accessor
// properties, read and written through the property model.
#include "Common/RunnerState.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Property.h"
#include "Variable/BuiltInInstanceFixture.h"

// Each test makes an instance and looks up its built-in variables by name through the property
// calls. Values are compared with the C++ field behind them, so reading and writing are both
// checked against the instance itself. Which names appear is checked for every registered variable
// against the exclusion list, and the last test repeats the lookup with script-object mode off.
class InstancePropertiesTest : public BuiltInInstanceTest {};

TEST_F(InstancePropertiesTest, BuiltInVariablesAreEnumerableAccessorProperties) {
  CInstance* instance = NewInstance(12, 34);
  RValue own;
  JS_GetOwnProperty(instance, &own, "x");
  // The own property is the accessor itself, not 12; the number only appears once JS_GetProperty
  // runs the getter.
  ASSERT_TRUE(JS_IsAccessorValue(&own));
  EXPECT_EQ(own.flags, uint32_t(RVF_ENUMERABLE));

  ScopedRValue x;
  RValue_SetUndefined(x.value());
  JS_GetProperty(instance, x.value(), "x");
  EXPECT_EQ(x->real, 12) << "the getter reads the instance";

  RValue moved = RValue_MakeReal(50);
  JS_PutProperty(instance, &moved, "x", true);
  EXPECT_EQ(instance->x, 50) << "the setter writes it";
  EXPECT_EQ(ReadReal(instance, "x"), 50);
}

TEST_F(InstancePropertiesTest, OnlyTheVariablesInstancesExposeBecomeProperties) {
  CInstance* instance = NewInstance();
  int exposed = 0;
  for (int id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const char* name = Variable_BuiltIn_GetName(id);
    RValue own;
    JS_GetOwnProperty(instance, &own, name);
    EXPECT_EQ(JS_IsAccessorValue(&own), !IsExcludedBuiltinVariable(name)) << name;
    exposed += JS_IsAccessorValue(&own) ? 1 : 0;
  }
  // If every name were excluded, the comparisons in the loop would still all hold, so this makes
  // sure some were exposed.
  EXPECT_GT(exposed, 0);
  RValue room;
  JS_GetOwnProperty(instance, &room, "room");
  // An absent property is answered with the unset kind, which is distinct from a property holding
  // undefined.
  EXPECT_EQ(RValue_Kind(&room), uint32_t(RVK_UNSET));
}

TEST_F(InstancePropertiesTest, OutsideScriptObjectModeInstancesHaveNone) {
  const ScopedSwitch scriptObjects(g_ScriptObjectMode, false);
  CInstance* instance = NewInstance();
  RValue own;
  JS_GetOwnProperty(instance, &own, "x");
  EXPECT_EQ(RValue_Kind(&own), uint32_t(RVK_UNSET));
}
