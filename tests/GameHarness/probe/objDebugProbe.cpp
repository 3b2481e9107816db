// objDebugProbe: feeds the debug tools for the debug shots: every step a
// line of GUI debug text, a line beside each wall, and one gizmo of each
// kind (the state records among them), so that a frame shows all three.
// It starts a run state, and at the end of its first step writes what the
// hot keys of that step could have changed: the run's level, its side
// effects, the master gain, the ingredients its recipe asks for, and how
// many hot-reload clients there are.
#include "scripts/Game_Code.h"

QZ_EVENT(vrs_Object_objDebugProbe_Create_0);
QZ_EVENT(vrs_Object_objDebugProbe_Step_0);
QZ_EVENT(vrs_Object_objDebugProbe_Step_2);
QZ_FUNCTION(fn_instance_create_depth, "instance_create_depth");
QZ_FUNCTION(fn_instance_number, "instance_number");
QZ_FUNCTION(fn_array_length, "array_length");
QZ_FUNCTION(fn_audio_get_master_gain, "audio_get_master_gain");
QZ_FUNCTION(fn_show_debug_message, "show_debug_message");
QZ_VARIABLE(var_logged, "logged");
QZ_VARIABLE(var_level, "level");
QZ_VARIABLE(var_recipe, "recipe");
QZ_VARIABLE(var_sideEffects, "sideEffects");
QZ_VARIABLE(var_allIngredientTypes, "allIngredientTypes");
QZ_VARIABLE(var_GetNumIngredients, "GetNumIngredients");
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

void vrs_Object_objDebugProbe_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugProbe_Create_0", self, other);
  g.Set(var_logged, false);
  g.Call(fn_instance_create_depth, 0, 0, 0, objRun);
}

void vrs_Object_objDebugProbe_Step_2(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugProbe_Step_2", self, other);
  if (Game_True(g.Get(var_logged))) return;
  g.Set(var_logged, true);
  const CLocal types = Game_Global(var_allIngredientTypes);
  double ingredients = 0;
  for (int32_t i = 0; i < g.Real(fn_array_length, types); ++i)
    ingredients += Game_ToReal(g.CallMember(g.ObjectGet(objRun, var_recipe), var_GetNumIngredients, Game_Item(types, i)));
  const std::string line = "debug probe: level " + Game_Text(g.ObjectGet(objRun, var_level)) + " effects " +
                           Game_Text(g.Call(fn_array_length, g.ObjectGet(objRun, var_sideEffects))) + " gain " +
                           Game_Text(g.Call(fn_audio_get_master_gain, 0)) + " ingredients " +
                           Game_Text(Game_Real(ingredients)) + " tesslets " +
                           Game_Text(g.Call(fn_instance_number, obj_tesslet));
  g.Call(fn_show_debug_message, line.c_str());
}
