/*
 * Writes small game files from JSON text, loads them and checks the sequences, tracks, keyframes
 * and curves that come out, and that malformed files are refused. Track lists come out reversed,
 * so index 0 in a check is the last track written. A test that loads several files calls TearDown
 * and SetUp between them, so that tables and refusals do not carry over. The later tests go past
 * loading: functions bound at prepare, the layer a room makes, the sequence a sprite carries and
 * the builtin that describes it.
 */
#include <cmath>
#include <cstring>

#include "Common/CallBuiltin.h"
#include "Files/Code/Array.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Sequences/SequenceFixture.h"

namespace {

TEST_F(SequenceFileTest, EmptyChunkLeavesTheTableEmpty) {
  ASSERT_TRUE(LoadSequences(""));
  EXPECT_EQ(Sequence_Count(), 0);
  // The chunk is present but has no entries, so not even room for a table is made.
  EXPECT_EQ(Sequence_Capacity(), 0);
}

TEST_F(SequenceFileTest, HeadAndDefaultsOfEachEntry) {
  ASSERT_TRUE(LoadSequences(R"({"name": "seqA", "loop": 2, "speed": 15, "speed_type": 1, "length": 60,
                                "origin_x": 3, "origin_y": -4, "volume": 0.5}, null)"));
  // The null entry still takes a place, which keeps the indexes of later entries in step with the
  // file.
  ASSERT_EQ(Sequence_Count(), 2);
  CSequence* a = Sequence_Get(0);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->name, "seqA");
  EXPECT_EQ(a->loopMode, 2);
  EXPECT_EQ(a->playbackSpeed, 15);
  EXPECT_EQ(a->playbackSpeedType, 1);
  EXPECT_EQ(a->length, 60);
  EXPECT_EQ(a->xOrigin, 3.0f);
  EXPECT_EQ(a->yOrigin, -4.0f);
  EXPECT_EQ(a->volume, 0.5f);
  EXPECT_TRUE(a->fromGameData);
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(a->m_objectKind, OBJECT_KIND_SEQUENCE);
  EXPECT_STREQ(a->m_className, "Sequence");
  // Event handlers are slots on the sequence object, and -1 stands for an event with no function.
  RValue* step = a->FindSlotByName("event_step");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->real, -1);
  // An offset of 0 gives a nameless sequence with the defaults and its id.
  CSequence* b = Sequence_Get(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, nullptr);
  EXPECT_EQ(b->playbackSpeed, 30);
  EXPECT_EQ(b->volume, 1);
  EXPECT_EQ(b->id, 1);
  EXPECT_TRUE(b->fromGameData);
  // The store exists even when it holds nothing, so callers can ask for its count without a null
  // check, whereas an empty track list is a null pointer.
  EXPECT_EQ(b->messageEventKeyframes->GetKeyframeCount(), 0);
  EXPECT_EQ(b->firstTrack, nullptr);
}

TEST_F(SequenceFileTest, SmallestRecordIsFortyEightBytes) {
  ASSERT_TRUE(LoadSequences(R"({"name": "a"}, {"name": "b"})"));
  // Two records back to back: the second starts 48 bytes after the first.
  const size_t seqn = PayloadOf("SEQN");
  // 0 means the chunk was not found, which would make the words read below meaningless.
  ASSERT_NE(seqn, 0u);
  // The chunk begins with two words, and the entry offsets follow at 8 and 12, so their difference
  // is the size of the first record.
  EXPECT_EQ(FileWord(seqn + 12) - FileWord(seqn + 8), 48u);
}

// Message and moment keyframes near the end snap to it and load with length 0.
TEST_F(SequenceFileTest, EventKeyframesSnapToTheEnd) {
  // The tolerance lies between the first two rows: 59.9999 is moved to 60 and 59.99 stays. A frame
  // past the end, 61, is not pulled back.
  struct Row {
    float frame, loaded;
  } rows[] = {{59.9999f, 60}, {59.99f, 59.99f}, {60, 60}, {61, 61}, {10, 10}};
  for (const Row& row : rows) {
    // Six decimals are written, enough to keep 59.9999 apart from 60 in the file.
    const std::string frame = std::to_string(row.frame);
    ASSERT_TRUE(LoadSequences(R"({"length": 60, "messages": [{"frame": )" + frame +
                              R"(, "length": 5, "keys": [{"messages": ["m"]}]}], "moments": [{"frame": )" + frame +
                              R"(, "length": 7, "keys": [{"function": "f"}]}]})"));
    CSequence* s = Sequence_Get(0);
    ASSERT_EQ(s->messageEventKeyframes->GetKeyframeCount(), 1);
    EXPECT_FLOAT_EQ(s->messageEventKeyframes->At(0)->frame, row.loaded) << row.frame;
    EXPECT_EQ(s->messageEventKeyframes->At(0)->length, 0);
    EXPECT_FLOAT_EQ(s->momentKeyframes->At(0)->frame, row.loaded) << row.frame;
    EXPECT_EQ(s->momentKeyframes->At(0)->length, 0);
    // The next row needs an empty table and a new file, so the fixture is cycled by hand.
    TearDown();
    SetUp();
  }
}

