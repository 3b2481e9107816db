/*
 * Creates the tracks of a sequence, keeps them findable by number, and turns the keys of real and
 * colour tracks into values at a given time. Evaluation goes from keyframes to cached samples per
 * channel, then to a search in that cache; integration only reads the cache, so the channel must
 * have been sampled before. Tracks, stores and curves are collected objects: Mark queues what a
 * track points to, and the methods that attach a curve, child or store issue write barriers. A
 * link tag redirects the keyframe lookup to another track.
 */
#include "Files/Sequence/Sequence_Tracks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Properties.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

int32_t s_nextTrackId = 0;

// Allocated on first use and never deleted, so a track destroyed during program exit can still
// look itself up.
CIntHashMap<CSequenceBaseTrack*>& Registry() {
  static auto* registry = new CIntHashMap<CSequenceBaseTrack*>(128);
  return *registry;
}

// Passed to InitNativeClass by address and shared by the track kinds that have no
// SetupScriptObject of their own.
QZObjectBase* s_trackPrototype = nullptr;
QZObjectBase* s_clipMaskPrototype = nullptr;
QZObjectBase* s_realPrototype = nullptr;
QZObjectBase* s_colourPrototype = nullptr;

}  // namespace

CSequenceBaseTrack* TrackRegistry_Find(int32_t trackId) {
  auto* e = Registry().Find(trackId);
  return e ? e->value : nullptr;
}

int32_t TrackRegistry_NextId() { return s_nextTrackId; }

CSequenceBaseTrack::CSequenceBaseTrack() : trackId(s_nextTrackId++) {
  m_objectKind = OBJECT_KIND_SEQUENCE_TRACK;
  Registry().Insert(trackId, this);
  // A virtual call in a constructor reaches this class's version, not an override. The real,
  // colour and clip mask constructors therefore call SetupScriptObject again.
  SetupScriptObject();
}

CSequenceBaseTrack::~CSequenceBaseTrack() {
  // A track deleted without the collector still leaves the registry.
  auto* e = Registry().Find(trackId);
  // After PreFree the entry is already gone and this does nothing. The comparison spares an entry
  // that holds another track.
  if (e && e->value == this) Registry().Remove(trackId);
  // Frees the pointer array alone; the curves are left to the collector.
  QZ_FREE(ownedCurves);
  QZ_FREE(name);
  if (tags) {
    int32_t it = 0;
    while (auto* t = tags->NextEntry(&it, nullptr)) delete t->value;
    delete tags;
  }
}

void CSequenceBaseTrack::SetupScriptObject() {
  const CSequenceMemberTable t = Track_Members(TRACK_FACE_COMMON);
  InitNativeClass(this, &s_trackPrototype, "SequenceTrack", "SequenceTrackPrototype", t.members, t.count);
}

void CSequenceBaseTrack::UpdateSubTypeFromName() {
  static const struct {
    const char* name;
    int32_t subType;
  } kNames[] = {{"position", 14},       {"scale", 15},          {"gain", 5},         {"pitch", 6},
                {"falloff", 7},         {"rotation", 8},        {"blend_add", 9},    {"blend_multiply", 10},
                {"mask", 12},           {"subject", 13},        {"origin", 16},      {"image_speed", 17},
                {"image_index", 18},    {"image_angle", 19},    {"image_blend", 20}};
  // Cleared first, so a null or unknown name does not keep the sub type of an earlier one. "Scale"
  // gives 15.
  subType = 0;
  if (!name) return;
  for (const auto& n : kNames)
    if (strcasecmp(name, n.name) == 0) {
      subType = n.subType;
      return;
    }
}

