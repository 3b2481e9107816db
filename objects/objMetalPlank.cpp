// objMetalPlankParent and its two kinds, objMetalPlankHor and
// objMetalPlankVer (told apart only by their sprites and masks): planks
// slide with their velocity, stopped by walls alone, keep the depth they
// were made at, and remove themselves one step after being made in a wall.
#include "scripts/Game_Code.h"
#include "scripts/Game_Movement.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objMetalPlankParent_PreCreate_0)
QZ_EVENT(vrs_Object_objMetalPlankParent_Create_0);
QZ_EVENT(vrs_Object_objMetalPlankParent_Alarm_0);
QZ_EVENT(vrs_Object_objMetalPlankParent_Step_0);
QZ_INHERITED_EVENT(vrs_Object_objMetalPlankHor_PreCreate_0)
QZ_INHERITED_EVENT(vrs_Object_objMetalPlankVer_PreCreate_0)

void vrs_Object_objMetalPlankParent_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMetalPlankParent_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_useDefaultMovementCode, false);
  g.Set(var_depthIsY, false);
  g.Line(6);
  Game_SetElementOn(g.Self(), var_alarm, 0, 1);
}

// One step after its making: a plank made in a wall goes.
void vrs_Object_objMetalPlankParent_Alarm_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMetalPlankParent_Alarm_0", self, other);
  g.Line(1);
  if (g.Test(fn_place_meeting, g.Get(var_x), g.Get(var_y), objWall)) g.Call(fn_instance_destroy);
}

void vrs_Object_objMetalPlankParent_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objMetalPlankParent_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  Game_MoveAgainst(g, objWall);
  g.Line(37);
  g.CallMethod(g.Get(var_Decelerate), g.Get(var_groundFriction));
}

