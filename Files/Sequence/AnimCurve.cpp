/*
 * Loads animation curves from the game data, keeps them in a table and evaluates them. A curve
 * holds channels, and a channel holds control points plus a cache of samples built from them.
 * Evaluate and AppendChannelSamples ask PointsChanged first and rebuild the cache when it says so,
 * using change stamps measured against g_ChangeCounter. Curves, channels and points are
 * garbage-collected objects: the table registers its curves as roots, and Mark passes from curve
 * to channel to point. The pointer arrays, names and samples are freed by the destructors.
 */
#include "Files/Sequence/AnimCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sequence/Sequence_Properties.h"
#include "Files/Sequence/Sequence_Reader.h"
#include "Files/Sequence/Sequence_Tracks.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// count is the number of curves and capacity the number of slots. Removal leaves null holes, so
// searches must run to capacity, not count.
struct CAnimCurveTable {
  int32_t count = 0;
  int32_t capacity = 0;
  CAnimCurve** items = nullptr;
};
CAnimCurveTable g_AnimCurves;

QZObjectBase* s_curvePrototype = nullptr;
QZObjectBase* s_channelPrototype = nullptr;
QZObjectBase* s_pointPrototype = nullptr;

// Above this many samples a channel builds none.
constexpr int64_t kMaxCurveSamples = int64_t(1) << 24;
// Six 4-byte floats: position, value and four handle offsets.
constexpr uint32_t kPointBytes = 24;
// Four 4-byte words: name offset, curve type, iterations and point count.
constexpr uint32_t kChannelHeadBytes = 16;

// Scratch points of the Catmull-Rom build, reused between builds.
std::vector<CCurveSample> s_scratch;

}  // namespace

CCurvePoint::CCurvePoint() {
  m_objectKind = OBJECT_KIND_ANIMCURVE_POINT;
  const CSequenceMemberTable t = CurvePoint_Members();
  InitNativeClass(this, &s_pointPrototype, "CurvePoint", "CurvePointPrototype", t.members, t.count);
}

// ---- channels ----

CAnimCurveChannel::CAnimCurveChannel() {
  m_objectKind = OBJECT_KIND_ANIMCURVE_CHANNEL;
  const CSequenceMemberTable t = AnimCurveChannel_Members();
  InitNativeClass(this, &s_channelPrototype, "AnimationCurveChannel", "AnimationCurveChannelPrototype", t.members,
                  t.count);
}

// Frees the array of points but not the points, which belong to the collector.
CAnimCurveChannel::~CAnimCurveChannel() {
  QZ_FREE(name);
  QZ_FREE(points);
  QZ_FREE(samples);
}

bool CAnimCurveChannel::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (marked)
    for (int32_t i = 0; i < pointCount; ++i)
      if (points[i]) GC_AddToMarkQueue(points[i], false);
  return marked;
}

// One changed point is enough to rebuild, because BuildSamples goes through all points and raises
// changeStamp to the newest of theirs.
void CAnimCurveChannel::CollectChildChanges() {
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i] && points[i]->ChangedSince(changeStamp)) {
      BuildSamples();
      return;
    }
}

// Takes ownership of the array and frees the old one. The write barriers tell the collector about
// the new references, and the zero sample count makes PointsChanged ask for a rebuild.
void CAnimCurveChannel::SetPoints(CCurvePoint** array, int32_t n) {
  QZ_FREE(points);
  points = array;
  pointCount = n;
  for (int32_t i = 0; i < n; ++i)
    if (points[i]) GC_WriteBarrier(this, points[i]);
  sampleCount = 0;
}

void CAnimCurveChannel::Append(float x, float y) {
  if (sampleCount == sampleCapacity) {
    // Capacity grows 1, 2, 4, 8 and so on, and is kept when a rebuild sets sampleCount back to 0.
    sampleCapacity = sampleCapacity == 0 ? 1 : sampleCapacity * 2;
    samples = static_cast<CCurveSample*>(QZ_REALLOC(samples, sizeof(CCurveSample) * sampleCapacity));
  }
  samples[sampleCount++] = CCurveSample{x, y};
}

// Asked before the first sample is appended. The count is 64-bit so that iterations times segments
// cannot wrap before the test. A refused channel stays without samples and evaluates to 0.
bool CAnimCurveChannel::SampleBudget(int64_t n) {
  if (n <= kMaxCurveSamples) return true;
  g_DebugConsole->Output("Animation curve channel with %lld samples is too large to sample\n",
                         static_cast<long long>(n));
  return false;
}

