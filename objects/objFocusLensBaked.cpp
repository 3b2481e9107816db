// objFocusLensBaked: the baked Lenstil, made only by cooking objFocusLensFresh.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objFocusLensBaked_PreCreate_0)
QZ_EVENT(vrs_Object_objFocusLensBaked_Create_0);

void vrs_Object_objFocusLensBaked_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objFocusLensBaked_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_isCooked, true);
}
