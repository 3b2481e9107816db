// The script members of sequences and sequence instances, read and written
// as compiled code reaches them (with and without an index), on a
// writer-made room in play.
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/CaptureConsole.h"
#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_Room.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Sequences/SequenceFixture.h"

namespace {

// Each test gets a fresh room whose one sequence element plays sequence 0. The static helpers also
// settle who owns a value: Set releases the value it is handed, while Get returns one that the
// caller has to release.
class SequencePropertiesTest : public SequenceFileTest {
 protected:
  // A failed ASSERT leaves this method early and the test body is then skipped, but TearDown still
  // runs. That is why m_previous is taken before the first ASSERT: the console put back later is
  // the real one.
  void SetUp() override {
    SequenceFileTest::SetUp();
    m_previous = Console_SetDebug(&m_console);
    // The tests lean on these numbers: sequence 0 has length 6, which caps the head position,
    // there are exactly two sequences and one curve, and that curve runs from (0, 0) to (1, 10).
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0]},
        {"tag": "SEQN", "sequences": [{"name": "seqSix", "length": 6, "speed": 1, "speed_type": 1},
                                      {"name": "seqTen", "length": 10}]},
        {"tag": "ACRV", "curves": [{"name": "c", "channels": [{"name": "x", "points": [[0, 0], [1, 10]]}]}]},
        {"tag": "ROOM", "rooms": [{"name": "r", "level": 2, "layers": [{"name": "Assets", "id": 1, "type": "assets",
          "depth": 0, "sprites": [{"name": "spr", "sprite": -1}],
          "sequences": [{"name": "el", "sequence": 0, "x": 3, "y": 4}]}]}]}]})"));
    ASSERT_TRUE(Sequence_Prepare());
    Run_StartFirstRoom();
    // The layer also holds a sprite element, so the kind is checked before the cast.
    for (CRoomLayerElement* e : ElementOrder(g_CurrentRoom->layers.first))
      if (e->kind == LAYER_ELEMENT_SEQUENCE) m_element = static_cast<CLayerSequenceElement*>(e);
    ASSERT_NE(m_element, nullptr);
    m_instance = SequenceInstance_Get(m_element->sequenceInstanceId);
    ASSERT_NE(m_instance, nullptr);
  }
  // The capturing console is a member of the fixture, so it is unhooked here, before the fixture
  // is destroyed and the pointer would dangle.
  void TearDown() override {
    Console_SetDebug(m_previous);
    ResetRunState();
    SequenceFileTest::TearDown();
  }

  // The member's value; errors fail the test.
  static RValue Get(QZObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_NONE) {
    // No test expects -99, so it shows up as a mismatch when the read throws or leaves the value
    // untouched. ADD_FAILURE doesn't stop the test, and the caller still receives this value.
    RValue out = RValue_MakeReal(-99);
    std::string error;
    try {
      Variable_GetFromObject(o, Code_Variable_GetId(o, name), index, &out, false, false);
    } catch (const QZVRSException& e) {
      ADD_FAILURE() << name << ": " << e.Message();
    }
    return out;
  }
  // Comparing through Real checks the kind too: a value held as an integer comes back as -99, even
  // when its number is right.
  static double Real(QZObjectBase* o, const char* name) {
    RValue v = Get(o, name);
    const double d = RValue_Kind(&v) == RVK_REAL ? v.real : -99;
    RValue_Release(&v);
    return d;
  }
  // The error the write raised, or "".
  static std::string Set(QZObjectBase* o, const char* name, RValue value, int32_t index = ARRAY_INDEX_NONE) {
    // The value is released after the write whether it was taken or refused, so a caller must not
    // release or use it afterwards. An object or array that the target should keep has to be held
    // by the target by then.
    const std::string error =
        Test_ErrorText([&] { Variable_SetOnObject(o, Code_Variable_GetId(o, name), index, &value); });
    RValue_Release(&value);
    return error;
  }
  // Gives "" when the read succeeds, so comparing with an error text also proves that the read was
  // refused. The value starts unset, which lets it be released even if nothing was written to it.
  static std::string ReadError(QZObjectBase* o, const char* name, int32_t index) {
    RValue out = RValue_MakeUnset();
    const std::string error =
        Test_ErrorText([&] { Variable_GetFromObject(o, Code_Variable_GetId(o, name), index, &out, false, false); });
    RValue_Release(&out);
    return error;
  }
  // The characters are copied into a std::string before the release, as the C string belongs to
  // the value. A value of another kind gives a marker text instead of being read as a string.
  static std::string Text(QZObjectBase* o, const char* name) {
    RValue v = Get(o, name);
    std::string text = RValue_IsString(&v) ? RValue_GetCString(&v) : "(not a string)";
    RValue_Release(&v);
    return text;
  }
  static RValue Num(double d) { return RValue_MakeReal(d); }
  // A null object is allowed and gives a value of object kind with nothing in it, which the
  // instance's sequence member has to tell apart from a wrong object.
  static RValue Obj(QZObjectBase* o) {
    RValue v = RValue_MakeUnset();
    RValue_SetObject(&v, o);
    return v;
  }
  // Builds a script array with the objects in the given order, duplicates included. An empty list
  // gives an array of length 0, which list members treat differently from a value that is no array
  // at all.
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
  // Both pointers are borrowed from the running room; the fixture never frees them.
  CLayerSequenceElement* m_element = nullptr;
  CSequenceInstance* m_instance = nullptr;
};

