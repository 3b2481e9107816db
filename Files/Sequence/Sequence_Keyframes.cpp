/*
 * Builds the keyframe data of sequence tracks and works out which keyframes a play head is on or
 * has passed. A store keeps an array sorted by frame, each keyframe maps channels to payloads, and
 * the payload class follows from the kind given when the store is made. AddKeyframe takes finished
 * channel maps and keeps the order that the binary searches rely on. Garbage collection walks down
 * the same chain, from store to keyframe to payload to curve or sequence, while change stamps are
 * gathered up it.
 */
#include "Files/Sequence/Sequence_Keyframes.h"
#include "Files/Sequence/Sequence_Properties.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Files/Code/RValue.h"
#include "Files/Code/Code_Property.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct CKeyClass {
  const char* name;
  const char* prototype;
};

// Indexed directly by SequenceKeyKind, so the rows must stay in enum order: KEY_REAL is 2 and
// picks SequenceRealKeyframeData. A new kind needs its row at the matching place.
const CKeyClass kKeyClasses[] = {
    {"SequenceGraphicKeyframeData", "SequenceGraphicKeyframeDataPrototype"},
    {"SequenceAudioKeyframeData", "SequenceAudioKeyframeDataPrototype"},
    {"SequenceRealKeyframeData", "SequenceRealKeyframeDataPrototype"},
    {"SequenceColourKeyframeData", "SequenceColourKeyframeDataPrototype"},
    {"SequenceBoolKeyframeData", "SequenceBoolKeyframeDataPrototype"},
    {"SequenceStringKeyframeData", "SequenceStringKeyframeDataPrototype"},
    {"SequenceSequenceKeyframeData", "SequenceSequenceKeyframeDataPrototype"},
    {"SequenceSpriteFramesKeyframeData", "SequenceSpriteFramesKeyframeDataPrototype"},
    {"SequenceInstanceKeyframeData", "SequenceInstanceKeyframeDataPrototype"},
    {"SequenceMessageEventKeyframeData", "SequenceMessageEventKeyframeDataPrototype"},
    {"SequenceKeyframeData", "SequenceKeyframeDataPrototype"},
};
// One prototype slot per kind, shared by the payloads of that kind and handed to InitNativeClass
// by address.
QZObjectBase* s_keyPrototypes[std::size(kKeyClasses)] = {};
QZObjectBase* s_keyframePrototype = nullptr;

void FreeTexts(char** texts, int32_t count) {
  if (!texts) return;
  for (int32_t i = 0; i < count; ++i) QZ_FREE(texts[i]);
  QZ_FREE(texts);
}

}  // namespace

// SetupScriptObject is left to the constructors of the concrete classes, because a virtual call
// made here would run the base version even if a class overrode it.
CTrackKeyBase::CTrackKeyBase(SequenceKeyKind kind) : m_keyKind(kind) { m_objectKind = OBJECT_KIND_KEY_PAYLOAD; }

void CTrackKeyBase::SetupScriptObject() {
  const CKeyClass& c = kKeyClasses[m_keyKind];
  const CSequenceMemberTable t = TrackKey_Members(m_keyKind);
  InitNativeClass(this, &s_keyPrototypes[m_keyKind], c.name, c.prototype, t.members, t.count);
}

// A false from the base mark ends the work here. Otherwise both forms of curve are queued, the one
// named by table index and the one held by pointer, so the key keeps either alive.
bool CCurveKeyBase::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (!marked) return marked;
  if (CAnimCurve* listed = AnimCurve_Get(curveIndex)) GC_AddToMarkQueue(listed, false);
  if (curve) GC_AddToMarkQueue(curve, false);
  return marked;
}

CStringTrackKey::~CStringTrackKey() { QZ_FREE(text); }

// The sequence is held by index only, so it is looked up again on each mark and skipped when the
// lookup gives null.
bool CSequenceTrackKey::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (marked)
    if (CSequence* s = Sequence_Get(sequenceIndex)) GC_AddToMarkQueue(s, false);
  return marked;
}

CMessageEventKey::~CMessageEventKey() { FreeTexts(messages, messageCount); }

// The old texts are freed before the new array is stored, so the caller must not pass the array
// the key already holds.
void CMessageEventKey::SetMessages(char** texts, int32_t n) {
  FreeTexts(messages, messageCount);
  messages = texts;
  messageCount = n;
}

CMomentEventKey::CMomentEventKey() : CTrackKeyBase(KEY_MOMENT) {
  SetupScriptObject();
  AddReal("event", -1, 0);
}

CMomentEventKey::~CMomentEventKey() { QZ_FREE(eventName); }

