// The room table and the ROOM reader through the real loader: entries,
// names, the order, the record's fields, and the rooms scripts add.
#include <cmath>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Room/Room_Record.h"
#include "Rooms/RoomsFixture.h"

namespace {

// Writes small games as JSON, has the loader read them, and checks the room definitions that come
// out through Room_Get and the calls around it. A definition holds records only; the tests that
// need live instances, tiles or copied cameras call Enter, which copies a definition into a fresh
// CRoomDef and makes that the current room. The table belongs to the whole runner, so a load
// replaces what the previous one left. Pointers taken from Room_Get therefore belong to one load
// and are fetched again after the next.
TEST_F(RoomFileTest, EntriesNamesAndTheOrder) {
  // The header's room list is the order of play and is separate from the table's indices. The null
  // entry still takes index 3, which puts rm_end at 4, and room 1 is in the table but left out of
  // the order.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [4, 0, 2], "last_instance_id": 100500},
      {"tag": "ROOM", "rooms": [{"name": "rm_start"}, {"name": "rm_Level"}, {"name": "rm_level"}, null,
                                {"name": "rm_end"}]}]})"));
  EXPECT_EQ(Room_Count(), 5);
  EXPECT_TRUE(Room_Exists(0));
  EXPECT_FALSE(Room_Exists(3)) << "an entry offset of 0 leaves no room";
  EXPECT_EQ(Room_Get(3), nullptr);
  EXPECT_STREQ(Room_GetName(3), "<undefined>");
  EXPECT_STREQ(Room_GetName(5), "<undefined>");
  EXPECT_STREQ(Room_GetName(-1), "<undefined>");
  EXPECT_STREQ(Room_GetName(4), "rm_end");
  EXPECT_EQ(Room_Find("rm_level"), 2) << "names are compared byte for byte";
  EXPECT_EQ(Room_Find("rm_Level"), 1);
  EXPECT_EQ(Room_Find("RM_START"), -1);
  EXPECT_EQ(Room_GetFirstInOrder(), 4);
  EXPECT_EQ(Room_GetLastInOrder(), 2);
  // The order 4, 0, 2 gives -1 before its first room and after its last. Room 1 stands outside the
  // order, so it has neither neighbour.
  const struct {
    int32_t room, next, previous;
  } order[] = {{4, 0, -1}, {0, 2, 4}, {2, -1, 0}, {1, -1, -1}};
  for (const auto& c : order) {
    EXPECT_EQ(Room_GetNext(c.room), c.next) << c.room;
    EXPECT_EQ(Room_GetPrevious(c.room), c.previous) << c.room;
  }
  EXPECT_EQ(Room_NextInstanceId(), 100501) << "ids continue after the general information's last one";
}

// A game loaded after another in the same process starts from the frame
// drawer's defaults, not with the GUI the previous one asked for.
TEST_F(RoomFileTest, LoadingAGameEmptiesTheTableAndResetsTheFrameDrawersGlobals) {
  ScopedSwitch portScaleX(g_PortScaleX);
  ScopedSwitch portScaleY(g_PortScaleY);
  ASSERT_TRUE(LoadRooms(R"({"name": "a"})"));
  // Every value set from here to the second load differs from the default checked afterwards, so
  // the checks pass only if the load itself resets them.
  GUI_SetSize(320, 180);
  GUI_SetMaximise(true, 2, 2, 10, 10);
  portScaleX.Set(3.0f);
  portScaleY.Set(3.0f);
  ASSERT_TRUE(LoadRooms(R"({"name": "b"}, {"name": "c"})"));
  // Two rooms and not three: the second load replaces room "a" instead of adding to it.
  EXPECT_EQ(Room_Count(), 2);
  EXPECT_EQ(GUI_GetWidth(), -1);
  EXPECT_EQ(GUI_GetHeight(), -1);
  EXPECT_FALSE(GUI_IsMaximised());
  EXPECT_EQ(g_PortScaleX, 1.0f);
  EXPECT_EQ(g_PortScaleY, 1.0f);
}