bool CSequenceBaseTrack::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (!marked) return marked;
  for (int32_t i = 0; i < ownedCurveCount; ++i)
    if (ownedCurves[i]) GC_AddToMarkQueue(ownedCurves[i], false);
  if (parent) GC_AddToMarkQueue(parent, false);
  for (CSequenceBaseTrack* c = firstChild; c; c = c->next) GC_AddToMarkQueue(c, false);
  if (next) GC_AddToMarkQueue(next, false);
  if (IKeyframeStore* store = GetKeyframeStore()) GC_AddToMarkQueue(store, false);
  // Queuing the target keeps the pointer cached in the link tag alive along with this track.
  if (CSequenceBaseTrack* linked = GetLinkedTrack()) GC_AddToMarkQueue(linked, false);
  return marked;
}

void CSequenceBaseTrack::ReleaseOwnedCurves() {
  for (int32_t i = 0; i < ownedCurveCount; ++i) AnimCurve_Unlist(ownedCurves[i]);
}

void CSequenceBaseTrack::PreFree() {
  ReleaseOwnedCurves();
  auto* e = Registry().Find(trackId);
  if (e && e->value == this) Registry().Remove(trackId);
  QZObjectBase::PreFree();
}

// PreFree and FreeContents both need the whole object, so the delete comes last.
void CSequenceBaseTrack::Free(bool keepMap) {
  CSequenceBaseTrack::PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

// Does not run PreFree itself; a registry entry still present is removed by the destructor.
void CSequenceBaseTrack::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}

bool CSequenceBaseTrack::HasTag(int32_t tagType) const { return tags && tags->Find(tagType) != nullptr; }

CSequenceBaseTrack* CSequenceBaseTrack::GetLinkedTrack() {
  auto* e = tags ? tags->Find(TAG_LINK) : nullptr;
  if (!e) return nullptr;
  auto* link = static_cast<TagLink*>(e->value);
  // A failed lookup is not remembered, so a link may name a track that is made later. Once found,
  // the pointer is kept and the registry is not asked again.
  if (!link->linkedTrack) link->linkedTrack = TrackRegistry_Find(link->linkedTrackId);
  return link->linkedTrack;
}

IKeyframeStore* CSequenceBaseTrack::GetKeyframeStore() {
  CSequenceBaseTrack* at = this;
  // Links may form a cycle: stop at the first track met twice.
  std::vector<CSequenceBaseTrack*> seen;
  while (CSequenceBaseTrack* linked = at->GetLinkedTrack()) {
    seen.push_back(at);
    // If track 1 links to 2 and 2 back to 1, the walk moves to 2, finds 1 among those seen and
    // stays on 2, whose own store is the answer. A track linked to itself yields its own store.
    if (std::find(seen.begin(), seen.end(), linked) != seen.end()) break;
    at = linked;
  }
  return at->GetOwnKeyframeStore();
}

int32_t CSequenceBaseTrack::GetKeyCount() {
  IKeyframeStore* store = GetKeyframeStore();
  return store ? store->GetKeyframeCount() : 0;
}

CAnimCurve* CSequenceBaseTrack::FindOwnedCurve(int32_t id) const {
  for (int32_t i = 0; i < ownedCurveCount; ++i)
    if (ownedCurves[i] && ownedCurves[i]->index == id) return ownedCurves[i];
  return nullptr;
}

// The map owns the tag from here on; the destructor deletes it.
void CSequenceBaseTrack::AddTag(TrackTag* tag) {
  if (!tags) tags = new CTrackTagMap(8);
  if (auto* old = tags->Find(tag->tagType)) {
    delete old->value;
    old->value = tag;
    return;
  }
  tags->Insert(tag->tagType, tag);
}

void CSequenceBaseTrack::AppendOwnedCurve(CAnimCurve* curve) {
  if (ownedCurveCount == ownedCurveCapacity) {
    ownedCurveCapacity = ownedCurveCapacity == 0 ? 1 : ownedCurveCapacity * 2;
    ownedCurves = static_cast<CAnimCurve**>(QZ_REALLOC(ownedCurves, sizeof(CAnimCurve*) * ownedCurveCapacity));
  }
  ownedCurves[ownedCurveCount++] = curve;
  GC_WriteBarrier(this, curve);
}