// The loader casts the result according to the kind, so each case must return the class that
// belongs to it. Nothing holds the new key yet, which is why the loader pushes it as a GC root at
// once.
CTrackKeyBase* TrackKey_New(SequenceKeyKind kind) {
  switch (kind) {
    case KEY_GRAPHIC: return new CGraphicTrackKey();
    case KEY_AUDIO: return new CAudioTrackKey();
    case KEY_REAL: return new CRealTrackKey();
    case KEY_COLOUR: return new CColorTrackKey();
    case KEY_BOOL: return new CBoolTrackKey();
    case KEY_STRING: return new CStringTrackKey();
    case KEY_SEQUENCE: return new CSequenceTrackKey();
    case KEY_SPRITE_FRAMES: return new CSpriteFramesTrackKey();
    case KEY_INSTANCE: return new CInstanceTrackKey();
    case KEY_MESSAGE: return new CMessageEventKey();
    case KEY_MOMENT: return new CMomentEventKey();
  }
  return nullptr;
}

// ---- keyframes ----

CKeyframeBase::CKeyframeBase(SequenceKeyKind kind) : channels(new CKeyChannelMap(1)), m_keyKind(kind) {
  m_objectKind = OBJECT_KIND_KEYFRAME;
  // Keyframes of all kinds share one prototype and member table; only their payloads have a class
  // per kind.
  const CSequenceMemberTable t = Keyframe_Members();
  InitNativeClass(this, &s_keyframePrototype, "SequenceKeyframe", "SequenceKeyframePrototype", t.members, t.count);
}

CKeyframeBase::~CKeyframeBase() { delete channels; }

bool CKeyframeBase::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (!marked || !channels) return marked;
  int32_t it = 0;
  while (auto* e = channels->NextEntry(&it, nullptr))
    if (e->value) GC_AddToMarkQueue(e->value, false);
  return marked;
}

void CKeyframeBase::CollectChildChanges() {
  // The stamp is read once before the walk, so each child is passed the same value even if
  // changeStamp moves on the way.
  const int32_t entry = changeStamp;
  int32_t it = 0;
  while (auto* e = channels->NextEntry(&it, nullptr)) {
    if (!e->value) continue;
    // The cast relies on the map holding payloads of this keyframe's own kind. Colour keys also
    // can name a curve, but they take the other branch and are followed through the payload
    // itself.
    if (m_keyKind == KEY_REAL) {
      // A real keyframe follows the listed curves its keys name.
      TakeChildChange(AnimCurve_Get(static_cast<CRealTrackKey*>(e->value)->curveIndex), entry);
    } else {
      TakeChildChange(e->value, entry);
    }
  }
}

CTrackKeyBase* CKeyframeBase::FirstKey() const {
  int32_t it = 0;
  auto* e = channels ? channels->NextEntry(&it, nullptr) : nullptr;
  return e ? e->value : nullptr;
}

CTrackKeyBase* CKeyframeBase::KeyOf(int32_t channel) const {
  auto* e = channels ? channels->Find(channel) : nullptr;
  return e ? e->value : nullptr;
}

// The map must be non-null and not the one already held, since the old map is deleted first. The
// barrier tells the collector about payloads that have just become reachable from this keyframe.
void CKeyframeBase::TakeChannels(CKeyChannelMap* map) {
  delete channels;
  channels = map;
  int32_t it = 0;
  while (auto* e = channels->NextEntry(&it, nullptr))
    if (e->value) GC_WriteBarrier(this, e->value);
}

// ---- stores ----

IKeyframeStore::IKeyframeStore(SequenceKeyKind kind) : m_keyKind(kind) {
  m_objectKind = OBJECT_KIND_KEYFRAME_STORE;
  Struct_InitPlainObject(this);
  m_className = "SequenceKeyframeStore";
  // Its own "keyframes" member, owned by the store.
  AddObject("keyframes", Property_Create(this, KeyframeStore_GetKeyframes, KeyframeStore_SetKeyframes), 0);
}

IKeyframeStore::~IKeyframeStore() {
  // Only the pointer array is freed; the keyframes are garbage collected objects that the store
  // merely keeps marked.
  QZ_FREE(keyframes);
  count = 0;
}

bool IKeyframeStore::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (marked)
    for (int32_t i = 0; i < count; ++i) GC_AddToMarkQueue(keyframes[i], false);
  return marked;
}

void IKeyframeStore::CollectChildChanges() {
  const int32_t entry = changeStamp;
  for (int32_t i = 0; i < count; ++i) TakeChildChange(keyframes[i], entry);
}

