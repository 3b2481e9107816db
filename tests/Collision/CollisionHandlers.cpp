// The handlers the collision tests' game lists.
#include "Common/HandlerLog.h"

QZ_LOGGED_HANDLER(vrs_Object_objA_Collision_1)
QZ_LOGGED_HANDLER(vrs_Object_objA_Collision_2)
QZ_LOGGED_HANDLER(vrs_Object_objA_Collision_3)
QZ_LOGGED_HANDLER(vrs_Object_objAnim_Collision_1)
QZ_LOGGED_HANDLER(vrs_Object_objDots_Collision_6)
