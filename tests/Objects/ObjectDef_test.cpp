// Object records in their three layouts, event tables, inherited events,
// the expansion of collision events to descendants, and the objects and
// object pairs that take part in collision events.
#include <gtest/gtest.h>

#include "Files/Code/Code_Entry.h"
#include "Files/Object/Object_Collision.h"
#include "Objects/ObjectsFixture.h"

namespace {

using ObjectDefTest = ObjectsTest;

// An absent event and an event without code both give -1, so a comparison with a real code index
// fails cleanly instead of reading through a null pointer.
int32_t CodeIndexOf(const CObjectEvent* event) { return event && event->m_code ? event->m_code->m_codeIndex : -1; }

TEST_F(ObjectDefTest, RecordLayoutsFollowTheFormatVersion) {
  // The same source is written at each version, and the columns say what must be in the definition
  // after loading. Fields that a version lacks keep their defaults: version 5 gives density 0 and
  // friction 0.2 although the source says 0.75 and 0.625.
  const struct {
    int version;
    uint8_t usesPhysics;
    size_t points;
    float density, friction;
    bool awake, kinematic;
  } kCases[] = {
      {5, 0, 0, 0.0f, 0.2f, true, false},        // no physics fields: the event table follows the mask
      {8, 1, 2, 0.75f, 0.2f, true, false},       // physics without friction, awake and kinematic
      {15, 1, 2, 0.75f, 0.625f, false, true},    // the whole record
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version);
    // The two sprite values test both sides of one rule. -2147483643 is 0x80000005, with bits 28
    // to 30 clear, so it becomes 5. -268435451 is 0xF0000005, with those bits set, so it is kept
    // as it is.
    ASSERT_TRUE(LoadObjects(R"([{"name": "objA", "sprite": -2147483643, "visible": false, "solid": true,
        "depth": -40, "persistent": true, "mask": 7, "physics": {"uses": true, "sensor": true, "shape": 2,
        "density": 0.75, "restitution": 0.25, "group": 3, "linear_damping": 0.5, "angular_damping": 0.125,
        "friction": 0.625, "awake": false, "kinematic": true, "points": [[1, 2], [3, 4]]},
        "events": [[)" + Event(0, "objA_Create_0") + R"(]]}, {"name": "objB", "sprite": -268435451}])",
                            c.version));
    const CObjectDef* a = Object_Get(0);
    EXPECT_EQ(a->spriteIndex, 5) << "bit 31 goes when bits 28-30 are clear";
    EXPECT_EQ(Object_Get(1)->spriteIndex, -268435451) << "and stays when one of them is set";
    // The mask leaves out flags that loading sets for its own use, such as the prepared flag. The
    // second object names neither visible nor solid, so its result also shows the defaults.
    EXPECT_EQ(a->flags & 0x17u, OBJECTDEF_SOLID | OBJECTDEF_PERSISTENT | OBJECTDEF_MAY_INDEX);
    EXPECT_EQ(Object_Get(1)->flags & 0x17u, OBJECTDEF_VISIBLE | OBJECTDEF_MAY_INDEX);
    EXPECT_EQ(a->depth, -40);
    EXPECT_EQ(a->maskIndex, 7);
    EXPECT_EQ(a->usesPhysics, c.usesPhysics);
    EXPECT_EQ(a->physicsPoints.size(), c.points);
    // Exact comparison is sound here: 0.75 and 0.625 have exact binary forms, and 0.2f is the same
    // float constant on both sides.
    EXPECT_EQ(a->physicsDensity, c.density);
    EXPECT_EQ(a->physicsFriction, c.friction);
    EXPECT_EQ(a->physicsAwake, c.awake);
    EXPECT_EQ(a->physicsKinematic, c.kinematic);
    // The vector is empty for version 5, so indexing it without this test would be undefined.
    if (c.points == 2) {
      EXPECT_EQ(a->physicsPoints[1], (std::pair<float, float>{3, 4}));
    }
    // The event table comes after the version's last field, so finding this event shows that the
    // loader stepped over the right number of bytes in each layout.
    EXPECT_EQ(CodeIndexOf(ObjectDef_GetEvent(a, EV_CREATE, 0)), Code("objA_Create_0"));
  }
}

