// The instance and room commands: which events run around creation,
// change and destruction, the activation collections and regions, and the
// room and game requests with their refusals.
#include <gtest/gtest.h>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Function/Function_Game.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Run/RunFixture.h"

namespace {

using Names = std::vector<std::string>;

// Starts a small game, calls the commands directly and checks both the events that ran and the
// state they left. The handlers log their calls in g_HandlerCalls, and a hook lets a test run a
// command from inside an event. Instance flags change at once, while the room's lists follow only
// at UpdateActiveLists or Room_RemoveDeadInstances, so the tests call these before they read a
// changed list. Room and game requests just leave a value in g_PendingRoom.
class CommandsTest : public RunTest {};

TEST_F(CommandsTest, AnInstanceCreatedInACreateEventIsCreatedAtOnceAndTheOuterEventGoesOn) {
  Start("");
  CInstance* inner = nullptr;
  bool continued = false;
  // The hook runs inside objA's create event, so objB is created while the outer command has not
  // yet returned.
  Handlers_SetHook("objA_Create_0", [&](CInstance*, CInstance*) {
    inner = Command_InstanceCreateDepth(kObjB, 5, 6, 3, nullptr);
    // Read before the hook returns: the flag is already set only if the inner create ran its
    // events at once instead of putting them off.
    continued = inner && (inner->flags & INSTANCE_CREATED);
  });
  CInstance* outer = Command_InstanceCreateDepth(kObjA, 1, 2, 7, nullptr);
  ASSERT_NE(outer, nullptr);
  // The order of names alone would look the same if objB's events waited for the outer create to
  // end, which is why the flag is checked as well.
  EXPECT_EQ(Handlers_Names(), (Names{"objA_PreCreate_0", "objA_Create_0", "objB_PreCreate_0", "objB_Create_0"}));
  EXPECT_TRUE(continued) << "the inner instance's events ran before the outer create went on";
  EXPECT_TRUE(outer->flags & INSTANCE_CREATED);
  EXPECT_EQ(outer->depth, 7);
  // The outer instance takes its id before its events run, so the one made inside them gets the
  // next.
  EXPECT_EQ(inner->id, outer->id + 1);
  EXPECT_EQ(Find(outer->id), outer);
}

TEST_F(CommandsTest, CreatingForAMissingObjectOrLayerFails) {
  Start("");
  try {
    // The call has to throw; the line after it is reached only if it returns, and then fails the
    // test.
    Command_InstanceCreateDepth(9, 0, 0, 0, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("Creating instance for non-existing object: 9"), std::string::npos);
  }
  // A missing layer id is a soft failure, with a null result and a line of debug output. A missing
  // layer name, below, raises an error instead.
  EXPECT_EQ(Command_InstanceCreateLayer(kObjA, 0, 0, 424242, nullptr), nullptr);
  EXPECT_NE(debug.text.find("Specified layer does not exist\n"), std::string::npos);
  try {
    Command_InstanceCreateLayerName(kObjA, 0, 0, "Nowhere", nullptr);
    ADD_FAILURE() << "no error";
  } catch (const QZVRSException& e) {
    EXPECT_NE(std::string(e.Message()).find("instance_create_layer :: specified layer \"Nowhere\" does not exist"),
              std::string::npos);
  }
  // Each refusal comes before any event has run.
  EXPECT_TRUE(g_HandlerCalls.empty());
}

TEST_F(CommandsTest, DestroyRunsItsEventsOnceAndLeavesTheInstanceListedUntilThePurge) {
  Start(GameJson_Instance(kObjA, kFirst));
  CInstance* a = Find(kFirst);
  // The destroy event asks for its own instance to be destroyed again. Together with the two calls
  // below that makes three requests for one destruction.
  Handlers_SetHook("objA_Destroy_0", [](CInstance* self, CInstance*) { Command_InstanceDestroy(self); });
  Command_InstanceDestroy(a);
  Command_InstanceDestroy(a);
  EXPECT_EQ(Handlers_Names(), (Names{"objA_Destroy_0", "objA_CleanUp_0"}));
  EXPECT_TRUE(a->flags & INSTANCE_DESTROYED);
  // The instance is counted once for the purge, however often its destruction was asked for.
  EXPECT_EQ(g_RoomPendingPurgeCount, 1);
  EXPECT_EQ(g_CurrentRoom->active.head, a) << "listed until the purge";
  // Destroying only flags and counts the instance; this call is what takes it out of the list.
  Room_RemoveDeadInstances(g_CurrentRoom);
  EXPECT_EQ(g_CurrentRoom->active.count, 0);
}

TEST_F(CommandsTest, DestroyingWithoutTheDestroyEventRunsOnlyCleanUp) {
  Start(GameJson_Instance(kObjA, kFirst) + ", " + GameJson_Instance(kObjA, kFirst + 1));
  // The last argument chooses whether the destroy event runs. Clean-up runs either way.
  Instance_Destroy(nullptr, nullptr, kFirst, false);
  EXPECT_EQ(Handlers_Names(), (Names{"objA_CleanUp_0"}));
  // The mask covers both flags, so the comparison also proves that the "destroying" mark is not
  // left behind.
  EXPECT_EQ(Find(kFirst)->flags & (INSTANCE_DESTROYED | INSTANCE_DESTROYING), uint32_t(INSTANCE_DESTROYED));
  g_HandlerCalls.clear();
  // An object index in place of an instance id selects all instances of that object.
  Instance_Destroy(nullptr, nullptr, kObjA, true);  // the object's instances not yet destroyed
  EXPECT_EQ(Handlers_Names(), (Names{"objA_Destroy_0", "objA_CleanUp_0"}));
  // One for each instance: the second call skips the instance that the first had already
  // destroyed.
  EXPECT_EQ(g_RoomPendingPurgeCount, 2);
}

TEST_F(CommandsTest, ChangingDuringItsDestroyRunsNoSecondDestroyButTheNewCreation) {
  Start(GameJson_Instance(kObjA, kFirst));
  CInstance* a = Find(kFirst);
  // The change asks for events, which would normally include the old object's destroy event. That
  // event is already running, so it is not started again.
  Handlers_SetHook("objA_Destroy_0", [](CInstance* self, CInstance*) { Command_InstanceChange(self, kObjB, true); });
  Command_InstanceDestroy(a);
  EXPECT_EQ(Handlers_Names(), (Names{"objA_Destroy_0", "objB_PreCreate_0", "objB_Create_0"}));
  EXPECT_EQ(a->object_index, kObjB);
  g_HandlerCalls.clear();
  CInstance* b = Command_InstanceCreateDepth(kObjA, 0, 0, 0, nullptr);
  // Creating the instance logged its own events, so the log is emptied again and the check below
  // covers only the two changes.
  g_HandlerCalls.clear();
  // Without events the object is still swapped at once, which is why the next call finds nothing
  // to do.
  Command_InstanceChange(b, kObjB, false);
  Command_InstanceChange(b, kObjB, true);  // already that object: nothing
  EXPECT_TRUE(g_HandlerCalls.empty());
  EXPECT_TRUE(b->flags & INSTANCE_OBJECT_CHANGED) << "relinked at the end of the phase";
  // The relinking happens here, and it clears the mark.
  UpdateActiveLists();
  EXPECT_FALSE(b->flags & INSTANCE_OBJECT_CHANGED);
}

TEST_F(CommandsTest, ACopyHasANewIdAndItsOwnCreationEvents) {
  Start(GameJson_Instance(kObjA, kFirst, R"(, "x": 12, "y": 34)"));
  const int32_t id = Command_InstanceCopy(Find(kFirst), true);
  // The command returns the new instance's id, not a pointer, and that id is the latest one handed
  // out.
  EXPECT_EQ(id, Room_GetLastInstanceId());
  CInstance* copy = Find(id);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, Find(kFirst));
  EXPECT_EQ(copy->x, 12);
  EXPECT_EQ(copy->y, 34);
  EXPECT_EQ(Handlers_Names(), (Names{"objA_PreCreate_0", "objA_Create_0"}));
  // The events ran for the copy and not for the instance it was made from.
  EXPECT_EQ(g_HandlerCalls[0].self, id);
  // With no instance to copy, the result is -1 and not an id.
  EXPECT_EQ(Command_InstanceCopy(nullptr, true), -1);
}