TEST_F(RoomFileTest, TheRecordsFieldsAndFlags) {
  // Room "a" gives no flags and reads as 0, "b" sets bit 2 alone, and "c" sets bits 0 and 1 (1 + 2
  // = 3).
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "caption": "Brew", "width": 1024, "height": 600, "speed": 45,
      "persistent": 1, "colour": 255, "show_colour": 0},
      {"name": "b", "flags": 4}, {"name": "c", "flags": 3})"));
  const CRoomDef* a = Room_Get(0);
  EXPECT_STREQ(a->caption, "Brew");
  EXPECT_EQ(a->width, 1024);
  EXPECT_EQ(a->height, 600);
  EXPECT_EQ(a->speed, 45);
  EXPECT_EQ(a->persistent, 1);
  EXPECT_EQ(a->backgroundColour, 255);
  EXPECT_EQ(a->showBackgroundColour, 0);
  EXPECT_EQ(a->creationCode, nullptr);
  EXPECT_EQ(a->viewsEnabled, 0) << "flags 0: views disabled";
  EXPECT_EQ(a->clearDisplayBuffer, 1) << "flags 0: the display buffer is cleared";
  // Bit 2 works the other way round from its field: a set bit gives clearDisplayBuffer 0, a clear
  // one gives 1.
  EXPECT_EQ(Room_Get(1)->clearDisplayBuffer, 0) << "bit 2: not cleared";
  EXPECT_EQ(Room_Get(1)->viewsEnabled, 0);
  EXPECT_EQ(Room_Get(2)->viewsEnabled, 1);
  EXPECT_EQ(Room_Get(2)->clearViewBackground, 1);
  // Flags 3 leaves bit 2 clear, so the display buffer is still cleared although both view settings
  // are on.
  EXPECT_EQ(Room_Get(2)->clearDisplayBuffer, 1);
}

TEST_F(RoomFileTest, StretchedBackgroundsTakeTheRoomsSize) {
  // The background chunk comes before the rooms, whose stretched
  // backgrounds take their scales from the backgrounds' sizes.
  ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2},
      {"tag": "BGND", "backgrounds": [{"name": "wide", "page": 0}, {"name": "empty"}]},
      {"tag": "ROOM", "rooms": [{"name": "a", "width": 1280, "height": 720, "backgrounds": [
          {"visible": 1, "index": 0, "stretch": 1, "x": 3, "hspeed": -2},
          {"index": 0}, {"index": 1, "stretch": 1}, {"index": 7, "stretch": 1}]}]},
      {"tag": "TPAG", "entries": [{"w": 640, "h": 360, "tw": 640, "th": 360, "fw": 640, "fh": 360}]}]})"));
  const RoomBackground* b = Room_Get(0)->backgrounds;
  EXPECT_EQ(b[0].visible, 1);
  EXPECT_EQ(b[0].x, 3.0f);
  EXPECT_EQ(b[0].hspeed, -2.0f);
  // The entry names neither blend nor alpha, so both come from the defaults: white and fully
  // opaque.
  EXPECT_EQ(b[0].blend, 0xFFFFFF);
  EXPECT_EQ(b[0].alpha, 1.0f);
  // The scale is the room's size over the background's: 1280 / 640 = 2 across and 720 / 360 = 2
  // down.
  EXPECT_EQ(b[0].xscale, 2.0f);
  EXPECT_EQ(b[0].yscale, 2.0f);
  EXPECT_EQ(b[1].xscale, 1.0f) << "not stretched";
  EXPECT_EQ(b[2].xscale, 1.0f) << "a background without size keeps its scale";
  // The file holds two backgrounds, so index 7 finds none and there is no size to divide by.
  EXPECT_EQ(b[3].xscale, 1.0f) << "a missing background keeps its scale";
  // The default index is -1 because 0 would name the first background.
  EXPECT_EQ(b[4].index, -1) << "slots without an entry keep their defaults";
}

TEST_F(RoomFileTest, PhysicsFieldsDependOnTheVersion) {
  // The same room text is loaded under two headers, so any difference between the two results
  // comes from the header alone.
  const std::string room = R"({"name": "a", "physics": 1, "gravity_x": -2.7, "gravity_y": 9.8, "scale": 0.05})";
  ASSERT_TRUE(LoadRooms(room, R"("major": 2, "version": 15, "fps": 50)"));
  const CRoomDef* a = Room_Get(0);
  EXPECT_EQ(a->physicsEnabled, 1);
  // Truncation goes towards zero: -2.7 becomes -2, where rounding down would give -3, and 9.8
  // becomes 9.
  EXPECT_EQ(a->gravityX, -2) << "gravity is kept truncated";
  EXPECT_EQ(a->gravityY, 9);
  EXPECT_EQ(a->pixelsToMetres, 0.05f);
  ASSERT_NE(a->physicsWorld, nullptr);
  EXPECT_EQ(a->physicsWorld->pixelToMetreScale, 0.05f);
  EXPECT_EQ(a->physicsWorld->updateRate, 50) << "version-2 data steps the world at the game speed";
  // The physics world is given the truncated 9, not the 9.8 in the file.
  EXPECT_EQ(a->physicsWorld->world->GetGravity().y, 9.0f);

  ASSERT_TRUE(LoadRooms(room, R"("version": 5)"));
  // The room is fetched again because the pointer above belongs to the table of the first load.
  EXPECT_EQ(Room_Get(0)->physicsEnabled, 0) << "version 5 reads no physics";
  EXPECT_EQ(Room_Get(0)->physicsWorld, nullptr);
  EXPECT_EQ(Room_Get(0)->gravityY, 0);
}

