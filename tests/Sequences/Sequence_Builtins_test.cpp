// The sequence element builtins on a writer-made room in play, and the
// sequence, track and curve builtins on writer-made sequences and curves,
// called by name as scripts reach them.
#include <algorithm>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/CaptureConsole.h"
#include "Common/RunnerState.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Sequences/SequenceFixture.h"

namespace {

RValue Real(double d) { return RValue_MakeReal(d); }
// Starts unset and then takes a string; the arguments made this way are released by Call and
// ErrorOf after the builtin has run, and a test that keeps one back releases it itself.
RValue Text(const char* t) {
  RValue v = RValue_MakeUnset();
  RValue_SetString(&v, t);
  return v;
}
// Takes the base type, so sequences, tracks, curves and channels can all be passed to a builtin as
// a struct.
RValue Object(QZObjectBase* o) {
  RValue v = RValue_MakeUnset();
  RValue_SetObject(&v, o);
  return v;
}

// The tests use table positions as indexes: seqSix is 0 and seqOther is 1, which is also the
// sequence the key of "inner" points at. The length of 6 decides the limits in the head tests, and
// the lone keyframe of each of the first two tracks is what the keyframe map test reads.
const char* kSequences = R"({"tag": "SEQN", "sequences": [
    {"name": "seqSix", "length": 6, "speed": 1, "speed_type": 1, "tracks": [
      {"type": "SequenceTrack", "name": "inner", "keyframes": [{"frame": 1, "length": 2, "keys": [{"sequence": 1}]}]},
      {"type": "StringTrack", "name": "text", "keyframes": [{"frame": 0, "length": 1, "keys": [{"text": "words"}]}]},
      {"type": "GroupTrack", "name": "group", "tracks": [{"type": "BoolTrack", "name": "flag"}]}]},
    {"name": "seqOther", "length": 10}]})";
// Channel x rises from 0 to 10 over 0..1, so its value at any x is ten times that x. Channel y
// stands at index 1 and is there to be found by name.
const char* kCurves = R"({"tag": "ACRV", "curves": [{"name": "curveA", "channels": [
    {"name": "x", "type": 0, "points": [[0, 0], [1, 10]]}, {"name": "y", "type": 0, "points": [[0, 4], [1, 4]]}]}]})";

// Start puts a room in play and records the ids of its two elements; the tests then act on them
// through Call and ErrorOf, and read the engine's own objects through Element and Instance to
// check what the builtins changed. Start is not part of SetUp, so each test calls it first.
class SequenceBuiltinsTest : public SequenceFileTest {
 protected:
  void SetUp() override {
    SequenceFileTest::SetUp();
    // The builtins' complaints go to the debug console, so a capturing one stands in for it. The
    // earlier console is kept to be put back.
    m_previous = Console_SetDebug(&m_console);
  }
  void TearDown() override {
    // The console goes back first, because m_console dies with the fixture; the run state is reset
    // while the base fixture is still up.
    Console_SetDebug(m_previous);
    ResetRunState();
    SequenceFileTest::TearDown();
  }

