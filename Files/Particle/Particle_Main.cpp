// The type, system and emitter tables and every operation that makes,
// destroys, resets or sets them up.
#include "Files/Particle/Particle_Main.h"

#include <cmath>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_Math.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// A growable table of record pointers whose index is the script's id.
template <typename T>
struct CSlotTable {
  // Holds pointers, not records: growing the table may move this array, but a record pointer from
  // Get stays good until that record is freed. An empty slot is null.
  T** items = nullptr;
  int32_t count = 0;

  // The range test comes first, so a negative index, an index past the end or a table with no
  // array yet answers null without reading items.
  T* Get(int32_t i) const { return i >= 0 && i < count ? items[i] : nullptr; }
  // The lowest empty slot, or one slot more.
  int32_t TakeSlot() {
    // Freed indices are handed out again: with slots 0 and 2 filled and 1 empty this returns 1, so
    // a script's old id can come to name a new record.
    for (int32_t i = 0; i < count; ++i)
      if (!items[i]) return i;
    // No empty slot is left, so the array grows by one entry: three filled slots give index 3 and
    // a count of 4. The new entry is null until the caller stores its record there.
    MemoryManager_ReallocField(reinterpret_cast<void**>(&items), sizeof(T*) * (count + 1), __FILE__, __LINE__);
    items[count] = nullptr;
    return count++;
  }
  // Frees the pointer array and not the records, so callers free those first. The reset to null
  // and 0 lets the table be used again at once.
  void Release() {
    MemoryManager_Free(items);
    items = nullptr;
    count = 0;
  }
};

CSlotTable<PartType> g_Types;
CSlotTable<PartSystem> g_Systems;
// Kept as a running count over all systems: ParticleEmitter_Create adds one, and
// ParticleEmitter_Destroy and FreeEmitters take one off. Any new place that changes inUse must
// change this too.
int32_t g_EmittersInUse = 0;

// The systems whose depth changed since the last deferred-change pass.
int32_t* g_PendingDepth = nullptr;
int32_t g_PendingDepthCount = 0;
int32_t g_PendingDepthCapacity = 0;

// Each system is queued at most once. Setting depth 5 and then 10 leaves one entry, and the later
// pass reads 10 from the record, so the queue needs to hold only the index.
void QueueDepthChange(int32_t system) {
  for (int32_t i = 0; i < g_PendingDepthCount; ++i)
    if (g_PendingDepth[i] == system) return;
  if (g_PendingDepthCount == g_PendingDepthCapacity) {
    // Capacity starts at 16 and doubles, giving 32, 64 and so on. The count goes back to 0 after a
    // pass while the array is kept for the next one.
    g_PendingDepthCapacity = g_PendingDepthCapacity ? g_PendingDepthCapacity * 2 : 16;
    MemoryManager_ReallocField(reinterpret_cast<void**>(&g_PendingDepth), sizeof(int32_t) * g_PendingDepthCapacity,
                               __FILE__, __LINE__);
  }
  g_PendingDepth[g_PendingDepthCount++] = system;
}

void FreeParticles(PartSystem* s) {
  // Runs to capacity and not to count, because slots past the active particles may still hold
  // records that need freeing.
  for (int32_t i = 0; i < s->capacity; ++i) MemoryManager_Free(s->particles[i]);
  MemoryManager_Free(s->particles);
  // The cleared pointer and counts make a second call harmless: Particle_FreeAll empties a system
  // here, and ParticleSystem_DestroyAll then reaches it again through ParticleSystem_Reset.
  s->particles = nullptr;
  s->capacity = 0;
  s->count = 0;
}

void FreeEmitters(PartSystem* s) {
  for (int32_t i = 0; i < s->emitterCount; ++i) {
    // A destroyed emitter keeps its record with inUse 0 and was already taken off the total, so
    // only those still in use are subtracted.
    if (s->emitters[i] && s->emitters[i]->inUse) --g_EmittersInUse;
    MemoryManager_Free(s->emitters[i]);
  }
  MemoryManager_Free(s->emitters);
  s->emitters = nullptr;
  s->emitterCount = 0;
}

// A new particle-system element naming the system, placed at that depth in
// the current room; its id, or -1.
int32_t AddElementAtDepth(int32_t system, int32_t depth) {
  CRoomLayerElement* e = Layer_NewParticleSystemElement();
  if (!e) return -1;
  // Set before the element is added, so it already carries its system index when it is linked into
  // the room.
  static_cast<CLayerParticleSystemElement*>(e)->systemIndex = system;
  int32_t id = Layer_AddElementAtDepth(g_CurrentRoom, depth, e, true, true);
  if (id == -1) Layer_FreeElement(e);  // never linked: back to its pool
  return id;
}