// Adding 1, 2, 3 in turn leaves the order 3, 2, 1. The child must not be in another list, because
// its sibling links are overwritten without unlinking it there.
void CSequenceBaseTrack::AddChildFront(CSequenceBaseTrack* child) {
  child->parent = this;
  child->prev = nullptr;
  child->next = firstChild;
  if (firstChild)
    firstChild->prev = child;
  else
    lastChild = child;
  firstChild = child;
  // Parent and child now point at each other, so each direction gets its own barrier.
  GC_WriteBarrier(this, child);
  GC_WriteBarrier(child, this);
}

// ---- keyed and parameter tracks ----

CSequenceKeyedTrack::CSequenceKeyedTrack(int32_t trackType, SequenceKeyKind kind) {
  type = trackType;
  keyframes = KeyframeStore_New(kind);
  GC_WriteBarrier(this, keyframes);
}

CSequenceParameterTrack::CSequenceParameterTrack(int32_t trackType, SequenceKeyKind kind)
    : CSequenceKeyedTrack(trackType, kind) {}

CSequenceParameterTrack::~CSequenceParameterTrack() {
  for (int32_t i = 0; i < channelCount; ++i) QZ_FREE(samples[i]);
  QZ_FREE(samples);
  QZ_FREE(sampleCounts);
  QZ_FREE(sampleCapacities);
}

// Keeps the three per-channel arrays at the same length. The count never shrinks.
void CSequenceParameterTrack::GrowChannels(int32_t n) {
  if (n <= channelCount) return;
  sampleCounts = static_cast<int32_t*>(QZ_REALLOC(sampleCounts, sizeof(int32_t) * n));
  sampleCapacities = static_cast<int32_t*>(QZ_REALLOC(sampleCapacities, sizeof(int32_t) * n));
  samples = static_cast<CTrackSample**>(QZ_REALLOC(samples, sizeof(CTrackSample*) * n));
  for (int32_t i = channelCount; i < n; ++i) {
    // Differs from 0, which means built but without samples. SampleChannel uses this to leave
    // channels nobody asked for unbuilt.
    sampleCounts[i] = -1;
    sampleCapacities[i] = 0;
    samples[i] = nullptr;
  }
  channelCount = n;
}

// The channel must already exist through GrowChannels. Nothing is sorted here, yet the search in
// SampleChannel needs ascending times, so samples have to arrive in that order.
void CSequenceParameterTrack::AppendSample(int32_t c, float time, float value) {
  if (sampleCounts[c] < 0) sampleCounts[c] = 0;
  if (sampleCounts[c] == sampleCapacities[c]) {
    sampleCapacities[c] = sampleCapacities[c] == 0 ? 1 : sampleCapacities[c] * 2;
    samples[c] = static_cast<CTrackSample*>(QZ_REALLOC(samples[c], sizeof(CTrackSample) * sampleCapacities[c]));
  }
  samples[c][sampleCounts[c]++] = CTrackSample{time, value};
}

bool CSequenceParameterTrack::KeyframesChangedSince(int32_t stamp) {
  return keyframes ? keyframes->ChangedSince(stamp) : false;
}

int32_t CSequenceParameterTrack::GetKeyframesStamp() { return keyframes ? keyframes->changeStamp : -1; }

