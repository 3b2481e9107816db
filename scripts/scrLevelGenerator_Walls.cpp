// ChunkifyWalls: the single-cell walls the generator made, merged into
// rectangles: runs of touching walls in a row first, then equal runs
// stacked in a column; merged-away walls are destroyed, survivors are
// stretched to their block and given the drawing scales their Draw uses.
#include <vector>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/scrLevelGenerator.h"

QZ_SCRIPT(vrs_Script_ChunkifyWalls);
QZ_SCRIPT(vrs_Script_anon_ChunkifyWalls_ReadingOrder);
QZ_FUNCTION(fn_array_create, "array_create");
QZ_FUNCTION(fn_array_sort, "array_sort");

namespace {

constexpr double kCell = 16;

// What the passes read of a wall. A wall's fields change only when it
// takes in a neighbour, which the pass writes through to its copy, so
// reading every wall once per pass reads what the script reads.
struct CWall {
  double x, y, xscale, yscale;
};

CWall Read(const RValue& wall) {
  return {Game_ToReal(Game_GetOf(wall, var_x)), Game_ToReal(Game_GetOf(wall, var_y)),
          Game_ToReal(Game_GetOf(wall, var_image_xscale)), Game_ToReal(Game_GetOf(wall, var_image_yscale))};
}

// The script's == on two numbers (reals need no release).
bool Same(double a, double b) {
  const RValue x = RValue_MakeReal(a), y = RValue_MakeReal(b);
  return Game_Equal(x, y);
}

// other.y = wall.y and other.x = wall.x + wall.image_xscale * 16
bool RightNeighbour(const CWall& other, const CWall& wall) {
  return Same(other.y, wall.y) && Same(other.x, wall.x + wall.xscale * kCell);
}

// other.x = wall.x and wall.image_xscale = other.image_xscale and
// other.y = wall.y + wall.image_yscale * 16
bool LowerNeighbour(const CWall& other, const CWall& wall) {
  return Same(other.x, wall.x) && Same(wall.xscale, other.xscale) && Same(other.y, wall.y + wall.yscale * kCell);
}

// One pass: every wall takes in each later wall that continues it, which
// leaves the array and the room.
template <typename Continues>
void Merge(CGameFrame& g, CLocal& walls, const VariableNameRecord& scale, Continues continues) {
  std::vector<CWall> fields;
  for (int32_t i = 0; i < Game_Length(walls); ++i) fields.push_back(Read(Game_Item(walls, i)));
  for (int32_t i = 0; i < g.Real(fn_array_length, walls); ++i) {
    const CLocal wall = Game_Item(walls, i);
    for (int32_t j = i + 1; j < Game_Length(walls); ++j) {
      if (!continues(fields[j], fields[i])) continue;
      const CLocal other = Game_Item(walls, j);
      double& grown = &scale == &var_image_xscale ? fields[i].xscale : fields[i].yscale;
      grown += 1;
      Game_SetOf(wall, scale, grown);
      g.Call(fn_array_delete, walls, j, 1);
      fields.erase(fields.begin() + j);
      g.Call(fn_instance_destroy, other);
      --j;
    }
  }
}

}  // namespace

// function (a, b) { return a.y != b.y ? a.y - b.y : a.x - b.x; }
RValue* vrs_Script_anon_ChunkifyWalls_ReadingOrder(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                   RValue** args) {
  CGameFrame g("vrs_Script_anon_ChunkifyWalls_ReadingOrder", self, other, result, argc, args);
  g.Line(8);
  const CWall a = Read(g.Arg(0)), b = Read(g.Arg(1));
  return g.Return(Game_Real(!Same(a.y, b.y) ? a.y - b.y : a.x - b.x));
}

RValue* vrs_Script_ChunkifyWalls(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_ChunkifyWalls", self, other, result, argc, args);
  g.Line(3);
  const double n = g.Real(fn_instance_number, objWall);
  CLocal walls = g.Call(fn_array_create, n);
  for (int32_t i = 0; i < n; ++i) Game_SetItem(g, walls, i, g.Call(fn_instance_find, objWall, i));
  g.Line(7);
  g.Call(fn_array_sort, walls, g.Method(vrs_Script_anon_ChunkifyWalls_ReadingOrder, nullptr));
  g.Line(15);
  Merge(g, walls, var_image_xscale, RightNeighbour);
  g.Line(30);
  Merge(g, walls, var_image_yscale, LowerNeighbour);
  g.Line(45);
  for (CWith with(g, objWall); with.Pass();) {
    g.Set(var_drawScaleX, Game_ToReal(g.Get(var_image_xscale)) * kCell / g.Real(fn_sprite_get_width, sprWall));
    g.Set(var_drawScaleY, (Game_ToReal(g.Get(var_image_yscale)) * kCell + 6) / g.Real(fn_sprite_get_height, sprWall));
  }
  return g.Return();
}