// True obliges the caller to rebuild at once: the scan is recorded in refreshStamp, so a second
// call at the same g_ChangeCounter answers false once samples exist.
bool CAnimCurveChannel::PointsChanged() {
  if (sampleCount == 0) return true;
  // The points were already scanned at this counter value, which spares a scan for each
  // evaluation.
  if (refreshStamp >= g_ChangeCounter) return false;
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i] && points[i]->ChangedSince(changeStamp)) {
      refreshStamp = g_ChangeCounter;
      return true;
    }
  refreshStamp = g_ChangeCounter;
  return false;
}

void CAnimCurveChannel::BuildSamples() {
  sampleCount = 0;
  if (curveType == ANIMCURVE_CATMULLROM) {
    BuildCatmullRomSamples();
  } else if (curveType == ANIMCURVE_BEZIER) {
    BuildBezierSamples();
  } else {
    // Every other curve type uses the points themselves as samples, which Evaluate joins with
    // straight lines.
    for (int32_t i = 0; i < pointCount; ++i)
      if (points[i]) Append(points[i]->posx, points[i]->value);
  }
  // The stamp only moves up, to the newest point's, so changes already sampled are not taken
  // again.
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i]) changeStamp = std::max(changeStamp, points[i]->changeStamp);
}

void CAnimCurveChannel::BuildBezierSamples() {
  if (pointCount < 2) {
    g_DebugConsole->Output("Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
    return;
  }
  // Each segment gets twice iterations samples. With 3 points and iterations 8 that is 16 for each
  // of 2 segments plus the last point, 33 in all.
  const int64_t n = 2 * int64_t(iterations);
  if (!SampleBudget(std::max<int64_t>(n, 0) * (pointCount - 1) + 1)) return;
  for (int32_t i = 0; i + 1 < pointCount; ++i) {
    const CCurvePoint* a = points[i];
    const CCurvePoint* b = points[i + 1];
    // A missing point drops the segments on both sides of it.
    if (!a || !b) continue;
    const float p0x = a->posx, p0y = a->value;
    // Handles are offsets from their own point: 2 and 3 lead out of a, 0 and 1 lead into b. A posx
    // of 0.2 with handles[2] of 0.1 puts the control point at 0.3.
    const float p1x = p0x + a->handles[2], p1y = p0y + a->handles[3];
    const float p3x = b->posx, p3y = b->value;
    const float p2x = p3x + b->handles[0], p2y = p3y + b->handles[1];
    // t stops short of 1, since the next segment starts on that same point; n = 4 gives 0, 0.25,
    // 0.5 and 0.75. The final point is appended after the loop.
    for (int64_t j = 0; j < n; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(n);
      const float u = 1 - t;
      // The cubic Bernstein weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375
      // and 0.125.
      const float c0 = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, c3 = t * t * t;
      Append(c0 * p0x + c1 * p1x + c2 * p2x + c3 * p3x, c0 * p0y + c1 * p1y + c2 * p2y + c3 * p3y);
    }
  }
  const CCurvePoint* last = points[pointCount - 1];
  if (last) Append(last->posx, last->value);
}

void CAnimCurveChannel::BuildCatmullRomSamples() {
  if (pointCount < 2) {
    g_DebugConsole->Output("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
    return;
  }
  // Each segment also needs the neighbours beyond its ends, so a single missing point leaves the
  // channel without samples.
  for (int32_t i = 0; i < pointCount; ++i)
    if (!points[i]) return;
  if (!SampleBudget(std::max<int64_t>(iterations, 0) * (pointCount - 1) + 1)) return;
  float lo = points[0]->value, hi = points[0]->value;
  for (int32_t i = 1; i < pointCount; ++i) {
    lo = std::min(lo, points[i]->value);
    hi = std::max(hi, points[i]->value);
  }
  float range = hi - lo;
  // Values are scaled down only when they span more than 1, so that they do not swamp x in the
  // knot distances. Values from 10 to 30 give range 20, and 15 becomes 0.25. The negated test also
  // turns a NaN range into 1.
  if (!(range > 1)) range = 1;
  s_scratch.resize(static_cast<size_t>(pointCount) + 2);
  for (int32_t i = 0; i < pointCount; ++i)
    s_scratch[i + 1] = CCurveSample{points[i]->posx, (points[i]->value - lo) / range};
  // The first and last points are doubled as outer neighbours, so the end segments have four
  // points like the others.
  s_scratch[0] = s_scratch[1];
  s_scratch[pointCount + 1] = s_scratch[pointCount];
  // The knot step is the square root of the distance between two points (centripetal spacing): a
  // distance of 0.25 gives 0.5.
  auto knot = [](const CCurveSample& a, const CCurveSample& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    float sq = dx * dx + dy * dy;
    // The doubled end points are at distance 0. The substitute gives a step of about 0.1, so that
    // mix does not divide by zero there.
    if (sq == 0) sq = 0.0001f;
    return static_cast<float>(std::pow(std::sqrt(static_cast<double>(sq)), 0.5));
  };
  // Straight-line blend that gives p at t = ta and q at t = tb.
  auto mix = [](float ta, float tb, float t, const CCurveSample& p, const CCurveSample& q) {
    const float d = tb - ta;
    return CCurveSample{((tb - t) * p.x + (t - ta) * q.x) / d, ((tb - t) * p.y + (t - ta) * q.y) / d};
  };
  // Segment s runs from q1 to q2, that is from points[s - 1] to points[s], because the scratch
  // array is shifted by one.
  for (int32_t s = 1; s < pointCount; ++s) {
    const CCurveSample q0 = s_scratch[s - 1], q1 = s_scratch[s], q2 = s_scratch[s + 1], q3 = s_scratch[s + 2];
    const float t0 = 0, t1 = knot(q0, q1), t2 = t1 + knot(q1, q2), t3 = t2 + knot(q2, q3);
    float previous = q1.x;
    for (int32_t j = 0; j < iterations; ++j) {
      const float t = t1 + static_cast<float>(j) * (t2 - t1) / static_cast<float>(iterations);
      // The pyramid of blends narrows four points to three, then two, then the sample c.
      const CCurveSample a1 = mix(t0, t1, t, q0, q1), a2 = mix(t1, t2, t, q1, q2), a3 = mix(t2, t3, t, q2, q3);
      const CCurveSample b1 = mix(t0, t2, t, a1, a2), b2 = mix(t1, t3, t, a2, a3);
      const CCurveSample c = mix(t1, t2, t, b1, b2);
      // Evaluate searches by x, so x must not run backwards or past the segment's end: after 0.4,
      // a computed 0.38 is stored as 0.4. The negated test also catches NaN.
      float x = std::max(c.x, previous);
      if (!(x < q2.x)) x = q2.x;
      previous = x;
      // Undoes the scaling, so samples hold values in the points' own units.
      Append(x, c.y * range + lo);
    }
  }
  Append(points[pointCount - 1]->posx, points[pointCount - 1]->value);
}

float CAnimCurveChannel::Evaluate(float x) {
  if (PointsChanged()) {
    BuildSamples();
    changeStamp = g_ChangeCounter;
  }
  const int32_t m = sampleCount;
  if (m == 0) return 0;
  if (m == 1) return samples[0].y;
  x = std::clamp(x, 0.0f, 1.0f);
  // Binary search for the segment holding x. With 5 samples and x in the second segment, mid goes
  // 2, then 1, and stops as lo reaches it. lo stays below hi, so mid + 1 is always a valid index.
  int32_t lo = 0, hi = m - 1, mid = hi >> 1;
  while (mid != 0 && lo != mid) {
    if (!(x < samples[mid].x))
      lo = mid;
    else
      hi = mid;
    mid = (lo + hi) >> 1;
  }
  const CCurveSample a = samples[mid], b = samples[mid + 1];
  // Samples may share an x, and the division below would then be by zero.
  if (a.x == b.x) return a.y;
  // Between (0.2, 10) and (0.6, 30), x = 0.3 is a quarter of the way and gives 15.
  return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
}

// ---- curves ----

CAnimCurve::CAnimCurve() {
  m_objectKind = OBJECT_KIND_ANIMCURVE;
  const CSequenceMemberTable t = AnimCurve_Members();
  InitNativeClass(this, &s_curvePrototype, "AnimationCurve", "AnimationCurvePrototype", t.members, t.count);
}

CAnimCurve::~CAnimCurve() {
  QZ_FREE(name);
  QZ_FREE(channels);
}

bool CAnimCurve::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (marked)
    for (int32_t i = 0; i < channelCount; ++i)
      if (channels[i]) GC_AddToMarkQueue(channels[i], false);
  return marked;
}

// The curve leaves the table before it is freed, so no slot keeps a pointer to it.
void CAnimCurve::PreFree() {
  AnimCurve_Unlist(this);
  QZObjectBase::PreFree();
}

void CAnimCurve::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void CAnimCurve::CollectChildChanges() {
  // Each channel is compared with the stamp held on entry, even if taking one channel's change
  // moves changeStamp.
  const int32_t entry = changeStamp;
  for (int32_t i = 0; i < channelCount; ++i) TakeChildChange(channels[i], entry);
}

void CAnimCurve::SetChannels(CAnimCurveChannel** array, int32_t n) {
  QZ_FREE(channels);
  channels = array;
  channelCount = n;
  for (int32_t i = 0; i < n; ++i)
    if (channels[i]) GC_WriteBarrier(this, channels[i]);
}

void CAnimCurve::AppendChannelSamples(CSequenceParameterTrack* track, int32_t j, int32_t c, float start, float span,
                                      float scale) {
  if (j < 0 || j >= channelCount || !channels[j]) return;
  CAnimCurveChannel* ch = channels[j];
  if (ch->PointsChanged()) {
    ch->BuildSamples();
    ch->changeStamp = g_ChangeCounter;
  }
  // Maps channel time onto the track: with start 30 and span 60, a sample at 0.5 lands at 60. An
  // invalid channel has already returned and adds nothing.
  for (int32_t i = 0; i < ch->sampleCount; ++i)
    track->AppendSample(c, span * ch->samples[i].x + start, scale * ch->samples[i].y);
}

// ---- reading ----

namespace {

bool ReadChannels(CSequenceReader* r, CAnimCurve* curve) {
  const uint32_t n = r->Count(kChannelHeadBytes);
  if (!r->ok) return false;
  auto** array = static_cast<CAnimCurveChannel**>(QZ_ALLOC(sizeof(CAnimCurveChannel*) * std::max(n, 1u)));
  // Nulls go in first because the curve owns the array before its channels exist, and Mark and the
  // other loops skip null entries.
  for (uint32_t i = 0; i < n; ++i) array[i] = nullptr;
  curve->SetChannels(array, static_cast<int32_t>(n));
  curve->MarkChanged();
  for (uint32_t i = 0; i < n; ++i) {
    auto* ch = new CAnimCurveChannel();
    // Attached before its points are read, so the new channel is reachable from the curve while
    // more objects are allocated.
    curve->channels[i] = ch;
    GC_WriteBarrier(curve, ch);
    const char* name = r->Text(r->U32());
    ch->name = name ? String_Duplicate(name) : nullptr;
    ch->curveType = r->I32();
    ch->iterations = r->I32();
    const uint32_t p = r->Count(kPointBytes);
    // Tested before p is used as an allocation size.
    if (!r->ok) return false;
    auto** points = static_cast<CCurvePoint**>(QZ_ALLOC(sizeof(CCurvePoint*) * std::max(p, 1u)));
    for (uint32_t k = 0; k < p; ++k) points[k] = nullptr;
    ch->SetPoints(points, static_cast<int32_t>(p));
    ch->MarkChanged();
    for (uint32_t k = 0; k < p; ++k) {
      auto* point = new CCurvePoint();
      point->posx = r->F32();
      point->value = r->F32();
      for (float& h : point->handles) h = r->F32();
      point->MarkChanged();
      ch->points[k] = point;
      GC_WriteBarrier(ch, point);
    }
  }
  return r->ok;
}

void Enter(CAnimCurve* curve) {
  CAnimCurveTable& t = g_AnimCurves;
  if (t.count == t.capacity) {
    const int32_t grown = t.capacity == 0 ? 1 : t.capacity * 2;
    t.items = static_cast<CAnimCurve**>(QZ_REALLOC(t.items, sizeof(CAnimCurve*) * grown));
    for (int32_t i = t.capacity; i < grown; ++i) t.items[i] = nullptr;
    t.capacity = grown;
  }
  // The lowest hole is reused: with slot 1 of 0 to 2 freed, the next curve gets 1. The growth
  // above ensures a null slot, so the search ends.
  int32_t slot = 0;
  while (t.items[slot]) ++slot;
  t.items[slot] = curve;
  curve->index = slot;
  ++t.count;
  // As a root, a listed curve survives collection without any other reference.
  GC_AddRoot(curve);
}

}  // namespace

CAnimCurve* AnimCurve_ReadEmbedded(uint64_t* cursor, const uint8_t* image, size_t imageSize, bool enter) {
  CSequenceReader r{image, imageSize, *cursor};
  r.U32();
  if (!r.ok) return nullptr;
  CAnimCurve* curve = enter ? AnimCurve_Create() : new CAnimCurve();
  // A curve that is not entered in the table is no root, so this scope holds it while its channels
  // are allocated.
  GCRootScope keep(curve);
  const bool read = ReadChannels(&r, curve);
  *cursor = r.at;
  return read ? curve : nullptr;
}

bool AnimCurve_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (length < 4) return GameFile_Refused("the animation curve chunk is too short");
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload + 4, length - 4, "the animation curve table does not fit its chunk"))
    return false;
  for (uint32_t i = 0; i < list.count; ++i) {
    // Created even for offset 0, so an empty entry still takes up its position.
    CAnimCurve* curve = AnimCurve_Create();
    const uint32_t at = list.At(i);
    if (at != 0) {
      CSequenceReader r{image, imageSize, at};
      const char* name = r.Text(r.U32());
      r.U32();
      curve->name = name ? String_Duplicate(name) : nullptr;
      if (!r.ok || !ReadChannels(&r, curve))
        return GameFile_Refused("animation curve %u does not lie inside the file", i);
    }
    // The index becomes the position in the chunk, which equals the slot when the table was empty
    // before the load.
    curve->index = static_cast<int32_t>(i);
    curve->fromGameData = 1;
  }
  return true;
}

