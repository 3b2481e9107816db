// Room switching through the real loader and event execution: objects and
// rooms from writer-made chunks, handlers listed by this binary that record
// each call with the room it ran in.
#include "Common/HandlerLog.h"
#include "Common/RunnerState.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Rooms/RoomsFixture.h"

// Each line defines one event function that logs its calls. The log and Handlers_SetHook use the
// name without the vrs_Object_ prefix, such as objPlayer_Create_0, and LoadGame's events refer to
// the functions by that same short name.
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_PreCreate_0)
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_CleanUp_0)
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_Other_2)
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_Other_3)
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_Other_4)
QZ_LOGGED_HANDLER(vrs_Object_objPlayer_Other_5)
QZ_LOGGED_HANDLER(vrs_Object_objThing_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objThing_PreCreate_0)
QZ_LOGGED_HANDLER(vrs_Object_objThing_CleanUp_0)
QZ_LOGGED_HANDLER(vrs_Object_objThing_Other_4)
QZ_LOGGED_HANDLER(vrs_Object_objThing_Other_5)
QZ_LOGGED_HANDLER(vrs_Object_InstanceCode_0)
QZ_LOGGED_HANDLER(vrs_Object_InstancePreCode_0)
QZ_LOGGED_HANDLER(vrs_Object_RoomCode_rmNext)

namespace {

// These are positions in the object list that LoadGame writes, so they must change along with its
// order.
constexpr int32_t kPlayer = 0, kThing = 1;
// Ids in the room records stay below the last_instance_id of 100100 in LoadGame, which keeps them
// apart from ids handed out while the game runs.
constexpr int32_t kPlayerId = 100010;

std::string Instance(int32_t object, int32_t id, const std::string& extra = "") {
  return GameJson_Instance(object, id, extra);
}

class RoomSwitchTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
  }
  void TearDown() override {
    ResetRunState();
    RoomFileTest::TearDown();
  }

  // The objects and these rooms, with the room order 0, 1, 2 ...; the
  // header members are added to the general information.
  bool LoadGame(const std::string& rooms, const std::string& header = "") {
    // The number before each event is its type: 0 create, 12 clean-up, 14 pre-create. Type 7
    // covers several events told apart by the second number: 2 game start, 3 game end, 4 room
    // start and 5 room end. objPlayer is persistent and travels between rooms; objThing is not and
    // stays behind.
    const std::string objects =
        R"([{"name": "objPlayer", "persistent": 1, "depth": 10, )" +
        GameJson_Events({{0, GameJson_Event(0, "objPlayer_Create_0")}, {14, GameJson_Event(0, "objPlayer_PreCreate_0")},
                {12, GameJson_Event(0, "objPlayer_CleanUp_0")}, {7, GameJson_Event(2, "objPlayer_Other_2")},
                {7, GameJson_Event(3, "objPlayer_Other_3")}, {7, GameJson_Event(4, "objPlayer_Other_4")},
                {7, GameJson_Event(5, "objPlayer_Other_5")}}) +
        R"(}, {"name": "objThing", "depth": 20, )" +
        GameJson_Events({{0, GameJson_Event(0, "objThing_Create_0")}, {14, GameJson_Event(0, "objThing_PreCreate_0")},
                {12, GameJson_Event(0, "objThing_CleanUp_0")}, {7, GameJson_Event(4, "objThing_Other_4")},
                {7, GameJson_Event(5, "objThing_Other_5")}}) +
        "}]";
    return Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0, 1, 2], "last_instance_id": 100100)" +
                header + R"(}, {"tag": "OBJT", "objects": )" + objects + R"(}, {"tag": "ROOM", "rooms": [)" + rooms +
                "]}]}");
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const HandlerCall& c : g_HandlerCalls) names.push_back(c.handler);
    return names;
  }
  // Counts the calls of a handler in one room, or in any room when the argument is left at -2.
  static int Count(const std::string& handler, int32_t room = -2) {
    int n = 0;
    for (const HandlerCall& c : g_HandlerCalls) n += c.handler == handler && (room == -2 || c.room == room);
    return n;
  }
  static CRoomDef* Current() { return g_CurrentRoom; }
};

