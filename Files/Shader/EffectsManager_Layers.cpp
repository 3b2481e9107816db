// Layer effects: the effect value a layer holds, the effects every room's
// layers get once per run, the step of their hosts and the room events
// they receive. Each room lists the ids of its layers with effects; the
// walks over that list work on a copy and find each layer again by its id,
// so a host method that sets or clears effects or destroys layers touches
// nothing freed and visits no layer twice.
#include <cstring>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

bool NameAsksForEffect(const char* name) {
  return name && (std::strncmp(name, "effect_", 7) == 0 || std::strncmp(name, "filter_", 7) == 0);
}

// "_" followed by the layer's name.
char* HiddenName(const char* layerName) { return String_Concat("_", layerName); }

std::vector<int32_t> EffectLayerIds(const CRoomDef* room) {
  return std::vector<int32_t>(room->effectLayerIds.items, room->effectLayerIds.items + room->effectLayerIds.count);
}

// The layer of the room that still has that id and holds an effect value.
EffectInstance* EffectOf(CRoomDef* room, int32_t id, bool visibleOnly) {
  CRoomLayer* layer = Layer_GetById(room, id);
  if (!layer || (visibleOnly && !layer->visible)) return nullptr;
  return FX_GetEffectInstance(&layer->effect);
}

// Makes the effect and puts it on the layer; false when none was made.
bool Attach(EffectsManager* manager, CRoomDef* room, CRoomLayer* layer, const char* name, RValue* value) {
  if (!manager->CreateEffect(name, false, value)) return false;
  Layer_SetEffect(layer, value);
  Room_AddEffectLayerId(room, layer->id);
  return true;
}

}  // namespace

void Layer_SetEffect(CRoomLayer* layer, const RValue* value) {
  if (layer && value) Layer_StoreEffectValue(layer, value);
}

void EffectsManager::Init() {
  if (m_initialised) return;
  DropHiddenInstance();
  HiddenInstance();
  for (int32_t r = 0; r < Room_Count(); ++r) {
    CRoomDef* room = Room_Get(r);
    if (!room) continue;
    for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next) {
      if (!layer->effectInfo && NameAsksForEffect(layer->name)) {
        char* name = HiddenName(layer->name);
        GetEffectInfo(name);
        QZ_FREE(name);
      }
      CreateLayerEffect(room, layer);
    }
  }
  m_initialised = true;
}

void EffectsManager::CreateLayerEffect(CRoomDef* room, CRoomLayer* layer) {
  if (!room || !layer) return;
  ScopedRValue value;
  if (const LayerEffectInfo* description = layer->effectInfo) {
    if (!Attach(this, room, layer, description->effectType, value.value())) return;
    EffectInstance* instance = FX_GetEffectInstance(value.value());
    for (int32_t i = 0; i < description->paramCount; ++i) {
      const LayerEffectParam& p = description->params[i];
      instance->SetParameterFromData(p.name, p.valueKind, p.valueCount, p.values);
    }
    return;
  }
  if (!NameAsksForEffect(layer->name) || RValue_Kind(&layer->effect) != RVK_UNDEFINED) return;
  char* name = HiddenName(layer->name);
  Attach(this, room, layer, name, value.value());
  QZ_FREE(name);
}

void EffectsManager::StepLayerEffects(CRoomDef* room) {
  if (!room) room = g_CurrentRoom;
  FX_FreePendingSurfaces();
  if (room) {
    for (int32_t id : EffectLayerIds(room)) {
      EffectInstance* instance = EffectOf(room, id, true);
      if (!instance || instance->m_lastStep == m_stepCounter) continue;
      GCRootScope hold(instance);
      if (instance->m_host) FX_CallHostMethod(instance->m_host, "step", 0, nullptr);
      instance->m_lastStep = m_stepCounter;
    }
  }
  ++m_stepCounter;
}

void EffectsManager::ClearAllLayerEffects() {
  for (int32_t r = 0; r < Room_Count(); ++r) {
    CRoomDef* room = Room_Get(r);
    if (!room) continue;
    for (int32_t id : EffectLayerIds(room))
      if (CRoomLayer* layer = Layer_GetById(room, id)) Layer_SetEffect(layer, &g_UndefinedValue);
    Room_ClearEffectLayerIds(room);
  }
  DropHiddenInstance();
  m_initialised = false;
}

void EffectsManager::Reset() {
  ClearAllLayerEffects();
  m_stepCounter = 0;
}

void FX_StepLayerEffects(CRoomDef* room) { EffectsManager_Get()->StepLayerEffects(room); }

void FX_CallLayerEvent(const char* name, CRoomDef* room, bool visibleOnly) {
  if (!room) room = g_CurrentRoom;
  if (!room) return;
  for (int32_t id : EffectLayerIds(room)) {
    EffectInstance* instance = EffectOf(room, id, visibleOnly);
    if (!instance || !instance->m_host) continue;
    GCRootScope hold(instance);
    FX_CallHostMethod(instance->m_host, name, 0, nullptr);
  }
}

void FX_ClearAllLayerEffects() { EffectsManager_Get()->ClearAllLayerEffects(); }
