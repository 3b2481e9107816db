// objSpikes: a spike trap that rises and sinks by its own animation (the
// player's collision hurts at frame 4). A plank, or else a crate, lying on
// it at ground height jams it on frame 0; free again, it starts over from
// frame 0.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objSpikes_PreCreate_0)
QZ_EVENT(vrs_Object_objSpikes_Create_0);
QZ_EVENT(vrs_Object_objSpikes_Step_0);

namespace {

constexpr double kSpikesDepth = 900;
constexpr double kGroundHeight = 0.1;

// A cover of that object on the trap, lying on the ground.
bool CoveredBy(CGameFrame& g, int32_t object) {
  const CLocal cover = g.Call(fn_instance_place, g.Get(var_x), g.Get(var_y), object);
  return g.Test(fn_instance_exists, cover) &&
         Game_Less(g.Call(fn_abs, Game_GetOf(cover, var_z)), Game_Real(kGroundHeight));
}

}  // namespace

void vrs_Object_objSpikes_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objSpikes_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_depth, kSpikesDepth);
  g.Set(var_image_xscale, g.Call(fn_choose, -1, 1));
}

void vrs_Object_objSpikes_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objSpikes_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const bool jammed = CoveredBy(g, objMetalPlankParent) || CoveredBy(g, objBigCrate);
  g.Line(12);
  if (jammed) {
    g.Set(var_image_speed, 0);
    g.Set(var_image_index, 0);
  } else {
    g.Set(var_image_speed, 1);
  }
}