TEST_F(SequenceFileTest, MessageKeyframesKeepTheFirstAtAFrameAndTheLastKeyOfAChannel) {
  ASSERT_TRUE(LoadSequences(R"({"length": 60, "messages": [
      {"frame": 5, "stretch": 1, "disabled": 1, "keys": [{"channel": 0, "messages": ["a", null, "b"]},
                                                     {"channel": 0, "messages": ["c"]}]},
      {"frame": 5, "keys": [{"messages": ["lost"]}]},
      {"frame": 2, "keys": [{"channel": 3, "messages": []}]}]})"));
  IKeyframeStore* store = Sequence_Get(0)->messageEventKeyframes;
  // The store sorts by frame: the file gives 5, 5, 2 and the store holds 2, 5. The second keyframe
  // at 5 is dropped whole, not merged.
  EXPECT_EQ(Frames(store), (std::vector<float>{2, 5}));
  CKeyframeBase* k = store->At(1);
  EXPECT_TRUE(k->stretch);
  EXPECT_TRUE(k->disabled);
  // Both keys name channel 0, and the later one replaces the earlier, so a single channel is in
  // use.
  EXPECT_EQ(k->channels->Used(), 1);
  auto* key = static_cast<CMessageEventKey*>(k->KeyOf(0));
  ASSERT_NE(key, nullptr);
  // One message, "c", is left; the list of the replaced key is gone with it.
  ASSERT_EQ(key->messageCount, 1);
  EXPECT_STREQ(key->messages[0], "c");
  // Reached by channel number, 3, and not by position, though it is the only key there.
  auto* three = static_cast<CMessageEventKey*>(store->At(0)->KeyOf(3));
  ASSERT_NE(three, nullptr);
  // An empty message list still makes a key.
  EXPECT_EQ(three->messageCount, 0);
}

// Tracks and sub-tracks stand in the reverse of their file order.
TEST_F(SequenceFileTest, TrackTreeIsReversed) {
  ASSERT_TRUE(LoadSequences(R"({"tracks": [
      {"type": "GroupTrack", "name": "A", "tracks": [{"type": "GroupTrack", "name": "A1"},
                                                       {"type": "GroupTrack", "name": "A2"}]},
      {"type": "GroupTrack", "name": "B"}, {"type": "InstanceTrack", "name": "C"}]})"));
  CSequence* s = Sequence_Get(0);
  const auto top = Tracks(s->firstTrack);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_STREQ(top[0]->name, "C");
  EXPECT_STREQ(top[1]->name, "B");
  EXPECT_STREQ(top[2]->name, "A");
  // The end of the list is the first track of the file.
  EXPECT_EQ(s->lastTrack, top[2]);
  EXPECT_EQ(top[0]->type, TRACK_INSTANCE);
  EXPECT_EQ(top[0]->parent, nullptr);
  CSequenceBaseTrack* a = top[2];
  ASSERT_NE(a->firstChild, nullptr);
  EXPECT_STREQ(a->firstChild->name, "A2");
  EXPECT_STREQ(a->lastChild->name, "A1");
  // Only sub-tracks have a parent; for a top-level track it is null.
  EXPECT_EQ(a->firstChild->parent, a);
  EXPECT_EQ(a->lastChild->parent, a);
  // Numbered in the order made: the sub-tracks before their parent's siblings.
  EXPECT_EQ(a->lastChild->trackId + 1, a->firstChild->trackId);
  // The registry finds a track by its id alone, which is what link tags rely on.
  EXPECT_EQ(TrackRegistry_Find(a->trackId), a);
}

