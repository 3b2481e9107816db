// An object definition: the class of game instances. Its defaults (sprite,
// mask, depth, flags), its parent and children, its physics settings, the
// code of each of its events (own ones, and those inherited or expanded
// ahead of time, so dispatch is one lookup), and the two lists of its
// existing instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/HashMap/CHashMap.h"

class CCode;
class CInstance;
struct CObjectDef;

enum ObjectDefFlags : uint32_t {
  OBJECTDEF_SOLID = 0x1,
  OBJECTDEF_VISIBLE = 0x2,
  OBJECTDEF_PERSISTENT = 0x4,
  OBJECTDEF_COLLISION_A = 0x8,   // has a collision event, or is the other object of one
  OBJECTDEF_MAY_INDEX = 0x10,    // its instances may enter the spatial index
  OBJECTDEF_COLLISION_B = 0x20,  // its instances stay in the spatial index (a query asked)
  OBJECTDEF_PREPARED = 0x40,     // collision events expanded to descendants
};
// After construction and after clearing: visible, may enter the index.
inline constexpr uint32_t OBJECTDEF_DEFAULT_FLAGS = OBJECTDEF_VISIBLE | OBJECTDEF_MAY_INDEX;

// Object indices from here up are not objects (a parent index there means none).
inline constexpr int32_t OBJECT_INDEX_LIMIT = 100000;
// Bounds every walk up a parent chain; links made by the table never form
// a cycle, but parents set by hand might.
inline constexpr int OBJECT_MAX_ANCESTORS = OBJECT_INDEX_LIMIT;
// Instance ids start here: a target below it is an object index.
inline constexpr int32_t FIRST_INSTANCE_ID = 100000;

// The event map's key: the type in the high half, the subtype sign-extended.
inline int64_t Event_Key(int32_t type, int32_t subtype) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32 |
                              static_cast<uint64_t>(static_cast<int64_t>(subtype)));
}
inline int32_t Event_KeyType(int64_t key) { return static_cast<int32_t>(static_cast<uint64_t>(key) >> 32); }
inline int32_t Event_KeySubtype(int64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }

// One event's code. Inherited and expanded entries share their definer's
// record, which only the definer (owner) deletes.
class CObjectEvent {
 public:
  CObjectEvent() = default;
  CObjectEvent(CCode* code, int32_t owner) : m_code(code), m_owner(owner) {}
  ~CObjectEvent();
  CObjectEvent(const CObjectEvent&) = delete;
  CObjectEvent& operator=(const CObjectEvent&) = delete;

  // The code entry of the action list's first action (the code index is
  // the u32 at byte 32 of its record) when the game has code. False when a
  // count or offset lies outside the image.
  bool LoadFromChunk(const uint8_t* image, size_t imageSize, uint64_t actionList);
  // Runs the code for (self, other) with argument_relative cleared.
  void Execute(CInstance* self, CInstance* other);

  CCode* m_code = nullptr;  // owned; null: nothing runs
  int32_t m_owner = -1;     // index of the defining object
};

// A node of an object's instance list. Each instance also chains the nodes
// that hold it (nextOfInstance), so it can leave every list it is in; `via`
// is the object whose Object_AddInstance made the node.
struct CObjectInstanceList;
struct CObjectDefNode {
  CObjectDefNode* next;
  CObjectDefNode* prev;
  CInstance* instance;
  CObjectInstanceList* list;
  CObjectDef* via;
  CObjectDefNode* nextOfInstance;
};

// Doubly linked, in creation order from the head.
struct CObjectInstanceList {
  CObjectDefNode* head = nullptr;
  CObjectDefNode* tail = nullptr;
  int32_t count = 0;
};

using CObjectEventMap = CHashMap<HashMapInt64Key, CObjectEvent*>;
using CObjectChildMap = CIntHashMap<CObjectDef*>;

struct CObjectDef {
  explicit CObjectDef(int32_t index = -1);
  // Clears (owned events and name, instance list nodes) and frees the maps.
  ~CObjectDef();
  CObjectDef(const CObjectDef&) = delete;
  CObjectDef& operator=(const CObjectDef&) = delete;

