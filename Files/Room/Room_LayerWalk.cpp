/*
 * Links the walks in progress from the innermost outwards, so that a removal reaches nested walks
 * too. Each walk must be destroyed in the reverse order of construction, or the chain's head goes
 * wrong.
 */
#include "Files/Room/Room_LayerWalk.h"

#include "Files/Room/Room_Layer.h"

namespace {
CLayerWalk* s_innermost = nullptr;
}  // namespace

CLayerWalk::CLayerWalk() : m_outer(s_innermost) { s_innermost = this; }

CLayerWalk::~CLayerWalk() { s_innermost = m_outer; }

void LayerWalk_ForgetLayer(const CRoomLayer* layer) {
  for (CLayerWalk* walk = s_innermost; walk; walk = walk->m_outer)
    if (walk->nextLayer == layer) walk->nextLayer = layer->previous;
}

void LayerWalk_ForgetElement(const CRoomLayerElement* element) {
  for (CLayerWalk* walk = s_innermost; walk; walk = walk->m_outer)
    if (walk->nextElement == element) walk->nextElement = element->next;
}