  // A room in play with seqSix on its asset layer (element bound) and a
  // sprite element beside it.
  void Start() {
    // Room r is entered first and holds both elements. Room r2 is not entered: it serves as the
    // target room for the create test, which needs a layer outside the current room.
    ASSERT_TRUE(Load(std::string(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0, 1],
        "last_instance_id": 100100}, )") + kSequences + ", " + kCurves + R"(,
        {"tag": "ROOM", "rooms": [{"name": "r", "level": 2, "layers": [{"name": "Assets", "id": 1, "type": "assets",
          "depth": 0, "sequences": [{"name": "el", "sequence": 0, "x": 3, "y": 4}],
          "sprites": [{"name": "spr", "sprite": -1, "x": 0, "y": 0}]}]},
          {"name": "r2", "level": 2, "layers": [{"name": "Other", "id": 7, "type": "assets", "depth": 0}]}]}]})"));
    // Preparing binds the event and moment functions of the loaded sequences, so it comes before
    // the room starts and makes its instance of seqSix.
    ASSERT_TRUE(Sequence_Prepare());
    Run_StartFirstRoom();
    // The ids are read from the layer instead of being assumed. Whatever is not a sequence element
    // counts as the sprite, which holds because the layer has just these two.
    for (CRoomLayerElement* e : ElementOrder(g_CurrentRoom->layers.first))
      (e->kind == LAYER_ELEMENT_SEQUENCE ? m_sequence : m_sprite) = e->id;
    // Both ids begin at -1, so a kind of element that did not load is caught here and not later as
    // a null element.
    ASSERT_GE(m_sequence, 0);
    ASSERT_GE(m_sprite, 0);
  }

  static void ReleaseAll(std::vector<RValue>* args) {
    for (RValue& a : *args) RValue_Release(&a);
  }
  // The real a builtin gives; errors fail the test.
  double Call(const char* name, std::vector<RValue> args) {
    // The result starts at -99, and a result that is neither a bool nor a real is also reported as
    // -99. No test expects that number, so it cannot be mistaken for the -1 or 0 many builtins
    // answer with. Bools are read through the same real member and come out as 1 or 0.
    RValue result = RValue_MakeReal(-99);
    EXPECT_EQ(Test_CallBuiltin(name, args, &result), "") << name;
    ReleaseAll(&args);
    const double d = RValue_Kind(&result) == RVK_BOOL || RValue_Kind(&result) == RVK_REAL ? result.real : -99;
    RValue_Release(&result);
    return d;
  }
  // The error a builtin raises.
  std::string ErrorOf(const char* name, std::vector<RValue> args) {
    // Test_CallBuiltin hands back the error text, and empty text when nothing was raised, so a
    // builtin that should fail but does not shows up as a mismatch against the expected message.
    RValue result = RValue_MakeUnset();
    std::string error = Test_CallBuiltin(name, args, &result);
    ReleaseAll(&args);
    RValue_Release(&result);
    return error;
  }
  // Looked up by id on each call, so it gives null once the element is destroyed. The cast holds
  // because Start chose m_sequence by the element's kind.
  CLayerSequenceElement* Element() {
    return static_cast<CLayerSequenceElement*>(Layer_GetElementById(g_CurrentRoom, m_sequence));
  }
  // Goes through the element's instance id, which is bound when the room starts, so it needs Start
  // to have run and the element to exist.
  CSequenceInstance* Instance() { return SequenceInstance_Get(Element()->sequenceInstanceId); }

  CaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
  int32_t m_sequence = -1, m_sprite = -1;
};

// Each setter is read back through its getter, so a limit applied by the setter is seen as a
// script would see it.
TEST_F(SequenceBuiltinsTest, HeadSettersClampAndKeepTheirRules) {
  Start();
  const double e = m_sequence;
  struct Row {
    const char* builtin;
    double value;
    const char* getter;
    double expected;
  };
  // The rows run in order on one element and build on each other. Direction keeps only the sign:
  // -3 gives -1, then 0 still reads -1 from the row before, then 0.2 gives 1. The last head row
  // leaves 2.5 for the check after the loop.
  const Row rows[] = {
      {"layer_sequence_headpos", -5, "layer_sequence_get_headpos", 0},
      {"layer_sequence_headpos", 100, "layer_sequence_get_headpos", 6},  // the length itself, not length - 1
      {"layer_sequence_headpos", 2.5, "layer_sequence_get_headpos", 2.5},
      {"layer_sequence_headdir", -3, "layer_sequence_get_headdir", -1},
      {"layer_sequence_headdir", 0, "layer_sequence_get_headdir", -1},  // 0 leaves it
      {"layer_sequence_headdir", 0.2, "layer_sequence_get_headdir", 1},
      {"layer_sequence_speedscale", 0.5, "layer_sequence_get_speedscale", 0.5},
  };
  for (const Row& r : rows) {
    // The setters themselves answer -1, which differs from the -99 that Call starts with.
    EXPECT_EQ(Call(r.builtin, {Real(e), Real(r.value)}), -1) << r.builtin;
    EXPECT_EQ(Call(r.getter, {Real(e)}), r.expected) << r.builtin << " " << r.value;
  }
  // Setting the head moves the last head position along with it. 2.5 has an exact float form, so
  // the plain comparison holds.
  EXPECT_EQ(Instance()->lastHeadPosition, 2.5f);
  EXPECT_EQ(Call("layer_sequence_get_length", {Real(e)}), 6);
}

