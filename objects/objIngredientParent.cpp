// objIngredientParent: the base of every ingredient. First form: a new
// ingredient is not carried; cooking and the rest of an ingredient's life
// come with the ingredients' own code.
#include "scripts/Game_Code.h"

QZ_INHERITED_EVENT(vrs_Object_objIngredientParent_PreCreate_0)
QZ_EVENT(vrs_Object_objIngredientParent_Create_0);
QZ_VARIABLE(var_collected, "collected");

void vrs_Object_objIngredientParent_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIngredientParent_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_collected, false);
}
