// The script members of sequences and sequence instances, read and written
// as compiled code reaches them (with and without an index), on a
// writer-made room in play.
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/CaptureConsole.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Sequences/SequenceFixture.h"

namespace {

class SequencePropertiesTest : public SequenceFileTest {
 protected:
  void SetUp() override {
    SequenceFileTest::SetUp();
    m_previous = Console_SetDebug(&m_console);
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0]},
        {"tag": "SEQN", "sequences": [{"name": "seqSix", "length": 6, "speed": 1, "speed_type": 1},
                                      {"name": "seqTen", "length": 10}]},
        {"tag": "ACRV", "curves": [{"name": "c", "channels": []}]},
        {"tag": "ROOM", "rooms": [{"name": "r", "level": 2, "layers": [{"name": "Assets", "id": 1, "type": "assets",
          "depth": 0, "sprites": [{"name": "spr", "sprite": -1}],
          "sequences": [{"name": "el", "sequence": 0, "x": 3, "y": 4}]}]}]}]})"));
    ASSERT_TRUE(Sequence_Prepare());
    Run_StartFirstRoom();
    for (CRoomLayerElement* e : ElementOrder(g_CurrentRoom->layers.first))
      if (e->kind == LAYER_ELEMENT_SEQUENCE) m_element = static_cast<CLayerSequenceElement*>(e);
    ASSERT_NE(m_element, nullptr);
    m_instance = SequenceInstance_Get(m_element->sequenceInstanceId);
    ASSERT_NE(m_instance, nullptr);
  }
  void TearDown() override {
    Console_SetDebug(m_previous);
    ResetRunState();
    SequenceFileTest::TearDown();
  }

  // The member's value; errors fail the test.
  static RValue Get(QZObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue out = RValue_MakeReal(-99);
    std::string error;
    try {
      Variable_GetFromObject(o, Code_Variable_GetId(o, name), index, &out, false, false);
    } catch (const QZVRSException& e) {
      ADD_FAILURE() << name << ": " << e.Message();
    }
    return out;
  }
  static double Real(QZObjectBase* o, const char* name) {
    RValue v = Get(o, name);
    const double d = RValue_Kind(&v) == RVK_REAL ? v.real : -99;
    RValue_Release(&v);
    return d;
  }
  // The error the write raised, or "".
  static std::string Set(QZObjectBase* o, const char* name, RValue value, int32_t index = ARRAY_INDEX_NONE) {
    std::string error;
    try {
      Variable_SetOnObject(o, Code_Variable_GetId(o, name), index, &value);
    } catch (const QZVRSException& e) {
      error = e.Message();
    }
    RValue_Release(&value);
    return error;
  }
  static std::string ReadError(QZObjectBase* o, const char* name, int32_t index) {
    RValue out = RValue_MakeUnset();
    std::string error;
    try {
      Variable_GetFromObject(o, Code_Variable_GetId(o, name), index, &out, false, false);
    } catch (const QZVRSException& e) {
      error = e.Message();
    }
    RValue_Release(&out);
    return error;
  }
  static RValue Num(double d) { return RValue_MakeReal(d); }
  static RValue Obj(QZObjectBase* o) {
    RValue v = RValue_MakeUnset();
    RValue_SetObject(&v, o);
    return v;
  }
  static RValue Objects(const std::vector<QZObjectBase*>& items) {
    RefDynamicArrayOfRValue* a = Array_Create();
    Array_SetLength(a, static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) RValue_SetObject(Array_GetItem(a, static_cast<int32_t>(i)), items[i]);
    RValue v = RValue_MakeUnset();
    RValue_SetArray(&v, a);
    return v;
  }

  CaptureConsole m_console;
  tagIConsole* m_previous = nullptr;
  CLayerSequenceElement* m_element = nullptr;
  CSequenceInstance* m_instance = nullptr;
};

TEST_F(SequencePropertiesTest, SequenceScalarsKeepTheirFloorsAndBounds) {
  CSequence* s = Sequence_Get(0);
  const struct {
    const char* name;
    double written;
    double read;
    const char* line;
  } rows[] = {
      {"length", -5, 0, ""},
      {"length", 7.5, 7.5, ""},
      {"volume", 0, 0, ""},
      {"volume", -1, 0, ""},
      {"volume", 0.25, 0.25, ""},
      {"playbackSpeed", -3, -3, ""},
      {"xorigin", 12, 12, ""},
      {"loopmode", 2, 2, ""},
      {"loopmode", 3, 2, "Trying to set loopmode property of sequence to out-of-bounds value 3.000000\n"},
      {"loopmode", -1, 2, "Trying to set loopmode property of sequence to out-of-bounds value -1.000000\n"},
      {"playbackSpeedType", 0, 0, ""},
      {"playbackSpeedType", 2, 0, "Trying to set playbackSpeedType property of sequence to out-of-bounds value 2.000000\n"},
  };
  for (const auto& r : rows) {
    m_console.text.clear();
    EXPECT_EQ(Set(s, r.name, Num(r.written)), "") << r.name;
    EXPECT_EQ(Real(s, r.name), r.read) << r.name << " " << r.written;
    EXPECT_EQ(m_console.text, r.line) << r.name << " " << r.written;
  }
  RValue text = RValue_MakeUnset();
  RValue_SetString(&text, "renamed");
  EXPECT_EQ(Set(s, "name", text), "");
  EXPECT_STREQ(s->name, "renamed");
  EXPECT_EQ(Set(s, "length", Num(1), 0), "trying to index a property which is not an array");
  EXPECT_EQ(s->length, 7.5f);
  EXPECT_EQ(ReadError(s, "volume", 2), "trying to index a property which is not an array");
}