TEST_F(SequencePropertiesTest, SequenceScalarsKeepTheirFloorsAndBounds) {
  CSequence* s = Sequence_Get(0);
  // The rows run in order on one sequence, and some depend on earlier ones: loopmode 3 and -1 both
  // read back 2 because 2 was stored just before. Negative length and volume become 0, while a
  // negative playbackSpeed is kept.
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
    // Clearing per row ties the expected line to this write alone. An out-of-bounds mode prints
    // its line and keeps the old value; it raises no error, so Set still gives "".
    m_console.text.clear();
    EXPECT_EQ(Set(s, r.name, Num(r.written)), "") << r.name;
    EXPECT_EQ(Real(s, r.name), r.read) << r.name << " " << r.written;
    EXPECT_EQ(m_console.text, r.line) << r.name << " " << r.written;
  }
  RValue text = RValue_MakeUnset();
  RValue_SetString(&text, "renamed");
  EXPECT_EQ(Set(s, "name", text), "");
  EXPECT_STREQ(s->name, "renamed");
  // The index is refused before anything is stored, so length is still the 7.5 from the second
  // row.
  EXPECT_EQ(Set(s, "length", Num(1), 0), "trying to index a property which is not an array");
  EXPECT_EQ(s->length, 7.5f);
  EXPECT_EQ(ReadError(s, "volume", 2), "trying to index a property which is not an array");
}

TEST_F(SequencePropertiesTest, TracksAreTakenReversedAndCheckedFirst) {
  CSequence* s = Sequence_Get(0);
  CSequenceBaseTrack* a = SequenceTrack_New(TRACK_BOOL);
  CSequenceBaseTrack* b = SequenceTrack_New(TRACK_GROUP);
  // Written as a, b, the list ends up as b, a. Only a sequence's own tracks are turned round like
  // this; the sub-tracks of a track keep the order they are given in.
  EXPECT_EQ(Set(s, "tracks", Objects({a, b})), "");
  EXPECT_EQ(Tracks(s->firstTrack), (std::vector<CSequenceBaseTrack*>{b, a}));
  EXPECT_EQ(s->lastTrack, a);

  // Reading walks the list as it is linked, so index 0 is b and index 1 is a, not the order of the
  // array that was written.
  RValue list = Get(s, "tracks");
  ASSERT_EQ(RValue_Kind(&list), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(list.arr), 2);
  EXPECT_EQ(Array_GetItem(list.arr, 0)->obj, b);
  RValue_Release(&list);
  RValue one = Get(s, "tracks", 1);
  EXPECT_EQ(one.obj, a);
  EXPECT_EQ(ReadError(s, "tracks", 2), "trying to access index 2 from an array with 2 elements");

  // Entry 0 is a good track and entry 1 is an object of another class. The unchanged list at the
  // end shows that all entries are checked before any track is relinked.
  EXPECT_EQ(Set(s, "tracks", Objects({a, Sequence_Get(1)})), "Entry 1 in array passed to tracks property is not a track");
  EXPECT_EQ(Set(s, "tracks", Objects({a}), 0), "Can't currently set an individual element of the tracks property");
  EXPECT_EQ(Set(s, "tracks", Num(3)), "");  // not an array: ignored
  EXPECT_EQ(Tracks(s->firstTrack), (std::vector<CSequenceBaseTrack*>{b, a}));
}

TEST_F(SequencePropertiesTest, EventKeyframesTakeTheirOwnClassAtAPowerOfTwo) {
  CSequence* s = Sequence_Get(0);
  std::vector<QZObjectBase*> messages;
  // Three is chosen because it is not a power of two: the count stays 3 while the capacity is
  // rounded up to 4.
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
  // The keyframe is already held by the message store. The refusal must leave it there, so the
  // count below is still 3.
  EXPECT_EQ(Set(s, "momentKeyframes", Objects({messages[0]})),
            "Invalid value found in keyframe array passed to keyframes property");
  EXPECT_EQ(s->messageEventKeyframes->count, 3);
  // The array is empty, so no entry can be at fault: the index alone causes the refusal.
  EXPECT_EQ(Set(s, "momentKeyframes", Objects({}), 1),
            "Can't currently set an individual element of the keyframes property");
}

TEST_F(SequencePropertiesTest, InstanceHeadsSequenceAndReadOnlyMembers) {
  // The head is held between 0 and the sequence's length, so 500 becomes 6 and -2 becomes 0. The
  // direction is reduced to its sign, with 0 counting as backward: 4 gives 1, while 0 and -0.1
  // give -1. speedScale has no floor, volume stops at 0.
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
  // Writing the head moves the last head position with it; 2.5 comes from the third row.
  EXPECT_EQ(m_instance->lastHeadPosition, 2.5f);

  // The member takes a number or a sequence object. The first row moves the instance to sequence
  // 1, the three bad values after it must leave it there, and the last row brings it back to 0.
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
    // Bad values only print a line here and raise nothing, unlike the sequence member of a
    // keyframe payload, which raises an error for a missing sequence.
    EXPECT_EQ(Set(m_instance, "sequence", r.value), "");
    EXPECT_EQ(m_console.text, r.line);
    EXPECT_EQ(m_instance->sequenceIndex, r.index);
  }
  // The member reads back as the sequence object, not as its index.
  RValue sequence = Get(m_instance, "sequence");
  EXPECT_EQ(sequence.obj, Sequence_Get(0));

  for (const char* name : {"paused", "finished", "elementID", "activeTracks", "async_load"})
    EXPECT_EQ(Set(m_instance, name, Num(1)), "Unable to set property") << name;
  // The refused write of 1 above left the flag as it was.
  EXPECT_EQ(Real(m_instance, "paused"), 0);
}