  const char* name = nullptr;  // owned when nameOwned (the setters); a caller-made one may point at static text
  uint32_t flags = OBJECTDEF_DEFAULT_FLAGS;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t maskIndex = -1;
  int32_t objectIndex = -1;
  int32_t parentIndex = -1;
  CObjectDef* parent = nullptr;
  CObjectChildMap children{4};
  CObjectEventMap events{8};
  // The records this object defines, deleted with it; the map's other
  // entries are its ancestors' and are never touched when it goes.
  std::vector<CObjectEvent*> ownedEvents;
  uint8_t usesPhysics = 0;
  // Physics settings: shape 0 circle (centre, then a point on the rim),
  // 1 box, 2 polygon; points in pixels, relative to the sprite origin.
  int32_t physicsShape = 0;
  std::vector<std::pair<float, float>> physicsPoints;
  float physicsDensity = 0, physicsRestitution = 0, physicsFriction = 0;
  float physicsLinearDamping = 0, physicsAngularDamping = 0;
  int32_t physicsGroup = 0;
  bool physicsSensor = false, physicsAwake = true, physicsKinematic = false;
  // The instances whose object is this one, and those of this object and
  // every descendant.
  CObjectInstanceList ownInstances;
  CObjectInstanceList familyInstances;
  bool nameOwned = false;
  bool tableOwned = false;  // made by the object table, which destroys it
};

// The reset of construction on an existing definition: the owned name and
// events go, both maps and instance lists are emptied, the fields take
// their defaults (the index stays).
void ObjectDef_Clear(CObjectDef* def);
// Frees both instance lists' nodes and zeroes their counts.
void ObjectDef_ClearInstanceLists(CObjectDef* def);
// Before the definition goes: its instances leave every list they joined
// as its instances and stop pointing at it; the other instances of its
// family list leave that list.
void ObjectDef_DropInstances(CObjectDef* def);

// A copy of the text (empty or null leaves no name); TakeName adopts a
// memory-manager text.
void ObjectDef_SetName(CObjectDef* def, const char* text);
void ObjectDef_TakeName(CObjectDef* def, char* text);

// Fills the definition from its record at the file offset (the format
// version is the general-information chunk's). False when a field, count
// or offset lies outside the image; the definition is then cleared.
bool ObjectDef_LoadFromChunk(CObjectDef* def, const uint8_t* image, size_t imageSize, uint64_t record,
                             int formatVersion);

// Own or inherited event, or null.
CObjectEvent* ObjectDef_GetEvent(const CObjectDef* def, int32_t type, int32_t subtype);
bool ObjectDef_HasEvent(const CObjectDef* def, int32_t type, int32_t subtype);
// Only an event this object defines.
CObjectEvent* ObjectDef_GetOwnEvent(const CObjectDef* def, int32_t type, int32_t subtype);
// Enters the event under the key, replacing what was there (an own record
// that no key holds any more is deleted). A record whose owner is this
// object becomes one of its own.
void ObjectDef_SetEvent(CObjectDef* def, int32_t type, int32_t subtype, CObjectEvent* event);
// A new own event running the code entry of that code index.
CObjectEvent* ObjectDef_AddEventCode(CObjectDef* def, int32_t type, int32_t subtype, int32_t codeIndex);

// Takes the event of that type and subtype out of the object's map, and out
// of every object's that holds the same record there (what inherited it);
// each of them then inherits what its ancestors have there. The record
// stays with its definer until that goes, as it may be running. False when
// the object had no event there.
bool ObjectDef_RemoveEvent(CObjectDef* def, int32_t type, int32_t subtype);

// Stores the parent index and links the parent's record (looked up for
// indices 0 to 999,999, none otherwise), moving the object from its old
// parent's children to the new one's. Events are not inherited here.
void ObjectDef_SetParent(CObjectDef* def, int32_t parentIndex);

// Every ancestor's event the object lacks, nearest ancestor first.
void ObjectDef_InheritEvents(CObjectDef* def);
// The parent's entries the object lacks: the whole chain's events when the
// parent has inherited its own already.
void ObjectDef_InheritFromParent(CObjectDef* def);
// Drops every entry this object does not own.
void ObjectDef_RemoveInheritedEvents(CObjectDef* def);
// Collision events with an object also fire for its descendants, unless
// the object has its own for a descendant; once per object, parent first.
void ObjectDef_Prepare(CObjectDef* def);
// Sets 0x20 on the object and its children, unless it has 0x08 or 0x20.
void ObjectDef_MarkCollidable(CObjectDef* def);

// Appends the instance to the object's own list and to the family list of
// the object and of every ancestor (once).
void Object_AddInstance(CObjectDef* def, CInstance* instance);
// Takes out the nodes that Object_AddInstance (def, instance) made.
void Object_RemoveInstance(CObjectDef* def, CInstance* instance);
// Takes the instance out of every object list it is in.
void Object_UnlinkInstance(CInstance* instance);
