// objLaserSpawner: the level's mark for a laser. In its first step it
// mounts at most one trap on a neighbouring wall, firing away from it,
// and goes. A lone wall left or right comes first, then walls above and
// below; walls on both sides only, last.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objLaserSpawner_PreCreate_0)
QZ_EVENT(vrs_Object_objLaserSpawner_Step_0);

namespace {

constexpr double kCell = 16;

struct CWalls {
  bool left, right, above, below;
};

bool WallAt(CGameFrame& g, double x, double y) {
  return g.Test(fn_collision_point, x, y, objWall, false, true);
}

bool HeadsOrTails(CGameFrame& g) { return Game_Equal(g.Call(fn_irandom, 1), Game_Real(1)); }

void Mount(CGameFrame& g, int32_t trap, double x, double y) { g.Call(fn_instance_create_depth, x, y, 0, trap); }

// The trap the walls call for, on the wall's side of the cell.
void MountTrap(CGameFrame& g, const CWalls& w, double x, double y) {
  if (w.right && !w.left) return Mount(g, objLaserTrapLeft, x + 7, y);
  if (w.left && !w.right) return Mount(g, objLaserTrapRight, x - 8, y);
  if (w.above && w.below) {
    if (HeadsOrTails(g)) return Mount(g, objLaserTrapDown, x, y - 8);
    return Mount(g, objLaserTrapUp, x, y + 7);
  }
  if (w.above) return Mount(g, objLaserTrapDown, x, y - 8);
  if (w.below) return Mount(g, objLaserTrapUp, x, y + 7);
  if (w.left && w.right) {
    if (HeadsOrTails(g)) return Mount(g, objLaserTrapRight, x - 7, y);
    return Mount(g, objLaserTrapLeft, x + 8, y);
  }
}

}  // namespace

void vrs_Object_objLaserSpawner_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLaserSpawner_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const double x = Game_ToReal(g.Get(var_x)), y = Game_ToReal(g.Get(var_y));
  CWalls walls{};
  walls.left = WallAt(g, x - kCell, y);
  walls.right = WallAt(g, x + kCell, y);
  walls.above = WallAt(g, x, y - kCell);
  walls.below = WallAt(g, x, y + kCell);
  g.Line(8);
  MountTrap(g, walls, x, y);
  g.Line(30);
  g.Call(fn_instance_destroy);
}