// Turns the keys into a list of (time, value) points. A curve key adds the points of its curve; a
// plain key adds one at its frame and, if it is held, a second with the same value where the hold
// ends. The length matters only to a last key that stretches.
void CSequenceParameterTrack::BuildChannelSamples(int32_t c, float length) {
  GrowChannels(c + 1);
  sampleCounts[c] = 0;
  IKeyframeStore* store = GetKeyframeStore();
  const int32_t n = store ? store->GetKeyframeCount() : 0;
  const bool colour = type == TRACK_COLOUR;
  for (int32_t i = 0; i < n; ++i) {
    CKeyframeBase* k = store->At(i);
    auto* p = static_cast<CCurveKeyBase*>(k->KeyOf(c));
    if (!p) {
      // One curve can serve several channels, so a key with no payload for this channel borrows
      // the first payload if that has a curve. A plain value is not borrowed, and the key is
      // skipped.
      auto* first = static_cast<CCurveKeyBase*>(k->FirstKey());
      if (!first || !first->HasCurve()) continue;
      p = first;
    }
    const bool last = i == n - 1;
    // The 0 for the last key is never used; the reads below are behind a test that a next key
    // exists.
    const float nextFrame = last ? 0 : store->At(i + 1)->frame;
    if (p->HasCurve()) {
      float d = k->length;
      // A stretched key runs to the next key, or to length + 1 when it is the last: at frame 10 in
      // a sequence of length 60 it gets 51 frames. If the next key is not later, the key's own
      // length stands.
      if (k->stretch) {
        if (last) {
          if (length + 1 <= 0) continue;
          d = length + 1 - k->frame;
        } else if (nextFrame - k->frame > 0) {
          d = nextFrame - k->frame;
        }
      }
      d = std::trunc(d);
      CAnimCurve* curve = p->embeddedCurve ? p->curve : AnimCurve_Get(p->curveIndex);
      if (!curve) {
        g_DebugConsole->Output("Could not find anim curve.\n");
        continue;
      }
      if (curve->channelCount <= 0) continue;
      // Channels past the curve's last one share that last one: a one-channel curve feeds channels
      // 0 to 3 from its channel 0.
      const int32_t j = curve->channelCount > c ? c : curve->channelCount - 1;
      // The last argument is about 1/255 for colour, the ratio Colour_GetChannel applies to a
      // byte.
      curve->AppendChannelSamples(this, j, c, k->frame, d, colour ? 0.003921569f : 1.0f);
      continue;
    }
    const float value = colour ? Colour_GetChannel(static_cast<CColorTrackKey*>(p)->colour, c)
                               : static_cast<CRealTrackKey*>(p)->value;
    AppendSample(c, k->frame, value);
    // Decides where a hold ends. A stretched key at 10 followed by one at 20 gets its second
    // sample at 20 on a real track, so the value jumps there, and at 19 on a colour track, so with
    // interpolation it blends over the last frame.
    const float edge = colour ? 1.0f : 0.0f;
    if (!k->stretch) {
      // A key of one frame or less gets no hold sample, so with interpolation its value starts
      // moving toward the next key at once.
      if (k->length > 1) AppendSample(c, k->frame + k->length - edge, value);
    } else if (!last) {
      if (k->frame + 1 < nextFrame) AppendSample(c, nextFrame - edge, value);
    } else if (length + 1 - k->frame > 1) {
      AppendSample(c, length + 1, value);
    }
  }
}