TEST_F(SequenceBuiltinsTest, PlacementSettersMarkTheirChangeAndRefuseOtherKinds) {
  Start();
  struct Row {
    const char* setter;
    const char* getter;
    uint32_t bit;
  };
  // Both axes share one bit: x and y mark position, xscale and yscale mark scale, and only the
  // angle has a bit to itself.
  const Row rows[] = {
      {"layer_sequence_x", "layer_sequence_get_x", LAYER_SEQUENCE_CHANGED_POSITION},
      {"layer_sequence_y", "layer_sequence_get_y", LAYER_SEQUENCE_CHANGED_POSITION},
      {"layer_sequence_xscale", "layer_sequence_get_xscale", LAYER_SEQUENCE_CHANGED_SCALE},
      {"layer_sequence_yscale", "layer_sequence_get_yscale", LAYER_SEQUENCE_CHANGED_SCALE},
      {"layer_sequence_angle", "layer_sequence_get_angle", LAYER_SEQUENCE_CHANGED_ANGLE},
  };
  for (const Row& r : rows) {
    // Cleared for each row, so the comparison of the whole mask also fails when a setter marks
    // more than its own change.
    Element()->changeMask = 0;
    EXPECT_EQ(Call(r.setter, {Real(m_sequence), Real(12.5)}), -1);
    EXPECT_EQ(Element()->changeMask, r.bit) << r.setter;
    EXPECT_EQ(Call(r.getter, {Real(m_sequence)}), 12.5) << r.getter;
    // Cleared so that the exact comparison sees the text of the next call alone.
    m_console.text.clear();
    // The sprite element exists but is of another kind. The setter answers with a console line and
    // raises nothing, since Call would fail on a raised error.
    Call(r.setter, {Real(m_sprite), Real(1)});
    // The line is the builtin's own text, with no end of line of its own.
    EXPECT_EQ(m_console.text, std::string(r.setter) + "() - invalid sequence element specified");
    EXPECT_EQ(Call(r.getter, {Real(m_sprite)}), -1) << r.getter;
  }
}

TEST_F(SequenceBuiltinsTest, MissingElementsGiveTheirDefaultsAndWrongCountsRaise) {
  Start();
  // The answers for a missing element are not uniform: direction gives 1, which a script cannot
  // tell from a sequence playing forwards, existence gives 0, and the others give -1.
  const struct {
    const char* builtin;
    double expected;
  } rows[] = {{"layer_sequence_get_headdir", 1},    {"layer_sequence_is_paused", -1},
              {"layer_sequence_get_headpos", -1},   {"layer_sequence_get_length", -1},
              {"layer_sequence_get_instance", -1},  {"sequence_instance_exists", 0}};
  for (const auto& r : rows) EXPECT_EQ(Call(r.builtin, {Real(12345)}), r.expected) << r.builtin;
  // The element bound at room start got instance id 0, the only one so far, so 1 names nothing
  // yet.
  EXPECT_EQ(Call("sequence_instance_exists", {Real(0)}), 1);
  EXPECT_EQ(Call("sequence_instance_exists", {Real(1)}), 0);
  EXPECT_EQ(Call("sequence_instance_exists", {Real(0.4)}), 0) << "the value is a real: a fraction names nothing";
  EXPECT_EQ(ErrorOf("layer_sequence_get_x", {}), "layer_sequence_get_x() - wrong number of arguments");
  EXPECT_EQ(ErrorOf("layer_sequence_headpos", {Real(m_sequence)}),
            "layer_sequence_headpos() - wrong number of arguments");

  // While errors are collected a wrong count returns the builtin's default.
  CollectedErrors collected;
  // Three arguments are too many for each of these, including the setter, which takes two.
  const struct {
    const char* builtin;
    double expected;
  } wrongCounts[] = {{"layer_sequence_get_headdir", 1}, {"layer_sequence_get_headpos", -1},
                     {"layer_sequence_is_paused", -1},  {"layer_sequence_x", -1},
                     {"sequence_instance_exists", 0}};
  for (const auto& r : wrongCounts) {
    // Without this, an error from an earlier row would satisfy the Raised check of the next one.
    collected.Clear();
    EXPECT_EQ(Call(r.builtin, {Real(m_sequence), Real(1), Real(2)}), r.expected) << r.builtin;
    EXPECT_TRUE(collected.Raised()) << r.builtin;
  }
}

