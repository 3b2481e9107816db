// objCaneBaked: the baked Cave Cane, made only by cooking objCaneFresh.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objCaneBaked_PreCreate_0)
QZ_EVENT(vrs_Object_objCaneBaked_Create_0);

void vrs_Object_objCaneBaked_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objCaneBaked_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_isCooked, true);
}
