// The script file scrUtlity: array membership and the game's in-place
// shuffle.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrUtlity);
QZ_SCRIPT(vrs_Script_ArrayContains);
QZ_SCRIPT(vrs_Script_ArrayShuffle);
QZ_VARIABLE(var_ArrayContains, "ArrayContains");
QZ_VARIABLE(var_ArrayShuffle, "ArrayShuffle");

RValue* vrs_GlobalScript_scrUtlity(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrUtlity", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_ArrayContains, g.Method(vrs_Script_ArrayContains, g_GlobalObject));
  g.Line(10);
  Game_SetGlobal(var_ArrayShuffle, g.Method(vrs_Script_ArrayShuffle, g_GlobalObject));
  return g.Return();
}

// ArrayContains(array, value): the length read once, values compared as
// the script's == compares them.
RValue* vrs_Script_ArrayContains(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_ArrayContains", self, other, result, argc, args);
  g.Line(3);
  const double n = g.Real(fn_array_length, g.Arg(0));
  for (int32_t i = 0; i < n; ++i) {
    g.Line(5);
    if (Game_Equal(g.Arg(1), Game_Item(g.Arg(0), i))) return g.Return(Game_Bool(true));
  }
  return g.Return(Game_Bool(false));
}

// ArrayShuffle(array): every position swaps with one drawn from the whole
// array, in ascending order, one draw each; the caller's array changes.
RValue* vrs_Script_ArrayShuffle(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_ArrayShuffle", self, other, result, argc, args);
  RValue& array = const_cast<RValue&>(g.Arg(0));
  for (int32_t i = 0; i < g.Real(fn_array_length, array); ++i) {
    g.Line(14);
    CLocal t = Game_Item(array, i);
    const int32_t j = Game_ToInt(g.Call(fn_irandom, g.Real(fn_array_length, array) - 1));
    Game_SetItem(g, array, i, Game_Item(array, j));
    Game_SetItem(g, array, j, t);
  }
  return g.Return();
}