TEST_F(SequencePropertiesTest, ElementIdFindsThePlayingElementAndCachesIt) {
  // The read does two things: it finds the element that plays this instance, and it stores the
  // element's id in elementId, as the next check shows.
  EXPECT_EQ(Real(m_instance, "elementID"), m_element->id);
  EXPECT_EQ(m_instance->elementId, m_element->id);
  m_instance->elementId = 12345;  // a stale cache is walked past
  EXPECT_EQ(Real(m_instance, "elementID"), m_element->id);
  EXPECT_EQ(ReadError(m_instance, "elementID", 0), "trying to index a property which is not an array");
  // This instance was created without a layer element, so the search finds nothing and gives -1
  // instead of an error.
  CSequenceInstance* loose = SequenceInstance_Create();
  EXPECT_EQ(Real(loose, "elementID"), -1);
}

TEST_F(SequencePropertiesTest, KeyframesAndTheirChannelsKeyedByChannel) {
  auto* k = new CKeyframeBase(KEY_REAL);
  // A keyframe's length is kept even when negative, unlike a sequence's. stretch is a flag: any 2
  // written reads back as 1.
  const struct {
    const char* name;
    double written;
    double read;
  } rows[] = {{"frame", 2.5, 2.5}, {"length", -1, -1}, {"stretch", 2, 1}, {"disabled", 0, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Set(k, r.name, Num(r.written)), "") << r.name;
    EXPECT_EQ(Real(k, r.name), r.read) << r.name;
  }
  auto* a = static_cast<CRealTrackKey*>(TrackKey_New(KEY_REAL));
  auto* b = static_cast<CRealTrackKey*>(TrackKey_New(KEY_REAL));
  auto* c = static_cast<CRealTrackKey*>(TrackKey_New(KEY_REAL));
  a->channel = 3;
  b->channel = 1;
  c->channel = 3;  // replaces a: one payload per channel
  // Three payloads go in and two remain. Entries are stored in array order under their channel, so
  // c, coming after a on channel 3, is the one kept.
  EXPECT_EQ(Set(k, "channels", Objects({a, b, c})), "");
  EXPECT_EQ(k->KeyOf(3), c);
  EXPECT_EQ(k->KeyOf(1), b);
  b->channel = 9;  // stays under the channel it was inserted with
  EXPECT_EQ(k->KeyOf(1), b);
  // From here both payloads carry a channel that differs from the one they are stored under: c is
  // under 3 but says 0, b is under 1 but says 9.
  c->channel = 0;
  RValue read = Get(k, "channels");  // sorted by each payload's channel now
  ASSERT_EQ(RValue_Kind(&read), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(read.arr), 2);
  // By storage channel b (1) would come before c (3). The current channels, 0 for c and 9 for b,
  // put c first.
  EXPECT_EQ(Array_GetItem(read.arr, 0)->obj, c);
  EXPECT_EQ(Array_GetItem(read.arr, 1)->obj, b);
  RValue_Release(&read);
  EXPECT_EQ(ReadError(k, "channels", 2), "trying to access index 2 from an array with 2 elements");

  // A payload of another key class is refused, as is anything else.
  EXPECT_EQ(Set(k, "channels", Objects({a, TrackKey_New(KEY_COLOUR)})),
            "Entry 1 in array passed to channels property is not an keyframe channel");
  EXPECT_EQ(Set(k, "channels", Objects({a}), 0), "Can't currently set an individual element of the channels property");
  // Lookup goes by the channel used at insertion, so nothing answers for 0 although c now says 0.
  // Both refused writes above also left c in its place under 3.
  EXPECT_EQ(k->KeyOf(0), nullptr);
  EXPECT_EQ(k->KeyOf(3), c);
}

