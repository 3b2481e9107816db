// objIngredientSpawn: the marker of an ingredient spot; the level
// generator sets its difficulty above 0 where the template asks for it.
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objIngredientSpawn_Create_0);
QZ_VARIABLE(var_difficulty, "difficulty");

void vrs_Object_objIngredientSpawn_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIngredientSpawn_Create_0", self, other);
  g.Line(1);
  CLocal zero;
  RValue_SetInt64(zero.get(), 0);
  g.Set(var_difficulty, zero);
}
