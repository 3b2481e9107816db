// What the camera's event files share: its variables (the view's eased
// corner, the effect flags, the blind spot, the two mask surfaces and the
// post-process shader's handles), the few builtins each file reads the
// view through, and the mask sizes' check.
#pragma once

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_SHARED_VARIABLE(var_active, "active");
QZ_SHARED_VARIABLE(var_camX, "camX");
QZ_SHARED_VARIABLE(var_camY, "camY");
QZ_SHARED_VARIABLE(var_camFracX, "camFracX");
QZ_SHARED_VARIABLE(var_camFracY, "camFracY");
QZ_SHARED_VARIABLE(var_u_blackAndWhite, "u_blackAndWhite");
QZ_SHARED_VARIABLE(var_u_nearSight, "u_nearSight");
QZ_SHARED_VARIABLE(var_u_mouseSight, "u_mouseSight");
QZ_SHARED_VARIABLE(var_u_tunnelVision, "u_tunnelVision");
QZ_SHARED_VARIABLE(var_u_nearSightMaskSampler, "u_nearSightMaskSampler");
QZ_SHARED_VARIABLE(var_blackAndWhite, "blackAndWhite");
QZ_SHARED_VARIABLE(var_nearSight, "nearSight");
QZ_SHARED_VARIABLE(var_mouseSight, "mouseSight");
QZ_SHARED_VARIABLE(var_tunnelVision, "tunnelVision");
QZ_SHARED_VARIABLE(var_blindspot, "blindspot");
QZ_SHARED_VARIABLE(var_tunnelVisionMaskSurface, "tunnelVisionMaskSurface");
QZ_SHARED_VARIABLE(var_nearSightMaskSurface, "nearSightMaskSurface");
QZ_SHARED_VARIABLE(var_blindSpotX, "blindSpotX");
QZ_SHARED_VARIABLE(var_blindSpotY, "blindSpotY");
QZ_SHARED_VARIABLE(var_blindSpotSpeedX, "blindSpotSpeedX");
QZ_SHARED_VARIABLE(var_blindSpotSpeedY, "blindSpotSpeedY");

// view_camera[0]: the camera every part of the camera works through.
inline CLocal Camera_ViewCamera(CGameFrame& g) { return Game_GetElementOn(g.Self(), var_view_camera, 0); }
