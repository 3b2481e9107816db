// Object definitions: construction and reset, names, the event map, event
// inheritance and the ahead-of-time expansion of collision events.
#include "Files/Object/Object_Def.h"

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Text.h"
#include "Files/Object/Object_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The event map mixes events the object owns with pointers borrowed from ancestors; ownedEvents
// tells them apart. A null event is never owned.
bool OwnedBy(const CObjectEvent* event, const CObjectDef* def) {
  return event && std::find(def->ownedEvents.begin(), def->ownedEvents.end(), event) != def->ownedEvents.end();
}

void DeleteOwnedEvents(CObjectDef* def) {
  // The map is emptied first because it points at the events about to be deleted. Borrowed events
  // are only dropped from it, as their owners free them.
  def->events.Clear();
  for (CObjectEvent* event : def->ownedEvents) delete event;
  def->ownedEvents.clear();
}

// Whether the record is entered under any key (an expanded collision event
// sits under several).
bool HoldsEvent(CObjectDef* def, const CObjectEvent* event) {
  int32_t at = 0;
  while (CObjectEventMap::Entry* e = def->events.NextEntry(&at, nullptr))
    if (e->value == event) return true;
  return false;
}

// The event leaves the owned list before it is deleted, so DeleteOwnedEvents cannot free it a
// second time.
void DropOwned(CObjectDef* def, CObjectEvent* event) {
  auto& owned = def->ownedEvents;
  owned.erase(std::remove(owned.begin(), owned.end(), event), owned.end());
  delete event;
}

void FreeName(CObjectDef* def) {
  if (def->nameOwned) QZ_FREE(const_cast<char*>(def->name));
  def->name = nullptr;
  def->nameOwned = false;
}

// Enters the event under the key unless the key is taken; true when entered.
bool InsertIfAbsent(CObjectDef* def, int64_t key, CObjectEvent* event) {
  // A key entered with a null event also counts as taken, so it blocks an inherited event.
  if (def->events.Find(key)) return false;
  def->events.Insert(key, event);
  return true;
}

// The event with the other object X also for X's descendants, stopping at
// any descendant the object already has an event for. Each key is entered
// once, so the walk ends however the children are linked; it keeps its own
// stack, as hierarchies in the data may be deep.
void ExpandToChildren(CObjectDef* def, CObjectDef* x, CObjectEvent* event) {
  std::vector<CObjectDef*> pending{x};
  while (!pending.empty()) {
    CObjectDef* at = pending.back();
    pending.pop_back();
    int32_t it = 0;
    while (CObjectChildMap::Entry* e = at->children.NextEntry(&it, nullptr)) {
      CObjectDef* child = e->value;
      // If B is a child of X and C a child of B, an event against X is entered for B and then C.
      // When B's key is taken, B is not pushed and C is not reached through it.
      if (child && InsertIfAbsent(def, Event_Key(4, child->objectIndex), event)) pending.push_back(child);
    }
  }
}

// Expects the parent to be prepared already, which the order in ObjectDef_Prepare provides. The
// parent's map then holds its own expanded events, so looking one level up is enough.
void PrepareOne(CObjectDef* def) {
  if (def->flags & OBJECTDEF_PREPARED) return;
  // Collected first: the expansion inserts into the map being walked.
  std::vector<std::pair<CObjectEvent*, CObjectDef*>> withChildren;
  withChildren.reserve(256);
  int32_t at = 0;
  int64_t key = 0;
  while (CObjectEventMap::Entry* e = def->events.NextEntry(&at, &key)) {
    if (Event_KeyType(key) != 4) continue;
    CObjectDef* x = Object_Get(Event_KeySubtype(key));
    if (x && x->children.Used() > 0) withChildren.emplace_back(e->value, x);
  }
  // Runs before the parent's events are copied, so the object's own event against X wins over a
  // parent's event against a descendant of X.
  for (auto& [event, x] : withChildren) ExpandToChildren(def, x, event);
  if (def->parent) {
    at = 0;
    while (CObjectEventMap::Entry* e = def->parent->events.NextEntry(&at, &key)) {
      // Only collision events against existing objects are copied here; other event types are left
      // to the inherit functions below.
      if (Event_KeyType(key) == 4 && Object_Exists(Event_KeySubtype(key))) InsertIfAbsent(def, key, e->value);
    }
  }
  // Later calls skip the object while this is set, so collision events added afterwards are not
  // expanded.
  def->flags |= OBJECTDEF_PREPARED;
}

}  // namespace

