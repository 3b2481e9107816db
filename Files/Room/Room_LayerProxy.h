// The collector's view of a layer: a rooted script object (object kind 7)
// that marks the layer's begin-script, end-script and effect values, so
// method values and effect structs stored on a layer live as long as the
// layer holds them. A layer makes its proxy with the first object value
// stored on it; freeing the layer detaches the proxy (unrooted) and the
// collector frees it later. The proxy never owns its layer.
#pragma once

#include "Files/Object/QZObjectBase.h"

struct CRoomLayer;

class Layer_GCProxy : public QZObjectBase {
 public:
  // Registers with the collector and adds itself to the root container.
  explicit Layer_GCProxy(CRoomLayer* layer);
  // Base marking; when newly marked, the layer's three values.
  bool Mark(uint32_t* bitmap, int bits) override;
  // A proxy freed while attached (the collector's shutdown) makes its
  // layer forget it first.
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  CRoomLayer* m_layer;  // null once detached
};

// Makes the layer's proxy when it has none.
void LayerProxy_Ensure(CRoomLayer* layer);
// Detaches the layer's proxy (if any) and forgets it.
void LayerProxy_Detach(CRoomLayer* layer);
