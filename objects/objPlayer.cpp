// objPlayer: the hero. First form: an entity that holds nothing with its
// beam, which every entity's draw reads; walking, the beam and the rest of
// its state come with the player's own code.
#include "scripts/Game_Code.h"

QZ_INHERITED_EVENT(vrs_Object_objPlayer_PreCreate_0)
QZ_EVENT(vrs_Object_objPlayer_Create_0);
QZ_VARIABLE(var_beamedEntity, "beamedEntity");

void vrs_Object_objPlayer_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(8);
  g.Set(var_beamedEntity, -4);
}
