// The layer model: ids, lookups, the target room, the forced draw depth,
// creating layers and linking elements.
#include "Files/Room/Room_Layer.h"

#include <algorithm>
#include <cstdint>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_LayerWalk.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
// Layer_NewLayerId takes one above the larger of this and s_highestLayerIdLoaded, so with both at
// 0 the first layer id is 1, while element ids start at 0.
int32_t s_highestLayerIdIssued = 0;
int32_t s_highestLayerIdLoaded = 0;
int32_t s_nextElementId = 0;
int32_t s_targetRoom = -1;
bool s_depthForced = false;
float s_forcedDepth = 0;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An element of an active instance in play leads its layer.
bool LeadsLayer(const CRoomLayerElement* element) {
  // Unbound instance elements do not count as leading, even when an instance will be attached to
  // them later.
  if (element->kind != LAYER_ELEMENT_INSTANCE || !element->bound) return false;
  const CInstance* instance = static_cast<const CLayerInstanceElement*>(element)->instance;
  return instance && !(instance->flags & INSTANCE_DEACTIVATED);
}

// A null after puts the element at the front; in an empty list it becomes both first and last.
// Only links and count change here: the element's layer field and the room's maps are the caller's
// work.
void InsertAfter(CRoomLayer* layer, CRoomLayerElement* after, CRoomLayerElement* element) {
  element->previous = after;
  element->next = after ? after->next : layer->elements.first;
  if (element->next)
    element->next->previous = element;
  else
    layer->elements.last = element;
  if (after)
    after->next = element;
  else
    layer->elements.first = element;
  ++layer->elements.count;
}
}  // namespace

bool Layer_SystemActive() { return g_DataVersion2; }

bool Layer_NameMatches(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  // The loop ends when either name runs out, so this holds only if both ended together: "Tiles"
  // matches "tILES" but not "Tiles2", and two empty names match.
  return *a == *b;
}

CRoomDef* Layer_GetTargetRoom() {
  // A target index that Room_Get finds no room for falls back to the current room, but the index
  // stays set.
  if (s_targetRoom != -1)
    if (CRoomDef* room = Room_Get(s_targetRoom)) return room;
  return g_CurrentRoom;
}

void Layer_SetTargetRoom(int32_t roomIndex) { s_targetRoom = roomIndex; }
int32_t Layer_GetTargetRoomIndex() { return s_targetRoom; }

void Layer_SetForcedDepth(bool forced, float depth) {
  s_depthForced = forced;
  s_forcedDepth = depth;
}
void Layer_FreeRunState() {
  Layer_DiscardScriptInstance();
  s_highestLayerIdLoaded = 0;
  s_targetRoom = -1;
  s_depthForced = false;
  s_forcedDepth = 0;
}

bool Layer_IsDepthForced() { return s_depthForced; }
float Layer_GetForcedDepth() { return s_forcedDepth; }

CRoomLayer* Layer_GetById(CRoomDef* room, int32_t id) {
  if (!room) return nullptr;
  auto* entry = room->layerMap.Find(id);
  return entry ? entry->value : nullptr;
}

CRoomLayer* Layer_GetByName(CRoomDef* room, const char* name) {
  if (!room || !name) return nullptr;
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next)
    if (Layer_NameMatches(layer->name, name)) return layer;
  return nullptr;
}

CRoomLayer* Layer_FindByNameOrId(CRoomDef* room, const RValue* value) {
  if (!value) return nullptr;
  // A string is looked up by name only; text such as "12" is never tried as an id.
  if (RValue_Kind(value) == RVK_STRING) return Layer_GetByName(room, RValue_GetCString(value));
  return Layer_GetById(room, Arg_GetInt32(value, 0));
}

CRoomLayerElement* Layer_GetElementById(CRoomDef* room, int32_t elementId, CRoomLayer** layerOut) {
  if (!room) return nullptr;
  // The remembered element is answered without consulting the map, so it must still be a live
  // element of this room. A failed lookup leaves it unchanged.
  CRoomLayerElement* element = room->lastElement;
  if (!element || element->id != elementId) {
    auto* entry = room->elementMap.Find(elementId);
    element = entry ? entry->value : nullptr;
    if (element) room->lastElement = element;
  }
  // On a miss layerOut is not written, so the caller's own starting value remains.
  if (element && layerOut) *layerOut = element->layer;
  return element;
}

int32_t Layer_GetInstanceLayerId(CRoomDef* room, int32_t instanceId) {
  if (!room) return -1;
  auto* entry = room->instanceElementMap.Find(instanceId);
  return entry && entry->value->layer ? entry->value->layer->id : -1;
}

void Layer_SetHighestLoadedId(int32_t id) { s_highestLayerIdLoaded = id; }
int32_t Layer_GetHighestLoadedId() { return s_highestLayerIdLoaded; }