TEST_F(SequencePropertiesTest, TracksAreTakenReversedAndCheckedFirst) {
  CSequence* s = Sequence_Get(0);
  CSequenceBaseTrack* a = SequenceTrack_New(TRACK_BOOL);
  CSequenceBaseTrack* b = SequenceTrack_New(TRACK_GROUP);
  EXPECT_EQ(Set(s, "tracks", Objects({a, b})), "");
  EXPECT_EQ(Tracks(s->firstTrack), (std::vector<CSequenceBaseTrack*>{b, a}));
  EXPECT_EQ(s->lastTrack, a);

  RValue list = Get(s, "tracks");
  ASSERT_EQ(RValue_Kind(&list), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(list.arr), 2);
  EXPECT_EQ(Array_GetItem(list.arr, 0)->obj, b);
  RValue_Release(&list);
  RValue one = Get(s, "tracks", 1);
  EXPECT_EQ(one.obj, a);
  EXPECT_EQ(ReadError(s, "tracks", 2), "trying to access index 2 from an array with 2 elements");

  EXPECT_EQ(Set(s, "tracks", Objects({a, Sequence_Get(1)})), "Entry 1 in array passed to tracks property is not a track");
  EXPECT_EQ(Set(s, "tracks", Objects({a}), 0), "Can't currently set an individual element of the tracks property");
  EXPECT_EQ(Set(s, "tracks", Num(3)), "");  // not an array: ignored
  EXPECT_EQ(Tracks(s->firstTrack), (std::vector<CSequenceBaseTrack*>{b, a}));
}

TEST_F(SequencePropertiesTest, EventKeyframesTakeTheirOwnClassAtAPowerOfTwo) {
  CSequence* s = Sequence_Get(0);
  std::vector<QZObjectBase*> messages;
  for (int i = 0; i < 3; ++i) messages.push_back(new CKeyframeBase(KEY_MESSAGE));
  EXPECT_EQ(Set(s, "messageEventKeyframes", Objects(messages)), "");
  EXPECT_EQ(s->messageEventKeyframes->count, 3);
  EXPECT_EQ(s->messageEventKeyframes->capacity, 4);
  EXPECT_EQ(s->messageEventKeyframes->At(2), messages[2]);
  RValue read = Get(s, "messageEventKeyframes");
  ASSERT_EQ(RValue_Kind(&read), RVK_ARRAY);
  EXPECT_EQ(Array_GetLength(read.arr), 3);
  RValue_Release(&read);

  // A moment keyframe is refused by the message store, and the reverse.
  EXPECT_EQ(Set(s, "messageEventKeyframes", Objects({new CKeyframeBase(KEY_MOMENT)})),
            "Invalid value found in keyframe array passed to keyframes property");
  EXPECT_EQ(Set(s, "momentKeyframes", Objects({messages[0]})),
            "Invalid value found in keyframe array passed to keyframes property");
  EXPECT_EQ(s->messageEventKeyframes->count, 3);
  EXPECT_EQ(Set(s, "momentKeyframes", Objects({}), 1),
            "Can't currently set an individual element of the keyframes property");
}

TEST_F(SequencePropertiesTest, InstanceHeadsSequenceAndReadOnlyMembers) {
  const struct {
    const char* name;
    double written;
    double read;
  } rows[] = {{"headPosition", 500, 6},  {"headPosition", -2, 0},    {"headPosition", 2.5, 2.5},
              {"headDirection", -0.1, -1}, {"headDirection", 0, -1}, {"headDirection", 4, 1},
              {"speedScale", -2, -2},    {"volume", -1, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Set(m_instance, r.name, Num(r.written)), "") << r.name;
    EXPECT_EQ(Real(m_instance, r.name), r.read) << r.name << " " << r.written;
  }
  EXPECT_EQ(m_instance->lastHeadPosition, 2.5f);

  const struct {
    RValue value;
    const char* line;
    int32_t index;
  } sequences[] = {
      {Num(1), "setting sequence ID 1!!!\n", 1},
      {Num(99), "sequence property - specified sequence does not exist\n", 1},
      {Obj(AnimCurve_Get(0)), "sequence property - specified object is not a sequence\n", 1},
      {Obj(nullptr), "sequence property - invalid sequence specified\n", 1},
      {Obj(Sequence_Get(0)), "setting sequence ID 0!!!\n", 0},
  };
  for (const auto& r : sequences) {
    m_console.text.clear();
    EXPECT_EQ(Set(m_instance, "sequence", r.value), "");
    EXPECT_EQ(m_console.text, r.line);
    EXPECT_EQ(m_instance->sequenceIndex, r.index);
  }
  RValue sequence = Get(m_instance, "sequence");
  EXPECT_EQ(sequence.obj, Sequence_Get(0));

  for (const char* name : {"paused", "finished", "elementID", "activeTracks", "async_load"})
    EXPECT_EQ(Set(m_instance, name, Num(1)), "Unable to set property") << name;
  EXPECT_EQ(Real(m_instance, "paused"), 0);
}

TEST_F(SequencePropertiesTest, ElementIdFindsThePlayingElementAndCachesIt) {
  EXPECT_EQ(Real(m_instance, "elementID"), m_element->id);
  EXPECT_EQ(m_instance->elementId, m_element->id);
  m_instance->elementId = 12345;  // a stale cache is walked past
  EXPECT_EQ(Real(m_instance, "elementID"), m_element->id);
  EXPECT_EQ(ReadError(m_instance, "elementID", 0), "trying to index a property which is not an array");
  CSequenceInstance* loose = SequenceInstance_Create();
  EXPECT_EQ(Real(loose, "elementID"), -1);
}

}  // namespace
