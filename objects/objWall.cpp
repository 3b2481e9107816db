// objWall: a wall block of the level, immovable, drawn as one wall image
// stretched over its block with a strip above it (the drawing scales come
// from the wall merging). Never outlined: its draw is its own.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objWall_PreCreate_0)
QZ_EVENT(vrs_Object_objWall_Create_0);
QZ_INHERITED_EVENT(vrs_Object_objWall_Step_0)
QZ_EVENT(vrs_Object_objWall_Draw_0);

namespace {

// The image rises this far above the block's top edge.
constexpr double kRaised = 6;

}  // namespace

void vrs_Object_objWall_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objWall_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_immovable, true);
  g.Set(var_drawScaleX, 1);
  g.Set(var_drawScaleY, 1);
}

void vrs_Object_objWall_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objWall_Draw_0", self, other);
  g.Line(1);
  g.Call(fn_draw_sprite_ext, sprWall, 0, g.Get(var_x), Game_ToReal(g.Get(var_y)) - kRaised, g.Get(var_drawScaleX),
         g.Get(var_drawScaleY), g.Get(var_image_angle), g.Get(var_image_blend), g.Get(var_image_alpha));
}