// Boxes of objBox: 16 x 16 at each instance's position.
TEST_F(CommandsTest, RegionsDeactivateByTouchingOrNotAndActivationBringsThemBack) {
  Start(GameJson_Instance(kObjBox, kFirst, R"(, "x": 10, "y": 10)") + ", " +
        GameJson_Instance(kObjBox, kFirst + 1, R"(, "x": 200, "y": 200)"));
  CInstance* near = Find(kFirst);
  CInstance* far = Find(kFirst + 1);
  // The region reaches from 0 to 50. The first box starts at 10 and is 16 wide, so it lies within;
  // the second starts at 200, well outside.
  Instance_DeactivateRegion(nullptr, 0, 0, 50, 50, false, false);
  EXPECT_FALSE(near->flags & INSTANCE_DEACTIVATED) << "inside = false keeps what touches the region";
  EXPECT_TRUE(far->flags & INSTANCE_DEACTIVATED);
  // The flag is set by the command itself, but the instance moves to the deactivated list only
  // here.
  UpdateActiveLists();
  EXPECT_EQ(ListOrder(g_CurrentRoom->deactivated), (std::vector<CInstance*>{far}));
  // Both instances are active again before the next call, so its result does not depend on the one
  // above.
  Instance_ActivateObject(nullptr, nullptr, kObjBox);
  Instance_DeactivateRegion(nullptr, 0, 0, 50, 50, true, false);
  UpdateActiveLists();
  // With inside = true the choice is reversed: the instance in the region goes and the far one
  // stays.
  EXPECT_EQ(ListOrder(g_CurrentRoom->active), (std::vector<CInstance*>{far}));
  Instance_ActivateRegion(0, 0, 50, 50, true);
  UpdateActiveLists();
  EXPECT_EQ(g_CurrentRoom->deactivated.count, 0);
  EXPECT_EQ(g_CurrentRoom->active.count, 2);
}

