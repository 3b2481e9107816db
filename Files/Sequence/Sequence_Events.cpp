// Sequence events: the event methods a sequence carries, moments (a script
// function per moment key) and broadcast messages (to the running sequence
// instances and to every instance with a broadcast-message event, each
// with an event_data map); the start-up binding of those functions, and
// the room's own sequence list.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RValue.h"
#include "Files/DS/DS_Map.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Event/Event_Walk.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_Reader.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int32_t kEventOther = 7;
constexpr int32_t kBroadcastMessage = 76;
constexpr int32_t kAsyncSystem = 75;

// A pending event keeps what it names reachable until it is performed.
struct CPending {
  // Rooted by CPendingList while the entry is queued and while it is being performed.
  CKeyframeBase* keyframe;
  int32_t id;
  // Set for moments and null for messages: a moment calls its method on this instance, while a
  // broadcast needs just the element id.
  CSequenceInstance* instance;
};

// Events are queued first and performed later, so script can drop a keyframe or an instance in
// between. Add therefore registers both as extra garbage collector roots, and each Add must be
// matched by one removal: through Clear for entries still queued, through Release for entries
// taken out.
struct CPendingList {
  std::vector<CPending> items;
  void Add(const CPending& p) {
    GC_AddExtraRoot(p.keyframe);
    if (p.instance) GC_AddExtraRoot(p.instance);
    items.push_back(p);
  }
  // Drops queued events without performing them. The roots are removed before the items, because
  // the items are the record of what was registered.
  void Clear() {
    for (const CPending& p : items) {
      GC_RemoveExtraRoot(p.keyframe);
      if (p.instance) GC_RemoveExtraRoot(p.instance);
    }
    items.clear();
  }
  // Takes the items, leaving the list empty for what the handlers add.
  std::vector<CPending> Take() {
    // Swapping moves the entries but leaves their roots registered. The caller must hand the
    // vector to Release when it is done, or the objects stay rooted.
    std::vector<CPending> taken;
    taken.swap(items);
    return taken;
  }
  // Static because it works on a vector from Take; the list itself may by then hold new events
  // queued by handlers, whose roots must stay.
  static void Release(const std::vector<CPending>& taken) {
    for (const CPending& p : taken) {
      GC_RemoveExtraRoot(p.keyframe);
      if (p.instance) GC_RemoveExtraRoot(p.instance);
    }
  }
};

CPendingList g_PendingMessageEvents;
CPendingList g_PendingMomentEvents;
CPendingList g_PendingSpriteMessages;

// Calls the method a member holds, with the instance as self and other.
void CallMember(QZObjectBase* holder, const char* member, CSequenceInstance* si) {
  // A null holder, an absent member or a value that is not a script reference ends the call
  // quietly, so a sequence needs to define just the events it uses.
  RValue* cell = holder ? holder->FindSlotByName(member) : nullptr;
  if (!cell || RValue_Kind(cell) != RVK_OBJECT || !cell->obj || cell->obj->m_objectKind != OBJECT_KIND_SCRIPTREF)
    return;
  // The method may overwrite the member it was read from, so the call uses a copy of the value,
  // and both the method and the instance are kept alive until it returns.
  RValue callee = *cell;
  CSequenceKeepAlive keepMethod(callee.obj);
  CSequenceKeepAlive keepInstance(si);
  // This writes to the shared method object, not to the local copy: a self bound earlier is
  // replaced by the real 0, and the call is given si as self and other.
  static_cast<CScriptRef*>(callee.obj)->m_boundSelf = RValue_MakeReal(0);
  RValue result = RValue_MakeUnset();
  Method_Call(si, si, &result, 0, &callee, nullptr);
  RValue_Release(&result);
}

// Null means the event has no member, and callers must test for it. Type 3 with subtype 2 gives
// event_step_end, while type 3 with subtype 3 gives null.
const char* EventName(int32_t type, int32_t subtype) {
  switch (type) {
    case 0: return "event_create";
    case 1: return "event_destroy";
    case 12: return "event_clean_up";
    case 3:
      return subtype == 0 ? "event_step" : subtype == 1 ? "event_step_begin" : subtype == 2 ? "event_step_end" : nullptr;
    default: return nullptr;
  }
}