void BindElement(int32_t system, int32_t elementId) {
  CRoomLayerElement* e = Layer_GetElementById(g_CurrentRoom, elementId);
  // The kind test has to come before the cast: static_cast checks nothing at run time, and writing
  // systemIndex to another kind of element would corrupt it.
  if (e && e->kind == LAYER_ELEMENT_PARTICLE_SYSTEM) static_cast<CLayerParticleSystemElement*>(e)->systemIndex = system;
}

// The element step of ParticleSystem_Create: the element's id, or -1.
int32_t MakeCreateElement(int32_t layerId) {
  // System index -1 is a placeholder. The element is made before the system has a slot, and
  // BindElement writes the real index afterwards.
  if (layerId == -1) return AddElementAtDepth(-1, 0);
  CRoomDef* target = Layer_GetTargetRoom();
  if (!target) return -1;
  CRoomLayer* layer = Layer_GetById(target, layerId);
  if (!layer) return -1;
  // The layer was found in a room other than the current one, so the element goes into the current
  // room at depth 0 instead of on that layer.
  if (target != g_CurrentRoom) return AddElementAtDepth(-1, 0);
  CRoomLayerElement* e = Layer_NewParticleSystemElement();
  if (!e) return -1;
  int32_t id = Layer_AddElement(g_CurrentRoom, layer, e, true);
  if (id == -1) {
    // Never linked: back to its pool.
    Layer_FreeElement(e);
    return -1;
  }
  return id;
}
}  // namespace

PartType* ParticleType_Get(int32_t type) { return g_Types.Get(type); }
PartSystem* ParticleSystem_Get(int32_t system) { return g_Systems.Get(system); }

PartEmitter* ParticleEmitter_Get(int32_t system, int32_t emitter) {
  PartSystem* s = g_Systems.Get(system);
  if (!s || emitter < 0 || emitter >= s->emitterCount) return nullptr;
  PartEmitter* e = s->emitters[emitter];
  // The record of a destroyed emitter stays in its slot, so inUse must be tested as well as the
  // pointer. Callers then see a destroyed emitter as null.
  return e && e->inUse ? e : nullptr;
}

// --- types ---

int32_t ParticleType_Create() {
  int32_t i = g_Types.TakeSlot();
  // ParticleType_Clear does not write the additive flag or the last three colour words, so in a
  // new type those start as the allocation leaves them.
  g_Types.items[i] = static_cast<PartType*>(QZ_ALLOC(sizeof(PartType)));
  ParticleType_Clear(i);
  return i;
}

void ParticleType_Destroy(int32_t type) {
  PartType* t = g_Types.Get(type);
  if (!t) return;
  ParticleType_Clear(type);
  MemoryManager_Free(t);
  g_Types.items[type] = nullptr;
}

bool ParticleType_Exists(int32_t type) { return g_Types.Get(type) != nullptr; }

void ParticleType_Clear(int32_t type) {
  PartType* t = g_Types.Get(type);
  if (!t) return;
  t->sprite = -1;
  t->animate = 1;
  t->stretch = 0;
  t->randomFrame = 0;
  t->shape = 0;
  t->sizeMin = t->sizeMax = 1;
  t->sizeIncrement = t->sizeWiggle = 0;
  t->xscale = t->yscale = 1;
  t->lifeMin = t->lifeMax = 100;
  t->deathType = t->deathNumber = 0;
  t->stepType = t->stepNumber = 0;
  t->speedMin = t->speedMax = t->speedIncrement = t->speedWiggle = 0;
  t->directionMin = t->directionMax = t->directionIncrement = t->directionWiggle = 0;
  t->gravityAmount = 0;
  // Directions count counter-clockwise from 0 at the right, so 270 points down the screen. With an
  // amount of 0 it has no effect until a script sets gravity.
  t->gravityDirection = 270;
  t->orientationMin = t->orientationMax = t->orientationIncrement = t->orientationWiggle = 0;
  t->orientationRelative = 0;
  t->colourMode = 0;
  t->colour[0] = t->colour[1] = t->colour[2] = 0xFFFFFF;
  t->alpha1 = t->alpha2 = t->alpha3 = 1;
}