// The type from the third character of its name; the first two are anything.
TEST_F(SequenceFileTest, TypeNamesFromTheThirdCharacter) {
  // The numbers are the track types the rest of the engine uses. No name leads to 12, which is
  // missing from the run of 1 to 14.
  struct Row {
    const char* name;
    int32_t type;
  } rows[] = {{"ZZGraphicTrack", 1},    {"..AudioTrack", 2},      {"GMRealTrack", 3},        {"GMColourTrack", 4},
              {"GMBoolTrack", 5},       {"GMStringTrack", 6},     {"GMSequenceTrack", 7},    {"GMClipMaskTrack", 8},
              {"GMClipMask_Mask", 9},   {"GMClipMask_Subject", 10}, {"GMGroupTrack", 11}, {"GMSpriteFramesTrack", 13},
              {"GMInstanceTrack", 14}};
  for (const Row& row : rows) {
    // "type_name" puts the text in the file as it stands, while "type" in the other tests takes
    // the name without its two leading characters.
    ASSERT_TRUE(LoadSequences(std::string(R"({"tracks": [{"type_name": ")") + row.name + R"("}]})")) << row.name;
    ASSERT_NE(Sequence_Get(0)->firstTrack, nullptr);
    EXPECT_EQ(Sequence_Get(0)->firstTrack->type, row.type) << row.name;
    TearDown();
    SetUp();
  }
}

// A name matching no type (the bare text, a short name, none, the wrong
// case) ends the load, naming the sequence.
TEST_F(SequenceFileTest, UnknownTrackTypeEndsTheLoad) {
  // "RealTrack" fails because dropping two characters leaves "alTrack", and "Re" leaves nothing to
  // match. Case counts, so "GMrealTrack" fails too.
  for (const char* name : {R"("type_name": "RealTrack")", R"("type_name": "Re")", R"("type_name": "")",
                           R"("type_name": "GMrealTrack")", R"("name": "no type")"}) {
    EXPECT_FALSE(LoadSequences(std::string(R"({"name": "seqBad", "tracks": [{)") + name + "}]}")) << name;
    // The sequence's name has to reach both the refusal and the trace, since it is what tells a
    // user which asset is at fault.
    EXPECT_NE(std::string(GameFile_GetRefusal()).find("seqBad"), std::string::npos) << GameFile_GetRefusal();
    EXPECT_NE(trace.text.find("seqBad"), std::string::npos) << name;
    TearDown();
    SetUp();
  }
}

TEST_F(SequenceFileTest, TagsAndResources) {
  ASSERT_TRUE(LoadSequences(R"({"tracks": [
      {"type": "GroupTrack", "name": "nine", "tags": [{"type": 9}]},
      {"type": "GroupTrack", "name": "linked", "tags": [{"type": 0, "link": 5}, {"type": 2}],
       "resources": [{"kind": null}, {"kind": "Other"},
                     {"kind": "CVAnimCurve", "curve": {"channels": [{"name": "x", "points": [[0, 0], [1, 10]]}]}}]}]})"));
  // Reversed, so "linked" comes first and "nine" second.
  const auto top = Tracks(Sequence_Get(0)->firstTrack);
  ASSERT_EQ(top.size(), 2u);
  CSequenceBaseTrack* linked = top[0];
  ASSERT_NE(linked->tags, nullptr);
  EXPECT_EQ(linked->tags->Used(), 2);
  // Enabled and visible are separate questions, answered from the track's tags: this track is not
  // enabled yet still visible.
  EXPECT_FALSE(linked->IsEnabled());
  EXPECT_TRUE(linked->IsVisible());
  // The map holds tags by type, and the value found under TAG_LINK is the one that can be cast to
  // TagLink.
  auto* link = static_cast<TagLink*>(linked->tags->Find(TAG_LINK)->value);
  EXPECT_EQ(link->linkedTrackId, 5);
  // Of three resources only the one marked as a curve is kept; a null kind and an unknown kind are
  // passed over without failing the load.
  ASSERT_EQ(linked->ownedCurveCount, 1);
  CAnimCurve* curve = linked->ownedCurves[0];
  // A curve that a track owns also has a place in the global table, so it can be found by index
  // from either side. A curve embedded in a key has none.
  EXPECT_EQ(AnimCurve_Get(curve->index), curve);
  EXPECT_EQ(linked->FindOwnedCurve(curve->index), curve);
  ASSERT_EQ(curve->channelCount, 1);
  EXPECT_STREQ(curve->channels[0]->name, "x");
  EXPECT_FLOAT_EQ(curve->channels[0]->Evaluate(0.25f), 2.5f);
  // A tag of another type makes none; the map exists, empty.
  CSequenceBaseTrack* nine = top[1];
  ASSERT_NE(nine->tags, nullptr);
  EXPECT_EQ(nine->tags->Used(), 0);
}