// The event owns its code object, so code must not be shared between events.
CObjectEvent::~CObjectEvent() { delete m_code; }

CObjectDef::CObjectDef(int32_t index) : objectIndex(index) { physicsFriction = 0.2f; }

CObjectDef::~CObjectDef() {
  ObjectDef_DropInstances(this);
  DeleteOwnedEvents(this);
  FreeName(this);
}

// Puts the record back to its defaults but keeps objectIndex, so it can be filled again under the
// same index. The default friction of 0.2 is the one the constructor sets.
void ObjectDef_Clear(CObjectDef* def) {
  ObjectDef_ClearInstanceLists(def);
  DeleteOwnedEvents(def);
  def->children.Clear();
  FreeName(def);
  def->flags = OBJECTDEF_DEFAULT_FLAGS;
  def->spriteIndex = -1;
  def->depth = 0;
  def->maskIndex = -1;
  def->parentIndex = -1;
  def->parent = nullptr;
  def->usesPhysics = 0;
  def->physicsShape = 0;
  def->physicsPoints.clear();
  def->physicsDensity = def->physicsRestitution = 0;
  def->physicsLinearDamping = def->physicsAngularDamping = 0;
  def->physicsFriction = 0.2f;
  def->physicsGroup = 0;
  def->physicsSensor = false;
  def->physicsAwake = true;
  def->physicsKinematic = false;
}

// Stores its own copy; null or empty text leaves the name null. The old name is freed first, so
// the text must not point into it.
void ObjectDef_SetName(CObjectDef* def, const char* text) {
  FreeName(def);
  if (!text || !*text) return;
  def->name = String_Duplicate(text);
  def->nameOwned = true;
}

// Takes over the buffer without copying. FreeName later releases it with QZ_FREE, so it must come
// from the matching allocator. Unlike ObjectDef_SetName, this keeps an empty string.
void ObjectDef_TakeName(CObjectDef* def, char* text) {
  FreeName(def);
  def->name = text;
  def->nameOwned = text != nullptr;
}

CObjectEvent* ObjectDef_GetEvent(const CObjectDef* def, int32_t type, int32_t subtype) {
  if (!def) return nullptr;
  const CObjectEventMap::Entry* e = def->events.Find(Event_Key(type, subtype));
  return e ? e->value : nullptr;
}

bool ObjectDef_HasEvent(const CObjectDef* def, int32_t type, int32_t subtype) {
  return ObjectDef_GetEvent(def, type, subtype) != nullptr;
}

CObjectEvent* ObjectDef_GetOwnEvent(const CObjectDef* def, int32_t type, int32_t subtype) {
  CObjectEvent* event = ObjectDef_GetEvent(def, type, subtype);
  // A null def is allowed: the event is then null, and OwnedBy tests the event before it touches
  // def.
  return OwnedBy(event, def) ? event : nullptr;
}

void ObjectDef_SetEvent(CObjectDef* def, int32_t type, int32_t subtype, CObjectEvent* event) {
  // An event made for this object's index becomes owned; one made for another index is only
  // borrowed. The OwnedBy test keeps an event set under several keys from being listed, and later
  // deleted, twice.
  if (event && event->m_owner == def->objectIndex && !OwnedBy(event, def)) def->ownedEvents.push_back(event);
  const int64_t key = Event_Key(type, subtype);
  CObjectEventMap::Entry* e = def->events.Find(key);
  if (!e) {
    def->events.Insert(key, event);
    return;
  }
  CObjectEvent* old = e->value;
  e->value = event;
  // The new event is already in place, so HoldsEvent looks only for other uses of the old one. If
  // an event sits under two keys, replacing the first leaves it alive and replacing the second
  // deletes it.
  if (old != event && OwnedBy(old, def) && !HoldsEvent(def, old)) DropOwned(def, old);
}

CObjectEvent* ObjectDef_AddEventCode(CObjectDef* def, int32_t type, int32_t subtype, int32_t codeIndex) {
  auto* event = new CObjectEvent(new CCode(codeIndex, 0), def->objectIndex);
  ObjectDef_SetEvent(def, type, subtype, event);
  return event;
}