CAnimCurve* AnimCurve_Create() {
  auto* curve = new CAnimCurve();
  Enter(curve);
  return curve;
}

void AnimCurve_Unlist(CAnimCurve* curve) {
  // Found by address, never by reading the curve: a track's owned curve may
  // already be gone when the collector frees the track.
  CAnimCurveTable& t = g_AnimCurves;
  if (!curve) return;
  for (int32_t i = 0; i < t.capacity; ++i)
    if (t.items[i] == curve) {
      t.items[i] = nullptr;
      --t.count;
      GC_RemoveRoot(curve);
      return;
    }
}

// Only takes the curve out of the table; the memory is left to the collector.
void AnimCurve_Destroy(CAnimCurve* curve) { AnimCurve_Unlist(curve); }

CAnimCurve* AnimCurve_Get(int32_t index) {
  const CAnimCurveTable& t = g_AnimCurves;
  return index >= 0 && index < t.capacity ? t.items[index] : nullptr;
}

// Compares addresses without reading the object, so a stale pointer may be passed.
bool AnimCurve_Exists(const QZObjectBase* object) {
  const CAnimCurveTable& t = g_AnimCurves;
  if (!object) return false;
  for (int32_t i = 0; i < t.capacity; ++i)
    if (t.items[i] == object) return true;
  return false;
}