TEST_F(SequencePropertiesTest, ColourReadsAlphaFirstAndWritingDetachesTheCurve) {
  auto* key = static_cast<CColorTrackKey*>(TrackKey_New(KEY_COLOUR));
  key->colour = 0x80FF4000;  // alpha 0x80, blue 0xFF, green 0x40, red 0
  // The parts are rounded to float before they are widened to double, as the member does, so the
  // comparison can be exact. 128 / 255.0 left as a double would not match.
  const double expected[4] = {static_cast<float>(128 / 255.0), 0, static_cast<float>(64 / 255.0), 1};
  RValue read = Get(key, "colour");
  ASSERT_EQ(RValue_Kind(&read), RVK_ARRAY);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Array_GetItem(read.arr, i)->real, expected[i]) << i;
  RValue_Release(&read);
  // Index 2 in alpha, red, green, blue order is the green part, 64 / 255. Both spellings of the
  // name reach the same member.
  RValue red = Get(key, "color", 2);
  EXPECT_EQ(red.real, expected[2]);
  EXPECT_EQ(ReadError(key, "colour", 4), "trying to access index 4 from an array with 4 elements");
  EXPECT_EQ(ReadError(key, "colour", -1), "trying to access index -1 from an array with 4 elements");

  // A curve is attached first so that the colour write below has something to detach.
  key->curveIndex = 0;
  EXPECT_EQ(Get(key, "curve").obj, AnimCurve_Get(0));
  // Alpha, red, green, blue in; each x 255 truncated.
  RefDynamicArrayOfRValue* four = Array_Create();
  Array_SetLength(four, 4);
  const double parts[4] = {1, 0.5, 0.999, 0};
  for (int i = 0; i < 4; ++i) *Array_GetItem(four, i) = RValue_MakeReal(parts[i]);
  RValue value = RValue_MakeUnset();
  RValue_SetArray(&value, four);
  EXPECT_EQ(Set(key, "colour", value), "");
  // Alpha 1 gives 0xFF, blue 0 gives 0x00, green 0.999 x 255 = 254.745 gives 0xFE, and red 0.5 x
  // 255 = 127.5 gives 0x7F. Packed with alpha on top and red at the bottom, that is 0xFF00FE7F;
  // rounding instead of truncating would change the last two bytes.
  EXPECT_EQ(key->colour, 0xFF00FE7Fu);
  EXPECT_EQ(key->curveIndex, -1);
  // Without a curve the member reads as the number -1, so a reader has to allow for both a number
  // and an object.
  EXPECT_EQ(Real(key, "curve"), -1);
  EXPECT_EQ(Set(key, "colour", Objects({key})), "Invalid array passed to color property");
  // A plain number is taken as the whole packed colour, not as one part: 255 is full red with
  // alpha 0.
  EXPECT_EQ(Set(key, "colour", Num(255)), "");
  EXPECT_EQ(key->colour, 255u);
}

TEST_F(SequencePropertiesTest, CurvesAndSequencesOfPayloads) {
  auto* real = static_cast<CRealTrackKey*>(TrackKey_New(KEY_REAL));
  auto* outside = new CAnimCurve();  // not in the table: embedded
  // The payload keeps a curve from outside the table itself and marks it as embedded. Writing a
  // table index afterwards clears that mark.
  EXPECT_EQ(Set(real, "curve", Obj(outside)), "");
  EXPECT_EQ(real->embeddedCurve, 1);
  EXPECT_EQ(Get(real, "curve").obj, outside);
  EXPECT_EQ(Set(real, "curve", Num(0)), "");
  EXPECT_EQ(real->embeddedCurve, 0);
  EXPECT_EQ(real->curveIndex, 0);
  // The table holds one curve, so 5 is refused with an error and the payload keeps curve 0.
  EXPECT_EQ(Set(real, "curve", Num(5)), "Invalid curve passed to curve property of keyframe channel");
  EXPECT_EQ(real->curveIndex, 0);
  // Writing a plain value detaches the curve, just as writing a colour does.
  EXPECT_EQ(Set(real, "value", Num(4)), "");
  EXPECT_EQ(real->curveIndex, -1);
  EXPECT_EQ(Set(real, "value", Num(4), 1), "trying to index a property which is not an array");

  auto* seq = static_cast<CSequenceTrackKey*>(TrackKey_New(KEY_SEQUENCE));
  EXPECT_EQ(Real(seq, "sequence"), -1);
  EXPECT_EQ(Set(seq, "sequence", Num(1)), "");
  EXPECT_EQ(Get(seq, "sequence").obj, Sequence_Get(1));
  // Only sequences 0 and 1 exist. The error leaves the earlier choice of 1 in place.
  EXPECT_EQ(Set(seq, "sequence", Num(7)), "Invalid sequence passed to sequence property of keyframe channel");
  EXPECT_EQ(seq->sequenceIndex, 1);

  auto* message = static_cast<CMessageEventKey*>(TrackKey_New(KEY_MESSAGE));
  RefDynamicArrayOfRValue* texts = Array_Create();
  Array_SetLength(texts, 2);
  RValue_SetString(Array_GetItem(texts, 0), "hello");
  RValue_SetString(Array_GetItem(texts, 1), "there");
  RValue value = RValue_MakeUnset();
  RValue_SetArray(&value, texts);
  EXPECT_EQ(Set(message, "events", value), "");
  ASSERT_EQ(message->messageCount, 2);
  // With an index the member gives the single text, not an array.
  RValue second = Get(message, "events", 1);
  EXPECT_STREQ(RValue_GetCString(&second), "there");
  RValue_Release(&second);
  EXPECT_EQ(ReadError(message, "events", 2), "Trying to access entry 2 in an array with 2 elements");
  // The entry is an object, not a string. The two earlier messages survive, so the entries are
  // checked before the old list is dropped.
  EXPECT_EQ(Set(message, "events", Objects({message})), "Entry 0 in array passed to events property is not a string");
  EXPECT_EQ(message->messageCount, 2);
}

