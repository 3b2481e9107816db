// objStaticAnimation: a one-shot effect that plays its sprite once and goes.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objStaticAnimation_PreCreate_0)
QZ_EVENT(vrs_Object_objStaticAnimation_Other_7);

void vrs_Object_objStaticAnimation_Other_7(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objStaticAnimation_Other_7", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_instance_destroy);
}