void ParticleType_SetShape(int32_t type, int32_t shape) {
  if (PartType* t = g_Types.Get(type)) {
    t->shape = shape;
    // Sprite -1 selects the built-in shape, so setting a shape drops an earlier sprite.
    // ParticleType_SetSprite leaves the shape number alone.
    t->sprite = -1;
  }
}

void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
  if (PartType* t = g_Types.Get(type)) {
    t->sprite = sprite;
    t->animate = animate;
    t->stretch = stretch;
    t->randomFrame = random;
  }
}

void ParticleType_SetSize(int32_t type, float min, float max, float increment, float wiggle) {
  if (PartType* t = g_Types.Get(type)) {
    t->sizeMin = min;
    t->sizeMax = max;
    t->sizeIncrement = increment;
    t->sizeWiggle = wiggle;
  }
}

void ParticleType_SetScale(int32_t type, float xscale, float yscale) {
  if (PartType* t = g_Types.Get(type)) {
    t->xscale = xscale;
    t->yscale = yscale;
  }
}

void ParticleType_SetLife(int32_t type, int32_t min, int32_t max) {
  if (PartType* t = g_Types.Get(type)) {
    t->lifeMin = min;
    t->lifeMax = max;
  }
}

void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType) {
  if (PartType* t = g_Types.Get(type)) {
    t->stepNumber = number;
    t->stepType = stepType;
  }
}

void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType) {
  if (PartType* t = g_Types.Get(type)) {
    t->deathNumber = number;
    t->deathType = deathType;
  }
}

void ParticleType_SetSpeed(int32_t type, float min, float max, float increment, float wiggle) {
  if (PartType* t = g_Types.Get(type)) {
    t->speedMin = min;
    t->speedMax = max;
    t->speedIncrement = increment;
    t->speedWiggle = wiggle;
  }
}

void ParticleType_SetDirection(int32_t type, float min, float max, float increment, float wiggle) {
  if (PartType* t = g_Types.Get(type)) {
    t->directionMin = min;
    t->directionMax = max;
    t->directionIncrement = increment;
    t->directionWiggle = wiggle;
  }
}

void ParticleType_SetOrientation(int32_t type, float min, float max, float increment, float wiggle, bool relative) {
  if (PartType* t = g_Types.Get(type)) {
    t->orientationMin = min;
    t->orientationMax = max;
    t->orientationIncrement = increment;
    t->orientationWiggle = wiggle;
    t->orientationRelative = relative;
  }
}

void ParticleType_SetGravity(int32_t type, float amount, float direction) {
  if (PartType* t = g_Types.Get(type)) {
    t->gravityAmount = amount;
    t->gravityDirection = direction;
  }
}

namespace {
// Stores the mode together with its n words, since the mode decides what the words mean. Words
// past n keep older values: going from RGB to a single colour rewrites colour[0] and leaves the
// other five. n must not exceed the six words of PartType::colour.
void SetColours(int32_t type, int32_t mode, const int32_t* words, int n) {
  PartType* t = g_Types.Get(type);
  if (!t) return;
  t->colourMode = mode;
  for (int i = 0; i < n; ++i) t->colour[i] = words[i];
}
}  // namespace

void ParticleType_SetColour1(int32_t type, int32_t c1) { SetColours(type, 0, &c1, 1); }

void ParticleType_SetColour2(int32_t type, int32_t c1, int32_t c2) {
  const int32_t w[] = {c1, c2};
  SetColours(type, 1, w, 2);
}

void ParticleType_SetColour3(int32_t type, int32_t c1, int32_t c2, int32_t c3) {
  const int32_t w[] = {c1, c2, c3};
  SetColours(type, 2, w, 3);
}

void ParticleType_SetColourMix(int32_t type, int32_t c1, int32_t c2) {
  const int32_t w[] = {c1, c2};
  SetColours(type, 5, w, 2);
}

void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax) {
  const int32_t w[] = {rmin, rmax, gmin, gmax, bmin, bmax};
  SetColours(type, 3, w, 6);
}

void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax) {
  const int32_t w[] = {hmin, hmax, smin, smax, vmin, vmax};
  SetColours(type, 4, w, 6);
}

void ParticleType_SetAlpha1(int32_t type, float alpha) { ParticleType_SetAlpha3(type, alpha, alpha, alpha); }

