/*
 * Keeps sequences and their playing instances in two slot tables, where an object's id is its slot
 * and a filled slot makes it a collector root. Taking an object out drops the root but deletes
 * nothing; the collector frees it once nothing reaches it, and the Mark methods say what it
 * reaches. A shared evaluation stack records the chain of sequences and tracks being walked, and a
 * copy of it is the key under which an instance finds a track's voice, emitter or object instance.
 * Pushes and pops must therefore match, or those lookups miss.
 */
#include "Files/Sequence/Sequence_Main.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Eval.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_Properties.h"
#include "Platform/Globals/Globals.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

template <typename T>
struct CObjectTable {
  int32_t count = 0;
  int32_t capacity = 0;
  T** items = nullptr;

  // Puts the object into the lowest empty slot and makes it a root. After entries in slots 0, 1
  // and 2 the capacity is 4; clear slot 1 and the next object gets slot 1, so an id may later name
  // another object.
  int32_t Enter(T* object) {
    if (count == capacity) {
      const int32_t grown = capacity == 0 ? 1 : capacity * 2;
      items = static_cast<T**>(QZ_REALLOC(items, sizeof(T*) * grown));
      // New slots must be null, as the search below stops at the first null. With count below
      // capacity one is sure to exist.
      for (int32_t i = capacity; i < grown; ++i) items[i] = nullptr;
      capacity = grown;
    }
    int32_t slot = 0;
    while (items[slot]) ++slot;
    items[slot] = object;
    ++count;
    GC_AddRoot(object);
    return slot;
  }
  T* Get(int32_t i) const { return i >= 0 && i < capacity ? items[i] : nullptr; }
  // Empties the slot without deleting the object. The callers turn null away first, because a null
  // here would match an empty slot and lower count.
  bool Clear(T* object) {
    for (int32_t i = 0; i < capacity; ++i)
      if (items[i] == object) {
        items[i] = nullptr;
        --count;
        GC_RemoveRoot(object);
        return true;
      }
    return false;
  }
  // Drops the roots and the slot array and returns to zero capacity, so ids start from 0 again.
  // The objects are left to the collector.
  void FreeAll() {
    for (int32_t i = 0; i < capacity; ++i)
      if (items[i]) GC_RemoveRoot(items[i]);
    QZ_FREE(items);
    *this = CObjectTable{};
  }
};

struct CSequenceTables {
  CObjectTable<CSequence> sequences;
  CObjectTable<CSequenceInstance> instances;
};
CSequenceTables* s_tables = nullptr;

void InitTables() { s_tables = new CSequenceTables(); }
void ReleaseTables() {
  // Sequence_FreeAll works through s_tables, so it must come before the delete. The null
  // afterwards makes later lookups return nothing.
  Sequence_FreeAll();
  delete s_tables;
  s_tables = nullptr;
}

QZObjectBase* s_sequencePrototype = nullptr;
QZObjectBase* s_instancePrototype = nullptr;

const char* const kEventMembers[] = {"event_create",     "event_destroy",    "event_clean_up",
                                     "event_step",       "event_step_begin", "event_step_end",
                                     "event_async_system", "event_broadcast_message"};

struct CEvalStack {
  int32_t count = 0;
  int32_t capacity = 0;
  QZObjectBase** items = nullptr;
};
CEvalStack g_SequenceEvalStack;

// The maps hold pointers to separately allocated keys. Entries still point to the freed keys
// afterwards, so the maps must be deleted next, with no lookup between.
void FreePathKeys(CHashMap<TrackPathKey, CTrackAudioEntry>* audio, CHashMap<TrackPathKey, CTrackInstanceEntry>* inst) {
  int32_t it = 0;
  if (audio)
    while (auto* e = audio->NextEntry(&it, nullptr)) TrackPath_Free(e->key);
  it = 0;
  if (inst)
    while (auto* e = inst->NextEntry(&it, nullptr)) TrackPath_Free(e->key);
}

}  // namespace

QZ_GLOBAL(SequenceTables, InitTables, ReleaseTables);

// ---- CSequence ----