TEST_F(SequenceFileTest, KeysOfEachTrackType) {
  ASSERT_TRUE(LoadSequences(R"({"length": 100, "tracks": [
      {"type": "GraphicTrack", "keyframes": [{"frame": 0, "length": 10, "keys": [{"sprite": 4}]}]},
      {"type": "AudioTrack", "keyframes": [{"frame": 1, "keys": [{"sound": 2, "emitter": 3, "mode": 1}]}]},
      {"type": "RealTrack", "interpolation": 1, "keyframes": [
          {"frame": 0, "keys": [{"value": 2.5, "curve_index": 7}, {"channel": 1, "value": 1,
           "curve": {"channels": [{"type": 2, "points": [[0, 0], [1, 1]]}]}}]},
          {"frame": 4, "keys": [{"value": 9}]}]},
      {"type": "ColourTrack", "keyframes": [{"frame": 0, "keys": [{"colour": 4278190335}]}]},
      {"type": "BoolTrack", "keyframes": [{"frame": 0, "keys": [{"word": 256}]}, {"frame": 1, "keys": [{"word": 1}]}]},
      {"type": "StringTrack", "keyframes": [{"frame": 0, "keys": [{"text": "hello"}, {"channel": 1}]}]},
      {"type": "SequenceTrack", "keyframes": [{"frame": 0, "keys": [{"sequence": 0}]}]},
      {"type": "SpriteFramesTrack", "keyframes": [{"frame": 0, "keys": [{"image": 3}]}]},
      {"type": "InstanceTrack", "keyframes": [{"frame": 2, "stretch": 1, "keys": [{"object": 6}]}]}]})"));
  // Index 0 is the InstanceTrack and index 8 the GraphicTrack.
  const auto t = Tracks(Sequence_Get(0)->firstTrack);  // reversed
  ASSERT_EQ(t.size(), 9u);
  // The second argument is a position in the store, not a frame number: the instance keyframe at
  // frame 2 is position 0.
  auto key = [&](size_t track, int32_t frame, int32_t channel) {
    return t[track]->GetKeyframeStore()->At(frame)->KeyOf(channel);
  };
  EXPECT_EQ(static_cast<CInstanceTrackKey*>(key(0, 0, 0))->objectIndex, 6);
  EXPECT_TRUE(t[0]->GetKeyframeStore()->At(0)->stretch);
  EXPECT_EQ(static_cast<CSpriteFramesTrackKey*>(key(1, 0, 0))->imageIndex, 3);
  EXPECT_EQ(static_cast<CSequenceTrackKey*>(key(2, 0, 0))->sequenceIndex, 0);
  EXPECT_STREQ(static_cast<CStringTrackKey*>(key(3, 0, 0))->text, "hello");
  // A key without text gives null, not an empty string, so readers must check for it.
  EXPECT_EQ(static_cast<CStringTrackKey*>(key(3, 0, 1))->text, nullptr);
  // 256 is 0x100, whose low byte is 0, so it reads as false although the word is not zero.
  EXPECT_FALSE(static_cast<CBoolTrackKey*>(key(4, 0, 0))->value);  // only the low byte
  EXPECT_TRUE(static_cast<CBoolTrackKey*>(key(4, 1, 0))->value);
  // The value is above the signed 32-bit range, so the colour must stay unsigned.
  EXPECT_EQ(static_cast<CColorTrackKey*>(key(5, 0, 0))->colour, 4278190335u);
  auto* real = static_cast<CSequenceParameterTrack*>(t[6]);
  EXPECT_EQ(real->interpolation, 1);
  // This key names a curve by index and carries none, so the pointer stays null; index 7 is kept
  // even though no such curve was loaded. The key on channel 1 is the opposite case, with the
  // curve stored inside the record.
  auto* r0 = static_cast<CRealTrackKey*>(key(6, 0, 0));
  EXPECT_EQ(r0->value, 2.5f);
  EXPECT_EQ(r0->curveIndex, 7);
  EXPECT_EQ(r0->curve, nullptr);
  auto* r1 = static_cast<CRealTrackKey*>(key(6, 0, 1));
  EXPECT_EQ(r1->embeddedCurve, 1);
  ASSERT_NE(r1->curve, nullptr);
  EXPECT_EQ(r1->curve->index, -1);  // a key's curve is not in the table
  EXPECT_EQ(AnimCurve_Count(), 0);
  // The key record after the embedded curve was read where it stands.
  EXPECT_EQ(static_cast<CRealTrackKey*>(key(6, 1, 0))->value, 9);
  // Reads the track written second, at frame 1, again by position 0.
  auto* audio = static_cast<CAudioTrackKey*>(key(7, 0, 0));
  EXPECT_EQ(audio->soundIndex, 2);
  EXPECT_EQ(audio->emitterIndex, 3);
  EXPECT_EQ(audio->playMode, 1);
  EXPECT_EQ(static_cast<CGraphicTrackKey*>(key(8, 0, 0))->spriteIndex, 4);
  // Track keyframes keep their file length.
  EXPECT_EQ(t[8]->GetKeyframeStore()->At(0)->length, 10);
}

