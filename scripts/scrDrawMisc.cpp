// The script file scrDrawMisc: texts with a one-pixel outline, in the
// current font and alignment, and two helpers that pad a text to a length.
#include "Files/Code/Code_Operators.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrDrawMisc);
QZ_SCRIPT(vrs_Script_DrawTextOutline);
QZ_SCRIPT(vrs_Script_DrawTextOutlineTransformed);
QZ_SCRIPT(vrs_Script_StringPadRight);
QZ_SCRIPT(vrs_Script_StringPadLeft);
QZ_FUNCTION(fn_draw_text_transformed_color, "draw_text_transformed_color");
QZ_VARIABLE(var_DrawTextOutline, "DrawTextOutline");
QZ_VARIABLE(var_DrawTextOutlineTransformed, "DrawTextOutlineTransformed");
QZ_VARIABLE(var_StringPadRight, "StringPadRight");
QZ_VARIABLE(var_StringPadLeft, "StringPadLeft");

namespace {

// The four outline copies along the screen's axes, then the text on top.
struct COutlineDraw {
  double dx, dy;
  bool text;
};
const COutlineDraw kOutline[] = {{1, 0, false}, {-1, 0, false}, {0, 1, false}, {0, -1, false}, {0, 0, true}};

// StringPadRight/Left(text, length, pad): text as a string, the pad (one
// space when undefined or empty) added at one end until the text has at
// least length characters; nothing is cut, and a long pad may overshoot.
RValue* PadString(CGameFrame& g, bool right) {
  g.Line(21);
  CLocal pad;
  pad = g.Arg(2);
  if (Game_IsUndefined(pad)) pad = " ";
  g.Line(22);
  CLocal text = g.Call(fn_string, g.Arg(0));
  g.Line(23);
  if (Game_Equal(g.Call(fn_string_length, pad), Game_Real(0))) pad = " ";
  g.Line(24);
  while (Game_Less(g.Call(fn_string_length, text), g.Arg(1))) {
    g.Line(25);
    if (right) {
      RValue_AddAssign(text.get(), pad.get());
    } else {
      // pad + text, built on an empty string so that a pad that is no
      // string is refused as appending it to the right would be.
      CLocal joined;
      joined = "";
      RValue_AddAssign(joined.get(), pad.get());
      RValue_AddAssign(joined.get(), text.get());
      text = joined;
    }
  }
  g.Line(27);
  return g.Return(text);
}

}  // namespace

RValue* vrs_GlobalScript_scrDrawMisc(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrDrawMisc", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_DrawTextOutline, g.Method(vrs_Script_DrawTextOutline, g_GlobalObject));
  Game_SetGlobal(var_DrawTextOutlineTransformed, g.Method(vrs_Script_DrawTextOutlineTransformed, g_GlobalObject));
  Game_SetGlobal(var_StringPadRight, g.Method(vrs_Script_StringPadRight, g_GlobalObject));
  Game_SetGlobal(var_StringPadLeft, g.Method(vrs_Script_StringPadLeft, g_GlobalObject));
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

// StringPadRight(text, length, pad): the pad appended.
RValue* vrs_Script_StringPadRight(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_StringPadRight", self, other, result, argc, args);
  return PadString(g, true);
}

// StringPadLeft(text, length, pad): the pad put in front.
RValue* vrs_Script_StringPadLeft(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_StringPadLeft", self, other, result, argc, args);
  return PadString(g, false);
}
