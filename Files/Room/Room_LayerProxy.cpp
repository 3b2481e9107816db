/*
 * Lets the garbage collector reach a layer's script and effect values through a pair of pointers,
 * the layer's proxy and the proxy's m_layer. Either side may go first: detaching clears both and
 * unroots the proxy, while a proxy freed when still attached clears the layer's pointer. Marking
 * therefore tests m_layer before it reads the layer.
 */
#include "Files/Room/Room_LayerProxy.h"

#include "Files/GC/GC.h"
#include "Files/Room/Room_Layer.h"

namespace {
// The layer's pointer is cleared when it names this very proxy, so another proxy would be kept.
void ForgetIfAttached(Layer_GCProxy* proxy) {
  if (proxy->m_layer && proxy->m_layer->proxy == proxy) proxy->m_layer->proxy = nullptr;
  proxy->m_layer = nullptr;
}
}  // namespace

Layer_GCProxy::Layer_GCProxy(CRoomLayer* layer) : QZObjectBase(0, RVK_UNSET), m_layer(layer) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_CONTAINER;
  m_className = "Layer_GCProxy";
  GC_AddRoot(this);
}

bool Layer_GCProxy::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  if (m_layer) {
    GC_MarkRValue(&m_layer->beginScript);
    GC_MarkRValue(&m_layer->endScript);
    GC_MarkRValue(&m_layer->effect);
  }
  return true;
}

void Layer_GCProxy::Free(bool keepMap) {
  ForgetIfAttached(this);
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void Layer_GCProxy::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  ForgetIfAttached(this);
  FreeContents(this, keepMap, record);
  delete this;
}

void LayerProxy_Ensure(CRoomLayer* layer) {
  if (layer && !layer->proxy) layer->proxy = new Layer_GCProxy(layer);
}

void LayerProxy_Detach(CRoomLayer* layer) {
  Layer_GCProxy* proxy = layer ? layer->proxy : nullptr;
  if (!proxy) return;
  // The layer record may be reused from its pool before the proxy is collected, so the proxy must
  // not reach it any more.
  proxy->m_layer = nullptr;
  GC_RemoveRoot(proxy);
  layer->proxy = nullptr;
}
