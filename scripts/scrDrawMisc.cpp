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

// The four outline copies along the screen's axes (x + d, x - d, y + d,
// y - d), then the text on top at (x, y) itself.
enum class EShift { Right, Left, Down, Up, None };
constexpr EShift kOutline[] = {EShift::Right, EShift::Left, EShift::Down, EShift::Up, EShift::None};

// a + d or a - d as the script's operators make them: a string position
// is refused by the + as the script refuses it.
CLocal Shifted(const RValue& a, const RValue& d, bool plus) {
  CLocal value;
  value = a;
  if (plus) {
    RValue_AddAssign(value.get(), &d);
  } else {
    RValue_SubAssign(value.get(), &d);
  }
  return value;
}

// The position of one copy: x and y as given, one of them shifted by d.
struct CCopyAt {
  CLocal x, y;
};
CCopyAt CopyAt(const RValue& x, const RValue& y, const RValue& d, EShift shift) {
  CCopyAt at;
  at.x = x;
  at.y = y;
  if (shift == EShift::Right || shift == EShift::Left) at.x = Shifted(x, d, shift == EShift::Right);
  if (shift == EShift::Down || shift == EShift::Up) at.y = Shifted(y, d, shift == EShift::Down);
  return at;
}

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
  const CLocal one = Game_Real(1);
  for (const EShift shift : kOutline) {
    const bool text = shift == EShift::None;
    g.Line(text ? 7 : 3);
    const CCopyAt at = CopyAt(g.Arg(0), g.Arg(1), one, shift);
    const RValue& colour = text ? g.Arg(3) : g.Arg(4);
    g.Call(fn_draw_text_color, at.x, at.y, g.Arg(2), colour, colour, colour, colour, g.Arg(5));
  }
  return g.Return();
}

// DrawTextOutlineTransformed(x, y, text, colour, outline colour, alpha,
// scale, angle): the outline offset is the scale.
RValue* vrs_Script_DrawTextOutlineTransformed(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                              RValue** args) {
  CGameFrame g("vrs_Script_DrawTextOutlineTransformed", self, other, result, argc, args);
  const RValue& scale = g.Arg(6);
  for (const EShift shift : kOutline) {
    const bool text = shift == EShift::None;
    g.Line(text ? 16 : 12);
    const CCopyAt at = CopyAt(g.Arg(0), g.Arg(1), scale, shift);
    const RValue& colour = text ? g.Arg(3) : g.Arg(4);
    g.Call(fn_draw_text_transformed_color, at.x, at.y, g.Arg(2), scale, scale, g.Arg(7), colour, colour, colour,
           colour, g.Arg(5));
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
