// Writes through objects and targets: built-in setters, inherited native
// properties, all instances, object indices and instance ids.
#include "Common/RunnerState.h"
#include "Files/Code/Code_Property.h"
#include "VariableAccess/VariableAccessFixture.h"

namespace {
using TargetWriteTest = VariableAccessTest;

// The native setter has no access to the test object, so it leaves what it received in these two
// variables. The fixture does not reset them between tests.
QZObjectBase* s_propertySelf = nullptr;
double s_propertyValue = 0;

RValue* PropertySetter(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  s_propertySelf = self;
  // The value arrives as the first argument; -1 marks a call that came without one.
  s_propertyValue = argc > 0 ? args[0]->real : -1;
  return result;
}
// Leaves the result untouched, since the test only writes through the property.
RValue* PropertyGetter(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }
}  // namespace

TEST_F(TargetWriteTest, BuiltInVariablesAreWrittenThroughTheirSetters) {
  QZObjectBase* i = instances.Add(100001, 0);
  RValue nine = Real(9);
  EXPECT_TRUE(Variable_SetOnObject(i, kX, kNone, &nine));
  EXPECT_EQ(s_builtinValue, 9.0);
  EXPECT_EQ(s_builtinSelf, i);
  // kSpeedRo is registered with a null setter, so the write is refused by name.
  EXPECT_EQ(Test_ErrorText([&] { Variable_SetOnObject(i, kSpeedRo, kNone, &nine); }),
            "unable to set built in variable speed_ro\n");
  const CollectedErrors errors;
  // The refused write is repeated to check its return value, which Test_ErrorText does not hand
  // back.
  EXPECT_FALSE(Variable_SetOnObject(i, kSpeedRo, kNone, &nine));
  // An instance that never stored a variable may have no map, so the map is checked before
  // FindSlot is called.
  EXPECT_EQ(i->m_variableMap ? i->FindSlot(kSpeedRo) : nullptr, nullptr) << "nothing else was written";
}

// The property sits in the prototype's slot for kA. Writing kA on s calls the setter with s itself
// as self, not the prototype, and creates no slot on s. A variable the prototype lacks, kB,
// becomes an own slot as usual.
TEST_F(TargetWriteTest, AnInheritedNativePropertyTakesTheWrite) {
  QZObjectBase* prototype = NewStruct();
  QZObjectBase* s = NewStruct();
  s->m_prototype = prototype;
  QZObjectBase* property = Property_Create(nullptr, PropertyGetter, PropertySetter);
  *prototype->FindOrAllocSlot(kA) = Object(property);
  // The slot was filled by plain assignment, so the collector has to be told that the prototype
  // now refers to the property.
  GC_WriteBarrier(prototype, property);
  RValue four = Real(4);
  EXPECT_TRUE(Variable_SetOnObject(s, kA, kNone, &four));
  EXPECT_EQ(s_propertySelf, s);
  EXPECT_EQ(s_propertyValue, 4.0);
  EXPECT_EQ(s->m_variableMap ? s->FindSlot(kA) : nullptr, nullptr) << "no own slot was made";

  EXPECT_TRUE(Variable_SetOnObject(s, kB, kNone, &four));
  EXPECT_EQ(OwnReal(s, kB), 4.0);
}

TEST_F(TargetWriteTest, AllInstancesGetTheWrite) {
  for (int n = 0; n < 3; ++n) instances.Add(100010 + n, 0);
  // A destroyed instance stays in the room list, and the write must pass over it: the first and
  // third get 5, the second keeps no value and reads as -999.
  instances.info[instances.room[1]].destroyed = true;
  RValue five = Real(5);
  EXPECT_TRUE(Variable_SetOnTargetOrError(TARGET_ALL, kA, kNone, &five));
  EXPECT_EQ(OwnReal(instances.room[0], kA), 5.0);
  EXPECT_EQ(OwnReal(instances.room[1], kA), -999.0);
  EXPECT_EQ(OwnReal(instances.room[2], kA), 5.0);

  // The direct write uses kB, so its result cannot be confused with the value the first write left
  // in kA.
  RValue six = Real(6);
  EXPECT_TRUE(Variable_SetOnTarget(TARGET_ALL, kB, kNone, &six));
  EXPECT_EQ(OwnReal(instances.room[2], kB), 6.0);

  // Only the walking list is emptied; the instances remain reachable by id. With nobody to write
  // to, TARGET_ALL is reported as -3, without a name part.
  instances.room.clear();
  EXPECT_EQ(Test_ErrorText([&] { Variable_SetOnTargetOrError(TARGET_ALL, kA, kNone, &five); }),
            "Unable to find any instance for object index '-3'");
}