// Rebuilds the cache if needed, then looks up x. Times outside the samples take the nearest end
// value; on false, out is not written.
bool CSequenceParameterTrack::SampleChannel(int32_t c, float x, float length, float* out) {
  if (c < 0) return false;
  bool rebuild = c >= channelCount || sampleCounts[c] <= 0;
  // Asks the store about changes once per advance of g_ChangeCounter, so repeated sampling in
  // between costs only the search.
  if (!rebuild && refreshStamp < g_ChangeCounter) {
    rebuild = KeyframesChangedSince(changeStamp);
    refreshStamp = g_ChangeCounter;
  }
  if (rebuild) {
    const int32_t upto = std::max(channelCount, c + 1);
    // Remembered because BuildChannelSamples raises channelCount while the loop runs.
    const int32_t before = channelCount;
    // changeStamp covers the whole track, so the channels built earlier are rebuilt along with c.
    // Otherwise they would keep old samples while the stamp calls them current.
    for (int32_t i = 0; i < upto; ++i)
      if (i >= before || sampleCounts[i] != -1 || i == c) BuildChannelSamples(i, length);
    changeStamp = std::max(changeStamp, GetKeyframesStamp());
  }
  const int32_t n = sampleCounts[c];
  if (n <= 0) return false;
  const CTrackSample* s = samples[c];
  if (x < s[0].time) {
    *out = s[0].value;
    return true;
  }
  if (x > s[n - 1].time) {
    *out = s[n - 1].value;
    return true;
  }
  // Finds the last sample not later than x, keeping s[lo].time <= x and hi just past the
  // candidates. With times 0, 10, 20 and x = 12, mid goes 1, 2, 1 and stops at the sample of time
  // 10. Of samples with equal times the later one wins, so a jump shows its new value.
  int32_t lo = 0, hi = n, mid = n >> 1;
  while (lo != mid) {
    if (x < s[mid].time)
      hi = mid;
    else
      lo = mid;
    mid = (lo + hi) >> 1;
  }
  // The last sample has no successor to blend with. Between (10, 2) and (20, 4), x = 12 gives 2.4,
  // or 2 without interpolation.
  if (interpolation != 0 && mid != n - 1) {
    const float span = s[mid + 1].time - s[mid].time;
    const float u = span > 0 ? (x - s[mid].time) / span : 0.0f;
    *out = (1 - u) * s[mid].value + u * s[mid + 1].value;
  } else {
    *out = s[mid].value;
  }
  return true;
}

// Computes the area under the cached samples from a to b. It builds nothing: a channel that has no
// samples yet gives false.
bool CSequenceParameterTrack::IntegrateChannel(int32_t c, float a, float b, float, float* out) {
  if (!out || HasTag(TAG_DISABLE) || !HasOwnKeys() || c < 0 || c >= channelCount || sampleCounts[c] <= 0)
    return false;
  if (b - a <= 0) {
    *out = 0;
    return true;
  }
  const int32_t n = sampleCounts[c];
  const CTrackSample* s = samples[c];
  if (n == 1) {
    *out = (b - a) * s[0].value;
    return true;
  }
  // Piecewise: constant before the first and after the last sample.
  double total = 0;
  // Adds the part of one straight piece that lies between a and b: start value times width, plus
  // the triangle under the slope. Interpolated samples (0, 0) and (10, 10) with a = 2, b = 5 give
  // 3 * 2 + 0.5 * 9 = 10.5.
  auto segment = [&](double t0, double t1, double v0, double slope) {
    const double lo = std::max(t0, double(a)), hi = std::min(t1, double(b));
    if (hi <= lo) return;
    const double start = v0 + slope * (lo - t0);
    const double len = hi - lo;
    total += len * start + slope * 0.5 * len * len;
  };
  segment(-INFINITY, s[0].time, s[0].value, 0);
  for (int32_t i = 1; i < n; ++i) {
    const double span = s[i].time - s[i - 1].time;
    // Without interpolation a piece is flat at its left sample, as in SampleChannel. The span test
    // avoids a division by zero between samples of equal time.
    const double slope = interpolation != 0 && span > 0 ? (s[i].value - s[i - 1].value) / span : 0;
    segment(s[i - 1].time, s[i].time, s[i - 1].value, slope);
  }
  segment(s[n - 1].time, INFINITY, s[n - 1].value, 0);
  *out = total < 0 ? 0.0f : static_cast<float>(total);
  return true;
}

CSequenceRealTrack::CSequenceRealTrack() : CSequenceParameterTrack(TRACK_REAL, KEY_REAL) { SetupScriptObject(); }

void CSequenceRealTrack::SetupScriptObject() {
  const CSequenceMemberTable t = Track_Members(TRACK_FACE_PARAMETER);
  InitNativeClass(this, &s_realPrototype, "SequenceRealTrack", "SequenceRealTrackPrototype", t.members, t.count);
}

bool CSequenceRealTrack::EvaluateChannel(int32_t channel, float time, float length, float* out) {
  if (HasTag(TAG_DISABLE) || !HasOwnKeys()) return false;
  return SampleChannel(channel, time, length, out);
}