void ParticleType_SetAlpha2(int32_t type, float start, float end) {
  // The middle alpha is the midpoint, so the fade is even: a start of 1 and an end of 0 store 1,
  // 0.5 and 0.
  ParticleType_SetAlpha3(type, start, (start + end) * 0.5f, end);
}

void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3) {
  if (PartType* t = g_Types.Get(type)) {
    t->alpha1 = a1;
    t->alpha2 = a2;
    t->alpha3 = a3;
  }
}

void ParticleType_SetBlend(int32_t type, bool additive) {
  // ParticleType_Clear does not reset this flag, so an additive type stays additive after a clear
  // until this is called with false.
  if (PartType* t = g_Types.Get(type)) t->additive = additive;
}

int32_t ParticleType_CountUsed() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_Types.count; ++i) n += g_Types.items[i] != nullptr;
  return n;
}

void ParticleType_FreeAll() {
  for (int32_t i = 0; i < g_Types.count; ++i) MemoryManager_Free(g_Types.items[i]);
  g_Types.Release();
  // The effect types lived in the table just released. Unless the effect module is told, it would
  // go on using indices that are now empty or that later types may take.
  Effect_ForgetTypes();
}

// --- systems ---

int32_t ParticleSystem_Create(int32_t layer, bool persistent) {
  // The element is made before the slot is taken, so a failure here returns -1 with no half-made
  // system in the table. Without the layer model no element is made, and both layer and persistent
  // are ignored.
  int32_t element = -1;
  if (g_DataVersion2) {
    element = MakeCreateElement(layer);
    if (element == -1) return -1;
  }
  int32_t i = g_Systems.TakeSlot();
  auto* s = static_cast<PartSystem*>(QZ_ALLOC(sizeof(PartSystem)));
  g_Systems.items[i] = s;
  // Written before the reset so the record names no element yet. ParticleSystem_Reset also frees
  // through the particle and emitter pointers, so this relies on the allocation arriving zeroed.
  s->layerElement = -1;
  ParticleSystem_Reset(i, false);
  if (g_DataVersion2) {
    // The index is known only now, so the placeholder in the element is replaced and the two
    // records name each other.
    BindElement(i, element);
    s->layerElement = element;
    s->destroyAtRoomEnd = !persistent;
    CRoomLayer* holder = nullptr;
    // Must follow the reset, which sets depth to 0. A system made on a named layer takes the depth
    // of the layer that holds its element: 300 for a layer at depth 300.
    if (layer != -1 && Layer_GetElementById(g_CurrentRoom, element, &holder) && holder)
      s->depth = static_cast<float>(holder->depth);
  }
  return i;
}

void ParticleSystem_Destroy(int32_t system) {
  PartSystem* s = g_Systems.Get(system);
  if (!s) return;
  // Frees the particles and emitters, which would leak if the record went first. The false
  // argument avoids moving an element that is deleted just below.
  ParticleSystem_Reset(system, false);
  if (g_DataVersion2) {
    if (g_CurrentRoom && s->layerElement != -1) Layer_DeleteElement(g_CurrentRoom, s->layerElement, true, false);
    s->layerElement = -1;
    s->destroyAtRoomEnd = 0;
  }
  MemoryManager_Free(s);
  g_Systems.items[system] = nullptr;
}

void ParticleSystem_DestroyAll() {
  // Goes through ParticleSystem_Destroy so that room elements and the emitter total are settled
  // before the table itself is released. Empty slots are passed over.
  for (int32_t i = 0; i < g_Systems.count; ++i) ParticleSystem_Destroy(i);
  g_Systems.Release();
}

bool ParticleSystem_Exists(int32_t system) { return g_Systems.Get(system) != nullptr; }

// Drops particles and emitters and restores the defaults, but the system keeps its index and its
// destroyAtRoomEnd flag. With moveElement set, the room element is also brought to depth 0 to
// match the reset depth; creation and destruction pass false because they handle the element
// themselves.
void ParticleSystem_Reset(int32_t system, bool moveElement) {
  PartSystem* s = g_Systems.Get(system);
  if (!s) return;
  FreeParticles(s);
  FreeEmitters(s);
  s->oldToNew = 1;
  s->depth = 0;
  s->x = s->y = 0;
  s->automaticUpdate = 1;
  s->automaticDraw = 1;
  if (!moveElement || !g_DataVersion2 || !g_CurrentRoom) return;
  CRoomLayer* layer = nullptr;
  Layer_GetElementById(g_CurrentRoom, s->layerElement, &layer);
  // An element already on a layer at depth 0 stays where it is. If no layer was found, the code
  // goes on and makes a new element.
  if (layer && layer->depth == 0) return;
  Layer_DeleteElement(g_CurrentRoom, s->layerElement, true, false);
  s->layerElement = AddElementAtDepth(system, 0);
}

