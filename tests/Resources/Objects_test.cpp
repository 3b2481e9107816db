// The object builtins on a writer-made file's objects: the parent chain
// walk, parents set and refused with the inherited events always restored,
// events cleared from an object and what inherited them, and the fields.
#include <string>

#include "Files/Object/Object_Def.h"
#include "Resources/ResourcesTest.h"
#include "Rooms/RoomsFixture.h"

namespace {

// The first four are the places of the objects in kObjects; kMissing lies past the last one.
constexpr int32_t kBase = 0, kMid = 1, kLeaf = 2, kLone = 3, kMissing = 9;
// An event type is the place of its list within "events": objBase fills the fourth list, which is
// type 3, step.
constexpr int32_t kAlarm = 2, kStep = 3, kDraw = 8;

// objBase (step) <- objMid (alarm) <- objLeaf; objLone (draw), solid.
constexpr const char* kObjects = R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
    {"tag": "OBJT", "objects": [
      {"name": "objBase", "sprite": 4, "mask": 5, "events": [[], [], [], [{"subtype": 0}]]},
      {"name": "objMid", "parent": 0, "events": [[], [], [{"subtype": 0}]]},
      {"name": "objLeaf", "parent": 1},
      {"name": "objLone", "solid": 1, "events": [[], [], [], [], [], [], [], [], [{"subtype": 0}]]}]}]})";

class ObjectsTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    // A fatal failure in SetUp keeps googletest from running the test body, so no test works on
    // objects that were not loaded.
    ASSERT_TRUE(Load(kObjects)) << GameFile_GetRefusal();
  }
  // Inherited events count as well: objLeaf lists none of its own but has step and alarm from its
  // ancestors. Only subtype 0 is asked for.
  static bool Has(int32_t object, int32_t type) { return ObjectDef_HasEvent(Object_Get(object), type, 0); }
};

