// A layer's begin and end scripts and its effect value. Object values are
// stored with the layer's proxy as the holder the write barrier sees; the
// proxy then keeps them alive while the layer holds them.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_LayerProxy.h"

namespace {

// Numbers pass whatever their value, so -1 is accepted here and later read by HasScript as no
// script. An object passes only when it is a script reference.
bool IsScriptReference(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      return true;
    case RVK_OBJECT:
      return value->obj && value->obj->m_objectKind == OBJECT_KIND_SCRIPTREF;
    default:
      return false;
  }
}

// The proxy is made when the first object value arrives, so a layer given only numbers needs none
// from here. Once there is a proxy, numbers are stored under it too.
void Store(CRoomLayer* layer, RValue* slot, const RValue* value) {
  if (RValue_Kind(value) == RVK_OBJECT) LayerProxy_Ensure(layer);
  if (!layer->proxy) {
    RValue_Assign(slot, value);
    return;
  }
  // RValue_Assign takes no holder argument, so this scope has to be open around the call.
  GCRootScope holder(layer->proxy);
  RValue_Assign(slot, value);
}

void SetScript(CRoomLayer* layer, RValue* slot, const RValue* value, const char* builtin) {
  if (!layer || !value) return;
  if (!IsScriptReference(value)) RuntimeError_Show("%s :: invalid script reference", builtin);
  Store(layer, slot, value);
}

// A number names a script from 0 up: 0 counts, -1 does not.
bool HasScript(const RValue* value) {
  if (RValue_Kind(value) == RVK_OBJECT) return value->obj && value->obj->m_objectKind == OBJECT_KIND_SCRIPTREF;
  return Arg_GetInt32(value, 0) >= 0;
}

}  // namespace

void Layer_SetBeginScript(CRoomLayer* layer, const RValue* value) {
  // The slot's address is formed only for a real layer; SetScript returns on a null layer before
  // it uses the slot.
  SetScript(layer, layer ? &layer->beginScript : nullptr, value, "layer_script_begin");
}

void Layer_SetEndScript(CRoomLayer* layer, const RValue* value) {
  SetScript(layer, layer ? &layer->endScript : nullptr, value, "layer_script_end");
}

bool Layer_HasBeginScript(const CRoomLayer* layer) { return layer && HasScript(&layer->beginScript); }
bool Layer_HasEndScript(const CRoomLayer* layer) { return layer && HasScript(&layer->endScript); }

// Unlike the scripts, the effect takes a value of any kind.
void Layer_StoreEffectValue(CRoomLayer* layer, const RValue* value) {
  if (layer && value) Store(layer, &layer->effect, value);
}
