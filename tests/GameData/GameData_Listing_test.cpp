// A test program's own data file: the game's assets with this program's
// listing as the code table and an overlay, loaded by the runner. The
// handler below becomes objPlayer's Step event, the constructor a script
// with its mark; the overlay's object, instance and room order are there.
#include "Common/AssetTables.h"
#include "Common/GameDataFile.h"
#include "Common/HandlerLog.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_Record.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "Rooms/RoomsFixture.h"

// The test looks both names up as text in the listing, so a rename here needs the same rename
// there.
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_Step_0)
QZ_CONSTRUCTOR(vrs_Script_ProbeVector);

// The test never calls it and reads only the script's mark and code index.
RValue* vrs_Script_ProbeVector(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) { return result; }

namespace {

class GameDataListingTest : public RoomFileTest {};

TEST_F(GameDataListingTest, TheProgramsListingAndOverlayMakeItsDataFile) {
  CGameDataOverlay overlay;
  overlay.objects.push_back({"objProbe", "objEntity", "sprBigCrate"});
  overlay.instances.push_back({"rmLevel", "objProbe", 96, 64});
  overlay.roomOrder = {"rmLevel", "rmInit"};
  m_file = Test_GameDataFile(overlay);
  ASSERT_FALSE(m_file.empty());
  ASSERT_TRUE(LoadBytes()) << GameFile_GetRefusal() << debug.text;

  const CTestTable objects = Test_ReadTable(std::string(QZ_ASSETS_DIR) + "/objects.txt"),
                   rooms = Test_ReadTable(std::string(QZ_ASSETS_DIR) + "/rooms.txt");
  // Table objects take the indices from 0 in row order and the overlay's follow, so the row count
  // is the first added object's index: 47 rows give 0 to 46, and objProbe is 47.
  const int player = objects.Find("name", "objPlayer"), probe = static_cast<int>(objects.rows.size());
  // Event 3 with subtype 0 is the plain Step event, the Step_0 in the handler's name.
  const CObjectEvent* step = ObjectDef_GetOwnEvent(Object_Get(player), 3, 0);
  ASSERT_NE(step, nullptr);
  ASSERT_NE(step->m_code, nullptr);
  EXPECT_EQ(step->m_code->m_codeIndex, Code_Listing_Find("vrs_Object_objPlayer_Step_0"));
  // The program has one Step handler, so a hit on another table object means it was bound to the
  // wrong index.
  for (int o = 0; o < probe; ++o)
    if (o != player) {
      EXPECT_EQ(ObjectDef_GetOwnEvent(Object_Get(o), 3, 0), nullptr) << objects.Get(size_t(o), "name");
    }

  const CObjectDef* added = Object_Get(probe);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->name, "objProbe");
  EXPECT_EQ(added->parentIndex, objects.Find("name", "objEntity"));

  const CRoomDef* level = Room_Get(rooms.Find("name", "rmLevel"));
  ASSERT_NE(level, nullptr);
  // Overlay instances follow the table's, so the added one is the room's last record.
  const uint8_t* last = level->instanceRecords.records[level->instanceRecords.count - 1];
  EXPECT_EQ(RoomRecord_I32(last, ROOM_INST_OBJECT), probe);
  EXPECT_EQ(RoomRecord_I32(last, ROOM_INST_X), 96);
  // What comes back is a room index, the row of rmLevel, and not a position in the order.
  EXPECT_EQ(Room_GetFirstInOrder(), rooms.Find("name", "rmLevel"));

  const CScript* script = Script_Get(Script_Find("vrs_Script_ProbeVector"));
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->IsConstructor());
  EXPECT_EQ(script->CodeIndex(), Code_Listing_Find("vrs_Script_ProbeVector"));
}

}  // namespace