TEST_F(CommandsTest, DeactivateAllButMeAndActivateById) {
  Start(GameJson_Instance(kObjA, kFirst) + ", " + GameJson_Instance(kObjB, kFirst + 1));
  CInstance* me = Find(kFirst);
  // The flag spares the calling instance, so only the other one is deactivated.
  Instance_DeactivateAll(me, true);
  UpdateActiveLists();
  EXPECT_EQ(ListOrder(g_CurrentRoom->active), (std::vector<CInstance*>{me}));
  EXPECT_EQ(Instance_CollectDeactivated().count, 1);
  // Here the last argument is an instance id; the same command took an object index in the region
  // test.
  Instance_ActivateObject(me, nullptr, kFirst + 1);
  UpdateActiveLists();
  EXPECT_EQ(g_CurrentRoom->active.count, 2);
  // Nothing is spared this time. Activating everything before the lists are updated undoes it, and
  // both instances stay in the active list.
  Instance_DeactivateAll(nullptr, false);
  Instance_ActivateAll();
  UpdateActiveLists();
  EXPECT_EQ(g_CurrentRoom->active.count, 2);
  EXPECT_EQ(Instance_CollectActive().count, 2);
}

TEST_F(CommandsTest, RoomRequestsAreRecordedAndBadOnesEndTheGame) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  ScopedSwitch roomIndex(g_RoomIndex);
  Start("");
  CollectedErrors errors;
  // Each case holds a request, the value it must leave in g_PendingRoom and whether it must raise
  // an error. The lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* what;
    void (*request)();
    int32_t pending;
    bool error;
  };
  // The game starts in room 0 and its last room is 1, so a restart asks for 0, the next room is 1
  // and there is no previous one.
  const Case cases[] = {
      {"room_goto 1", [] { Command_RoomGoto(1); }, 1, false},
      {"room_restart", [] { Command_RoomRestart(); }, 0, false},
      {"room_goto_next", [] { Command_RoomGotoNext(); }, 1, false},
      {"room_goto_previous in the first room", [] { Command_RoomGotoPrevious(); }, ROOM_PENDING_ABORT, true},
      {"room_goto a missing room", [] { Command_RoomGoto(7); }, ROOM_PENDING_ABORT, true},
      {"game_restart", [] { Command_GameRestart(); }, ROOM_PENDING_RESTART, false},
  };
  for (const Case& c : cases) {
    // Both the request and the errors are cleared for each case, so a value left by the one before
    // cannot pass for this one's result.
    pendingRoom.Set(ROOM_PENDING_NONE);
    errors.Clear();
    c.request();
    EXPECT_EQ(g_PendingRoom, c.pending) << c.what;
    EXPECT_EQ(errors.Raised(), c.error) << c.what;
  }
  // From the last room, going to the next fails just as going to the previous does from the first.
  roomIndex.Set(1);
  pendingRoom.Set(ROOM_PENDING_NONE);
  Command_RoomGotoNext();
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_ABORT) << "past the last room";
  // A pending end of the game outranks a room request. Room 0 exists, yet the request leaves only
  // a debug line.
  pendingRoom.Set(ROOM_PENDING_END_GAME);
  Command_RoomGoto(0);
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_END_GAME);
  EXPECT_NE(debug.text.find("Unable to change room when exiting the game\n"), std::string::npos);
}

