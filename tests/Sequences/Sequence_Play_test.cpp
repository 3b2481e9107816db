// Sequences playing in a running room: their event methods, moments and
// broadcast messages in the order the steps raise them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "Common/RunnerState.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/GC/GC.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Properties.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Sequences/SequenceFixture.h"

namespace {

std::vector<std::string> g_Log;

std::string HeadOf(QZObjectBase* self) {
  if (!self || self->m_objectKind == OBJECT_KIND_INSTANCE) return "instance";
  const auto* si = static_cast<const CSequenceInstance*>(self);
  return std::to_string(static_cast<int>(si->headPosition));
}

std::string MapText(const char* key) {
  std::string out;
  if (const CDS_Map* m = DSMap_Get(g_EventDataMap)) {
    m->ForEach([&](const DSMapElement* e) {
      const char* k = RValue_GetCString(&e->key);
      if (!k || std::string(k) != key) return;
      if (const char* text = RValue_GetCString(&e->value)) out = text;
      else if (RValue_Kind(&e->value) == RVK_REAL) out = std::to_string(static_cast<int>(e->value.real));
    });
  }
  return out;
}

}  // namespace

QZ_SCRIPT(vrs_Script_SeqCreate);
QZ_SCRIPT(vrs_Script_SeqStep);
QZ_SCRIPT(vrs_Script_SeqMoment);
QZ_SCRIPT(vrs_Script_SeqCleanUp);
QZ_LOGGED_HANDLER(vrs_Object_objListen_Other_76)

RValue* vrs_Script_SeqCreate(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  g_Log.push_back("create@" + HeadOf(self));
  return result;
}
RValue* vrs_Script_SeqStep(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  g_Log.push_back("step@" + HeadOf(self));
  return result;
}
RValue* vrs_Script_SeqCleanUp(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  g_Log.push_back("clean_up@" + HeadOf(self));
  return result;
}
RValue* vrs_Script_SeqMoment(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  g_Log.push_back("moment@" + HeadOf(self));
  return result;
}

namespace {

class SequencePlayTest : public SequenceFileTest {
 protected:
  void SetUp() override {
    SequenceFileTest::SetUp();
    g_Log.clear();
    Handlers_Reset();
    Handlers_SetHook("objListen_Other_76", [](CInstance*, CInstance*) {
      g_Log.push_back(MapText("event_type") + ":" + MapText("message") + "#" + MapText("element_id"));
    });
  }
  void TearDown() override {
    ResetRunState();
    SequenceFileTest::TearDown();
  }

  static std::string Script(const char* name, const char* fn) {
    return R"({"name": ")" + std::string(name) + R"(", "code": )" +
           std::to_string(Code_Listing_Find(fn)) + "}";
  }

  // A room with a listening instance and the sequence on an asset layer.
  void Start(const std::string& sequence, const std::string& moreChunks = "") {
    const std::string objects =
        R"([{"name": "objListen", )" + GameJson_Events({{7, GameJson_Event(76, "objListen_Other_76")}}) + "}]";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        {"tag": "SCPT", "scripts": [)" + Script("scrCreate", "vrs_Script_SeqCreate") + ", " +
                     Script("scrStep", "vrs_Script_SeqStep") + ", " + Script("scrMoment", "vrs_Script_SeqMoment") + ", " +
                     Script("scrCleanUp", "vrs_Script_SeqCleanUp") +
                     R"(]}, {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "SEQN", "sequences": [)" + sequence + R"(]},)" + moreChunks + R"(
        {"tag": "ROOM", "rooms": [{"name": "r", "level": 2, "instances": [{"object": 0, "id": 100001}],
          "layers": [{"name": "Assets", "id": 1, "type": "assets", "depth": 0,
                      "sequences": [{"name": "el", "sequence": 0, "x": 0, "y": 0}]}]}]}]})"));
    ASSERT_TRUE(Script_Prepare());
    ASSERT_TRUE(Sequence_Prepare());
    Run_StartFirstRoom();
  }

  // The id of the room's one sequence element.
  static int32_t ElementId() {
    for (CRoomLayer* layer = g_CurrentRoom ? g_CurrentRoom->layers.first : nullptr; layer; layer = layer->next)
      for (CRoomLayerElement* e : ElementOrder(layer))
        if (e->kind == LAYER_ELEMENT_SEQUENCE) return e->id;
    return -2;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      g_Log.push_back("|");
      Run_Step();
    }
  }
};