// Queues the keyframes the head passed between its last and its current position, in the order the
// head met them. Nothing is performed here, so handlers cannot disturb the store during the walk.
void Collect(CPendingList* list, CSequenceInstance* si, CSequence* s, IKeyframeStore* store, int32_t elementId,
             double fps, bool moments) {
  if (!store || store->GetKeyframeCount() == 0) return;
  float rate = s->playbackSpeed;
  // Speed type 0 is divided by fps to give a rate per step; other types are used as they stand. A
  // playbackSpeed of 30 at 60 fps gives 0.5, so 1 / rate below is 2.
  if (s->playbackSpeedType == 0) rate = static_cast<float>(rate / fps);
  // A speedScale of 0 leaves the rate as it is.
  if (si->speedScale != 0) rate *= si->speedScale;
  float direction = si->headDirection;
  // The rate must be a magnitude from here on, so its sign moves into the direction. A rate of 0.5
  // scaled by -2 becomes -1, which turns into rate 1 with the direction reversed.
  if (rate < 0) {
    rate = -rate;
    direction = -direction;
  }
  CKeyframeRanges r;
  if (!store->GetKeyframesInRange(s->loopMode, 1 / rate, s->length, si->lastHeadPosition, si->headPosition, direction,
                                  &r, true, si->wrappedThisStep))
    return;
  // The result has up to two legs; a negative first index marks a leg with no keys.
  for (int leg = 0; leg < 2; ++leg) {
    if (r.first[leg] < 0) continue;
    // Both ends are inclusive and last may lie below first: 4 to 2 visits 4, 3, 2. The end test
    // sits after the visit so that a leg of a single key still runs once.
    const int32_t step = r.last[leg] >= r.first[leg] ? 1 : -1;
    for (int32_t i = r.first[leg];; i += step) {
      if (CKeyframeBase* k = store->At(i))
        list->Add(moments ? CPending{k, elementId, si} : CPending{k, elementId, nullptr});
      if (i == r.last[leg]) break;
    }
  }
}

// Each message of each pending keyframe, to the sequences and then to the
// instances with a broadcast-message event.
void Broadcast(std::vector<CPending> taken, const char* eventType) {
  for (const CPending& p : taken) {
    auto* key = static_cast<CMessageEventKey*>(p.keyframe->FirstKey());
    // Keyframes without a key, or with a key of another kind, send nothing.
    if (!key || key->KeyKind() != KEY_MESSAGE) continue;
    CSequenceKeepAlive keepKey(key);
    // The count and the text are read again for each message, so a handler's change to the key
    // shows from the next message on.
    for (int32_t m = 0; m < key->messageCount; ++m) {
      const char* text = key->messages[m] ? key->messages[m] : "";
      const DSMapPair pairs[] = {{"event_type", 0, eventType},
                                 {"element_id", static_cast<double>(p.id), nullptr},
                                 {"message", 0, text}};
      // The map must exist before any handler runs, as handlers find the message through this
      // global. Each message gets its own map, which is destroyed and reset to -1 afterwards.
      g_EventDataMap = DSMap_CreateFromPairs(3, pairs);
      Sequence_PerformEventAll(g_CurrentRoom, kEventOther, kBroadcastMessage);
      // Instances made by a handler of this broadcast do not receive it.
      const CDispatchPass pass;
      Dispatch_ForEach(pass, kEventOther, kBroadcastMessage,
                       [](CInstance* instance) { PerformEvent_Catch(instance, instance, kEventOther, kBroadcastMessage); });
      if (g_EventDataMap >= 0) DSMap_Destroy(g_EventDataMap);
      g_EventDataMap = -1;
    }
  }
  // The roots are held until the last message is out, since the loop still reads keyframes after
  // handlers have run.
  CPendingList::Release(taken);
}

}  // namespace

