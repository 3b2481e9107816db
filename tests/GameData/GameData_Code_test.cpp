// What the code table gives the data file: each handler one event of its
// object (by the suffix of its name), every script a script-table entry
// (constructors marked), every top-level script a global-initialisation
// entry, every room's code its creation code; a handler of no known event
// or object is refused by name.
#include "GameData/GameDataTest.h"
#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Code.h"

namespace {

// Most tests here start from kBase and add handlers to it, then look at the resulting tables, at
// the parsed description or at the refusal text. Positions in the code vector matter throughout,
// because an entry's position is the code index the tables must carry.
class GameDataCodeTest : public GameDataTest {
 protected:
  // The events of every object: (object, type, subtype, code) in order.
  static std::vector<std::tuple<int, int, int, int>> Events(const CJsonDoc& doc) {
    // An event's type is stored nowhere in its own record: it is the position of the list holding
    // it. Each object therefore needs all 15 lists, 0 to 14, even when they are empty, or the
    // types after a gap would shift.
    std::vector<std::tuple<int, int, int, int>> events;
    const std::vector<json_object*> objects = List(doc, "OBJT", "objects");
    for (size_t o = 0; o < objects.size(); ++o) {
      json_object* types = Member(objects[o], "events");
      EXPECT_EQ(json_object_array_length(types), 15u);
      for (size_t t = 0; t < json_object_array_length(types); ++t) {
        json_object* list = json_object_array_get_idx(types, t);
        for (size_t e = 0; e < json_object_array_length(list); ++e) {
          json_object* event = json_object_array_get_idx(list, e);
          events.emplace_back(static_cast<int>(o), static_cast<int>(t), static_cast<int>(Int(event, "subtype")),
                              static_cast<int>(Int(event, "code")));
        }
      }
    }
    return events;
  }
  // The row found in objects.txt serves as the object's index. A name that may be missing has to
  // be checked by the caller, as the handler test does with ASSERT_GE.
  static int Object(const char* name) { return Table("objects.txt").Find("name", name); }
};

// The game's code without any handler: no events, no scripts.
const std::vector<CGameCodeEntry> kBase = {{"vrs_GlobalScript_Setup"},
                                           {"vrs_Script_Counter_Bump"},
                                           {"vrs_Script_Vector2", true},
                                           {"vrs_Script_scrLerp"}};

// The event tables alone (the description carries them: the next test).
TEST_F(GameDataCodeTest, EachHandlerIsOneEventOfItsObject) {
  struct Case {
    const char* handler;
    const char* object;
    int type, subtype;
  };
  // The number at the end of a handler's name is its subtype, except for a collision, where the
  // name of the other object stands there and its index becomes the subtype.
  const Case kCases[] = {
      {"vrs_Object_objWall_PreCreate_0", "objWall", 14, 0},
      {"vrs_Object_objWall_Create_0", "objWall", 0, 0},
      {"vrs_Object_objPlayer_Alarm_3", "objPlayer", 2, 3},
      {"vrs_Object_objPlayer_Step_2", "objPlayer", 3, 2},
      {"vrs_Object_objPlayer_Collision_objBigCrate", "objPlayer", 4, Object("objBigCrate")},
      {"vrs_Object_obj_init_Other_10", "obj_init", 7, 10},
      {"vrs_Object_objCamera_Draw_64", "objCamera", 8, 64},
      {"vrs_Object_obj_debug_CleanUp_0", "obj_debug", 12, 0},
  };
  CGameAssets assets;
  std::string error;
  ASSERT_TRUE(GameAssets_Load(QZ_ASSETS_DIR, CGameDataOverlay{}, &assets, &error)) << error;
  CGameCodeTables none;
  ASSERT_TRUE(Code_Tables(assets, kBase, &none, &error)) << error;
  // With kBase alone every object's list is empty, so an event found below can only come from the
  // inserted handler.
  for (const std::vector<CGameEvent>& events : none.events) EXPECT_TRUE(events.empty());
  for (const Case& c : kCases) {
    std::vector<CGameCodeEntry> code = kBase;
    // The handler goes between Counter_Bump and Vector2, at position 2, which is why each case
    // expects code 2 whatever its event is.
    code.insert(code.begin() + 2, {c.handler});
    CGameCodeTables tables;
    ASSERT_TRUE(Code_Tables(assets, code, &tables, &error)) << error;
    const int object = Object(c.object);
    ASSERT_GE(object, 0) << c.object;
    // The other objects are checked too, so a handler that also lands on a wrong object fails.
    for (size_t o = 0; o < tables.events.size(); ++o) {
      if (static_cast<int>(o) != object) {
        EXPECT_TRUE(tables.events[o].empty()) << c.handler;
        continue;
      }
      ASSERT_EQ(tables.events[o].size(), 1u) << c.handler;
      EXPECT_EQ(tables.events[o][0].type, c.type) << c.handler;
      EXPECT_EQ(tables.events[o][0].subtype, c.subtype) << c.handler;
      EXPECT_EQ(tables.events[o][0].code, 2) << c.handler;
    }
  }
}

TEST_F(GameDataCodeTest, AnotherHandlerAddsExactlyOneEvent) {
  std::vector<CGameCodeEntry> code = kBase;
  code.push_back({"vrs_Object_objPlayer_Create_0"});
  code.push_back({"vrs_Object_objPlayer_Step_0"});
  const CJsonDoc before = Describe(Options(), code);
  code.push_back({"vrs_Object_objBigCrate_Step_0"});
  const CJsonDoc after = Describe(Options(), code);
  ASSERT_TRUE(before && after);
  std::vector<std::tuple<int, int, int, int>> expected = Events(before);
  ASSERT_EQ(expected.size(), 2u);
  // kBase takes codes 0 to 3 and the two player handlers 4 and 5, so the crate's Step handler is
  // type 3, subtype 0, code 6.
  expected.emplace_back(Object("objBigCrate"), 3, 0, 6);
  // Events lists by object, then type, while the new tuple was appended at the end; sorting puts
  // it where its object index belongs.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Events(after), expected);
}

TEST_F(GameDataCodeTest, ScriptsAndTopLevelCodeComeFromTheTable) {
  const CJsonDoc doc = Describe(Options(), kBase);
  ASSERT_TRUE(doc);
  // The indices are kept in 64 bits: Vector2 is entry 2 and a constructor, so its code is
  // 0x80000000 + 2, which would not fit a signed 32-bit int.
  std::vector<std::pair<std::string, long long>> scripts;
  for (json_object* s : List(doc, "SCPT", "scripts")) scripts.emplace_back(Text(s, "name"), Int(s, "code"));
  EXPECT_EQ(scripts, (std::vector<std::pair<std::string, long long>>{
                         {"vrs_Script_Counter_Bump", 1}, {"vrs_Script_Vector2", 0x80000002LL}, {"vrs_Script_scrLerp", 3}}))
      << "the constructor's code index carries bit 31";
  // Only entry 0, the GlobalScript one, runs at global initialisation; the list above starts at
  // code 1 because that entry is no script.
  std::vector<long long> globals;
  for (json_object* g : List(doc, "GLOB", "codes")) globals.push_back(json_object_get_int64(g));
  EXPECT_EQ(globals, (std::vector<long long>{0}));
}

// vrs_Room_<room>_Create becomes that room's creation code; a room without
// one has none (-1), and code naming no room is refused by name.
TEST_F(GameDataCodeTest, RoomCodeBecomesItsRoomsCreationCode) {
  // The room code follows the four entries of kBase, so rmIntro must show creation code 4 and the
  // other rooms -1.
  std::vector<CGameCodeEntry> code = kBase;
  code.push_back({"vrs_Room_rmIntro_Create"});
  const CJsonDoc doc = Describe(Options(), code);
  ASSERT_TRUE(doc);
  for (json_object* room : List(doc, "ROOM", "rooms"))
    EXPECT_EQ(Int(room, "creation_code"), Text(room, "name") == "rmIntro" ? 4 : -1) << Text(room, "name");
  code.back() = {"vrs_Room_rmNowhere_Create"};
  EXPECT_EQ(Refusal(Options(), code), "the room code vrs_Room_rmNowhere_Create names no room of the table");
}

TEST_F(GameDataCodeTest, AHandlerOfNoKnownEventOrObjectIsRefusedByName) {
  // In turn: an unknown event, a subtype that is no number, an unknown object, a collision with an
  // unknown object, and a name that ends before any event. An accepted handler fails as well,
  // since Refusal is then empty and the name is not found in it.
  for (const char* handler : {"vrs_Object_objWall_Jump_0", "vrs_Object_objWall_Step_x", "vrs_Object_objNowhere_Step_0",
                              "vrs_Object_objPlayer_Collision_objNowhere", "vrs_Object_objWall"}) {
    std::vector<CGameCodeEntry> code = kBase;
    code.push_back({handler});
    EXPECT_NE(Refusal(Options(), code).find(handler), std::string::npos) << handler;
  }
}

TEST_F(GameDataCodeTest, AScriptNamedLikeAnAssetIsRefused) {
  std::vector<CGameCodeEntry> code = kBase;
  // The clash is on the part after vrs_Script_, which equals a sprite's name; the full entry name
  // is unique.
  code.push_back({"vrs_Script_sprWall"});
  EXPECT_EQ(Refusal(Options(), code), "the code table: the name \"sprWall\" is used by sprite 21 and by the script vrs_Script_sprWall");
}

}  // namespace