// Whole-number members of each payload class: written truncated, read back
// as reals, and only on the class that has them.
TEST_F(SequencePropertiesTest, WholeNumberMembersOfEachPayloadClass) {
  // The initial column is read from a new payload before anything is written: most indices start
  // at -1, while playbackMode and imageIndex start at 0.
  const struct {
    SequenceKeyKind kind;
    const char* name;
    double initial;
  } rows[] = {{KEY_GRAPHIC, "spriteIndex", -1},    {KEY_AUDIO, "soundIndex", -1},
              {KEY_AUDIO, "emitterIndex", -1},     {KEY_AUDIO, "playbackMode", 0},
              {KEY_INSTANCE, "objectIndex", -1},   {KEY_SPRITE_FRAMES, "imageIndex", 0},
              {KEY_SPRITE_FRAMES, "channel", -1}};
  for (const auto& r : rows) {
    CTrackKeyBase* key = TrackKey_New(r.kind);
    EXPECT_EQ(Real(key, r.name), r.initial) << r.name;
    // 7.9 is cut to 7; rounding would give 8.
    EXPECT_EQ(Set(key, r.name, Num(7.9)), "") << r.name;
    EXPECT_EQ(Real(key, r.name), 7) << r.name;
  }
  auto* frames = static_cast<CSpriteFramesTrackKey*>(TrackKey_New(KEY_SPRITE_FRAMES));
  // A negative image index is stored as it is, with no floor at 0.
  EXPECT_EQ(Set(frames, "imageIndex", Num(-3)), "");
  EXPECT_EQ(frames->imageIndex, -3);
  // A graphic payload has no image index: the name is an ordinary member.
  CTrackKeyBase* graphic = TrackKey_New(KEY_GRAPHIC);
  EXPECT_EQ(Set(graphic, "imageIndex", Num(4)), "");
  EXPECT_EQ(static_cast<CGraphicTrackKey*>(graphic)->spriteIndex, -1);
}

// Curves, channels and points answer their members; each write stamps the
// object, so the channel's samples follow it.
TEST_F(SequencePropertiesTest, CurveChannelAndPointScalars) {
  CAnimCurve* curve = AnimCurve_Get(0);
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->channelCount, 1);
  CAnimCurveChannel* channel = curve->channels[0];
  CCurvePoint* point = channel->points[1];
  EXPECT_EQ(Text(curve, "name"), "c");
  EXPECT_EQ(Text(channel, "name"), "x");
  EXPECT_EQ(Real(channel, "type"), 0);
  EXPECT_EQ(Real(channel, "iterations"), 16);
  EXPECT_EQ(Real(point, "posx"), 1);
  EXPECT_EQ(Real(point, "value"), 10);
  // Halfway between 0 and 10. Evaluating here also means that samples exist before the writes
  // below, so a channel that failed to notice a change would go on answering from them.
  EXPECT_EQ(channel->Evaluate(0.5f), 5.0f);

  // type and iterations are cut to whole numbers, 2.7 to 2 and 4.2 to 4, while point coordinates
  // keep their fractions. The last row puts type back to 0, which the evaluations after the loop
  // rely on.
  const struct {
    QZObjectBase* object;
    const char* name;
    double written;
    double read;
  } rows[] = {{channel, "type", 2.7, 2}, {channel, "iterations", 4.2, 4}, {point, "posx", 0.75, 0.75},
              {point, "value", 20, 20}, {channel, "type", 0, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Set(r.object, r.name, Num(r.written)), "") << r.name;
    EXPECT_EQ(Real(r.object, r.name), r.read) << r.name;
    EXPECT_EQ(Set(r.object, r.name, Num(1), 0), "trying to index a property which is not an array") << r.name;
    EXPECT_EQ(ReadError(r.object, r.name, 0), "trying to index a property which is not an array") << r.name;
  }
  // The moved point (0.75, 20) reshapes the linear channel.
  EXPECT_FLOAT_EQ(channel->Evaluate(0.375f), 10.0f);
  // The line runs from (0, 0) to (0.75, 20), so 0.375 is halfway and gives 10, and 0.75 is the
  // point itself and gives 20.
  EXPECT_FLOAT_EQ(channel->Evaluate(0.75f), 20.0f);

  RValue name = RValue_MakeUnset();
  RValue_SetString(&name, "renamed");
  // Taken before the write because only growth is checked, not a particular stamp.
  const int32_t before = curve->changeStamp;
  EXPECT_EQ(Set(curve, "name", name), "");
  EXPECT_STREQ(curve->name, "renamed");
  EXPECT_GT(curve->changeStamp, before);
  EXPECT_EQ(ReadError(curve, "name", 1), "trying to index a property which is not an array");
}

