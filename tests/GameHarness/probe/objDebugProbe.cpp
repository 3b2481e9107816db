// objDebugProbe: feeds the debug tools for the debug shots: every step a
// line of GUI debug text, a line beside each wall, and one gizmo of each
// kind (the state records among them), so that a frame shows all three.
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objDebugProbe_Step_0);
QZ_FUNCTION(fn_ShowDebugText, "vrs_Script_ShowDebugText");
QZ_FUNCTION(fn_ShowDebugTextOnInstance, "vrs_Script_ShowDebugTextOnInstance");
QZ_FUNCTION(fn_GizmoLine, "vrs_Script_GizmoLine");
QZ_FUNCTION(fn_GizmoCircle, "vrs_Script_GizmoCircle");
QZ_FUNCTION(fn_GizmoRectangle, "vrs_Script_GizmoRectangle");
QZ_FUNCTION(fn_GizmoTriangle, "vrs_Script_GizmoTriangle");
QZ_FUNCTION(fn_GizmoText, "vrs_Script_GizmoText");
QZ_FUNCTION(fn_GizmoSetColor, "vrs_Script_GizmoSetColor");
QZ_FUNCTION(fn_GizmoSetAlpha, "vrs_Script_GizmoSetAlpha");
QZ_FUNCTION(fn_GizmoSetHalign, "vrs_Script_GizmoSetHalign");
QZ_FUNCTION(fn_GizmoSetValign, "vrs_Script_GizmoSetValign");
QZ_FUNCTION(fn_GizmoSetFont, "vrs_Script_GizmoSetFont");
QZ_BUILTIN_VARIABLE(var_id, "id");

void vrs_Object_objDebugProbe_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugProbe_Step_0", self, other);
  g.Call(fn_ShowDebugText, "debug text");
  g.Call(fn_ShowDebugText, 42);
  for (CWith with(g, objWall); with.Pass();) g.Call(fn_ShowDebugTextOnInstance, g.Get(var_id), "wall ", 7);
  // Red for the shapes, half-transparent from the triangle on; green
  // centred text standing on its point.
  g.Call(fn_GizmoSetColor, 255, false);
  g.Call(fn_GizmoLine, 10, 100, 60, 120);
  g.Call(fn_GizmoCircle, 90, 110, 12, true);
  g.Call(fn_GizmoRectangle, 110, 95, 140, 125, false);
  g.Call(fn_GizmoSetAlpha, 0.5);
  g.Call(fn_GizmoTriangle, 150, 125, 175, 95, 200, 125, 0);
  g.Call(fn_GizmoSetColor, 65280);
  g.Call(fn_GizmoSetAlpha, 1);
  g.Call(fn_GizmoSetFont, 0);
  g.Call(fn_GizmoSetHalign, 1);
  g.Call(fn_GizmoSetValign, 2);
  g.Call(fn_GizmoText, 200, 90, "gizmo");
}
