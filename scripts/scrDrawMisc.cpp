// The script file scrDrawMisc: texts with a one-pixel outline, in the
// current font and alignment. First form: the two outline drawers (the
// padding helpers come with the screens that use them).
#include "scripts/Game_Code.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrDrawMisc);
QZ_SCRIPT(vrs_Script_DrawTextOutline);
QZ_SCRIPT(vrs_Script_DrawTextOutlineTransformed);
QZ_FUNCTION(fn_draw_text_color, "draw_text_color");
QZ_FUNCTION(fn_draw_text_transformed_color, "draw_text_transformed_color");
QZ_VARIABLE(var_DrawTextOutline, "DrawTextOutline");
QZ_VARIABLE(var_DrawTextOutlineTransformed, "DrawTextOutlineTransformed");

namespace {

// The four outline copies along the screen's axes, then the text on top.
struct COutlineDraw {
  double dx, dy;
  bool text;
};
const COutlineDraw kOutline[] = {{1, 0, false}, {-1, 0, false}, {0, 1, false}, {0, -1, false}, {0, 0, true}};

}  // namespace

RValue* vrs_GlobalScript_scrDrawMisc(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrDrawMisc", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_DrawTextOutline, g.Method(vrs_Script_DrawTextOutline, g_GlobalObject));
  Game_SetGlobal(var_DrawTextOutlineTransformed, g.Method(vrs_Script_DrawTextOutlineTransformed, g_GlobalObject));
  return g.Return();
}

// DrawTextOutline(x, y, text, colour, outline colour, alpha)
RValue* vrs_Script_DrawTextOutline(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_DrawTextOutline", self, other, result, argc, args);
  const double x = Game_ToReal(g.Arg(0)), y = Game_ToReal(g.Arg(1));
  for (const COutlineDraw& d : kOutline) {
    g.Line(d.text ? 7 : 3);
    const RValue& colour = d.text ? g.Arg(3) : g.Arg(4);
    g.Call(fn_draw_text_color, x + d.dx, y + d.dy, g.Arg(2), colour, colour, colour, colour, g.Arg(5));
  }
  return g.Return();
}

// DrawTextOutlineTransformed(x, y, text, colour, outline colour, alpha,
// scale, angle): the outline offset is the scale.
RValue* vrs_Script_DrawTextOutlineTransformed(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                              RValue** args) {
  CGameFrame g("vrs_Script_DrawTextOutlineTransformed", self, other, result, argc, args);
  const double x = Game_ToReal(g.Arg(0)), y = Game_ToReal(g.Arg(1)), scale = Game_ToReal(g.Arg(6));
  for (const COutlineDraw& d : kOutline) {
    g.Line(d.text ? 16 : 12);
    const RValue& colour = d.text ? g.Arg(3) : g.Arg(4);
    g.Call(fn_draw_text_transformed_color, x + d.dx * scale, y + d.dy * scale, g.Arg(2), scale, scale, g.Arg(7),
           colour, colour, colour, colour, g.Arg(5));
  }
  return g.Return();
}