TEST_F(SequenceBuiltinsTest, PlayRestartsOnlyAFinishedInstance) {
  Start();
  // The pointer is held over several calls, which works because pausing and playing change the
  // instance in place.
  CSequenceInstance* si = Instance();
  Call("layer_sequence_pause", {Real(m_sequence)});
  EXPECT_EQ(Call("layer_sequence_is_paused", {Real(m_sequence)}), 1);
  // The head is written straight to the instance, so that a play which wrongly rewound it would be
  // noticed.
  si->headPosition = 3;
  Call("layer_sequence_play", {Real(m_sequence)});  // unfinished: only unpaused
  EXPECT_FALSE(si->paused);
  EXPECT_EQ(si->headPosition, 3);
  const struct {
    float direction;
    float head;
  } rows[] = {{-1, 5}, {1, 0}};
  // A finished sequence restarts from the end it plays away from. Backwards it starts at 5, the
  // length of 6 less 1, although the head setter lets a script go to 6; forwards it starts at 0.
  for (const auto& r : rows) {
    si->finished = true;
    si->headDirection = r.direction;
    // 2 is neither of the expected restart positions, so the checks cannot pass on a head that was
    // left alone.
    si->headPosition = 2;
    EXPECT_EQ(Call("layer_sequence_is_finished", {Real(m_sequence)}), 1);
    Call("layer_sequence_play", {Real(m_sequence)});
    EXPECT_EQ(si->headPosition, r.head) << r.direction;
    EXPECT_EQ(si->lastHeadPosition, r.head);
    EXPECT_FALSE(si->finished);
  }
}

TEST_F(SequenceBuiltinsTest, CreateBindsOnlyInTheCurrentRoomAndRefusesGoneSequences) {
  Start();
  // Layer and sequence are both given by name; the answer is the new element's id.
  const double made = Call("layer_sequence_create", {Text("Assets"), Real(10), Real(20), Text("seqOther")});
  const auto* e = static_cast<CLayerSequenceElement*>(Layer_GetElementById(g_CurrentRoom, static_cast<int32_t>(made)));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->sequenceIndex, 1);
  EXPECT_EQ(e->x, 10);
  ASSERT_NE(SequenceInstance_Get(e->sequenceInstanceId), nullptr);
  // The new element's instance takes the next id after the room's own instance 0.
  EXPECT_EQ(Call("sequence_instance_exists", {Real(1)}), 1);
  EXPECT_EQ(Call("layer_sequence_exists", {Text("Assets"), Real(made)}), 1);
  EXPECT_EQ(Call("layer_sequence_exists", {Text("Assets"), Real(m_sprite)}), 0);

  // A struct of a sequence that left the table names nothing, even when its
  // old index holds another sequence by now.
  RValue made2 = RValue_MakeUnset();
  // Called directly, because Call only passes on numbers and the struct itself is needed here.
  ASSERT_EQ(Test_CallBuiltin("sequence_create", {}, &made2), "");
  CSequence* gone = static_cast<CSequence*>(made2.obj);
  // Read before the destroy, to show below that the successor takes over the freed index.
  const int32_t index = gone->id;
  Call("sequence_destroy", {Object(gone)});
  CSequence* successor = Sequence_Create();
  EXPECT_EQ(successor->id, index);
  // The stale struct's old index now leads to a live sequence, so going by the number alone would
  // bind the wrong one. This message ends with a newline and the one for a missing layer does not;
  // both are compared exactly.
  EXPECT_EQ(ErrorOf("layer_sequence_create", {Text("Assets"), Real(0), Real(0), Object(gone)}),
            "layer_sequence_create() - couldn't find specified sequence\n");
  EXPECT_EQ(ErrorOf("layer_sequence_create", {Text("Nope"), Real(0), Real(0), Real(0)}),
            "layer_sequence_create() - could not find specified layer in current room");
  RValue_Release(&made2);

  // In another room: not bound until that room starts.
  Call("layer_set_target_room", {Real(1)});
  // The layer is sought in the target room, r2, which has a layer called Other; the current room
  // has none of that name.
  const double away = Call("layer_sequence_create", {Text("Other"), Real(0), Real(0), Real(0)});
  EXPECT_GE(away, 0);
  const auto* a = static_cast<CLayerSequenceElement*>(Layer_GetElementById(Layer_GetTargetRoom(), static_cast<int32_t>(away)));
  ASSERT_NE(a, nullptr);
  // -1 marks an element with no instance.
  EXPECT_EQ(a->sequenceInstanceId, -1);
  // With no instance there is no head to read, so the answer is the same as for an element that
  // does not exist.
  EXPECT_EQ(Call("layer_sequence_get_headpos", {Real(away)}), -1);
  Call("layer_reset_target_room", {});
}