void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew) {
  if (PartSystem* s = g_Systems.Get(system)) s->oldToNew = oldToNew;
}

void ParticleSystem_SetDepth(int32_t system, float depth) {
  PartSystem* s = g_Systems.Get(system);
  if (!s) return;
  s->depth = depth;
  // The room element does not move yet: until ParticleSystem_ProcessDepthChanges runs,
  // ParticleSystem_GetLayer still answers the old layer.
  QueueDepthChange(system);
}

void ParticleSystem_SetPosition(int32_t system, float x, float y) {
  if (PartSystem* s = g_Systems.Get(system)) {
    s->x = x;
    s->y = y;
  }
}

void ParticleSystem_SetAutomaticUpdate(int32_t system, bool on) {
  if (PartSystem* s = g_Systems.Get(system)) s->automaticUpdate = on;
}

void ParticleSystem_SetAutomaticDraw(int32_t system, bool on) {
  if (PartSystem* s = g_Systems.Get(system)) s->automaticDraw = on;
}

int32_t ParticleSystem_GetLayer(int32_t system) {
  PartSystem* s = g_Systems.Get(system);
  if (!s || !g_CurrentRoom) return -1;
  CRoomLayer* layer = nullptr;
  // The lookup fills layer with the one holding the element. A system without a findable element,
  // as when there is no layer model, answers -1.
  if (!Layer_GetElementById(g_CurrentRoom, s->layerElement, &layer) || !layer) return -1;
  return layer->id;
}

void ParticleSystem_SetLayer(int32_t system, int32_t layerId) {
  PartSystem* s = g_Systems.Get(system);
  if (!s || !g_DataVersion2 || !g_CurrentRoom) return;
  Layer_DeleteElement(g_CurrentRoom, s->layerElement, true, false);
  CRoomLayerElement* e = Layer_NewParticleSystemElement();
  if (e) static_cast<CLayerParticleSystemElement*>(e)->systemIndex = system;
  CRoomDef* target = Layer_GetTargetRoom();
  if (!target) {
    // Nothing will place it: back to its pool.
    if (e) Layer_FreeElement(e);
    return;
  }
  CRoomLayer* layer = Layer_GetById(target, layerId);
  if (layer && target == g_CurrentRoom) {
    s->layerElement = Layer_AddElement(g_CurrentRoom, layer, e, true);
    // The system takes over its new layer's depth, so a later ParticleSystem_UpdateLayer looks for
    // a layer at that depth and not at the old one.
    s->depth = static_cast<float>(layer->depth);
    if (s->layerElement == -1 && e) {
      Layer_FreeElement(e);
      // Cleared so that the fallback below does not place an element that has already gone back to
      // its pool.
      e = nullptr;
    }
  }
  if (s->layerElement == -1) {
    // Reached with an element when the system had none on entry and the named layer was not found
    // in the current room: it is then placed by the system's own depth.
    if (e) s->layerElement = Layer_AddElementAtDepth(g_CurrentRoom, Particle_LayerDepth(s->depth), e, true, true);
  } else if (e && e->id == -1) {
    // The layer was not found: the element stays unplaced and goes back.
    Layer_FreeElement(e);
  }
}

void ParticleSystem_ClearParticles(int32_t system) {
  // Frees the particle array as well as the records, so capacity returns to 0. Emitters, position
  // and depth stay.
  if (PartSystem* s = g_Systems.Get(system)) FreeParticles(s);
}

int32_t ParticleSystem_CountParticles(int32_t system) {
  PartSystem* s = g_Systems.Get(system);
  return s ? s->count : 0;
}

int32_t ParticleSystem_CountUsed() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_Systems.count; ++i) n += g_Systems.items[i] != nullptr;
  return n;
}

int32_t ParticleSystem_TableSize() { return g_Systems.count; }

void ParticleSystem_UpdateLayer(int32_t system) {
  PartSystem* s = g_Systems.Get(system);
  if (!s || !g_DataVersion2 || !g_CurrentRoom) return;
  // The element is replaced rather than moved, so its id changes with each call. An element id
  // read from the record earlier must not be kept across this.
  Layer_DeleteElement(g_CurrentRoom, s->layerElement, true, false);
  s->layerElement = AddElementAtDepth(system, Particle_LayerDepth(s->depth));
}

