// The script file scrFx: visual effects: a sprite played once in place.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrFx);
QZ_SCRIPT(vrs_Script_FxStaticAnimation);
QZ_VARIABLE(var_FxStaticAnimation, "FxStaticAnimation");

RValue* vrs_GlobalScript_scrFx(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrFx", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_FxStaticAnimation, g.Method(vrs_Script_FxStaticAnimation, g_GlobalObject));
  return g.Return();
}

// FxStaticAnimation(x, y, depth, sprite): the sprite played once there.
RValue* vrs_Script_FxStaticAnimation(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  CGameFrame g("vrs_Script_FxStaticAnimation", self, other, result, argc, args);
  g.Line(2);
  const CLocal effect = g.Call(fn_instance_create_depth, g.Arg(0), g.Arg(1), g.Arg(2), objStaticAnimation);
  g.Line(3);
  Game_SetOf(effect, var_sprite_index, g.Arg(3));
  return g.Return();
}
