// Saved games: what a load brings back and what it does not run, the load
// queue with its refusals, and saves that cannot be read, which change
// nothing.
#include <cstring>
#include <fstream>
#include <functional>

#include "Common/RunnerState.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Run/Frame/Run_Step.h"
#include "SaveLoad/SaveLoadFixture.h"

namespace {

// The ids follow the order in which Start receives the records: 100001 and 100002 lie in the first
// room, 100003 in the second.
constexpr int32_t kSaved = kFirstId, kKept = kFirstId + 1, kSecondRoom = kFirstId + 2;

// Each test starts in the first room with two instances and an empty handler log. The tests save
// this state, change the live game so that it differs from the save, load, and then see which of
// the two states is present.
class SaveLoadTest : public SaveLoadGame {
 protected:
  void SetUp() override {
    SaveLoadGame::SetUp();
    Start(At(kObjSave, kSaved, 10, 20) + ", " + At(kObjOther, kKept, 50, 60), At(kObjOther, kSecondRoom, 5, 5));
  }

  // The game saved into a new buffer, which is left at its start.
  int32_t SaveToBuffer() {
    const int32_t buffer = Buffer_Create(1024, BUFFER_KIND_GROW, 1);
    Call("game_save_buffer", {Real(buffer)});
    Buffer_Get(buffer)->Seek(BUFFER_SEEK_START, 0);
    return buffer;
  }

  // Queues the buffer and performs the load.
  bool LoadBuffer(int32_t buffer) {
    // Queueing and loading are separate steps: the builtin only notes the buffer, and
    // GameLoad_Process does the work. Its false can mean a failed load as well as an empty queue.
    Call("game_load_buffer", {Real(buffer)});
    return GameLoad_Process();
  }

  // The room-slot count's offset in a save: after the header (its texts are
  // the captions in force, a null one written as "\x04") and the global and
  // camera records.
  static int32_t SlotCountOffset() {
    // The fixed part is 64 bytes, and each caption adds its length plus a terminator. A null
    // caption counts as one character, so with three null captions the header is 64 + 3 * 2 = 70
    // bytes.
    int32_t header = 8 * 4 + 8 + 8 + 4 + 12;
    for (RefCountedString* caption : {g_CaptionScore, g_CaptionLives, g_CaptionHealth})
      header += int32_t(caption && caption->text ? std::strlen(caption->text) : 1) + 1;
    // The size of the two records depends on the game's state, so they are written to a scratch
    // buffer and measured. The result fits a save only while the captions, globals and cameras are
    // as they were when it was made.
    Buffer_Standard records(64, BUFFER_KIND_GROW, 1);
    Variable_SaveGlobals(&records);
    CameraManager_Serialise(&records);
    return header + records.Position();
  }

  // The value travels through a double, which holds every 32-bit integer exactly, 0x7FFFFFFF
  // included.
  static void PutS32(int32_t buffer, int32_t offset, int32_t value) {
    const RValue v = Real(value);
    Buffer_Get(buffer)->Poke(offset, BUFFER_S32, &v);
  }

  // The state a failed load must leave as it was.
  void ExpectUnchanged(const char* what) {
    // The caller must first set the score to 5, move kSaved to (70, 80) and empty the handler log.
    // These values differ from those in the save, so a load that got halfway shows up.
    SCOPED_TRACE(what);
    EXPECT_EQ(g_Score, 5);
    EXPECT_EQ(g_RoomIndex, 0);
    ASSERT_NE(g_CurrentRoom, nullptr);
    EXPECT_EQ(g_CurrentRoom, Run_GetRoomInUse(0));
    EXPECT_EQ(g_CurrentRoom->active.count, 2);
    CInstance* saved = Find(kSaved);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->x, 70);
    EXPECT_EQ(saved->y, 80);
    EXPECT_NE(Find(kKept), nullptr);
    EXPECT_EQ(Call("instance_number", {Real(kObjSave)}), 1);
    // The 16 x 16 sprite at (70, 80) covers (75, 85), but at the saved position (10, 20) it would
    // not. A hit shows that the collision lookup agrees with the restored position too.
    EXPECT_EQ(Call("collision_point", {Real(75), Real(85), Real(kObjSave), Real(0), Real(0)}), kSaved);
    EXPECT_TRUE(g_HandlerCalls.empty()) << "no event ran";
  }
};