TEST_F(RoomFileTest, AtMostEightBackgroundsAndViewsEachViewWithACamera) {
  std::string backgrounds, views;
  // Ten entries of each kind are written for eight slots. Each carries its own number, so slot 7
  // can be told apart: its x is 10 * 7 = 70 and its object is 7.
  for (int i = 0; i < 10; ++i) {
    backgrounds += std::string(i ? "," : "") + R"({"index": )" + std::to_string(i) + "}";
    views += std::string(i ? "," : "") + R"({"visible": 1, "x": )" + std::to_string(10 * i) +
             R"(, "width": 320, "height": 240, "border_x": 5, "speed_x": 3, "object": )" + std::to_string(i) + "}";
  }
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "backgrounds": [)" + backgrounds + R"(], "views": [)" + views + "]}"));
  const CRoomDef* a = Room_Get(0);
  EXPECT_EQ(a->backgrounds[7].index, 7);
  EXPECT_EQ(CameraManager_Count(), 1 + 8) << "the default camera, and entries past the eighth are ignored";
  const RoomView& v = a->views[7];
  EXPECT_EQ(v.viewX, 70.0f);
  EXPECT_EQ(v.object, 7);
  // The view stores a camera id, not a pointer. The camera found under it repeats the view's
  // position, size, border, speed and followed object.
  CViewCamera* camera = CameraManager_GetCamera(v.camera);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->viewX, 70.0f);
  EXPECT_EQ(camera->viewWidth, 320.0f);
  EXPECT_EQ(camera->borderX, 5.0f);
  EXPECT_EQ(camera->speedX, 3.0f);
  EXPECT_EQ(camera->target, 7);
  // Only the cameras of a room in play are marked as copies; this one belongs to the definition.
  EXPECT_FALSE(camera->roomCopy);
}

TEST_F(RoomFileTest, InstanceRecordsHoldCodePositionsAndStayInTheFile) {
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "creation_code": 3, "instances": [{"object": 1, "id": 100002, "code": 2},
      {"object": 1, "id": 100003}], "tiles": [{"x": 4}]})"));
  const CRoomDef* a = Room_Get(0);
  ASSERT_NE(a->creationCode, nullptr);
  EXPECT_EQ(a->creationCode->m_codeIndex, 3);
  ASSERT_EQ(a->instanceRecords.count, 2);
  const uint8_t* first = a->instanceRecords.records[0];
  // Both bounds together place the record inside the loaded file's buffer, so m_file has to
  // outlive every use of the record pointers.
  EXPECT_GE(first, m_file.data());
  EXPECT_LT(first, m_file.data() + m_file.size()) << "the records are used in place";
  // The value in the record is a position to pass to Code_GetEntry. The test compares the entry's
  // own index with the file's 2, not the position itself.
  const int32_t position = RoomRecord_I32(first, ROOM_INST_CODE);
  ASSERT_NE(Code_GetEntry(position), nullptr);
  EXPECT_EQ(Code_GetEntry(position)->m_codeIndex, 2);
  EXPECT_EQ(Code_GetEntry(RoomRecord_I32(first, ROOM_INST_PRE_CODE)), nullptr) << "-1 names no code";
  EXPECT_EQ(a->tileRecords.count, 1);
  EXPECT_EQ(a->tileCount, 0) << "tiles are made when the room is entered";
}