TEST_F(SequenceBuiltinsTest, DestroyTakesAnyKindOfElement) {
  Start();
  Call("layer_sequence_destroy", {Real(m_sprite)});
  EXPECT_EQ(Layer_GetElementById(g_CurrentRoom, m_sprite), nullptr);
  // Taken before the destroy, since Element gives null afterwards.
  const int32_t instance = Element()->sequenceInstanceId;
  Call("layer_sequence_destroy", {Real(m_sequence)});
  EXPECT_EQ(Layer_GetElementById(g_CurrentRoom, m_sequence), nullptr);
  // Destroying the element takes its playing instance with it, so nothing goes on playing without
  // an owner.
  EXPECT_EQ(SequenceInstance_Get(instance), nullptr);
  EXPECT_EQ(Call("sequence_instance_exists", {Real(0)}), 0);
}

TEST_F(SequenceBuiltinsTest, SequenceSettersAndGettersByStructNameAndIndex) {
  Start();
  CSequence* six = Sequence_Get(0);
  // Each row sets by name and reads back by struct and by index, so the three ways must reach the
  // same sequence. Lengths are whole and not negative: 7.9 becomes 7 and -5 becomes 0. A speed
  // keeps its fraction, 12.5, but also stops at 0.
  const struct {
    const char* setter;
    double value;
    const char* getter;
    double expected;
  } rows[] = {{"sequence_length", -5, "sequence_get_length", 0},  {"sequence_length", 7.9, "sequence_get_length", 7},
              {"sequence_fps", 0, "sequence_get_fps", 0},         {"sequence_fps", -2, "sequence_get_fps", 0},
              {"sequence_fps", 12.5, "sequence_get_fps", 12.5},   {"sequence_loopmode", 2, "sequence_get_loopmode", 2}};
  for (const auto& r : rows) {
    Call(r.setter, {Text("seqSix"), Real(r.value)});
    EXPECT_EQ(Call(r.getter, {Object(six)}), r.expected) << r.setter << " " << r.value;
    EXPECT_EQ(Call(r.getter, {Real(0)}), r.expected);
  }
  // The lookup that follows uses the new name, so renaming has to change what name searches find
  // as well as the stored text.
  Call("sequence_name", {Real(1), Text("renamed")});
  RValue name = RValue_MakeUnset();
  RValue renamed = Text("renamed");
  ASSERT_EQ(Test_CallBuiltin("sequence_get_name", {renamed}, &name), "");
  RValue_Release(&renamed);
  EXPECT_STREQ(RValue_GetCString(&name), "renamed");
  RValue_Release(&name);

  CAnimCurve* curve = AnimCurve_Get(0);
  // A curve struct is an object too, so the check has to look at the kind of object.
  EXPECT_EQ(Call("sequence_exists", {Object(curve)}), 0);
  EXPECT_EQ(Call("sequence_exists", {Object(six)}), 1);
  EXPECT_EQ(Call("sequence_exists", {Real(5)}), 0);
  // Sequences from the game file are refused, and the table entry must survive the attempt.
  EXPECT_EQ(ErrorOf("sequence_destroy", {Real(0)}), "sequence_destroy() - can't delete a sequence created in the IDE");
  EXPECT_EQ(Sequence_Get(0), six);
  // Only a sequence struct, a name or a number names a sequence: any other
  // value names none (it is not read as index 0, which exists here).
  EXPECT_EQ(ErrorOf("sequence_get", {Object(curve)}), "sequence_get() - specified sequence not valid");
  EXPECT_EQ(ErrorOf("sequence_get", {g_UndefinedValue}), "sequence_get() - specified sequence not valid");
  EXPECT_EQ(ErrorOf("sequence_get_length", {}), "sequence_get_length() - wrong number of arguments");
}

