// The script file scrRandom: one element of an array at random.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrRandom);
QZ_SCRIPT(vrs_Script_ArrayGetRandomElement);
QZ_FUNCTION(fn_array_get, "array_get");
QZ_VARIABLE(var_ArrayGetRandomElement, "ArrayGetRandomElement");

RValue* vrs_GlobalScript_scrRandom(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrRandom", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_ArrayGetRandomElement, g.Method(vrs_Script_ArrayGetRandomElement, g_GlobalObject));
  return g.Return();
}

// array[irandom(array_length(array) - 1)]: one draw over every index; the
// element read is array_get's, out of range on an empty array.
RValue* vrs_Script_ArrayGetRandomElement(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CGameFrame g("vrs_Script_ArrayGetRandomElement", self, other, result, argc, args);
  g.Line(3);
  const int32_t i = Game_ToInt(g.Call(fn_irandom, g.Real(fn_array_length, g.Arg(0)) - 1));
  return g.Return(g.Call(fn_array_get, g.Arg(0), i));
}
