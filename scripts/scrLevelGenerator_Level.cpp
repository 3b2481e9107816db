// GenerateLevel: the cell grid stamped with the start, end and room
// templates, every ingredient spot, the player and the exit joined by
// routes that avoid walls (corridors carved where cells would become
// walls), then instantiated and stocked. False, with nothing created, when
// two consecutive points cannot be joined.
#include <vector>

#include "Files/DS/DS_Grid.h"
#include "Files/Function/Function_DS_Grid.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/scrLevelGenerator.h"
#include "scripts/scrLevelGenerator_Template.h"

// Works out a whole level as one-character codes in a grid before making any instance, so an
// attempt that fails can be dropped and called again. GenerateLevel owns the cell grid, a motion
// grid and a path, and destroys them on both exits. StampTemplates fills the cell grid, whose "X"
// cells then block the motion grid; Carve writes found routes back into the cell grid.
// Instantiation must precede handing out ingredients, which works on the spot instances.
QZ_SCRIPT(vrs_Script_GenerateLevel);
QZ_FUNCTION(fn_ds_grid_create, "ds_grid_create");
QZ_FUNCTION(fn_ds_grid_destroy, "ds_grid_destroy");
QZ_FUNCTION(fn_mp_grid_create, "mp_grid_create");
QZ_FUNCTION(fn_mp_grid_add_cell, "mp_grid_add_cell");
QZ_FUNCTION(fn_mp_grid_path, "mp_grid_path");
QZ_FUNCTION(fn_mp_grid_destroy, "mp_grid_destroy");
QZ_FUNCTION(fn_path_add, "path_add");
QZ_FUNCTION(fn_path_clear_points, "path_clear_points");
QZ_FUNCTION(fn_path_delete, "path_delete");
QZ_FUNCTION(fn_path_get_number, "path_get_number");
QZ_FUNCTION(fn_path_get_point_x, "path_get_point_x");
QZ_FUNCTION(fn_path_get_point_y, "path_get_point_y");
QZ_FUNCTION(fn_ConnectionPoint, "vrs_Script_anon_GenerateLevel_ConnectionPoint");
QZ_CONSTRUCTOR(vrs_Script_anon_GenerateLevel_ConnectionPoint);

namespace {

constexpr double kCell = 16;

LevelGridObserver s_gridObserver = nullptr;

struct CCell {
  int32_t c, r;
};

// The template at a random index of a template list.
CLocal PickTemplate(CGameFrame& g, const VariableNameRecord& list) {
  const CLocal templates = Game_Global(list);
  return Game_Item(templates, Game_ToInt(g.Call(fn_irandom, g.Real(fn_array_length, templates) - 1)));
}

// The cell under the first instance of an object.
CCell CellOf(CGameFrame& g, int32_t object) {
  return {static_cast<int32_t>(g.Real(fn_floor, Game_ToReal(g.ObjectGet(object, var_x)) / kCell)),
          static_cast<int32_t>(g.Real(fn_floor, Game_ToReal(g.ObjectGet(object, var_y)) / kCell))};
}

bool IsSpot(char code) { return code == '?' || code == '*' || code == '!'; }

// Steps 2-4: the start template near the player, the end template above the
// exit, then 40 tries of room templates inside the margins.
void StampTemplates(CGameFrame& g, const CLocal& grid, bool player, bool exit) {
  // The start and end go in first because Place declines a footprint holding codes such as "-" or
  // "X", which keeps later rooms off those cells.
  if (player) {
    g.Line(8);
    const CLocal start = PickTemplate(g, var_roomTemplatesStart);
    const CCell at = CellOf(g, objPlayer);
    // With the player in column 10 the template starts at 7 or 8, putting the player 2 or 3 cells
    // in from its left edge; rows work alike.
    const double column = at.c - g.Real(fn_irandom_range, 2, 3);
    const double row = at.r - g.Real(fn_irandom_range, 2, 3);
    g.CallMember(start, var_Place, grid, column, row);
  }
  if (exit) {
    g.Line(14);
    const CLocal end = PickTemplate(g, var_roomTemplatesEnd);
    const CCell at = CellOf(g, objExitHole);
    g.CallMember(end, var_Place, grid, at.c - 1, at.r - 3);
  }
  const double roomColumns = g.Real(fn_floor, Game_ToReal(g.Get(var_room_width)) / kCell);
  const double roomRows = g.Real(fn_floor, Game_ToReal(g.Get(var_room_height)) / kCell);
  for (int attempt = 0; attempt < 40; ++attempt) {
    g.Line(20);
    const CLocal t = PickTemplate(g, var_roomTemplates);
    // The upper bound leaves three columns free at the right: in 40 columns a template 5 wide
    // starts at 32 at most and ends at 36. The width is the unrotated one, as Place draws the
    // rotation later.
    const double column = g.Real(fn_irandom_range, 3, roomColumns - Game_ToReal(Game_GetOf(t, var_width)) - 3);
    const double row = g.Real(fn_irandom_range, 2, roomRows - Game_ToReal(Game_GetOf(t, var_height)) - 2);
    g.CallMember(t, var_Place, grid, column, row);
  }
}

// Carves the route of the path: never-stamped and "x" cells become floor,
// a possible crate or a possible spike spot.
void Carve(CGameFrame& g, int32_t grid, const CLocal& path) {
  const double n = g.Real(fn_path_get_number, path);
  for (int32_t k = 0; k < n; ++k) {
    const auto c = static_cast<int32_t>(g.Real(fn_path_get_point_x, path, k));
    const auto r = static_cast<int32_t>(g.Real(fn_path_get_point_y, path, k));
    const char code = LevelGenerator_CodeAt(grid, c, r);
    // Unstamped cells may become walls later, and "x" does so one time in four, so a route has to
    // replace them. Other codes stay, including those an earlier route carved.
    if (code != kNeverStamped && code != 'x') continue;
    const CLocal carved = g.Call(fn_choose, "-", "-", "-", "-", "-", "b", "s");
    DSGrid_SetFast(grid, c, r, carved.get());
  }
}

}  // namespace

