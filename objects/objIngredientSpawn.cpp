// objIngredientSpawn: the marker of an ingredient spot, consumed by the
// level generator in the pass that makes it; the generator sets its
// difficulty (a 64-bit integer) above 0 where the template asks for it.
// The Create runs no parent's.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objIngredientSpawn_PreCreate_0)
QZ_EVENT(vrs_Object_objIngredientSpawn_Create_0);

void vrs_Object_objIngredientSpawn_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objIngredientSpawn_Create_0", self, other);
  g.Line(1);
  CLocal zero;
  RValue_SetInt64(zero.get(), 0);
  g.Set(var_difficulty, zero);
}