// A track linking to an earlier one adds its keyframes to that track's
// store and keeps its own interpolation.
TEST_F(SequenceFileTest, LinkedTrackMergesIntoItsTarget) {
  // Asked for before the load, because the link tags must name ids that the loader is about to
  // give out. There are no sub-tracks, so the three tracks get first, first + 1 and first + 2.
  const int32_t first = TrackRegistry_NextId();
  ASSERT_TRUE(LoadSequences(R"({"tracks": [
      {"type": "RealTrack", "interpolation": 0, "keyframes": [{"frame": 0, "keys": [{"value": 1}]}]},
      {"type": "RealTrack", "interpolation": 1, "tags": [{"type": 0, "link": )" + std::to_string(first) + R"(}],
       "keyframes": [{"frame": 3, "keys": [{"value": 2}]}]},
      {"type": "RealTrack", "tags": [{"type": 0, "link": )" + std::to_string(first + 1) + R"(}]}]})"));
  const auto t = Tracks(Sequence_Get(0)->firstTrack);
  // Named in file order against the reversed list: a is the target, b links to a, and c links to
  // b.
  CSequenceBaseTrack *a = t[2], *b = t[1], *c = t[0];
  EXPECT_EQ(a->trackId, first);
  // The linked track's keyframe at 3 now stands after the target's own keyframe at 0, and the
  // linked track's own store is left empty.
  EXPECT_EQ(Frames(a->GetOwnKeyframeStore()), (std::vector<float>{0, 3}));
  EXPECT_EQ(b->GetOwnKeyframeStore()->GetKeyframeCount(), 0);
  EXPECT_EQ(static_cast<CSequenceParameterTrack*>(b)->interpolation, 1);
  EXPECT_EQ(static_cast<CSequenceParameterTrack*>(a)->interpolation, 0);
  // A chain: c links to b, b to a; the store and count are a's.
  EXPECT_EQ(c->GetLinkedTrack(), b);
  // The lookup follows the links to the end, past b, while GetLinkedTrack takes only one step.
  EXPECT_EQ(c->GetKeyframeStore(), a->GetOwnKeyframeStore());
  EXPECT_EQ(c->GetKeyCount(), 2);
}

// The first track links forward to the second, and the second back to the first, so a walk without
// a limit would not end.
TEST_F(SequenceFileTest, LinkCycleStopsTheWalk) {
  const int32_t first = TrackRegistry_NextId();
  ASSERT_TRUE(LoadSequences(R"({"tracks": [
      {"type": "RealTrack", "tags": [{"type": 0, "link": )" + std::to_string(first + 1) + R"(}]},
      {"type": "RealTrack", "tags": [{"type": 0, "link": )" + std::to_string(first) + R"(}]}]})"));
  const auto t = Tracks(Sequence_Get(0)->firstTrack);
  // Even in a cycle a store comes back, so callers do not have to handle null here.
  EXPECT_NE(t[0]->GetKeyframeStore(), nullptr);
  EXPECT_EQ(t[0]->GetKeyCount(), 0);
}