void LevelGenerator_SetGridObserver(LevelGridObserver observer) { s_gridObserver = observer; }

// The struct literal { x: column, y: row } of a connection point.
RValue* vrs_Script_anon_GenerateLevel_ConnectionPoint(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                      int argc, RValue** args) {
  CGameFrame g("vrs_Script_anon_GenerateLevel_ConnectionPoint", self, other, result, argc, args);
  self->AddRValue("x", &g.Arg(0), JS_FLAGS_DATA);
  self->AddRValue("y", &g.Arg(1), JS_FLAGS_DATA);
  return g.Return();
}

RValue* vrs_Script_GenerateLevel(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GenerateLevel", self, other, result, argc, args);
  g.Line(2);
  // Rounded up so a partly covered last cell is in the grid: 328 pixels give 21 columns here, but
  // 20 in StampTemplates.
  const double w = g.Real(fn_ceil, Game_ToReal(g.Get(var_room_width)) / kCell);
  const double h = g.Real(fn_ceil, Game_ToReal(g.Get(var_room_height)) / kCell);
  const CLocal grid = g.Call(fn_ds_grid_create, w, h);
  const int32_t gridId = Game_ToInt(grid);
  const bool player = g.Test(fn_instance_exists, objPlayer);
  const bool exit = g.Test(fn_instance_exists, objExitHole);
  StampTemplates(g, grid, player, exit);

  g.Line(30);
  // Cells of size 1 make path coordinates equal cell indices once their fraction is dropped.
  const CLocal motion = g.Call(fn_mp_grid_create, 0, 0, w, h, 1, 1);
  const CLocal pointLiteral = g.Method(vrs_Script_anon_GenerateLevel_ConnectionPoint, nullptr);
  CLocal points = g.Array();
  // Holds the same points in the same order as the script array, which feeds the debug message;
  // the routes use this one.
  std::vector<CCell> cells;
  const auto addPoint = [&](CCell at) {
    cells.push_back(at);
    g.Call(fn_array_push, points, g.New(pointLiteral, at.c, at.r));
  };
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) {
      const char code = LevelGenerator_CodeAt(gridId, c, r);
      // Just "X" blocks a route; "x" and unstamped cells stay passable because Carve opens them.
      if (code == 'X') g.Call(fn_mp_grid_add_cell, motion, c, r);
      if (IsSpot(code)) addPoint({c, r});
    }
  // Added last, so with both present the final link runs from player to exit.
  if (player) addPoint(CellOf(g, objPlayer));
  if (exit) addPoint(CellOf(g, objExitHole));
  g.Line(42);
  g.Call(fn_show_debug_message, g.Call(fn_string, points));

  g.Line(44);
  const CLocal path = g.Call(fn_path_add);
  // Adding to k avoids subtracting from an unsigned size, which would wrap for an empty list.
  // Three points give two links, one or none give no link.
  for (size_t k = 0; k + 1 < cells.size(); ++k) {
    g.Line(46);
    g.Call(fn_path_clear_points, path);
    const CCell a = cells[k], b = cells[k + 1];
    // The final false forbids diagonal steps.
    if (!g.Test(fn_mp_grid_path, motion, path, a.c, a.r, b.c, b.r, false)) {
      g.Line(50);
      g.Call(fn_mp_grid_destroy, motion);
      g.Call(fn_path_delete, path);
      g.Call(fn_ds_grid_destroy, grid);
      return g.Return(Game_Bool(false));
    }
    Carve(g, gridId, path);
  }
  g.Line(60);
  g.Call(fn_mp_grid_destroy, motion);
  g.Call(fn_path_delete, path);
  g.Line(63);
  // The observer must not keep the grid id, since the grid is destroyed once the instances are
  // made.
  if (s_gridObserver) s_gridObserver(gridId, static_cast<int32_t>(w), static_cast<int32_t>(h));
  LevelGenerator_Instantiate(g, gridId, static_cast<int32_t>(w), static_cast<int32_t>(h));
  g.Call(fn_ds_grid_destroy, grid);
  g.Line(66);
  LevelGenerator_DistributeIngredients(g);
  return g.Return(Game_Bool(true));
}
