// The object table as the loader fills it from a writer-made object chunk:
// indices with and without objects, the internal object, run-time
// additions and deletions, lookups, parent links and refused chunks.
#include <gtest/gtest.h>

#include "Objects/ObjectsFixture.h"
#include "tools/pack/Pack_Writer.h"

namespace {

using ObjectTableTest = ObjectsTest;

TEST_F(ObjectTableTest, EntriesWithoutOffsetsLeaveGapsAndTheInternalObjectFollows) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "objA"}, null, {"name": "objC"}])"));
  EXPECT_TRUE(Object_Exists(0));
  EXPECT_FALSE(Object_Exists(1));
  EXPECT_TRUE(Object_Exists(2));
  EXPECT_STREQ(Object_GetName(1), "<undefined>");
  EXPECT_STREQ(Object_GetName(2), "objC");
  EXPECT_EQ(Object_GetInternalIndex(), 3);
  EXPECT_STREQ(Object_GetName(3), "__QZInternalObject__3");
  EXPECT_EQ(Object_GetCount(), 4);

  EXPECT_EQ(Object_Add(), 4);
  EXPECT_STREQ(Object_GetName(4), "__QZInternalObject__4");
  EXPECT_EQ(Object_GetCount(), 5);
  EXPECT_TRUE(Object_Delete(1)) << "a missing index does nothing";
  EXPECT_TRUE(Object_Delete(4));
  EXPECT_FALSE(Object_Exists(4));
  EXPECT_EQ(Object_Add(), 5) << "indices are never reused";

  EXPECT_TRUE(Object_Prepare());
  EXPECT_NE(trace.text.find("Preparing 6 objects:\n"), std::string::npos);
  EXPECT_NE(output.text.find("Collision Event time(microsecs)="), std::string::npos);
}

TEST_F(ObjectTableTest, FindComparesNamesExactly) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "objPlayer"}, {"name": "objWall"}])"));
  EXPECT_EQ(Object_Find("objWall"), 1);
  EXPECT_EQ(Object_Find("objwall"), -1);
  EXPECT_EQ(Object_Find("objWal"), -1);
  EXPECT_EQ(Object_Find(nullptr), -1);
  EXPECT_EQ(Object_Find("__QZInternalObject__2"), 2);
}

TEST_F(ObjectTableTest, ParentsLinkOnlyToObjectsThatExistBelowTheLimit) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "objBase"}, {"name": "objKid", "parent": 0},
      {"name": "objFar", "parent": 100000}, {"name": "objLost", "parent": 9}, {"name": "objGrandKid", "parent": 1}])"));
  CObjectDef* base = Object_Get(0);
  CObjectDef* kid = Object_Get(1);
  EXPECT_EQ(kid->parent, base);
  ASSERT_NE(base->children.Find(1), nullptr);
  EXPECT_EQ(base->children.Find(1)->value, kid);
  EXPECT_EQ(Object_Get(2)->parent, nullptr);
  EXPECT_EQ(Object_Get(2)->parentIndex, 100000) << "the index is kept as read";
  EXPECT_EQ(Object_Get(3)->parent, nullptr);
  EXPECT_TRUE(Object_IsDescendant(4, 0));
  EXPECT_TRUE(Object_IsDescendant(4, 1));
  EXPECT_FALSE(Object_IsDescendant(0, 4));
  EXPECT_FALSE(Object_IsDescendant(4, 4)) << "the walk starts at the parent";
}

// A parent chain that loops in the data would make every walk up the chain
// endless; links are made in table order, and the one that would close the
// loop is not.
TEST_F(ObjectTableTest, AParentLoopInTheDataIsCutWhereItCloses) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "objA", "parent": 1}, {"name": "objB", "parent": 0},
      {"name": "objSelf", "parent": 2}])"));
  EXPECT_EQ(Object_Get(0)->parent, Object_Get(1));
  EXPECT_EQ(Object_Get(1)->parent, nullptr);
  EXPECT_EQ(Object_Get(2)->parent, nullptr);
  EXPECT_FALSE(Object_IsDescendant(1, 1));
  EXPECT_FALSE(Object_IsDescendant(2, 2));
}