TEST_F(CommandsTest, TheGameEndScriptsRunOnceAndTheCodeIsKept) {
  ScopedSwitch exitCode(g_ExitCode);
  Start("", "", R"(, {"tag": "CVEN", "codes": [)" + std::to_string(GameJson_Code("GameEnd_Script")) + "]}");
  RValue code = RValue_MakeReal(3);
  // The first argument is the number of arguments that follow, here one exit code.
  Game_EndWithCode(1, &code);
  // The second call passes no code. It does not run the script again and leaves the code at 3, but
  // it still writes its line, so the output shows 3 twice.
  Game_EndWithCode(0, nullptr);
  EXPECT_EQ(Handlers_Names(), (Names{"GameEnd_Script"}));
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_END_GAME);
  EXPECT_EQ(g_ExitCode, 3);
  EXPECT_NE(output.text.find("###game_end###3\n###game_end###3\n"), std::string::npos) << output.text;
  exitCode.Set(0);
}

// Between the debugger's restart command and the restart, game_end writes
// its line and ends nothing: the scripts stay unrun for the real end.
TEST_F(CommandsTest, GameEndDoesNothingWhileTheDebuggersRestartIsUnderWay) {
  Start("", "", R"(, {"tag": "CVEN", "codes": [)" + std::to_string(GameJson_Code("GameEnd_Script")) + "]}");
  {
    // The switch lasts only for this block, so the same call after it is the real end of the game.
    ScopedSwitch<bool> restarting(g_DebuggerLink.breakpointsSuspended, true);
    Game_EndWithCode(0, nullptr);
    EXPECT_TRUE(Handlers_Names().empty());
    EXPECT_EQ(g_PendingRoom, ROOM_PENDING_NONE);
  }
  Game_EndWithCode(0, nullptr);
  EXPECT_EQ(Handlers_Names(), (Names{"GameEnd_Script"}));
  EXPECT_EQ(g_PendingRoom, ROOM_PENDING_END_GAME);
  // Two lines are expected: one from the call that ended nothing and one from the call that did.
  EXPECT_NE(output.text.find("###game_end###0\n###game_end###0\n"), std::string::npos) << output.text;
}