const char* kLooping = R"({"name": "seqA", "length": 6, "speed": 1, "speed_type": 1, "loop": 1,
    "events": [{"event": 0, "function": "scrCreate"}, {"event": 3, "function": "scrStep"}],
    "messages": [{"frame": 2, "keys": [{"messages": ["hello", "there"]}]}],
    "moments": [{"frame": 3, "keys": [{"function": "scrMoment"}]}]})";

TEST_F(SequencePlayTest, StepsRaiseMessagesMomentsAndStepMethods) {
  Start(kLooping);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"create@0"}));
  g_Log.clear();
  Steps(4);
  const std::string id = std::to_string(ElementId());
  // A keyframe is raised by the step whose head movement starts at it.
  const std::vector<std::string> expected{
      "|", "step@1",
      "|", "step@2",
      "|", "sequence event:hello#" + id, "sequence event:there#" + id, "step@3",
      "|", "moment@4", "step@4"};
  EXPECT_EQ(g_Log, expected);
}

TEST_F(SequencePlayTest, ALoopRaisesItsMessageAgainAndAPausedOneNothing) {
  Start(kLooping);
  Steps(9);
  int hellos = 0;
  for (const std::string& line : g_Log) hellos += line.rfind("sequence event:hello", 0) == 0;
  EXPECT_EQ(hellos, 2);
  CSequenceInstance* si = nullptr;
  for (int32_t id = 0; id < 8 && !si; ++id) si = SequenceInstance_Get(id);
  ASSERT_NE(si, nullptr);
  EXPECT_FLOAT_EQ(si->headPosition, 3);
  SequenceInstance_Pause(si);
  g_Log.clear();
  Steps(6);
  for (const std::string& line : g_Log) EXPECT_TRUE(line == "|" || line.rfind("step@", 0) == 0) << line;
  EXPECT_FLOAT_EQ(si->headPosition, 3);
}

// An instance track drives the instance it makes, frame by frame: position,
// angle, scale and colour from its sub-tracks, shown only within its key
// (and left where it was once hidden).
TEST_F(SequencePlayTest, InstanceTrackDrivesItsInstanceFrameByFrame) {
  Start(R"({"name": "seqB", "length": 20, "speed": 1, "speed_type": 1, "loop": 0, "tracks": [
      {"type": "InstanceTrack", "name": "objListen", "keyframes": [{"frame": 0, "length": 10, "keys": [{"object": 0}]}],
       "tracks": [
         {"type": "RealTrack", "name": "position", "sub_type": 14, "interpolation": 1, "keyframes": [
           {"frame": 0, "keys": [{"channel": 0, "value": 0}, {"channel": 1, "value": 5}]},
           {"frame": 20, "keys": [{"channel": 0, "value": 40}, {"channel": 1, "value": 5}]}]},
         {"type": "RealTrack", "name": "rotation", "sub_type": 8, "interpolation": 1, "keyframes": [
           {"frame": 0, "keys": [{"channel": 0, "value": 0}]}, {"frame": 10, "keys": [{"channel": 0, "value": 90}]}]},
         {"type": "RealTrack", "name": "scale", "sub_type": 15, "interpolation": 0, "keyframes": [
           {"frame": 0, "keys": [{"channel": 0, "value": 2}, {"channel": 1, "value": 3}]}]},
         {"type": "ColourTrack", "name": "blend_multiply", "sub_type": 10, "interpolation": 0, "keyframes": [
           {"frame": 0, "keys": [{"channel": 0, "colour": 2147549183}, {"channel": 1, "colour": 2147549183},
                                 {"channel": 2, "colour": 2147549183}, {"channel": 3, "colour": 2147549183}]}]}]}]})");
  CInstance* x = nullptr;
  for (int32_t id = 100002; id < 100200 && !x; ++id) x = Instance_Find(id);
  ASSERT_EQ(x, nullptr) << "the track's instance comes with the first update";
  struct Row {
    float x, angle;
    bool visible;
  } rows[] = {{2, 9, true}, {4, 18, true}, {6, 27, true}, {8, 36, true}, {10, 45, true},
              {12, 54, true}, {14, 63, true}, {16, 72, true}, {18, 81, true}, {18, 90, false}};
  for (const Row& row : rows) {
    Steps(1);
    if (!x)
      for (int32_t id = 100002; id < 100200 && !x; ++id) x = Instance_Find(id);
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(x->x, row.x) << row.x;
    EXPECT_FLOAT_EQ(x->y, 5) << row.x;
    if (row.visible) {
      EXPECT_NEAR(x->image_angle, row.angle, 1e-3) << row.x;
      EXPECT_NEAR(x->image_xscale, 2, 1e-5);
      EXPECT_NEAR(x->image_yscale, 3, 1e-5);
    }
    EXPECT_EQ((x->flags & INSTANCE_VISIBLE) != 0, row.visible) << row.x;
  }
  // 0x8000FFFF: alpha 0x80, red and green full, no blue.
  EXPECT_EQ(x->image_blend, 0x00FFFFu) << std::hex << x->image_blend;
  EXPECT_NEAR(x->image_alpha, 0.5f, 0.003f);
}
// A colour component a script made no number gives the driven instance a
// blend byte of 0.
TEST_F(SequencePlayTest, AnInstanceTrackTakesAColourThatIsNoNumberAsZero) {
  Start(R"({"name": "seqN", "length": 20, "speed": 0, "speed_type": 1, "loop": 0, "tracks": [
      {"type": "InstanceTrack", "name": "objListen", "keyframes": [{"frame": 0, "length": 10, "keys": [{"object": 0}]}],
       "tracks": [
         {"type": "ColourTrack", "name": "blend_multiply", "sub_type": 10, "interpolation": 0, "keyframes": [
           {"frame": 0, "keys": [{"channel": 0, "colour": 4294967295}, {"channel": 1, "colour": 4294967295},
                                 {"channel": 2, "colour": 4294967295}, {"channel": 3, "colour": 4294967295}]}]}]}]})");
  Steps(1);
  auto* e = static_cast<CLayerSequenceElement*>(Layer_GetElementById(g_CurrentRoom, ElementId()));
  ASSERT_NE(e, nullptr);
  CSequenceInstance* si = SequenceInstance_Get(e->sequenceInstanceId);
  ASSERT_TRUE(si && si->firstEvalNode);
  TrackEvalNode* node = si->firstEvalNode;
  CInstance* x = Instance_Find(node->assetIndex);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->image_blend, 0xFFFFFFu);
  node->colourMultiply[0] = NAN;  // red; the head stands still, so it is not recomputed
  Steps(1);
  EXPECT_EQ(x->image_blend, 0xFFFF00u) << std::hex << x->image_blend;
}