TEST_F(SequenceFileTest, EventFunctionsAndMomentsBindAtPrepare) {
  // Only event 3 names a script that exists. The other entries have a negative event, an unknown
  // function and an empty name.
  ASSERT_TRUE(LoadChunks(R"({"tag": "SCPT", "scripts": [{"name": "scrSeqStep", "code": 0}]},
      {"tag": "SEQN", "sequences": [{"length": 10, "events": [{"event": 3, "function": "scrSeqStep"},
          {"event": -1, "function": "scrSeqStep"}, {"event": 0, "function": "nothing"}, {"event": 1, "function": ""}],
        "moments": [{"frame": 1, "keys": [{"function": "scrSeqStep"}]}, {"frame": 2, "keys": [{"function": "none"}]}]}]})"));
  CSequence* s = Sequence_Get(0);
  // The count and the map differ: three entries are counted but a single function is kept, so the
  // count must not be used as the number of bound events.
  EXPECT_EQ(s->eventFunctionCount, 3);
  EXPECT_EQ(s->eventFunctions->Used(), 1);
  // Names are turned into functions here and not during the load, so the slots are checked only
  // afterwards.
  ASSERT_TRUE(Sequence_Prepare());
  EXPECT_EQ(RValue_Kind(s->FindSlotByName("event_step")), static_cast<uint32_t>(RVK_OBJECT));
  // Event 0 named a function that does not exist, so its slot keeps the -1 for none and prepare
  // still succeeds.
  EXPECT_EQ(s->FindSlotByName("event_create")->real, -1);
  auto* bound = static_cast<CMomentEventKey*>(s->momentKeyframes->At(0)->FirstKey());
  auto* unbound = static_cast<CMomentEventKey*>(s->momentKeyframes->At(1)->FirstKey());
  // The name is dropped once prepare has dealt with the key, whether a function was found or not.
  // The "event" slot tells the two apart: an object, or -1.
  EXPECT_EQ(bound->eventName, nullptr);
  EXPECT_EQ(unbound->eventName, nullptr);
  EXPECT_EQ(RValue_Kind(bound->FindSlotByName("event")), static_cast<uint32_t>(RVK_OBJECT));
  EXPECT_EQ(unbound->FindSlotByName("event")->real, -1);
}

// Counts, offsets and texts that do not lie inside the file refuse it.
TEST_F(SequenceFileTest, MalformedRecordsRefuseTheFile) {
  // Each entry claims more records than the file holds, or in m5 a curve that is not there, at a
  // different depth: messages, tracks, tags, keys, a resource, message texts and moments.
  const char* cases[] = {
      R"({"name": "m1", "message_count": 1000000})",
      R"({"name": "m2", "track_count": 70000000})",
      R"({"name": "m3", "tracks": [{"type": "GroupTrack", "tag_count": 100000}]})",
      R"({"name": "m4", "tracks": [{"type": "RealTrack", "keyframes": [{"frame": 0, "key_count": 99999}]}]})",
      R"({"name": "m5", "tracks": [{"type": "GroupTrack", "resources": [{"kind": "CVAnimCurve"}]}]})",
      R"({"name": "m6", "messages": [{"frame": 0, "keys": [{"message_count": 4000000}]}]})",
      R"({"name": "m7", "moment_count": 3})",
  };
  for (const char* c : cases) {
    EXPECT_FALSE(LoadSequences(c)) << c;
    // A failed load must also leave the refusal set, so later code can tell that the file was
    // turned down.
    EXPECT_TRUE(GameFile_IsRefused()) << c;
    TearDown();
    SetUp();
  }
  // Raw chunk words: the count claims five entries, but only one offset follows.
  EXPECT_FALSE(LoadChunks(R"({"tag": "SEQN", "words": [1, 5, 12]})"));
  TearDown();
  SetUp();
  // One entry whose offset lies far past the end of the file. It is also above the signed 32-bit
  // range, so it turns negative if read as signed.
  EXPECT_FALSE(LoadChunks(R"({"tag": "SEQN", "words": [1, 1, 4000000000]})"));
}

TEST_F(SequenceFileTest, CurveChunk) {
  ASSERT_TRUE(LoadChunks(R"({"tag": "ACRV", "curves": [{"name": "curveA", "channels": [
      {"name": "c0", "type": 0, "points": [[0, 0], [1, 10]]}, {"name": "c1", "type": 2, "iterations": 8,
       "points": [[0, 0, 0, 0, 0.1, 0], [1, 1, -0.1, 0, 0, 0]]}]}, null, {"name": "CurveA", "channels": []}]})"));
  // The null entry counts, which puts "CurveA" at index 2.
  EXPECT_EQ(AnimCurve_Count(), 3);
  CAnimCurve* a = AnimCurve_Get(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->fromGameData, 1);
  EXPECT_EQ(a->index, 0);
  ASSERT_EQ(a->channelCount, 2);
  EXPECT_EQ(a->channels[1]->iterations, 8);
  EXPECT_EQ(a->channels[1]->pointCount, 2);
  // A point lists its x, its value and then four handles, so 0.1, the fifth number, is handle 2.
  EXPECT_FLOAT_EQ(a->channels[1]->points[0]->handles[2], 0.1f);
  // The names differ only in case and each finds its own entry, so the search is exact; "curvea"
  // finds neither.
  EXPECT_EQ(AnimCurve_FindIndexByName("curveA"), 0);
  EXPECT_EQ(AnimCurve_FindIndexByName("CurveA"), 2);
  EXPECT_EQ(AnimCurve_FindIndexByName("curvea"), -1);
  // An empty entry still gives a curve object, without a name.
  EXPECT_EQ(AnimCurve_Get(1)->name, nullptr);
  TearDown();
  SetUp();
  // The point count claims far more points than the file holds, so the load must fail.
  EXPECT_FALSE(LoadChunks(R"({"tag": "ACRV", "curves": [{"name": "bad", "channels": [{"point_count": 100000}]}]})"));
}