bool IKeyframeStore::AddKeyframe(float frame, float length, bool stretch, bool disabled, CKeyChannelMap* map) {
  // The duplicate test comes before any change, so on false the caller can still delete its map.
  // The comparison is exact: 10 and 10.001 are different frames.
  for (int32_t i = 0; i < count; ++i)
    if (keyframes[i]->frame == frame) return false;
  const int32_t old = count++;
  if (count > capacity) {
    // Capacity doubles from 1, so it runs 1, 2, 4, 8 as keyframes are added.
    capacity = capacity == 0 ? 1 : capacity * 2;
    keyframes = static_cast<CKeyframeBase**>(QZ_REALLOC(keyframes, sizeof(CKeyframeBase*) * capacity));
  }
  // Finds the first later keyframe, or appends when there is none. With frames 0, 10 and 20,
  // adding 15 gives j = 2 and moves 20 to slot 3.
  int32_t j = old;
  for (int32_t i = 0; i < old; ++i)
    if (keyframes[i]->frame > frame) {
      j = i;
      break;
    }
  for (int32_t i = old; i > j; --i) keyframes[i] = keyframes[i - 1];
  auto* k = new CKeyframeBase(m_keyKind);
  k->frame = frame;
  k->length = length;
  k->stretch = stretch;
  k->disabled = disabled;
  k->TakeChannels(map);
  keyframes[j] = k;
  GC_WriteBarrier(this, k);
  k->MarkChanged();
  MarkChanged();
  return true;
}

bool IKeyframeStore::FindKeyframeRange(float from, float to, int32_t* first, int32_t* last, float direction,
                                       bool inclusive, float boundary) const {
  const int32_t n = count;
  if (n == 0) return false;
  const float lo = std::min(from, to), hi = std::max(from, to);
  // A backward move returns the higher index in first and the lower in last, so callers must step
  // in the direction of travel.
  const bool reversed = from > to;
  bool endInclusive, startInclusive;
  // Going forward, a keyframe that starts exactly at hi is left for the next step, unless
  // inclusive is set and hi is the boundary. Going backward it counts, and one that ends exactly
  // at lo is left out, unless inclusive is set and lo is 0.
  if (direction > 0) {
    endInclusive = true;
    startInclusive = inclusive && hi == boundary;
  } else {
    startInclusive = true;
    endInclusive = inclusive && lo == 0;
  }
  // The later search for b falls back to index 0 without testing it, so a first keyframe that lies
  // beyond hi has to be refused here.
  if (startInclusive ? keyframes[0]->frame > hi : keyframes[0]->frame >= hi) return false;
  const CKeyframeBase* tail = keyframes[n - 1];
  // A stretched last keyframe has no end of its own, so only an unstretched one can lie wholly
  // before the move.
  if (!tail->stretch) {
    const float e = tail->frame + tail->length;
    if (lo > e || (lo == e && !endInclusive)) return false;
  }
  // Finds the last keyframe starting at or before lo. Index 0 is also the answer when none does,
  // which is right because the first keyframe is then the first one ahead.
  int32_t low = 0, high = n, mid = n / 2;
  while (mid != low) {
    if (keyframes[mid]->frame <= lo)
      low = mid;
    else
      high = mid;
    mid = (low + high) / 2;
  }
  int32_t a = mid;
  const float e = keyframes[a]->frame + keyframes[a]->length;
  if (lo > e || (lo == e && !endInclusive)) ++a;
  low = 0, high = n, mid = n / 2;
  while (mid != low) {
    const float f = keyframes[mid]->frame;
    if (startInclusive ? f <= hi : f < hi)
      low = mid;
    else
      high = mid;
    mid = (low + high) / 2;
  }
  const int32_t b = mid;
  // The move fell into a gap. With keyframes at 0 and 10, both of length 2, going from 4 to 6
  // gives a = 1 and b = 0.
  if (b < a) return false;
  *first = reversed ? b : a;
  *last = reversed ? a : b;
  return true;
}