CSequence::CSequence()
    : messageEventKeyframes(KeyframeStore_New(KEY_MESSAGE)),
      momentKeyframes(KeyframeStore_New(KEY_MOMENT)),
      eventFunctions(new CIntHashMap<int32_t>(128)) {
  m_objectKind = OBJECT_KIND_SEQUENCE;
  Sequence_SetupProperties(this, &s_sequencePrototype);
  for (const char* member : kEventMembers) AddReal(member, -1, 0);
  GC_WriteBarrier(this, messageEventKeyframes);
  GC_WriteBarrier(this, momentKeyframes);
}

// Frees the plain memory the sequence owns; its keyframe stores and tracks are left to the
// collector.
CSequence::~CSequence() {
  QZ_FREE(name);
  delete eventFunctions;
  Sequence_ForgetFramesKeys(this);
}

bool CSequence::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (!marked) return marked;
  if (messageEventKeyframes) GC_AddToMarkQueue(messageEventKeyframes, false);
  if (momentKeyframes) GC_AddToMarkQueue(momentKeyframes, false);
  for (CSequenceBaseTrack* t = firstTrack; t; t = t->next) GC_AddToMarkQueue(t, false);
  return marked;
}

// The track must not be in another list, since both its links are overwritten. Adding A and then B
// gives B, A, with lastTrack still A.
void CSequence::AddTrackFront(CSequenceBaseTrack* track) {
  track->prev = nullptr;
  track->next = firstTrack;
  if (firstTrack)
    firstTrack->prev = track;
  else
    lastTrack = track;
  firstTrack = track;
  GC_WriteBarrier(this, track);
}

namespace {

// Walks depth first: what a track itself holds, then its children, then the next sibling. Clip
// masks keep their two track lists outside firstChild, so these need their own descent.
void VisitObjects(CSequenceBaseTrack* list, std::vector<int32_t>* out, std::vector<const CSequence*>* walked) {
  for (CSequenceBaseTrack* t = list; t; t = t->next) {
    IKeyframeStore* own = t->GetOwnKeyframeStore();
    if (t->type == TRACK_INSTANCE && own) {
      for (int32_t i = 0; i < own->GetKeyframeCount(); ++i) {
        int32_t it = 0;
        while (auto* e = own->At(i)->channels->NextEntry(&it, nullptr)) {
          const int32_t object = static_cast<CInstanceTrackKey*>(e->value)->objectIndex;
          // An object keeps the place of its first discovery: keys naming 5, 3, 5 give 5, 3.
          if (object != -1 && std::find(out->begin(), out->end(), object) == out->end()) out->push_back(object);
        }
      }
    } else if (t->type == TRACK_CLIPMASK) {
      auto* clip = static_cast<CSequenceClipMaskTrack*>(t);
      VisitObjects(clip->maskTrack, out, walked);
      VisitObjects(clip->subjectTrack, out, walked);
    } else if (t->type == TRACK_SEQUENCE && own) {
      for (int32_t i = 0; i < own->GetKeyframeCount(); ++i) {
        int32_t it = 0;
        while (auto* e = own->At(i)->channels->NextEntry(&it, nullptr)) {
          CSequence* nested = Sequence_Get(static_cast<CSequenceTrackKey*>(e->value)->sequenceIndex);
          // A sequence that plays itself, directly or through others, is walked once.
          if (!nested || std::find(walked->begin(), walked->end(), nested) != walked->end()) continue;
          // Listed before the descent, so a track inside that plays the same sequence finds it and
          // stops.
          walked->push_back(nested);
          VisitObjects(nested->firstTrack, out, walked);
        }
      }
    }
    VisitObjects(t->firstChild, out, walked);
  }
}

}  // namespace

int32_t* CSequence::GetObjects(int32_t* count) {
  std::vector<int32_t> found;
  std::vector<const CSequence*> walked{this};
  VisitObjects(firstTrack, &found, &walked);
  *count = static_cast<int32_t>(found.size());
  if (found.empty()) return nullptr;
  auto* out = static_cast<int32_t*>(QZ_ALLOC(sizeof(int32_t) * found.size()));
  std::copy(found.begin(), found.end(), out);
  return out;
}

