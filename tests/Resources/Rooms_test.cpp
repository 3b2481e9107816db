// The room builtins on a writer-made file's rooms: views addressed 0 to 7
// only, copies whose cameras stay when a room starts, instance entries, and
// the fields a definition keeps for the next room switch.
#include <string>

#include "Resources/ResourcesTest.h"
#include "Rooms/RoomsFixture.h"

namespace {

// Loads two small rooms, then drives the room builtins by name and compares their answers as text.
// Where an answer is the same for success and refusal, the test reads the value back through a
// getter or straight from the definition that Room_Get returns. The file's rooms take indexes 0
// and 1, so a room made by a test gets index 2, and 9 serves as a room that does not exist.
class RoomsTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    // rmA carries one instance and one view; rmB names nothing else, so its fields start at
    // whatever the loader gives a bare room.
    ASSERT_TRUE(LoadRooms(R"({"name": "rmA", "instances": [{"object": 0, "id": 100001}],
        "views": [{"visible": 1, "x": 64, "width": 200, "height": 100}]}, {"name": "rmB"})"));
  }
};

TEST_F(RoomsTest, ViewsOutsideZeroToSevenAreRefused) {
  const struct {
    std::vector<Arg> args;
    const char* answer;
  } kViewports[] = {
      {{0, 8}, "[ 0,0,0,0,0 ]"}, {{0, -1}, "[ 0,0,0,0,0 ]"}, {{5, 0}, "[ 0,0,0,0,0 ]"},
      {{0, 0}, "[ 1,0,0,640,480 ]"},
  };
  // The last row reads a valid view: its answer is the 640 by 480 port and not the 200 by 100 at x
  // 64 that the file gives the view. Room 5 does not exist and answers the same zeros as a view
  // out of range.
  for (const auto& c : kViewports) EXPECT_EQ(Resource_Call("room_get_viewport", c.args), c.answer);
  EXPECT_EQ(Resource_Call("room_set_viewport", {0, 8, 1, 1, 2, 3, 4}), "-1");
  // Setting view 7 answers -1 just as the refused view 8 does, so the getter on the next line is
  // what shows that the values were stored.
  EXPECT_EQ(Resource_Call("room_set_viewport", {1, 7, 1, 10, 20, 30, 40}), "-1");
  EXPECT_EQ(Resource_Call("room_get_viewport", {1, 7}), "[ 1,10,20,30,40 ]");
  EXPECT_EQ(Resource_Call("room_get_camera", {1, 8}), "-1");
  // The answer is -1 here too, although camera 12 is stored in view 3.
  EXPECT_EQ(Resource_Call("room_set_camera", {1, 3, 12}), "-1");
  EXPECT_EQ(Resource_Call("room_get_camera", {1, 3}), "12");
  EXPECT_EQ(Resource_Call("room_set_camera", {1, 8, 12}), "-1");
}

TEST_F(RoomsTest, ACopysCamerasStayWhenARoomStarts) {
  const std::string copy = Resource_Call("room_duplicate", {0});
  ASSERT_EQ(copy, "2");
  // The camera id is taken from the copy's definition, because the checks below look the camera up
  // again by id after the room start.
  const int32_t id = Room_Get(2)->views[0].camera;
  ASSERT_NE(id, -1);
  EXPECT_NE(id, Room_Get(0)->views[0].camera);
  ASSERT_NE(CameraManager_GetCamera(id), nullptr);
  // The flag has to be clear before the room start; the lookup afterwards then shows that the
  // camera was kept.
  EXPECT_FALSE(CameraManager_GetCamera(id)->roomCopy);
  CameraManager_RoomStart();
  EXPECT_NE(CameraManager_GetCamera(id), nullptr);
  // The copy is named after its index, 2, and not after rmA.
  EXPECT_EQ(Resource_Call("room_get_name", {2}), "__newroom2");
  EXPECT_EQ(Resource_Call("room_duplicate", {9}), "-1");
}

TEST_F(RoomsTest, InstanceEntriesAreAddedAndNeverCleared) {
  // The count is taken first, so the checks do not depend on how many entries rmB starts with.
  const int32_t entries = Room_Get(1)->instanceRecords.count;
  const std::string id = Resource_Call("room_instance_add", {1, 10.7, 20.2, 0});
  EXPECT_GE(std::stoi(id), 100000) << id;
  EXPECT_EQ(Room_Get(1)->instanceRecords.count, entries + 1);
  // Clearing answers undefined and leaves the entry just added in place, so the count is still one
  // more than at the start.
  EXPECT_EQ(Resource_Call("room_instance_clear", {1}), "undefined");
  EXPECT_EQ(Room_Get(1)->instanceRecords.count, entries + 1);
  EXPECT_EQ(Resource_Call("room_instance_add", {9, 0, 0, 0}), "-1");
}

TEST_F(RoomsTest, FieldsGoToTheDefinition) {
  Resource_Call("room_set_width", {1, 320});
  Resource_Call("room_set_height", {1, 240});
  Resource_Call("room_set_caption", {1, "Level one"});
  // A second caption replaces the first, and the string is read back below from the definition.
  Resource_Call("room_set_caption", {1, "Level two"});
  Resource_Call("room_set_persistent", {1, 1});
  // The second value is the colour and the third says whether it is shown: 0 ends up in
  // showBackgroundColour.
  Resource_Call("room_set_background_color", {1, 0x123456, 0});
  Resource_Call("room_set_view_enabled", {1, 1});
  const CRoomDef* room = Room_Get(1);
  EXPECT_EQ(room->width, 320);
  EXPECT_EQ(room->height, 240);
  EXPECT_STREQ(room->caption, "Level two");
  EXPECT_EQ(room->persistent, 1);
  EXPECT_EQ(room->backgroundColour, 0x123456);
  EXPECT_EQ(room->showBackgroundColour, 0);
  EXPECT_EQ(room->viewsEnabled, 1);
  // The other spelling of the name writes the same field.
  Resource_Call("room_set_background_colour", {1, 0x654321, 1});
  EXPECT_EQ(room->backgroundColour, 0x654321);
  // A room that does not exist has no definition to write to; the call just has to come back.
  Resource_Call("room_set_width", {9, 320});

  EXPECT_EQ(Resource_Call("room_exists", {1}), "1");
  EXPECT_EQ(Resource_Call("room_exists", {9}), "0");
  EXPECT_EQ(Resource_Call("room_add", {}), "2");
  // Assigning copies the fields of room 1 into room 2, so the width of 320 set above appears
  // there, while the name is left alone.
  EXPECT_EQ(Resource_Call("room_assign", {2, 1}), "undefined");
  EXPECT_EQ(Room_Get(2)->width, 320);
  EXPECT_EQ(Resource_Call("room_get_name", {2}), "__newroom2") << "the name stays";
  EXPECT_EQ(Resource_Call("room_assign", {2, 9}), "error: Error assigning a room.");
}

}  // namespace