bool IKeyframeStore::GetKeyframesInRange(int32_t loopMode, float rate, float length, float from, float to,
                                         float direction, CKeyframeRanges* out, bool inclusive, bool wrapped) const {
  *out = CKeyframeRanges{};
  // FindKeyframeRange writes its outputs only on success, so a leg that finds nothing keeps the -1
  // set above.
  auto leg = [&](int k, float a, float b, float d, bool inc, float boundary) {
    return FindKeyframeRange(a, b, &out->first[k], &out->last[k], d, inc, boundary);
  };
  auto two = [&](bool skip0, float a0, float b0, float d0, bool inc0, float bound0, float a1, float b1) {
    const bool r0 = skip0 ? false : leg(0, a0, b0, d0, inc0, bound0);
    // Both legs run before the results are combined; a short-circuit would leave the second range
    // unfilled whenever the first had a hit.
    const bool r1 = leg(1, a1, b1, direction, inclusive, length);
    return r1 ? true : r0;
  };
  switch (loopMode) {
    case 0:
      return leg(0, from, to, direction, inclusive, length);
    case 1:
      // With length 60, a move from 58 to 3 becomes 58 to 60 and then 0 to 3. The first leg is
      // skipped when an inclusive move starts at length, since an inclusive step arriving there
      // already counted a keyframe on that frame.
      if (direction > 0) {
        if (!wrapped && from <= to) return leg(0, from, to, direction, inclusive, length);
        return two(inclusive && from == length, from, length, direction, inclusive, length, 0, to);
      }
      if (!wrapped && to <= from) return leg(0, from, to, direction, inclusive, length);
      return two(inclusive && from == 0, from, 0, direction, inclusive, length, length, to);
    case 2: {
      // In ping-pong a net advance below 0.99 / rate is taken as a bounce. At rate 2 the limit is
      // 0.495, so going forward from 1 to 1.2 is searched as 1 down to 0, then 0 up to 1.2.
      const float t = rate > 0 ? (1.0f / rate) * 0.99f : 0.0f;
      // The direction is the one after the bounce, so the first leg runs with its sign flipped.
      if (direction > 0) {
        if (!wrapped && from <= to && to - from >= t) return leg(0, from, to, direction, false, -1);
        return two(inclusive && from <= 0, from, 0, -direction, false, -1, 0, to);
      }
      if (!wrapped && to <= from && from - to >= t) return leg(0, from, to, direction, false, -1);
      return two(inclusive && length <= from, from, length, -direction, false, -1, length, to);
    }
    default:
      return false;
  }
}

float IKeyframeStore::SpanOf(int32_t i) const {
  const CKeyframeBase* k = keyframes[i];
  if (!k->stretch) return k->length;
  if (i + 1 < count) return keyframes[i + 1]->frame - k->frame;
  // A stretched last keyframe never ends, so the test in FindKeyframeAt holds for any finite time
  // from its start on.
  return std::numeric_limits<float>::infinity();
}

int32_t IKeyframeStore::FindKeyframeAt(float t, float length) const {
  const int32_t n = count;
  if (n == 0) return -1;
  // The interval is half open, so where two keyframes touch, the later one is in effect.
  auto inside = [&](int32_t i) { return keyframes[i]->frame <= t && t < keyframes[i]->frame + SpanOf(i); };
  int32_t lo = 0, hi = n, mid = n >> 1;
  while (n > 1 && lo != mid) {
    if (inside(mid)) return mid;
    if (t < keyframes[mid]->frame)
      hi = mid;
    else
      lo = mid;
    mid = (lo + hi) >> 1;
  }
  // Index 0 is never tested inside the loop, so the final position needs its own test.
  if (inside(mid)) return mid;
  // The half-open test would drop the last keyframe at the very end of the sequence. One at 50
  // with length 10 still applies at t = 60 when the length is 60.
  if (mid == n - 1 && t == length && keyframes[mid]->frame + SpanOf(mid) == length) return mid;
  return -1;
}

// An index out of range gives 0. A stretched keyframe counts up to one frame before the next one,
// or before the sequence end if it is last: from 10 to 20 gives 9.
float IKeyframeStore::GetKeyframeDuration(int32_t i, float length) const {
  if (i < 0 || i >= count) return 0;
  const CKeyframeBase* k = keyframes[i];
  if (!k->stretch) return k->length;
  const float next = i + 1 < count ? keyframes[i + 1]->frame : length;
  return next - k->frame - 1;
}

// The template class and the kind passed on must agree, because FirstKeyOf casts payloads to that
// class while AddKeyframe creates keyframes of the stored kind.
IKeyframeStore* KeyframeStore_New(SequenceKeyKind kind) {
  switch (kind) {
    case KEY_GRAPHIC: return new CKeyFrameStore<CGraphicTrackKey>(kind);
    case KEY_AUDIO: return new CKeyFrameStore<CAudioTrackKey>(kind);
    case KEY_REAL: return new CKeyFrameStore<CRealTrackKey>(kind);
    case KEY_COLOUR: return new CKeyFrameStore<CColorTrackKey>(kind);
    case KEY_BOOL: return new CKeyFrameStore<CBoolTrackKey>(kind);
    case KEY_STRING: return new CKeyFrameStore<CStringTrackKey>(kind);
    case KEY_SEQUENCE: return new CKeyFrameStore<CSequenceTrackKey>(kind);
    case KEY_SPRITE_FRAMES: return new CKeyFrameStore<CSpriteFramesTrackKey>(kind);
    case KEY_INSTANCE: return new CKeyFrameStore<CInstanceTrackKey>(kind);
    case KEY_MESSAGE: return new CKeyFrameStore<CMessageEventKey>(kind);
    case KEY_MOMENT: return new CKeyFrameStore<CMomentEventKey>(kind);
  }
  return nullptr;
}