// A room's plain sequence list becomes a "Sequence" layer at depth 0.
TEST_F(SequenceFileTest, RoomSequenceListMakesALayer) {
  // Only index 0 exists in the table. 7 is past its end and -1 names nothing, so of the three
  // listed places one becomes an element.
  ASSERT_TRUE(LoadChunks(R"({"tag": "SEQN", "sequences": [{"name": "s0"}]},
      {"tag": "ROOM", "rooms": [{"name": "r", "level": 3, "sequence_list": [0, 7, -1]},
                                {"name": "none", "level": 3}]})"));
  CRoomDef* room = Room_Get(0);
  ASSERT_NE(room, nullptr);
  CRoomLayer* layer = room->layers.first;
  ASSERT_NE(layer, nullptr);
  EXPECT_STREQ(layer->name, "Sequence");
  EXPECT_EQ(layer->depth, 0);
  const auto elements = ElementOrder(layer);
  ASSERT_EQ(elements.size(), 1u);
  ASSERT_EQ(elements[0]->kind, LAYER_ELEMENT_SEQUENCE);
  auto* e = static_cast<CLayerSequenceElement*>(elements[0]);
  EXPECT_EQ(e->sequenceIndex, 0);
  // The element is not bound, because loading alone does not start the room.
  EXPECT_EQ(e->sequenceInstanceId, -1);
  // A room without a list gets no empty layer.
  EXPECT_EQ(Room_Get(1)->layers.first, nullptr);
  TearDown();
  SetUp();
  EXPECT_FALSE(LoadChunks(R"({"tag": "ROOM", "rooms": [{"name": "r", "level": 3, "sequence_list_count": 90000}]})"));
  // A count of 0 or below places nothing, whatever words follow it.
  for (const char* count : {"0", "-1", "-2147483648"}) {
    SCOPED_TRACE(count);
    TearDown();
    SetUp();
    ASSERT_TRUE(LoadChunks(std::string(R"({"tag": "SEQN", "sequences": [{"name": "s0"}]},
        {"tag": "ROOM", "rooms": [{"name": "r", "level": 3, "sequence_list": [0], "sequence_list_count": )") +
                           count + "}]}"));
    // The list holds a valid index 0 each time, so a loader that went by the words and not by the
    // count would make a layer here.
    EXPECT_EQ(Room_Get(0)->layers.first, nullptr);
  }
}

TEST_F(SequenceFileTest, SpriteCarriesAWholeSequence) {
  ASSERT_TRUE(LoadChunks(R"({"tag": "SPRT", "sprites": [{"name": "spr", "version": 2, "frames": [],
      "masks": [], "sequence": {"name": "inner", "length": 3, "tracks": [{"type": "SpriteFramesTrack",
      "keyframes": [{"frame": 0, "keys": [{"image": 0}]}, {"frame": 1, "keys": [{"image": 1}]},
                    {"frame": 2, "keys": [{"image": 2}]}]}]}}]})"));
  CSprite* sprite = Sprite_Get(0);
  ASSERT_NE(sprite, nullptr);
  // The sequence belongs to the sprite and is reached only through it.
  CSequence* q = sprite->GetSequence();
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q->name, "inner");
  // The id of 0 is no table position: the table is empty, and the sequence is not marked as coming
  // from the game data.
  EXPECT_EQ(q->id, 0);
  EXPECT_FALSE(q->fromGameData);
  EXPECT_EQ(Sequence_Count(), 0);
  const CSequenceKey* keys = nullptr;
  int32_t count = 0;
  // Succeeds only if the sequence has a frames track with keys. The pointer looks into data of
  // that sequence, so it is good only while the sequence lives.
  ASSERT_TRUE(Sequence_GetFramesTrackKeys(q, &keys, &count));
  ASSERT_EQ(count, 3);
  // The last key starts at 2 and lasts 1, which ends at 3, the length of the sequence.
  EXPECT_EQ(keys[2].start, 2);
  EXPECT_EQ(keys[2].length, 1);
}

// sprite_get_info describes a sprite's sequence: a struct per broadcast
// message, in key order, and a struct per key of its frames track.
TEST_F(SequenceFileTest, TheSpritesDescriptionListsItsSequencesMessagesAndFrameKeys) {
  ASSERT_TRUE(LoadChunks(R"({"tag": "SPRT", "sprites": [{"name": "spr", "version": 2, "frames": [],
      "masks": [], "sequence": {"name": "inner", "length": 6,
      "messages": [{"frame": 4, "keys": [{"messages": ["late"]}]}, {"frame": 1, "keys": [{"messages": ["a", "b"]}]}],
      "tracks": [{"type": "SpriteFramesTrack",
      "keyframes": [{"frame": 0, "keys": [{"image": 2}]}, {"frame": 3, "keys": [{"image": 0}]}]}]}},
      {"name": "plain", "version": 2, "frames": [], "masks": []}]})"));
  // A slot that exists but was never set counts as missing, so the result is null in both cases.
  // The pointers lead into the info struct and must not be used after it is released.
  const auto member = [](const RValue& info, const char* name) -> const RValue* {
    const RValue* slot = info.obj->FindSlotByName(name);
    return slot && RValue_Kind(slot) != RVK_UNSET ? slot : nullptr;
  };
  // Reads a named member of the struct at position i; callers check the array's length first.
  const auto field = [](const RValue* array, int32_t i, const char* name) {
    return Array_GetItem(array->arr, i)->obj->FindSlotByName(name);
  };
  RValue info = RValue_MakeReal(0);
  // Called directly because the answer is a struct, so the test releases it itself.
  ASSERT_EQ(Test_CallBuiltin("sprite_get_info", {RValue_MakeReal(0)}, &info), "");
  ASSERT_EQ(RValue_Kind(&info), static_cast<uint32_t>(RVK_OBJECT));
  const RValue* messages = member(info, "messages");
  ASSERT_TRUE(messages && RValue_Kind(messages) == RVK_ARRAY);
  // The file gives frame 4 before frame 1, and the description follows the sorted store. The two
  // messages of one key become two structs with the same frame, in the order they were listed.
  const std::pair<float, const char*> kMessages[] = {{1, "a"}, {1, "b"}, {4, "late"}};
  ASSERT_EQ(Array_GetLength(messages->arr), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(field(messages, i, "frame")->real, kMessages[i].first) << i;
    EXPECT_STREQ(RValue_GetCString(field(messages, i, "message")), kMessages[i].second) << i;
  }
  const RValue* frames = member(info, "frame_info");
  ASSERT_TRUE(frames && RValue_Kind(frames) == RVK_ARRAY);
  ASSERT_EQ(Array_GetLength(frames->arr), 2);
  EXPECT_EQ(field(frames, 1, "frame")->real, 3);
  // The image numbers, 2 then 0, differ from the positions of the keys, so a description that
  // reported the position would fail.
  EXPECT_EQ(field(frames, 0, "image_index")->real, 2);
  EXPECT_EQ(field(frames, 1, "image_index")->real, 0);
  RValue_Release(&info);
  // Without a sequence neither member is there.
  info = RValue_MakeReal(0);
  // Index 1 is the sprite "plain", and info is set anew because the first struct has been
  // released.
  ASSERT_EQ(Test_CallBuiltin("sprite_get_info", {RValue_MakeReal(1)}, &info), "");
  EXPECT_EQ(member(info, "messages"), nullptr);
  EXPECT_EQ(member(info, "frame_info"), nullptr);
  RValue_Release(&info);
}

}  // namespace
