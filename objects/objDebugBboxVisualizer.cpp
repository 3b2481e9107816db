// objDebugBboxVisualizer: outlines every instance's bounding box in white
// and marks its origin with a magenta point. Its Step hides it, so it draws
// only when something shows it again between its Step and the frame's
// drawing.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objDebugBboxVisualizer_PreCreate_0)
QZ_INHERITED_EVENT(vrs_Object_objDebugBboxVisualizer_Create_0)
QZ_EVENT(vrs_Object_objDebugBboxVisualizer_Step_0);
QZ_EVENT(vrs_Object_objDebugBboxVisualizer_Draw_73);
QZ_FUNCTION(fn_draw_point_colour, "draw_point_colour");

namespace {
constexpr double kAllInstances = -3;  // with's target for every active instance
constexpr double kMagenta = 0xFF00FF;
}  // namespace

void vrs_Object_objDebugBboxVisualizer_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugBboxVisualizer_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_visible, false);
}

void vrs_Object_objDebugBboxVisualizer_Draw_73(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugBboxVisualizer_Draw_73", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_colour, 0xFFFFFF);
  g.Line(6);
  for (CWith with(g, Game_Real(kAllInstances)); with.Pass();) {
    g.Line(7);
    g.Call(fn_draw_rectangle, g.Get(var_bbox_left), g.Get(var_bbox_top), Game_ToReal(g.Get(var_bbox_right)) - 1,
           Game_ToReal(g.Get(var_bbox_bottom)) - 1, true);
    g.Line(8);
    g.Call(fn_draw_point_colour, g.Get(var_x), g.Get(var_y), kMagenta);
  }
}