// Every object of a long chain takes the root's event, and the walks up
// and down the chain keep no native stack per level.
TEST_F(ObjectTableTest, AVeryDeepHierarchyLoadsWithItsInheritance) {
  constexpr int kDepth = 30000;
  std::string objects = R"([{"name": "root", "events": [[)" + Event(0, "objA_Create_0") + "]]}";
  for (int i = 1; i < kDepth; ++i) objects += R"(, {"parent": )" + std::to_string(i - 1) + "}";
  ASSERT_TRUE(LoadObjects(objects + "]"));
  const CObjectDef* last = Object_Get(kDepth - 1);
  ASSERT_NE(ObjectDef_GetEvent(last, EV_CREATE, 0), nullptr);
  EXPECT_EQ(ObjectDef_GetEvent(last, EV_CREATE, 0)->m_owner, 0);
  EXPECT_TRUE(last->flags & OBJECTDEF_PREPARED);
  EXPECT_TRUE(Object_IsDescendant(kDepth - 1, 0));
}

TEST_F(ObjectTableTest, ObjectDeleteTakesItsEventsFromItsHeirs) {
  ASSERT_TRUE(LoadObjects(R"([{"name": "objA", "events": [[)" + Event(0, "objA_Create_0") + R"(]]},
      {"name": "objB", "parent": 0}])"));
  CObjectDef* b = Object_Get(1);
  ASSERT_TRUE(ObjectDef_HasEvent(b, EV_CREATE, 0));
  CInstance* instance = Place(0);
  ASSERT_EQ(instance->objectDef, Object_Get(0));
  EXPECT_TRUE(Object_Delete(0));
  EXPECT_FALSE(ObjectDef_HasEvent(b, EV_CREATE, 0)) << "the shared record went with its definer";
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(instance->objectDef, nullptr) << "instances stop pointing at a deleted definition";
  PerformEvent(instance, instance, 0, EV_CREATE, 0);
  EXPECT_TRUE(g_HandlerCalls.empty());
}

// Each chunk is refused, and the table is left empty.
TEST_F(ObjectTableTest, CountsAndOffsetsBeyondTheBytesRefuseTheChunk) {
  const struct {
    const char* what;
    std::string chunk;
  } kCases[] = {
      {"more entries than the chunk holds", R"({"tag": "OBJT", "count": 1000, "objects": [{"name": "o"}]})"},
      {"an entry outside the file", R"({"tag": "OBJT", "words": [1, 4000000000]})"},
      {"more event types than the file holds", R"({"tag": "OBJT", "objects": [{"event_type_count": 100000000}]})"},
      {"more physics points than the file holds",
       R"({"tag": "OBJT", "objects": [{"physics": {"point_count": 100000000}}]})"},
      {"a negative point count", R"({"tag": "OBJT", "objects": [{"physics": {"point_count": -1}}]})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T"}, )" + c.chunk + "]}");
    EXPECT_FALSE(LoadBytes());
    EXPECT_NE(std::string(GameFile_GetRefusal()).find("object"), std::string::npos) << GameFile_GetRefusal();
    EXPECT_FALSE(Object_Exists(0));
    EXPECT_EQ(Object_GetCount(), 0);
    GameFile_ClearRefusal();
  }
}

// An action list and an event list whose counts run past the file, made by
// patching the counts of a well-formed chunk.
TEST_F(ObjectTableTest, EventAndActionCountsBeyondTheBytesRefuseTheChunk) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "event list" : "action list");
    m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T"}, {"tag": "OBJT", "objects": [{"name": "o",
        "events": [[{"subtype": 0, "code": 1}]]}]}]})");
    const size_t payload = PayloadOf("OBJT");
    const uint32_t record = FileWord(payload + 4);
    const uint32_t table = record + 80;  // version 15: the points (none) end at byte 80
    const uint32_t list = FileWord(table + 4);
    const uint32_t entry = FileWord(list + 4);
    ASSERT_EQ(FileWord(list), 1u);
    ASSERT_EQ(FileWord(entry + 4), 1u) << "one action";
    Pack_PutU32(m_file, which == 0 ? list : entry + 4, 0x10000000u);
    EXPECT_FALSE(LoadBytes());
    EXPECT_NE(std::string(GameFile_GetRefusal()).find("object"), std::string::npos);
    EXPECT_FALSE(Object_Exists(0));
    GameFile_ClearRefusal();
  }
}

}  // namespace