// The channel and point lists: read whole or by index, replaced whole by an
// array whose every entry is of the list's kind, never one by one.
TEST_F(SequencePropertiesTest, CurveChannelsAndChannelPointsAreLists) {
  CAnimCurve* curve = AnimCurve_Create();
  auto* a = new CAnimCurveChannel();
  auto* b = new CAnimCurveChannel();
  // Channels keep the order of the array: a is entry 0 and b is entry 1.
  EXPECT_EQ(Set(curve, "channels", Objects({a, b})), "");
  ASSERT_EQ(curve->channelCount, 2);
  RValue all = Get(curve, "channels");
  ASSERT_EQ(RValue_Kind(&all), RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(all.arr), 2);
  EXPECT_EQ(Array_GetItem(all.arr, 1)->obj, b);
  RValue_Release(&all);
  EXPECT_EQ(Get(curve, "channels", 0).obj, a);
  EXPECT_EQ(ReadError(curve, "channels", 2), "Trying to access entry 2 in an array with 2 elements");
  EXPECT_EQ(ReadError(curve, "channels", -1), "Trying to access entry -1 in an array with 2 elements");
  EXPECT_EQ(Set(curve, "channels", Objects({b}), 0),
            "Can't currently set an individual element of the channels property");
  // The curve itself is an object but not a channel. The good first entry must not be stored
  // either, so the count stays 2.
  EXPECT_EQ(Set(curve, "channels", Objects({b, curve})),
            "Entry 1 in array passed to channels property is not an animation curve channel");
  EXPECT_EQ(curve->channelCount, 2);
  // A value that is not an array is ignored without an error and clears nothing; emptying the list
  // takes an empty array, as at the end of this test.
  EXPECT_EQ(Set(curve, "channels", Num(3)), "");
  EXPECT_EQ(curve->channelCount, 2);

  auto* p0 = new CCurvePoint();
  auto* p1 = new CCurvePoint();
  p1->posx = 1;
  p1->value = 8;
  EXPECT_EQ(Set(b, "points", Objects({p0, p1})), "");
  ASSERT_EQ(b->pointCount, 2);
  EXPECT_EQ(Get(b, "points", 1).obj, p1);
  // Halfway between p0 at (0, 0) and p1 at (1, 8).
  EXPECT_FLOAT_EQ(b->Evaluate(0.5f), 4.0f);
  // The two good entries come in swapped order on purpose: p0 still being first afterwards proves
  // that nothing was replaced.
  EXPECT_EQ(Set(b, "points", Objects({p1, p0, a})), "Entry 2 in array passed to points property is not a point");
  EXPECT_EQ(b->points[0], p0);
  EXPECT_EQ(Set(b, "points", Objects({p0}), 1), "Can't currently set an individual element of the points property");
  EXPECT_EQ(ReadError(b, "points", 2), "Trying to access entry 2 in an array with 2 elements");
  // A new array makes the channel sample again.
  EXPECT_EQ(Set(b, "points", Objects({p1, p0})), "");
  // Points are stored as given and not sorted by posx: p1, at 1, now stands before p0, at 0.
  EXPECT_EQ(b->points[0], p1);
  EXPECT_EQ(b->sampleCount, 0);
  EXPECT_EQ(Set(curve, "channels", Objects({})), "");
  EXPECT_EQ(curve->channelCount, 0);
}

TEST_F(SequencePropertiesTest, TrackNamesTraitsAndTags) {
  CSequenceBaseTrack* t = SequenceTrack_New(TRACK_REAL);
  // subType is worked out again from every name written, without regard to case. A name with no
  // match sets it back to 0, as "colour" does after "position" had made it 14.
  const struct {
    const char* name;
    int32_t subType;
  } names[] = {{"Image_BLEND", 20}, {"position", 14}, {"colour", 0}, {"", 0}, {"SUBJECT", 13}};
  for (const auto& n : names) {
    RValue text = RValue_MakeUnset();
    RValue_SetString(&text, n.name);
    EXPECT_EQ(Set(t, "name", text), "");
    EXPECT_EQ(Real(t, "subType"), n.subType) << n.name;
  }
  // traits is cut to a whole number and read back as an int32, so it is checked through Get; Real
  // would give -99 for it.
  EXPECT_EQ(Set(t, "traits", Num(3.9)), "");
  RValue traits = Get(t, "traits");
  EXPECT_EQ(RValue_Kind(&traits), RVK_INT32);
  EXPECT_EQ(traits.i32, 3);
  for (const char* name : {"type", "subType", "linked", "linkedTrack"})
    EXPECT_EQ(Set(t, name, Num(1)), "Unable to set property") << name;

  // Both flags are derived from tags that say the opposite: a track with no tags at all is visible
  // and enabled.
  EXPECT_EQ(Real(t, "visible"), 1);
  EXPECT_EQ(Real(t, "enabled"), 1);
  EXPECT_EQ(Set(t, "visible", Num(1)), "");  // no change: no map made either
  EXPECT_EQ(t->tags, nullptr);
  EXPECT_EQ(Set(t, "visible", Num(0)), "");
  // Hiding twice must leave a single tag, so that the one write of 1 below is enough to show the
  // track again.
  EXPECT_EQ(Set(t, "visible", Num(0)), "");
  EXPECT_EQ(Set(t, "enabled", Num(0)), "");
  EXPECT_EQ(Real(t, "visible"), 0);
  EXPECT_EQ(Real(t, "enabled"), 0);
  EXPECT_EQ(Set(t, "visible", Num(1)), "");
  EXPECT_EQ(Real(t, "visible"), 1);
  // The two tags are independent: removing the invisible one leaves the disabling one set.
  EXPECT_FALSE(t->HasTag(TAG_INVISIBLE));
  EXPECT_TRUE(t->HasTag(TAG_DISABLE));

  m_console.text.clear();
  // Like the sequence's modes, an out-of-bounds value prints a line and raises no error.
  EXPECT_EQ(Set(t, "interpolation", Num(2)), "");
  EXPECT_EQ(m_console.text, "Trying to set interpolation property of track to out-of-bounds value 2.000000\n");
  EXPECT_EQ(Set(t, "interpolation", Num(1)), "");
  EXPECT_EQ(Real(t, "interpolation"), 1);
  EXPECT_EQ(Set(t, "interpolation", Num(0), 0), "trying to index a property which is not an array");
}