TEST_F(RoomSwitchTest, APersistentInstanceTravelsOnItsLayerName) {
  ASSERT_TRUE(LoadGame(R"({"name": "rmStart", "instances": [)" + Instance(kPlayer, kPlayerId) + "," +
                       Instance(kThing, 100011) + R"(]}, {"name": "rmNext", "instances": [)" + Instance(kThing, 100012) +
                       "]}"));
  Run_StartFirstRoom();
  ASSERT_EQ(g_RoomIndex, 0);
  // Room start reaches objThing first because its depth of 20 puts it ahead of objPlayer at 10 in
  // the active list. Game start shows just the player, as objThing has no handler for it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"objPlayer_PreCreate_0", "objPlayer_Create_0", "objThing_PreCreate_0",
                                               "objThing_Create_0", "objPlayer_Other_2", "objThing_Other_4",
                                               "objPlayer_Other_4"}))
      << "pre-create and create per instance, then game start, then room start from the list's head";
  EXPECT_TRUE(g_RoomStarted);
  CInstance* player = Instance_Find(kPlayerId);
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->flags & INSTANCE_CREATED);
  CRoomLayer* actors = Layer_Create(Current(), 7, "Actors");
  // The player leaves the layer it was given at room start before it joins the new one, so that it
  // has a single layer element.
  Layer_RemoveInstance(Current(), player);
  Layer_AddInstanceElement(Current(), actors, player);

  // Empties the log, so that the create calls of the first room do not count against the checks
  // after the switch.
  g_HandlerCalls.clear();
  SwitchRoom(1);
  ASSERT_EQ(g_RoomIndex, 1);
  // Room end is logged with room 0: it runs while the old room is still the current one.
  EXPECT_EQ(Count("objThing_Other_5", 0), 1);
  EXPECT_EQ(Count("objPlayer_Other_5", 0), 1);
  EXPECT_EQ(Count("objThing_CleanUp_0", 0), 1) << "the old room's instances are cleaned up with it";
  EXPECT_EQ(Count("objPlayer_CleanUp_0"), 0) << "not the traveller";
  EXPECT_EQ(Count("objPlayer_Create_0"), 0) << "no create events for a carried instance";
  EXPECT_EQ(Count("objThing_Create_0", 1), 1);
  EXPECT_EQ(Count("objPlayer_Other_4", 1), 1);
  EXPECT_EQ(Run_GetRoomInUse(0), nullptr) << "a room that is not persistent is torn down";
  EXPECT_EQ(Instance_Find(100011), nullptr);
  EXPECT_EQ(Instance_Find(kPlayerId), player) << "the same instance, carried";
  EXPECT_TRUE(Room_ListHolds(Current()->active, player));
  // The second room has no such layer in its records. It is made from the name and depth that the
  // player brought along, and the lookup ignores case.
  CRoomLayer* there = Layer_GetByName(Current(), "ACTORS");
  ASSERT_NE(there, nullptr) << "a layer of the recorded name is made";
  EXPECT_EQ(there->depth, 7);
  EXPECT_EQ(player->layerId, there->id);
  // The layer's depth replaces the 10 of the object definition.
  EXPECT_EQ(player->depth, 7.0f);
  EXPECT_EQ(Run_GetCarryCount(), 0);
}

TEST_F(RoomSwitchTest, ACarriedInstanceIsNotMadeAgainFromTheNextRoomsRecords) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "instances": [)" + Instance(kPlayer, kPlayerId) + R"(]}, {"name": "b",
      "instances": [)" + Instance(kPlayer, kPlayerId) + "," + Instance(kThing, 100013) + "]}"));
  Run_StartFirstRoom();
  CInstance* player = Instance_Find(kPlayerId);
  SwitchRoom(1);
  // The traveller and objThing. The record with the player's id is skipped because that instance
  // is already in play.
  EXPECT_EQ(Current()->active.count, 2);
  EXPECT_EQ(Instance_Find(kPlayerId), player);
  // The log was not cleared, so the one call is the creation in the first room.
  EXPECT_EQ(Count("objPlayer_Create_0"), 1);
  EXPECT_EQ(Object_Get(kPlayer)->ownInstances.count, 1);
}

