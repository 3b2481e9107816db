// The script file scrOutlineColor: the colour-outline shader made current
// for the next draw, with its texel size and colour; the caller draws and
// resets the shader itself.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrOutlineColor);
QZ_SCRIPT(vrs_Script_SetColorOutlineShader);
QZ_FUNCTION(fn_colour_get_red, "colour_get_red");
QZ_FUNCTION(fn_colour_get_green, "colour_get_green");
QZ_FUNCTION(fn_colour_get_blue, "colour_get_blue");
QZ_VARIABLE(var_SetColorOutlineShader, "SetColorOutlineShader");
QZ_VARIABLE(var_u_color, "u_color");

RValue* vrs_GlobalScript_scrOutlineColor(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrOutlineColor", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_SetColorOutlineShader, g.Method(vrs_Script_SetColorOutlineShader, g_GlobalObject));
  return g.Return();
}

// SetColorOutlineShader(texture, colour): the texel size of the texture's
// page and the colour's components over 256 (no alpha). The two uniform
// handles are statics of the function, looked up on its first call only.
RValue* vrs_Script_SetColorOutlineShader(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CGameFrame g("vrs_Script_SetColorOutlineShader", self, other, result, argc, args);
  QZObjectBase* statics = g.Statics(QZ_SELF(vrs_Script_SetColorOutlineShader));
  if (CGameFrame::FirstStaticsRun(statics)) {
    g.Line(2);
    Game_SetOn(statics, var_u_texelSize, g.Call(fn_shader_get_uniform, shOutline, "u_texelSize"));
    g.Line(3);
    Game_SetOn(statics, var_u_color, g.Call(fn_shader_get_uniform, shOutline, "u_color"));
  }
  g.Line(5);
  const CLocal texelWidth = g.Call(fn_texture_get_texel_width, g.Arg(0));
  const CLocal texelHeight = g.Call(fn_texture_get_texel_height, g.Arg(0));
  g.Line(8);
  const double colour = Game_ToInt(g.Arg(1));
  const double red = g.Real(fn_colour_get_red, colour) / 256, green = g.Real(fn_colour_get_green, colour) / 256,
               blue = g.Real(fn_colour_get_blue, colour) / 256;
  g.Line(12);
  g.Call(fn_shader_set, shOutline);
  g.Call(fn_shader_set_uniform_f, Game_GetOn(statics, var_u_texelSize), texelWidth, texelHeight);
  g.Call(fn_shader_set_uniform_f, Game_GetOn(statics, var_u_color), red, green, blue);
  return g.Return();
}
