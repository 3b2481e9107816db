// objShadow: the round shadow on the floor under an entity that is up in the
// air or moving up or down. Its entity writes everything it draws with.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objShadow_PreCreate_0)
QZ_EVENT(vrs_Object_objShadow_Create_0);
QZ_EVENT(vrs_Object_objShadow_Draw_0);

void vrs_Object_objShadow_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objShadow_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_radius, 10);
  g.Set(var_z, 0);
  g.Set(var_zSpeed, 0);
}

// A pixel up, or moving up or down: a translucent black circle, after which
// drawing is left opaque and white.
void vrs_Object_objShadow_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objShadow_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_LessEqual(g.Get(var_z), Game_Real(-1)) ||
      Game_GreaterEqual(g.Call(fn_abs, g.Get(var_zSpeed)), Game_Real(0.1))) {
    g.Line(5);
    g.Call(fn_draw_set_alpha, 0.3);
    g.Call(fn_draw_set_colour, 0);
    g.Call(fn_draw_circle, g.Get(var_x), g.Get(var_y), g.Get(var_radius), false);
    g.Line(8);
    g.Call(fn_draw_set_alpha, 1);
    g.Call(fn_draw_set_colour, 16777215);
  }
}