TEST_F(RoomSwitchTest, APersistentRoomIsKeptForTheNextVisit) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "persistent": 1, "instances": [)" + Instance(kThing, 100011) + "," +
                       Instance(kPlayer, kPlayerId) + R"(]}, {"name": "b"})"));
  Run_StartFirstRoom();
  CInstance* thing = Instance_Find(100011);
  CInstance* player = Instance_Find(kPlayerId);
  ASSERT_NE(thing, nullptr);
  // A position that no record holds: finding it again later shows that the instance was kept and
  // not built anew.
  thing->SetPosition(33, 44);
  SwitchRoom(1);
  CRoomDef* kept = Run_GetRoomInUse(0);
  ASSERT_NE(kept, nullptr);
  // Out of play is not destroyed. The id lookup no longer finds the instance, yet no clean-up
  // event runs and the pointer in thing stays good for the return.
  EXPECT_EQ(Instance_Find(100011), nullptr) << "a kept room's instances are out of play";
  EXPECT_EQ(Count("objThing_CleanUp_0"), 0);
  EXPECT_TRUE(Room_ListHolds(Current()->active, player));
  EXPECT_FALSE(Room_ListHolds(kept->active, player)) << "the traveller left the kept room";

  g_HandlerCalls.clear();
  SwitchRoom(0);
  EXPECT_EQ(Current(), kept);
  EXPECT_EQ(Instance_Find(100011), thing) << "the same instance comes back";
  EXPECT_EQ(thing->x, 33.0f);
  EXPECT_EQ(Count("objThing_Create_0"), 0) << "no create events on a revisit";
  EXPECT_EQ(Count("objPlayer_Create_0"), 0);
  // Room start runs on each visit, unlike the create event.
  EXPECT_EQ(Count("objThing_Other_4"), 1);
  EXPECT_TRUE(Room_ListHolds(kept->active, player)) << "the persistent instance joins its old room again";
  EXPECT_EQ(kept->active.count, 2);
  EXPECT_TRUE(thing->flags & INSTANCE_ON_LAYER) << "the room start puts it on a layer again";
}

// A kept room that still holds an instance of the traveller's id: the
// instance that stayed takes the traveller's state, and the traveller is
// left to the collector rather than kept alive in no room.
TEST_F(RoomSwitchTest, ATravellerMeetingItsOldCopyIsMergedIntoIt) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "persistent": 1, "instances": [)" + Instance(kPlayer, kPlayerId) +
                       R"(]}, {"name": "b"})"));
  Run_StartFirstRoom();
  CInstance* traveller = Instance_Find(kPlayerId);
  SwitchRoom(1);
  CRoomDef* kept = Run_GetRoomInUse(0);
  // A second instance with the player's id, placed in the kept room by hand at 0, 0. The traveller
  // is then moved to 77, 88, so the position tells whose state survived.
  auto* stayed = new CInstance(0, 0, kPlayerId, kPlayer, false);
  // The test made this instance itself, so it also has to register it with the collector as a
  // root.
  GC_AddRoot(stayed);
  Room_InsertByDepth(kept, stayed);
  traveller->SetPosition(77, 88);
  SwitchRoom(0);
  // The id now leads to the instance that stayed, and the object's own list counts one of the two,
  // not both.
  EXPECT_EQ(Instance_Find(kPlayerId), stayed);
  EXPECT_EQ(stayed->x, 77.0f);
  EXPECT_EQ(ListOrder(kept->active), (std::vector<CInstance*>{stayed}));
  EXPECT_TRUE(stayed->flags & INSTANCE_ON_LAYER);
  EXPECT_EQ(Object_Get(kPlayer)->ownInstances.count, 1);
  GC_Collect(4);
  GC_DeleteRecycledObjects();
  bool registered = false;
  // The pointer is compared and not followed, since the traveller may already be freed.
  for (int32_t i = 0; i < GC_GetTableCapacity(); ++i) registered |= GC_GetTableEntry(i) == traveller;
  EXPECT_FALSE(registered) << "the traveller is freed";
}