TEST_F(SequenceBuiltinsTest, TracksAndTheirKeyframeMaps) {
  Start();
  CSequence* six = Sequence_Get(0);
  std::vector<CSequenceBaseTrack*> tracks = Tracks(six->firstTrack);
  // Only the top level is walked, so the BoolTrack inside the group is not counted.
  ASSERT_EQ(tracks.size(), 3u);
  CSequenceBaseTrack* sequenceTrack = nullptr;
  CSequenceBaseTrack* stringTrack = nullptr;
  // Found by type, because the list does not stand in file order.
  for (CSequenceBaseTrack* t : tracks) {
    if (t->type == TRACK_SEQUENCE) sequenceTrack = t;
    if (t->type == TRACK_STRING) stringTrack = t;
  }
  ASSERT_NE(sequenceTrack, nullptr);
  ASSERT_NE(stringTrack, nullptr);

  // A track can be named by its id, as here, or by its struct, as in the next call.
  EXPECT_EQ(Call("sequence_track_get_type", {Real(sequenceTrack->trackId)}), TRACK_SEQUENCE);
  EXPECT_EQ(Call("sequence_track_get_numkeyframes", {Object(stringTrack)}), 1);
  EXPECT_EQ(Call("sequence_track_get_keyframe", {Object(stringTrack), Real(1)}), -1);  // index = count
  EXPECT_EQ(Call("sequence_track_get_keyframe", {Object(stringTrack), Real(-1)}), -1);
  EXPECT_EQ(Call("sequence_track_get_numkeyframes", {Real(-7)}), 0);

  // The builtin answers with the index of a new DS map that describes the keyframe.
  const int32_t map = static_cast<int32_t>(Call("sequence_track_get_keyframe", {Object(sequenceTrack), Real(0)}));
  const CDS_Map* m = DSMap_Get(map);
  ASSERT_NE(m, nullptr);
  std::vector<std::string> keys;
  double sequenceIndex = -1, key = -1;
  // The keys are gathered and sorted before they are compared, so the test does not depend on the
  // order the map walks in.
  m->ForEach([&](const DSMapElement* e) {
    keys.push_back(RValue_GetCString(&e->key));
    if (keys.back() == "sequence_index") sequenceIndex = e->value.real;
    if (keys.back() == "key") key = e->value.real;
  });
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"disabled", "key", "length", "sequence_index", "stretch"}));
  EXPECT_EQ(sequenceIndex, 1);
  // "key" holds the keyframe's frame, 1 in the file, while "sequence_index" comes from the key's
  // payload.
  EXPECT_EQ(key, 1);

  const int32_t textMap = static_cast<int32_t>(Call("sequence_track_get_keyframe", {Object(stringTrack), Real(0)}));
  std::string text;
  DSMap_Get(textMap)->ForEach([&](const DSMapElement* e) {
    if (std::string(RValue_GetCString(&e->key)) == "value" && RValue_IsString(&e->value)) text = RValue_GetCString(&e->value);
  });
  EXPECT_EQ(text, "words");

  // 12 is the gap in the track types, between group (11) and sprite frames (13); 15 is one past
  // the instance type, and 99 is far outside.
  const struct {
    double type;
    const char* error;
  } refused[] = {{12, "Unsupported track type"}, {15, "Unsupported track type"}, {99, "Unsupported track type"}};
  for (const auto& r : refused) EXPECT_EQ(ErrorOf("sequence_track_new", {Real(r.type)}), r.error) << r.type;
  // 8 and 11, clip mask and group, are track types that have no keyframe kind of their own.
  EXPECT_EQ(ErrorOf("sequence_keyframe_new", {Real(8)}), "Unsupported keyframe type");
  EXPECT_EQ(ErrorOf("sequence_keyframedata_new", {Real(11)}), "Unsupported keyframe type");
  // The text says sequencetrack_new, not the name the builtin is called by, and scripts see it in
  // that form.
  EXPECT_EQ(ErrorOf("sequence_track_new", {}), "sequencetrack_new() - requires a type parameter");
}