// ---- TrackPath ----

uint32_t TrackPath_Hash(const TrackPath* path) {
  uint32_t h = 0;
  for (int32_t i = 0; i < path->count; ++i) {
    const uint64_t full = path->words[i];
    // The word was widened to 64 bits, so the shift by 32 is defined where addresses have 32 bits
    // too.
    const uint32_t w = static_cast<uint32_t>(full) ^ static_cast<uint32_t>(full >> 32);
    // The shift depends on the position, so the order of the objects counts as well as their
    // addresses: word 0 uses 7, word 24 uses 31 and word 25 uses 0.
    const uint32_t s = static_cast<uint32_t>(i + 7) & 31;
    h ^= (w << (31 - s)) | (w >> s);
  }
  return h;
}

// Compares addresses in order, so one track reached through two different sequence tracks has two
// paths.
bool TrackPath_Equal(const TrackPath* a, const TrackPath* b) {
  if (a->count != b->count) return false;
  for (int32_t i = 0; i < a->count; ++i)
    if (a->words[i] != b->words[i]) return false;
  return true;
}

TrackPath* TrackPath_CopyCurrent() {
  auto* path = static_cast<TrackPath*>(QZ_ALLOC(sizeof(TrackPath)));
  path->count = g_SequenceEvalStack.count;
  // At least one word is allocated, so a path copied from an empty stack has a block of its own
  // too.
  path->words = static_cast<uintptr_t*>(QZ_ALLOC(sizeof(uintptr_t) * std::max(path->count, 1)));
  for (int32_t i = 0; i < path->count; ++i) path->words[i] = reinterpret_cast<uintptr_t>(g_SequenceEvalStack.items[i]);
  return path;
}

void TrackPath_Free(TrackPath* path) {
  if (!path) return;
  QZ_FREE(path->words);
  QZ_FREE(path);
}

// ---- CSequenceInstance ----

CSequenceInstance::CSequenceInstance()
    : trackAudio(new CTrackAudioMap(8)), trackInstances(new CTrackInstanceMap(8)) {
  m_objectKind = OBJECT_KIND_SEQUENCE_INSTANCE;
  SequenceInstance_SetupProperties(this, &s_instancePrototype);
}

CSequenceInstance::~CSequenceInstance() {
  // The keys go before the maps that point to them. After PreFree the audio map is empty and adds
  // none.
  FreePathKeys(trackAudio, trackInstances);
  delete trackAudio;
  delete trackInstances;
}

bool CSequenceInstance::Mark(uint32_t* bitmap, int bits) {
  const bool marked = QZObjectBase::Mark(bitmap, bits);
  if (!marked) return marked;
  // The sequence and the object instances are held by number, so they are looked up at each mark;
  // a number that finds nothing is skipped.
  if (CSequence* s = Sequence_Get(sequenceIndex)) GC_AddToMarkQueue(s, false);
  if (firstEvalNode) GC_AddToMarkQueue(firstEvalNode, false);
  int32_t it = 0;
  while (auto* e = trackInstances->NextEntry(&it, nullptr)) {
    // The map is plain memory, so its track keys must be queued from here.
    if (e->value.key) GC_AddToMarkQueue(e->value.key, false);
    if (e->value.instanceId >= 0)
      if (CInstance* instance = Instance_Find(e->value.instanceId)) GC_AddToMarkQueue(instance, false);
  }
  return marked;
}

void CSequenceInstance::PreFree() {
  SequenceInstance_FreeTrackAudio(this);
  QZObjectBase::PreFree();
}

// ---- tables ----

CSequence* Sequence_Create() {
  auto* s = new CSequence();
  s->id = s_tables->sequences.Enter(s);
  return s;
}

void Sequence_Destroy(CSequence* sequence) {
  // The sequence may outlive this call: whatever still reaches it keeps it, but lookups by id or
  // name no longer find it.
  if (sequence) s_tables->sequences.Clear(sequence);
}

CSequence* Sequence_Get(int32_t index) { return s_tables ? s_tables->sequences.Get(index) : nullptr; }
bool Sequence_ExistsIndex(int32_t index) { return Sequence_Get(index) != nullptr; }

