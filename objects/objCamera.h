// What the camera's event files share: its variables (the view's eased
// corner, the effect flags, the blind spot, the two mask surfaces and the
// post-process shader's handles), the few builtins each file reads the
// view through, and the mask sizes' check.
#pragma once

#include "scripts/Game_Code.h"

QZ_BUILTIN_VARIABLE(var_room, "room");
QZ_BUILTIN_VARIABLE(var_view_camera, "view_camera");
QZ_BUILTIN_VARIABLE(var_mouse_x, "mouse_x");
QZ_BUILTIN_VARIABLE(var_mouse_y, "mouse_y");
QZ_BUILTIN_VARIABLE(var_x, "x");
QZ_BUILTIN_VARIABLE(var_y, "y");
QZ_VARIABLE(var_active, "active");
QZ_VARIABLE(var_camX, "camX");
QZ_VARIABLE(var_camY, "camY");
QZ_VARIABLE(var_camFracX, "camFracX");
QZ_VARIABLE(var_camFracY, "camFracY");
QZ_VARIABLE(var_u_texelSize, "u_texelSize");
QZ_VARIABLE(var_u_blackAndWhite, "u_blackAndWhite");
QZ_VARIABLE(var_u_nearSight, "u_nearSight");
QZ_VARIABLE(var_u_mouseSight, "u_mouseSight");
QZ_VARIABLE(var_u_tunnelVision, "u_tunnelVision");
QZ_VARIABLE(var_u_nearSightMaskSampler, "u_nearSightMaskSampler");
QZ_VARIABLE(var_blackAndWhite, "blackAndWhite");
QZ_VARIABLE(var_nearSight, "nearSight");
QZ_VARIABLE(var_mouseSight, "mouseSight");
QZ_VARIABLE(var_tunnelVision, "tunnelVision");
QZ_VARIABLE(var_blindspot, "blindspot");
QZ_VARIABLE(var_tunnelVisionMaskSurface, "tunnelVisionMaskSurface");
QZ_VARIABLE(var_nearSightMaskSurface, "nearSightMaskSurface");
QZ_VARIABLE(var_blindSpotX, "blindSpotX");
QZ_VARIABLE(var_blindSpotY, "blindSpotY");
QZ_VARIABLE(var_blindSpotSpeedX, "blindSpotSpeedX");
QZ_VARIABLE(var_blindSpotSpeedY, "blindSpotSpeedY");

// view_camera[0]: the camera every part of the camera works through.
inline CLocal Camera_ViewCamera(CGameFrame& g) { return Game_GetElementOn(g.Self(), var_view_camera, 0); }