// "Game restarted" is a debug output line: kept for version-2 data outside
// quiet mode, not otherwise, and never printed on the console.
TEST_F(CommandsTest, GameRestartReportsOnlyOutsideQuietMode) {
  ScopedSwitch pendingRoom(g_PendingRoom);
  Start("");
  // The cases are version-2 data outside quiet mode, the same with bit 0 of the header flags set,
  // which is quiet mode, and older data.
  const struct {
    bool version2;
    uint8_t headerFlags;
    bool reported;
  } kCases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
  for (const auto& c : kCases) {
    ScopedSwitch<bool> version(g_DataVersion2, c.version2);
    ScopedSwitch<uint8_t> flags(g_GeneralInfoFlags, c.headerFlags);
    // Both outputs are emptied so that the counts below belong to this case alone.
    Debug_OutputClear();
    debug.text.clear();
    Command_GameRestart();
    EXPECT_EQ(g_PendingRoom, ROOM_PENDING_RESTART);
    // The console text must lack the line in every case; only the count of kept debug lines tells
    // the cases apart.
    EXPECT_EQ(debug.text.find("Game restarted"), std::string::npos) << debug.text;
    EXPECT_EQ(Debug_OutputCount(), c.reported ? 1 : 0);
    pendingRoom.Set(ROOM_PENDING_NONE);
  }
  Debug_OutputClear();
}

// Arguments are read in order: with two of the wrong kind, the error names
// the first, whatever order the compiler evaluates a call's parameters in.
TEST_F(CommandsTest, BuiltinsNameTheFirstOfTwoWrongArguments) {
  Start(GameJson_Instance(kObjBox, kFirst, R"(, "x": 10, "y": 10)"));
  // The function table is emptied and filled again with the game functions, which are then called
  // by name.
  Function_Free();
  InitGameFunctions();
  RValue wrong = RValue_MakeReal(0);
  // Only the kind of this value matters. It points to itself because the builtins must refuse a
  // pointer before using it.
  RValue_SetPointer(&wrong, &wrong, false);
  // Positions count from 0 here and from 1 in the message: first = 2 must be reported as "argument
  // 3".
  const struct {
    const char* name;
    int argc;
    int first, second;
    const char* expecting;
  } kCases[] = {
      {"instance_create_depth", 4, 2, 3, "Number (QZGI32)"},
      {"instance_create_layer", 4, 2, 3, "Number (QZGI32)"},
      {"instance_change", 2, 0, 1, "Number (QZGI32)"},
      {"instance_destroy", 2, 0, 1, "Number (QZGI32)"},
      {"position_change", 4, 1, 3, "Number (QZGR)"},
      {"position_destroy", 2, 0, 1, "Number (QZGR)"},
      {"instance_deactivate_region", 6, 3, 4, "Number (QZGR)"},
      {"instance_activate_region", 5, 0, 4, "Number (QZGR)"},
  };
  for (const auto& c : kCases) {
    // All other arguments are the real 0, a valid number, so only the two replaced ones can cause
    // an error.
    std::vector<RValue> args(size_t(c.argc), RValue_MakeReal(0));
    args[size_t(c.first)] = args[size_t(c.second)] = wrong;
    RValue result = RValue_MakeReal(0);
    EXPECT_EQ(Test_CallBuiltin(c.name, args, &result), std::string(c.name) + " argument " +
                                                          std::to_string(c.first + 1) +
                                                          " incorrect type (ptr) expecting a " + c.expecting)
        << c.name << " " << c.first << ", " << c.second;
  }
  Function_Free();
  EXPECT_TRUE(g_HandlerCalls.empty()) << "nothing was made, changed or destroyed";
  // The instance stands at 10, 10 and is still active, so the refused region calls had no effect
  // on it.
  EXPECT_FALSE(Find(kFirst)->flags & INSTANCE_DEACTIVATED);
}

}  // namespace
