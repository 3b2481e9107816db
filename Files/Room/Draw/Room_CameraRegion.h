// Cameras applied to the renderer and the regions they show, as the frame
// drawer and surfaces show them (Room_CameraRegion.cpp).
#pragma once

#include "Files/Room/Room_Camera.h"

// Rebuilds when dirty, sets the renderer's culling region from what the
// camera shows and hands it the view and (y-flipped) projection.
void Camera_Apply(CViewCamera* camera);

// Makes the camera show the region; nothing without a camera. Cameras with
// flat matrices reuse the matrices of the 16 regions shown last.
void Camera_SetViewRegion(float x, float y, float width, float height, float angle, CViewCamera* camera);
// Makes the default camera show the region and the active one; returns it.
// Without a default camera the region is set up without one.
CViewCamera* Camera_ApplyDefaultRegion(float x, float y, float width, float height, float angle);
// At load: the default camera, its id kept as the default camera id.
void Camera_InitDefault();
// Forgets the cached regions.
void Camera_ClearRegionCache();
// Installed at start-up (Runner_InstallHooks): the camera table's reset
// empties the cache of regions shown (CameraManager_SetResetHook).
void CameraRegion_InstallHooks();
