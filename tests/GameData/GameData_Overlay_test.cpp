// An overlay adds what a test game needs to the game's assets: objects
// after the game's own (parents and sprites named), instances placed on a
// room's layer after the table's, and another room order.
#include "GameData/GameDataTest.h"

namespace {

TEST_F(GameDataTest, AnOverlayAddsObjectsInstancesAndARoomOrder) {
  CGameDataOptions options = Options();
  // After the sprite come the mask, persistent and visible. The "-" names no mask and is read back
  // as -1; the two flags differ, so a builder that swapped them would fail below.
  options.overlay.objects.push_back({"objProbe", "objEntity", "sprBigCrate", "-", true, false});
  options.overlay.instances.push_back({"rmLevel", "objProbe", 40, 50});
  options.overlay.roomOrder = {"rmLevel", "rmInit"};
  const CJsonDoc doc = Describe(options);
  ASSERT_TRUE(doc);
  const CTestTable objects = Table("objects.txt"), sprites = Table("sprites.txt"), rooms = Table("rooms.txt");
  const std::vector<json_object*> list = List(doc, "OBJT", "objects");
  // Has to hold before the last object is taken as the added one.
  ASSERT_EQ(list.size(), objects.rows.size() + 1);
  json_object* probe = list.back();
  EXPECT_EQ(Text(probe, "name"), "objProbe");
  EXPECT_EQ(Int(probe, "parent"), objects.Find("name", "objEntity"));
  EXPECT_EQ(Int(probe, "sprite"), sprites.Find("name", "sprBigCrate"));
  EXPECT_EQ(Int(probe, "mask"), -1);
  EXPECT_TRUE(json_object_get_boolean(Member(probe, "persistent")));
  EXPECT_FALSE(json_object_get_boolean(Member(probe, "visible")));

  json_object* level = List(doc, "ROOM", "rooms").at(size_t(rooms.Find("name", "rmLevel")));
  json_object* instances = Member(level, "instances");
  json_object* placed = json_object_array_get_idx(instances, json_object_array_length(instances) - 1);
  EXPECT_EQ(Int(placed, "object"), static_cast<long long>(objects.rows.size()));
  EXPECT_EQ(Int(placed, "x"), 40);
  EXPECT_EQ(Int(placed, "y"), 50);
  // The id counts on from the tables' instances in all rooms, so another row in instances.txt
  // moves this number and the one below.
  EXPECT_EQ(Int(placed, "id"), 100010) << "after every instance of the tables";
  // A placed instance is listed twice, in the room and by id on its layer, and both must agree.
  json_object* layer = json_object_array_get_idx(Member(level, "layers"), 0);
  json_object* ids = Member(layer, "instances");
  EXPECT_EQ(json_object_get_int64(json_object_array_get_idx(ids, json_object_array_length(ids) - 1)), 100010);

  std::vector<long long> order;
  for (json_object* r : List(doc, "GEN8", "rooms")) order.push_back(json_object_get_int64(r));
  // Comparing the whole list shows that the overlay's order replaces the table's: a room left over
  // from it would make the list longer.
  EXPECT_EQ(order, (std::vector<long long>{rooms.Find("name", "rmLevel"), rooms.Find("name", "rmInit")}));
}

}  // namespace