CSequenceColorTrack::CSequenceColorTrack() : CSequenceParameterTrack(TRACK_COLOUR, KEY_COLOUR) {
  SetupScriptObject();
}

void CSequenceColorTrack::SetupScriptObject() {
  const CSequenceMemberTable t = Track_Members(TRACK_FACE_PARAMETER);
  InitNativeClass(this, &s_colourPrototype, "SequenceColourTrack", "SequenceColourPrototype", t.members, t.count);
}

// If one of the four channels has no samples the result is false and out is not written.
bool CSequenceColorTrack::EvaluateColour(float time, float length, uint32_t* out) {
  if (HasTag(TAG_DISABLE) || !HasOwnKeys()) return false;
  float v[4] = {1, 1, 1, 1};
  for (int32_t i = 0; i < 4; ++i)
    if (!SampleChannel(i, time, length, &v[i])) return false;
  // Held within a byte before the conversion, which is undefined past 32 bits.
  auto byte = [](float x) {
    const float scaled = x * 255.0f;
    // The negated test also sends NaN to 0, since a comparison with NaN is false. Fractions are
    // cut: 0.5 scales to 127.5 and becomes 127.
    if (!(scaled > 0)) return 0u;
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
  };
  *out = byte(v[0]) << 24 | byte(v[3]) << 16 | byte(v[2]) << 8 | byte(v[1]);
  return true;
}

// Ignores the channel and delivers the whole colour. out receives the bits of the packed word, not
// a number, so the caller has to copy them back into a uint32_t.
bool CSequenceColorTrack::EvaluateChannel(int32_t, float time, float length, float* out) {
  uint32_t word = 0;
  if (!EvaluateColour(time, length, &word)) return false;
  std::memcpy(out, &word, sizeof word);
  return true;
}

// Unpacks one channel of the word EvaluateColour builds. 0xFF804020 gives 1.0 for channel 0 and 32
// / 255, about 0.125, for channel 1; a number outside 0 to 3 gives 0.
float Colour_GetChannel(uint32_t colour, int32_t channel) {
  uint32_t byte = 0;
  switch (channel) {
    case 0: byte = colour >> 24; break;
    case 1: byte = colour & 0xFF; break;
    case 2: byte = (colour >> 8) & 0xFF; break;
    case 3: byte = (colour >> 16) & 0xFF; break;
    default: return 0;
  }
  return static_cast<float>(byte) / 255.0f;
}

bool CSequenceBaseTrack_EvaluateLinkedChannel(CSequenceBaseTrack* track, int32_t channel, float time, float length,
                                             float* out) {
  CSequenceBaseTrack* at = track;
  std::vector<CSequenceBaseTrack*> seen;
  while (CSequenceBaseTrack* linked = at->GetLinkedTrack()) {
    seen.push_back(at);
    if (std::find(seen.begin(), seen.end(), linked) != seen.end()) break;
    at = linked;
  }
  // The cast below relies on this test: the classes built with these two types derive from
  // CSequenceParameterTrack.
  if (at->type != TRACK_REAL && at->type != TRACK_COLOUR) return false;
  return static_cast<CSequenceParameterTrack*>(at)->EvaluateChannel(channel, time, length, out);
}

// ---- the other kinds ----

CSequenceClipMaskTrack::CSequenceClipMaskTrack() {
  type = TRACK_CLIPMASK;
  SetupScriptObject();
}

void CSequenceClipMaskTrack::SetupScriptObject() {
  const CSequenceMemberTable t = Track_Members(TRACK_FACE_CLIPMASK);
  InitNativeClass(this, &s_clipMaskPrototype, "SequenceClipMaskTrack", "SequenceClipMaskTrackPrototype", t.members,
                  t.count);
}