TEST_F(ObjectsTest, AnAncestorIsFoundUpTheParentIndices) {
  const struct {
    int32_t object, candidate;
    const char* answer;
  } kCases[] = {
      {kLeaf, kBase, "1"}, {kLeaf, kMid, "1"}, {kLeaf, kLeaf, "0"}, {kBase, kLeaf, "0"},
      {kLone, kBase, "0"}, {kLone, -1, "1"},   {kMissing, -1, "0"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Resource_Call("object_is_ancestor", {c.object, c.candidate}), c.answer) << c.object << " " << c.candidate;
}

TEST_F(ObjectsTest, ANewParentBringsItsEventsAndARefusedOneKeepsTheOld) {
  // Both must be there first, or their absence after the change of parent would prove nothing.
  ASSERT_TRUE(Has(kLeaf, kStep) && Has(kLeaf, kAlarm));
  EXPECT_EQ(Resource_Call("object_set_parent", {kLeaf, kLone}), "undefined");
  EXPECT_EQ(Resource_Call("object_get_parent", {kLeaf}), "3");
  EXPECT_TRUE(Has(kLeaf, kDraw));
  EXPECT_FALSE(Has(kLeaf, kStep) || Has(kLeaf, kAlarm)) << "the old ancestors' events went";

  // objLeaf now hangs under objLone, so objMid can go under its former child. The chain becomes
  // objMid, objLeaf, objLone.
  EXPECT_EQ(Resource_Call("object_set_parent", {kMid, kLeaf}), "undefined") << "not a cycle any more";
  EXPECT_NE(output.text.find("CreateColPairs"), std::string::npos) << "a new parent rebuilds the event lists";
  // Emptied here so that the check after the two refusals sees only what they printed.
  output.text.clear();
  // objLone is the top of that chain, so putting it under objLeaf would close a loop; its parent
  // stays -1.
  EXPECT_EQ(Resource_Call("object_set_parent", {kLone, kLeaf}), "error: Creating a cycle in the parent relation.");
  EXPECT_EQ(Resource_Call("object_get_parent", {kLone}), "-1");
  EXPECT_EQ(Resource_Call("object_set_parent", {kMid, kMissing}), "error: Setting a non-existing parent.");
  EXPECT_EQ(Resource_Call("object_get_parent", {kMid}), "2");
  // The draw event belongs to objLone and reaches objMid through objLeaf, two steps up.
  EXPECT_TRUE(Has(kMid, kDraw)) << "the inherited events came back after the refusal";
  EXPECT_TRUE(Object_IsDescendant(kMid, kLone));
  EXPECT_EQ(output.text, "") << "a refused parent leaves the event lists as they were";

  // A negative index other than -1 also means no parent and reads back as -1. The inherited draw
  // event goes with the old parent.
  EXPECT_EQ(Resource_Call("object_set_parent", {kLeaf, -5}), "undefined");
  EXPECT_EQ(Resource_Call("object_get_parent", {kLeaf}), "-1");
  EXPECT_FALSE(Has(kLeaf, kDraw));
}

TEST_F(ObjectsTest, AClearedEventLeavesWhatInheritedIt) {
  EXPECT_EQ(Resource_Call("object_event_clear", {kBase, kStep, 0}), "undefined");
  for (int32_t object : {kBase, kMid, kLeaf}) EXPECT_FALSE(Has(object, kStep)) << object;
  // Only the step event of objBase went; the alarm comes from objMid and stays.
  EXPECT_TRUE(Has(kLeaf, kAlarm));
  // The child's own event cleared, the parent's shows through.
  ObjectDef_AddEventCode(Object_Get(kBase), kStep, 0, 0);
  ObjectDef_AddEventCode(Object_Get(kMid), kStep, 0, 0);
  // objLeaf takes its events over anew, and the nearest ancestor wins: it now has the step of
  // objMid. The ASSERT below makes sure that it differs from the one of objBase.
  ObjectDef_InheritEvents(Object_Get(kLeaf));
  ASSERT_NE(ObjectDef_GetEvent(Object_Get(kLeaf), kStep, 0), ObjectDef_GetEvent(Object_Get(kBase), kStep, 0));
  // Clearing the own event of objMid must also reach objLeaf, so both end up with the very event
  // of objBase.
  Resource_Call("object_event_clear", {kMid, kStep, 0});
  EXPECT_EQ(ObjectDef_GetEvent(Object_Get(kMid), kStep, 0), ObjectDef_GetEvent(Object_Get(kBase), kStep, 0));
  EXPECT_EQ(ObjectDef_GetEvent(Object_Get(kLeaf), kStep, 0), ObjectDef_GetEvent(Object_Get(kBase), kStep, 0));
  EXPECT_EQ(Resource_Call("object_event_clear", {kMissing, kStep, 0}), "undefined");
}

TEST_F(ObjectsTest, FieldsReadAndSetAndMissingObjectsAnswerQuietly) {
  const struct {
    const char* name;
    int32_t object;
    const char* answer;
  } kReads[] = {
      {"object_get_name", kMid, "objMid"}, {"object_get_sprite", kBase, "4"}, {"object_get_mask", kBase, "5"},
      {"object_get_solid", kLone, "1"},    {"object_get_visible", kLone, "1"}, {"object_get_persistent", kLone, "0"},
      {"object_get_physics", kLone, "0"},  {"object_exists", kLone, "1"},
      {"object_get_name", kMissing, "<undefined>"}, {"object_get_sprite", kMissing, "-1"},
      {"object_get_parent", kMissing, "-1"},        {"object_get_solid", kMissing, "0"},
      {"object_exists", kMissing, "0"},
  };
  for (const auto& c : kReads) EXPECT_EQ(Resource_Call(c.name, {c.object}), c.answer) << c.name << " " << c.object;
  // Each of the three flags is set to the opposite of what it was, solid and visible off and
  // persistent on, so the mask must leave persistent alone.
  Resource_Call("object_set_solid", {kLone, 0});
  Resource_Call("object_set_persistent", {kLone, 1});
  Resource_Call("object_set_visible", {kLone, 0});
  // Neither index is checked against existing sprites: 77 and -3 are stored as they are.
  Resource_Call("object_set_sprite", {kLone, 77});
  Resource_Call("object_set_mask", {kLone, -3});
  EXPECT_EQ(Object_Get(kLone)->flags & (OBJECTDEF_SOLID | OBJECTDEF_PERSISTENT | OBJECTDEF_VISIBLE),
            OBJECTDEF_PERSISTENT);
  EXPECT_EQ(Object_Get(kLone)->spriteIndex, 77);
  EXPECT_EQ(Object_Get(kLone)->maskIndex, -3);
  Resource_Call("object_set_solid", {kMissing, 1});

  const std::string added = Resource_Call("object_add", {});
  // A new object goes at the end of the table, so its index is the new count less one.
  EXPECT_EQ(added, std::to_string(Object_GetCount() - 1));
  EXPECT_EQ(Resource_Call("object_delete", {std::stoi(added)}), "1");
  EXPECT_EQ(Resource_Call("object_delete", {kMissing}), "error: Trying to delete non-existing object.");
  // The call does nothing but note its deprecation in the debug output and answers undefined.
  EXPECT_EQ(Resource_Call("object_event_add", {0, 0, 0, 0}), "undefined");
  EXPECT_EQ(debug.text.find("object_event_add :: deprecated function\n") != std::string::npos, true) << debug.text;
}

}  // namespace