TEST_F(SaveLoadTest, ALoadBringsBackTheSavedRoomWithoutItsEvents) {
  ScopedSwitch score(g_Score, 42);
  Find(kSaved)->SetPosition(15, 25);
  const int32_t buffer = SaveToBuffer();
  const int32_t lastId = Room_GetLastInstanceId();
  // Leaving the room removes kSaved, so finding it after the load means that it was rebuilt from
  // the save.
  SwitchRoom(1);
  ASSERT_EQ(Find(kSaved), nullptr);
  ASSERT_NE(Find(kSecondRoom), nullptr);
  score.Set(7);
  // Moved on by 50 so that the later comparison with lastId can hold only if the load puts the
  // counter back.
  Room_SetLastInstanceId(lastId + 50);
  // The room switch may have logged events of its own; clearing here leaves only what the load
  // runs.
  g_HandlerCalls.clear();
  ASSERT_TRUE(LoadBuffer(buffer));
  EXPECT_EQ(g_RoomIndex, 0);
  EXPECT_EQ(g_CurrentRoom, Run_GetRoomInUse(0));
  EXPECT_EQ(g_Score, 42);
  EXPECT_EQ(Room_GetLastInstanceId(), lastId);
  CInstance* saved = Find(kSaved);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->x, 15);
  EXPECT_EQ(saved->y, 25);
  EXPECT_EQ(Call("collision_rectangle", {Real(0), Real(0), Real(100), Real(100), Real(kObjSave), Real(0), Real(0)}),
            kSaved)
      << "found by the spatial index";
  EXPECT_NE(Find(kKept), nullptr);
  EXPECT_EQ(Find(kSecondRoom), nullptr) << "the room left behind is gone";
  EXPECT_EQ(Call("instance_number", {Real(kObjSave)}), 1);
  EXPECT_TRUE(g_HandlerCalls.empty()) << "no create or room start event runs";
  EXPECT_NE(Buffer_Get(buffer), nullptr) << "the script's buffer is never freed by the load";
  Buffer_Free(buffer);
}

TEST_F(SaveLoadTest, AQueuedLoadRunsAtTheStartOfTheNextStep) {
  ScopedSwitch score(g_Score, 42);
  const int32_t buffer = SaveToBuffer();
  score.Set(3);
  Call("game_load_buffer", {Real(buffer)});
  EXPECT_EQ(g_Score, 3) << "queued, not loaded";
  // No call to GameLoad_Process is made here: the step itself must take the load from the queue,
  // which is why the call below finds nothing.
  Run_Step();
  EXPECT_EQ(g_Score, 42);
  EXPECT_FALSE(GameLoad_Process()) << "nothing queued any more";
  Buffer_Free(buffer);
}

TEST_F(SaveLoadTest, AForeignVersionIsRefusedBeforeAnythingIsReplaced) {
  ScopedSwitch score(g_Score);
  const int32_t buffer = SaveToBuffer();
  // The version is the first four bytes of a save. Everything else in the buffer stays valid, so
  // the version alone causes the refusal.
  PutS32(buffer, 0, 851);
  score.Set(5);
  Find(kSaved)->SetPosition(70, 80);
  // The pointer is kept to compare identity: a rollback could bring back equal values in a new
  // object, whereas an early refusal leaves this very object in place.
  CInstance* before = Find(kSaved);
  EXPECT_FALSE(LoadBuffer(buffer));
  ExpectUnchanged("version 851");
  EXPECT_EQ(Find(kSaved), before) << "not even replaced by an equal copy";
  Buffer_Free(buffer);
}

// Each damage is found after the load began replacing the state; the state
// saved before the load comes back.
TEST_F(SaveLoadTest, ADamagedSaveLosesNothing) {
  ScopedSwitch score(g_Score, 42);
  const int32_t good = SaveToBuffer();
  // Measured right after the save, while the captions, globals and cameras still match it. The
  // damage functions capture this offset and the used size by reference, so both must outlive the
  // loop.
  const int32_t slots = SlotCountOffset();
  const int32_t used = Buffer_Get(good)->UsedSize();
  const struct {
    const char* name;
    std::function<void(int32_t buffer)> damage;
  } cases[] = {
      {"more room slots than bytes", [&](int32_t b) { PutS32(b, slots, 0x7FFFFFFF); }},
      {"a current room past the slots", [&](int32_t b) { PutS32(b, 8, 99); }},
      {"a negative current room", [&](int32_t b) { PutS32(b, 8, -1); }},
      {"the current room's slot empty", [&](int32_t b) { PutS32(b, slots + 12, 0); }},
      {"cut short in the room's instances", [&](int32_t b) { Buffer_Get(b)->Resize(used - 40); }},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so good stays intact and the damages do not add up.
    const int32_t damaged = Buffer_Create(used, BUFFER_KIND_GROW, 1);
    Buffer_Get(good)->Copy(0, used, Buffer_Get(damaged), 0);
    c.damage(damaged);
    score.Set(5);
    // Looked up again in each round, because the rollback of the round before may have put a
    // different object behind this id.
    Find(kSaved)->SetPosition(70, 80);
    g_HandlerCalls.clear();
    EXPECT_FALSE(LoadBuffer(damaged)) << c.name;
    ExpectUnchanged(c.name);
    Buffer_Free(damaged);
  }
  Buffer_Free(good);
}