// A sequence key plays its sequence from the key's frame, at the inner
// sequence's speed: the inner head is (head - 30) x 0.5.
// A room's plain list {0, 7} with one sequence in the file: one sequence
// element on the "Sequence" layer when the room starts. A sequence with an
// instance track gets its instance on its element's layer at the first
// update, so the layer then lists that instance's element too; one
// without stays alone however long the room runs.
TEST_F(SequencePlayTest, TheListsLayerHoldsItsSequenceAndTheInstancesItsTracksMake) {
  const char* kWithInstance = R"({"name": "seqI", "length": 20, "speed": 1, "speed_type": 1, "loop": 1, "tracks": [
      {"type": "InstanceTrack", "name": "objListen", "keyframes": [{"frame": 0, "length": 20, "keys": [{"object": 0}]}]}]})";
  for (const char* sequence : {R"({"name": "seqPlain", "length": 20, "loop": 1})", kWithInstance}) {
    SCOPED_TRACE(sequence);
    ASSERT_TRUE(Load(std::string(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0]},
        {"tag": "OBJT", "objects": [{"name": "objListen"}]}, {"tag": "SEQN", "sequences": [)") + sequence + R"(]},
        {"tag": "ROOM", "rooms": [{"name": "r", "level": 3, "sequence_list": [0, 7]}]}]})"));
    ASSERT_TRUE(Sequence_Prepare());
    Run_StartFirstRoom();
    CRoomLayer* layer = g_CurrentRoom ? g_CurrentRoom->layers.first : nullptr;
    ASSERT_NE(layer, nullptr);
    ASSERT_STREQ(layer->name, "Sequence");
    ASSERT_EQ(ElementOrder(layer).size(), 1u);
    CRoomLayerElement* own = ElementOrder(layer)[0];
    ASSERT_EQ(own->kind, LAYER_ELEMENT_SEQUENCE);
    EXPECT_EQ(static_cast<CLayerSequenceElement*>(own)->sequenceIndex, 0);
    Steps(10);
    const std::vector<CRoomLayerElement*> elements = ElementOrder(layer);
    std::vector<CInstance*> made;
    for (CRoomLayerElement* e : elements)
      if (e->kind == LAYER_ELEMENT_INSTANCE) made.push_back(static_cast<CLayerInstanceElement*>(e)->instance);
    EXPECT_EQ(std::count(elements.begin(), elements.end(), own), 1) << "the sequence element stays";
    EXPECT_EQ(elements.size(), 1 + made.size());
    if (sequence == kWithInstance) {
      ASSERT_EQ(made.size(), 1u) << "the track's instance, on the element's layer";
      ASSERT_NE(made[0], nullptr);
      EXPECT_EQ(made[0]->object_index, 0);
      EXPECT_NE(made[0]->flags & INSTANCE_IN_SEQUENCE, 0u);
    } else {
      EXPECT_TRUE(made.empty());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(SequencePlayTest, NestedSequenceRunsFromItsKeyAtItsOwnSpeed) {
  Start(R"({"name": "outer", "length": 100, "speed": 1, "speed_type": 1, "loop": 0, "tracks": [
      {"type": "SequenceTrack", "name": "inner", "keyframes": [{"frame": 30, "length": 60, "keys": [{"sequence": 1}]}]}]},
    {"name": "inner", "length": 30, "speed": 0.5, "speed_type": 1, "loop": 0, "tracks": [
      {"type": "InstanceTrack", "name": "objListen", "keyframes": [{"frame": 0, "length": 30, "keys": [{"object": 0}]}],
       "tracks": [{"type": "RealTrack", "name": "position", "sub_type": 14, "interpolation": 1, "keyframes": [
         {"frame": 0, "keys": [{"channel": 0, "value": 0}, {"channel": 1, "value": 0}]},
         {"frame": 30, "keys": [{"channel": 0, "value": 30}, {"channel": 1, "value": 0}]}]}]}]})");
  struct Row {
    int steps;
    float x;
  } rows[] = {{34, 2}, {40, 5}, {50, 10}, {70, 20}};
  int done = 0;
  CInstance* x = nullptr;
  for (const Row& row : rows) {
    Steps(row.steps - done);
    done = row.steps;
    for (int32_t id = 100002; id < 100200 && !x; ++id) x = Instance_Find(id);
    ASSERT_NE(x, nullptr) << row.steps;
    EXPECT_FLOAT_EQ(x->x, row.x) << row.steps;
  }
}