// Room data may hold any id: the counter stops at the largest int32
// rather than overflowing.
int32_t Layer_NewLayerId() {
  // With 5 issued and 12 loaded this gives 13, and the following call gives 14. The sum is made in
  // 64 bits so that adding 1 cannot overflow before the clamp.
  const int64_t next = int64_t(std::max(s_highestLayerIdIssued, s_highestLayerIdLoaded)) + 1;
  s_highestLayerIdIssued = static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX));
  return s_highestLayerIdIssued;
}

int32_t Layer_NewElementId() { return s_nextElementId++; }

void Layer_ResetIds() { s_highestLayerIdIssued = s_highestLayerIdLoaded = s_nextElementId = 0; }

void Layer_InsertByDepth(CRoomDef* room, CRoomLayer* layer) {
  // Passing equal depths keeps creation order among them: a new layer of depth 100 in 0, 100, 200
  // lands just before 200.
  CRoomLayer* before = room->layers.first;
  while (before && before->depth <= layer->depth) before = before->next;
  layer->next = before;
  // With no deeper layer the newcomer goes after the current last one, which is null in an empty
  // room.
  layer->previous = before ? before->previous : room->layers.last;
  if (layer->previous)
    layer->previous->next = layer;
  else
    room->layers.first = layer;
  if (before)
    before->previous = layer;
  else
    room->layers.last = layer;
  ++room->layers.count;
  // The map is keyed by the id, so the layer needs its final id before it is inserted, as its
  // depth must be set for the search above.
  room->layerMap.Insert(layer->id, layer);
}

CRoomLayer* Layer_Create(CRoomDef* room, int32_t depth, const char* name) {
  CRoomLayer* layer = Layer_NewLayer();
  layer->id = Layer_NewLayerId();
  layer->depth = depth;
  layer->name = String_Duplicate(name);
  if (room) Layer_InsertByDepth(room, layer);
  return layer;
}

CRoomLayer* Layer_CreateDynamic(CRoomDef* room, int32_t depth) {
  CRoomLayer* layer = Layer_Create(room, depth, nullptr);
  layer->dynamic = true;
  return layer;
}

void Layer_UnlinkElement(CRoomLayer* layer, CRoomLayerElement* element) {
  // Done first, while the element's links still lead to its neighbours; they are cleared at the
  // end.
  LayerWalk_ForgetElement(element);
  if (element->previous)
    element->previous->next = element->next;
  else
    layer->elements.first = element->next;
  if (element->next)
    element->next->previous = element->previous;
  else
    layer->elements.last = element->previous;
  // The element keeps its layer pointer, and the room's maps and lastElement are not touched here.
  element->next = element->previous = nullptr;
  --layer->elements.count;
}

// Instance elements go first (those of deactivated instances last); other
// elements right after the leading elements of active instances.
void Layer_LinkElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element) {
  element->layer = layer;
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    auto* own = static_cast<CLayerInstanceElement*>(element);
    // The instance pointer decides the place, so it must be set before linking for a deactivated
    // instance to go last; an element with no instance goes to the front.
    const bool deactivated = own->instance && (own->instance->flags & INSTANCE_IN_DEACTIVATED_LIST);
    InsertAfter(layer, deactivated ? layer->elements.last : nullptr, element);
    if (room) room->instanceElementMap.Insert(own->instanceId, element);
  } else {
    CRoomLayerElement* after = nullptr;
    // The scan stops at the first element that does not lead. With active instances A and B
    // followed by sprite S, a new tile T gives A, B, T, S; with no leading element it goes to the
    // front.
    for (CRoomLayerElement* at = layer->elements.first; at && LeadsLayer(at); at = at->next) after = at;
    InsertAfter(layer, after, element);
  }
  if (room) room->elementMap.Insert(element->id, element);
}

int32_t Layer_AddElement(CRoomDef* room, CRoomLayer* layer, CRoomLayerElement* element, bool instantiate) {
  // Checked before an id is drawn, so a refused call uses up no id and leaves the element
  // unlinked.
  if (!room || !layer || !element) return -1;
  // The id comes before linking because Layer_LinkElement files the element under it in
  // elementMap.
  element->id = Layer_NewElementId();
  Layer_LinkElement(room, layer, element);
  if (instantiate) Layer_InstantiateElement(room, layer, element);
  return element->id;
}

int32_t Layer_AddElementAtDepth(CRoomDef* room, int32_t depth, CRoomLayerElement* element, bool instantiate,
                                bool dynamicOnly) {
  if (!room || !element) return -1;
  CRoomLayer* taken = nullptr;
  // Layers ascend in depth, so the search can end at the first deeper one; testing taken keeps the
  // first match.
  for (CRoomLayer* layer = room->layers.first; layer && layer->depth <= depth && !taken; layer = layer->next)
    if (layer->depth == depth && (!dynamicOnly || layer->dynamic)) taken = layer;
  if (!taken) {
    // Only dynamicOnly callers get a layer made for them; otherwise the element stays unlinked and
    // still belongs to the caller.
    if (!dynamicOnly) return -1;
    taken = Layer_CreateDynamic(room, depth);
  }
  return Layer_AddElement(room, taken, element, instantiate);
}