bool CSequenceClipMaskTrack::Mark(uint32_t* bitmap, int bits) {
  const bool marked = CSequenceBaseTrack::Mark(bitmap, bits);
  // A linked track does not queue its own pair; the base Mark has already queued the link's
  // target.
  if (marked && !GetLinkedTrack()) {
    if (maskTrack) GC_AddToMarkQueue(maskTrack, false);
    if (subjectTrack) GC_AddToMarkQueue(subjectTrack, false);
  }
  return marked;
}

float CSequenceSpriteFramesTrack::GetImageIndexAt(float t) {
  IKeyframeStore* store = keyframes;
  const int32_t n = store ? store->GetKeyframeCount() : 0;
  // No sequence length: a time at the end is no special case.
  const int32_t k = store ? store->FindKeyframeAt(t, std::numeric_limits<float>::quiet_NaN()) : -1;
  if (k < 0) return -1;
  const CKeyframeBase* f = store->At(k);
  auto* p = static_cast<CSpriteFramesTrackKey*>(f->FirstKey());
  auto* nextKey = k + 1 < n ? static_cast<CSpriteFramesTrackKey*>(store->At(k + 1)->FirstKey()) : nullptr;
  // A key without a payload shows the next key's image, or -1 when there is no next key.
  if (!p) return nextKey ? static_cast<float>(nextKey->imageIndex) : -1.0f;
  const float v = static_cast<float>(p->imageIndex);
  if (nextKey) {
    const float nf = store->At(k + 1)->frame;
    // From image 0 at frame 0 to image 5 at frame 10, t = 4 gives 2.
    return v + (t - f->frame) / (nf - f->frame) * (static_cast<float>(nextKey->imageIndex) - v);
  }
  // The last key has nothing to move toward, so the index climbs by one over its length: image 3
  // at frame 20 with length 4 gives 3.5 at t = 22. A zero length counts as 1 to keep the division
  // defined.
  const float span = f->length == 0 ? 1.0f : f->length;
  return v + (t - f->frame) / span;
}

// The constructor has already numbered and registered the track that is returned.
CSequenceBaseTrack* SequenceTrack_New(int32_t type) {
  switch (type) {
    case TRACK_GRAPHIC: return new CSequenceGraphicTrack();
    case TRACK_AUDIO: return new CSequenceAudioTrack();
    case TRACK_REAL: return new CSequenceRealTrack();
    case TRACK_COLOUR: return new CSequenceColorTrack();
    case TRACK_BOOL: return new CSequenceBoolTrack();
    case TRACK_STRING: return new CSequenceStringTrack();
    case TRACK_SEQUENCE: return new CSequenceSequenceTrack();
    case TRACK_CLIPMASK: return new CSequenceClipMaskTrack();
    case TRACK_CLIPMASK_MASK: return new CSequenceClipMask_MaskTrack();
    case TRACK_CLIPMASK_SUBJECT: return new CSequenceClipMask_SubjectTrack();
    case TRACK_GROUP: return new CSequenceGroupTrack();
    case TRACK_SPRITE_FRAMES: return new CSequenceSpriteFramesTrack();
    case TRACK_INSTANCE: return new CSequenceInstanceTrack();
    default: return nullptr;
  }
}

// Clip mask and group types fall to the default, as their classes derive straight from the base
// and have no store.
int32_t SequenceTrack_KeyKindOf(int32_t type) {
  switch (type) {
    case TRACK_GRAPHIC: return KEY_GRAPHIC;
    case TRACK_AUDIO: return KEY_AUDIO;
    case TRACK_REAL: return KEY_REAL;
    case TRACK_COLOUR: return KEY_COLOUR;
    case TRACK_BOOL: return KEY_BOOL;
    case TRACK_STRING: return KEY_STRING;
    case TRACK_SEQUENCE: return KEY_SEQUENCE;
    case TRACK_SPRITE_FRAMES: return KEY_SPRITE_FRAMES;
    case TRACK_INSTANCE: return KEY_INSTANCE;
    default: return -1;
  }
}
