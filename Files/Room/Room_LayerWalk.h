// Walks of a room's layers and of a layer's elements that scripts and Draw
// events run inside. What they run may remove any layer or element, the
// one being visited and the next among them: a walk holds the next layer
// and the next element it will visit, and their removal moves it on to
// their successors, so it never reads a record that went back to its pool.
// The layer being visited is checked by its id after each script (ids are
// never issued again).
#pragma once

struct CRoomLayer;
struct CRoomLayerElement;

class CLayerWalk {
 public:
  CLayerWalk();
  ~CLayerWalk();
  CLayerWalk(const CLayerWalk&) = delete;
  CLayerWalk& operator=(const CLayerWalk&) = delete;

  CRoomLayer* nextLayer = nullptr;           // walked towards the list's front
  CRoomLayerElement* nextElement = nullptr;  // walked towards the list's end

 private:
  friend void LayerWalk_ForgetLayer(const CRoomLayer* layer);
  friend void LayerWalk_ForgetElement(const CRoomLayerElement* element);
  CLayerWalk* m_outer;
};

// Called while the layer is still linked, before it is removed for good.
void LayerWalk_ForgetLayer(const CRoomLayer* layer);
// Called while the element is still linked, before it leaves its list.
void LayerWalk_ForgetElement(const CRoomLayerElement* element);
