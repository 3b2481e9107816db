// The draw-event passes: one draw subtype over the room's instances in
// layer order, each layer's effect methods, shader and begin and end
// scripts around its instances; rooms without layers run their instances
// in draw-list order.
// While no layer-script instance exists, a pass with no object listed for
// the event does nothing, and one whose only candidate is a single
// instance runs the scripts of that instance's layer alone.
#include "Files/Code/Code_Conversion.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_LayerWalk.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/Shader_Main.h"

namespace {

// One pass: its event, whether it sets the drawing depth, and the clear
// before its first event.
struct CPass {
  int32_t type, subtype;
  bool setDepth;
  bool clear;
  bool cleared = false;

  // Performs the event on the instance when it is drawable and its object
  // has the event.
  void Perform(CInstance* instance) {
    if (!Draw_IsDrawable(instance) || !ObjectDef_HasEvent(instance->objectDef, type, subtype)) return;
    if (clear && !cleared) {
      GR_D3D_Clear(Window_GetColourWord(), 1.0f, 0, 1);
      cleared = true;
    }
    PerformEvent_Catch(instance, instance, type, subtype);
  }
};

// The instance elements at the front of the layer, up to the first of a
// deactivated instance.
void RunLayer(CPass* pass, CRoomDef* room, CRoomLayer* layer, CLayerWalk* walk) {
  CLayerBracket bracket(room, layer, pass->type, pass->subtype);
  if (!bracket.Begin()) return;
  if (pass->setDepth) Draw_SetDepth(Layer_DrawDepth(layer));
  for (CRoomLayerElement* e = layer->elements.first; e && e->kind == LAYER_ELEMENT_INSTANCE; e = walk->nextElement) {
    walk->nextElement = e->next;
    CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
    if (instance) {
      if (instance->flags & INSTANCE_DEACTIVATED) break;
      pass->Perform(instance);
    }
  }
  bracket.End();
}

// The single instance that may have the event, when there is exactly one;
// `general` is set when there may be more.
CInstance* SingleCandidate(int32_t type, int32_t subtype, bool* general) {
  *general = false;
  const int32_t count = ObjectLists_GetCount(type, subtype);
  const int32_t* objects = ObjectLists_GetObjects(type, subtype);
  CInstance* single = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const CObjectDef* def = Object_Get(objects[i]);
    const CObjectDefNode* first = def ? def->ownInstances.head : nullptr;
    if (!first || !first->instance || (first->instance->flags & INSTANCE_DESTROYED)) continue;
    if (count != 1 || first->next) {
      *general = true;
      return nullptr;
    }
    single = first->instance;
  }
  return single;
}

void RunSingle(CPass* pass, CRoomDef* room, CInstance* instance) {
  CRoomLayer* layer = Layer_GetById(room, instance->layerId);
  if (!layer || !layer->visible) return;
  CLayerBracket bracket(room, layer, pass->type, pass->subtype);
  if (!bracket.Begin()) return;
  if (Draw_IsDrawable(instance) && ObjectDef_HasEvent(instance->objectDef, pass->type, pass->subtype)) {
    if (pass->setDepth) Draw_SetDepth(Layer_DrawDepth(layer));
    pass->Perform(instance);
  }
  bracket.End();
}

void Run(CPass* pass, const GRIntRect& rect) {
  GR_SetCullViewportRect(rect.left, rect.top, rect.right, rect.bottom);
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  if (!room->layers.first) {
    Room_ForEachFromHead(room->active, [pass](CInstance* i) { pass->Perform(i); });
    return;
  }
  if (!Layer_GetScriptInstance()) {
    if (ObjectLists_GetCount(pass->type, pass->subtype) < 1) return;
    bool general = false;
    CInstance* single = SingleCandidate(pass->type, pass->subtype, &general);
    if (!general) {
      if (single) RunSingle(pass, room, single);
      return;
    }
  }
  // From the farthest layer to the nearest, as they are drawn.
  CLayerWalk walk;
  for (CRoomLayer* layer = room->layers.last; layer; layer = walk.nextLayer) {
    walk.nextLayer = layer->previous;
    if (layer->visible) RunLayer(pass, room, layer, &walk);
  }
}

