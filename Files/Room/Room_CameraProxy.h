// The collector's view of a camera: a rooted script object that marks the
// camera's three script values, so method values stored as camera scripts
// stay alive exactly while the camera holds them. A camera makes its proxy
// when it first stores a method value; destroying the camera detaches the
// proxy (unrooted) and the collector frees it later. The proxy never owns
// its camera.
#pragma once

#include "Files/Object/QZObjectBase.h"

class CViewCamera;

class Camera_GCProxy : public QZObjectBase {
 public:
  // Registers with the collector and adds itself to the root container.
  explicit Camera_GCProxy(CViewCamera* camera);
  // Base marking; when newly marked, the camera's script values.
  bool Mark(uint32_t* bitmap, int bits) override;
  // A proxy freed while attached (the collector's shutdown) makes its
  // camera forget it first.
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  CViewCamera* m_camera;  // null once detached
};

// The camera's scripts released (back to -1) and its proxy detached.
void Camera_ReleaseScripts(CViewCamera* camera);