TEST_F(RoomSwitchTest, RoomGotoInsideRoomEndHasNoEffect) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  ASSERT_TRUE(LoadGame(R"({"name": "a", "instances": [)" + Instance(kThing, 100011) + R"(]}, {"name": "b"}, {"name": "c"})"));
  Run_StartFirstRoom();
  // Asks for room 2 while the change to room 1 is under way. The request is dropped: the game ends
  // up in room 1 and nothing stays pending.
  Handlers_SetHook("objThing_Other_5", [](CInstance*, CInstance*) { g_PendingRoom = 2; });
  pendingRoom.Set(1);
  SwitchRoom(1);
  EXPECT_EQ(g_RoomIndex, 1);
  EXPECT_EQ(Count("objThing_Other_5"), 1) << "room-end events run with no change pending";
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_NONE);
}

TEST_F(RoomSwitchTest, RoomGotoInTheFirstRoomsCreateEventStartsThatRoomFirst) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "instances": [)" + Instance(kThing, 100011) + R"(]}, {"name": "b",
      "instances": [)" + Instance(kThing, 100012) + "]}"));
  Handlers_SetHook("objThing_Create_0", [](CInstance*, CInstance*) {
    // The check for room 0 matters, because the second room creates an objThing as well and would
    // otherwise ask for the change again.
    if (g_RoomIndex == 0) g_PendingRoom = 1;
  });
  Run_StartFirstRoom();
  // One call to Run_StartFirstRoom carries out the pending change too, so no separate switch is
  // needed here.
  EXPECT_EQ(g_RoomIndex, 1);
  EXPECT_EQ(Count("objThing_Other_4", 0), 0) << "the first room never starts";
  EXPECT_EQ(Count("objThing_Other_5", 0), 1) << "but it ends";
  EXPECT_EQ(Count("objThing_Create_0", 1), 1);
  EXPECT_EQ(Count("objThing_Other_4", 1), 1);
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_NONE);
}

TEST_F(RoomSwitchTest, GameStartRunsOncePerRun) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "instances": [)" + Instance(kPlayer, kPlayerId) + R"(]}, {"name": "b"})"));
  Run_StartFirstRoom();
  SwitchRoom(1);
  SwitchRoom(0);
  // Room 0 is not persistent and is built again on the return, but game start belongs to the run
  // and not to the room.
  EXPECT_EQ(Count("objPlayer_Other_2"), 1);
  // The end of the run and a restart.
  Run_EndRoom(true);
  EXPECT_EQ(Count("objPlayer_Other_3"), 1) << "game end";
  EXPECT_EQ(Count("objPlayer_CleanUp_0"), 1) << "persistent instances are cleaned up at game end";
  // Drops the rooms of the ended run, so that the restart builds its first room from the records.
  Run_DeleteRoomsInUse();
  // The memory report must come from the restart, so the text of the first start is removed.
  debug.text.clear();
  Run_StartFirstRoom();
  EXPECT_NE(debug.text.find("Total memory used = "), std::string::npos)
      << "the first room's start reports the memory used";
  // The log still holds the first run: one call from each start makes two.
  EXPECT_EQ(Count("objPlayer_Other_2"), 2) << "again after a restart";
  EXPECT_EQ(Count("objPlayer_Create_0"), 2) << "the restart starts without the old traveller";
  EXPECT_EQ(Object_Get(kPlayer)->ownInstances.count, 1);
}

// The room's particle systems end with it after its game-end events, which
// may still use them.
TEST_F(RoomSwitchTest, TheGameEndEventsStillSeeTheRoomsParticleSystems) {
  ASSERT_TRUE(LoadGame(R"({"name": "a", "instances": [)" + Instance(kPlayer, kPlayerId) + R"(]}, {"name": "b"})"));
  Run_StartFirstRoom();
  const int32_t system = ParticleSystem_Create(-1, false);
  ASSERT_GE(system, 0);
  std::vector<bool> seen;
  // Each hook notes whether the system exists at the moment its event runs, so seen gets one entry
  // per event, in the order they ran.
  for (const char* event : {"objPlayer_Other_5", "objPlayer_Other_3"})
    Handlers_SetHook(event, [&](CInstance*, CInstance*) { seen.push_back(ParticleSystem_Exists(system)); });
  Run_EndRoom(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, true})) << "room end, then game end";
  // The system must be gone once Run_EndRoom returns, though both events still found it. Ending it
  // any earlier would pull it away from code in those handlers.
  EXPECT_FALSE(ParticleSystem_Exists(system)) << "a system that is not persistent ends with its room";
  Run_DeleteRoomsInUse();
}