// Layer scripts run as this instance; before the first room has made
// one, as the global object.
QZObjectBase* CameraScriptSelf() {
  if (CInstance* instance = CameraManager_GetScriptInstance()) return instance;
  return g_GlobalObject;
}

}  // namespace

float Layer_DrawDepth(const CRoomLayer* layer) {
  return Layer_IsDepthForced() ? Layer_GetForcedDepth() : static_cast<float>(layer->depth);
}

void DrawEvent_Pass(const GRIntRect& rect, int32_t type, int32_t subtype) {
  CPass pass{type, subtype, true, false};
  Run(&pass, rect);
}

bool DrawEvent_PassWithClear(const GRIntRect& rect, int32_t type, int32_t subtype, bool clear) {
  CPass pass{type, subtype, false, clear};
  Run(&pass, rect);
  return pass.cleared;
}

void Layer_RunScript(int32_t layerId, const RValue* script, int32_t type, int32_t subtype) {
  if (!script) return;
  const CCurrentEventScope event(type, subtype, layerId);
  // The script may change the layer, and its value with it.
  ScopedRValue held;
  RValue_CopyConstruct(held.value(), script);
  ScopedRValue result;
  if (RValue_Kind(held.value()) == RVK_OBJECT) {
    JS_CallMethodValue(CameraScriptSelf(), result.value(), held.value(), 0, nullptr);
    return;
  }
  const int32_t index = RValue_ToInt32(held.value());
  if (index == -1) return;
  if (g_ScriptObjectMode) {
    Script_Perform(index, g_GlobalObject, g_GlobalObject, 0, result.value(), nullptr);
    return;
  }
  CInstance* self = Layer_EnsureScriptInstance();
  self->flags |= INSTANCE_ON_LAYER;
  self->layerId = layerId;
  Script_Perform(index, self, self, 0, result.value(), nullptr);
  // The script may have discarded the instance.
  if (Layer_GetScriptInstance() != self) return;
  self->layerId = -1;
  self->flags &= ~INSTANCE_ON_LAYER;
}

void Layer_CallEffectMethod(CRoomLayer* layer, const char* name, int32_t type, int32_t subtype) {
  if (!layer || !name) return;
  QZObjectBase* host = FX_GetEffectHost(&layer->effect);
  if (!host) return;
  const CCurrentEventScope event(type, subtype, layer->id);
  RValue layerId = RValue_MakeInt32(layer->id);
  FX_CallHostMethod(host, name, 1, &layerId);
}

CLayerBracket::CLayerBracket(CRoomDef* room, CRoomLayer* layer, int32_t type, int32_t subtype)
    : m_room(room), m_layer(layer), m_id(layer->id), m_type(type), m_subtype(subtype) {}

bool CLayerBracket::Present() const { return Layer_GetById(m_room, m_id) == m_layer; }

bool CLayerBracket::Begin() {
  Layer_CallEffectMethod(m_layer, "layer_begin", m_type, m_subtype);
  if (!Present()) return false;
  m_shader = m_layer->shader;
  if (m_shader != -1) Shader_Set(m_shader);
  Layer_RunScript(m_id, &m_layer->beginScript, m_type, m_subtype);
  if (Present()) return true;
  if (m_shader != -1) Shader_Reset();
  return false;
}

void CLayerBracket::End() {
  if (Present()) Layer_RunScript(m_id, &m_layer->endScript, m_type, m_subtype);
  if (m_shader != -1) Shader_Reset();
  if (Present()) Layer_CallEffectMethod(m_layer, "layer_end", m_type, m_subtype);
}