bool Sequence_Exists(const QZObjectBase* object) {
  if (!object || !s_tables) return false;
  // The given pointer is compared but not read through. The loop runs to capacity, not count,
  // because cleared slots leave gaps.
  for (int32_t i = 0; i < s_tables->sequences.capacity; ++i)
    if (s_tables->sequences.items[i] == object) return true;
  return false;
}

CSequence* Sequence_FindByName(const char* name) {
  if (!name || !s_tables) return nullptr;
  for (int32_t i = 0; i < s_tables->sequences.capacity; ++i) {
    CSequence* s = s_tables->sequences.items[i];
    // With duplicate names the lowest id wins; sequences without a name are passed over.
    if (s && s->name && std::strcmp(s->name, name) == 0) return s;
  }
  return nullptr;
}

int32_t Sequence_FindIndexByName(const char* name) {
  CSequence* s = Sequence_FindByName(name);
  return s ? s->id : -1;
}

const char* Sequence_GetName(int32_t index) {
  CSequence* s = Sequence_Get(index);
  return s ? s->name : nullptr;
}

int32_t Sequence_Count() { return s_tables ? s_tables->sequences.count : 0; }
// The bound for a loop over ids. With ids 0 and 2 in use the count is 2, and a loop up to that
// would miss id 2.
int32_t Sequence_Capacity() { return s_tables ? s_tables->sequences.capacity : 0; }

CSequenceInstance* SequenceInstance_Create() {
  auto* instance = new CSequenceInstance();
  instance->id = s_tables->instances.Enter(instance);
  return instance;
}

CSequenceInstance* SequenceInstance_Get(int32_t id) { return s_tables ? s_tables->instances.Get(id) : nullptr; }
int32_t SequenceInstance_Count() { return s_tables ? s_tables->instances.count : 0; }

void SequenceInstance_Unlist(CSequenceInstance* instance) {
  if (instance && s_tables) s_tables->instances.Clear(instance);
}

void Sequence_FreeAll() {
  if (!s_tables) return;
  s_tables->sequences.FreeAll();
  s_tables->instances.FreeAll();
}

void Sequence_Shutdown() {
  Sequence_FreeAll();
  AnimCurve_FreeAll();
}

bool Sequence_GetTrackKeyframesInRange(float to, float from, float direction, float speedFactor,
                                       CSequenceBaseTrack* track, const CSequence* sequence, CKeyframeRanges* out) {
  *out = CKeyframeRanges{};
  IKeyframeStore* store = track && sequence ? track->GetKeyframeStore() : nullptr;
  if (!store) return false;
  // The store takes a rate without sign, so the sign goes into the direction: factor -2 at speed
  // 30 gives -60, passed on as 60 with the direction turned.
  const float v = speedFactor * sequence->playbackSpeed;
  return store->GetKeyframesInRange(sequence->loopMode, std::fabs(v), sequence->length, from, to,
                                    v < 0 ? -direction : direction, out, false, false);
}

// ---- evaluation stack ----

void SequenceEvalStack_Push(QZObjectBase* object) {
  CEvalStack& s = g_SequenceEvalStack;
  // Capacity grows 1, 2, 4 and is kept after pops, so later walks reuse the block.
  if (s.count == s.capacity) {
    s.capacity = s.capacity == 0 ? 1 : s.capacity * 2;
    s.items = static_cast<QZObjectBase**>(QZ_REALLOC(s.items, sizeof(QZObjectBase*) * s.capacity));
  }
  s.items[s.count++] = object;
}

void SequenceEvalStack_Pop() {
  if (g_SequenceEvalStack.count > 0) --g_SequenceEvalStack.count;
}

int32_t SequenceEvalStack_Count() { return g_SequenceEvalStack.count; }

// Lets walks over nested sequences stop when a sequence is already being walked further up.
bool SequenceEvalStack_Contains(const QZObjectBase* object) {
  for (int32_t i = 0; i < g_SequenceEvalStack.count; ++i)
    if (g_SequenceEvalStack.items[i] == object) return true;
  return false;
}