TEST_F(SaveLoadTest, GlobalsOfAnotherGameRaiseAndLoseNothing) {
  ScopedSwitch score(g_Score);
  const int32_t buffer = SaveToBuffer();
  Buffer_Standard records(64, BUFFER_KIND_GROW, 1);
  const int32_t globals = SlotCountOffset();
  Variable_SaveGlobals(&records);
  CameraManager_Serialise(&records);
  // The variable globals holds the offset just past the two records, so taking off their size
  // gives their start, where the global count lies. With a 70-byte header and 30 bytes of records,
  // that is 100 - 30 = 70.
  PutS32(buffer, globals - records.Position(), g_GlobalCount + 3);

  score.Set(5);
  Find(kSaved)->SetPosition(70, 80);
  g_HandlerCalls.clear();
  Call("game_load_buffer", {Real(buffer)});
  // Unlike the damaged saves, this one makes GameLoad_Process throw instead of returning false, so
  // the state is checked after the catch.
  try {
    GameLoad_Process();
    ADD_FAILURE() << "no error";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("Save game format has changed"), std::string::npos);
  }
  ExpectUnchanged("another game's globals");
  Buffer_Free(buffer);
}

// Loading a file takes three stages: game_load marks the request in g_PendingRoom,
// GameLoad_QueueRequested queues it, and GameLoad_Process performs it. The scores 1 and 2 tell the
// two files apart, and 3 marks the state before any load.
TEST_F(SaveLoadTest, FilesAndTheQueue) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  ScopedSwitch score(g_Score, 1);
  Call("game_save", {Text("a.sav")});
  score.Set(2);
  Call("game_save", {Text("b.sav")});
  std::ifstream file(m_folder + "/a.sav", std::ios::binary);
  int32_t version = 0;
  file.read(reinterpret_cast<char*>(&version), 4);
  EXPECT_EQ(version, GAME_SAVE_VERSION) << "written to the save area";

  score.Set(3);
  Call("game_load", {Text("a.sav")});
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_LOAD);
  Call("game_load", {Text("b.sav")});
  EXPECT_NE(debug.text.find("WARNING: Load game being ignored due to load game already queued\n"), std::string::npos);
  // Outside a frame nothing takes the mark away, so the test clears it before queueing the request
  // by hand.
  pendingRoom.Set(ROOM_PENDING_NONE);
  GameLoad_QueueRequested();  // what the frame does with -300
  EXPECT_EQ(g_Score, 3);
  EXPECT_TRUE(GameLoad_Process());
  EXPECT_EQ(g_Score, 1) << "the first request was loaded";

  const struct {
    const char* name;
    const char* warning;
  } refused[] = {{"missing.sav", "WARNING: Game load failed, missing.sav not found\n"},
                 {"", "WARNING: Game load failed, null filename passed\n"}};
  for (const auto& r : refused) {
    // Cleared for each name, so a warning left by an earlier request cannot satisfy the check.
    debug.text.clear();
    Call("game_load", {Text(r.name)});
    GameLoad_QueueRequested();
    EXPECT_NE(debug.text.find(r.warning), std::string::npos) << r.name;
    EXPECT_FALSE(GameLoad_Process());
  }
  debug.text.clear();
  Call("game_load_buffer", {Real(999)});
  EXPECT_NE(debug.text.find("WARNING: No buffer available for 999\n"), std::string::npos);
  const int32_t buffer = SaveToBuffer();
  EXPECT_TRUE(GameLoad_QueueBuffer(buffer));
  // The queue holds one load. The refusal must not disturb the first entry, which the next call
  // still performs.
  EXPECT_FALSE(GameLoad_QueueBuffer(buffer)) << "a load is already queued";
  EXPECT_TRUE(GameLoad_Process());
  Buffer_Free(buffer);
}

}  // namespace