void ParticleSystem_ProcessDepthChanges() {
  // A system destroyed while queued needs no removal from the queue: its slot is empty, and
  // ParticleSystem_UpdateLayer returns at once.
  for (int32_t i = 0; i < g_PendingDepthCount; ++i) ParticleSystem_UpdateLayer(g_PendingDepth[i]);
  g_PendingDepthCount = 0;
}

int32_t ParticleSystem_PendingDepthChangeCount() { return g_PendingDepthCount; }

// --- emitters ---

int32_t ParticleEmitter_Create(int32_t system) {
  PartSystem* s = g_Systems.Get(system);
  if (!s) return -1;
  // Stops at the first slot that is null or whose emitter was destroyed. With slots 0 and 2 in use
  // and 1 destroyed, slot 1 is reused and the array does not grow.
  int32_t slot = 0;
  while (slot < s->emitterCount && s->emitters[slot] && s->emitters[slot]->inUse) ++slot;
  if (slot == s->emitterCount) {
    MemoryManager_ReallocField(reinterpret_cast<void**>(&s->emitters), sizeof(PartEmitter*) * (s->emitterCount + 1),
                               __FILE__, __LINE__);
    s->emitters[s->emitterCount++] = nullptr;
  }
  // A reused slot still holds the destroyed emitter's record. It is replaced by a new allocation,
  // so the old region and stream do not carry over.
  MemoryManager_Free(s->emitters[slot]);
  s->emitters[slot] = static_cast<PartEmitter*>(QZ_ALLOC(sizeof(PartEmitter)));
  s->emitters[slot]->inUse = 1;
  ++g_EmittersInUse;
  return slot;
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
  if (PartEmitter* e = ParticleEmitter_Get(system, emitter)) {
    // The record is marked and not freed, so the indices of the other emitters stay as they are.
    // Its memory goes when the slot is reused or the system's emitters are freed.
    e->inUse = 0;
    --g_EmittersInUse;
  }
}

void ParticleEmitter_DestroyAll(int32_t system) {
  if (PartSystem* s = g_Systems.Get(system)) FreeEmitters(s);
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return ParticleEmitter_Get(system, emitter) != nullptr; }

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
  if (PartEmitter* e = ParticleEmitter_Get(system, emitter)) {
    // Stops the stream and empties the region, but leaves inUse set, so the emitter keeps its
    // index and still counts as used.
    e->streamNumber = 0;
    e->xmin = e->xmax = e->ymin = e->ymax = 0;
    e->distribution = 0;
    e->shape = 0;
    e->streamType = 0;
  }
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
  if (PartEmitter* e = ParticleEmitter_Get(system, emitter)) {
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
  }
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  PartSystem* s = g_Systems.Get(system);
  if (!s) {
    // Unlike the other setters, this one reports a bad system or emitter index on the debug
    // console before returning.
    g_DebugConsole->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  if (emitter < 0 || emitter >= s->emitterCount || !s->emitters[emitter]) {
    g_DebugConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  s->emitters[emitter]->streamType = type;
  s->emitters[emitter]->streamNumber = number;
}

int32_t ParticleEmitter_CountUsed() { return g_EmittersInUse; }

// --- start-up and shutdown ---

void Particle_Init() {
  // Serves a restart as well as a first start: filled tables are emptied, while on a first start
  // both are empty and the loops do not run.
  ParticleType_FreeAll();
  ParticleSystem_DestroyAll();
}

void Particle_FreeAll() {
  for (int32_t i = 0; i < g_Systems.count; ++i)
    if (PartSystem* s = g_Systems.items[i]) {
      // Particles and emitters go first, while the system records that own them still exist. The
      // later ParticleSystem_DestroyAll finds them empty and removes the elements and records.
      FreeParticles(s);
      FreeEmitters(s);
    }
  ParticleType_FreeAll();
  ParticleSystem_DestroyAll();
  MemoryManager_Free(g_PendingDepth);
  g_PendingDepth = nullptr;
  // Count and capacity go to 0 with the pointer, so the next queued change allocates a new array
  // of 16 instead of writing through null.
  g_PendingDepthCount = g_PendingDepthCapacity = 0;
  Particle_FreeTextures();
}
