// The script file scrDebugGizmos: debug drawings queued from any script.
// Each call makes one record per objDebugGizmos instance (a new struct:
// `type`, the kind as a 64-bit integer, then the kind's fields exactly as
// the caller passed them) and appends it to that instance's per-frame
// queue, or to its permanent queue when `permanent` is true. The object
// draws the queues (objects/objDebugGizmos.cpp).
#include <initializer_list>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrDebugGizmos);
QZ_SCRIPT(vrs_Script_GizmoLine);
QZ_SCRIPT(vrs_Script_GizmoCircle);
QZ_SCRIPT(vrs_Script_GizmoRectangle);
QZ_SCRIPT(vrs_Script_GizmoTriangle);
QZ_SCRIPT(vrs_Script_GizmoText);
QZ_SCRIPT(vrs_Script_GizmoSetColor);
QZ_SCRIPT(vrs_Script_GizmoSetAlpha);
QZ_SCRIPT(vrs_Script_GizmoSetHalign);
QZ_SCRIPT(vrs_Script_GizmoSetValign);
QZ_SCRIPT(vrs_Script_GizmoSetFont);
QZ_VARIABLE(var_GizmoLine, "GizmoLine");
QZ_VARIABLE(var_GizmoCircle, "GizmoCircle");
QZ_VARIABLE(var_GizmoRectangle, "GizmoRectangle");
QZ_VARIABLE(var_GizmoTriangle, "GizmoTriangle");
QZ_VARIABLE(var_GizmoText, "GizmoText");
QZ_VARIABLE(var_GizmoSetColor, "GizmoSetColor");
QZ_VARIABLE(var_GizmoSetAlpha, "GizmoSetAlpha");
QZ_VARIABLE(var_GizmoSetHalign, "GizmoSetHalign");
QZ_VARIABLE(var_GizmoSetValign, "GizmoSetValign");
QZ_VARIABLE(var_GizmoSetFont, "GizmoSetFont");

namespace {

// The kinds, as objDebugGizmos compares them.
enum EGizmoType : int64_t {
  Line, Circle, Rectangle, Triangle, Text, SetColor, SetAlpha, SetHalign, SetValign, SetFont
};

// The steps every gizmo function shares: the fields are the first
// parameters in order, `permanent` the one after them; anything past it
// is ignored, anything missing is undefined.
RValue* QueueGizmo(CGameFrame& g, EGizmoType type, std::initializer_list<const VariableNameRecord*> fields) {
  const int count = static_cast<int>(fields.size());
  g.Line(2);
  CLocal permanent;
  permanent = g.Arg(count);
  if (Game_IsUndefined(permanent)) permanent = Game_Bool(false);
  g.Line(3);
  for (CWith with(g, objDebugGizmos); with.Pass();) {
    const VariableNameRecord& queue = Game_True(permanent) ? var_permanentGizmos : var_gizmos;
    // A struct literal: a new plain struct, its fields in creation order.
    CLocal record;
    Struct_Create(record.get());
    Struct_InitPlainObject(record->obj);
    GCRootScope held(record->obj);
    CLocal kind;
    kind = RValue_MakeInt64(type);
    Game_SetOn(record->obj, var_type, kind);
    int i = 0;
    for (const VariableNameRecord* field : fields) Game_SetOn(record->obj, *field, g.Arg(i++));
    g.Call(fn_array_push, g.Get(queue), record);
  }
  return g.Return();
}

}  // namespace

RValue* vrs_GlobalScript_scrDebugGizmos(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                        RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrDebugGizmos", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_GizmoLine, g.Method(vrs_Script_GizmoLine, g_GlobalObject));
  Game_SetGlobal(var_GizmoCircle, g.Method(vrs_Script_GizmoCircle, g_GlobalObject));
  Game_SetGlobal(var_GizmoRectangle, g.Method(vrs_Script_GizmoRectangle, g_GlobalObject));
  Game_SetGlobal(var_GizmoTriangle, g.Method(vrs_Script_GizmoTriangle, g_GlobalObject));
  Game_SetGlobal(var_GizmoText, g.Method(vrs_Script_GizmoText, g_GlobalObject));
  Game_SetGlobal(var_GizmoSetColor, g.Method(vrs_Script_GizmoSetColor, g_GlobalObject));
  Game_SetGlobal(var_GizmoSetAlpha, g.Method(vrs_Script_GizmoSetAlpha, g_GlobalObject));
  Game_SetGlobal(var_GizmoSetHalign, g.Method(vrs_Script_GizmoSetHalign, g_GlobalObject));
  Game_SetGlobal(var_GizmoSetValign, g.Method(vrs_Script_GizmoSetValign, g_GlobalObject));
  Game_SetGlobal(var_GizmoSetFont, g.Method(vrs_Script_GizmoSetFont, g_GlobalObject));
  return g.Return();
}

// GizmoLine(x1, y1, x2, y2, permanent)
RValue* vrs_Script_GizmoLine(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoLine", self, other, result, argc, args);
  return QueueGizmo(g, Line, {&var_x1, &var_y1, &var_x2, &var_y2});
}

// GizmoCircle(x, y, radius, outline, permanent)
RValue* vrs_Script_GizmoCircle(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoCircle", self, other, result, argc, args);
  return QueueGizmo(g, Circle, {&var_x, &var_y, &var_radius, &var_outline});
}

// GizmoRectangle(x1, y1, x2, y2, outline, permanent)
RValue* vrs_Script_GizmoRectangle(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoRectangle", self, other, result, argc, args);
  return QueueGizmo(g, Rectangle, {&var_x1, &var_y1, &var_x2, &var_y2, &var_outline});
}

// GizmoTriangle(x1, y1, x2, y2, x3, y3, outline, permanent)
RValue* vrs_Script_GizmoTriangle(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoTriangle", self, other, result, argc, args);
  return QueueGizmo(g, Triangle, {&var_x1, &var_y1, &var_x2, &var_y2, &var_x3, &var_y3, &var_outline});
}

// GizmoText(x, y, string, permanent)
RValue* vrs_Script_GizmoText(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoText", self, other, result, argc, args);
  return QueueGizmo(g, Text, {&var_x, &var_y, &var_string});
}

// GizmoSetColor(color, permanent)
RValue* vrs_Script_GizmoSetColor(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoSetColor", self, other, result, argc, args);
  return QueueGizmo(g, SetColor, {&var_color});
}

// GizmoSetAlpha(alpha, permanent)
RValue* vrs_Script_GizmoSetAlpha(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoSetAlpha", self, other, result, argc, args);
  return QueueGizmo(g, SetAlpha, {&var_alpha});
}

// GizmoSetHalign(halign, permanent)
RValue* vrs_Script_GizmoSetHalign(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoSetHalign", self, other, result, argc, args);
  return QueueGizmo(g, SetHalign, {&var_halign});
}

// GizmoSetValign(valign, permanent)
RValue* vrs_Script_GizmoSetValign(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoSetValign", self, other, result, argc, args);
  return QueueGizmo(g, SetValign, {&var_valign});
}

// GizmoSetFont(font, permanent)
RValue* vrs_Script_GizmoSetFont(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_GizmoSetFont", self, other, result, argc, args);
  return QueueGizmo(g, SetFont, {&var_font});
}