// A broadcast's handler deletes the sequence's element mid-play, with the
// collector running there and after each step (its worker off and on): the
// messages and the moment already raised still come, then nothing more.
TEST_F(SequencePlayTest, DeletingTheElementMidBroadcastKeepsWhatIsPending) {
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "collector worker on" : "collector worker off");
    GC_SetMultithreaded(worker);
    Start(R"({"name": "seqC", "length": 10, "speed": 1, "speed_type": 1, "loop": 1,
        "events": [{"event": 2, "function": "scrCleanUp"}, {"event": 3, "function": "scrStep"}],
        "messages": [{"frame": 2, "keys": [{"messages": ["hello", "there"]}]}],
        "moments": [{"frame": 2, "keys": [{"function": "scrMoment"}]}]})");
    const int32_t element = ElementId();
    Handlers_SetHook("objListen_Other_76", [element](CInstance*, CInstance*) {
      g_Log.push_back(MapText("message"));
      if (MapText("message") == "hello") Layer_DeleteElement(g_CurrentRoom, element, false, true);
      GC_Collect(-1);
    });
    Steps(6);
    const std::vector<std::string> expected{"|", "step@1", "|", "step@2", "|", "hello", "clean_up@3", "there",
                                            "moment@3", "|", "|", "|"};
    EXPECT_EQ(g_Log, expected);
    EXPECT_EQ(Layer_GetElementById(g_CurrentRoom, element), nullptr);
    GC_SetMultithreaded(false);
    TearDown();
    SetUp();
  }
}

// An audio track on the dummy output device, stepped by hand: the key's
// voice starts at the head's offset into the key in seconds, plays on while
// the head moves on, pauses and resumes with the instance, stops when the
// head leaves the key and starts anew when a loop brings the head back.
class SequenceAudioTest : public SequencePlayTest {
 protected:
  static int64_t Clock() { return 1000000; }
  void SetUp() override {
    SequencePlayTest::SetUp();
    AL_SetStepped(true);
    AL_SetClockSource(Clock);
    FrameTimer::SetFPS(60);
  }
  void TearDown() override {
    SequencePlayTest::TearDown();
    Audio_Shutdown();
    Audio_SetAvailable(false);
    AL_SetClockSource(nullptr);
    AL_SetStepped(false);
  }