TEST_F(SequencePropertiesTest, SubTracksKeepOrderAndRefuseCycles) {
  CSequenceBaseTrack* group = SequenceTrack_New(TRACK_GROUP);
  CSequenceBaseTrack* other = SequenceTrack_New(TRACK_GROUP);
  CSequenceBaseTrack* a = SequenceTrack_New(TRACK_BOOL);
  CSequenceBaseTrack* b = SequenceTrack_New(TRACK_STRING);
  // Track a is first given to another group, so that the next write has to move it and not merely
  // link it.
  EXPECT_EQ(Set(other, "tracks", Objects({a})), "");
  EXPECT_EQ(Set(group, "tracks", Objects({a, b})), "");
  EXPECT_EQ(Tracks(group->firstChild), (std::vector<CSequenceBaseTrack*>{a, b}));
  EXPECT_EQ(a->parent, group);
  EXPECT_EQ(b->parent, group);
  EXPECT_EQ(other->firstChild, nullptr);  // a left its earlier list
  RValue second = Get(group, "tracks", 1);
  EXPECT_EQ(second.obj, b);

  // Every row must leave the group's list as a, b, which is checked after the loop that follows
  // and the cycle attempt.
  const struct {
    std::vector<QZObjectBase*> entries;
    const char* error;
  } refused[] = {
      {{b, group}, "Entry 1 in array passed to tracks property is not a track"},  // itself
      {{b, b}, "Entry 1 in array passed to tracks property is not a track"},      // twice
      {{Sequence_Get(0)}, "Entry 0 in array passed to tracks property is not a track"},
  };
  for (const auto& r : refused) EXPECT_EQ(Set(group, "tracks", Objects(r.entries)), r.error);
  // The group is already the parent of a, so taking it as a child of a would close a loop that any
  // walk over the tracks would never leave.
  EXPECT_EQ(Set(a, "tracks", Objects({group})), "Entry 0 in array passed to tracks property is not a track");
  EXPECT_EQ(Tracks(group->firstChild), (std::vector<CSequenceBaseTrack*>{a, b}));

  // A group track has no keyframes: the read gives -1, and even an empty array is refused on
  // writing.
  EXPECT_EQ(Real(group, "keyframes"), -1);
  EXPECT_EQ(Set(group, "keyframes", Objects({})), "Track data is corrupted");
  // A track takes keyframes of its own kind: two KEY_BOOL ones suit this bool track, while a
  // KEY_REAL one is refused below.
  EXPECT_EQ(Set(a, "keyframes", Objects({new CKeyframeBase(KEY_BOOL), new CKeyframeBase(KEY_BOOL)})), "");
  RValue keys = Get(a, "keyframes");
  ASSERT_EQ(RValue_Kind(&keys), RVK_ARRAY);
  EXPECT_EQ(Array_GetLength(keys.arr), 2);
  RValue_Release(&keys);
  EXPECT_EQ(Set(a, "keyframes", Objects({new CKeyframeBase(KEY_REAL)})),
            "Invalid value found in keyframe array passed to keyframes property");
}

TEST_F(SequencePropertiesTest, ClipMaskPartsOfTheirOwnType) {
  auto* clip = static_cast<CSequenceClipMaskTrack*>(SequenceTrack_New(TRACK_CLIPMASK));
  CSequenceBaseTrack* mask = SequenceTrack_New(TRACK_CLIPMASK_MASK);
  CSequenceBaseTrack* subject = SequenceTrack_New(TRACK_CLIPMASK_SUBJECT);
  // A part that has not been set reads as -1 instead of an object.
  EXPECT_EQ(Real(clip, "mask"), -1);
  EXPECT_EQ(Set(clip, "mask", Obj(SequenceTrack_New(TRACK_GRAPHIC))), "Attempting to set mask track to an invalid value");
  // The subject is a valid clip mask part, but for the other member. Each member accepts just its
  // own track type, so the two can't be swapped.
  EXPECT_EQ(Set(clip, "mask", Obj(subject)), "Attempting to set mask track to an invalid value");
  EXPECT_EQ(Set(clip, "mask", Obj(mask)), "");
  EXPECT_EQ(Set(clip, "subject", Obj(mask)), "Attempting to set subject track to an invalid value");
  EXPECT_EQ(Set(clip, "subject", Obj(subject)), "");
  EXPECT_EQ(Get(clip, "subject").obj, subject);
  EXPECT_EQ(Get(clip, "mask").obj, mask);
}

TEST_F(SequencePropertiesTest, AStoreOwnsItsKeyframesMember) {
  // Here the store itself is the script object, written directly and not through its sequence. It
  // applies the same check on the keyframe's kind.
  IKeyframeStore* store = Sequence_Get(0)->momentKeyframes;
  auto* moment = new CKeyframeBase(KEY_MOMENT);
  EXPECT_EQ(Set(store, "keyframes", Objects({moment})), "");
  EXPECT_EQ(store->At(0), moment);
  RValue first = Get(store, "keyframes", 0);
  EXPECT_EQ(first.obj, moment);
  EXPECT_EQ(ReadError(store, "keyframes", 1), "trying to access index 1 from an array with 1 elements");
  EXPECT_EQ(Set(store, "keyframes", Objects({new CKeyframeBase(KEY_MESSAGE)})),
            "Invalid value found in keyframe array passed to keyframes property");
}