// Unlike Sequence_PerformEventAll, this does not look at the paused or finished state; the caller
// decides whether the event is due.
void Sequence_PerformEvent(CSequenceInstance* si, int32_t type, int32_t subtype) {
  const char* name = EventName(type, subtype);
  if (!si || !name) return;
  CallMember(Sequence_Get(si->sequenceIndex), name, si);
}

void Sequence_PerformEventAll(CRoomDef* room, int32_t type, int32_t subtype) {
  // The name stays null for anything but the step events, async system and broadcast message, and
  // then no element is visited.
  const char* name = nullptr;
  if (type == 3) name = EventName(3, subtype);
  if (type == kEventOther && subtype == kAsyncSystem) name = "event_async_system";
  if (type == kEventOther && subtype == kBroadcastMessage) name = "event_broadcast_message";
  if (!room || !name) return;
  // Copied: a method may add or remove elements.
  const std::vector<int32_t> ids(room->sequenceElementIds.items,
                                 room->sequenceElementIds.items + room->sequenceElementIds.count);
  for (int32_t id : ids) {
    // Looked up afresh for each id, because an earlier method may have removed the element;
    // elements added during the loop are not in the copy and wait for the next event.
    CRoomLayerElement* e = Layer_GetElementById(room, id);
    if (!e || e->kind != LAYER_ELEMENT_SEQUENCE) continue;
    CSequenceInstance* si = SequenceInstance_Get(static_cast<CLayerSequenceElement*>(e)->sequenceInstanceId);
    CSequence* s = si ? Sequence_Get(si->sequenceIndex) : nullptr;
    if (!s || si->paused || si->finished) continue;
    CallMember(s, name, si);
  }
}

void SequenceInstance_CollectMessageEvents(CSequenceInstance* si, CSequence* s, int32_t elementId, double fps) {
  Collect(&g_PendingMessageEvents, si, s, s->messageEventKeyframes, elementId, fps, false);
}

void SequenceInstance_CollectMomentEvents(CSequenceInstance* si, CSequence* s, int32_t elementId, double fps) {
  Collect(&g_PendingMomentEvents, si, s, s->momentKeyframes, elementId, fps, true);
}

// Covers the two sequence lists; sprite messages have their own clear.
void Sequence_ClearPendingEvents() {
  g_PendingMessageEvents.Clear();
  g_PendingMomentEvents.Clear();
}

void Sequence_DispatchMessageEvents() { Broadcast(g_PendingMessageEvents.Take(), "sequence event"); }

void Sequence_PerformMomentEvents() {
  // Taken before the first call, so moments queued by a method land in the emptied list and are
  // not performed in this round.
  const std::vector<CPending> taken = g_PendingMomentEvents.Take();
  // The "event" member is the method that Sequence_Prepare stored on the key; a key without one is
  // passed over by CallMember.
  for (const CPending& p : taken) CallMember(p.keyframe->FirstKey(), "event", p.instance);
  CPendingList::Release(taken);
}

void Sprite_AddMessageEvent(CKeyframeBase* keyframe, int32_t id) {
  if (keyframe) g_PendingSpriteMessages.Add(CPending{keyframe, id, nullptr});
}

// Does for a sprite what Collect does for a sequence instance, with scale, direction and head
// positions supplied by the caller and the wrapped flag fixed at false.
void Sprite_CollectMessageEvents(CSequence* q, int32_t id, double fps, float scale, float direction, float from,
                                 float to) {
  IKeyframeStore* store = q ? q->messageEventKeyframes : nullptr;
  if (!store || store->GetKeyframeCount() == 0) return;
  float rate = q->playbackSpeed;
  if (q->playbackSpeedType == 0) rate = static_cast<float>(rate / fps);
  if (scale != 0) rate *= scale;
  if (rate < 0) {
    rate = -rate;
    direction = -direction;
  }
  CKeyframeRanges r;
  if (!store->GetKeyframesInRange(q->loopMode, 1 / rate, q->length, from, to, direction, &r, true, false)) return;
  for (int leg = 0; leg < 2; ++leg) {
    if (r.first[leg] < 0) continue;
    const int32_t step = r.last[leg] >= r.first[leg] ? 1 : -1;
    for (int32_t i = r.first[leg];; i += step) {
      Sprite_AddMessageEvent(store->At(i), id);
      if (i == r.last[leg]) break;
    }
  }
}