// Four instances cover the ways to match object 8: one in its own list, one changed instance of
// the child object 9, one changed instance of 8 itself, and one of 8 waiting for activation.
// Variable_SetOnTargetOrError reaches all four, Variable_SetOnTarget only the first and third.
TEST_F(TargetWriteTest, ObjectIndicesReachOwnAndPendingInstances) {
  QZObjectBase* own = instances.Add(100020, 8);
  instances.parents[9] = 8;
  QZObjectBase* changedChild = instances.Make(100021, 9);
  instances.changed.push_back(changedChild);
  QZObjectBase* changedExact = instances.Make(100022, 8);
  instances.changed.push_back(changedExact);
  QZObjectBase* waiting = instances.Make(100023, 8);
  instances.activation.push_back(waiting);

  RValue one = Real(1);
  EXPECT_TRUE(Variable_SetOnTargetOrError(8, kA, kNone, &one));
  for (QZObjectBase* i : {own, changedChild, changedExact, waiting}) EXPECT_EQ(OwnReal(i, kA), 1.0);

  // A second variable keeps the two writes apart: in kB, -999 means that the direct write did not
  // reach that instance.
  RValue two = Real(2);
  EXPECT_TRUE(Variable_SetOnTarget(8, kB, kNone, &two));
  EXPECT_EQ(OwnReal(own, kB), 2.0);
  EXPECT_EQ(OwnReal(changedExact, kB), 2.0);
  EXPECT_EQ(OwnReal(changedChild, kB), -999.0) << "direct writes take exact objects only";
  EXPECT_EQ(OwnReal(waiting, kB), -999.0) << "direct writes skip the activation queue";

  // The write prints a nameless object as '(null)', where the read prints '<undefined>'.
  EXPECT_EQ(Test_ErrorText([&] { Variable_SetOnTargetOrError(11, kA, kNone, &one); }),
            "Unable to find any instance for object index '11' name '(null)'");
  instances.names[12] = "obj_empty";
  EXPECT_EQ(Test_ErrorText([&] { Variable_SetOnTargetOrError(12, kA, kNone, &one); }),
            "Unable to find any instance for object index '12' name 'obj_empty'");
}

TEST_F(TargetWriteTest, InstanceIdsAndTheTargetsThatFailSilently) {
  QZObjectBase* live = instances.Add(100030, 0);
  QZObjectBase* gone = instances.Add(100031, 0);
  instances.info[gone].destroyed = true;
  RValue seven = Real(7);

  // kA does not exist yet, so writing index 2 creates an array of length 3 with 7 as its last
  // item.
  EXPECT_TRUE(Variable_SetOnTargetOrError(100030, kA, 2, &seven));
  RValue* slot = live->FindSlot(kA);
  ASSERT_EQ(RValue_Kind(slot), RVK_ARRAY) << "an indexed write makes the variable an array";
  ASSERT_EQ(Array_GetLength(slot->arr), 3);
  EXPECT_EQ(Array_GetItem(slot->arr, 2)->real, 7.0);

  // For a destroyed instance the two writes answer differently, false from the reporting one and
  // true from the direct one, but neither stores a value. An id that was never made gives an error
  // message instead.
  EXPECT_FALSE(Variable_SetOnTargetOrError(100031, kA, kNone, &seven));
  EXPECT_TRUE(Variable_SetOnTarget(100031, kA, kNone, &seven));
  EXPECT_EQ(OwnReal(gone, kA), -999.0);
  EXPECT_EQ(Test_ErrorText([&] { Variable_SetOnTargetOrError(100099, kA, kNone, &seven); }),
            "Unable to find any instance for object index '100099'");

  // For these targets false is the only sign of failure: both writes return it, and the reporting
  // one gives no text either.
  for (int32_t target : {TARGET_NOONE, TARGET_GLOBAL, -9}) {
    EXPECT_FALSE(Variable_SetOnTarget(target, kA, kNone, &seven)) << target;
    EXPECT_EQ(Test_ErrorText([&] { EXPECT_FALSE(Variable_SetOnTargetOrError(target, kA, kNone, &seven)); }), "") << target;
  }

  RValue holder = Object(live);
  RValue eight = Real(8);
  EXPECT_TRUE(Variable_SetOnValue(&holder, kB, kNone, &eight));
  EXPECT_EQ(OwnReal(live, kB), 8.0);
  // A number as holder goes the way of a target, here an instance id. Each of the two writes has
  // its own variable, so each check sees only its own write.
  RValue id = Real(100030);
  EXPECT_TRUE(Variable_SetOnValueOrError(&id, kC, kNone, &eight));
  EXPECT_EQ(OwnReal(live, kC), 8.0);
  RValue undefinedTarget{};
  undefinedTarget.kind = RVK_UNDEFINED;
  EXPECT_FALSE(Variable_SetOnValueOrError(&undefinedTarget, kC, kNone, &eight));
}

