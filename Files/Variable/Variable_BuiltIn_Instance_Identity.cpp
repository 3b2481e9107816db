// Identity, flags, depth, layer and sequence; and the read-only event and
// environment values.
#include <cstring>

#include "Files/Event/Event_State.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Run/Run_State.h"
#include "Files/Variable/Variable_BuiltIn_Instance.h"

using namespace BuiltinValue;
using namespace BuiltinInstance;

namespace {

// A plain struct reached as self has no instance id.
bool GetId(CInstance* self, int32_t, RValue* out) {
  bool plain = !self || (self->m_className && std::strcmp(self->m_className, "Object") == 0);
  return Real(out, plain ? -1 : self->id);
}

// Objects with either collision bit keep their instances in the tree.
bool StaysInTree(const CInstance* self) {
  return g_AllInstancesInTree ||
         (self->objectDef && (self->objectDef->flags & (OBJECTDEF_COLLISION_A | OBJECTDEF_COLLISION_B)));
}

bool SetSolid(CInstance* self, int32_t, RValue* value) {
  if (NarrowedRounded(value) != 0) {
    self->flags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
    RTree_MarkInstanceDirty(self);
    return true;
  }
  self->flags &= ~INSTANCE_SOLID;
  if (!StaysInTree(self)) RTree_RemoveInstance(self);
  return true;
}

template <uint32_t Bit>
bool SetFlagRounded(CInstance* self, int32_t, RValue* value) {
  SetFlagBit(self, Bit, NarrowedRounded(value) != 0);
  return true;
}

bool SetDepth(CInstance* self, int32_t, RValue* value) {
  float depth = Narrowed(value);
  if (depth == self->depth) return true;
  self->depth = depth;
  InstanceList_Add(&g_DepthChangedInstances, self);
  return true;
}

// The current room's layer holding the instance; a layer made for the
// instance's depth reads as none.
bool GetLayer(CInstance* self, int32_t, RValue* out) {
  if (!(self->flags & INSTANCE_ON_LAYER)) return Real(out, -1);
  const CRoomLayer* layer = Layer_GetById(g_CurrentRoom, self->layerId);
  return Real(out, layer && !layer->dynamic ? layer->id : -1);
}

// Leaves its layer for the current room's layer of that id; without one the
// id is remembered and the instance stays on no layer.
bool SetLayer(CInstance* self, int32_t, RValue* value) {
  Layer_RemoveInstance(g_CurrentRoom, self);
  self->layerId = Truncated(value);
  if (CRoomLayer* layer = Layer_GetById(g_CurrentRoom, self->layerId)) Layer_AddInstanceElement(g_CurrentRoom, layer, self);
  return true;
}

bool GetSequenceInstance(CInstance* self, int32_t, RValue* out) {
  if (!self->sequenceInstance) {
    RValue_SetUndefined(out);
    return true;
  }
  out->obj = self->sequenceInstance;
  out->flags = 0;
  out->kind = RVK_OBJECT;
  return true;
}

// The result map of the asynchronous event being run, -1 outside one.
bool GetAsyncLoad(CInstance*, int32_t, RValue* out) { return Real(out, g_AsyncLoadMapId); }
bool GetEventData(CInstance*, int32_t, RValue* out) { return Real(out, g_EventDataMap); }

// No in-app purchases in this runner.
bool GetNone(CInstance*, int32_t, RValue* out) { return Real(out, -1); }
bool GetOne(CInstance*, int32_t, RValue* out) { return Real(out, 1); }
// What the device recorded when it was created.
bool GetDisplayAA(CInstance*, int32_t, RValue* out) { return Real(out, g_DisplayAACapability); }
// The microseconds between the last two steps.
bool GetDeltaTime(CInstance*, int32_t, RValue* out) { return Real(out, static_cast<double>(g_StepDelta)); }

}  // namespace

void Variable_BuiltIn_RegisterInstanceIdentity() {
  Bind("in_collision_tree", GetFlag<INSTANCE_IN_TREE>, nullptr);
  Bind("object_index", GetInt<&CInstance::object_index>, nullptr);
  Bind("id", GetId, nullptr);
  Bind("solid", GetFlag<INSTANCE_SOLID>, SetSolid);
  Bind("visible", GetFlag<INSTANCE_VISIBLE>, SetFlagRounded<INSTANCE_VISIBLE>);
  Bind("persistent", GetFlag<INSTANCE_PERSISTENT>, SetFlagRounded<INSTANCE_PERSISTENT>);
  Bind("depth", GetFloat<&CInstance::depth>, SetDepth);
  Bind("layer", GetLayer, SetLayer);
  Bind("in_sequence", GetFlag<INSTANCE_IN_SEQUENCE>, nullptr);
  Bind("sequence_instance", GetSequenceInstance, nullptr);
  Bind("async_load", GetAsyncLoad, nullptr);
  Bind("event_data", GetEventData, nullptr);
  Bind("iap_data", GetNone, nullptr);
  Bind("display_aa", GetDisplayAA, nullptr);
  Bind("delta_time", GetDeltaTime, nullptr);
  Bind("webgl_enabled", GetOne, nullptr);
}