// A wrong count leaves each track builtin's own first result.
TEST_F(SequenceBuiltinsTest, TrackBuiltinsAnswerTheirFirstResultToAWrongCount) {
  Start();
  // The two that count or list things answer 0, the rest -1.
  const struct {
    const char* builtin;
    double expected;
  } rows[] = {{"sequence_track_get_name", -1},         {"sequence_track_get_type", -1},
              {"sequence_track_get_animcurves", -1},   {"sequence_track_get_numkeyframes", 0},
              {"sequence_track_get_tracks", 0},        {"sequence_track_get_keyframe", -1}};
  for (const auto& r : rows) {
    // Made anew for each row, so Raised speaks only of that row. While it lives, the error is
    // collected and Call sees no error text.
    CollectedErrors errors;
    EXPECT_EQ(Call(r.builtin, {Real(0), Real(0), Real(0)}), r.expected) << r.builtin;
    EXPECT_TRUE(errors.Raised()) << r.builtin;
  }
}

TEST_F(SequenceBuiltinsTest, CurvesAndChannels) {
  Start();
  CAnimCurve* curve = AnimCurve_Get(0);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(Call("animcurve_get_channel_index", {Real(0), Text("y")}), 1);
  EXPECT_EQ(Call("animcurve_get_channel_index", {Object(curve), Text("w")}), -1);
  EXPECT_EQ(Call("animcurve_get_channel", {Real(0), Text("w")}), -1);  // silently none
  EXPECT_EQ(Call("animcurve_exists", {Object(curve)}), 1);
  EXPECT_EQ(Call("animcurve_exists", {Object(Sequence_Get(0))}), 0);
  EXPECT_EQ(Call("animcurve_exists", {Real(3)}), 0);

  RValue channel = RValue_MakeUnset();
  ASSERT_EQ(Test_CallBuiltin("animcurve_get_channel", {Object(curve), Real(0)}, &channel), "");
  ASSERT_EQ(RValue_Kind(&channel), RVK_OBJECT);
  // A quarter of the way from (0, 0) to (1, 10) gives 2.5.
  EXPECT_EQ(Call("animcurve_channel_evaluate", {channel, Real(0.25)}), 2.5);
  EXPECT_EQ(Call("animcurve_channel_evaluate", {channel, Real(7)}), 10);  // x limited to 0..1

  // A number outside the channels raises, while the unknown channel name above quietly gave -1.
  // Structs of the wrong kind are refused for the curve and for the channel, and the index lookup
  // accepts only a name.
  const struct {
    const char* builtin;
    std::vector<RValue> args;
    const char* error;
  } errors[] = {
      {"animcurve_get_channel", {Real(0), Real(-1)}, "animcurve_get_channel() - specified channel index out of range"},
      {"animcurve_get_channel", {Object(Sequence_Get(0)), Real(0)},
       "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)"},
      {"animcurve_channel_evaluate", {Object(curve), Real(0)},
       "animcurvechannel_evaluate() - first parameter is not valid animation curve channel"},
      {"animcurve_get_channel_index", {Real(0), Real(1)},
       "animcurve_get_channel_index() - second parameter must be channel name"},
      {"animcurve_destroy", {Real(0)}, "animcurve_destroy() - can't delete a curve created in the IDE"},
      {"animcurve_get", {Real(9)}, "animcurve_get() - specified curve not valid"},
  };
  for (const auto& r : errors) EXPECT_EQ(ErrorOf(r.builtin, r.args), r.error) << r.builtin;

  RValue made = RValue_MakeUnset();
  ASSERT_EQ(Test_CallBuiltin("animcurve_create", {}, &made), "");
  // Kept so that the table can be asked about the same place before and after the destroy.
  const int32_t index = static_cast<CAnimCurve*>(made.obj)->index;
  EXPECT_EQ(Call("animcurve_exists", {Real(index)}), 1);
  Call("animcurve_destroy", {made});
  EXPECT_EQ(Call("animcurve_exists", {Real(index)}), 0);
  RValue_Release(&made);
  RValue_Release(&channel);
}

}  // namespace