TEST_F(ObjectDefTest, TheEventTableDefinesItsTypesOnlyAndLaterEntriesReplaceEarlierOnes) {
  // The position of an inner list is its event type: create is 0, destroy 1 and alarm 2. The table
  // therefore ends before step, which is 3. The alarm list names subtype 0 twice, then 3 and 4.
  ASSERT_TRUE(LoadObjects(R"([{"name": "objA", "events": [[)" + Event(0, "objA_Create_0") + R"(], [],
      [)" + Event(0, "objA_Alarm_0") + ", " + Event(0, "objA_Alarm_3") + ", " + Event(3, "objA_Alarm_3") +
                          R"(, {"subtype": 4}]]}])"));
  const CObjectDef* a = Object_Get(0);
  EXPECT_TRUE(ObjectDef_HasEvent(a, EV_CREATE, 0));
  EXPECT_FALSE(ObjectDef_HasEvent(a, EV_DESTROY, 0)) << "an empty list defines nothing";
  EXPECT_EQ(CodeIndexOf(ObjectDef_GetEvent(a, EV_ALARM, 0)), Code("objA_Alarm_3")) << "the later entry wins";
  EXPECT_TRUE(ObjectDef_HasEvent(a, EV_ALARM, 3));
  // This has to be fatal, because the next line reads through the event pointer.
  ASSERT_TRUE(ObjectDef_HasEvent(a, EV_ALARM, 4));
  EXPECT_EQ(ObjectDef_GetEvent(a, EV_ALARM, 4)->m_code, nullptr) << "an entry without actions runs nothing";
  EXPECT_FALSE(ObjectDef_HasEvent(a, EV_STEP, 0)) << "types past the table's count have no lists";
}

TEST_F(ObjectDefTest, ChildrenInheritTheNearestAncestorsEvents) {
  // A: create, step. B (A's child): step, alarm 0. C (B's child): nothing. D (C's child): create.
  ASSERT_TRUE(LoadObjects(R"([{"name": "A", "events": [[)" + Event(0, "objA_Create_0") + R"(], [], [],
      [)" + Event(0, "objA_Step_0") + R"(]]},
      {"name": "B", "parent": 0, "events": [[], [], [)" + Event(0, "objA_Alarm_0") + R"(], [)" +
                          Event(0, "objB_Step_0") + R"(]]},
      {"name": "C", "parent": 1}, {"name": "D", "parent": 2, "events": [[)" + Event(0, "objB_Create_0") + "]]}]"));
  const CObjectDef *a = Object_Get(0), *b = Object_Get(1), *c = Object_Get(2), *d = Object_Get(3);
  // The owner is the index of the object that defined the event, so it tells an own event from an
  // inherited one even when both have the same type and number.
  EXPECT_EQ(ObjectDef_GetEvent(b, EV_STEP, 0)->m_owner, 1);
  EXPECT_EQ(ObjectDef_GetEvent(b, EV_CREATE, 0), ObjectDef_GetEvent(a, EV_CREATE, 0)) << "shared, not copied";
  EXPECT_EQ(ObjectDef_GetOwnEvent(b, EV_CREATE, 0), nullptr);
  EXPECT_EQ(ObjectDef_GetEvent(c, EV_STEP, 0), ObjectDef_GetEvent(b, EV_STEP, 0)) << "the parent's over the grandparent's";
  // B has no create event, so the one C receives through B still carries A's index.
  EXPECT_EQ(ObjectDef_GetEvent(c, EV_CREATE, 0)->m_owner, 0);
  EXPECT_EQ(ObjectDef_GetEvent(d, EV_CREATE, 0)->m_owner, 3);
  // C defines nothing itself, so this event has to pass from B through C to reach D.
  EXPECT_EQ(ObjectDef_GetEvent(d, EV_ALARM, 0)->m_owner, 1);
  EXPECT_EQ(ObjectDef_GetEvent(d, EV_STEP, 0)->m_owner, 1);

  // D's own create event must survive this, while the step event that came from B goes.
  ObjectDef_RemoveInheritedEvents(Object_Get(3));
  EXPECT_EQ(ObjectDef_GetEvent(d, EV_STEP, 0), nullptr);
  EXPECT_NE(ObjectDef_GetEvent(d, EV_CREATE, 0), nullptr);
  // Inheriting again fills just the gaps, taking events from the parent, so step comes back with
  // the same owner as before.
  ObjectDef_InheritEvents(Object_Get(3));
  EXPECT_EQ(ObjectDef_GetEvent(d, EV_STEP, 0)->m_owner, 1);
}

// 0 P, 1 Q (P's child), 2 R (Q's child); 3 S collides with P; 4 T collides
// with P and has its own event with Q; 5 S2 is S's child.
class CollisionEventsTest : public ObjectsTest {
 protected:
  bool LoadHierarchy(const std::string& gen8Members, bool s2Physics) {
    // Four empty lists put the opened one at position 4, the collision type. In that list the
    // subtype is the index of the other object: 0 stands for P and 1 for Q.
    const std::string collision = R"([], [], [], [], [)";
    // The physics switch applies to S2 alone, so the tests can turn physics on for the game
    // without touching S or T. The extra members are placed in the header chunk.
    return LoadObjects(R"([{"name": "P"}, {"name": "Q", "parent": 0}, {"name": "R", "parent": 1},
        {"name": "S", "events": [)" + collision + Event(0, "objA_Collision_objB") + R"(]]},
        {"name": "T", "events": [)" + collision + Event(0, "objA_Collision_objB") + ", " +
                           Event(1, "objA_Collision_objC") + R"(]]},
        {"name": "S2", "parent": 3, "physics": {"uses": )" + (s2Physics ? "true" : "false") + "}}]",
                       15, gen8Members);
  }
};

