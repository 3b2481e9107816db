// The script file scrDebugTextDisplay: lines of on-screen debug text for
// one frame, held by the debug-text object. First form: ShowDebugText
// (the lines beside an instance come with the debug tools).
#include "scripts/Game_Code.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrDebugTextDisplay);
QZ_SCRIPT(vrs_Script_ShowDebugText);
QZ_FUNCTION(fn_instance_exists, "instance_exists");
QZ_FUNCTION(fn_instance_find, "instance_find");
QZ_FUNCTION(fn_array_push, "array_push");
QZ_FUNCTION(fn_string, "string");
QZ_VARIABLE(var_lines, "lines");
QZ_VARIABLE(var_ShowDebugText, "ShowDebugText");

RValue* vrs_GlobalScript_scrDebugTextDisplay(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                             RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrDebugTextDisplay", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_ShowDebugText, g.Method(vrs_Script_ShowDebugText, g_GlobalObject));
  return g.Return();
}

// ShowDebugText(text): a line for the display, when there is one.
RValue* vrs_Script_ShowDebugText(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_ShowDebugText", self, other, result, argc, args);
  g.Line(2);
  const CLocal display = g.Call(fn_instance_find, objDebugTextDisplay, 0);
  if (!g.Test(fn_instance_exists, display)) return g.Return();
  g.Line(4);
  g.Call(fn_array_push, Game_GetOf(display, var_lines), g.Call(fn_string, g.Arg(0)));
  return g.Return();
}