TEST_F(RoomFileTest, AddedAndDuplicatedRoomsTakeTheNextIndex) {
  std::string rooms;
  // Twelve rooms fill indices 0 to 11, so the next one made must be 12.
  for (int i = 0; i < 12; ++i) rooms += std::string(i ? "," : "") + R"({"name": "r)" + std::to_string(i) + R"("})";
  ASSERT_TRUE(LoadRooms(rooms));
  EXPECT_EQ(Room_Add(), 12);
  // The generated name ends in the new room's own index, which keeps the names of added and
  // duplicated rooms apart.
  EXPECT_STREQ(Room_GetName(12), "__newroom12");
  EXPECT_EQ(Room_Get(12)->speed, 30);
  EXPECT_EQ(Room_Duplicate(0), 13);
  EXPECT_STREQ(Room_GetName(13), "__newroom13");
  EXPECT_EQ(Room_Get(13)->privateData, 1);
  // The table now ends at 13, so 14 is the first index past it. A source that does not exist gives
  // -1 and adds no room.
  EXPECT_EQ(Room_Duplicate(14), -1);
  EXPECT_EQ(Room_Duplicate(-1), -1);
  EXPECT_EQ(Room_Find("__newroom12"), 12);
}

TEST_F(RoomFileTest, DuplicatesOwnTheirRecordsAndAddedInstancesUseTheDefaults) {
  NewObject(1);
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "width": 800, "instances": [{"x": 1, "object": 1, "id": 100002}]})"));
  const int32_t copy = Room_Duplicate(0);
  CRoomDef* dup = Room_Get(copy);
  EXPECT_EQ(dup->width, 800);
  ASSERT_EQ(dup->instanceRecords.count, 1);
  EXPECT_NE(dup->instanceRecords.records[0], Room_Get(0)->instanceRecords.records[0]) << "a private copy";
  EXPECT_EQ(dup->active.count, 0) << "a duplicate makes no instances";
  // The record stores whole coordinates, cut towards zero: 7.9 becomes 7 and -3.5 becomes -3.
  const int32_t id = Room_AddInstanceEntry(dup, 7.9, -3.5, 1);
  // The id comes from the runner's counter, not from the records: the header names no last id, so
  // it is 100001 even though the first record holds 100002.
  EXPECT_EQ(id, 100001);
  ASSERT_EQ(dup->instanceRecords.count, 2);
  const uint8_t* r = dup->instanceRecords.records[1];
  EXPECT_EQ(RoomRecord_I32(r, ROOM_INST_X), 7);
  EXPECT_EQ(RoomRecord_I32(r, ROOM_INST_Y), -3);
  EXPECT_EQ(RoomRecord_I32(r, ROOM_INST_ID), id);
  EXPECT_EQ(RoomRecord_F32(r, ROOM_INST_IMAGE_SPEED), 1.0f);
  EXPECT_EQ(RoomRecord_F32(r, ROOM_INST_ANGLE), 0.0f);
  // The top byte is the alpha and the lower 24 bits are the blend. Entering the room splits this
  // into image_blend 0xFFFFFF and image_alpha 255 / 255 = 1.
  EXPECT_EQ(RoomRecord_U32(r, ROOM_INST_COLOUR), 0xFFFFFFFFu);
  EXPECT_EQ(RoomRecord_I32(dup->instanceRecords.records[0], ROOM_INST_X), 1) << "the old records are kept";

  CRoomDef* play = Enter(copy);
  // One instance comes from the copied record and one from the added record.
  ASSERT_EQ(play->active.count, 2);
  CInstance* added = Instance_Find(id);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->image_speed, 1.0f);
  EXPECT_EQ(added->image_angle, 0.0f);
  EXPECT_EQ(added->image_blend, 0xFFFFFFu);
  EXPECT_EQ(added->image_alpha, 1.0f);
  EXPECT_TRUE(added->flags & INSTANCE_DEFAULT_TRANSFORM);
}

TEST_F(RoomFileTest, AnAssignedRoomMakesItsInstancesWhenEntered) {
  NewObject(1);
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "width": 320}, {"name": "b", "width": 900,
      "instances": [{"object": 1, "id": 100002}]})"));
  // The first argument is the room to overwrite and the second the room to copy from. Only 0 and 1
  // exist, so a missing source and a missing target are each refused.
  EXPECT_FALSE(Room_Assign(0, 5));
  EXPECT_FALSE(Room_Assign(7, 1));
  ASSERT_TRUE(Room_Assign(0, 1));
  EXPECT_EQ(Room_Get(0)->width, 900);
  // The assignment takes over the width and the instance records, but the target keeps its name.
  EXPECT_STREQ(Room_GetName(0), "a");
  EXPECT_EQ(Instance_Find(100002), nullptr) << "no instance lives in a definition";
  CRoomDef* play = Enter(0);
  EXPECT_EQ(play->active.count, 1);
  EXPECT_NE(Instance_Find(100002), nullptr);
}

