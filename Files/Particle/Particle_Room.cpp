// Systems across room changes (layer model only): at room end every system
// leaves its element; systems that end with the room go, the others
// remember the named layer they were on, and at the next room start they
// join that layer (made when the room has none) or a layer at their depth.
#include <optional>
#include <string>
#include <vector>

#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Math.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {
std::vector<std::optional<std::string>> g_LayerNames;
}  // namespace

void ParticleSystem_RoomEnd() {
  if (!g_DataVersion2) return;
  g_LayerNames.assign(static_cast<size_t>(ParticleSystem_TableSize()), std::nullopt);
  for (int32_t i = 0; i < ParticleSystem_TableSize(); ++i) {
    PartSystem* s = ParticleSystem_Get(i);
    if (!s) continue;
    CRoomLayer* layer = nullptr;
    if (s->layerElement != -1 && g_CurrentRoom) {
      Layer_GetElementById(g_CurrentRoom, s->layerElement, &layer);
      Layer_DeleteElement(g_CurrentRoom, s->layerElement, false, false);
    }
    s->layerElement = -1;
    if (s->destroyAtRoomEnd) {
      ParticleSystem_Destroy(i);
      continue;
    }
    // The layer record outlives the element's removal (dynamic layers are kept).
    if (layer && !layer->dynamic && layer->name) g_LayerNames[i] = layer->name;
  }
}

void ParticleSystem_AttachToRoom() {
  if (!g_DataVersion2 || !g_CurrentRoom) return;
  CRoomDef* room = g_CurrentRoom;
  g_LayerNames.resize(static_cast<size_t>(ParticleSystem_TableSize()));
  for (int32_t i = 0; i < ParticleSystem_TableSize(); ++i) {
    PartSystem* s = ParticleSystem_Get(i);
    if (!s || s->layerElement != -1) continue;
    CRoomLayerElement* e = Layer_NewParticleSystemElement();
    if (!e) continue;
    static_cast<CLayerParticleSystemElement*>(e)->systemIndex = i;
    const int32_t depth = Particle_LayerDepth(s->depth);
    if (const auto& name = g_LayerNames[i]) {
      CRoomLayer* layer = Layer_GetByName(room, name->c_str());
      if (!layer) layer = Layer_Create(room, depth, name->c_str());
      s->layerElement = Layer_AddElement(room, layer, e, true);
    }
    if (s->layerElement == -1) s->layerElement = Layer_AddElementAtDepth(room, depth, e, true, true);
    if (s->layerElement == -1) Layer_FreeElement(e);  // no layer took it
  }
  g_LayerNames.clear();
}
