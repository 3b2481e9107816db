// objTextPopup: a floating text that starts upward from where it was made,
// slows to a stop by friction, is drawn outlined above the room's layers
// and goes 70 steps after it was made.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objTextPopup_PreCreate_0)
QZ_EVENT(vrs_Object_objTextPopup_Create_0);
QZ_EVENT(vrs_Object_objTextPopup_Alarm_0);
QZ_EVENT(vrs_Object_objTextPopup_Draw_73);

namespace {
constexpr double kLightPink = 15987199;  // (255, 241, 243), until the creator sets another
constexpr double kOutline = 6827068;     // (60, 44, 104)
}  // namespace

void vrs_Object_objTextPopup_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTextPopup_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_text, "");
  g.Line(4);
  g.Set(var_vspeed, g.Call(fn_random_range, -3, -4.5));
  g.Line(5);
  g.Set(var_friction, 0.5);
  g.Line(6);
  Game_SetElementOn(g.Self(), var_alarm, 0, 70);
  g.Line(7);
  g.Set(var_image_blend, kLightPink);
}

void vrs_Object_objTextPopup_Alarm_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTextPopup_Alarm_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_instance_destroy);
}

// Draw End: after the layers, so the text lies over all of them. Font and
// alignment are left as set.
void vrs_Object_objTextPopup_Draw_73(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTextPopup_Draw_73", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_draw_set_halign, 1);
  g.Call(fn_draw_set_valign, 1);
  g.Call(fn_draw_set_font, fntSmall);
  g.Line(6);
  g.Call(fn_DrawTextOutline, g.Get(var_x), g.Get(var_y), g.Get(var_text), g.Get(var_image_blend), kOutline, 1);
}