void Sprite_DispatchMessageEvents() { Broadcast(g_PendingSpriteMessages.Take(), "sprite event"); }
void Sprite_ClearMessageEvents() { g_PendingSpriteMessages.Clear(); }
// Counts queued keyframes, not the messages they carry.
int32_t Sprite_PendingMessageCount() { return static_cast<int32_t>(g_PendingSpriteMessages.items.size()); }

bool Sequence_Prepare() {
  // The order is fixed by the keys of eventFunctions, which index this table: key 3 is event_step.
  // Keys outside 0 to 6 are skipped.
  static const char* const kMembers[] = {"event_create",     "event_destroy",  "event_clean_up",    "event_step",
                                         "event_step_begin", "event_step_end", "event_async_system"};
  // Slots can be empty, so null entries are stepped over rather than ending the loop.
  for (int32_t i = 0; i < Sequence_Count() || i < Sequence_Capacity(); ++i) {
    CSequence* s = Sequence_Get(i);
    if (!s) continue;
    int32_t it = 0;
    while (auto* e = s->eventFunctions->NextEntry(&it, nullptr)) {
      if (e->key < 0 || e->key > 6) continue;
      RValue method = RValue_MakeReal(-1);
      if (Method_CreateFromIndex(&method, e->value, nullptr) && RValue_Kind(&method) == RVK_OBJECT)
        s->AddRValue(kMembers[e->key], &method, 0);
      RValue_Release(&method);
    }
    IKeyframeStore* moments = s->momentKeyframes;
    for (int32_t k = 0; moments && k < moments->GetKeyframeCount(); ++k) {
      auto* key = static_cast<CMomentEventKey*>(moments->At(k)->FirstKey());
      if (!key || !key->eventName) continue;
      int index = -1;
      if (Function_Find(key->eventName, &index) && index != -1) {
        RValue method = RValue_MakeReal(-1);
        if (Method_CreateFromIndex(&method, index, nullptr)) {
          key->AddRValue("event", &method, 0);
          // The key now refers to a method object, which the collector has to be told about.
          if (RValue_Kind(&method) == RVK_OBJECT) GC_WriteBarrier(key, method.obj);
        }
        RValue_Release(&method);
      }
      // The name is freed whether or not a function was found, and the null makes a second run
      // skip this key.
      QZ_FREE(key->eventName);
      key->eventName = nullptr;
    }
  }
  return true;
}

bool Room_CreateSequenceLayer(CRoomDef* room, const uint8_t* image, size_t imageSize, uint32_t listOffset) {
  if (!room || listOffset == 0) return true;
  CSequenceReader r{image, imageSize, listOffset};
  // A count of 0 or below lists nothing to place.
  const uint64_t countAt = r.at;
  // The count is first read as a signed number so that 0 or less ends early without a layer. The
  // reader is then set back and Count reads it again for entries of 4 bytes.
  if (const int32_t listed = r.I32(); !r.ok || listed <= 0) return r.ok;
  r.at = countAt;
  const uint32_t n = r.Count(4);
  if (!r.ok) return false;
  CRoomLayer* layer = Layer_Create(room, 0, "Sequence");
  if (!layer) return true;
  Layer_SetHighestLoadedId(std::max(Layer_GetHighestLoadedId(), layer->id));
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t id = r.I32();
    // An unknown id is skipped and the rest are still placed.
    if (id < 0 || id >= Sequence_Count() || id >= Sequence_Capacity() || !Sequence_Get(id)) continue;
    auto* e = static_cast<CLayerSequenceElement*>(Layer_NewSequenceElement());
    e->sequenceIndex = id;
    // No instance exists yet, which -1 marks.
    e->sequenceInstanceId = -1;
    e->x = e->y = 0;
    Layer_AddElement(room, layer, e, false);
  }
  return r.ok;
}