TEST_F(RoomFileTest, EnteringARoomMakesItsInstancesAndTiles) {
  // Both objects share depth 5, so the order of the list is settled by the rule for ties and not
  // by depth.
  NewObject(1).depth = 5;
  NewObject(2).depth = 5;
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "instances": [
      {"x": 10, "y": 20, "object": 1, "id": 100002, "xscale": 2, "image_speed": 0.5, "image_index": 3,
       "colour": 2147549183, "angle": 90},
      {"object": 2, "id": 100003}, {"object": -1, "id": 100004}],
      "tiles": [{"x": 4, "y": 5, "background": 2, "left": 16, "top": 32, "width": 8, "height": 9, "depth": 100,
                 "id": 10000007, "xscale": 2, "colour": 2164195328}]})"));
  CRoomDef* play = Enter(0);
  ASSERT_EQ(play->active.count, 2) << "a negative object makes no instance";
  CInstance* first = Instance_Find(100002);
  CInstance* second = Instance_Find(100003);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ListOrder(play->active), (std::vector<CInstance*>{second, first}))
      << "at equal depth the newer instance stands first";
  EXPECT_EQ(first->x, 10.0f);
  EXPECT_EQ(first->image_xscale, 2.0f);
  EXPECT_EQ(first->image_speed, 0.5f);
  EXPECT_EQ(first->image_index, 3.0f);
  // The file's 2147549183 is 0x8000FFFF: the top byte 0x80 gives an alpha of 128 / 255 and the
  // rest is the blend 0x00FFFF.
  EXPECT_EQ(first->image_blend, 0x00FFFFu);
  EXPECT_FLOAT_EQ(first->image_alpha, 128.0f / 255.0f);
  EXPECT_EQ(first->image_angle, 90.0f);
  EXPECT_FALSE(first->flags & INSTANCE_DEFAULT_TRANSFORM);
  // The creation list keeps the file's order, the reverse of the active list here, and has no
  // entry for the record with object -1.
  ASSERT_EQ(play->creationCount, 2);
  EXPECT_EQ(play->creationList[0].id, 100002);
  EXPECT_EQ(play->creationList[1].id, 100003);
  ASSERT_EQ(play->tileCount, 1);
  const RoomTile& t = play->tiles[0];
  EXPECT_EQ(t.x, 4.0f);
  EXPECT_EQ(t.index, 2);
  EXPECT_EQ(t.left, 16);
  EXPECT_EQ(t.height, 9);
  EXPECT_EQ(t.depth, 100.0f);
  EXPECT_EQ(t.id, 10000007);
  EXPECT_EQ(t.xscale, 2.0f);
  // 2164195328 is 0x80FF0000, split in the same way as an instance's colour.
  EXPECT_EQ(t.blend, 0xFF0000);
  EXPECT_FLOAT_EQ(t.alpha, 128.0f / 255.0f);
  EXPECT_EQ(t.visible, 1);
  // Positions count from 0 at the head of the list, so 1 is the older instance.
  EXPECT_EQ(Room_InstanceAt(&play->active, 1), first);
}

TEST_F(RoomFileTest, ARoomInPlayCopiesTheViewsCameras) {
  ASSERT_TRUE(LoadRooms(R"({"name": "a", "views": [{"visible": 1, "x": 64, "width": 200, "height": 100}]})"));
  // The definition's camera id is read before entering, to show that the room in play gets a
  // different one.
  const int32_t original = Room_Get(0)->views[0].camera;
  CRoomDef* play = Enter(0);
  const int32_t copy = play->views[0].camera;
  ASSERT_NE(copy, -1);
  EXPECT_NE(copy, original);
  CViewCamera* camera = CameraManager_GetCamera(copy);
  ASSERT_NE(camera, nullptr);
  // The copy starts with the same position as the original but is a camera of its own, marked as
  // belonging to a room in play.
  EXPECT_TRUE(camera->roomCopy);
  EXPECT_EQ(camera->viewX, 64.0f);
  EXPECT_EQ(play->views[1].camera, -1) << "a view without a camera gets none";
  EXPECT_EQ(play->views[0].viewWidth, 200.0f);
}

}  // namespace