bool AnimCurve_ExistsIndex(int32_t index) { return AnimCurve_Get(index) != nullptr; }

int32_t AnimCurve_FindIndexByName(const char* name) {
  const CAnimCurveTable& t = g_AnimCurves;
  if (!name) return -1;
  // Searches upwards, so the lowest slot wins among equal names.
  for (int32_t i = 0; i < t.capacity; ++i)
    if (t.items[i] && t.items[i]->name && std::strcmp(t.items[i]->name, name) == 0) return t.items[i]->index;
  return -1;
}

const char* AnimCurve_GetName(int32_t index) {
  CAnimCurve* c = AnimCurve_Get(index);
  return c ? c->name : nullptr;
}

int32_t AnimCurve_Count() { return g_AnimCurves.count; }
int32_t AnimCurve_Capacity() { return g_AnimCurves.capacity; }

// Drops the roots and the table but deletes no curve, leaving them to the collector. The table
// restarts at capacity 0, ready for another load.
void AnimCurve_FreeAll() {
  CAnimCurveTable& t = g_AnimCurves;
  for (int32_t i = 0; i < t.capacity; ++i)
    if (CAnimCurve* c = t.items[i]) {
      t.items[i] = nullptr;
      GC_RemoveRoot(c);
    }
  QZ_FREE(t.items);
  t = CAnimCurveTable{};
}
