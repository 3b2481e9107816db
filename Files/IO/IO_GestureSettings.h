// The gesture recognisers' settings (one set for the program, from the
// builtins of InitGestureFunctions) with their defaults.
#pragma once

#include <cstdint>

struct CGestureSettings {
  int64_t dragTime = 160000;  // microseconds held before a press drags
  float dragDistance = 0.1f;  // inches a step's move needs to drag
  float flickSpeed = 2.0f;    // inches per second at a drag's release
  int64_t doubleTapTime = 100000;
  float doubleTapDistance = 0.1f;
  float pinchDistance = 0.1f;
  float pinchAngleTowards = 45.0f;  // degrees
  float pinchAngleAway = 45.0f;
  int64_t rotateTime = 160000;
  float rotateAngle = 5.0f;
  bool tapCounting = true;
  float oppositeAngle = 45.0f;  // no builtin changes it
};
extern CGestureSettings g_GestureSettings;
