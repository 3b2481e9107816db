/*
 * Builds small sequences, keyframe stores, curves and tracks by hand and compares what they report
 * with literal numbers. The usual path is to make a store or track, pin it against the collector,
 * add keys by frame and length, then query it with a head position. Curve and track samples are
 * read once an evaluation or an explicit build has made them, and a direct edit to a field is
 * followed by MarkChanged so that the owners above it notice. The tests that expect id 0 and
 * capacity 1 need the fixture to hand them empty tables.
 */
#include <cmath>
#include <vector>

#include "Files/Code/Code_Property.h"
#include "Files/Code/Text.h"
#include "Sequences/SequenceMemory.h"

namespace {

TEST_F(SequenceMemoryTest, TablesHandOutTheLowestFreeSlot) {
  std::vector<int32_t> capacities;
  CSequence* a = Sequence_Create();
  // Read after each creation, so the list records every growth step: the table doubles when full,
  // and a third sequence brings room for four.
  capacities.push_back(Sequence_Capacity());
  CSequence* b = Sequence_Create();
  capacities.push_back(Sequence_Capacity());
  CSequence* c = Sequence_Create();
  capacities.push_back(Sequence_Capacity());
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(c->id, 2);
  Sequence_Destroy(b);
  EXPECT_EQ(Sequence_Count(), 2);
  // Destroying twice must not lower the count again or release a slot that is already free. The
  // pointer is still usable here because the collector has not run yet; after GC_Collect below, b
  // must not be touched.
  Sequence_Destroy(b);
  EXPECT_EQ(Sequence_Count(), 2);
  EXPECT_EQ(Sequence_Get(1), nullptr);
  EXPECT_FALSE(Sequence_ExistsIndex(1));
  EXPECT_FALSE(Sequence_Exists(b));
  // Slot 1 is the hole b left, and it is taken before the unused slot 3.
  CSequence* d = Sequence_Create();
  EXPECT_EQ(d->id, 1);
  EXPECT_EQ(Sequence_Get(-1), nullptr);
  // The capacity is 4, so index 4 is the first one past the table; like -1 it has to give null and
  // not read outside the array.
  EXPECT_EQ(Sequence_Get(4), nullptr);
  // Names: the lowest id of an exact, case-sensitive match.
  a->name = String_Duplicate("same");
  d->name = String_Duplicate("same");
  c->name = String_Duplicate("Same");
  EXPECT_EQ(Sequence_FindByName("same"), a);
  EXPECT_EQ(Sequence_FindIndexByName("Same"), 2);
  EXPECT_EQ(Sequence_FindIndexByName("SAME"), -1);
  EXPECT_STREQ(Sequence_GetName(1), "same");
  // Out of the table, the collector frees it once nothing holds it.
  GC_Collect(4);
  // The three left are a, c and d: a collection leaves listed sequences alone even though nothing
  // else pins them.
  EXPECT_EQ(Sequence_Count(), 3);
  // Instances are numbered in a table of their own, so the first one gets 0 while sequence 0 is
  // still in use.
  CSequenceInstance* i = SequenceInstance_Create();
  EXPECT_EQ(i->id, 0);
  EXPECT_EQ(SequenceInstance_Get(0), i);
}

TEST_F(SequenceMemoryTest, FreshSequenceHasItsDefaults) {
  CSequence* s = Sequence_Create();
  EXPECT_EQ(s->playbackSpeed, 30);
  EXPECT_EQ(s->volume, 1);
  EXPECT_EQ(s->loopMode, 0);
  EXPECT_EQ(s->messageEventKeyframes->GetKeyframeCount(), 0);
  EXPECT_EQ(s->momentKeyframes->GetKeyframeCount(), 0);
  EXPECT_STREQ(s->momentKeyframes->m_className, "SequenceKeyframeStore");
  // The store's own "keyframes" member: a property object it owns.
  QZObjectBase* property = Property_FromValue(s->momentKeyframes->FindSlotByName("keyframes"));
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(Property_GetSlotPointer(property, PROPERTY_SLOT_OWNER), s->momentKeyframes);
  EXPECT_EQ(s->firstTrack, nullptr);
  // Each event member already exists on a fresh sequence and holds the real -1, so a lookup by
  // name finds a slot before a method is ever assigned.
  for (const char* m : {"event_create", "event_destroy", "event_clean_up", "event_step", "event_step_begin",
                        "event_step_end", "event_async_system", "event_broadcast_message"}) {
    RValue* v = s->FindSlotByName(m);
    ASSERT_NE(v, nullptr) << m;
    EXPECT_EQ(v->real, -1) << m;
  }
  CSequenceInstance* i = SequenceInstance_Create();
  EXPECT_EQ(i->headDirection, 1);
  EXPECT_EQ(i->speedScale, 1);
  // Ids count from 0, so a fresh instance needs -1 to say that it belongs to no sequence yet; 0
  // would name the first one.
  EXPECT_EQ(i->sequenceIndex, -1);
  EXPECT_STREQ(i->m_className, "SequenceInstance");
}

TEST_F(SequenceMemoryTest, KeyframesStaySortedAndUniqueByFrame) {
  IKeyframeStore* store = KeyframeStore_New(KEY_REAL);
  CSequenceKeepAlive keep(store);
  ASSERT_NE(Add<CRealTrackKey>(store, 10, 1), nullptr);
  ASSERT_NE(Add<CRealTrackKey>(store, 0, 1), nullptr);
  ASSERT_NE(Add<CRealTrackKey>(store, 5, 1), nullptr);
  // Frame 5 is taken, so the second key is refused with null and the first stays. Code that chains
  // a field write onto Add therefore depends on the frame being free.
  EXPECT_EQ(Add<CRealTrackKey>(store, 5, 2), nullptr);
  ASSERT_EQ(store->GetKeyframeCount(), 3);
  EXPECT_EQ(store->At(0)->frame, 0);
  EXPECT_EQ(store->At(1)->frame, 5);
  EXPECT_EQ(store->At(2)->frame, 10);
  // Storage runs ahead of the contents: three keyframes sit in room for four, so capacity is no
  // substitute for GetKeyframeCount.
  EXPECT_EQ(store->capacity, 4);
}

// Keyframes A = [0, 5], B = [10, 10], C = [20, 30].
struct RangeRow {
  // The start of a move counts and its end does not: 0 to 10 finds A but not B, which begins at
  // 10. Backwards it is the same, so 20 to 10 finds C alone.
  float from, to, direction;
  // Lets the end of the move count as well. With it set and both the end and the boundary at 10,
  // the move from 0 to 10 takes in B and the last index becomes 1.
  bool inclusive;
  float boundary;
  bool found;
  // Indices are in the order of travel, so first can be the larger: moving from 10 back to 0 meets
  // B and then A, giving 1 and 0. A loop over the range must step with the direction.
  int32_t first, last;
};

TEST_F(SequenceMemoryTest, FindKeyframeRangeRows) {
  IKeyframeStore* store = KeyframeStore_New(KEY_MESSAGE);
  CSequenceKeepAlive keep(store);
  Add<CMessageEventKey>(store, 0, 5);
  Add<CMessageEventKey>(store, 10, 0);
  Add<CMessageEventKey>(store, 20, 10);
  const RangeRow rows[] = {
      {0, 10, 1, false, 0, true, 0, 0},   {0, 10, 1, true, 10, true, 0, 1},  {10, 20, 1, false, 0, true, 1, 1},
      {5.5f, 9, 1, false, 0, false, 0, 0}, {20, 10, -1, false, 0, true, 2, 2}, {10, 0, -1, false, 0, true, 1, 0},
      {31, 40, 1, false, 0, false, 0, 0},
  };
  for (const RangeRow& r : rows) {
    int32_t first = -1, last = -1;
    const bool found = store->FindKeyframeRange(r.from, r.to, &first, &last, r.direction, r.inclusive, r.boundary);
    EXPECT_EQ(found, r.found) << r.from << " -> " << r.to;
    // The indices mean something only on a hit; the zeros in rows that find nothing are not
    // expectations.
    if (!r.found || !found) continue;
    EXPECT_EQ(first, r.first) << r.from << " -> " << r.to;
    EXPECT_EQ(last, r.last) << r.from << " -> " << r.to;
  }
  IKeyframeStore* empty = KeyframeStore_New(KEY_MESSAGE);
  CSequenceKeepAlive keepEmpty(empty);
  int32_t first = -1, last = -1;
  // An empty store has to answer before it looks at a first or last keyframe, even for a wide
  // inclusive range.
  EXPECT_FALSE(empty->FindKeyframeRange(0, 100, &first, &last, 1, true, 100));
}

TEST_F(SequenceMemoryTest, RangesAcrossWrapsAndBounces) {
  IKeyframeStore* store = KeyframeStore_New(KEY_MESSAGE);
  CSequenceKeepAlive keep(store);
  Add<CMessageEventKey>(store, 0, 5);
  Add<CMessageEventKey>(store, 10, 0);
  Add<CMessageEventKey>(store, 20, 10);
  // One result object serves every call below, so a call must also clear the legs it does not use.
  CKeyframeRanges r;
  // Loop, forward, wrapped from 55 to 3 over length 60: nothing to the end, A after it.
  EXPECT_TRUE(store->GetKeyframesInRange(1, 1, 60, 55, 3, 1, &r, false, true));
  // A wrapped move is split into two legs, each with its own first and last. C ends at 30, so the
  // leg from 55 to 60 meets nothing and reports -1.
  EXPECT_EQ(r.first[0], -1);
  EXPECT_EQ(r.first[1], 0);
  EXPECT_EQ(r.last[1], 0);
  // Ping-pong at rate 1, a forward move of 0.5 (below 0.99) counts as a bounce at 0.
  EXPECT_TRUE(store->GetKeyframesInRange(2, 1, 60, 0.5f, 1, 1, &r, false, false));
  // The move is read as 0.5 down to 0 and then up to 1. Both legs lie within A = [0, 5], so
  // keyframe 0 is reported twice.
  EXPECT_EQ(r.first[0], 0);
  EXPECT_EQ(r.first[1], 0);
  // Play once: one leg.
  EXPECT_TRUE(store->GetKeyframesInRange(0, 1, 60, 9, 21, 1, &r, false, false));
  EXPECT_EQ(r.first[0], 1);
  EXPECT_EQ(r.last[0], 2);
  // The bounce above left 0 here, so -1 shows that the second leg was reset.
  EXPECT_EQ(r.first[1], -1);
  // An unknown loop mode finds nothing, although A and B both lie on the way from 0 to 10.
  EXPECT_FALSE(store->GetKeyframesInRange(7, 1, 60, 0, 10, 1, &r, false, false));
}

struct WrapRow {
  int32_t mode;
  float length, head, direction;
  float wantHead, wantDirection;
  bool finished, wrapped;
};

// Mode 0 clamps to the end it passed and finishes; standing at the end it is moving away from,
// such as 0 going forwards, does not count. Mode 1 carries the excess over: 60.5 becomes 0.5, and
// exactly 60 becomes 0. Mode 2 reflects and turns: 10.3 becomes 9.7 going back, while 25 over
// length 10 bounces twice and lands on 5 going forwards again. Length 0 must not divide or loop
// for ever. An unknown mode leaves even a head past the end as it is.
TEST_F(SequenceMemoryTest, HeadWrapsByLoopMode) {
  const WrapRow rows[] = {
      {0, 60, 61, 1, 60, 1, true, true},        {0, 60, -1, -1, 0, -1, true, true},
      {0, 60, 0, 1, 0, 1, false, false},        {0, 60, 30, 1, 30, 1, false, false},
      {0, 60, 60, -1, 60, -1, false, false},    {1, 60, 60.5f, 1, 0.5f, 1, false, true},
      {1, 60, -0.3f, -1, 59.7f, -1, false, true}, {1, 60, 60, 1, 0, 1, false, true},
      {1, 0, 5, 1, 5, 1, false, true},          {2, 10, 10.3f, 1, 9.7f, -1, false, true},
      {2, 10, -0.3f, -1, 0.3f, 1, false, true}, {2, 10, 10, 1, 10, -1, false, true},
      {2, 10, 25, 1, 5, 1, false, true},        {2, 0, 3, 1, 0, 1, false, true},
      {5, 10, 30, 1, 30, 1, false, false},
  };
  for (const WrapRow& r : rows) {
    CSequence* s = Sequence_Create();
    s->loopMode = r.mode;
    s->length = r.length;
    float head = r.head, direction = r.direction;
    // Starts as true so that the rows expecting false prove the call writes the flag and does not
    // merely leave it.
    bool finished = true, wrapped = false;
    Sequence_WrapHeadPosition(s, &head, &direction, &finished, &wrapped);
    EXPECT_NEAR(head, r.wantHead, 1e-4) << r.mode << " " << r.head;
    EXPECT_EQ(direction, r.wantDirection) << r.mode << " " << r.head;
    EXPECT_EQ(finished, r.finished) << r.mode << " " << r.head;
    EXPECT_EQ(wrapped, r.wrapped) << r.mode << " " << r.head;
    Sequence_Destroy(s);
  }
}

TEST_F(SequenceMemoryTest, StampsCarryAChildsChangeUpwards) {
  IKeyframeStore* store = KeyframeStore_New(KEY_BOOL);
  CSequenceKeepAlive keep(store);
  Add<CBoolTrackKey>(store, 0, 1);
  // Taken after the keyframe is added, since adding is a change too and would hide the one under
  // test.
  const int32_t stamp = store->changeStamp;
  EXPECT_FALSE(store->ChangedSince(stamp));
  CKeyframeBase* k = store->At(0);
  k->MarkChanged();
  EXPECT_TRUE(store->ChangedSince(stamp));
  EXPECT_EQ(store->changeStamp, k->changeStamp);
  // A real keyframe follows the listed curves its keys name.
  IKeyframeStore* reals = KeyframeStore_New(KEY_REAL);
  CSequenceKeepAlive keepReals(reals);
  CAnimCurve* curve = AnimCurve_Create();
  auto* channel = new CAnimCurveChannel();
  auto** channels = static_cast<CAnimCurveChannel**>(QZ_ALLOC(sizeof(CAnimCurveChannel*)));
  channels[0] = channel;
  curve->SetChannels(channels, 1);
  auto* point = new CCurvePoint();
  auto** points = static_cast<CCurvePoint**>(QZ_ALLOC(sizeof(CCurvePoint*)));
  points[0] = point;
  channel->SetPoints(points, 1);
  // The key names its curve by index, not by pointer, so the curve has to come from
  // AnimCurve_Create, which lists it.
  Add<CRealTrackKey>(reals, 0, 1)->curveIndex = curve->index;
  const int32_t before = reals->changeStamp;
  const int32_t keyframeBefore = reals->At(0)->changeStamp;
  EXPECT_FALSE(reals->ChangedSince(before));
  // Only the innermost object is marked. The change has to climb from point to channel to curve,
  // cross over through the key's index, and reach the keyframe and then the store.
  point->MarkChanged();
  EXPECT_TRUE(reals->At(0)->ChangedSince(keyframeBefore));
  EXPECT_TRUE(reals->ChangedSince(before));
}

// A channel's cache: Bezier 2 x iterations a pair and the last point,
// Catmull-Rom iterations a segment and the last point.
TEST_F(SequenceMemoryTest, CurveSamplesAndEvaluation) {
  // Returns a bare channel that nothing holds yet, so each caller pins it straight away. The point
  // array is handed to the channel and not freed here.
  auto make = [](int32_t type, int32_t iterations, std::vector<std::pair<float, float>> pts) {
    auto* c = new CAnimCurveChannel();
    c->curveType = type;
    c->iterations = iterations;
    auto** points = static_cast<CCurvePoint**>(QZ_ALLOC(sizeof(CCurvePoint*) * pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
      points[i] = new CCurvePoint();
      points[i]->posx = pts[i].first;
      points[i]->value = pts[i].second;
    }
    c->SetPoints(points, static_cast<int32_t>(pts.size()));
    return c;
  };
  CAnimCurveChannel* linear = make(0, 16, {{0, 0}, {1, 10}});
  CSequenceKeepAlive keepLinear(linear);
  EXPECT_FLOAT_EQ(linear->Evaluate(0.25f), 2.5f);
  // Outside its points a curve holds the nearest end value instead of extrapolating, which would
  // give -10 here and 20 at 2.
  EXPECT_FLOAT_EQ(linear->Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(linear->Evaluate(2), 10);
  CAnimCurveChannel* bezier = make(2, 16, {{0, 0}, {0.5f, 1}, {1, 0}});
  CSequenceKeepAlive keepBezier(bezier);
  bezier->Evaluate(0.5f);
  // Three points make two pairs: 2 x 16 x 2 + 1 = 65.
  EXPECT_EQ(bezier->sampleCount, 65);
  CAnimCurveChannel* spline = make(1, 16, {{0, 0}, {0.5f, 100}, {1, 20}});
  CSequenceKeepAlive keepSpline(spline);
  spline->Evaluate(0.5f);
  // Two segments of 16 and the last point make 33. Sample 16 therefore opens the second segment
  // and falls exactly on the middle point. Stopping here on a mismatch keeps the indexing below in
  // bounds.
  ASSERT_EQ(spline->sampleCount, 33);
  for (int32_t i = 1; i < spline->sampleCount; ++i) EXPECT_GE(spline->samples[i].x, spline->samples[i - 1].x);
  EXPECT_FLOAT_EQ(spline->samples[16].y, 100);  // a point's own value, scaled back from 0..1
  EXPECT_FLOAT_EQ(spline->Evaluate(1), 20);
  // Two points at one place divide by nothing.
  CAnimCurveChannel* same = make(1, 4, {{0, 1}, {0, 1}, {1, 2}});
  CSequenceKeepAlive keepSame(same);
  const float v = same->Evaluate(0.5f);
  EXPECT_TRUE(std::isfinite(v));
  // One sample gives its value; none gives 0.
  CAnimCurveChannel* one = make(0, 16, {{0.3f, 7}});
  CSequenceKeepAlive keepOne(one);
  EXPECT_EQ(one->Evaluate(0.9f), 7);
  CAnimCurveChannel* none = make(2, 16, {{0.3f, 7}});
  CSequenceKeepAlive keepNone(none);
  // A Bezier curve samples pairs, and one point makes none, so the result is 0 and not the point's
  // own 7 as in the linear case.
  EXPECT_EQ(none->Evaluate(0.9f), 0);
  // Sample counts from a file word: above 2^24 none are made.
  CAnimCurveChannel* huge = make(2, 0x7FFFFFFF, {{0, 0}, {1, 1}});
  CSequenceKeepAlive keepHuge(huge);
  // Twice 0x7FFFFFFF does not fit in 32 signed bits, so the count has to be worked out in a wider
  // type before it is held against the limit.
  EXPECT_EQ(huge->Evaluate(0.5f), 0);
  EXPECT_EQ(huge->sampleCount, 0);
  // Editing a point rebuilds the cache at the next evaluation.
  linear->points[1]->value = 20;
  // The earlier evaluations have already filled the cache, and writing the field leaves no trace
  // by itself; this call is what makes the samples stale.
  linear->points[1]->MarkChanged();
  EXPECT_FLOAT_EQ(linear->Evaluate(0.25f), 5);
}

// Bezier samples are the cubic of the pair's points and handles.
TEST_F(SequenceMemoryTest, BezierSamplesFollowTheCubic) {
  auto* c = new CAnimCurveChannel();
  CSequenceKeepAlive keep(c);
  c->curveType = 2;
  c->iterations = 2;
  auto** points = static_cast<CCurvePoint**>(QZ_ALLOC(sizeof(CCurvePoint*) * 2));
  points[0] = new CCurvePoint();
  points[1] = new CCurvePoint();
  // Handles are offsets from their own point: 2 and 3 lead out of it, 0 and 1 lead into it. The
  // control points become (0.25, 1) and (1 - 0.25, 1) = (0.75, 1), the factors used in the
  // formulas below. Fields not set here are relied on to be 0.
  points[0]->handles[2] = 0.25f;
  points[0]->handles[3] = 1;
  points[1]->posx = 1;
  points[1]->value = 1;
  points[1]->handles[0] = -0.25f;
  c->SetPoints(points, 2);
  c->BuildSamples();
  ASSERT_EQ(c->sampleCount, 5);
  // Two iterations give four samples for the pair, a quarter apart; at t = 0.5 the curve is at
  // (0.5, 0.875). The fifth sample is the end point itself and is compared exactly.
  for (int j = 0; j < 4; ++j) {
    const double t = j / 4.0, u = 1 - t;
    const double x = 3 * u * u * t * 0.25 + 3 * u * t * t * 0.75 + t * t * t;
    const double y = 3 * u * u * t * 1 + 3 * u * t * t * 1 + t * t * t;
    EXPECT_NEAR(c->samples[j].x, x, 1e-6);
    EXPECT_NEAR(c->samples[j].y, y, 1e-6);
  }
  EXPECT_EQ(c->samples[4].x, 1);
}

// Plain real keys: (0, 2) held to 10, then 5 from 20.
TEST_F(SequenceMemoryTest, ParameterSamplesOfPlainKeys) {
  for (int32_t interpolation : {1, 0}) {
    auto* track = static_cast<CSequenceRealTrack*>(SequenceTrack_New(TRACK_REAL));
    CSequenceKeepAlive keep(track);
    track->interpolation = interpolation;
    Add<CRealTrackKey>(track->keyframes, 0, 10)->value = 2;
    Add<CRealTrackKey>(track->keyframes, 20, 1)->value = 5;
    float v = 0;
    // Evaluation comes before the samples are read. Two keys give three samples, because the first
    // key adds one where its hold ends at 10.
    ASSERT_TRUE(track->EvaluateChannel(0, 5, 60, &v));
    ASSERT_EQ(track->SampleCount(0), 3);
    const CTrackSample* s = track->Samples(0);
    EXPECT_EQ(s[0].time, 0);
    EXPECT_EQ(s[0].value, 2);
    EXPECT_EQ(s[1].time, 10);
    EXPECT_EQ(s[1].value, 2);
    EXPECT_EQ(s[2].time, 20);
    EXPECT_EQ(s[2].value, 5);
    ASSERT_TRUE(track->EvaluateChannel(0, 15, 60, &v));
    // Frame 15 is halfway between the samples at 10 and 20: interpolated, 2 + 3 x 0.5 = 3.5;
    // otherwise the earlier value 2 holds. Past the last sample, both modes stay at 5.
    EXPECT_FLOAT_EQ(v, interpolation ? 3.5f : 2.0f);
    ASSERT_TRUE(track->EvaluateChannel(0, 25, 60, &v));
    EXPECT_EQ(v, 5);
  }
}

// A colour track's channels pack as bytes: truncated, and held at 0 and
// 255 whatever a curve gives.
TEST_F(SequenceMemoryTest, ColourChannelsPackAsBytesWhateverTheCurveGives) {
  // 127.5 is cut to 127 = 0x7F, not rounded up. Converting 1e12 or -3 straight to a byte would be
  // undefined or wrap round, so the limits have to be applied while the value is still a float.
  const struct {
    float value;
    uint32_t word;
  } kRows[] = {{127.5f, 0x7F7F7F7Fu}, {255, 0xFFFFFFFFu}, {1e12f, 0xFFFFFFFFu}, {-3, 0u}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.value);
    auto* track = static_cast<CSequenceColorTrack*>(SequenceTrack_New(TRACK_COLOUR));
    CSequenceKeepAlive keepTrack(track);
    auto* channel = new CAnimCurveChannel();
    auto** points = static_cast<CCurvePoint**>(QZ_ALLOC(sizeof(CCurvePoint*) * 2));
    // Both points carry the same value, so the curve is flat and the result does not depend on
    // where it is read.
    for (int i = 0; i < 2; ++i) {
      points[i] = new CCurvePoint();
      points[i]->posx = static_cast<float>(i);
      points[i]->value = row.value;
    }
    channel->SetPoints(points, 2);
    auto* curve = new CAnimCurve();
    auto** channels = static_cast<CAnimCurveChannel**>(QZ_ALLOC(sizeof(CAnimCurveChannel*)));
    channels[0] = channel;
    curve->SetChannels(channels, 1);
    auto* key = Add<CColorTrackKey>(track->keyframes, 0, 10);
    // This curve belongs to the key itself and is reached by pointer; unlike one named by index,
    // it is never listed. One key supplies all four bytes of the word.
    key->embeddedCurve = 1;
    key->curve = curve;
    // A recognisable start value, so a call that reports success without writing the word is
    // caught.
    uint32_t word = 0x12345678u;
    ASSERT_TRUE(track->EvaluateColour(5, 60, &word));
    EXPECT_EQ(word, row.word);
  }
}

TEST_F(SequenceMemoryTest, TrackRegistryForgetsCollectedTracks) {
  CSequenceBaseTrack* a = SequenceTrack_New(TRACK_GROUP);
  CSequenceBaseTrack* b = SequenceTrack_New(TRACK_GROUP);
  CSequenceBaseTrack* c = SequenceTrack_New(TRACK_GROUP);
  CSequenceKeepAlive keepA(a);
  CSequenceKeepAlive keepC(c);
  // Track ids keep counting across tests, so the checks are relative to the first id and not to 0.
  const int32_t n = a->trackId;
  EXPECT_EQ(b->trackId, n + 1);
  EXPECT_EQ(c->trackId, n + 2);
  // b is the one track without a keep-alive, so it is collected, and its id must then find null
  // instead of a dangling pointer.
  GC_Collect(4);
  EXPECT_EQ(TrackRegistry_Find(n + 1), nullptr);
  EXPECT_EQ(TrackRegistry_Find(n), a);
  // Tags: disable hides nothing, invisible disables nothing.
  a->AddTag(new TagDisable());
  EXPECT_FALSE(a->IsEnabled());
  EXPECT_TRUE(a->IsVisible());
  c->AddTag(new TagInvisible());
  EXPECT_TRUE(c->IsEnabled());
  EXPECT_FALSE(c->IsVisible());
  // A group holds no keyframes of its own: its store is null, so callers have to test for that,
  // while the key count still answers 0.
  EXPECT_EQ(a->GetOwnKeyframeStore(), nullptr);
  EXPECT_EQ(a->GetKeyCount(), 0);
  auto* real = static_cast<CSequenceParameterTrack*>(SequenceTrack_New(TRACK_REAL));
  CSequenceKeepAlive keepReal(real);
  EXPECT_FALSE(real->KeyframesChangedSince(real->keyframes->changeStamp));
}

// A track's keyframes passed by a head, at the sequence's rate times a
// factor: a negative rate plays the other way; a link reads its target's.
TEST_F(SequenceMemoryTest, TrackKeyframesInRangeFollowTheRateAndTheLinks) {
  CSequence* s = Sequence_Create();
  s->length = 60;
  auto* target = SequenceTrack_New(TRACK_SEQUENCE);
  CSequenceKeepAlive keepTarget(target);
  Add<CSequenceTrackKey>(target->GetOwnKeyframeStore(), 0, 5);
  Add<CSequenceTrackKey>(target->GetOwnKeyframeStore(), 10, 0);
  Add<CSequenceTrackKey>(target->GetOwnKeyframeStore(), 20, 10);
  auto* linked = SequenceTrack_New(TRACK_SEQUENCE);
  CSequenceKeepAlive keepLinked(linked);
  linked->AddTag(new TagLink(target->trackId));
  auto* group = SequenceTrack_New(TRACK_GROUP);
  CSequenceKeepAlive keepGroup(group);
  const struct {
    CSequenceBaseTrack* track;
    int32_t loopMode;
    // The end of the move comes before its start, the reverse of the store's GetKeyframesInRange.
    // The sign of direction times factor decides which way the keys are read, so two negatives
    // read forwards.
    float to, from, direction, factor;
    bool found;
    int32_t first[2], last[2];
  } kRows[] = {
      {target, 0, 10, 0, 1, 1, true, {0, -1}, {0, -1}},
      {target, 0, 0, 10, 1, -1, true, {1, -1}, {0, -1}},  // a negative rate runs backwards
      {target, 0, 0, 10, -1, -1, true, {0, -1}, {0, -1}},  // read forwards: B starts at the end
      {linked, 0, 21, 9, 1, 1, true, {1, -1}, {2, -1}},
      {target, 1, 3, 55, 1, 1, true, {-1, 0}, {-1, 0}},  // looped past the end: the second leg
      {group, 0, 10, 0, 1, 1, false, {-1, -1}, {-1, -1}},
      {nullptr, 0, 10, 0, 1, 1, false, {-1, -1}, {-1, -1}},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to << " x" << row.factor);
    // The sequence is shared by the rows, so the loop mode is set anew for each.
    s->loopMode = row.loopMode;
    CKeyframeRanges r;
    EXPECT_EQ(Sequence_GetTrackKeyframesInRange(row.to, row.from, row.direction, row.factor, row.track, s, &r),
              row.found);
    for (int leg = 0; leg < 2; ++leg) {
      EXPECT_EQ(r.first[leg], row.first[leg]) << leg;
      EXPECT_EQ(r.last[leg], row.last[leg]) << leg;
    }
  }
  CKeyframeRanges r;
  EXPECT_FALSE(Sequence_GetTrackKeyframesInRange(10, 0, 1, 1, target, nullptr, &r));
}

// A sprite-frames track's image index runs towards the next key's image;
// the key is found by the store's search, also once a script has made a
// key overlap the next.
TEST_F(SequenceMemoryTest, SpriteFramesImageIndexBlendsTowardsTheNextKey) {
  auto* track = static_cast<CSequenceSpriteFramesTrack*>(SequenceTrack_New(TRACK_SPRITE_FRAMES));
  CSequenceKeepAlive keep(track);
  IKeyframeStore* store = track->GetOwnKeyframeStore();
  Add<CSpriteFramesTrackKey>(store, 0, 10)->imageIndex = 2;
  Add<CSpriteFramesTrackKey>(store, 10, 5)->imageIndex = 6;
  Add<CSpriteFramesTrackKey>(store, 20, 4)->imageIndex = 9;
  // The image moves by the distance to the next key's frame, not by the key's length: at 12 it is
  // 6 + 3 x 2/10 = 6.6, although that key lasts 5. The last key has no next one and moves one
  // image over its own length, so 21 gives 9 + 1/4. Gaps, times before the first key and the end
  // frame 24 give -1.
  const struct {
    float t, image;
  } kRows[] = {{5, 4}, {12, 6.6f}, {21, 9.25f}, {16, -1}, {-1, -1}, {24, -1}};
  for (const auto& row : kRows) EXPECT_FLOAT_EQ(track->GetImageIndexAt(row.t), row.image) << row.t;
  store->At(0)->length = 30;  // as a script may: the first key now covers 21 too
  // Frame 21 now lies in the first key as well, yet the later key must win. At 5 the result stays
  // 4, since the next key still starts at 10.
  EXPECT_FLOAT_EQ(track->GetImageIndexAt(21), 9.25f);
  EXPECT_FLOAT_EQ(track->GetImageIndexAt(5), 4);
}

// Sequences that play themselves, and instance tracks naming one object
// twice: GetObjects lists each object once and ends.
TEST_F(SequenceMemoryTest, GetObjectsStopsAtACycle) {
  CSequence* s = Sequence_Create();
  auto* instances = SequenceTrack_New(TRACK_INSTANCE);
  s->AddTrackFront(instances);
  Add<CInstanceTrackKey>(instances->GetOwnKeyframeStore(), 0, 1)->objectIndex = 3;
  Add<CInstanceTrackKey>(instances->GetOwnKeyframeStore(), 2, 1)->objectIndex = 3;
  auto* self = SequenceTrack_New(TRACK_SEQUENCE);
  // Added in front, so this track is walked before the instance track. Its first key leads back to
  // the sequence being walked, its second to the other one, which is why 8 is listed ahead of 3.
  s->AddTrackFront(self);
  Add<CSequenceTrackKey>(self->GetOwnKeyframeStore(), 0, 1)->sequenceIndex = s->id;
  CSequence* other = Sequence_Create();
  auto* more = SequenceTrack_New(TRACK_INSTANCE);
  other->AddTrackFront(more);
  Add<CInstanceTrackKey>(more->GetOwnKeyframeStore(), 0, 1)->objectIndex = 8;
  Add<CSequenceTrackKey>(self->GetOwnKeyframeStore(), 5, 1)->sequenceIndex = other->id;
  int32_t count = 0;
  int32_t* objects = s->GetObjects(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(objects[0], 8);
  EXPECT_EQ(objects[1], 3);
  // The list is allocated for the caller, who has to release it.
  QZ_FREE(objects);
}

// TrackPath: equal by content; the hash folds each address first.
TEST_F(SequenceMemoryTest, TrackPathsCompareWholeAddresses) {
  // These two first words differ only above the low 32 bits, so a comparison that cuts addresses
  // to 32 bits would call the paths equal. The constants need a 64-bit uintptr_t.
  uintptr_t wa[2] = {0x100000010ull, 0x20};
  uintptr_t wb[2] = {0x000000010ull, 0x20};
  // c shares its array with a but counts one word, so the lengths have to be compared too.
  TrackPath a{2, wa}, b{2, wb}, c{1, wa};
  EXPECT_FALSE(TrackPath_Equal(&a, &b));
  EXPECT_FALSE(TrackPath_Equal(&a, &c));
  uintptr_t wd[2] = {0x100000010ull, 0x20};
  TrackPath d{2, wd};
  EXPECT_TRUE(TrackPath_Equal(&a, &d));
  EXPECT_EQ(TrackPath_Hash(&a), TrackPath_Hash(&d));
  // One word: (w << (31 - 7)) | (w >> 7).
  uintptr_t one[1] = {0x80};
  TrackPath e{1, one};
  // For 0x80 the two halves are 0x80000000 and 1, giving 0x80000001.
  EXPECT_EQ(TrackPath_Hash(&e), (0x80u << 24) | (0x80u >> 7));
}

}  // namespace
