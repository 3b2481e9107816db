// RoomTemplate.Place: stamps a template's codes into the cell grid at a
// cell, transposed and mirrored at random as far as its flags allow, or
// declines without a write when the footprint holds a blocking code.
#include "Files/DS/DS_Grid.h"
#include "Files/Function/Function_DS_Grid.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/scrLevelGenerator.h"
#include "scripts/scrLevelGenerator_Template.h"

QZ_SCRIPT(vrs_Script_RoomTemplate_Place);
QZ_FUNCTION(fn_ds_grid_value_exists, "ds_grid_value_exists");
QZ_FUNCTION(fn_string_char_at, "string_char_at");

namespace {

// The codes that make a placement decline, in the order they are asked for.
const char* const kBlockingCodes[] = {"-", "X", "*", "?", "s", "S"};

// choose(false, true) when the flag allows it; false without a draw.
bool Draw(CGameFrame& g, const VariableNameRecord& flag) {
  return Game_True(g.Get(flag)) && Game_True(g.Call(fn_choose, false, true));
}

}  // namespace

// Place(grid, x, y), bound to its template.
RValue* vrs_Script_RoomTemplate_Place(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                      RValue** args) {
  CGameFrame g("vrs_Script_RoomTemplate_Place", self, other, result, argc, args);
  const RValue& grid = g.Arg(0);
  const double x = Game_ToReal(g.Arg(1)), y = Game_ToReal(g.Arg(2));
  g.Line(2);
  const bool rotated = Draw(g, var_canRotate);
  const double width = Game_ToReal(g.Get(var_width)), height = Game_ToReal(g.Get(var_height));
  const double columns = rotated ? height : width, rows = rotated ? width : height;
  g.Line(5);
  for (const char* code : kBlockingCodes)
    if (g.Test(fn_ds_grid_value_exists, grid, x, y, x + columns - 1, y + rows - 1, code)) return g.Return();
  g.Line(9);
  const bool mirrorH = Draw(g, var_canMirrorHorizontally);
  const bool mirrorV = Draw(g, var_canMirrorVertically);
  g.Line(12);
  const int32_t gridId = Game_ToInt(grid);
  const CLocal stringRows = g.Get(var_stringRows);
  for (int32_t r = 0; r < g.Real(fn_array_length, stringRows); ++r) {
    const CLocal s = Game_Item(stringRows, r);
    const double n = g.Real(fn_string_length, s);
    for (int32_t c = 0; c < n; ++c) {
      const CLocal ch = g.Call(fn_string_char_at, s, c + 1);
      const double tx = mirrorH ? width - c - 1 : c;
      const double ty = mirrorV ? height - r - 1 : r;
      DSGrid_SetFast(gridId, static_cast<int32_t>(x + (rotated ? ty : tx)), static_cast<int32_t>(y + (rotated ? tx : ty)),
                     ch.get());
    }
  }
  return g.Return();
}