TEST_F(CollisionEventsTest, ACollisionEventWithAnObjectCoversItsDescendants) {
  ASSERT_TRUE(LoadHierarchy("", false));
  const CObjectDef *s = Object_Get(3), *t = Object_Get(4), *s2 = Object_Get(5);
  CObjectEvent* withP = ObjectDef_GetEvent(s, EV_COLLISION, 0);
  ASSERT_NE(withP, nullptr);
  // The comparison is by pointer, so the event for Q and R must be the very record that S defined
  // for P and not a copy of it.
  EXPECT_EQ(ObjectDef_GetEvent(s, EV_COLLISION, 1), withP);
  EXPECT_EQ(ObjectDef_GetEvent(s, EV_COLLISION, 2), withP);
  // T has events for both P and Q. For Q its own one wins, and R, which is below both, takes the
  // event of the nearer ancestor Q.
  CObjectEvent* tWithQ = ObjectDef_GetEvent(t, EV_COLLISION, 1);
  EXPECT_EQ(CodeIndexOf(tWithQ), Code("objA_Collision_objC")) << "an own event for a descendant stays";
  EXPECT_EQ(ObjectDef_GetEvent(t, EV_COLLISION, 2), tWithQ) << "and covers that descendant's descendants";
  // S2 has no collision list of its own, and S was written with an event for P only. Finding one
  // for R here means the expansion to descendants has reached the child as well.
  EXPECT_EQ(ObjectDef_GetEvent(s2, EV_COLLISION, 2), withP) << "a child takes its parent's expanded events";
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(Object_Get(i)->flags & OBJECTDEF_PREPARED) << i;
  EXPECT_EQ(ObjectDef_GetEvent(Object_Get(0), EV_COLLISION, 3), nullptr) << "nothing flows the other way";
}

TEST_F(CollisionEventsTest, ObjectsOnBothSidesOfACollisionEventTakePart) {
  ASSERT_TRUE(LoadHierarchy(R"(, "function_mask": 0)", false));
  // S and T qualify through their own events, S2 through inheritance, and P, Q and R as the
  // objects collided with.
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(Object_Get(i)->flags & OBJECTDEF_COLLISION_A) << i;
  EXPECT_FALSE(Object_Get(6)->flags & OBJECTDEF_COLLISION_A) << "the internal object";
  EXPECT_EQ(CollisionPairs_GetCount(), 0) << "pairs are kept only when physics is in use";
  EXPECT_NE(output.text.find("CreateColPairs took "), std::string::npos);
  // The seven types are the six loaded objects and the internal one that follows them at index 6.
  EXPECT_NE(output.text.find(" for 7 object types obj_col_numb=0 physobjcount=0 resizes 0 final size 0\n"),
            std::string::npos)
      << output.text;
}

TEST_F(CollisionEventsTest, WithPhysicsEveryCollisionEventMakesAPair) {
  ASSERT_TRUE(LoadHierarchy(R"(, "function_mask": 0)", true));
  // A pair has no direction, so both orders of the indices must find it. It is still counted once:
  // three objects with events times three targets make 9 and not 18.
  EXPECT_TRUE(CollisionPairs_Has(0, 3));
  EXPECT_TRUE(CollisionPairs_Has(3, 0));
  EXPECT_TRUE(CollisionPairs_Has(1, 4));
  EXPECT_TRUE(CollisionPairs_Has(2, 5));
  // P and Q are parent and child, but no event joins them. Kinship alone makes no pair.
  EXPECT_FALSE(CollisionPairs_Has(0, 1));
  // S: P, Q, R; T: P, Q, R; S2: P, Q, R.
  EXPECT_EQ(CollisionPairs_GetCount(), 9);
  EXPECT_NE(output.text.find("physobjcount=3 resizes 0 final size 9\n"), std::string::npos) << output.text;
}

TEST_F(CollisionEventsTest, MarkingCollidableStopsAtObjectsThatAlreadyTakePart) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "P"}, {"name": "Q", "parent": 0}, {"name": "R", "parent": 1}])"));
  // These objects have no collision events, so the flag is set by hand to stand for an object that
  // already takes part.
  Object_Get(1)->flags |= OBJECTDEF_COLLISION_A;
  // Marking starts at P and goes down to its children. It stops at Q because of the flag set
  // above, so R stays unmarked although it carries no flag that would stop the marking itself.
  ObjectDef_MarkCollidable(Object_Get(0));
  EXPECT_TRUE(Object_Get(0)->flags & OBJECTDEF_COLLISION_B);
  EXPECT_FALSE(Object_Get(1)->flags & OBJECTDEF_COLLISION_B);
  EXPECT_FALSE(Object_Get(2)->flags & OBJECTDEF_COLLISION_B) << "nor goes below one";
}

}  // namespace