TEST_F(RoomSwitchTest, CreationCodeRunsAroundTheCreateEventsAndTheRoomsCodeBeforeRoomStart) {
  // The instance record names two pieces of code: pre_code runs between pre-create and create, and
  // code after create.
  const std::string codes = R"(, "code": )" + std::to_string(GameJson_Code("InstanceCode_0")) + R"(, "pre_code": )" +
                            std::to_string(GameJson_Code("InstancePreCode_0"));
  ASSERT_TRUE(LoadGame(R"({"name": "a"}, {"name": "rmNext", "creation_code": )" +
                       std::to_string(GameJson_Code("RoomCode_rmNext")) + R"(, "instances": [)" +
                       Instance(kThing, 100011, codes) + "]}"));
  Run_StartFirstRoom();
  g_HandlerCalls.clear();
  // Taken before the switch, so that an id handed out during it can be recognised as a larger one.
  const int32_t before = Room_GetLastInstanceId();
  SwitchRoom(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"objThing_PreCreate_0", "InstancePreCode_0", "objThing_Create_0",
                                               "InstanceCode_0", "RoomCode_rmNext", "objThing_Other_4"}));
  // Entry 4 is the room's creation code. It belongs to no object and no event, which the log shows
  // as -2 and -1.
  const HandlerCall& code = g_HandlerCalls[4];
  EXPECT_EQ(code.object, -2);
  EXPECT_EQ(code.type, -1);
  ASSERT_NE(code.self, -1) << "outside script-object mode the code runs as an instance";
  EXPECT_GT(code.self, before);
  // The code runs as a temporary instance with a fresh id that is entered neither in the id table
  // nor in the active list.
  EXPECT_EQ(Instance_Find(code.self), nullptr) << "which is not in play";
  EXPECT_EQ(Current()->active.count, 1);
  // Running the room's code must not leave its own object number of -2 behind in the event state.
  EXPECT_EQ(g_CurrentEventObject, kThing) << "put back as the last instance made from the records left it";
  // Nothing holds it once the code has run: the collector frees it.
  GC_Collect(4);
  GC_DeleteRecycledObjects();
  bool registered = false;
  // An address comparison again: selfObject may point to freed memory by now.
  for (int32_t i = 0; i < GC_GetTableCapacity(); ++i) registered |= GC_GetTableEntry(i) == code.selfObject;
  EXPECT_FALSE(registered);
}

class RoomDepthTest : public RoomMemoryTest {};

TEST_F(RoomDepthTest, DepthChangesOfOneStepReorderTheActiveList) {
  // Given no value, the switch keeps the current setting until Set is called below; the first half
  // runs without layers.
  ScopedSwitch dataVersion2(g_DataVersion2);
  NewObject(1);
  CInstance* a = Add(1, 0);
  CInstance* b = Add(1, 0);
  CInstance* c = Add(1, 0);
  a->depth = 5;
  b->depth = 5;
  // Writing depth directly moves nothing, so the instance must also be queued. The list starts as
  // c, b, a; handling a gives a, c, b, and then b goes in front of its equal, giving b, a, c.
  InstanceList_Add(&g_DepthChangedInstances, a);
  InstanceList_Add(&g_DepthChangedInstances, b);
  UpdateActiveLists();
  EXPECT_EQ(ListOrder(room->active), (std::vector<CInstance*>{b, a, c})) << "the later one ends nearer the head";
  EXPECT_EQ(g_DepthChangedInstances.count, 0);

  dataVersion2.Set(true);
  // The instances were added while layers were off. This puts them on layers, so that c has a
  // layer that can follow its depth.
  Layer_RoomStart(room);
  c->depth = -3;
  InstanceList_Add(&g_DepthChangedInstances, c);
  UpdateActiveLists();
  EXPECT_EQ(Layer_GetById(room, c->layerId)->depth, -3) << "with layers the instance's layer follows it";
}

}  // namespace
