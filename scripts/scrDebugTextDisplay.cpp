// The script file scrDebugTextDisplay: lines of on-screen debug text for
// one frame, held by the debug-text object (objects/objDebugTextDisplay.cpp):
// ShowDebugText for the block at the GUI's top-left, ShowDebugTextOnInstance
// for lines beside an instance. Without a display both do nothing.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrDebugTextDisplay);
QZ_SCRIPT(vrs_Script_ShowDebugText);
QZ_SCRIPT(vrs_Script_ShowDebugTextOnInstance);
QZ_FUNCTION(fn_ds_map_exists, "ds_map_exists");
QZ_FUNCTION(fn_ds_map_set, "ds_map_set");
QZ_VARIABLE(var_ShowDebugText, "ShowDebugText");
QZ_VARIABLE(var_ShowDebugTextOnInstance, "ShowDebugTextOnInstance");

RValue* vrs_GlobalScript_scrDebugTextDisplay(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                             RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrDebugTextDisplay", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_ShowDebugText, g.Method(vrs_Script_ShowDebugText, g_GlobalObject));
  Game_SetGlobal(var_ShowDebugTextOnInstance, g.Method(vrs_Script_ShowDebugTextOnInstance, g_GlobalObject));
  return g.Return();
}

// ShowDebugText(text): a line for the display's GUI block.
RValue* vrs_Script_ShowDebugText(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_ShowDebugText", self, other, result, argc, args);
  g.Line(2);
  const CLocal display = g.Call(fn_instance_find, objDebugTextDisplay, 0);
  if (!g.Test(fn_instance_exists, display)) return g.Return();
  g.Line(4);
  g.Call(fn_array_push, Game_GetOf(display, var_lines), g.Call(fn_string, g.Arg(0)));
  return g.Return();
}

// ShowDebugTextOnInstance(instance, parts...): the parts as one line, no
// separator, under the instance in the display's map.
RValue* vrs_Script_ShowDebugTextOnInstance(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_ShowDebugTextOnInstance", self, other, result, argc, args);
  g.Line(8);
  const RValue& instance = g.Arg(0);
  if (!g.Test(fn_instance_exists, instance)) return g.Return();
  g.Line(10);
  std::string line;
  for (int i = 1; i < g.ArgCount(); ++i) line += Game_Text(g.Call(fn_string, g.Arg(i)));
  g.Line(13);
  const CLocal display = g.Call(fn_instance_find, objDebugTextDisplay, 0);
  if (!g.Test(fn_instance_exists, display)) return g.Return();
  g.Line(15);
  const CLocal map = Game_GetOf(display, var_instanceLines);
  if (!g.Test(fn_ds_map_exists, map, instance)) g.Call(fn_ds_map_set, map, instance, g.Array());
  g.Line(17);
  g.Call(fn_array_push, g.Call(fn_ds_map_find_value, map, instance), line.c_str());
  return g.Return();
}
