// objDebugGizmos: holds the two queues the gizmo functions fill and draws
// them in its Draw event, in room coordinates through the view being drawn.
// A pass starts from fixed defaults (alpha 1, white, left, top, the
// default font), applies the permanent records and then the frame's, and
// puts the drawing state back, so nothing a gizmo sets leaks into the rest
// of the frame. Nothing is drawn in a pass whose per-frame queue is empty,
// so of several views only the first drawn shows the frame's gizmos.
#include <cmath>
#include <cstdint>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objDebugGizmos_PreCreate_0)
QZ_EVENT(vrs_Object_objDebugGizmos_Create_0);
QZ_EVENT(vrs_Object_objDebugGizmos_Step_0);
QZ_EVENT(vrs_Object_objDebugGizmos_Draw_0);
QZ_SCRIPT(vrs_Script__ApplyGizmo_vrs_Object_objDebugGizmos_Create_0);
QZ_FUNCTION(fn_draw_get_color, "draw_get_color");
QZ_FUNCTION(fn_draw_get_alpha, "draw_get_alpha");
QZ_FUNCTION(fn_draw_get_halign, "draw_get_halign");
QZ_FUNCTION(fn_draw_get_valign, "draw_get_valign");
QZ_FUNCTION(fn_draw_get_font, "draw_get_font");
QZ_FUNCTION(fn_draw_set_color, "draw_set_color");
QZ_FUNCTION(fn_draw_line, "draw_line");
QZ_FUNCTION(fn_draw_triangle, "draw_triangle");
QZ_VARIABLE(var__ApplyGizmo, "_ApplyGizmo");

namespace {

// A number truncated toward zero to 64 bits, of which the low 32 are kept:
// how colours, alignments and fonts are handed on. A value no 64-bit
// integer holds (or not a number) keeps nothing, as the processor's
// conversion leaves it.
double LowWord(const RValue& value) {
  const double number = Game_ToReal(value);
  if (!(std::fabs(number) < 9223372036854775808.0)) return 0;
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(number))));
}

// A number passed in single precision.
double Single(const RValue& value) { return static_cast<float>(Game_ToReal(value)); }

CLocal Field(const RValue& gizmo, const VariableNameRecord& field) { return Game_GetOf(gizmo, field); }

// Applies every record of a queue, its length read again before each.
void ApplyQueue(CGameFrame& g, const VariableNameRecord& queue) {
  for (int32_t i = 0; i < g.Real(fn_array_length, g.Get(queue)); ++i)
    g.CallMethod(g.Get(var__ApplyGizmo), Game_Item(g.Get(queue), i));
}

}  // namespace

void vrs_Object_objDebugGizmos_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugGizmos_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_gizmos, g.Array());
  g.Set(var_permanentGizmos, g.Array());
  g.Line(6);
  g.Set(var__ApplyGizmo, g.Method(vrs_Script__ApplyGizmo_vrs_Object_objDebugGizmos_Create_0, g.Self()));
}

// A hidden instance gets no Draw event: its frame queue is dropped here
// instead of growing.
void vrs_Object_objDebugGizmos_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugGizmos_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!Game_True(g.Get(var_visible))) g.Call(fn_array_resize, g.Get(var_gizmos), 0);
}

void vrs_Object_objDebugGizmos_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugGizmos_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!(g.Real(fn_array_length, g.Get(var_gizmos)) > 0)) return;
  g.Line(6);
  const CLocal colour = g.Call(fn_draw_get_color), alpha = g.Call(fn_draw_get_alpha);
  const CLocal halign = g.Call(fn_draw_get_halign), valign = g.Call(fn_draw_get_valign);
  const CLocal font = g.Call(fn_draw_get_font);
  g.Line(12);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_color, 16777215);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 0);
  g.Call(fn_draw_set_font, -1);
  g.Line(18);
  ApplyQueue(g, var_permanentGizmos);
  ApplyQueue(g, var_gizmos);
  g.Line(24);
  g.Call(fn_array_resize, g.Get(var_gizmos), 0);
  g.Line(26);
  g.Call(fn_draw_set_color, LowWord(colour));
  g.Call(fn_draw_set_alpha, Single(alpha));
  g.Call(fn_draw_set_halign, LowWord(halign));
  g.Call(fn_draw_set_valign, LowWord(valign));
  g.Call(fn_draw_set_font, LowWord(font));
}

// _ApplyGizmo(gizmo): one record's draw call or state change; a type
// that is none of the kinds does nothing.
RValue* vrs_Script__ApplyGizmo_vrs_Object_objDebugGizmos_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                                   RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script__ApplyGizmo_vrs_Object_objDebugGizmos_Create_0", self, other, result, argc, args);
  g.Line(8);
  const RValue& gizmo = g.Arg(0);
  const CLocal type = Field(gizmo, var_type);
  int kind = 0;
  for (CLocal value; kind < 10; ++kind)
    if (Game_Equal(type, value = RValue_MakeInt64(kind))) break;
  switch (kind) {
    case 0:
      g.Call(fn_draw_line, Field(gizmo, var_x1), Field(gizmo, var_y1), Field(gizmo, var_x2), Field(gizmo, var_y2));
      break;
    case 1:
      g.Call(fn_draw_circle, Field(gizmo, var_x), Field(gizmo, var_y), Field(gizmo, var_radius),
             Field(gizmo, var_outline));
      break;
    case 2:
      g.Call(fn_draw_rectangle, Single(Field(gizmo, var_x1)), Single(Field(gizmo, var_y1)),
             Single(Field(gizmo, var_x2)), Single(Field(gizmo, var_y2)), Game_True(Field(gizmo, var_outline)));
      break;
    case 3:
      g.Call(fn_draw_triangle, Field(gizmo, var_x1), Field(gizmo, var_y1), Field(gizmo, var_x2), Field(gizmo, var_y2),
             Field(gizmo, var_x3), Field(gizmo, var_y3), Field(gizmo, var_outline));
      break;
    case 4:
      g.Call(fn_draw_text, Field(gizmo, var_x), Field(gizmo, var_y), Field(gizmo, var_string));
      break;
    case 5:
      g.Call(fn_draw_set_color, LowWord(Field(gizmo, var_color)));
      break;
    case 6:
      g.Call(fn_draw_set_alpha, Single(Field(gizmo, var_alpha)));
      break;
    case 7:
      g.Call(fn_draw_set_halign, LowWord(Field(gizmo, var_halign)));
      break;
    case 8:
      g.Call(fn_draw_set_valign, LowWord(Field(gizmo, var_valign)));
      break;
    case 9:
      g.Call(fn_draw_set_font, LowWord(Field(gizmo, var_font)));
      break;
    default:
      break;
  }
  return g.Return();
}