TEST_F(SequencePropertiesTest, EvaluationNodesTransformAndColours) {
  auto* node = new TrackEvalNode();
  node->track = SequenceTrack_New(TRACK_GRAPHIC);
  // The asset index means something only together with the track's type; the table at the end of
  // this test reads it back through each asset member.
  node->assetIndex = 7;
  EXPECT_EQ(Set(node, "posx", Num(30)), "");
  EXPECT_EQ(node->matrix[12], 30);  // the translation follows at once
  EXPECT_EQ(Set(node, "xorigin", Num(5)), "");
  // The origin is taken off the position: 30 - 5 = 25.
  EXPECT_EQ(node->matrix[12], 25);
  // These writes set an override flag but leave paramSetMask alone, unlike the colour and matrix
  // writes further down.
  EXPECT_EQ(node->overrideFlags, 1);
  EXPECT_EQ(node->paramSetMask, 0u);

  RefDynamicArrayOfRValue* four = Array_Create();
  Array_SetLength(four, 4);
  const double parts[4] = {1, 0.5, 0.25, 0};
  for (int i = 0; i < 4; ++i) *Array_GetItem(four, i) = RValue_MakeReal(parts[i]);
  RValue value = RValue_MakeUnset();
  RValue_SetArray(&value, four);
  EXPECT_EQ(Set(node, "colormultiply", value), "");
  // Written as alpha 1, red 0.5, green 0.25, blue 0, so the stored order is 0.5, 0.25, 0, 1.
  // Reading the whole member turns it round again.
  EXPECT_EQ(node->colourMultiply[0], 0.5f);  // stored red, green, blue, alpha
  EXPECT_EQ(node->colourMultiply[3], 1.0f);
  RValue back = Get(node, "colourmultiply");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Array_GetItem(back.arr, i)->real, parts[i]) << i;
  RValue_Release(&back);
  // An index goes by the stored order, not by the order of the whole array: index 0 is red, 0.5,
  // while element 0 of the array read above was alpha, 1.
  RValue red = Get(node, "colormultiply", 0);
  EXPECT_EQ(red.real, 0.5);

  const uint32_t before = node->paramSetMask;
  // Subtracting 2 to the power 32 gives -16776961, the same 32 bits seen as a signed number. The
  // packed word must survive that sign: alpha 0xFF and red 0xFF give 1, green and blue give 0.
  EXPECT_EQ(Set(node, "coloradd", Num(static_cast<double>(0xFF0000FFu) - 4294967296.0)), "");
  EXPECT_EQ(node->colourAdd[0], 1);
  EXPECT_EQ(node->colourAdd[1], 0);
  EXPECT_EQ(node->colourAdd[3], 1);
  // The write adds bit 9 and keeps the bits that were already set; the multiply colour is
  // untouched.
  EXPECT_EQ(node->paramSetMask, before | 1u << 9);
  EXPECT_EQ(node->colourMultiply[0], 0.5f);
  // Index 2 is blue in the stored order. Bit 9 is already set, so the mask doesn't change again.
  EXPECT_EQ(Set(node, "coloradd", Num(0.75), 2), "");
  EXPECT_EQ(node->colourAdd[2], 0.75f);
  EXPECT_EQ(node->paramSetMask, before | 1u << 9);
  EXPECT_EQ(Set(node, "coloradd", Num(1), 4), "Trying to access index 4 from an array with 4 elements");
  EXPECT_EQ(Set(node, "colormultiply", Objects({node})), "Invalid array passed to colorMultiply property");

  // Cleared so that the next check sees just the bits set by the matrix write.
  node->paramSetMask = 0;
  EXPECT_EQ(Set(node, "matrix", Num(9), 2), "");
  EXPECT_EQ(node->matrix[2], 9);
  // Writing a single element sets all four bits, whichever element it is that was written here.
  EXPECT_EQ(node->paramSetMask, 1u << 8 | 1u << 14 | 1u << 15 | 1u << 19);
  EXPECT_EQ(Set(node, "matrix", Num(1)), "Invalid array passed to matrix property");
  EXPECT_EQ(ReadError(node, "matrix", 16), "trying to access index 16 from an array with 16 elements");

  // The track is a graphic one, so only spriteIndex gives the asset index 7. The other members
  // report that they have nothing, which is -4 for instanceID and -1 for the rest.
  const struct {
    const char* name;
    double expected;
  } assets[] = {{"spriteIndex", 7}, {"emitterIndex", -1}, {"soundIndex", -1}, {"instanceID", -4}, {"sequenceID", -1},
                {"sequence", -1}, {"parent", -1}};
  for (const auto& a : assets) EXPECT_EQ(Real(node, a.name), a.expected) << a.name;
  EXPECT_EQ(Get(node, "track").obj, node->track);
  EXPECT_EQ(Set(node, "track", Num(1)), "Unable to set property");
}

}  // namespace