  // One two-second mono sound "snd0".
  static std::string SoundChunks() {
    std::string samples;
    for (int i = 0; i < 88200; ++i) samples += "401f";
    return R"({"tag": "SOND", "sounds": [{"name": "snd0"}]},
        {"tag": "AUDO", "sounds": [{"wav": {"rate": 44100, "channels": 1, "samples": ")" + samples + R"("}}]},)";
  }
  // A looping sequence of 40 frames whose audio key runs from 9.5 to 30.
  void StartWithSound(const char* speed) {
    m_si = nullptr;
    Start(std::string(R"({"name": "seqS", "length": 40, "loop": 1, )") + speed + R"(, "tracks": [
        {"type": "AudioTrack", "name": "snd", "keyframes": [{"frame": 9.5, "length": 20.5, "keys": [{"sound": 0}]}]}]})",
          SoundChunks());
    // The file's options say whether audio is there: it is, from here on.
    Audio_SetAvailable(true);
    Audio_Init();
    Audio_InitWaves();
    for (int32_t id = 0; id < 8 && !m_si; ++id) m_si = SequenceInstance_Get(id);
    ASSERT_NE(m_si, nullptr);
  }
  // The voice the track's one entry holds (-1 for none).
  int32_t Voice() const {
    int32_t it = 0;
    while (auto* e = m_si->trackAudio->NextEntry(&it, nullptr)) return e->value.voice;
    return -2;
  }
  CSequenceInstance* m_si = nullptr;
};

TEST_F(SequenceAudioTest, TheKeysVoiceFollowsTheHead) {
  StartWithSound(R"("speed": 1, "speed_type": 1)");
  Steps(9);
  EXPECT_EQ(Voice(), -1) << "before the key";
  Steps(1);  // head 10: half a frame into the key
  const int32_t first = Voice();
  ASSERT_GE(first, 400000);
  EXPECT_TRUE(Audio_IsPlaying(first));
  EXPECT_NEAR(Audio_GetTrackPos(first), 0.5 / 60, 1e-4) << "frames into seconds at 60 frames a second";
  Steps(3);
  EXPECT_EQ(Voice(), first) << "plays on, not started again";

  SequenceInstance_Pause(m_si);
  Steps(2);
  EXPECT_TRUE(Audio_IsPaused(first));
  EXPECT_EQ(Voice(), first);
  EXPECT_FLOAT_EQ(m_si->headPosition, 13);
  SequenceInstance_Play(m_si);
  EXPECT_FALSE(Audio_IsPaused(first));
  EXPECT_TRUE(Audio_IsPlaying(first));

  Steps(18);  // head 31: past the key
  EXPECT_EQ(Voice(), -1);
  EXPECT_FALSE(Audio_IsPlaying(first));

  // Round the loop into the key again: a new voice from the new offset.
  int steps = 0;
  while (Voice() == -1 && steps++ < 40) Steps(1);
  const int32_t second = Voice();
  ASSERT_GE(second, 400000);
  EXPECT_NE(second, first);
  EXPECT_GE(m_si->headPosition, 9.5f);
  EXPECT_LT(m_si->headPosition, 11.0f);
  EXPECT_NEAR(Audio_GetTrackPos(second), (m_si->headPosition - 9.5) / 60, 1e-4);
}

// Offsets are seconds whatever the speed's unit: frames divided by the
// rate in frames per second.
TEST_F(SequenceAudioTest, OffsetsAreSecondsAtTheSequencesRate) {
  const struct {
    const char* speed;
    int steps;  // to the first head in the key
    float head;
    double framesPerSecond;
  } rows[] = {
      {R"("speed": 1.5, "speed_type": 1)", 7, 10.5f, 90},  // frames a game frame
      {R"("speed": 90, "speed_type": 0)", 7, 10.5f, 90},   // frames a second
      {R"("speed": 0.8, "speed_type": 1)", 12, 9.6f, 48},
      {R"("speed": 48, "speed_type": 0)", 12, 9.6f, 48},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.speed);
    StartWithSound(row.speed);
    Steps(row.steps - 1);
    EXPECT_EQ(Voice(), -1);
    Steps(1);
    const int32_t voice = Voice();
    ASSERT_GE(voice, 400000);
    EXPECT_NEAR(m_si->headPosition, row.head, 1e-4);
    EXPECT_NEAR(Audio_GetTrackPos(voice), (row.head - 9.5) / row.framesPerSecond, 1e-4);
    TearDown();
    SetUp();
  }
}

}  // namespace
