// objBigCrate: a movable solid block with a smaller shadow; everything else
// is its ancestors'.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objBigCrate_PreCreate_0)
QZ_EVENT(vrs_Object_objBigCrate_Create_0);
QZ_INHERITED_EVENT(vrs_Object_objBigCrate_Step_0)
QZ_INHERITED_EVENT(vrs_Object_objBigCrate_Step_2)

void vrs_Object_objBigCrate_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objBigCrate_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  Game_SetOf(g.Get(var_shadow), var_radius, 8);
}

