// What the camera's two event files share: the variables both read (the
// view's fraction of a pixel, the effect flags, the two mask surfaces and
// the post-process shader's handles) and the view camera they work through.
#pragma once

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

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
QZ_SHARED_VARIABLE(var_tunnelVisionMaskSurface, "tunnelVisionMaskSurface");
QZ_SHARED_VARIABLE(var_nearSightMaskSurface, "nearSightMaskSurface");

// view_camera[0]: the camera every part of the camera works through.
inline CLocal Camera_ViewCamera(CGameFrame& g) { return Game_GetElementOn(g.Self(), var_view_camera, 0); }