TEST_F(TargetWriteTest, FindByTargetAndTypeNames) {
  ScopedSwitch noInstanceFound(g_NoInstanceFound);
  QZObjectBase* first = instances.Add(100040, 5);
  instances.Add(100041, 5);
  QZObjectBase* waiting = instances.Make(100042, 5);
  instances.activation.push_back(waiting);
  instances.names[5] = "obj_tree";

  // Objects 100040 and 100041 are in object 5's list, yet the one in the activation queue is
  // returned. Once the queue is cleared, the lookup falls back to the first in the list.
  EXPECT_EQ(Instance_FindByTarget(5), waiting) << "the own list has one, so a waiting instance is preferred";
  instances.activation.clear();
  EXPECT_EQ(Instance_FindByTarget(5), first);
  EXPECT_EQ(Instance_FindByTarget(100041), instances.byId[100041]);
  EXPECT_EQ(Test_ErrorText([&] { Instance_FindByTarget(6); }), "Unable to find any instance for object index '6' name '(null)'");

  // The class name decides what is shown for a struct: "vrs_Script_Point" becomes "Point",
  // "vrs_Script____struct___12" becomes "struct", and "Object" is kept. A struct without a class
  // name counts as unknown.
  QZObjectBase* plain = NewStruct();
  QZObjectBase* scripted = NewStruct();
  scripted->m_className = "vrs_Script_Point";
  QZObjectBase* anonymous = NewStruct();
  anonymous->m_className = "vrs_Script____struct___12";
  QZObjectBase* named = NewStruct();
  named->m_className = "Object";
  QZObjectBase* accessor = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_ACCESSOR, false);
  // Object 77 has no entry in names, so even a live instance ends as unknown and raises the flag.
  QZObjectBase* unnamed = instances.Add(100043, 77);
  struct Case {
    QZObjectBase* self;
    int32_t target;
    const char* expected;
    bool noInstance;
  } cases[] = {
      {nullptr, 5, "obj_tree", false},          {scripted, TARGET_SELF, "Point", false},
      {anonymous, TARGET_SELF, "struct", false}, {named, TARGET_SELF, "Object", false},
      {accessor, TARGET_SELF, "accessor", false}, {plain, TARGET_SELF, "<unknown_object>", true},
      {unnamed, TARGET_SELF, "<unknown_object>", true}, {nullptr, 6, "<unknown_object>", true},
      {nullptr, TARGET_OTHER, "<unknown_object>", true},
  };
  for (const Case& c : cases) {
    // Reset before each case, since a lookup that fails sets the flag and the next expected false
    // would otherwise see the old value.
    noInstanceFound.Set(false);
    EXPECT_STREQ(Variable_TargetTypeName(c.self, nullptr, c.target), c.expected);
    EXPECT_EQ(g_NoInstanceFound, c.noInstance) << c.expected;
  }
}

// The object is allocated with four flat slots, so id 2 lands in m_slots[2], while kA, 100001, is
// far past them. Reading kA back checks that the lookup makes the same choice between array and
// map as the write.
TEST_F(TargetWriteTest, FlatSlotArraysHoldOnlyTheIdsBelowTheirCapacity) {
  QZObjectBase* s = QZObjectBase::Alloc(4, RVK_UNSET, OBJECT_KIND_STRUCT, true);
  RValue two = Real(2), big = Real(100);
  EXPECT_TRUE(Variable_SetOnObject(s, 2, kNone, &two));
  EXPECT_TRUE(Variable_SetOnObject(s, kA, kNone, &big));
  EXPECT_EQ(s->m_slots[2].real, 2.0);
  EXPECT_EQ(OwnReal(s, kA), 100.0) << "an id past the array lives in the map";
  ScopedRValue out;
  EXPECT_TRUE(Variable_GetFromObject(s, kA, kNone, out.value(), false, false));
  EXPECT_EQ(out->real, 100.0);
}