// Takes the event away from this object and from every object in the hash that holds the same
// record under the key, then lets each inherit again. The record is not deleted here; an owned one
// stays in ownedEvents until the definition is cleared or destroyed.
bool ObjectDef_RemoveEvent(CObjectDef* def, int32_t type, int32_t subtype) {
  const int64_t key = Event_Key(type, subtype);
  const CObjectEventMap::Entry* e = def ? def->events.Find(key) : nullptr;
  if (!e) return false;
  const CObjectEvent* removed = e->value;
  std::vector<CObjectDef*> holders;
  ObjectHash_Iterator it;
  while (CObjectDef* other = ObjectHash_Next(&it)) {
    const CObjectEventMap::Entry* held = other->events.Find(key);
    if (other == def || (held && held->value == removed)) holders.push_back(other);
  }
  // Covers a definition that the hash walk did not meet.
  if (std::find(holders.begin(), holders.end(), def) == holders.end()) holders.push_back(def);
  // All removals come before any inheriting; otherwise a child could copy the record back from an
  // ancestor that still holds it.
  for (CObjectDef* holder : holders) holder->events.Remove(key);
  for (CObjectDef* holder : holders) ObjectDef_InheritEvents(holder);
  return true;
}

namespace {
// Parent indices from here up name no record to link.
constexpr int32_t kParentLookupLimit = 1000000;
}  // namespace

// Leaves the old parent's child map before joining the new one. The index is stored even when it
// names no object, and parent is then null. Events are not touched, so inheriting is a separate
// call.
void ObjectDef_SetParent(CObjectDef* def, int32_t parentIndex) {
  if (def->parent) def->parent->children.Remove(def->objectIndex);
  def->parentIndex = parentIndex;
  def->parent = parentIndex >= 0 && parentIndex < kParentLookupLimit ? Object_Get(parentIndex) : nullptr;
  if (def->parent) def->parent->children.Insert(def->objectIndex, def);
}

// Goes from the nearest ancestor outward, and since a taken key is left alone, the closest event
// wins. The step limit and the test against def end the walk when parent links form a loop.
void ObjectDef_InheritEvents(CObjectDef* def) {
  int steps = 0;
  for (CObjectDef* ancestor = def->parent; ancestor && ancestor != def && steps < OBJECT_MAX_ANCESTORS;
       ancestor = ancestor->parent, ++steps) {
    int32_t at = 0;
    int64_t key = 0;
    while (CObjectEventMap::Entry* e = ancestor->events.NextEntry(&at, &key)) InsertIfAbsent(def, key, e->value);
  }
}

// Looks one level up only, so events from further ancestors arrive only if the parent has
// inherited them first.
void ObjectDef_InheritFromParent(CObjectDef* def) {
  if (!def->parent) return;
  int32_t at = 0;
  int64_t key = 0;
  while (CObjectEventMap::Entry* e = def->parent->events.NextEntry(&at, &key)) InsertIfAbsent(def, key, e->value);
}

void ObjectDef_RemoveInheritedEvents(CObjectDef* def) {
  // Keys are collected first so that the map does not change while it is being walked. Entries
  // with a null event count as inherited and go too.
  std::vector<int64_t> inherited;
  int32_t at = 0;
  int64_t key = 0;
  while (CObjectEventMap::Entry* e = def->events.NextEntry(&at, &key))
    if (!OwnedBy(e->value, def)) inherited.push_back(key);
  for (int64_t k : inherited) def->events.Remove(k);
}

// Ancestors first, from the first one not yet prepared down to the object.
void ObjectDef_Prepare(CObjectDef* def) {
  std::vector<CObjectDef*> chain;
  // With A the parent of B and B the parent of C, none prepared, the chain is C, B, A and is run
  // as A, B, C. If A is prepared, only B and C are run. The size limit ends a loop of parents.
  for (CObjectDef* at = def; at && !(at->flags & OBJECTDEF_PREPARED) && chain.size() <= size_t(OBJECT_MAX_ANCESTORS);
       at = at->parent) {
    chain.push_back(at);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) PrepareOne(*it);
}

void ObjectDef_MarkCollidable(CObjectDef* def) {
  std::vector<CObjectDef*> pending{def};
  while (!pending.empty()) {
    CObjectDef* at = pending.back();
    pending.pop_back();
    // An object that has either flag is passed over and its children are not visited through it.
    // This also ends the walk when child links form a loop.
    if (!at || (at->flags & (OBJECTDEF_COLLISION_A | OBJECTDEF_COLLISION_B))) continue;
    at->flags |= OBJECTDEF_COLLISION_B;
    int32_t it = 0;
    while (CObjectChildMap::Entry* e = at->children.NextEntry(&it, nullptr)) pending.push_back(e->value);
  }
}
